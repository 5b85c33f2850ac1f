/*
 * Handles mouse and menu editing of a linked list of spline points and draws the curve by
 * inverting pixels. A mouse press chooses between dragging a handle, dragging the point, selecting
 * and appending; the choice is kept in GriffZiehen and PunktZiehen until the button is released,
 * and mouse moves in between act on it. Menu commands go through Befehl, and edits end in Neu,
 * which repaints the window, while BefehleAktualisieren greys or enables commands to suit
 * AktuellerPunkt. The animation variant shows the same editor on percent axes inside a dialog,
 * which creates it, places it over a frame and forwards commands to it.
 */
#include "editors/spline_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/ereignis.h"
#include "platform/owl/scroller.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/modus_speedbars.h"
#include "shell/programm.h"
#include "shell/speedbar.h"

namespace {

constexpr double kPi = 3.141592653589793;

constexpr int CM_VORHER = 253;
constexpr int CM_NACHHER = 254;
constexpr int CM_MARKIERUNG_LOESCHEN = 133;
constexpr int CM_LOESCHEN = 130;
constexpr int CM_KREIS = 273;
constexpr int CM_SPIRALE = 275;
constexpr int CM_GLAETTEN = 137;
constexpr int CM_ENTGLAETTEN = 138;
constexpr int CM_GESCHLOSSEN = 255;
constexpr int CM_ZEIGER = 190;
constexpr int CM_PUNKTE = 186;
constexpr int CM_STUETZSTELLE = 257;

// Two positions closer than this count as one point.
constexpr double kGleich = 1e-9;

// Compares each axis on its own, so the tolerance is a small square around the point and not a
// circle.
bool Gleich(const TVektor2D& p, const TVektor2D& q) {
    return std::fabs(p.a - q.a) <= kGleich && std::fabs(p.b - q.b) <= kGleich;
}

TVektor2D Plus(TVektor2D p, TVektor2D q) {
    return {p.a + q.a, p.b + q.b};
}
TVektor2D Minus(TVektor2D p, TVektor2D q) {
    return {p.a - q.a, p.b - q.b};
}
TVektor2D Mal(TVektor2D p, double k) {
    return {p.a * k, p.b * k};
}

// Links a new point between a and its successor b.
void EinfuegenZwischen(TKurvenPunkt2D* a, TKurvenPunkt2D* b) {
    // The new point sits halfway, so (0,0) and (10,4) give (5,2). Both arguments must be non-null
    // direct neighbours, because the four links are set without looking at what lay between them.
    // From here on the point belongs to the list.
    auto* neu = new TSplinePunkt2D;
    neu->position = Mal(Plus(a->position, b->position), 0.5);
    neu->vorgaenger = a;
    neu->nachfolger = b;
    a->nachfolger = neu;
    b->vorgaenger = neu;
}

} // namespace

// --- editing layer -----------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TSplineBasisWindow, TKooWindow)
RESPONSE(WM_MDIACTIVATE, WMMDIActivate), RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_RBUTTONDOWN, WMRButtonDown), RESPONSE(WM_LBUTTONUP, WMLButtonUp),
    RESPONSE(WM_RBUTTONUP, WMRButtonUp), RESPONSE(WM_MOUSEMOVE, WMMouseMove), END_RESPONSE_TABLE;

TSplineBasisWindow::TSplineBasisWindow(TWindowsObject* parent, TSpline2D* spline, TModule* module)
    : TKooWindow(parent, 1, module), Spline(spline) {
    SetMarkierung(0, 0);
}

void TSplineBasisWindow::SetupWindow() {
    TKooWindow::SetupWindow();
    BefehleAktualisieren();
}

void TSplineBasisWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    TKooWindow::Paint(dc, ps);
    // The check mark of the menu is renewed with each paint, which is why the command that toggles
    // geschlossen only has to call Neu.
    if (hauptFenster && hauptFenster->HWindow) {
        if (HMENU menu = GetMenu(hauptFenster->HWindow))
            CheckMenuItem(menu, CM_GESCHLOSSEN,
                          MF_BYCOMMAND |
                              (Spline && Spline->geschlossen ? MF_CHECKED : MF_UNCHECKED));
    }
    // Drawn on the paint context, so that only the damaged area changes.
    const int alt = SetROP2(dc, R2_NOT);
    ZeichneSpline(dc);
    SetROP2(dc, alt);
}

void TSplineBasisWindow::Neu() {
    // The background has to be erased: Paint inverts pixels, so a second pass over the old picture
    // would wipe out the lines instead of renewing them. Without a window there is nothing to
    // invalidate.
    if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

TVektor2D TSplineBasisWindow::Weltpunkt(RTMessage msg) const {
    // The signed 16-bit casts matter while the mouse is captured. Five pixels left of the client
    // area arrives as 0xFFFB and must become -5, not 65531.
    return BildschirmZuEbene(
        POINT{static_cast<int16_t>(LOWORD(msg.LParam)), static_cast<int16_t>(HIWORD(msg.LParam))});
}

// Follows the list first and wraps from the first point to the last only in a closed spline. A
// lone point gets null rather than itself, so callers never treat a point as its own neighbour.
TKurvenPunkt2D* TSplineBasisWindow::Vorgaenger(TKurvenPunkt2D* p) const {
    if (!p) return nullptr;
    if (p->Voriger()) return p->Voriger();
    return Spline->geschlossen && Spline->LetzterPunkt() != p ? Spline->LetzterPunkt() : nullptr;
}

TKurvenPunkt2D* TSplineBasisWindow::Nachfolger(TKurvenPunkt2D* p) const {
    if (!p) return nullptr;
    if (p->Naechster()) return p->Naechster();
    return Spline->geschlossen && Spline->erster != p ? Spline->erster : nullptr;
}

// Looks at the list alone: the first and last points count as ends even when the spline is closed.
bool TSplineBasisWindow::IstEnde(TKurvenPunkt2D* p) const {
    return p && (p == Spline->erster || !p->Naechster());
}

void TSplineBasisWindow::Sende(UINT nachricht, int befehl) {
    if (hauptFenster && hauptFenster->HWindow)
        SendMessage(hauptFenster->HWindow, nachricht, 0, befehl);
}

void TSplineBasisWindow::BefehleAktualisieren() {
    if (!AktuellerPunkt) {
        for (int b : {CM_VORHER, CM_NACHHER, CM_MARKIERUNG_LOESCHEN, CM_LOESCHEN})
            Sende(WMU_BEFEHL_GRAU, b);
        return;
    }
    // Asks for the direct list neighbours, not the wrapped ones, to agree with EinfuegenVorher and
    // EinfuegenNachher, which do not insert into the closing segment.
    Sende(AktuellerPunkt->Voriger() ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU, CM_VORHER);
    Sende(AktuellerPunkt->Naechster() ? WMU_BEFEHL_AKTIV : WMU_BEFEHL_GRAU, CM_NACHHER);
    Sende(WMU_BEFEHL_AKTIV, CM_MARKIERUNG_LOESCHEN);
    // For a fixed end the delete command is not enabled; Loeschen refuses such a point as well.
    if (FesteEnden && IstEnde(AktuellerPunkt)) return;
    if (TSpeedBar* bar = GetSpeedBar()) SendMessage(bar->HWindow, WMU_BEFEHL_AKTIV, 0, CM_LOESCHEN);
}

void TSplineBasisWindow::PunktAbwaehlen() {
    AktuellerPunkt = nullptr;
    Neu();
}

void TSplineBasisWindow::PunktAnhaengen(const TVektor2D& p) {
    // Only the last point is compared, so a new point may still lie on an earlier one.
    TKurvenPunkt2D* letzter = Spline->LetzterPunkt();
    // Coincident points give the speed curve no direction.
    if (letzter && Gleich(letzter->position, p)) return;
    Spline->AddPunkt(p.a, p.b);
}

void TSplineBasisWindow::ZeichneSpline(HDC dc) {
    if (!Spline || !Spline->erster) return;
    TKurvenPunkt2D* erster = Spline->erster;
    // A single point has no segment to draw; when selected it is shown as a square without
    // handles.
    if (!erster->Naechster()) {
        if (erster == AktuellerPunkt)
            ZeichneQuadrat(dc, erster);
        else
            ZeichneKreuz(dc, erster);
        return;
    }
    TKurvenPunkt2D* p = erster;
    for (; p->Naechster(); p = p->Naechster()) {
        // Handles are requested without segments (1, 0), since this loop draws each segment
        // itself. Drawing one twice under R2_NOT would make it disappear.
        if (p == AktuellerPunkt)
            ZeichnePunktMitGriffen(dc, p, 1, 0);
        else
            ZeichneKreuz(dc, p);
        TKurvenPunkt2D* q = p->Naechster();
        ZeichneSegment(dc, p->position, p->GetBezierpunkt(2), q->GetBezierpunkt(1), q->position);
    }
    // After the loop p is the last point, so this segment runs from it back to the first one.
    if (Spline->geschlossen)
        ZeichneSegment(dc, p->position, p->GetBezierpunkt(2), erster->GetBezierpunkt(1),
                       erster->position);
    if (p == AktuellerPunkt)
        ZeichnePunktMitGriffen(dc, p, 1, 0);
    else
        ZeichneKreuz(dc, p);
}

void TSplineBasisWindow::WMMDIActivate(RTMessage msg) {
    TKooWindow::WMMDIActivate(msg);
    if (msg.WParam) BefehleAktualisieren();
}

void TSplineBasisWindow::WMLButtonDown(RTMessage msg) {
    TKooWindow::WMLButtonDown(msg);
    if (!Spline) return;
    const TVektor2D m = Weltpunkt(msg);
    GriffZiehen = 0;
    PunktZiehen = 0;
    // The handles are tested before the point, so where they overlap the handle is taken, and the
    // first handle goes before the second. A handle can be grabbed only if its side has a
    // neighbour or the spline is closed.
    if (TKurvenPunkt2D* p = AktuellerPunkt) {
        if ((p->Voriger() || Spline->geschlossen) && TrefferTest(m, p, 2))
            GriffZiehen = 1;
        else if ((p->Naechster() || Spline->geschlossen) && TrefferTest(m, p, 3))
            GriffZiehen = 2;
        else if (TrefferTest(m, p, 1) && !(FesteEnden && IstEnde(p)))
            PunktZiehen = 1;
    }
    if (!GriffZiehen && !PunktZiehen) {
        // In pointer mode the whole list is searched without stopping, so of several points under
        // the mouse the last one in list order is selected, and a click on empty space clears the
        // selection. In the other mode the click appends a point.
        if (Zeigermodus == 1) {
            AktuellerPunkt = nullptr;
            for (TKurvenPunkt2D* p = Spline->erster; p; p = p->Naechster())
                if (TrefferTest(m, p, 1)) AktuellerPunkt = p;
        } else {
            PunktAnhaengen(PunktPosition(m));
        }
        Neu();
    }
    // With the capture, moves and the button release still reach this window when the mouse leaves
    // it during a drag.
    if (GriffZiehen || PunktZiehen) SetCapture(HWindow);
    BefehleAktualisieren();
}

void TSplineBasisWindow::WMRButtonDown(RTMessage msg) {
    // The right button starts the same drag as the left. The difference shows only in
    // TSplineWindow::WMMouseMove, which passes on whether the left button is down.
    WMLButtonDown(msg);
}

void TSplineBasisWindow::WMLButtonUp(RTMessage msg) {
    TKooWindow::WMLButtonUp(msg);
    // The two flags record whether the capture was taken, so they are read before they are
    // cleared.
    if (GriffZiehen || PunktZiehen) ReleaseCapture();
    PunktZiehen = 0;
    GriffZiehen = 0;
}

void TSplineBasisWindow::WMRButtonUp(RTMessage msg) {
    WMLButtonUp(msg);
}

void TSplineBasisWindow::WMMouseMove(RTMessage msg) {
    TKooWindow::WMMouseMove(msg);
    if (!lupenCursor) {
        TApplication* app = GetApplicationObject();
        SetCursor(LoadCursor(app ? app->hInstance : 0,
                             Zeigermodus == 1 ? "CURSOR_PUNKTZEIGER" : "CURSOR_PUNKTE"));
    }
}

void TSplineBasisWindow::WMCommand(RTMessage msg) {
    // Only messages with a zero high word in LParam are offered to Befehl. The others, and ids for
    // which Befehl returns 0, go on to the base class.
    if (HIWORD(msg.LParam) == 0 && Befehl(static_cast<int>(msg.WParam))) return;
    TKooWindow::WMCommand(msg);
}

int16_t TSplineBasisWindow::Befehl(int id) {
    switch (id) {
    case CM_VORHER:
        EinfuegenVorher();
        break;
    case CM_NACHHER:
        EinfuegenNachher();
        break;
    case CM_MARKIERUNG_LOESCHEN:
        if (AktuellerPunkt) PunktAbwaehlen();
        BefehleAktualisieren();
        break;
    case CM_LOESCHEN:
        Loeschen();
        break;
    case CM_KREIS:
        Vorlage(10, 1);
        break;
    case CM_SPIRALE:
        Vorlage(40, 3);
        break;
    case CM_GLAETTEN:
        Glaetten();
        break;
    case CM_ENTGLAETTEN:
        Entglaetten();
        break;
    case CM_GESCHLOSSEN:
        Spline->geschlossen = !Spline->geschlossen;
        Neu();
        break;
    case CM_ZEIGER:
        Zeigermodus = 1;
        if (TSpeedBar* bar = GetSpeedBar())
            PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, CM_ZEIGER);
        break;
    case CM_PUNKTE:
        Zeigermodus = 2;
        SetMarkierung(0, 0);
        if (TSpeedBar* bar = GetSpeedBar())
            PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, CM_PUNKTE);
        if (AktuellerPunkt) PunktAbwaehlen();
        break;
    case 125:
        Werkzeug = 0;
        SetMarkierung(0, 0);
        break;
    case 123:
        Werkzeug = 1;
        SetMarkierung(0, 0);
        break;
    case 127:
        Werkzeug = 2;
        SetMarkierung(1, 1);
        break;
    case 135:
        SetMarkierung(1, 1);
        AktuellerPunkt = nullptr;
        Neu();
        break;
    case 136:
        SetMarkierung(0, 0);
        Neu();
        break;
    case 270:
    case 271:
        Neu();
        break;
    // These ids count as handled without any action here; returning 1 keeps WMCommand from passing
    // them to the base class.
    case 110:
    case 111:
    case 112:
        break;
    default:
        return 0;
    }
    return 1;
}

void TSplineBasisWindow::EinfuegenVorher() {
    TKurvenPunkt2D* p = AktuellerPunkt;
    if (!p || !p->Voriger()) return;
    // The midpoint of two coincident points would coincide with both, so nothing is inserted.
    if (Gleich(p->Voriger()->position, p->position)) return;
    EinfuegenZwischen(p->Voriger(), p);
    // The cursor is cleared after edits that write to the points directly, here as in smoothing
    // and dragging. The command states need no update: the selected point still has a predecessor,
    // namely the new one.
    Spline->cursor = nullptr;
    Neu();
}

void TSplineBasisWindow::EinfuegenNachher() {
    TKurvenPunkt2D* p = AktuellerPunkt;
    if (!p || !p->Naechster()) return;
    if (Gleich(p->Naechster()->position, p->position)) return;
    EinfuegenZwischen(p, p->Naechster());
    Spline->cursor = nullptr;
    Neu();
}

void TSplineBasisWindow::Loeschen() {
    TKurvenPunkt2D* p = AktuellerPunkt;
    // With fewer than three points nothing is deleted, so at least two always remain after a
    // deletion.
    if (!p || Spline->AnzahlPunkte() < 3) return;
    if (FesteEnden && IstEnde(p)) return;
    // The selection is dropped before the point is removed, so that AktuellerPunkt never refers to
    // a point that has left the list.
    AktuellerPunkt = nullptr;
    Spline->EntfernePunkt(p);
    BefehleAktualisieren();
    Neu();
}

void TSplineBasisWindow::Glaetten() {
    for (TKurvenPunkt2D* p = Spline->erster; p; p = p->Naechster()) {
        TKurvenPunkt2D* q = Vorgaenger(p);
        TKurvenPunkt2D* r = Nachfolger(p);
        if (!q && !r) continue;
        TVektor2D t;
        // The tangent at a point runs parallel to the line between its neighbours. An end of an
        // open spline has one neighbour and takes the direction of that chord instead. With
        // q=(0,0), p=(9,12) and r=(18,0), t becomes (1,0).
        if (q && r)
            t = Minus(r->position, q->position);
        else if (r)
            t = Minus(r->position, p->position);
        else
            t = Minus(p->position, q->position);
        t.Normiere();
        if (q) {
            // Each handle is a third as long as the distance to the neighbour on its side. In the
            // example both distances are 15, so the handles are 5 long and end at (4,12) and
            // (14,12).
            const double l = Minus(q->position, p->position).Laenge() / 3.0;
            const TVektor2D e = Minus(p->position, Mal(t, l));
            p->SetBezierpunkt(1, e.a, e.b);
        }
        if (r) {
            const double l = Minus(r->position, p->position).Laenge() / 3.0;
            const TVektor2D e = Plus(p->position, Mal(t, l));
            p->SetBezierpunkt(2, e.a, e.b);
        }
        // The handles now point in opposite directions. Storing this angle lets a later drag with
        // the left button in ZieheGriff turn the other handle along and keep the curve smooth.
        p->griffWinkel = kPi;
    }
    Spline->cursor = nullptr;
    Neu();
}

void TSplineBasisWindow::Entglaetten() {
    for (TKurvenPunkt2D* p = Spline->erster; p; p = p->Naechster()) {
        // Only the lengths are cleared; directions and griffWinkel remain. A handle pulled out
        // again with the left button therefore finds the old angle, and the other handle gets the
        // same length.
        p->laenge1 = 0.0;
        p->laenge2 = 0.0;
    }
    Spline->cursor = nullptr;
    Neu();
}

void TSplineBasisWindow::Vorlage(int16_t n, int16_t art) {
    AktuellerPunkt = nullptr;
    Spline->InitForm(n, art);
    // Form 1 is a closed curve; the others stay open. The flag is set either way, so an earlier
    // closed state does not carry over.
    Spline->geschlossen = art == 1;
    BefehleAktualisieren();
    Neu();
}

// --- drawing layer -----------------------------------------------------------------------------

int16_t TSplineWindow::TrefferTest(const TVektor2D& m, TKurvenPunkt2D* p, int art) {
    // Kind 1 is the point itself, 2 and 3 are its Bezier points 1 and 2, hence art - 1.
    const TVektor2D ziel =
        art == 1 ? p->position : p->GetBezierpunkt(static_cast<int16_t>(art - 1));
    // Three world units per unit of zoom either way.
    const double toleranz = 3.0 * static_cast<double>(zoom);
    return std::fabs(ziel.a - m.a) <= toleranz && std::fabs(ziel.b - m.b) <= toleranz;
}

void TSplineWindow::ZeichneKreuz(HDC dc, TKurvenPunkt2D* p) {
    const POINT s = EbeneZuBildschirm(p->position);
    MoveTo(dc, s.x - 4, s.y - 4);
    // LineTo leaves out its end pixel, so going to +5 makes the arm reach from -4 to +4.
    LineTo(dc, s.x + 5, s.y + 5);
    MoveTo(dc, s.x - 4, s.y + 4);
    LineTo(dc, s.x + 5, s.y - 5);
}

void TSplineWindow::ZeichneQuadrat(HDC dc, TKurvenPunkt2D* p) {
    const POINT s = EbeneZuBildschirm(p->position);
    MoveTo(dc, s.x - 4, s.y - 4);
    LineTo(dc, s.x + 4, s.y - 4);
    LineTo(dc, s.x + 4, s.y + 4);
    LineTo(dc, s.x - 4, s.y + 4);
    LineTo(dc, s.x - 4, s.y - 4);
}

void TSplineWindow::ZeichneSegment(HDC dc, TVektor2D p0, TVektor2D p1, TVektor2D p2, TVektor2D p3) {
    // Turns the four Bezier points into the polynomial p0 + c1 t + c2 t² + c3 t³, which the loop
    // below evaluates by nested multiplication.
    TVektor2D c1 = Mal(Minus(p1, p0), 3.0);
    TVektor2D c2 = Minus(Mal(Minus(p2, p1), 3.0), c1);
    TVektor2D c3 = Minus(Minus(Minus(p3, p0), c2), c1);
    auto kurz = [](double v) {
        // Limiting the value to the 16-bit range also limits the work: m is at most 32768, so a
        // segment is never split into more than 181 pieces.
        return static_cast<int>(static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0)));
    };
    int m = 0;
    // c2 and c2 + 3 c3 are half the second derivative at the start and at the end. It changes
    // linearly, so its largest size on each axis is at one of them. Stronger bending gives more
    // pieces: (0,0), (0,100), (100,100), (100,0) gives m = 300 and n = 17, while a straight line
    // with its handles at the thirds gives m = 0 and n = 1.
    for (double v : {c2.a + 3.0 * c3.a, c2.a, c2.b + 3.0 * c3.b, c2.b})
        m = std::max(m, std::abs(kurz(v)));
    const int n = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(m)) + 0.5));
    auto ganz = [](TVektor2D v) { return TVektor2D(std::trunc(v.a), std::trunc(v.b)); };
    POINT a = EbeneZuBildschirm(ganz(p0));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const TVektor2D q(p0.a + t * (c1.a + t * (c2.a + t * c3.a)),
                          p0.b + t * (c1.b + t * (c2.b + t * c3.b)));
        const POINT b = EbeneZuBildschirm(ganz(q));
        // Each piece omits its last pixel and the next one starts there, so under R2_NOT a joint
        // is inverted once and leaves no gap.
        MoveTo(dc, a.x, a.y);
        LineTo(dc, b.x, b.y);
        a = b;
    }
}

void TSplineWindow::ZeichnePunktMitGriffen(HDC dc, TKurvenPunkt2D* p, int griffe, int segmente) {
    TKurvenPunkt2D* vor = Vorgaenger(p);
    TKurvenPunkt2D* nach = Nachfolger(p);
    ZeichneKreuz(dc, p);
    const int alt = SetROP2(dc, R2_NOT);
    const POINT s = EbeneZuBildschirm(p->position);
    if (griffe) {
        RECT r{s.x - 3, s.y - 3, s.x + 3, s.y + 3};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HGDIOBJ pinsel = SelectObject(dc, weissPinsel);
        if (vor) {
            // Bezier point 1 gets a circle of radius 14 and Bezier point 2 one of radius 4, so the
            // two sides can be told apart on the screen.
            const POINT e = EbeneZuBildschirm(p->GetBezierpunkt(1));
            Ellipse(dc, e.x - 14, e.y - 14, e.x + 14, e.y + 14);
        }
        if (nach) {
            const POINT e = EbeneZuBildschirm(p->GetBezierpunkt(2));
            Ellipse(dc, e.x - 4, e.y - 4, e.x + 4, e.y + 4);
        }
        SelectObject(dc, pinsel);
    }
    HPEN strich = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ stift = SelectObject(dc, strich);
    // The handle on one side and the segment to the neighbour there.
    auto seite = [&](int16_t griff, TKurvenPunkt2D* von, TKurvenPunkt2D* bis) {
        if (griffe) {
            const POINT e = EbeneZuBildschirm(p->GetBezierpunkt(griff));
            MoveTo(dc, s.x, s.y);
            LineTo(dc, e.x, e.y);
        }
        if (segmente)
            ZeichneSegment(dc, von->position, von->GetBezierpunkt(2), bis->GetBezierpunkt(1),
                           bis->position);
    };
    if (vor) seite(1, vor, p);
    if (nach) seite(2, p, nach);
    // The old pen has to be selected again first, because a pen still selected into a device
    // context must not be deleted.
    SelectObject(dc, stift);
    DeleteObject(strich);
    SetROP2(dc, alt);
}

void TSplineWindow::WMMDIActivate(RTMessage msg) {
    const bool aktiv = msg.WParam != 0;
    TSpeedBar* bar = GetSpeedBar();
    if (bar) {
        if (aktiv) {
            Sende(WMU_MODUS, MODUS_SPLINE2D);
            // The inverse of the tool commands in Befehl: Werkzeug 0, 1 and 2 post 125, 123 and
            // 127, which set the same values again. The clamp keeps the index inside the table.
            static constexpr int kWerkzeugBefehl[4] = {125, 123, 127, 124};
            PostMessage(bar->HWindow, WM_COMMAND, kWerkzeugBefehl[std::clamp<int>(Werkzeug, 0, 3)],
                        0);
        } else {
            Sende(WMU_MODUS, MODUS_KEIN_DOKUMENT);
        }
    }
    // Goes past TSplineBasisWindow, so the command states are updated below. The speed bar is
    // fetched again there, as it may be another one after the mode message and the base handler.
    TKooWindow::WMMDIActivate(msg);
    if (aktiv) {
        if ((bar = GetSpeedBar()))
            PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0,
                        Zeigermodus == 1 ? CM_ZEIGER : CM_PUNKTE);
        BefehleAktualisieren();
    }
}

void TSplineWindow::ZieheGriff(TKurvenPunkt2D* p, int griff, const TVektor2D& m, bool links) {
    // Handles are numbered 1 and 2, so 3 - griff is the opposite one.
    const int16_t g = static_cast<int16_t>(griff), andere = static_cast<int16_t>(3 - griff);
    const TVektor2D pos = p->position;
    // The old end is read before SetBezierpunkt overwrites it; its length is needed below to find
    // how much the handle grew.
    const TVektor2D e0 = p->GetBezierpunkt(g);
    if (Gleich(m, pos)) return; // a handle needs a direction
    p->SetBezierpunkt(g, m.a, m.b);
    const TVektor2D e1 = p->GetBezierpunkt(g);
    double s = std::acos(CosWinkel2D(p->richtung1, p->richtung2));
    const double z = p->richtung1.a * p->richtung2.b - p->richtung1.b * p->richtung2.a;
    // acos gives no sign, so the cross product supplies it: s is the angle from the other handle
    // to the dragged one, whichever of the two is dragged.
    if (griff == 1 ? z > 0 : z < 0) s = -s;
    const bool gegenueber = griff == 1 ? (p->Naechster() || Spline->geschlossen)
                                       : (p->Voriger() || Spline->geschlossen);
    if (gegenueber && links) {
        // The other handle's end turns about the point; one of length 0 stays where it is
        // and so keeps its direction until it has a length.
        if (s != p->griffWinkel) {
            const TVektor2D o = p->GetBezierpunkt(andere);
            const TVektor2D d = DrehePunkt2D(o.a, o.b, pos.a, pos.b, s - p->griffWinkel);
            p->SetBezierpunkt(andere, d.a, d.b);
        }
        const double l0 = Minus(e0, pos).Laenge(), l1 = Minus(e1, pos).Laenge();
        // The other handle changes by the same amount as the dragged one: if that grows from 10 to
        // 12, a length of 6 becomes 8. If the dragged handle had practically no length before, the
        // other simply takes the new length.
        const double neu = l0 > 1e-5 ? p->GetBezierlaenge(andere) + l1 - l0 : l1;
        p->SetBezierlaenge(andere, neu);
    } else {
        // Dragging with another button, or at a point with no other side, leaves the other handle
        // alone and makes the new angle the one to be kept from now on.
        p->griffWinkel = s;
    }
}

void TSplineWindow::WMMouseMove(RTMessage msg) {
    TSplineBasisWindow::WMMouseMove(msg);
    TKurvenPunkt2D* p = AktuellerPunkt;
    if (!p || (!PunktZiehen && !GriffZiehen)) return;
    const TVektor2D m = Weltpunkt(msg);
    if (PunktZiehen) {
        const TKurvenPunkt2D* v = Vorgaenger(p);
        const TKurvenPunkt2D* n = Nachfolger(p);
        // A move that would put the point onto a neighbour is skipped. The drag itself goes on,
        // and the next move is judged afresh.
        if ((v && Gleich(v->position, m)) || (n && Gleich(n->position, m))) return;
        p->SetPosition(m.a, m.b);
    } else {
        ZieheGriff(p, GriffZiehen, m, (msg.WParam & MK_LBUTTON) != 0);
    }
    Spline->cursor = nullptr;
    Neu();
}

// --- fixed ends --------------------------------------------------------------------------------

void TSplineFixWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    HPEN rot = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ alt = SelectObject(dc, rot);
    // Only the origin is converted from world coordinates; the offsets are pixels, so the cross
    // and the 50-pixel arrow keep their size at any zoom.
    const POINT o = EbeneZuBildschirm(TVektor2D(0.0, 0.0));
    MoveTo(dc, o.x - 5, o.y - 5);
    LineTo(dc, o.x + 6, o.y + 6);
    MoveTo(dc, o.x - 5, o.y + 5);
    LineTo(dc, o.x + 6, o.y - 4);
    MoveTo(dc, o.x, o.y);
    LineTo(dc, o.x + 50, o.y);
    LineTo(dc, o.x + 46, o.y + 6);
    MoveTo(dc, o.x + 50, o.y);
    LineTo(dc, o.x + 46, o.y - 4);
    SelectObject(dc, alt);
    DeleteObject(rot);
    TSplineWindow::Paint(dc, ps);
}

// --- animation spline window -------------------------------------------------------------------

TAnimationssplineWindow::TAnimationssplineWindow(TWindowsObject* parent, TSpline2D* spline,
                                                 TModule* module)
    : TSplineWindow(parent, spline, module) {
    Rundsenden = 0;
    Attr.Style = WS_CHILD | WS_VISIBLE;
    if (Scroller) Scroller->HasHScrollBar = Scroller->HasVScrollBar = FALSE;
}

void TAnimationssplineWindow::SetupWindow() {
    TKooWindow::SetupWindow();
    ShowScrollBar(HWindow, SB_BOTH, FALSE);
    BefehleAktualisieren();
    Zentriere(TVektor2D(50.0, 50.0));
    BefehleAktualisieren();
}

float TAnimationssplineWindow::PassendeZoom(int w, int h, int tw, int th) {
    return static_cast<float>(std::max(w / (2.0 * tw + 100.0), h / (2.0 * th + 100.0)));
}

void TAnimationssplineWindow::WMSize(RTMessage msg) {
    TKooWindow::WMSize(msg);
    RECT r;
    GetClientRect(HWindow, &r);
    const int w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
    // An area without extent leaves the last size and zoom in place; with both sides 0 the zoom
    // would become 0.
    if (w == 0 || h == 0) return;
    // A plain child has neither frame, caption nor scroll bars: its centre is the client's.
    breite = w;
    hoehe = h;
    halbeBreite = w / 2;
    halbeHoehe = h / 2;
    HDC dc = GetDC(HWindow);
    SIZE t{0, 0};
    GetTextExtentPoint(dc, "100%", 4, &t);
    ReleaseDC(HWindow, dc);
    zoom = PassendeZoom(w, h, t.cx, t.cy);
    Zentriere(TVektor2D(50.0, 50.0));
    Neu();
}

void TAnimationssplineWindow::WMMDIActivate(RTMessage msg) {
    // Calls TKooWindow directly, so this window neither announces a spline mode to the main window
    // nor posts tool buttons as TSplineWindow does.
    TKooWindow::WMMDIActivate(msg);
}

int16_t TAnimationssplineWindow::Befehl(int id) {
    if (id != CM_STUETZSTELLE) return TSplineWindow::Befehl(id);
    if (AktuellerPunkt) {
        // Inserts after the selected point, or before it if it is the last: with A, B, C and C
        // selected, the new point goes between B and C. A lone point gets none.
        if (AktuellerPunkt->Naechster())
            EinfuegenNachher();
        else
            EinfuegenVorher();
    }
    return 1;
}

void TAnimationssplineWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    HPEN rot = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ alt = SelectObject(dc, rot);
    HGDIOBJ pinsel = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int modus = SetBkMode(dc, TRANSPARENT);
    const POINT o = EbeneZuBildschirm(TVektor2D(0.0, 0.0));
    const POINT x = EbeneZuBildschirm(TVektor2D(100.0, 0.0));
    const POINT y = EbeneZuBildschirm(TVektor2D(0.0, 100.0));
    MoveTo(dc, o.x, o.y);
    LineTo(dc, x.x, x.y);
    MoveTo(dc, o.x, o.y);
    LineTo(dc, y.x, y.y);
    SIZE t0{0, 0}, t{0, 0};
    GetTextExtentPoint(dc, "0%", 2, &t0);
    GetTextExtentPoint(dc, "100%", 4, &t);
    TextOut(dc, o.x - t0.cy - 2, o.y + 2, "0%", 2);
    TextOut(dc, x.x - t.cy, x.y + 2, "100%", 4);
    TextOut(dc, y.x - t.cy - 2, y.y + t.cx, "100%", 4);
    SetBkMode(dc, modus);
    SelectObject(dc, pinsel);
    SelectObject(dc, alt);
    DeleteObject(rot);
    // The spline is inverted over the axes, so they have to be drawn first.
    TSplineWindow::Paint(dc, ps);
}

void TAnimationssplineWindow::BefehleAktualisieren() {
    // Replaces the base version entirely: the states go to this window's own speed bar and not to
    // the main window. Until a bar is set, nothing is sent.
    TSpeedBar* bar = GetSpeedBar();
    if (!bar) return;
    HWND b = bar->HWindow;
    if (!AktuellerPunkt) {
        for (int c : {CM_STUETZSTELLE, CM_MARKIERUNG_LOESCHEN, CM_LOESCHEN})
            SendMessage(b, WMU_BEFEHL_GRAU, 0, c);
        return;
    }
    SendMessage(b, WMU_BEFEHL_AKTIV, 0, CM_STUETZSTELLE);
    SendMessage(b, WMU_BEFEHL_AKTIV, 0, CM_MARKIERUNG_LOESCHEN);
    if (FesteEnden && IstEnde(AktuellerPunkt)) return;
    SendMessage(b, WMU_BEFEHL_AKTIV, 0, CM_LOESCHEN);
}

// --- animation spline dialog -------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TAnimationssplineDialog, TBefehlsDialog)
RESPONSE(ID_FIRST + 112, Default), END_RESPONSE_TABLE;

TAnimationssplineDialog::TAnimationssplineDialog(TWindowsObject* parent, TAnimationsspline* spline)
    : TBefehlsDialog(parent, "ANIMATIONSSPLINE"), Spline(spline) {
    Rahmen = new TGroupBox(this, 111);
}

void TAnimationssplineDialog::SetupWindow() {
    TBefehlsDialog::SetupWindow();
    TApplication* app = GetApplication();
    auto* bar = new TAnimationssplineSpeedBar(this, "Tools", 1);
    SetZiel(bar);
    if (app && app->MakeWindow(bar)) ShowWindow(bar->HWindow, SW_SHOWNORMAL);
    // A group frame shows only its bevel, and what lies inside it stays unseen: the window
    // goes into the dialog itself, over the frame's inside.
    Fenster = new TAnimationssplineWindow(this, Spline);
    // The bar must be set before MakeWindow, because the window's SetupWindow already updates the
    // command states and would find no bar.
    Fenster->SetSpeedBar(bar);
    if (app && app->MakeWindow(Fenster)) ShowWindow(Fenster->HWindow, SW_SHOW);
    RECT r;
    GetWindowRect(Rahmen->HWindow, &r);
    // Only the corner needs converting from screen to dialog coordinates; the size is the same in
    // both. The window stays 2 pixels inside the frame on each side, so a frame of 300 x 200 holds
    // a window of 296 x 196.
    POINT links{r.left, r.top};
    ScreenToClient(HWindow, &links);
    if (Fenster->HWindow)
        SetWindowPos(Fenster->HWindow, 0, links.x + 2, links.y + 2, r.right - r.left - 4,
                     r.bottom - r.top - 4, SWP_SHOWWINDOW);
}

void TAnimationssplineDialog::WMCommand(RTMessage msg) {
    TBefehlsDialog::WMCommand(msg);
    // Checked after the base handler has run, so a window destroyed by the command gets no
    // message.
    if (Fenster && Fenster->HWindow && IsWindow(Fenster->HWindow))
        SendMessage(Fenster->HWindow, WM_COMMAND, msg.WParam, msg.LParam);
}

void TAnimationssplineDialog::Default(RTMessage) {
    Spline->Zuruecksetzen();
    if (!Fenster) return;
    // The selection is dropped after the reset so that it cannot refer to a point that is no
    // longer in the spline. The command states follow last, since they depend on it.
    Fenster->AktuellerPunkt = nullptr;
    if (Fenster->HWindow) InvalidateRect(Fenster->HWindow, nullptr, TRUE);
    Fenster->BefehleAktualisieren();
}
