#pragma once
// What the light and camera handles share: hit tests in pixels, the turned edge points, the
// cone angle at the apex, rounded status numbers, the status line, cursors and the inverted
// handle figures.

#include <cstdint>

#include "model/vektor.h"
#include "platform/owl/owl.h"

class TKoerper;
class TKooWindow;
class TSpeedBar;

namespace griffe {

inline TVektor2D Plus(const TVektor2D& p, const TVektor2D& q) {
    return {p.a + q.a, p.b + q.b};
}
inline TVektor2D Minus(const TVektor2D& p, const TVektor2D& q) {
    return {p.a - q.a, p.b - q.b};
}
// The view-plane point of a mouse message (lParam the client point).
TVektor2D MausPunkt(const TKooWindow& view, const TMessage& msg);
// A hollow brush selected into the DC, and R2_NOT while inverted; both undone by Ende.
struct TZeichenStift {
    TZeichenStift(HDC dc, bool invertiert);
    ~TZeichenStift();
    TZeichenStift(const TZeichenStift&) = delete;
    TZeichenStift& operator=(const TZeichenStift&) = delete;
    void Hohl() { SelectObject(dc, hohl); }
    void Eigen() { SelectObject(dc, alterPinsel); }
    HDC dc;
    HBRUSH hohl;
    HGDIOBJ alterPinsel;
    int alterModus;
    bool invertiert;
};
// Sets the frame's scene-modified flag.
void SzeneGeaendert();
// Sends message (WM_USER+25 or +26) for every descendant of o, o excluded, to the view and
// to the other views.
void NachfahrenMelden(TKooWindow* view, TKoerper* o, UINT message);
// Moves the object by verschiebe(). While its descendants move with it (Pivot mode), every
// view repaints their areas before and after the move.
template <class F> void VerschiebeMitNachfahren(TKooWindow* view, TKoerper* o, F verschiebe);
// Makes and shows the tool window; the bar, or null (deleted) when it could not be made.
TSpeedBar* OeffneWerkzeugfenster(TKooWindow* view, TSpeedBar* bar);
// Posts the command to the tool window while it is open.
void AnWerkzeugfenster(TSpeedBar* bar, int befehl);
// While a script window is open: records a position drag (griff 1) as a translation by the
// whole drag, an aim drag (griff 2) as a turn about the view's depth axis around the
// object's position. False when the script window refused it.
bool ZeichneAuf(TKooWindow* view, TKoerper* o, int griff, const TVektor2D& druck,
                const TVektor2D& p, const TVektor& position);

// A view-plane point hits a handle when it lies less than 5 pixels away on both axes.
bool Getroffen(const TKooWindow& view, const TVektor2D& p, const TVektor2D& h);
// r turned counter-clockwise by w radians in the view plane.
TVektor2D Gedreht(const TVektor2D& r, double w);
// The angle at the apex between the aim c and the pointer b (a = pointer - aimed point), by
// the law of cosines; false (and no angle) when b or c has no length.
bool WinkelAmScheitel(const TVektor2D& a, const TVektor2D& b, const TVektor2D& c, double& winkel);
// The value plus 0.5 truncated toward zero, kept within the 32-bit range first.
int32_t StatusZahl(double wert);
// A recorded turn angle in (-pi, pi].
double DrehWinkel(double winkel);
// The turn (0, 0, w), (-w, 0, 0) or (0, -w, 0) about the view's depth axis.
TVektor DrehungUmTiefe(int mode, double winkel);

// The status line of the frame: a text, or cleared with nullptr.
void Hinweis(const char* text);
void HinweisText(int id);
// "%s: %+4.4d : %+4.4d : %+4.4d" and "%s: %+4.4d<suffix>" with the string id's word.
void HinweisPunkt(int id, const TVektor& p);
void HinweisZahl(int id, double wert, const char* nachsatz = "");
void SetzeCursor(const char* name);

// A square from (-4, -4) to (+4, +4) around the view-plane point, with the DC's brush.
void Quadrat(HDC dc, const TKooWindow& view, const TVektor2D& p);
// A line between two view-plane points.
void Linie(HDC dc, const TKooWindow& view, const TVektor2D& a, const TVektor2D& b);
// The circle about m with the radius, through the screen points of m -/+ radius.
void Kreis(HDC dc, const TKooWindow& view, const TVektor2D& m, double radius);
// The arc of that circle from the start point to the end point, counter-clockwise on screen.
void Bogen(HDC dc, const TKooWindow& view, const TVektor2D& m, double radius, const TVektor2D& von,
           const TVektor2D& bis);
// The symbol: a circle of 9 pixels with a small cross at the screen point.
void Symbol(HDC dc, POINT s);

// Whether descendants follow their ancestor's moves (Pivot mode).
bool NachfahrenFolgen();

// A DC of the view, or nothing while the view has no window.
template <class F> void MitDC(const TKooWindow& view, F f);

// Invalidates (with erasing) the square of half side rho about m, grown by 5 pixels.
void InvalidiereQuadrat(const TKooWindow& view, const TVektor2D& m, double rho);

} // namespace griffe

#include "shell/botschaften.h"
#include "views/koo_window.h"

template <class F> void griffe::MitDC(const TKooWindow& view, F f) {
    if (!view.HWindow || !IsWindow(view.HWindow)) return;
    HDC dc = GetDC(view.HWindow);
    f(dc);
    ReleaseDC(view.HWindow, dc);
}

template <class F>
void griffe::VerschiebeMitNachfahren(TKooWindow* view, TKoerper* o, F verschiebe) {
    const bool folgen = NachfahrenFolgen();
    if (folgen) NachfahrenMelden(view, o, WMU_OBJEKT_VORHER);
    verschiebe();
    if (folgen) NachfahrenMelden(view, o, WMU_OBJEKT_VORHER);
}
