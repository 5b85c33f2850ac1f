#pragma once
// The RGB colour chooser a dialog places on one of its template controls (as a rule a grey
// rectangle of about 86 x 56 dialog units): three scroll bars for red, green and blue from 0
// to 100 percent, a number beside each, a caption and a swatch of the mixed colour. The chooser
// takes the template control's place, id and size. Every change the user makes reaches the
// dialog as WM_FARBWAHL (which names no chooser).

#include <cstdint>

#include "platform/owl/owl.h"

constexpr UINT WM_FARBWAHL = WM_USER + 81;

// A channel's 8-bit value for a position 0..100: position * 2.55 + 0.5, cut (50 gives 127).
int FarbKanal(int position);

class TFarbwahl;

class TFarbScrollBar : public TScrollBar {
public:
    TFarbScrollBar(TFarbwahl* wahl, int id, int x, int y);
    void SetupWindow() override;
    void SBLineUp(RTMessage msg) override;
    void SBLineDown(RTMessage msg) override;
    void SBPageUp(RTMessage msg) override;
    void SBPageDown(RTMessage msg) override;
    void SBThumbPosition(RTMessage msg) override;
    void SBThumbTrack(RTMessage msg) override;
    void SBTop(RTMessage msg) override;
    void SBBottom(RTMessage msg) override;

    int Position(); // the bar's position, also before its window exists
    void Setze(int position);

    TFarbwahl* Wahl;
    int AnfangsPosition = 0;
};

// A part of the chooser that the chooser paints: a number field or the swatch.
class TFarbTeil : public TWindow {
public:
    TFarbTeil(TFarbwahl* wahl, LPCSTR titel, int x, int y, int w, int h);
    LPCSTR GetClassName() override { return "TFarbTeil"; }
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    TFarbwahl* Wahl;
};

class TFarbwahl : public TControl {
public:
    TFarbwahl(TWindowsObject* dialog, int controlId, const char* titel);
    ~TFarbwahl() override;

    void SetFarbe(int r, int g, int b); // repaints; no message
    void GetFarbe(int& r, int& g, int& b);
    void Reset(); // 50, 50, 50 and one WM_FARBWAHL, as a user change
    void SetKopplung(int flag) { Kopplung = static_cast<int16_t>(flag ? 1 : 0); }

    // Takes the place of the template control, then creates the parts.
    BOOL Create() override;
    BOOL Register() override { return TWindowsObject::Register(); }
    LPCSTR GetClassName() override { return "TFarbwahl"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void WMCreate(RTMessage msg) override { TWindow::WMCreate(msg); }
    void WMPaint(RTMessage msg) override { TWindow::WMPaint(msg); }
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void WMFarbwahl(RTMessage msg);

    // A user moved one bar by differenz.
    void Geaendert(TFarbScrollBar* bar, int differenz);
    void MaleTeil(TFarbTeil* teil, HDC dc);

    TFarbScrollBar* Rot;
    TFarbScrollBar* Gruen;
    TFarbScrollBar* Blau;
    TFarbTeil* RotZahl;
    TFarbTeil* GruenZahl;
    TFarbTeil* BlauZahl;
    TFarbTeil* Feld;
    char* Titel = nullptr;
    int16_t Kopplung = 0;

    DECLARE_RESPONSE_TABLE(TFarbwahl);

private:
    void neuMalen();
};
