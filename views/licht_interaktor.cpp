// The light handles.
#include "views/licht_interaktor.h"

#include <algorithm>
#include <cmath>

#include "model/lichtquelle.h"
#include "model/szene.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/modus_speedbars.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/griff_hilfen.h"
#include "views/lichtquellen_dialog.h"
#include "views/szenen_window.h"

using namespace griffe;

namespace {

// Lets the user edit one light directly in a view. A double click on the symbol activates the
// handles and opens the tool window; a press picks a handle into griff, each move changes the
// light itself by the step since the last move, and on release ZeichneAuf is given the drag, with
// the saved state put back if it returns false. Marks on the screen are taken off by drawing them
// a second time, so a change to what Draw reads sits between two zeichne() calls, the first with
// the old state and the second with the new.
constexpr int TXT_POSITION = 1029;
constexpr int TXT_REFERENZ = 1030;
constexpr int TXT_WINKEL = 1031;
constexpr int TXT_REICHWEITE = 1032;
constexpr int TXT_POSITION_WERT = 1033;
constexpr int TXT_REFERENZ_WERT = 1034;
constexpr int TXT_REICHWEITE_WERT = 1035;
constexpr int TXT_WINKEL_WERT = 1036;

} // namespace

TInteract* NeuerLichtInteractor(TSzene* szene, TLichtquelle* licht, TKooWindow* view) {
    return new TLichtInteractor(szene, licht, view);
}

// Sets the range vector along the aim with the range as its length: aim (3,0,4) and range 10 give
// (6,0,8). An aim of length zero has no direction, so the z axis stands in.
TLichtInteractor::TLichtInteractor(TSzene* s, TLichtquelle* l, TKooWindow* view)
    : TInteract(view), szene(s), licht(l) {
    const TVektor r = licht->GetReferenzvektor();
    const double lr = TVektor::Laenge(r);
    reichweitenVektor = lr > 0 ? r / lr * licht->reichweite : TVektor(0, 0, licht->reichweite);
}

TLichtInteractor::~TLichtInteractor() {
    delete sicherung;
}

// ---- Geometry --------------------------------------------------------------------------------

TVektor2D TLichtInteractor::Position() const {
    return kooWin->EbenenKoordinaten(licht->GetLichtposition());
}

TVektor2D TLichtInteractor::referenz2D() const {
    return kooWin->EbenenKoordinaten(licht->GetReferenzvektor());
}

TVektor2D TLichtInteractor::Referenzpunkt() const {
    return Plus(Position(), referenz2D());
}

TVektor2D TLichtInteractor::Reichweitenpunkt() const {
    return Plus(Position(), kooWin->EbenenKoordinaten(reichweitenVektor));
}

// Turns the projected aim about the light within the view plane, so both angle points lie as far
// from the light as the reference point. leuchtwinkel is in radians and counts to one side of the
// aim; any number but 1 gives the second point.
TVektor2D TLichtInteractor::Winkelpunkt(int welcher) const {
    const double w = welcher == 1 ? licht->leuchtwinkel : -licht->leuchtwinkel;
    return Plus(Position(), Gedreht(referenz2D(), w));
}

// ---- Drawing ---------------------------------------------------------------------------------

void TLichtInteractor::Draw(HDC dc) {
    TZeichenStift stift(dc, aktiv != 0);
    const TVektor2D p = Position();
    Symbol(dc, kooWin->EbeneZuBildschirm(p));
    stift.Eigen();
    if (!aktiv) return;
    Linie(dc, *kooWin, p, Referenzpunkt());
    Quadrat(dc, *kooWin, Referenzpunkt());
    if (licht->reichweiteAktiv) {
        Quadrat(dc, *kooWin, Reichweitenpunkt());
        stift.Hohl();
        // The radius is the projected length and not the range itself, so the circle runs through
        // the range point and shrinks as the vector turns towards the viewer.
        Kreis(dc, *kooWin, p, kooWin->EbenenKoordinaten(reichweitenVektor).Laenge());
        stift.Eigen();
    }
    if (licht->spot) {
        const TVektor2D w1 = Winkelpunkt(1), w2 = Winkelpunkt(2);
        Linie(dc, *kooWin, p, w1);
        Linie(dc, *kooWin, p, w2);
        Quadrat(dc, *kooWin, w1);
        Quadrat(dc, *kooWin, w2);
        stift.Hohl();
        const double radius = referenz2D().Laenge();
        // In xzMode the second plane axis runs the other way on the screen, which reverses the
        // sense of a turn; the end points swap to match.
        if (kooWin->mode == xzMode)
            Bogen(dc, *kooWin, p, radius, w1, w2);
        else
            Bogen(dc, *kooWin, p, radius, w2, w1);
        stift.Eigen();
    }
}

void TLichtInteractor::zeichne() {
    MitDC(*kooWin, [this](HDC dc) { Draw(dc); });
}

// Uses the distance from the light to its farthest handle as the half size. The angle points need
// no term of their own, since a turn keeps the length of the aim.
void TLichtInteractor::Invalidiere() {
    double rho = 5.0;
    if (aktiv) {
        rho = referenz2D().Laenge();
        if (licht->reichweiteAktiv)
            rho = std::max(rho, kooWin->EbenenKoordinaten(reichweitenVektor).Laenge());
    }
    InvalidiereQuadrat(*kooWin, Position(), rho);
}

// ---- Activation and commands -----------------------------------------------------------------

void TLichtInteractor::WMLButtonDblClk(RTMessage msg) {
    if (aktiv || !Getroffen(*kooWin, MausPunkt(*kooWin, msg), Position())) return;
    // The plain symbol goes with the repaint of its area.
    Invalidiere();
    // Set only after the invalidation, which reads it to size the area, and before zeichne(),
    // which then draws the whole set of handles.
    aktiv = 1;
    auto* bar = new TLichtSpeedBar(kooWin, "", 0);
    werkzeugfenster = OeffneWerkzeugfenster(kooWin, bar);
    if (werkzeugfenster) {
        PostMessage(bar->HWindow, WM_COMMAND, licht->reichweiteAktiv ? 172 : 173, 0);
        PostMessage(bar->HWindow, WM_COMMAND, licht->spot ? 169 : 170, 0);
        bar->SetInteractor(this);
    }
    zeichne();
}

void TLichtInteractor::Befehl(int16_t befehl) {
    AnWerkzeugfenster(werkzeugfenster, befehl);
    switch (befehl) {
    case 172:
    case 173:
    case 169:
    case 170:
        // Draw reads both flags, so the old marks must go before a flag flips; a range circle
        // whose flag is already off would not be drawn again and so would stay on the screen.
        zeichne();
        if (befehl == 172 || befehl == 173)
            licht->reichweiteAktiv = befehl == 172;
        else
            licht->spot = befehl == 169;
        zeichne();
        SzeneGeaendert();
        break;
    case 256: {
        TApplication* app = kooWin->GetApplication();
        if (!app) break;
        app->ExecDialog(new TLichtquellenDialog(hauptFenster, szene, licht));
        SzeneGeaendert();
        // The rebuild replaces this interactor: nothing may follow it.
        if (hauptFenster) AnKinderSenden(hauptFenster, WMU_LICHTER_NEU, 0);
        return;
    }
    case 166: {
        zeichne();
        aktiv = 0;
        zeichne();
        SchliesseWerkzeugfenster();
        if (kooWin->HWindow)
            SendMessage(kooWin->HWindow, WMU_EDIT_BEENDET, 0, reinterpret_cast<LPARAM>(this));
        break;
    }
    default:
        break;
    }
}

// ---- Dragging --------------------------------------------------------------------------------

void TLichtInteractor::sichere() {
    if (!sicherung) sicherung = new TLichtquelle;
    sicherung->SetName(licht->GetName());
    sicherung->pivot = licht->pivot;
    sicherung->blick = licht->blick;
    sicherung->farbe = licht->farbe;
    sicherung->spot = licht->spot;
    sicherung->leuchtwinkel = licht->leuchtwinkel;
    sicherung->reichweiteAktiv = licht->reichweiteAktiv;
    sicherung->reichweite = licht->reichweite;
    sicherung->an = licht->an;
}

void TLichtInteractor::stelleWiederHer() {
    if (!sicherung) return;
    zeichne();
    // Moving back takes the descendants along as the drag did.
    NachfahrenMelden(kooWin, licht, WMU_OBJEKT_VORHER);
    const TVektor p = sicherung->GetLichtposition();
    licht->SetLichtposition(p.a, p.b, p.c);
    licht->SetName(sicherung->GetName());
    licht->pivot = sicherung->pivot;
    licht->blick = sicherung->blick;
    licht->farbe = sicherung->farbe;
    licht->spot = sicherung->spot;
    licht->leuchtwinkel = sicherung->leuchtwinkel;
    licht->reichweiteAktiv = sicherung->reichweiteAktiv;
    licht->reichweite = sicherung->reichweite;
    licht->an = sicherung->an;
    const TVektor r = licht->GetReferenzvektor();
    const double lr = TVektor::Laenge(r);
    if (lr > 0) reichweitenVektor = r / lr * licht->reichweite;
    zeichne();
    NachfahrenMelden(kooWin, licht, WMU_OBJEKT_NACHHER);
    kooWin->SendeAnAndereAnsichten(WMU_LICHTER_NEU, 0, 0);
}

// Turns the range vector onto the aim and keeps its length: (0,0,10) with aim (3,0,4) becomes
// (6,0,8). With an aim of length zero it stays as it is.
void TLichtInteractor::richteReichweiteAus() {
    const TVektor r = licht->GetReferenzvektor();
    const double lr = TVektor::Laenge(r);
    if (lr > 0) reichweitenVektor = r / lr * TVektor::Laenge(reichweitenVektor);
}

void TLichtInteractor::WMLButtonDown(RTMessage msg) {
    if (!aktiv) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    // The first hit wins. When the aim points along the view direction, the reference point and
    // the light fall on the same spot, and this order then picks the reference point.
    if (Getroffen(*kooWin, p, Referenzpunkt()))
        griff = 2;
    else if (Getroffen(*kooWin, p, Position()))
        griff = 1;
    else if (licht->reichweiteAktiv && Getroffen(*kooWin, p, Reichweitenpunkt()))
        griff = 3;
    else if (licht->spot && Getroffen(*kooWin, p, Winkelpunkt(2)))
        griff = 4;
    else if (licht->spot && Getroffen(*kooWin, p, Winkelpunkt(1)))
        griff = 5;
    if (griff) {
        // druckPunkt stays at the press for the call made on release, while startPunkt moves along
        // with the mouse.
        druckPunkt = startPunkt = p;
        if (griff <= 3) sichere();
    }
    // Taken even when no handle was hit, which is why WMLButtonUp releases the capture before it
    // looks at griff.
    if (kooWin->HWindow) SetCapture(kooWin->HWindow);
}

void TLichtInteractor::WMMouseMove(RTMessage msg) {
    const TVektor2D p = MausPunkt(*kooWin, msg);
    // Hover: hint and cursor over a handle.
    const TVektor2D punkte[5] = {Position(), Referenzpunkt(), Reichweitenpunkt(), Winkelpunkt(1),
                                 Winkelpunkt(2)};
    const int texte[5] = {TXT_POSITION, TXT_REFERENZ, TXT_REICHWEITE, TXT_WINKEL, TXT_WINKEL};
    int treffer = -1;
    for (int i = 0; i < 5 && treffer < 0; ++i)
        if (Getroffen(*kooWin, p, punkte[i])) treffer = i;
    if (!kooWin->lupenCursor) {
        if (treffer >= 0) {
            if (texte[treffer] != TXT_WINKEL || (griff != 4 && griff != 5))
                HinweisText(texte[treffer]);
            alterCursor = SetCursor(LoadCursor(ShellInstanz(), "CURSOR_MOVE"));
            kooWin->lupenCursor = 1;
        } else {
            Hinweis(nullptr);
            SetzeCursor("CURSOR_KREUZ");
        }
    } else if (!griff && treffer < 0) {
        SetzeCursor("CURSOR_KREUZ");
        kooWin->lupenCursor = 0;
    }
    if (!griff) return;

    zeichne();
    const TVektor2D d = Minus(p, startPunkt);
    const TVektor d3 = kooWin->EbeneZuRaumOhneTiefe(d);
    switch (griff) {
    case 1: {
        const TVektor neu = licht->GetLichtposition() + d3;
        VerschiebeMitNachfahren(kooWin, licht,
                                [&] { licht->SetLichtposition(neu.a, neu.b, neu.c); });
        HinweisPunkt(TXT_POSITION_WERT, licht->GetLichtposition());
        break;
    }
    case 2:
        licht->SetReferenzvektor(licht->GetReferenzvektor() + d3);
        HinweisPunkt(TXT_REFERENZ_WERT, licht->GetLichtposition() + licht->GetReferenzvektor());
        break;
    case 3:
        // The range is the length in space, including depth that this view does not show: (0,0,4)
        // moved by (3,0,0) gives 5.
        reichweitenVektor += d3;
        licht->reichweite = TVektor::Laenge(reichweitenVektor);
        HinweisZahl(TXT_REICHWEITE_WERT, licht->reichweite);
        break;
    default: {
        const TVektor2D P = Position();
        double w;
        // The three vectors are the sides of the triangle of mouse, light and reference point, and
        // the angle wanted is the one at the light. If the call reports failure, the old angle
        // stays.
        if (WinkelAmScheitel(Minus(p, Referenzpunkt()), Minus(p, P), referenz2D(), w))
            licht->leuchtwinkel = w;
        // Doubled because the angle counts on each side of the aim: pi/6 is shown as 60 degrees.
        HinweisZahl(TXT_WINKEL_WERT, 2.0 * licht->leuchtwinkel * 180.0 / M_PI, " Grad");
        break;
    }
    }
    SzeneGeaendert();
    zeichne();
    startPunkt = p;
}

void TLichtInteractor::WMLButtonUp(RTMessage msg) {
    ReleaseCapture();
    if (!griff) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    if (!ZeichneAuf(kooWin, licht, griff, druckPunkt, p, licht->GetLichtposition()))
        stelleWiederHer();
    // Either drag can leave the range vector off the aim, so it is turned back onto it here, once
    // the drag is over.
    if (griff == 2 || griff == 3) {
        zeichne();
        richteReichweiteAus();
        zeichne();
    }
    griff = 0;
    NachfahrenMelden(kooWin, licht, WMU_OBJEKT_VORHER);
}
