#pragma once
// The camera handles of a scene view: the symbol always; after a double click the view line
// to the reference point, the picture-angle edges with their arc and, with depth of field,
// the near and far circles, each dragged with the left button; the camera window and the
// other views follow every step.

#include "views/interact.h"

class TKamera;

class TKameraInteract : public TInteract {
public:
    TKameraInteract(TKamera* kamera, TKooWindow* view);
    ~TKameraInteract() override;

    void Befehl(int16_t befehl) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void WMLButtonDblClk(RTMessage msg) override;
    void Aktualisieren() override;
    void Draw(HDC dc) override;
    void Invalidiere() override;

    // Handle positions in the view plane.
    TVektor2D Kamerapunkt() const;
    TVektor2D Referenzpunkt() const;
    TVektor2D Kantenpunkt(int welcher) const; // 1 first (turned by +h), 2 second
    TVektor2D Nahpunkt() const;
    TVektor2D Fernpunkt() const;

    TKamera* kamera;
    TVektor nahVersatz;
    TVektor fernVersatz;
    TVektor2D druckPunkt;
    TKamera* sicherung = nullptr; // owned; geometry only, no hierarchy links or events
    // Where the last drawing was: the camera point and the half side of its square. A view
    // that repaints the camera after a change elsewhere repaints this area too.
    bool gezeichnet = false;
    TVektor2D gezeichnetBei;
    double gezeichnetRho = 0;

private:
    TVektor2D referenz2D() const;
    // Half side of the square in view units that the drawing covers now.
    double flaeche() const;
    void zeichne();
    void setzeVersatz();
    void stelleWiederHer();
};

// The factory the scene window uses.
TInteract* NeuerKameraInteract(TKamera* kamera, TKooWindow* view);
// The plain geometry of a camera (everything but identity, hierarchy links and events).
void KopiereKamerageometrie(const TKamera& von, TKamera& nach);
