// The selection frame: its rectangle, handles, pivot, drawing, hit tests, drags and the calls
// into the view on release.
#include "views/markierung.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/modus_speedbars.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/koo_window.h"

namespace {

// Extents and scale factors at or below this count as zero: it decides in SetRahmen whether a box
// is flat, and stops a scaling whose factor would collapse the selection.
constexpr double kEps = 1e-5;
constexpr int TXT_WINKEL = 1651;
constexpr int TXT_FAKTOR = 1652;

// Direction of every handle relative to the centre, in the numbering of the handles.
constexpr int kRichtungU[8] = {1, 1, 1, 0, -1, -1, -1, 0};
// Handle 0 is the corner at the maximum of both axes. Even numbers are corners, odd ones are side
// middles, and opposite handles differ by 4. rahmenAusGriffen, the parity test in GriffPosition
// and the anchor choice on release depend on this order.
constexpr int kRichtungV[8] = {1, 0, -1, -1, -1, 0, 1, 1};

// The coordinate that runs along the line of sight: a in the yz view, b in the xz view, c
// otherwise.
double tiefe(int mode, const TVektor& p) {
    return mode == yzMode ? p.a : mode == xzMode ? p.b : p.c;
}

void setzeTiefe(int mode, TVektor& p, double t) {
    (mode == yzMode ? p.a : mode == xzMode ? p.b : p.c) = t;
}

} // namespace

// A new frame draws nothing: it starts empty and not visible, so both SetRahmen and Einblenden
// must have been called, in either order, before zeigen puts the figure on screen.
TMarkierungsInteractor::TMarkierungsInteractor(TKooWindow* view, int f) : TInteract(view), flag(f) {
    aktiv = 1;
}

// The figure has to be inverted away while system still exists, because the pivot mark is part of
// it. SetMarkierung(1, 1) undoes the (0, 0) of a press, in case the frame is deleted in the middle
// of a drag.
TMarkierungsInteractor::~TMarkierungsInteractor() {
    SchliesseWerkzeugfenster();
    mitDC([this](HDC dc) { verbergen(dc); });
    if (kooWin) kooWin->SetMarkierung(1, 1);
    delete system;
}

// When the window is gone its drawing is gone too, so aufSchirm is cleared here and a later
// verbergen will not try to invert anything.
template <class F> void TMarkierungsInteractor::mitDC(F f) {
    if (!kooWin || !kooWin->HWindow || !IsWindow(kooWin->HWindow)) {
        aufSchirm = 0;
        return;
    }
    HDC dc = GetDC(kooWin->HWindow);
    f(dc);
    ReleaseDC(kooWin->HWindow, dc);
}

// ---- Geometry --------------------------------------------------------------------------------

void TMarkierungsInteractor::setzeGriffe() {
    // A box from (0, 0) to (8, 6) gives handle 0 at (8, 6), handle 4 at (0, 0) and handle 3, the
    // middle of the lower side, at (4, 0).
    const double mu = (rahmenMin.a + rahmenMax.a) / 2, mv = (rahmenMin.b + rahmenMax.b) / 2;
    for (int i = 0; i < 8; ++i) {
        const double u = kRichtungU[i] > 0 ? rahmenMax.a : kRichtungU[i] < 0 ? rahmenMin.a : mu;
        const double v = kRichtungV[i] > 0 ? rahmenMax.b : kRichtungV[i] < 0 ? rahmenMin.b : mv;
        griffe[i] = TVektor2D(u, v);
    }
}

// Inverse of setzeGriffe: after a drag the corners carry the new rectangle, and handles 4 and 0
// are its minimum and maximum.
void TMarkierungsInteractor::rahmenAusGriffen() {
    rahmenMin = griffe[4];
    rahmenMax = griffe[0];
}

TVektor2D TMarkierungsInteractor::PivotEbene() const {
    if (!system || !kooWin) return TVektor2D();
    return kooWin->RaumZuEbene(system->ursprung);
}

// Derives the position from the resting handle and the current drag values without changing
// either, so drawing, factors and the final takeover on release agree.
TVektor2D TMarkierungsInteractor::GriffPosition(int i) const {
    const TVektor2D& r = griffe[i];
    const TVektor2D& d = zugVersatz;
    switch (zustand) {
    case kVerschieben:
        return TVektor2D(r.a + d.a, r.b + d.b);
    case kRotieren: {
        TVektor2D p = PivotEbene();
        return DrehePunkt2D(r.a, r.b, p.a, p.b, winkel);
    }
    case kSkalieren: {
        const int k = griffIndex;
        if (k < 0 || k > 7) return r;
        double s = 0, t = 0;
        // A corner scales evenly: only the horizontal offset counts, and the vertical one follows
        // from the aspect ratio. For a 40 x 20 frame and d.a = 10, s is 10 and t is 5. Opposite
        // sides move apart by that much each, giving 60 x 30, a factor of 1.5 about the centre.
        if (k % 2 == 0) {
            const double w = griffe[0].a - griffe[4].a, h = griffe[0].b - griffe[4].b;
            s = d.a;
            t = h != 0 ? d.a / (w / h) : 0;
        } else if (k == 1 || k == 5) {
            s = d.a;
        } else {
            t = d.b;
        }
        // Handles 0, 1, 2 and 7 drive the pattern forwards, the others backwards.
        const int sigma = (k <= 2 || k == 7) ? 1 : -1;
        // Example: handle 5 pulled left by 10 has s = -10 and sigma = -1, so handle 5 moves by -10
        // and handle 1 by +10. Side middles have a direction of 0 on one axis and stay put along
        // it.
        return TVektor2D(r.a + sigma * kRichtungU[i] * s, r.b + sigma * kRichtungV[i] * t);
    }
    default:
        return r;
    }
}

// Tests the resting positions with a square of 8 pixels either way, converted to plane units so
// that the catch area keeps its screen size at any zoom.
int TMarkierungsInteractor::GriffBei(const TVektor2D& p) const {
    if (!kooWin || leer) return -1;
    const double tol = kooWin->PixelZuWelt(8);
    // On a small or zoomed-out frame the catch squares overlap; trying the sides first keeps them
    // reachable there.
    static constexpr int kReihe[8] = {1, 3, 5, 7, 0, 2, 4, 6};
    for (int i : kReihe)
        if (std::fabs(p.a - griffe[i].a) <= tol && std::fabs(p.b - griffe[i].b) <= tol) return i;
    return -1;
}

// Round catch area of 5 pixels: at zoom 1 an offset of (3, 3) is 4.24 away and hits, (4, 4) is
// 5.66 away and misses.
bool TMarkierungsInteractor::PivotGetroffen(const TVektor2D& p) const {
    if (!system || !kooWin) return false;
    TVektor2D q = PivotEbene();
    return std::hypot(p.a - q.a, p.b - q.b) <= kooWin->PixelZuWelt(5);
}

bool TMarkierungsInteractor::Innen(const TVektor2D& p) const {
    return !leer && p.a >= rahmenMin.a && p.a <= rahmenMax.a && p.b >= rahmenMin.b &&
           p.b <= rahmenMax.b;
}

// ---- Drawing ---------------------------------------------------------------------------------

void TMarkierungsInteractor::figur(HDC dc) {
    if (!kooWin) return;
    // R2_NOT inverts the pixels below, so a second identical call erases the figure. Whatever the
    // figure is computed from (handles, state, offset, angle, tool mode, system) may therefore
    // change only between verbergen and zeigen; otherwise the second call misses the first and
    // leaves traces.
    const int alt = SetROP2(dc, R2_NOT);
    HGDIOBJ altPinsel = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ altStift = SelectObject(dc, GetStockObject(BLACK_PEN));
    double x[8], y[8];
    for (int i = 0; i < 8; ++i)
        kooWin->EbeneZuBildschirmGenau(GriffPosition(i), x[i], y[i]);
    // The outline belongs to these three drags; at rest and during a pivot drag just the marks
    // show.
    if (zustand == kSkalieren || zustand == kVerschieben || zustand == kRotieren) {
        static constexpr int kUmriss[5] = {0, 2, 4, 6, 0};
        for (int i = 0; i < 4; ++i)
            ZeichneLinie(dc, *kooWin, x[kUmriss[i]], y[kUmriss[i]], x[kUmriss[i + 1]],
                         y[kUmriss[i + 1]]);
    }
    const TBildBand band = BildBand(*kooWin);
    // Marks far outside the window are left out (they cannot show, and their corners would
    // leave the coordinate range of the DC).
    auto imBand = [&band](const POINT& p) {
        return p.x >= band.x0 && p.x <= band.x1 && p.y >= band.y0 && p.y <= band.y1;
    };
    for (int i = 0; i < 8; ++i) {
        POINT p = kooWin->EbeneZuBildschirm(GriffPosition(i));
        if (!imBand(p)) continue;
        if (werkzeugModus == 3)
            Ellipse(dc, p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        else
            Rectangle(dc, p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    }
    if (system) {
        TVektor2D q = PivotEbene();
        // system itself is translated on release, so until then the mark is drawn with the drag
        // offset added.
        if (zustand == kPivot || zustand == kVerschieben) {
            q.a += zugVersatz.a;
            q.b += zugVersatz.b;
        }
        const POINT p = kooWin->EbeneZuBildschirm(q);
        if (imBand(p)) {
            MoveTo(dc, p.x - 10, p.y - 10);
            // LineTo leaves out its end pixel, so the target at 11 makes the stroke reach 10,
            // symmetrical to its start.
            LineTo(dc, p.x + 11, p.y + 11);
            MoveTo(dc, p.x - 10, p.y + 10);
            LineTo(dc, p.x + 11, p.y - 11);
            Ellipse(dc, p.x - 10, p.y - 10, p.x + 10, p.y + 10);
        }
    }
    SelectObject(dc, altStift);
    SelectObject(dc, altPinsel);
    SetROP2(dc, alt);
}

// Leaves aufSchirm alone. It is meant for a surface from which the old figure has been cleared;
// over an intact figure it would erase it while the flag still says it is shown.
void TMarkierungsInteractor::Draw(HDC dc) {
    if (aufSchirm) figur(dc);
}

// verbergen and zeigen keep aufSchirm in step with the pixels, so repeated calls do nothing and
// the inversion cannot get out of phase.
void TMarkierungsInteractor::verbergen(HDC dc) {
    if (!aufSchirm) return;
    figur(dc);
    aufSchirm = 0;
}

void TMarkierungsInteractor::zeigen(HDC dc) {
    if (aufSchirm || !sichtbar || leer) return;
    figur(dc);
    aufSchirm = 1;
}

// ---- Setting the frame -----------------------------------------------------------------------

void TMarkierungsInteractor::SetRahmen(const TVektor& a, const TVektor& b, int16_t vereinigen) {
    // Sorting by component lets the caller pass any two opposite corners of the box.
    ecke1 = TVektor(std::min(a.a, b.a), std::min(a.b, b.b), std::min(a.c, b.c));
    ecke2 = TVektor(std::max(a.a, b.a), std::max(a.b, b.b), std::max(a.c, b.c));
    mitDC([this](HDC dc) { verbergen(dc); });
    const int mode = kooWin ? kooWin->mode : xyMode;
    TVektor p = ecke1, q = ecke2;
    // Both corners get the mean depth, because the projection can shift a point by its depth; with
    // equal depths both shift alike and the rectangle keeps its true size.
    const double t = (tiefe(mode, p) + tiefe(mode, q)) / 2;
    setzeTiefe(mode, p, t);
    setzeTiefe(mode, q, t);
    TVektor2D pe = kooWin ? kooWin->RaumZuEbene(p) : TVektor2D();
    TVektor2D qe = kooWin ? kooWin->RaumZuEbene(q) : TVektor2D();
    // Sorted again after projecting, since a plane axis may run against the space axis.
    TVektor2D nMin(std::min(pe.a, qe.a), std::min(pe.b, qe.b));
    TVektor2D nMax(std::max(pe.a, qe.a), std::max(pe.b, qe.b));
    if (leer) {
        rahmenMin = nMin, rahmenMax = nMax;
        leer = 0;
    } else if (vereinigen) {
        rahmenMin = TVektor2D(std::min(rahmenMin.a, nMin.a), std::min(rahmenMin.b, nMin.b));
        rahmenMax = TVektor2D(std::max(rahmenMax.a, nMax.a), std::max(rahmenMax.b, nMax.b));
    } else {
        rahmenMin = nMin, rahmenMax = nMax;
    }
    const bool breit = std::fabs(rahmenMax.a - rahmenMin.a) > kEps;
    const bool hoch = std::fabs(rahmenMax.b - rahmenMin.b) > kEps;
    // Bit 1 stands for width, bit 2 for height. It is taken before the widening below, so it
    // remembers which directions were really flat: a box from (0, 5) to (30, 5) gets 1 although
    // its frame becomes 30 x 40.
    rahmenArt = static_cast<int16_t>((breit ? 1 : 0) | (hoch ? 2 : 0));
    if (!hoch) rahmenMin.b -= 20, rahmenMax.b += 20;
    if (!breit) rahmenMin.a -= 20, rahmenMax.a += 20;
    setzeGriffe();
    mitDC([this](HDC dc) { zeigen(dc); });
}

void TMarkierungsInteractor::SetStandardSystem() {
    mitDC([this](HDC dc) { verbergen(dc); });
    delete system;
    system = new TPivotSystem;
    system->ursprung =
        TVektor((ecke1.a + ecke2.a) / 2, (ecke1.b + ecke2.b) / 2, (ecke1.c + ecke2.c) / 2);
    // The axes follow the view and stay right-handed: in the yz view (0, 0, 1) x (0, 1, 0) gives
    // (-1, 0, 0).
    switch (kooWin ? kooWin->mode : 0) {
    case xyMode:
        system->xAchse = TVektor(1, 0, 0), system->yAchse = TVektor(0, 1, 0);
        system->zAchse = TVektor(0, 0, 1);
        break;
    case yzMode:
        system->xAchse = TVektor(0, 0, 1), system->yAchse = TVektor(0, 1, 0);
        system->zAchse = TVektor(-1, 0, 0);
        break;
    case xzMode:
        system->xAchse = TVektor(1, 0, 0), system->yAchse = TVektor(0, 0, -1);
        system->zAchse = TVektor(0, 1, 0);
        break;
    default:
        break;
    }
    mitDC([this](HDC dc) { zeigen(dc); });
}

// The argument is a copy, so the old system can be deleted before its values are used, even if the
// caller passed *System().
void TMarkierungsInteractor::SetSystem(TKoordinatensystem s) {
    mitDC([this](HDC dc) { verbergen(dc); });
    delete system;
    system = new TPivotSystem(s.ursprung, s.xAchse, s.yAchse, s.zAchse);
    mitDC([this](HDC dc) { zeigen(dc); });
}

void TMarkierungsInteractor::Einblenden() {
    if (sichtbar) return;
    sichtbar = 1;
    mitDC([this](HDC dc) { zeigen(dc); });
}

// Hides the figure but keeps the rectangle, so Einblenden can bring it back unchanged.
void TMarkierungsInteractor::Abschalten() {
    if (!sichtbar) return;
    mitDC([this](HDC dc) { verbergen(dc); });
    sichtbar = 0;
}

// Unlike Abschalten this drops the rectangle: the next SetRahmen takes its box alone, even with
// the union flag set, and shows it at once if the frame is visible.
void TMarkierungsInteractor::Ausblenden() {
    if (leer) return;
    mitDC([this](HDC dc) { verbergen(dc); });
    leer = 1;
    rahmenArt = 0;
}

// ---- Mouse -----------------------------------------------------------------------------------

namespace {

// The casts restore the sign: a pointer left of or above the client area arrives as, say, 0xFFFF
// and must become -1, not 65535.
TVektor2D ebenenPunkt(const TKooWindow& f, const TMessage& msg) {
    return f.BildschirmZuEbene(
        POINT{static_cast<int16_t>(LOWORD(msg.LParam)), static_cast<int16_t>(HIWORD(msg.LParam))});
}

} // namespace

void TMarkierungsInteractor::WMLButtonDown(RTMessage msg) {
    TInteract::WMLButtonDown(msg);
    if (!kooWin) return;
    // Hidden before the state changes, because the outline appears with the new state.
    mitDC([this](HDC dc) { verbergen(dc); });
    zustand = kRuhe;
    uebergangen = 1;
    const TVektor2D p = ebenenPunkt(*kooWin, msg);
    // Order of precedence: handle, then pivot, then interior. The pivot usually lies inside the
    // rectangle and could not be grabbed if the interior were tested first.
    const int g = GriffBei(p);
    if (g >= 0) {
        griffIndex = static_cast<int16_t>(g);
        zustand = werkzeugModus == 3 ? kRotieren : kSkalieren;
    } else if (PivotGetroffen(p)) {
        zustand = kPivot;
    } else if (Innen(p)) {
        zustand = kVerschieben;
    }
    if (zustand != kRuhe) {
        zugStart = p;
        zugVersatz = TVektor2D();
        winkel = 0;
        uebergangen = 0;
        kooWin->SetMarkierung(0, 0);
    }
    mitDC([this](HDC dc) { zeigen(dc); });
}

void TMarkierungsInteractor::WMRButtonDown(RTMessage msg) {
    TInteract::WMRButtonDown(msg);
    uebergangen = 1;
    if (!kooWin || werkzeugfenster || !Innen(ebenenPunkt(*kooWin, msg))) return;
    auto* bar = new TTransformSpeedBar(kooWin, "", 0);
    TApplication* app = kooWin->GetApplication();
    if (!(app ? app->MakeWindow(bar) : (bar->Create() ? bar : nullptr))) {
        delete bar;
        return;
    }
    bar->Show(SW_SHOW);
    werkzeugfenster = bar;
    bar->SetInteractor(this);
    // Bring the new bar to the current tool mode and scaling command; being posted, they are
    // handled after this handler has returned.
    PostMessage(bar->HWindow, WM_COMMAND, werkzeugModus == 3 ? 245 : 244, 0);
    PostMessage(bar->HWindow, WM_COMMAND, static_cast<WPARAM>(skalierBefehl), 0);
    uebergangen = 0;
}

// SendMessage returns only after the text has been handled, so callers may pass a local buffer.
void TMarkierungsInteractor::sendeHinweis(const char* text) {
    if (hauptFenster && hauptFenster->HWindow && wmShowHint)
        SendMessage(hauptFenster->HWindow, wmShowHint, 0, reinterpret_cast<LPARAM>(text));
}

// Ratio of dragged to resting size, for example 60 / 40 = 1.5. With artBeachten the factor along a
// flat direction becomes 0, which suppresses the hint in WMMouseMove; the release asks without it,
// so flat selections can still be scaled.
void TMarkierungsInteractor::faktoren(double& fu, double& fv, bool artBeachten) const {
    const double wu = griffe[0].a - griffe[4].a, wv = griffe[0].b - griffe[4].b;
    const TVektor2D g0 = GriffPosition(0), g4 = GriffPosition(4);
    fu = wu != 0 ? (g0.a - g4.a) / wu : 0;
    fv = wv != 0 ? (g0.b - g4.b) / wv : 0;
    if (artBeachten && rahmenArt == 2) fu = 0;
    if (artBeachten && rahmenArt == 1) fv = 0;
}

// Opposite sides move together, so each may travel half of what exceeds 10 pixels. At zoom 1 a
// width of 40 gives w = 30: handle 1 may go 15 to the left, leaving a width of 10. Needs kooWin.
bool TMarkierungsInteractor::skalierungErlaubt(const TVektor2D& d) const {
    const double w = (griffe[0].a - griffe[4].a) - kooWin->PixelZuWelt(10);
    const double h = (griffe[0].b - griffe[4].b) - kooWin->PixelZuWelt(10);
    switch (griffIndex) {
    case 0:
        return !(d.a < -w / 2 || d.b < -h / 2);
    case 1:
        return !(d.a < -w / 2);
    case 2:
        return !(d.a < -w / 2 || d.b > h / 2);
    case 3:
        return !(d.b > h / 2);
    case 4:
        return !(d.a > w / 2 || d.b > h / 2);
    case 5:
        return !(d.a > w / 2);
    case 6:
        return !(d.a > w / 2 || d.b < -h / 2);
    case 7:
        return !(d.b < -h / 2);
    default:
        return false;
    }
}

void TMarkierungsInteractor::WMMouseMove(RTMessage msg) {
    TInteract::WMMouseMove(msg);
    if (!kooWin) return;
    const TVektor2D p = ebenenPunkt(*kooWin, msg);
    if (zustand == kRuhe) {
        const int g = GriffBei(p);
        if (g < 0) return;
        // The xz view shows the plane's second axis reversed, so the two diagonal arrows trade
        // places.
        const bool xz = kooWin->mode == xzMode;
        const char* name = "CURSOR_MOVEVERTIKAL";
        if (g == 0 || g == 4)
            name = xz ? "CURSOR_MOVEDIAGONAL2" : "CURSOR_MOVEDIAGONAL1";
        else if (g == 2 || g == 6)
            name = xz ? "CURSOR_MOVEDIAGONAL1" : "CURSOR_MOVEDIAGONAL2";
        else if (g == 1 || g == 5)
            name = "CURSOR_MOVEHORIZONTAL";
        SetCursor(LoadCursor(ShellInstanz(), name));
        kooWin->lupenCursor = 1;
        uebergangen = 0;
        return;
    }
    uebergangen = 1;
    mitDC([this](HDC dc) { verbergen(dc); });
    const TVektor2D vorher = zugVersatz;
    // Measured from the start of the drag, not added up move by move, so rounding cannot
    // accumulate.
    zugVersatz = TVektor2D(p.a - zugStart.a, p.b - zugStart.b);
    char text[256], wort[256] = "";
    if (zustand == kRotieren) {
        const TVektor2D P = PivotEbene();
        const TVektor2D a(zugStart.a - P.a, zugStart.b - P.b), b(p.a - P.a, p.b - P.b);
        // A pointer on the pivot (or a start on it, within a pixel) gives no direction: no turn.
        const double eins = kooWin->PixelZuWelt(1);
        if (a.Laenge() <= eins || b.Laenge() <= eins) {
            winkel = 0;
        } else {
            // acos gives an angle without direction; the sign of the cross product supplies it.
            // From (20, 0) to (0, 20) the product is 400 and the turn +90 degrees, to (0, -20) it
            // is -400 and the turn -90.
            winkel = std::acos(CosWinkel2D(a, b));
            if (a.a * b.b - a.b * b.a < 0) winkel *= -1.0;
        }
        double grad = winkel / M_PI * 180.0;
        // Just the displayed value changes sign; winkel stays in plane terms for drawing, and the
        // release negates it likewise for Rotiere.
        if (kooWin->mode == xzMode) grad = -grad;
        LoadString(ShellInstanz(), TXT_WINKEL, wort, sizeof wort);
        std::snprintf(text, sizeof text, "%s: %3.2f", wort, grad);
        sendeHinweis(text);
        uebergangen = 0;
    } else if (zustand == kSkalieren) {
        // A refused offset is replaced by the last accepted one, so the frame stops there while
        // the pointer moves on.
        if (!skalierungErlaubt(zugVersatz)) zugVersatz = vorher;
        double fu, fv;
        faktoren(fu, fv, true);
        if (std::fabs(fu) > kEps && std::fabs(fv) > kEps) {
            LoadString(ShellInstanz(), TXT_FAKTOR, wort, sizeof wort);
            std::snprintf(text, sizeof text, "%s: L: %3.2f H: %3.2f", wort, fu, fv);
            sendeHinweis(text);
        }
        uebergangen = 0;
    }
    mitDC([this](HDC dc) { zeigen(dc); });
}

void TMarkierungsInteractor::WMLButtonUp(RTMessage msg) {
    TInteract::WMLButtonUp(msg);
    if (!kooWin) return;
    // Kept in a local because the calls below may delete this frame, after which no member may be
    // read.
    TKooWindow* view = kooWin;
    if (zustand == kRuhe) {
        view->SetMarkierung(1, 1);
        uebergangen = 1;
        return;
    }
    mitDC([this](HDC dc) { verbergen(dc); });
    const int16_t z = zustand;
    const TVektor2D d = zugVersatz;
    const bool bewegt = d.a != 0 || d.b != 0;
    const bool xz = view->mode == xzMode;

    // Work out what the view is to apply, then bring the frame to rest before calling it:
    // the view may rebuild the frame from its new selection.
    TVektor versatz3D = view->EbeneZuRaumOhneTiefe(d);
    bool pivotMelden = false, skalieren = false, verschieben = false, rotieren = false;
    double fu = 1, fv = 1, fd = 1;
    TVektor anker;
    if ((z == kPivot || z == kVerschieben) && bewegt && system)
        system->Translate(versatz3D.a, versatz3D.b, versatz3D.c);
    if (z == kPivot) pivotMelden = bewegt;
    if (z == kSkalieren && bewegt) {
        faktoren(fu, fv, false);
        // Command 242 leaves the depth unscaled; otherwise it takes the mean, so a side drag with
        // factors 1.5 and 1 scales the depth by 1.25.
        fd = skalierBefehl == 242 ? 1.0 : (fu + fv) / 2;
        skalieren = std::fabs(fu) > kEps && std::fabs(fv) > kEps;
        TVektor2D a;
        // The anchor is the corner opposite the dragged handle, or one on the opposite side.
        // rahmenMin and rahmenMax still hold the rectangle from before the drag here.
        switch (griffIndex) {
        case 0:
        case 1:
        case 7:
            a = rahmenMin;
            break;
        case 3:
        case 4:
        case 5:
            a = rahmenMax;
            break;
        case 2:
            a = TVektor2D(rahmenMin.a, rahmenMax.b);
            break;
        default:
            a = TVektor2D(rahmenMax.a, rahmenMin.b);
            break;
        }
        // The handles are drawn shifted in the 3D look; the anchor is the same point in space.
        TVektor m((ecke1.a + ecke2.a) / 2, (ecke1.b + ecke2.b) / 2, (ecke1.c + ecke2.c) / 2);
        TVektor2D schief = view->RaumZuEbene(m), gerade = view->EbenenKoordinaten(m);
        anker =
            view->EbeneZuRaum(TVektor2D(a.a - (schief.a - gerade.a), a.b - (schief.b - gerade.b)));
    }
    if (z != kRotieren) {
        // Collected first and stored afterwards: while scaling, GriffPosition reads handles 0 and
        // 4, so overwriting them in the loop would distort the ones that follow.
        TVektor2D neu[8];
        for (int i = 0; i < 8; ++i)
            neu[i] = GriffPosition(i);
        for (int i = 0; i < 8; ++i)
            griffe[i] = neu[i];
        rahmenAusGriffen();
    } else {
        // The handles stay as they were, since the rectangle is kept parallel to the axes and
        // cannot represent a turned one.
        rotieren = winkel != 0;
    }
    verschieben = z == kVerschieben && bewegt;
    const double w = winkel;
    zustand = kRuhe;
    zugVersatz = TVektor2D();
    winkel = 0;
    // The view gets a copy, as it may replace or delete system while it is still working with the
    // values.
    TKoordinatensystem kopie;
    if (system) kopie.Uebernimm(*system);

    if (pivotMelden) view->SetPivotSystem(kopie);
    if (skalieren) view->Skaliere(fu, fv, fd, skalierModus, anker, kopie);
    if (rotieren) view->Rotiere(xz ? -w : w, kopie.ursprung, kopie);
    if (verschieben) view->Verschiebe(d.a, d.b, kopie);
    // The view may have deleted this frame (a refused recording drops the selection).
    if (view->markierungsRahmen != this) return;
    mitDC([this](HDC dc) { zeigen(dc); });
    view->SetMarkierung(1, 1);
    uebergangen = 1;
}

// ---- Tool window -----------------------------------------------------------------------------

void TMarkierungsInteractor::Befehl(int16_t befehl) {
    if (werkzeugfenster && werkzeugfenster->HWindow)
        PostMessage(werkzeugfenster->HWindow, WM_COMMAND, static_cast<WPARAM>(befehl), 0);
    HWND haupt = hauptFenster ? hauptFenster->HWindow : 0;
    switch (befehl) {
    case 166:
        SchliesseWerkzeugfenster();
        break;
    case 242:
    case 243:
        skalierBefehl = befehl;
        break;
    case 244:
    case 245: {
        // The marks are circles in rotation mode and squares otherwise, so the old shape must be
        // inverted away before the mode changes.
        mitDC([this](HDC dc) { verbergen(dc); });
        werkzeugModus = befehl == 244 ? 1 : 3;
        mitDC([this](HDC dc) { zeigen(dc); });
        // Command 241 is reported as active in move mode and as grey in rotation mode, to the tool
        // window and the main window alike.
        const UINT m = befehl == 244 ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU;
        if (werkzeugfenster && werkzeugfenster->HWindow)
            SendMessage(werkzeugfenster->HWindow, m, 0, 241);
        if (haupt) SendMessage(haupt, m, 0, 241);
        break;
    }
    default:
        break;
    }
}
