// The mesh editor's mouse editing: the six modes, the routing through the interactors, hit
// tests, the inverted feedback, quads from the rubber rectangle, N-gons and rotation nets.
#include <cmath>

#include "dialogs/meldung_dialog.h"
#include "dialogs/scroll_edit_dialog.h"
#include "dialogs/warte_cursor.h"
#include "editors/netz_window.h"
#include "generators/triangulierung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/interact.h"
#include "views/markierung.h"

namespace {

constexpr int TXT_FEHLER_1089 = 1089;
constexpr int TXT_UEBERSCHNEIDET = 1090;
constexpr int TXT_FEHLER_1109 = 1109;
constexpr int TXT_ZUWENIG = 1110;
constexpr int TXT_NECK = 1147;
constexpr int TXT_NECK_SCHRITT = 1148;
constexpr int TXT_ROTATION = 1149;
constexpr int TXT_ROTATION_SCHRITT = 1150;
constexpr int TXT_DRITTE_KOORDINATE = 1153;

// The words are cast to signed 16 bits because a captured drag can leave the client area to the
// left or top. 0xFFFB must arrive as -5, not as 65531.
POINT mausPunkt(RTMessage msg) {
    return POINT{static_cast<int16_t>(msg.LP.Lo), static_cast<int16_t>(msg.LP.Hi)};
}

// Slot 0 is filler so that a mode number indexes directly. A value outside 1 to 6 falls back to
// the entry for mode 1.
const char* cursorName(int modus) {
    static const char* const namen[] = {
        "CURSOR_PUNKTZEIGER", "CURSOR_PUNKTZEIGER", "CURSOR_PUNKTE", "CURSOR_DREIECKZIEHEN",
        "CURSOR_VIERECKE",    "CURSOR_NECK",        "CURSOR_KREUZ"};
    return namen[modus >= 1 && modus <= 6 ? modus : 1];
}

} // namespace

// ---- Modes -----------------------------------------------------------------------------------

void TNetzWindow::Zeigemodus() {
    // The inverted axis line of mode 6 is still on the screen when the mode is left, and the
    // redraw wipes it. The test must come before modus is overwritten.
    if (modus == 6) Neuzeichnen();
    modus = 1;
    rotation.aktiv = 0;
    SetMarkierung(1, 1);
    if (TSpeedBar* bar = GetSpeedBar(); bar && bar->HWindow)
        PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, 190);
    AktualisiereMenue();
}

// Choosing the mode that is already on switches it off again: 4 while in 4 ends in mode 1. Mode 2
// is the exception and simply stays on.
void TNetzWindow::setzeModus(int16_t neu, int16_t befehl, int links, int rechts) {
    if (modus == neu) {
        if (neu != 2) Zeigemodus();
        return;
    }
    // Each switch passes through mode 1, which clears the axis and the rotation state. Zeigemodus
    // also sets modus and SetMarkierung itself, so the new values must follow it. The speed bar's
    // messages are posted, so it gets 190 first and then befehl.
    Zeigemodus();
    modus = neu;
    SetMarkierung(links, rechts);
    if (neu == 3) zugAktiv = 0;
    // Tracking in mode 6 starts on entry, without a button press. erstes says that no line is on
    // the screen yet, so the first move must not try to erase one.
    if (neu == 6) rotation.aktiv = 1, rotation.erstes = 1;
    if (TSpeedBar* bar = GetSpeedBar(); bar && bar->HWindow)
        PostMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, befehl);
    AktualisiereMenue();
}

void TNetzWindow::CMZeigemodus(RTMessage) {
    Zeigemodus();
}

void TNetzWindow::CMPunkte(RTMessage) {
    setzeModus(2, 186, 0, 0);
}

void TNetzWindow::CMDreieckeZiehen(RTMessage) {
    setzeModus(3, 139, 0, 0);
}

void TNetzWindow::CMVierecke(RTMessage) {
    // Modes 1 and 4 pass 1, 1 here, and these are the two modes that MarkierungsRechteck acts on.
    setzeModus(4, 155, 1, 1);
}

void TNetzWindow::CMNEcke(RTMessage) {
    setzeModus(5, 196, 0, 0);
}

void TNetzWindow::CMRotationsnetz(RTMessage) {
    setzeModus(6, 219, 0, 0);
}

// ---- Mouse -----------------------------------------------------------------------------------

void TNetzWindow::WMLButtonDown(RTMessage msg) {
    TKooWindow::WMLButtonDown(msg);
    if (koerperWeg) return;
    // An existing frame gets the click first and normally consumes it. If it reports the click as
    // passed over, the frame and the marking are dropped and the same click goes on to the current
    // mode.
    if (markierungsRahmen) {
        markierungsRahmen->WMLButtonDown(msg);
        if (!markierungsRahmen->IstUebergangen()) return;
        delete markierungsRahmen;
        markierungsRahmen = nullptr;
        LoescheMarkierung();
        Neuzeichnen();
    }
    if (mappingInteractor) {
        mappingInteractor->WMLButtonDown(msg);
        return;
    }
    const POINT m = mausPunkt(msg);
    const TVektor2D e = BildschirmZuEbene(m);
    const double u = e.a, v = e.b;
    switch (modus) {
    case 1:
        markiereWo([&](const TVektor& p) { return PunktGetroffen(u, v, p); });
        AktualisiereMenue();
        geaendert(); // also when no point was hit
        break;
    case 2: {
        auto* p = new TNetzPunkt(EbeneZuRaum(e));
        // The messages below carry just the net number and the body, not the point. It must
        // therefore be in the list before SendMessage runs the receivers.
        VorneEinfuegen(aktNetz->punkte, p);
        aktNetz->SetDirty();
        koerper->SetGeaendert();
        const LPARAM k = reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper));
        if (HWindow) SendMessage(HWindow, WMU_NETZ_ERSTER_PUNKT, static_cast<WPARAM>(aktNetzNr), k);
        SendeAnAndereAnsichten(WMU_NETZ_ERSTER_PUNKT, static_cast<WPARAM>(aktNetzNr), k);
        geaendert();
        break;
    }
    case 3:
        // The first edge hit wins. The break leaves the loop over the three edges, and zugAktiv in
        // the loop condition then ends the walk over the triangles.
        for (TNetzDreieck* d = aktNetz->dreiecke; d && !zugAktiv; d = d->Naechster()) {
            TNetzPunkt* kanten[3][2] = {
                {d->eckeA, d->eckeB}, {d->eckeB, d->eckeC}, {d->eckeA, d->eckeC}};
            for (auto& kante : kanten)
                if (KanteGetroffen(u, v, kante[0]->position, kante[1]->position)) {
                    zugEcke1 = kante[0];
                    zugEcke2 = kante[1];
                    zugAktiv = 1;
                    zugPunkt = EbeneZuRaum(e);
                    // Draws the inverted outline once, so that the first move has something to
                    // erase.
                    ZeichneZugDreieck(1);
                    break;
                }
        }
        geaendert(); // also when no edge was hit
        break;
    case 5:
        nEck.aktiv = 1;
        nEck.erstes = 1;
        nEck.punkt = m;
        nEck.radius = 0;
        // Capture keeps moves and the button release coming when the circle is pulled beyond the
        // window. WMLButtonUp gives it back.
        SetCapture(HWindow);
        break;
    default:
        break;
    }
}

void TNetzWindow::WMRButtonDown(RTMessage msg) {
    TKooWindow::WMRButtonDown(msg);
    if (koerperWeg) return;
    if (markierungsRahmen) {
        if (markierungsRahmen->IstAktiv()) {
            markierungsRahmen->WMRButtonDown(msg);
            if (markierungsRahmen->GetWerkzeugfenster()) {
                SendeAnAndereAnsichten(WMU_EDITS_BEENDEN, 0, 0);
                PlaziereWerkzeugfenster(msg, markierungsRahmen);
            }
        }
        if (!markierungsRahmen->IstUebergangen()) return;
        delete markierungsRahmen;
        markierungsRahmen = nullptr;
    }
    // A click fixes the two coordinates that span this view, and the third keeps its earlier
    // value. In the xz view a comes from the horizontal and c from the vertical position, while b
    // is left alone.
    const TVektor2D e = BildschirmZuEbene(mausPunkt(msg));
    if (mode == yzMode)
        raumCursor.c = e.a, raumCursor.b = e.b;
    else if (mode == xzMode)
        raumCursor.a = e.a, raumCursor.c = e.b;
    else
        raumCursor.a = e.a, raumCursor.b = e.b;
    char text[128] = "";
    LoadString(ShellInstanz(), TXT_DRITTE_KOORDINATE, text, sizeof text);
    // This has to be SendMessage: text lives on the stack, and a posted message would be read
    // after the buffer is gone.
    if (hauptFenster && hauptFenster->HWindow)
        SendMessage(hauptFenster->HWindow, RegisterWindowMessage(kShowHint), 0,
                    reinterpret_cast<LPARAM>(text));
}

// Meant for a DC set to R2_NOT, where a second call with the same centre and radius removes the
// circle. The caller selects the hollow brush, as a filled one would invert the inside too.
void TNetzWindow::kreisZeichnen(HDC dc) {
    const int r = nEck.radius, x = nEck.punkt.x, y = nEck.punkt.y;
    Ellipse(dc, x - r, y - r, x + r, y + r);
}

void TNetzWindow::achseZeichnen(HDC dc) {
    RECT c{0, 0, 0, 0};
    GetClientRect(HWindow, &c);
    MoveTo(dc, rotation.punkt.x, c.top);
    LineTo(dc, rotation.punkt.x, c.bottom);
}

void TNetzWindow::WMMouseMove(RTMessage msg) {
    TKooWindow::WMMouseMove(msg);
    if (koerperWeg) return;
    // Here a passed-over frame is kept, unlike on a button press, and the move also serves the
    // current mode.
    if (markierungsRahmen) {
        markierungsRahmen->WMMouseMove(msg);
        if (!markierungsRahmen->IstUebergangen()) return;
    }
    if (mappingInteractor) {
        mappingInteractor->WMMouseMove(msg);
        return;
    }
    if (!lupenCursor) SetCursor(LoadCursor(ShellInstanz(), cursorName(modus)));
    const POINT m = mausPunkt(msg);
    if (modus == 3 && zugAktiv) {
        // Erase, move, draw: the first call must still see the old zugPunkt, since inverting the
        // same pixels again restores them.
        ZeichneZugDreieck(1);
        zugPunkt = EbeneZuRaum(BildschirmZuEbene(m));
        ZeichneZugDreieck(1);
    } else if ((modus == 5 && nEck.aktiv) || (modus == 6 && rotation.aktiv)) {
        if (!HWindow) return;
        HDC dc = GetDC(HWindow);
        const int alt = SetROP2(dc, R2_NOT);
        HGDIOBJ pinsel = SelectObject(dc, hohlPinsel);
        TZugZustand& z = modus == 5 ? nEck : rotation;
        // The old figure is inverted away with the stored values before they change. On the first
        // move there is none, and drawing here would leave a stray figure behind.
        if (z.erstes)
            z.erstes = 0;
        else
            modus == 5 ? kreisZeichnen(dc) : achseZeichnen(dc);
        if (modus == 5) {
            const double dx = m.x - nEck.punkt.x, dy = m.y - nEck.punkt.y;
            // Rounded to whole pixels: dx 2, dy 2 gives 2.83 and is stored as 3. The next erase
            // uses this stored radius, so it hits the same pixels.
            nEck.radius = static_cast<int16_t>(std::sqrt(dx * dx + dy * dy) + 0.5);
            kreisZeichnen(dc);
        } else {
            rotation.punkt.x = m.x;
            achseZeichnen(dc);
        }
        SelectObject(dc, pinsel);
        SetROP2(dc, alt);
        ReleaseDC(HWindow, dc);
    }
}

void TNetzWindow::WMLButtonUp(RTMessage msg) {
    TKooWindow::WMLButtonUp(msg);
    if (koerperWeg) return;
    if (markierungsRahmen && markierungsRahmen->HatRahmen()) {
        markierungsRahmen->WMLButtonUp(msg);
        if (!markierungsRahmen->IstUebergangen()) return;
    }
    if (mappingInteractor) {
        mappingInteractor->WMLButtonUp(msg);
        return;
    }
    TApplication* app = GetApplication();
    switch (modus) {
    case 3:
        if (!zugAktiv) break;
        // The grabbed edge supplies two corners and the dragged position becomes the third, placed
        // between them in the argument order.
        aktNetz->AddDreieck(zugEcke1->position, zugPunkt, zugEcke2->position, 1);
        koerper->SetGeaendert();
        zugAktiv = 0;
        ZeichneZugDreieck(0);
        netzZeichnenAlle(true);
        SendeAnAndereAnsichten(WMU_OBJEKT_NACHHER, 1,
                               reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
        geaendert();
        break;
    case 5:
        if (nEck.aktiv) {
            // Inverts the last circle once more to remove it before the dialog opens. If the mouse
            // never moved, erstes is still set and nothing was drawn.
            if (!nEck.erstes && HWindow) {
                HDC dc = GetDC(HWindow);
                const int alt = SetROP2(dc, R2_NOT);
                HGDIOBJ pinsel = SelectObject(dc, hohlPinsel);
                kreisZeichnen(dc);
                SelectObject(dc, pinsel);
                SetROP2(dc, alt);
                ReleaseDC(HWindow, dc);
            }
            nEck.aktiv = 0;
            // The capture must go before the modal dialog opens, or the dialog would not get the
            // mouse.
            ReleaseCapture();
            // A click without a drag leaves the radius at 0 and builds nothing. The count is taken
            // over on IDOK alone, so cancelling keeps the old nEck.anzahl.
            if (nEck.radius > 0) {
                int16_t wert = 10;
                if (app && app->ExecDialog(new TScrollEditDialog(this, TXT_NECK, TXT_NECK_SCHRITT,
                                                                 3, 50, &wert)) == IDOK) {
                    nEck.anzahl = wert;
                    ErzeugeNEck();
                    netzZeichnenAlle(true);
                }
            }
        }
        geaendert(); // every release in this mode, with or without a circle
        break;
    case 6:
        if (!rotation.aktiv) break;
        // Cleared before the dialog, whose message loop still lets mouse moves reach this window;
        // they would otherwise go on drawing the axis.
        rotation.aktiv = 0;
        {
            int16_t wert = 10;
            if (app && app->ExecDialog(new TScrollEditDialog(
                           this, TXT_ROTATION, TXT_ROTATION_SCHRITT, 3, 50, &wert)) == IDOK) {
                rotation.anzahl = wert;
                WarteCursorEin();
                ErzeugeRotationsnetz();
                WarteCursorAus();
                netzZeichnenAlle(true);
            }
        }
        // Removes the axis line after Ok and Cancel alike. The mode serves for one rotation and
        // then returns to mode 1.
        Neuzeichnen();
        Zeigemodus();
        ReleaseCapture();
        geaendert(); // Ok or not
        break;
    default:
        break;
    }
}

// ---- Rubber rectangle ------------------------------------------------------------------------

int TNetzWindow::MarkierungsRechteck(double x1, double y1, double x2, double y2) {
    // A nonzero result from the base class means the rectangle is already dealt with. This method
    // itself returns 1 on each path, even in modes that do nothing with it.
    if (TKooWindow::MarkierungsRechteck(x1, y1, x2, y2)) return 1;
    if (koerperWeg) return 1;
    if (modus == 1) {
        markiereWo([this](const TVektor& p) { return ImMarkierungsrahmen(p); });
        geaendert();
    } else if (modus == 4) {
        // The corners go round the rectangle so that the sides do not cross: from (0,0) to (4,2)
        // they are passed as (0,0), (4,0), (4,2), (0,2).
        const TVektor p1 = EbeneZuRaum(TVektor2D(x1, y1));
        const TVektor p3 = EbeneZuRaum(TVektor2D(x2, y2));
        const TVektor p2 = EbeneZuRaum(TVektor2D(x2, y1));
        const TVektor p4 = EbeneZuRaum(TVektor2D(x1, y2));
        aktNetz->AddViereck(p1, p2, p3, p4, 1);
        koerper->SetGeaendert();
        netzZeichnenAlle(true);
        geaendert();
    }
    AktualisiereMenue();
    return 1;
}

// Shared by the click and the rubber rectangle, which differ just in the test they pass in.
// Without a window the points are still marked, but not drawn. With nurAktNetz set, the other nets
// are skipped.
void TNetzWindow::markiereWo(const std::function<bool(const TVektor&)>& trifft) {
    HDC dc = HWindow ? GetDC(HWindow) : 0;
    for (TNetz* n = koerper->netze; n; n = n->Naechstes()) {
        if (nurAktNetz && n != aktNetz) continue;
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            if (trifft(p->position)) {
                Markiere(n, p);
                if (dc) ZeichneMarke(dc, p);
            }
    }
    if (dc) ReleaseDC(HWindow, dc);
}

// ---- Hit test and feedback -------------------------------------------------------------------

bool TNetzWindow::KanteGetroffen(double u, double v, const TVektor& p1, const TVektor& p2) const {
    const TVektor2D a = RaumZuEbene(p1), b = RaumZuEbene(p2);
    const double dh = b.a - a.a, dw = b.b - a.b;
    // An edge seen end-on shrinks to a point in this view. It has no direction to measure against
    // and would lead to a division by about zero below.
    if (std::fabs(dh) < 1e-5 && std::fabs(dw) < 1e-5) return false;
    double m, t;
    // Dividing by the longer component keeps m between -1 and 1, so steep edges work as well as
    // flat ones. t is the offset from the line along the shorter component.
    if (std::fabs(dw) > std::fabs(dh)) {
        m = dh / dw;
        t = (u - a.a) - (v - a.b) * m;
    } else {
        m = dw / dh;
        t = (v - a.b) - (u - a.a) * m;
    }
    // Squared perpendicular distance. For an edge from (0,0) to (10,5) and a click at (4,3), m is
    // 0.5, t is 1 and d2 is 0.8.
    const double d2 = t * t / (m * m + 1);
    // The tolerance is 3 / zoom in plane units, squared: at zoom 2 it is 1.5, so tol2 is 2.25 and
    // the click above is a hit.
    const double tol2 = 9.0 / (static_cast<double>(zoom) * zoom);
    const double l2 = dh * dh + dw * dw;
    const double a2 = (u - a.a) * (u - a.a) + (v - a.b) * (v - a.b);
    const double b2 = (u - b.a) * (u - b.a) + (v - b.b) * (v - b.b);
    // The line test alone would accept clicks far past the ends. Neither end may be farther away
    // than the edge is long, plus the tolerance: with length 10 and tol2 2.25, a click in line
    // with the edge counts up to about 0.11 beyond an end.
    return d2 <= tol2 && a2 <= l2 + tol2 && b2 <= l2 + tol2;
}

void TNetzWindow::ZeichneZugDreieck(int xor_) {
    geaendert(); // every call, drawing or erasing
    if (!HWindow || !zugEcke1 || !zugEcke2) return;
    HDC dc = GetDC(HWindow);
    // Nonzero inverts, so two calls with the same zugPunkt cancel out. Zero keeps the DC's own
    // mode and really paints with rotStift.
    const int alt = xor_ ? SetROP2(dc, R2_NOT) : GetROP2(dc);
    HGDIOBJ stift = SelectObject(dc, rotStift);
    POINT a = RaumZuBildschirm(zugEcke1->position), z = RaumZuBildschirm(zugPunkt),
          b = RaumZuBildschirm(zugEcke2->position);
    // Left open on purpose of the shape: the third side is the grabbed edge, which the mesh
    // already shows.
    POINT linie[3] = {a, z, b};
    Polyline(dc, linie, 3);
    MoveTo(dc, z.x - 4, z.y - 4);
    // LineTo leaves out its end pixel, so +5 makes the cross reach 4 pixels to both sides.
    LineTo(dc, z.x + 5, z.y + 5);
    MoveTo(dc, z.x - 4, z.y + 4);
    LineTo(dc, z.x + 5, z.y - 5);
    SelectObject(dc, stift);
    SetROP2(dc, alt);
    ReleaseDC(HWindow, dc);
}

// ---- Builders --------------------------------------------------------------------------------

void TNetzWindow::ErzeugeNEck() {
    WarteCursorEin();
    const double r = PixelZuWelt(nEck.radius);
    const int n = nEck.anzahl;
    // A full turn divided by the count, which must not be 0. With n = 4 the rim corners lie at 0,
    // 90, 180 and 270 degrees.
    const double schritt = 6.283185307179586 / n;
    const TVektor2D c = BildschirmZuEbene(nEck.punkt);
    for (int i = 0; i < n; ++i) {
        const double a = i * schritt;
        const TVektor2D p1(c.a + r * std::cos(a), c.b + r * std::sin(a));
        const TVektor2D p2(c.a + r * std::cos(a + schritt), c.b + r * std::sin(a + schritt));
        // Builds a fan: each triangle joins two neighbouring rim corners to the centre, and its p2
        // is the next one's p1 apart from rounding.
        aktNetz->AddDreieck(EbeneZuRaum(p1), EbeneZuRaum(c), EbeneZuRaum(p2), 1);
    }
    koerper->SetGeaendert();
    WarteCursorAus();
}

void TNetzWindow::ErzeugeRotationsnetz() {
    BereinigeMarkierung();
    // Counted after the cleanup of the marking. A profile needs two points to span a strip; with
    // fewer, the net stays unchanged.
    if (markListe.anzahl() < 2) {
        if (TApplication* app = GetApplication())
            app->ExecDialog(new TMeldungDialog(this, TXT_FEHLER_1109, TXT_ZUWENIG, MELDUNG_STOP));
        return;
    }
    const double achse = BildschirmZuEbene(POINT{rotation.punkt.x, 0}).a;
    // The profile in list order, as mesh points for the sweep.
    TNetzPunkt* profil = nullptr;
    TNetzPunkt* profilEnde = nullptr;
    for (const TMarkKnoten& k : markListe.knoten) {
        // Works on copies, because linking the marked points themselves would tear them out of
        // their own nets' lists. The order of marking sets the course of the profile.
        auto* p = new TNetzPunkt(k.punkt->position);
        p->vorgaenger = profilEnde;
        if (profilEnde)
            profilEnde->nachfolger = p;
        else
            profil = p;
        profilEnde = p;
    }
    if (!aktNetz->AddRotation(profil, TVektor(1, -1, 1), rotation.anzahl, achse, mode)) {
        if (TApplication* app = GetApplication())
            app->ExecDialog(
                new TMeldungDialog(this, TXT_FEHLER_1089, TXT_UEBERSCHNEIDET, MELDUNG_STOP));
    }
    // The copies belong to this method and are freed whether or not AddRotation succeeded.
    LoescheListe(profil);
    koerper->SetGeaendert();
    if (HWindow)
        SendMessage(HWindow, WMU_NETZ_ZEICHNEN, static_cast<WPARAM>(aktNetzNr),
                    reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
    geaendert();
}
