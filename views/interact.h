#pragma once
// The interactor base: an object that takes over the mouse of a coordinate window to edit one
// thing by dragging handles drawn over the view in inversion mode. The owning window hands it
// its mouse messages, asks it to redraw after painting and reads back whether it used them.

#include <cstdint>

#include "model/vektor.h"
#include "platform/owl/owl.h"

class TKooWindow;
class TSpeedBar;

class TInteract {
public:
    explicit TInteract(TKooWindow* view);
    virtual ~TInteract();
    TInteract(const TInteract&) = delete;
    TInteract& operator=(const TInteract&) = delete;

    // Command 166 ends the edit.
    virtual void Befehl(int16_t) {}
    virtual void WMLButtonDown(RTMessage) {}
    virtual void WMRButtonDown(RTMessage) { uebergangen = 1; }
    virtual void WMMouseMove(RTMessage) { uebergangen = 1; }
    virtual void WMLButtonUp(RTMessage) { uebergangen = 1; }
    virtual void WMLButtonDblClk(RTMessage) { uebergangen = 1; }
    virtual void Aktualisieren() {}
    virtual void Draw(HDC) {}
    // Draws the figure once more over freshly painted pixels. With the paint DC (clipped to
    // the real update region) it draws there; without one it takes a DC of the view clipped
    // to the paint rectangle.
    virtual void PaintClipped(HDC dc, PAINTSTRUCT& ps);
    virtual void Invalidiere() {}

    int16_t IstAktiv() const { return aktiv; }
    int16_t IstUebergangen() const { return uebergangen; }
    TSpeedBar* GetWerkzeugfenster() const { return werkzeugfenster; }
    void BeendeEdit() { Befehl(166); }

    TKooWindow* kooWin;
    int16_t aktiv = 0;
    int16_t griff = 0;
    TVektor2D startPunkt;
    HCURSOR alterCursor = 0;
    TSpeedBar* werkzeugfenster = nullptr;
    int16_t uebergangen = 0;

protected:
    // Closes the tool window without deleting it under a running handler of its own: it is
    // hidden, told to close by a posted message and forgotten.
    void SchliesseWerkzeugfenster();
};

// The mouse message with the raw (not grid-snapped) point the view saw.
TMessage RoheNachricht(const TKooWindow& view, const TMessage& msg);
