// The coordinate window: mapping, views, zoom, scrolling, the activation protocol, and the
// mouse handlers of marking and grid.
#include "views/koo_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/gitter_dialog.h"
#include "views/interact.h"
#include "views/markierung.h"

namespace {

// Half of kBereich, the middle of the scroll range. The plane's origin sits there, which leaves
// equal room for scrolling in both directions.
constexpr double C = 16383.5;
constexpr int kBereich = 32767;
// String number of the first view's name; AnsichtsName adds mode - 1 to it.
constexpr int TXT_ANSICHT_XY = 1657;

// A screen coordinate from an unrounded one: truncated toward zero, kept far inside 32 bits.
int zuPixel(double x) {
    // NaN and infinities become 0, since casting them would be undefined. The limit of 1e9 leaves
    // room for small offsets added later without overflowing an int.
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::clamp(x, -1.0e9, 1.0e9));
}

} // namespace

// ---- Axes ------------------------------------------------------------------------------------

void AnsichtsAchsen(int mode, int& u, int& v, int& tiefe) {
    // u, v and tiefe are indices for Komponente: 0 is a, 1 is b, 2 is c. The yz view shows c
    // across and b upward with a as depth. The choice has to agree with EbenenKoordinaten.
    switch (mode) {
    case yzMode:
        u = 2, v = 1, tiefe = 0;
        break;
    case xzMode:
        u = 0, v = 2, tiefe = 1;
        break;
    default:
        u = 0, v = 1, tiefe = 2;
        break;
    }
}

double Komponente(const TVektor& p, int achse) {
    return achse == 0 ? p.a : achse == 1 ? p.b : p.c;
}

// ---- Scroller --------------------------------------------------------------------------------

TKooScroller::TKooScroller(TKooWindow* fenster)
    : TScroller(fenster, 1, 1, kBereich, kBereich), kooWin(fenster) {
    // Makes one line step twenty times as large as the base scroller's.
    XLine *= 20;
    YLine *= 20;
    AutoMode = FALSE;
}

void TKooScroller::ScrollTo(long x, long y) {
    // The position is stored and clamped even without a window, so centring works before the
    // window exists; bars and repaint are left out then.
    XPos = std::clamp(x, 0L, XRange);
    YPos = std::clamp(y, 0L, YRange);
    HWND hwnd = kooWin ? kooWin->HWindow : 0;
    if (!hwnd) return;
    if (HasHScrollBar) SetScrollPos(hwnd, SB_HORZ, XScrollValue(XPos), TRUE);
    if (HasVScrollBar) SetScrollPos(hwnd, SB_VERT, YScrollValue(YPos), TRUE);
    kooWin->Gescrollt();
    // The whole window is repainted because the mapping subtracts the scroll position, so every
    // drawn point moves.
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- Window ----------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(TKooWindow, TAnsichtWindow)
    RESPONSE(WM_SIZE, WMSize),
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_RBUTTONDOWN, WMRButtonDown),
    RESPONSE(WM_LBUTTONUP, WMLButtonUp),
    RESPONSE(WM_RBUTTONUP, WMRButtonUp),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove),
    RESPONSE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
    RESPONSE(WMU_URSPRUNG, WMUrsprung),
    RESPONSE(WMU_DARSTELLUNG_GEAENDERT, WMDarstellungGeaendert),
    RESPONSE(WMU_TITEL_SETZEN, WMTitel),
    RESPONSE(CM_FIRST + 102, CmAnsichtXY),
    RESPONSE(CM_FIRST + 103, CmAnsichtYZ),
    RESPONSE(CM_FIRST + 104, CmAnsichtXZ),
    RESPONSE(CM_FIRST + 116, CmVergroessern),
    RESPONSE(CM_FIRST + 118, CmVerkleinern),
    RESPONSE(CM_FIRST + 117, CmNormal),
    RESPONSE(CM_FIRST + 120, CM3D),
    RESPONSE(CM_FIRST + 128, CM2D),
    RESPONSE(CM_FIRST + 187, CmLupe),
    RESPONSE(CM_FIRST + 188, CmZeiger),
    RESPONSE(CM_FIRST + 179, CmGitter),
END_RESPONSE_TABLE;
// clang-format on

TKooWindow::TKooWindow(TWindowsObject* parent, int rundsenden, TModule* module)
    : TAnsichtWindow(parent, "KooWindow", rundsenden, module) {
    char titel[64];
    AnsichtsName(titel, sizeof titel);
    SetCaption(titel);
    Attr.Style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    Scroller = new TKooScroller(this);
    // A hollow brush lets the rubber band's Rectangle invert only its outline and not the area
    // inside.
    LOGBRUSH hohl{BS_NULL, RGB(255, 255, 255), 0};
    markierPinsel = CreateBrushIndirect(&hohl);
    weissPinsel = CreateSolidBrush(RGB(255, 255, 255));
}

TKooWindow::~TKooWindow() {
    // The frame and both brushes are owned by the window and freed here.
    delete markierungsRahmen;
    markierungsRahmen = nullptr;
    if (markierPinsel) DeleteObject(markierPinsel);
    if (weissPinsel) DeleteObject(weissPinsel);
}

void TKooWindow::GetWindowClass(WNDCLASS& wndClass) {
    TAnsichtWindow::GetWindowClass(wndClass);
    wndClass.hIcon = LoadIcon(ShellInstanz(), "ICON1");
    // Without a class cursor Windows does not put one back on each mouse move, so the lens cursor
    // set in WMMouseMove stays.
    wndClass.hCursor = 0;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
    wndClass.style |= CS_DBLCLKS | CS_SAVEBITS;
}

void TKooWindow::SetupWindow() {
    TAnsichtWindow::SetupWindow();
    // Comes after the base setup, when the window exists, so that ScrollTo can also place the
    // scroll bars.
    Zentriere(mitteXY);
}

void TKooWindow::AnsichtsName(char* puffer, int groesse) const {
    // Leaves an empty string if the name cannot be loaded.
    puffer[0] = '\0';
    LoadString(ShellInstanz(), static_cast<UINT>(TXT_ANSICHT_XY + mode - 1), puffer, groesse);
}

void TKooWindow::Neuzeichnen() {
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

// ---- Mapping ---------------------------------------------------------------------------------

void TKooWindow::EbeneZuBildschirmGenau(const TVektor2D& p, double& x, double& y) const {
    // Scales, moves the origin to C in the scroll range, subtracts the scroll position and adds
    // half the window. With zoom 2, p.a = 10, halbeBreite 200 and XPos 16383, x is 20 + 200 -
    // 16383 + 16383.5 + 0.5 = 221. The last half turns the later truncation into rounding for
    // positive values.
    const double s = zoom;
    const double px = Scroller ? Scroller->XPos : 0, py = Scroller ? Scroller->YPos : 0;
    x = s * p.a + halbeBreite - px + C + 0.5;
    // In the xz view the second coordinate grows down the screen, in the others up.
    // BildschirmZuEbene, Zentriere and the sorting in RechteckZuBildschirm depend on this sign.
    y = (mode == xzMode ? s * p.b : -s * p.b) + halbeHoehe - py + C + 0.5;
}

POINT TKooWindow::EbeneZuBildschirm(const TVektor2D& p) const {
    double x, y;
    EbeneZuBildschirmGenau(p, x, y);
    return POINT{zuPixel(x), zuPixel(y)};
}

TVektor2D TKooWindow::BildschirmZuEbene(POINT p) const {
    const double s = zoom;
    const double px = Scroller ? Scroller->XPos : 0, py = Scroller ? Scroller->YPos : 0;
    // Undoes the mapping except for the rounding half, so at zoom 1, halbeBreite 200 and XPos
    // 16383 pixel 201 gives 0.5. zoom must not be zero.
    const double u = ((p.x - halbeBreite) + px - C) / s;
    const double v = ((p.y - halbeHoehe) + py - C) / s;
    return TVektor2D(u, mode == xzMode ? v : -v);
}

TVektor2D TKooWindow::RaumZuEbene(const TVektor& p) const {
    // Oblique projection: the depth difference to bezugspunkt, times schraegFaktor, shifts both
    // plane coordinates. With factor 0.5, reference depth 0 and p = (10, 20, -4) in the xy view, d
    // is 2 and the result (12, 22). Factor 0 leaves the plain coordinates, as does a point at the
    // reference depth.
    const double k = schraegFaktor;
    const TVektor& r = bezugspunkt;
    double d;
    switch (mode) {
    case yzMode:
        d = k * (r.a - p.a);
        return TVektor2D(p.c - d, p.b - d);
    case xzMode:
        d = k * (r.b - p.b);
        return TVektor2D(p.a + d, p.c - d);
    default:
        d = k * (r.c - p.c);
        return TVektor2D(p.a + d, p.b + d);
    }
}

// Puts plane coordinates back on their space axes with depth 0. It reverses EbenenKoordinaten, not
// RaumZuEbene, since an oblique shift cannot be recovered from two numbers.
TVektor TKooWindow::EbeneZuRaumOhneTiefe(const TVektor2D& p) const {
    switch (mode) {
    case yzMode:
        return TVektor(0, p.b, p.a);
    case xzMode:
        return TVektor(p.a, 0, p.b);
    default:
        return TVektor(p.a, p.b, 0);
    }
}

TVektor TKooWindow::ProjiziereRaumpunkt(const TVektor& p) const {
    // The result keeps the oblique shift and lies in the plane of depth 0.
    return EbeneZuRaumOhneTiefe(RaumZuEbene(p));
}

// Plain axis choice without the oblique shift that RaumZuEbene adds.
TVektor2D TKooWindow::EbenenKoordinaten(const TVektor& p) const {
    switch (mode) {
    case yzMode:
        return TVektor2D(p.c, p.b);
    case xzMode:
        return TVektor2D(p.a, p.c);
    default:
        return TVektor2D(p.a, p.b);
    }
}

// A screen position has no depth, so the third coordinate is taken from raumCursor.
TVektor TKooWindow::EbeneZuRaum(const TVektor2D& p) const {
    TVektor r = EbeneZuRaumOhneTiefe(p);
    switch (mode) {
    case yzMode:
        r.a = raumCursor.a;
        break;
    case xzMode:
        r.b = raumCursor.b;
        break;
    default:
        r.c = raumCursor.c;
        break;
    }
    return r;
}

RECT TKooWindow::RechteckZuBildschirm(double ua, double ub, double va, double vb) const {
    POINT a = EbeneZuBildschirm(TVektor2D(ua, va));
    POINT b = EbeneZuBildschirm(TVektor2D(ub, vb));
    // Only top and bottom are sorted, because their order depends on the view's sign of y. Left
    // and right rely on the caller passing ua no greater than ub.
    return RECT{a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y)};
}

// Drops the depth extent and the oblique shift, so in the 3D display this is the box's straight-on
// outline.
RECT TKooWindow::BoxZuBildschirm(double x, double y, double z, double dx, double dy,
                                 double dz) const {
    switch (mode) {
    case yzMode:
        return RechteckZuBildschirm(z, z + dz, y, y + dy);
    case xzMode:
        return RechteckZuBildschirm(x, x + dx, z, z + dz);
    default:
        return RechteckZuBildschirm(x, x + dx, y, y + dy);
    }
}

int32_t TKooWindow::WeltZuPixel(double laenge) const {
    // A length takes the zoom alone, without origin or scroll position, and is cut toward zero.
    return zuPixel(zoom * laenge);
}

bool TKooWindow::PunktGetroffen(double u, double v, const TVektor& p) const {
    TVektor2D q = RaumZuEbene(p);
    // The tolerance is four pixels on screen whatever the zoom, for example 2 units at zoom 2. u
    // and v are plane coordinates, and both have to match.
    return std::fabs(u - q.a) <= 4.0 / zoom && std::fabs(v - q.b) <= 4.0 / zoom;
}

// ---- Centring and the tool window ------------------------------------------------------------

void TKooWindow::Zentriere(const TVektor2D& m) {
    const double s = zoom;
    // The wanted scroll position is the scaled point plus C. ScrollTo then clamps it to the range,
    // so at zoom 16 points beyond about 1024 units from the origin can no longer be centred.
    const double x = s * m.a + C;
    const double y = (mode == xzMode ? s * m.b : -s * m.b) + C;
    auto ganz = [](double d) {
        // A position that is not finite falls back to 16383, the same value the origin yields
        // after truncation.
        return std::isfinite(d) ? static_cast<long>(std::clamp(d, -1.0e9, 1.0e9)) : 16383L;
    };
    if (Scroller) Scroller->ScrollTo(ganz(x), ganz(y));
}

TVektor2D TKooWindow::GetMitte() const {
    return BildschirmZuEbene(POINT{halbeBreite, halbeHoehe});
}

void TKooWindow::MerkeMitte() {
    // Reads mode twice, for the conversion and for choosing the slot, so it has to run before mode
    // is changed.
    TVektor2D m = GetMitte();
    (mode == yzMode ? mitteYZ : mode == xzMode ? mitteXZ : mitteXY) = m;
}

void TKooWindow::PlaziereWerkzeugfenster(RTMessage msg, TInteract* interaktor) {
    if (!interaktor || !HWindow) return;
    TSpeedBar* bar = interaktor->GetWerkzeugfenster();
    if (!bar || !bar->HWindow) return;
    RECT w;
    GetWindowRect(HWindow, &w);
    // The message carries client coordinates. Window corner, frame and caption are added to get
    // screen coordinates, and the int16 casts keep negative positions negative.
    int x = static_cast<int16_t>(msg.LP.Lo) + w.left + GetSystemMetrics(SM_CXFRAME) + 1;
    int y = static_cast<int16_t>(msg.LP.Hi) + w.top + GetSystemMetrics(SM_CYFRAME) +
            GetSystemMetrics(SM_CYCAPTION) + 1;
    RECT b;
    GetWindowRect(bar->HWindow, &b);
    int bw = b.right - b.left, bh = b.bottom - b.top;
    HDC dc = GetDC(0);
    int schirm = GetDeviceCaps(dc, HORZRES);
    ReleaseDC(0, dc);
    // The tool window goes to the side with more room, ten pixels away. On a 1000 pixel screen
    // with x = 700 and a width of 200 it starts at 490. Vertically it is centred on the point.
    int nx = x < schirm / 2 ? x + 10 : x - bw - 10;
    MoveWindow(bar->HWindow, nx, y - bh / 2, bw, bh, TRUE);
}

// ---- Messages --------------------------------------------------------------------------------

void TKooWindow::WMSize(RTMessage msg) {
    TAnsichtWindow::WMSize(msg);
    const int w = FensterRechteck.right - FensterRechteck.left;
    const int h = FensterRechteck.bottom - FensterRechteck.top;
    // The drawing area is the window rectangle less frame, caption and scroll bars. The scroll
    // position is not touched, so the plane point in the middle stays in the middle when the size
    // changes.
    breite = w - 2 * GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXVSCROLL);
    hoehe = h - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) -
            GetSystemMetrics(SM_CYHSCROLL);
    halbeBreite = breite / 2;
    halbeHoehe = hoehe / 2;
}

void TKooWindow::postZoomZustand() {
    TSpeedBar* bar = GetSpeedBar();
    if (!bar || !bar->HWindow) return;
    // Picks the command for enlarged, normal or reduced. The exact comparison with 1 holds because
    // halving and doubling a float in this range loses nothing.
    WPARAM z = zoom > 1.0f ? 116 : zoom == 1.0f ? 117 : 118;
    PostMessage(bar->HWindow, WM_COMMAND, z, 0);
}

void TKooWindow::WMMDIActivate(RTMessage msg) {
    if (msg.WParam) {
        // The speed bar is told this window's view, zoom and 3D state, since each coordinate
        // window has its own.
        if (TSpeedBar* bar = GetSpeedBar(); bar && bar->HWindow) {
            PostMessage(bar->HWindow, WM_COMMAND, static_cast<WPARAM>(101 + mode), 0);
            postZoomZustand();
            SendMessage(bar->HWindow, WM_COMMAND, ist3D ? 120 : 128, 0);
        }
        mdiAktiv = 1;
    } else {
        if (gitter.kreuzSichtbar && HWindow) {
            HDC dc = GetDC(HWindow);
            // The cross is drawn by inverting, so drawing it again at the same place removes it.
            // The flag is cleared with it, or the next mouse move would bring it back.
            zeichneKreuz(dc, gitter.kreuzX, gitter.kreuzY);
            ReleaseDC(HWindow, dc);
            gitter.kreuzSichtbar = 0;
        }
        mdiAktiv = 0;
        if (HWindow) SendMessage(HWindow, WMU_EDITS_BEENDEN, 0, 0);
    }
    TAnsichtWindow::WMMDIActivate(msg);
}

void TKooWindow::WMUrsprung(RTMessage) {
    // The position at which Zentriere would put the point (0, 0).
    if (Scroller) Scroller->ScrollTo(16383, 16383);
}

void TKooWindow::loescheRahmen() {
    // The null keeps the destructor and later calls from deleting the frame twice.
    delete markierungsRahmen;
    markierungsRahmen = nullptr;
}

void TKooWindow::WMDarstellungGeaendert(RTMessage) {
    loescheRahmen();
    Neuzeichnen();
    SetMarkierung(1, 1);
}

void TKooWindow::WMTitel(RTMessage) {
    char titel[64];
    AnsichtsName(titel, sizeof titel);
    SetCaption(titel);
    if (HWindow) SetWindowText(HWindow, titel);
}

// ---- Commands --------------------------------------------------------------------------------

void TKooWindow::ansichtWechseln(int16_t neu) {
    // The order matters: the old view's centre is stored under its own mode, and only then is mode
    // changed and the new view's last centre restored.
    MerkeMitte();
    mode = neu;
    Zentriere(neu == yzMode ? mitteYZ : neu == xzMode ? mitteXZ : mitteXY);
    if (HWindow) SendMessage(HWindow, WMU_TITEL_SETZEN, 0, 0);
    Neuzeichnen();
}

void TKooWindow::CmAnsichtXY(RTMessage) {
    ansichtWechseln(xyMode);
}

void TKooWindow::CmAnsichtYZ(RTMessage) {
    ansichtWechseln(yzMode);
}

void TKooWindow::CmAnsichtXZ(RTMessage) {
    ansichtWechseln(xzMode);
}

void TKooWindow::zoomSetzen(float neu) {
    // The centre is read with the old zoom and restored with the new one, so the picture grows or
    // shrinks around the middle of the window.
    TVektor2D c = GetMitte();
    zoom = neu;
    postZoomZustand();
    Zentriere(c);
    Neuzeichnen();
}

void TKooWindow::CmVergroessern(RTMessage) {
    // The test is on the zoom before doubling, so steps from 1 end at 16, but a lens zoom of 15
    // can still go to 30.
    if (zoom < 16.0f) zoomSetzen(zoom * 2);
}

void TKooWindow::CmVerkleinern(RTMessage) {
    // Tested before halving, so from 1 the last step goes from 0.125 to 0.0625.
    if (static_cast<double>(zoom) >= 0.1) zoomSetzen(zoom / 2);
}

void TKooWindow::CmNormal(RTMessage) {
    zoomSetzen(1.0f);
}

void TKooWindow::CM3D(RTMessage) {
    // Half of the depth difference now shifts points in RaumZuEbene; CM2D sets the factor to 0 and
    // so removes the shift.
    schraegFaktor = 0.5;
    ist3D = 1;
    Neuzeichnen();
}

void TKooWindow::CM2D(RTMessage) {
    schraegFaktor = 0.0;
    ist3D = 0;
    Neuzeichnen();
}

void TKooWindow::CmLupe(RTMessage) {
    loescheRahmen();
    // Lens state: the next rectangle drawn is taken by MarkierungsRechteck as a zoom area. Both
    // buttons are armed for marking so that one can be drawn.
    zeigerModus = 2;
    SetMarkierung(1, 1);
}

void TKooWindow::CmZeiger(RTMessage) {
    zeigerModus = 3;
}

void TKooWindow::CmGitter(RTMessage) {
    TApplication* app = GetApplication();
    // The dialog gets the window's own grid settings; a repaint is needed only when it was closed
    // with OK.
    if (app && app->ExecDialog(new TGitterDialog(this, &gitter)) == IDOK) Neuzeichnen();
}

// Uses a finished rectangle as the lens area and returns 1, or returns 0 when the lens is not
// active. It reads markierStart and markierEnde and ignores its arguments.
int TKooWindow::MarkierungsRechteck(double, double, double, double) {
    if (zeigerModus != 2) return 0;
    // The lens works once. It is switched off before the size checks, so a rectangle that is too
    // small ends it as well.
    zeigerModus = 1;
    SetCursor(LoadCursor(0, IDC_ARROW));
    TVektor2D c((markierStart.a + markierEnde.a) / 2, (markierStart.b + markierEnde.b) / 2);
    const double du = std::fabs(markierEnde.a - markierStart.a);
    const double dv = std::fabs(markierEnde.b - markierStart.b);
    // A side under one pixel gives no usable factor.
    if (du * zoom < 1.0 || dv * zoom < 1.0) return 1;
    const int w = FensterRechteck.right - FensterRechteck.left;
    const int h = FensterRechteck.bottom - FensterRechteck.top;
    const double fx = (w - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXHSCROLL)) / du;
    const double fy = (h - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) -
                       GetSystemMetrics(SM_CYHSCROLL)) /
                      dv;
    // The smaller factor makes the whole rectangle fit. With 600 pixels for 50 units and 400 for
    // 80, the factors are 12 and 5, and 5 is used.
    const double f = fx < fy ? fx : fy;
    // A factor above 50 is refused and the old zoom stays, yet the rectangle still counts as
    // handled.
    if (!std::isfinite(f) || f > 50.0 || f <= 0.0) return 1;
    zoom = static_cast<float>(f);
    postZoomZustand();
    Zentriere(c);
    Neuzeichnen();
    return 1;
}

// ---- Grid and marking ------------------------------------------------------------------------

TVektor2D TKooWindow::Rasten(const TVektor2D& p, int stufe) const {
    double su = gitter.groesseX, sv = gitter.groesseY;
    if (stufe == 2) {
        // Level 2 snaps to the subdivisions: size 10 with 4 dividing lines gives steps of 10 / 5 =
        // 2. Other levels use the full grid size.
        su = gitter.groesseX / static_cast<double>(gitter.teilungX + 1);
        sv = gitter.groesseY / static_cast<double>(gitter.teilungY + 1);
    }
    // A zero or negative step cannot be divided by, so the point stays unsnapped.
    if (su <= 0 || sv <= 0) return p;
    // Rounds to the nearest multiple, with exact halves going down: at step 2, 3 becomes ceil(1.0)
    // * 2 = 2 and 3.1 becomes ceil(1.05) * 2 = 4.
    return TVektor2D(su * std::ceil(p.a / su - 0.5), sv * std::ceil(p.b / sv - 0.5));
}

void TKooWindow::SetMarkierung(int links, int rechts) {
    // Disarming either button while a band is on screen finishes the marking first: the band is
    // inverted away, the rectangle reported and the mouse released.
    if ((!links || !rechts) && rechteckGezeichnet) {
        if (HWindow) {
            HDC dc = GetDC(HWindow);
            zeichneGummiband(dc);
            ReleaseDC(HWindow, dc);
        }
        // Tests the flags as they were before this call, so they may only be overwritten at the
        // end.
        if (markierLinks || markierRechts)
            MarkierungsRechteck(markierStart.a, markierStart.b, markierEnde.a, markierEnde.b);
        ReleaseCapture();
        rechteckGezeichnet = 0;
    }
    markierLinks = static_cast<int16_t>(links);
    markierRechts = static_cast<int16_t>(rechts);
}

bool TKooWindow::ImMarkierungsrahmen(const TVektor& p) const {
    TVektor2D q = RaumZuEbene(p);
    // The rectangle may have been drawn in any direction, so its corners are sorted. Points on the
    // border count as inside.
    const double u0 = std::min(markierStart.a, markierEnde.a);
    const double u1 = std::max(markierStart.a, markierEnde.a);
    const double v0 = std::min(markierStart.b, markierEnde.b);
    const double v1 = std::max(markierStart.b, markierEnde.b);
    return q.a >= u0 && q.a <= u1 && q.b >= v0 && q.b <= v1;
}

TVektor2D TKooWindow::rasteNachricht(RTMessage msg) {
    // Kept before snapping so that rohPunkt can still give the true mouse position.
    mausRoh = msg.LParam;
    POINT p{static_cast<int16_t>(msg.LP.Lo), static_cast<int16_t>(msg.LP.Hi)};
    TVektor2D e = BildschirmZuEbene(p);
    if (!gitter.gitterAktiv) return e;
    e = Rasten(e, 2);
    POINT q = EbeneZuBildschirm(e);
    // Message coordinates are 16 bits wide; clamping prevents a far snapped point from wrapping to
    // the opposite side.
    q.x = std::clamp(q.x, -32768, 32767);
    q.y = std::clamp(q.y, -32768, 32767);
    // The message itself is changed, so whatever reads it after this call sees the snapped pixel.
    // The returned plane point is the exact grid position, not the one rounded to pixels.
    msg.LParam = MAKELPARAM(static_cast<WORD>(q.x), static_cast<WORD>(q.y));
    return e;
}

TVektor2D TKooWindow::rohPunkt() const {
    return BildschirmZuEbene(
        POINT{static_cast<int16_t>(LOWORD(mausRoh)), static_cast<int16_t>(HIWORD(mausRoh))});
}

void TKooWindow::zeichneKreuz(HDC dc, int x, int y) {
    // Inverting makes a second call at the same place erase the first. LineTo leaves out its end
    // point, so x + 4 draws as far as x + 3 and the arms are equal.
    int alt = SetROP2(dc, R2_NOT);
    MoveTo(dc, x - 3, y);
    LineTo(dc, x + 4, y);
    MoveTo(dc, x, y - 3);
    LineTo(dc, x, y + 4);
    SetROP2(dc, alt);
}

void TKooWindow::zeichneGummiband(HDC dc) {
    int alt = SetROP2(dc, R2_NOT);
    HGDIOBJ altPinsel = SelectObject(dc, markierPinsel);
    // The corners are mapped anew on each call. Erasing therefore works only while markierStart,
    // markierEnde, zoom and scroll position are what they were when the band was drawn.
    POINT a = EbeneZuBildschirm(markierStart), b = EbeneZuBildschirm(markierEnde);
    Rectangle(dc, a.x, a.y, b.x, b.y);
    SelectObject(dc, altPinsel);
    SetROP2(dc, alt);
}

void TKooWindow::WMLButtonDown(RTMessage msg) {
    TVektor2D p = rasteNachricht(msg);
    if (markierLinks) {
        // Start and end coincide and nothing is drawn yet, so a click without movement leaves no
        // rectangle. The capture brings the button-up message here even from outside the window.
        markierStart = markierEnde = p;
        rechteckGezeichnet = 0;
        SetCapture(HWindow);
    }
    tasteGedrueckt = 1;
}

void TKooWindow::WMRButtonDown(RTMessage msg) {
    TVektor2D p = rasteNachricht(msg);
    if (markierRechts) {
        markierStart = markierEnde = p;
        rechteckGezeichnet = 0;
        SetCapture(HWindow);
    }
    tasteGedrueckt = 1;
}

void TKooWindow::WMMouseMove(RTMessage msg) {
    if (zeigerModus == 2) {
        SetCursor(LoadCursor(ShellInstanz(), "CURSOR_LUPE"));
        lupenCursor = 1;
    } else {
        lupenCursor = 0;
    }
    // Compared after snapping to see whether the grid moved the position.
    const LPARAM vorher = msg.LParam;
    TVektor2D p = rasteNachricht(msg);
    if (gitter.gitterAktiv && HWindow) {
        HDC dc = GetDC(HWindow);
        // The old cross is removed before kreuzX and kreuzY change, as it can only be erased at
        // its own place. A new one appears only where the snapped pixel differs from the mouse.
        if (gitter.kreuzSichtbar) {
            zeichneKreuz(dc, gitter.kreuzX, gitter.kreuzY);
            gitter.kreuzSichtbar = 0;
        }
        if (msg.LParam != vorher) {
            gitter.kreuzX = static_cast<int16_t>(msg.LP.Lo);
            gitter.kreuzY = static_cast<int16_t>(msg.LP.Hi);
            zeichneKreuz(dc, gitter.kreuzX, gitter.kreuzY);
            gitter.kreuzSichtbar = 1;
        }
        ReleaseDC(HWindow, dc);
    }
    // Status line
    switch (mode) {
    // mausRaum is in the order x, y, z, with the depth the mouse cannot give taken from
    // raumCursor.
    case yzMode:
        mausRaum[0] = raumCursor.a, mausRaum[1] = p.b, mausRaum[2] = p.a;
        break;
    case xzMode:
        mausRaum[0] = p.a, mausRaum[1] = raumCursor.b, mausRaum[2] = p.b;
        break;
    default:
        mausRaum[0] = p.a, mausRaum[1] = p.b, mausRaum[2] = raumCursor.c;
        break;
    }
    if (hauptFenster && hauptFenster->HWindow)
        SendMessage(hauptFenster->HWindow, WMU_KOORDINATEN, 0, reinterpret_cast<LPARAM>(mausRaum));
    // Rubber band
    if ((markierLinks || markierRechts) && (msg.WParam & MK_LBUTTON) && tasteGedrueckt && HWindow) {
        HDC dc = GetDC(HWindow);
        // Erased with the old end point, then drawn with the new one; swapping these steps would
        // leave traces on screen.
        if (rechteckGezeichnet) zeichneGummiband(dc);
        // Drawing starts once the point differs from the previous one in both coordinates, which
        // keeps a degenerate rectangle from appearing first.
        if (markierEnde.a != p.a && markierEnde.b != p.b) rechteckGezeichnet = 1;
        markierEnde = p;
        if (rechteckGezeichnet) zeichneGummiband(dc);
        ReleaseDC(HWindow, dc);
    }
}

void TKooWindow::WMLButtonUp(RTMessage msg) {
    rasteNachricht(msg);
    if (markierLinks && rechteckGezeichnet && tasteGedrueckt) {
        if (HWindow) {
            HDC dc = GetDC(HWindow);
            // The band has to go before MarkierungsRechteck runs, because the lens may change zoom
            // and scroll position there and the band could no longer be found. The flag is cleared
            // first for the same reason, so a repaint does not draw it again.
            zeichneGummiband(dc);
            ReleaseDC(HWindow, dc);
        }
        rechteckGezeichnet = 0;
        MarkierungsRechteck(markierStart.a, markierStart.b, markierEnde.a, markierEnde.b);
    }
    rechteckGezeichnet = 0;
    ReleaseCapture();
    tasteGedrueckt = 0;
}

void TKooWindow::WMRButtonUp(RTMessage msg) {
    rasteNachricht(msg);
    if (rechteckGezeichnet && HWindow) {
        HDC dc = GetDC(HWindow);
        zeichneGummiband(dc);
        ReleaseDC(HWindow, dc);
        rechteckGezeichnet = 0;
    }
    ReleaseCapture();
    tasteGedrueckt = 0;
}

void TKooWindow::WMLButtonDblClk(RTMessage msg) {
    rasteNachricht(msg);
}

// ---- Painting --------------------------------------------------------------------------------

void TKooWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    // The overlays come last because they invert what is already there.
    ZeichneGitter(dc, ps);
    ZeichneUeberlagerungen(dc);
}

void TKooWindow::ZeichneGitter(HDC dc, PAINTSTRUCT& ps) {
    if (gitter.gitterAktiv && gitter.gitterAnzeigen) {
        TVektor2D a = BildschirmZuEbene(POINT{ps.rcPaint.left, ps.rcPaint.top});
        TVektor2D b = BildschirmZuEbene(POINT{ps.rcPaint.right, ps.rcPaint.bottom});
        // The vertical direction depends on the view, so lower and upper limits are sorted before
        // the loops.
        const double v0 = std::min(a.b, b.b), v1 = std::max(a.b, b.b);
        a.b = v0;
        // Snapping to the nearest full grid point skips none inside the area: the start is either
        // just outside it or the first one within.
        TVektor2D s = Rasten(a, 1);
        const double su = gitter.groesseX, sv = gitter.groesseY;
        // Dots closer than two pixels would only grey the whole area.
        if (su * zoom >= 2.0 && sv * zoom >= 2.0) {
            for (double u = s.a; u <= b.a; u += su)
                for (double v = s.b; v <= v1; v += sv) {
                    POINT q = EbeneZuBildschirm(TVektor2D(u, v));
                    // LineTo leaves out its end, so this sets a single pixel.
                    MoveTo(dc, q.x - 1, q.y - 1);
                    LineTo(dc, q.x, q.y);
                }
        }
    }
}

void TKooWindow::ZeichneUeberlagerungen(HDC dc) {
    // After a repaint the inverted marks are gone while their flags still say visible. Drawing
    // them once makes the two agree, so that the next inversion erases them.
    if (gitter.kreuzSichtbar) zeichneKreuz(dc, gitter.kreuzX, gitter.kreuzY);
    if (rechteckGezeichnet) zeichneGummiband(dc);
}

// ---- Clipped drawing -------------------------------------------------------------------------

namespace {

using Band = TBildBand;

// Liang-Barsky clipping of the segment to the band; false when nothing is left.
bool schneide(const Band& b, double& x1, double& y1, double& x2, double& y2) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    // Distances of the start from the four sides, matching p. From x = -128 to 128 with the left
    // side at -64, the first quotient is -64 / -256 = 0.25, and the segment then starts at -64.
    const double q[4] = {x1 - b.x0, b.x1 - x1, y1 - b.y0, b.y1 - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The new start is held back until the new end has been computed from the old start.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx, y2 = y1 + t1 * dy;
    x1 = ax, y1 = ay;
    return true;
}

bool imBand(const Band& b, double x, double y) {
    return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

} // namespace

TBildBand BildBand(const TKooWindow& f) {
    RECT r{0, 0, f.breite, f.hoehe};
    if (f.HWindow) GetClientRect(f.HWindow, &r);
    // The client area with a border of 64 pixels, so that cut edges lie out of sight: 400 x 300
    // gives -64 to 464 and -64 to 364. Before the window exists breite and hoehe stand in for the
    // client size.
    return TBildBand{-64.0, -64.0, r.right + 64.0, r.bottom + 64.0};
}

bool LinieImBand(const TBildBand& b, double x1, double y1, double x2, double y2, POINT* enden) {
    // Clipping is skipped when both ends lie inside. The coordinates are copies, so the caller's
    // values stay as they are, and enden is written only on success.
    if (!(imBand(b, x1, y1) && imBand(b, x2, y2)) && !schneide(b, x1, y1, x2, y2)) return false;
    enden[0] = POINT{zuPixel(x1), zuPixel(y1)};
    enden[1] = POINT{zuPixel(x2), zuPixel(y2)};
    return true;
}

// Bit k of kanten selects the edge from corner k to corner k + 1, wrapping round, so 5 means edges
// 0-1 and 2-0. enden needs room for six points; the return value counts segments.
int KantenImBand(const TBildBand& b, const double* x, const double* y, int kanten, POINT* enden) {
    // Each corner of a chosen edge is tested and rounded once.
    int8_t innen[3] = {-1, -1, -1};
    POINT p[3];
    auto ecke = [&](int i) {
        // -1 means not tested yet. p[i] is filled only for a corner inside the band and must not
        // be used otherwise.
        if (innen[i] < 0) {
            innen[i] = imBand(b, x[i], y[i]) ? 1 : 0;
            if (innen[i]) p[i] = POINT{zuPixel(x[i]), zuPixel(y[i])};
        }
        return innen[i] == 1;
    };
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (!(kanten & (1 << k))) continue;
        const int i = k, j = (k + 1) % 3;
        const bool a = ecke(i), c = ecke(j);
        if (a && c) {
            enden[n++] = p[i];
            enden[n++] = p[j];
        } else if (LinieImBand(b, x[i], y[i], x[j], y[j], enden + n)) {
            n += 2;
        }
    }
    return n / 2;
}

void ZeichneLinie(HDC dc, const TBildBand& b, double x1, double y1, double x2, double y2) {
    POINT e[2];
    if (!LinieImBand(b, x1, y1, x2, y2, e)) return;
    MoveTo(dc, e[0].x, e[0].y);
    LineTo(dc, e[1].x, e[1].y);
}

int DreieckImBand(const TBildBand& b, const double* x, const double* y, POINT* ecken) {
    // Fast path without any allocation for a triangle wholly inside the band.
    if (imBand(b, x[0], y[0]) && imBand(b, x[1], y[1]) && imBand(b, x[2], y[2])) {
        for (int i = 0; i < 3; ++i)
            ecken[i] = POINT{zuPixel(x[i]), zuPixel(y[i])};
        return 3;
    }
    // Sutherland-Hodgman against the four sides of the band.
    std::vector<std::pair<double, double>> poly{{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}};
    for (int seite = 0; seite < 4 && !poly.empty(); ++seite) {
        auto innen = [&](const std::pair<double, double>& p) {
            switch (seite) {
            case 0:
                return p.first >= b.x0;
            case 1:
                return p.first <= b.x1;
            case 2:
                return p.second >= b.y0;
            default:
                return p.second <= b.y1;
            }
        };
        // Called only when the two ends lie on different sides of the border, so the divisor is
        // not zero.
        auto schnitt = [&](const std::pair<double, double>& p, const std::pair<double, double>& q) {
            double t;
            switch (seite) {
            case 0:
                t = (b.x0 - p.first) / (q.first - p.first);
                break;
            case 1:
                t = (b.x1 - p.first) / (q.first - p.first);
                break;
            case 2:
                t = (b.y0 - p.second) / (q.second - p.second);
                break;
            default:
                t = (b.y1 - p.second) / (q.second - p.second);
                break;
            }
            return std::pair<double, double>{p.first + t * (q.first - p.first),
                                             p.second + t * (q.second - p.second)};
        };
        std::vector<std::pair<double, double>> aus;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& q = poly[(i + 1) % poly.size()];
            // Each step handles the corner at the end of the edge: a crossing on the way in goes
            // before it, one on the way out takes its place. This keeps the corners in drawing
            // order.
            if (innen(q)) {
                if (!innen(p)) aus.push_back(schnitt(p, q));
                aus.push_back(q);
            } else if (innen(p)) {
                aus.push_back(schnitt(p, q));
            }
        }
        poly.swap(aus);
    }
    if (poly.size() < 3) return 0;
    // Bounded by the caller's array, which must hold kDreieckImBandEcken points. Four cuts give a
    // triangle seven corners at most.
    const int n = static_cast<int>(std::min<size_t>(poly.size(), kDreieckImBandEcken));
    for (int i = 0; i < n; ++i)
        ecken[i] = POINT{zuPixel(poly[static_cast<size_t>(i)].first),
                         zuPixel(poly[static_cast<size_t>(i)].second)};
    return n;
}

void ZeichneDreieck(HDC dc, const TBildBand& b, const double* x, const double* y) {
    POINT p[kDreieckImBandEcken];
    const int n = DreieckImBand(b, x, y, p);
    // Fewer than three corners means that nothing of the triangle is left in the band. Outline and
    // filling come from the pen and brush selected in dc.
    if (n >= 3) Polygon(dc, p, n);
}
