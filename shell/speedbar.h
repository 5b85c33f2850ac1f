#pragma once
// The speed bar: up to 20 bitmap buttons of 24 x 24 pixels in a grid. A press sends the
// button's menu command to the bar's parent; hovering shows the button's hint in the status
// line; buttons are greyed, enabled, pressed and released by command. Docked bars are child
// windows, floating bars popups with a caption. TSpeedPopup is the one-column chooser that
// opens over a button and closes after one choice.

#include <cstdint>

#include "shell/ansicht_window.h"

class TInteract;
class TSpeedPopup;

// The interactor's command operation; the views install it. Null: interactors are not told.
extern void (*interaktorBefehl)(TInteract* interaktor, int befehl);

constexpr int SPEED_ZELLE = 24;
constexpr int SPEED_MAX_KNOEPFE = 20;
constexpr UINT SPEED_TIMER = 1111;

// Button kinds
constexpr int16_t KNOPF_DRUCK = 0;
constexpr int16_t KNOPF_RAST = 1;
constexpr int16_t KNOPF_AUSWAHL = 2;
constexpr int16_t KNOPF_TRENNER = 3;

// Shared pictures: the chooser mark and the background of a greyed button.
constexpr int BMP_AUSWAHLMARKE = 263;
constexpr int BMP_GRAU = 236;
// Separators: picture and hint.
constexpr int BMP_TRENNER = 252;
constexpr int TXT_TRENNER = 1072;

struct TSpeedButton {
    HBITMAP Bitmap = 0;
    int16_t Art = KNOPF_DRUCK;
    int16_t Befehl = 0;
    char Hinweis[256] = "";
    int16_t Aktiv = 1;
    int16_t Gedrueckt = 0;
};

// One button of a bar's table: picture, kind, command, hint string.
struct TKnopfDef {
    int bitmap;
    int16_t art;
    int16_t befehl;
    int hinweis;
};

class TSpeedBar : public TAnsichtWindow {
public:
    TSpeedBar(TWindowsObject* parent, LPCSTR title, int angedockt);
    ~TSpeedBar() override;

    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void WMGetMinMaxInfo(RTMessage msg);
    void WMLButtonDown(RTMessage msg) override;
    virtual void WMLButtonUp(RTMessage msg);
    void WMMouseMove(RTMessage msg) override;
    void WMTimer(RTMessage msg);
    void WMGrau(RTMessage msg);
    void WMAktiv(RTMessage msg);
    void WMLoesen(RTMessage msg);
    void WMDruecken(RTMessage msg);

    // The open chooser follows the bar's interactor.
    void SetInteractor(TInteract* interaktor);
    // Index of the first of the used buttons with this command; 0 and index -1 when none.
    int FindButton(int befehl, int& index) const;

    // Appends the buttons (one row), then sets columns, count and the window size.
    void FuegeKnoepfeHinzu(const TKnopfDef* knoepfe, int anzahl);
    // Width columns x 24; height rows x 24 docked, else the caption height + rows x 24.
    void SetzeGroesse();
    // Opens the chooser with the alternatives over the button of command befehl (closing one
    // still open); the chooser is closed when the bar goes.
    void OeffneAuswahl(int befehl, const TKnopfDef* alternativen, int anzahl);
    // The button of command befehl shows picture bitmap.
    void FolgeBefehl(int befehl, int bitmap);

    POINT GedrueckteZelle{-1, -1};
    POINT HinweisZelle{-1, -1};
    int16_t Spalten = 0;
    int16_t Zeilen = 1;
    int16_t Gefangen = 0;
    TSpeedButton Knoepfe[SPEED_MAX_KNOEPFE];
    int16_t Anzahl = 0;
    int16_t Eingerastet = 0;
    int16_t Angedockt;
    // Caption height of a floating bar; 0 takes the system's.
    int16_t FesteTitelhoehe = 0;
    TInteract* Interaktor = nullptr;      // not owned
    TSpeedPopup* OffeneAuswahl = nullptr; // the open chooser, or none
    HBITMAP Auswahlmarke = 0;
    HBITMAP GrauHintergrund = 0;

    DECLARE_RESPONSE_TABLE(TSpeedBar);

protected:
    // The button of a cell, or null (also for a point outside the client area).
    TSpeedButton* knopfBei(POINT zelle);
    POINT zelleVon(int x, int y) const;
    void postHinweis(const char* text);
    void setzeKnopf(TSpeedButton& k, const TKnopfDef& d);
};

class TSpeedPopup : public TSpeedBar {
public:
    TSpeedPopup(TWindowsObject* parent, LPCSTR title, int x, int y, TSpeedBar* besitzer);
    ~TSpeedPopup() override;

    void SetupWindow() override;
    void WMLButtonUp(RTMessage msg) override;
    void AddButton(int bitmap, int befehl, int hinweis);

    TSpeedBar* Besitzer = nullptr; // the bar that opened it, while that exists

    DECLARE_RESPONSE_TABLE(TSpeedPopup);
};

// Copies the whole bitmap to (x, y) with the raster operation.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop);
// Copies a part of the bitmap; a part reaching outside the bitmap draws nothing.
void DrawBitmapPart(HDC dc, HBITMAP bitmap, int x, int y, int quelleX, int quelleY, int breite,
                    int hoehe, DWORD rop);
