// The camera handles.
#include "views/kamera_interaktor.h"

#include <algorithm>
#include <cmath>

#include "model/kamera.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/modus_speedbars.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/griff_hilfen.h"
#include "views/szenen_window.h"

using namespace griffe;

namespace {

// The plain texts are hints while the pointer rests on a handle; the _WERT texts accompany the
// values shown during a drag.
constexpr int TXT_KAMERA = 1013;
constexpr int TXT_REFERENZ = 1014;
constexpr int TXT_NAH = 1016;
constexpr int TXT_FERN = 1020;
constexpr int TXT_WINKEL = 1021;
constexpr int TXT_KAMERA_WERT = 1022;
constexpr int TXT_REFERENZ_WERT = 1023;
constexpr int TXT_NAH_WERT = 1024;
constexpr int TXT_FERN_WERT = 1025;
constexpr int TXT_WINKEL_WERT = 1026;

// Turns v into the direction of r and keeps its length: r = (0, 0, 2) and v = (3, 4, 0) give (0,
// 0, 5). A zero r has no direction, so v comes back unchanged.
TVektor aufLinie(const TVektor& r, const TVektor& v) {
    const double lr = TVektor::Laenge(r);
    return lr > 0 ? r / lr * TVektor::Laenge(v) : v;
}

} // namespace

TInteract* NeuerKameraInteract(TKamera* kamera, TKooWindow* view) {
    return new TKameraInteract(kamera, view);
}

// Used to save the camera before a drag and to put it back. The hierarchy links are not copied, so
// the backup takes no place in the tree. A field that a drag changes must be listed here, or it
// would not be restored.
void KopiereKamerageometrie(const TKamera& von, TKamera& nach) {
    nach.bildwinkel = von.bildwinkel;
    nach.blick = von.blick;
    nach.ebenenMitte = von.ebenenMitte;
    nach.ebenenAbstand = von.ebenenAbstand;
    nach.pixelSchrittX = von.pixelSchrittX;
    nach.pixelSchrittY = von.pixelSchrittY;
    nach.aufloesungX = von.aufloesungX;
    nach.aufloesungY = von.aufloesungY;
    nach.pixelSkalaX = von.pixelSkalaX;
    nach.pixelSkalaY = von.pixelSkalaY;
    nach.schaerfentiefe = von.schaerfentiefe;
    nach.nahGrenze = von.nahGrenze;
    nach.fernGrenze = von.fernGrenze;
    nach.SetName(von.GetName());
    nach.typ = von.typ;
    nach.flag = von.flag;
    nach.pivot = von.pivot;
}

TKameraInteract::TKameraInteract(TKamera* k, TKooWindow* view) : TInteract(view), kamera(k) {
    setzeVersatz();
}

TKameraInteract::~TKameraInteract() {
    // An active figure is removed by drawing it a second time; an inactive symbol is left to a
    // repaint.
    if (aktiv)
        zeichne();
    else
        Invalidiere();
    SchliesseWerkzeugfenster();
    delete sicherung;
}

// The camera stores the two limits as bare distances. This turns them into vectors along the view
// line so they can be drawn and dragged: a reference vector (0, 0, 4) and a near limit of 3 give
// (0, 0, 3). A zero reference vector falls back to the z axis.
void TKameraInteract::setzeVersatz() {
    const TVektor r = kamera->GetReferenzvektor();
    const double lr = TVektor::Laenge(r);
    const TVektor e = lr > 0 ? r / lr : TVektor(0, 0, 1);
    nahVersatz = e * kamera->nahGrenze;
    fernVersatz = e * kamera->fernGrenze;
}

// ---- Geometry --------------------------------------------------------------------------------

TVektor2D TKameraInteract::Kamerapunkt() const {
    return kooWin->EbenenKoordinaten(kamera->GetKameraposition());
}
TVektor2D TKameraInteract::referenz2D() const {
    return kooWin->EbenenKoordinaten(kamera->GetReferenzvektor());
}
TVektor2D TKameraInteract::Referenzpunkt() const {
    return Plus(Kamerapunkt(), referenz2D());
}
TVektor2D TKameraInteract::Kantenpunkt(int welcher) const {
    // Half the opening angle in radians, turned to either side of the view line: 60 degrees give
    // 30 each way. The edge points lie as far from the camera as the reference point.
    const double h = kamera->GetBildwinkel() / 2.0 / 180.0 * M_PI;
    return Plus(Kamerapunkt(), Gedreht(referenz2D(), welcher == 1 ? h : -h));
}
TVektor2D TKameraInteract::Nahpunkt() const {
    return Plus(Kamerapunkt(), kooWin->EbenenKoordinaten(nahVersatz));
}
TVektor2D TKameraInteract::Fernpunkt() const {
    return Plus(Kamerapunkt(), kooWin->EbenenKoordinaten(fernVersatz));
}

// ---- Drawing ---------------------------------------------------------------------------------

void TKameraInteract::Draw(HDC dc) {
    TZeichenStift stift(dc, aktiv != 0);
    const TVektor2D c = Kamerapunkt();
    // Notes where and how large the figure was drawn, so that Invalidiere can still clear the old
    // place after the camera has moved.
    gezeichnet = true;
    gezeichnetBei = c;
    gezeichnetRho = flaeche();
    const POINT s = kooWin->EbeneZuBildschirm(c);
    // Rectangle leaves out the right and bottom edge, so + 6 gives a box of 11 pixels centred on
    // the point.
    Rectangle(dc, s.x - 5, s.y - 5, s.x + 6, s.y + 6);
    Symbol(dc, s);
    if (!aktiv) return;
    stift.Eigen();
    Linie(dc, *kooWin, c, Referenzpunkt());
    Quadrat(dc, *kooWin, Referenzpunkt());
    const TVektor2D k1 = Kantenpunkt(1), k2 = Kantenpunkt(2);
    Linie(dc, *kooWin, c, k1);
    Quadrat(dc, *kooWin, k1);
    Linie(dc, *kooWin, c, k2);
    Quadrat(dc, *kooWin, k2);
    stift.Hohl();
    const double radius = referenz2D().Laenge();
    if (kooWin->mode == xzMode)
        Bogen(dc, *kooWin, c, radius, k1, k2);
    else
        Bogen(dc, *kooWin, c, radius, k2, k1);
    // The limits are distances from the camera, so each is shown as a circle around it with a
    // handle on the view line.
    if (kamera->schaerfentiefe) {
        stift.Eigen();
        Quadrat(dc, *kooWin, Fernpunkt());
        Quadrat(dc, *kooWin, Nahpunkt());
        stift.Hohl();
        Kreis(dc, *kooWin, c, kooWin->EbenenKoordinaten(fernVersatz).Laenge());
        Kreis(dc, *kooWin, c, kooWin->EbenenKoordinaten(nahVersatz).Laenge());
    }
}

// Draws in inversion, so one call shows the figure and the next removes it. Every change to what
// Draw shows must therefore stand between two calls: the first with the old state, the second with
// the new one. A missing call leaves a stale picture behind.
void TKameraInteract::zeichne() {
    if (kooWin) MitDC(*kooWin, [this](HDC dc) { Draw(dc); });
}

// Radius around the camera point that covers the figure. The edge handles need no check of their
// own, because they are as far out as the reference point.
double TKameraInteract::flaeche() const {
    double rho = 5.0;
    if (aktiv) {
        rho = referenz2D().Laenge();
        if (kamera->schaerfentiefe)
            rho = std::max({rho, kooWin->EbenenKoordinaten(nahVersatz).Laenge(),
                            kooWin->EbenenKoordinaten(fernVersatz).Laenge()});
    }
    return rho;
}

void TKameraInteract::Invalidiere() {
    if (!kooWin) return;
    const TVektor2D c = Kamerapunkt();
    const double rho = flaeche();
    InvalidiereQuadrat(*kooWin, c, rho);
    // The camera may have moved since it was drawn here: its old picture goes as well.
    if (gezeichnet && (gezeichnetBei.a != c.a || gezeichnetBei.b != c.b || gezeichnetRho != rho))
        InvalidiereQuadrat(*kooWin, gezeichnetBei, gezeichnetRho);
}

void TKameraInteract::Aktualisieren() {
    // The limits may have been typed in the camera dialog meanwhile.
    if (!griff) setzeVersatz();
    Invalidiere();
}

// ---- Activation and commands -----------------------------------------------------------------

void TKameraInteract::WMLButtonDblClk(RTMessage msg) {
    if (aktiv || !Getroffen(*kooWin, MausPunkt(*kooWin, msg), Kamerapunkt())) return;
    // Runs while aktiv is still 0, so the area matches the small symbol that is on screen now.
    Invalidiere();
    aktiv = 1;
    auto* bar = new TKameraEditorSpeedBar(kooWin, "", 0);
    werkzeugfenster = OeffneWerkzeugfenster(kooWin, bar);
    if (werkzeugfenster) {
        // Tells the new bar the camera's present state. The message is posted, so it is handled
        // only after this method has hooked up the interactor.
        PostMessage(bar->HWindow, WM_COMMAND, kamera->schaerfentiefe ? 167 : 165, 0);
        bar->SetInteractor(this);
    }
    zeichne();
    if (hauptFenster)
        AnKinderSenden(hauptFenster, WMU_KAMERA_SCHNELL, reinterpret_cast<LPARAM>(kamera));
}

void TKameraInteract::Befehl(int16_t befehl) {
    AnWerkzeugfenster(werkzeugfenster, befehl);
    switch (befehl) {
    case 165:
    case 167:
        // Draw depends on schaerfentiefe, so the old figure has to be removed before the flag
        // changes.
        zeichne();
        kamera->schaerfentiefe = befehl == 167;
        zeichne();
        SzeneGeaendert();
        break;
    case 166:
        // Removes the full figure while aktiv is still set, then draws the plain symbol.
        zeichne();
        aktiv = 0;
        zeichne();
        SchliesseWerkzeugfenster();
        if (kooWin->HWindow)
            SendMessage(kooWin->HWindow, WMU_EDIT_BEENDET, 0, reinterpret_cast<LPARAM>(this));
        if (hauptFenster)
            AnKinderSenden(hauptFenster, WMU_KAMERA_EDIT_ENDE, reinterpret_cast<LPARAM>(kamera));
        break;
    default:
        break;
    }
}

// ---- Dragging --------------------------------------------------------------------------------

void TKameraInteract::WMLButtonDown(RTMessage msg) {
    if (!aktiv) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    const bool tiefe = kamera->schaerfentiefe != 0;
    // The order decides when handles overlap: the reference point wins over the camera, and the
    // far limit over the near one. The limit handles count only while they are drawn.
    if (Getroffen(*kooWin, p, Referenzpunkt()))
        griff = 2;
    else if (Getroffen(*kooWin, p, Kamerapunkt()))
        griff = 1;
    else if (tiefe && Getroffen(*kooWin, p, Fernpunkt()))
        griff = 4;
    else if (tiefe && Getroffen(*kooWin, p, Nahpunkt()))
        griff = 3;
    else if (Getroffen(*kooWin, p, Kantenpunkt(1)))
        griff = 5;
    else if (Getroffen(*kooWin, p, Kantenpunkt(2)))
        griff = 6;
    if (griff) {
        // The backup object is created at the first drag and reused by later ones. It is filled
        // before anything moves.
        if (!sicherung) sicherung = new TKamera;
        KopiereKamerageometrie(*kamera, *sicherung);
        // druckPunkt stays at the press for the whole drag, while startPunkt follows the accepted
        // steps.
        druckPunkt = startPunkt = p;
    }
    // With the capture, moves and the release arrive even when the pointer leaves the window.
    // WMLButtonUp gives it back whether or not a handle was hit.
    if (kooWin->HWindow) SetCapture(kooWin->HWindow);
}

void TKameraInteract::WMMouseMove(RTMessage msg) {
    const TVektor2D p = MausPunkt(*kooWin, msg);
    if (!griff) {
        const bool tiefe = kamera->schaerfentiefe != 0;
        // lupenCursor keeps between moves whether the pointer was on a handle.
        const bool gesetzt = kooWin->lupenCursor != 0;
        struct {
            TVektor2D punkt;
            int text;
            bool pruefen;
        } const punkte[6] = {
            {Kamerapunkt(), TXT_KAMERA, true},       {Referenzpunkt(), TXT_REFERENZ, true},
            {Nahpunkt(), TXT_NAH, tiefe || gesetzt}, {Fernpunkt(), TXT_FERN, tiefe || gesetzt},
            {Kantenpunkt(1), TXT_WINKEL, true},      {Kantenpunkt(2), TXT_WINKEL, true}};
        int treffer = -1;
        // The first match in the table wins.
        for (int i = 0; i < 6 && treffer < 0; ++i)
            if (punkte[i].pruefen && Getroffen(*kooWin, p, punkte[i].punkt)) treffer = i;
        // As long as the pointer stays on a handle, neither the hint nor the cursor is set again.
        if (!gesetzt) {
            if (treffer >= 0) {
                HinweisText(punkte[treffer].text);
                alterCursor = SetCursor(LoadCursor(ShellInstanz(), "CURSOR_MOVE"));
                kooWin->lupenCursor = 1;
            } else {
                Hinweis(nullptr);
                SetzeCursor("CURSOR_KREUZ");
            }
        } else if (treffer < 0) {
            SetzeCursor("CURSOR_KREUZ");
            kooWin->lupenCursor = 0;
        }
        return;
    }

    // Removes the figure before the geometry changes; the matching call follows the switch.
    zeichne();
    // Only the step since the last accepted point, not the whole way since the press.
    const TVektor d = kooWin->EbeneZuRaumOhneTiefe(Minus(p, startPunkt));
    bool abgelehnt = false;
    switch (griff) {
    case 1: {
        const TVektor neu = kamera->GetKameraposition() + d;
        // Objects hanging under the camera move along with it.
        VerschiebeMitNachfahren(kooWin, kamera,
                                [&] { kamera->SetKameraposition(neu.a, neu.b, neu.c); });
        HinweisPunkt(TXT_KAMERA_WERT, kamera->GetKameraposition());
        break;
    }
    case 2:
        // The offsets of the limits keep their old direction for now; WMLButtonUp brings them back
        // onto the new view line.
        kamera->SetReferenzvektor(kamera->GetReferenzvektor() + d);
        HinweisPunkt(TXT_REFERENZ_WERT, kamera->GetKameraposition() + kamera->GetReferenzvektor());
        break;
    case 3: {
        const TVektor n = nahVersatz + d;
        // The near limit must stay below the far one, and equal lengths are refused as well.
        if (TVektor::Laenge(n) < TVektor::Laenge(fernVersatz)) {
            nahVersatz = n;
            kamera->nahGrenze = TVektor::Laenge(n);
        } else {
            abgelehnt = true;
        }
        HinweisZahl(TXT_NAH_WERT, kamera->nahGrenze);
        break;
    }
    case 4: {
        const TVektor f = fernVersatz + d;
        // The same rule from the other side: the far limit must stay beyond the near one.
        if (TVektor::Laenge(f) > TVektor::Laenge(nahVersatz)) {
            fernVersatz = f;
            kamera->fernGrenze = TVektor::Laenge(f);
        } else {
            abgelehnt = true;
        }
        HinweisZahl(TXT_FERN_WERT, kamera->fernGrenze);
        break;
    }
    default: {
        // A zero angle (the pointer on the view line) would leave no picture plane.
        double g;
        // g is half the opening angle in radians, so it is doubled and converted: pi/6 gives 60
        // degrees. Staying below pi/2 keeps the full angle under 180. Otherwise the old angle
        // stands.
        if (WinkelAmScheitel(Minus(p, Referenzpunkt()), Minus(p, Kamerapunkt()), referenz2D(), g) &&
            g > 0 && g < M_PI / 2)
            kamera->SetBildwinkel(2.0 * g / M_PI * 180.0);
        HinweisZahl(TXT_WINKEL_WERT, kamera->GetBildwinkel(), " Grad");
        break;
    }
    }
    zeichne();
    kooWin->SendeAnAndereAnsichten(WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(kamera));
    SzeneGeaendert();
    // After a refused step the start point stays, so the next move is measured from the last valid
    // place. With near 4 and far 5, a step of 2 is refused; coming back to 0.5 from the same start
    // gives 4.5 and is accepted.
    if (!abgelehnt) startPunkt = p;
}

void TKameraInteract::stelleWiederHer() {
    if (!sicherung) return;
    zeichne();
    NachfahrenMelden(kooWin, kamera, WMU_OBJEKT_VORHER);
    // Moving back takes the descendants along as the drag did.
    const TVektor p = sicherung->GetKameraposition();
    kamera->SetKameraposition(p.a, p.b, p.c);
    // Follows the setter, so that the remaining fields also get their saved values.
    KopiereKamerageometrie(*sicherung, *kamera);
    // The direction and the limits may both have changed back, so the offsets are derived anew.
    setzeVersatz();
    zeichne();
    NachfahrenMelden(kooWin, kamera, WMU_OBJEKT_NACHHER);
    kooWin->SendeAnAndereAnsichten(WMU_KAMERA_GEAENDERT, 0, reinterpret_cast<LPARAM>(kamera));
}

void TKameraInteract::WMLButtonUp(RTMessage msg) {
    ReleaseCapture();
    if (!griff) return;
    const TVektor2D p = MausPunkt(*kooWin, msg);
    // A false result takes the whole drag back to the state saved at the press.
    if (!ZeichneAuf(kooWin, kamera, griff, druckPunkt, p, kamera->GetKameraposition()))
        stelleWiederHer();
    const TVektor r = kamera->GetReferenzvektor();
    // A drag of the reference point turns the view line, and a drag of the near handle can leave
    // it. The offset is laid back onto the line with its length kept, so the limit itself does not
    // change.
    if (griff == 2 || griff == 3) {
        zeichne();
        nahVersatz = aufLinie(r, nahVersatz);
        zeichne();
    }
    // The same for the far handle; a drag of the reference point needs both.
    if (griff == 2 || griff == 4) {
        zeichne();
        fernVersatz = aufLinie(r, fernVersatz);
        zeichne();
    }
    // Reset only now, because the steps above still ask which handle was dragged.
    griff = 0;
    NachfahrenMelden(kooWin, kamera, WMU_OBJEKT_VORHER);
}
