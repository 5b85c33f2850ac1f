// The scene window's mouse: interactors first, then the selection frame, then picking; the
// rubber-band selection; painting in the display modes.
#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "dialogs/warte_cursor.h"
#include "model/netzkoerper.h"
#include "model/sortierung.h"
#include "model/szene.h"
#include "raytrace/schattierung.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"
#include "views/interact.h"
#include "views/markierung.h"
#include "views/netz_felder.h"
#include "views/selektion.h"
#include "views/szenen_window.h"

namespace {

constexpr int TXT_LQ = 1105;

} // namespace

TInteract* TSzenenWindow::aktiverInteraktor() const {
    if (kameraInteraktor && kameraInteraktor->IstAktiv()) return kameraInteraktor;
    for (TInteract* i : lichtInteraktoren)
        if (i->IstAktiv()) return i;
    return nullptr;
}

// ---- Picking ---------------------------------------------------------------------------------

TKoerper* TSzenenWindow::Picke(const TVektor2D& p) const {
    int iu, iv, it;
    AnsichtsAchsen(mode, iu, iv, it);
    const TVektor& r = bezugspunkt;
    for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster()) {
        double o[3], e[3];
        k->GetAusdehnung(o[0], o[1], o[2], e[0], e[1], e[2]);
        const double cd = o[it] + e[it] / 2;
        const double d = schraegFaktor * (Komponente(r, it) - cd);
        // XY shifts both axes by +d, YZ both by -d, XZ u by +d and v by -d.
        const double du = mode == yzMode ? -d : d;
        const double dv = mode == xyMode ? d : -d;
        if (p.a >= o[iu] + du - 2 && p.a <= o[iu] + du + e[iu] + 2 && p.b >= o[iv] + dv - 2 &&
            p.b <= o[iv] + dv + e[iv] + 2)
            return k;
    }
    return nullptr;
}

int TSzenenWindow::MarkierungsRechteck(double ua, double va, double ub, double vb) {
    if (TKooWindow::MarkierungsRechteck(ua, va, ub, vb)) return 1;
    const double u0 = std::min(ua, ub), u1 = std::max(ua, ub);
    const double v0 = std::min(va, vb), v1 = std::max(va, vb);
    int iu, iv, it;
    AnsichtsAchsen(mode, iu, iv, it);
    for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster()) {
        double o[3], e[3];
        k->GetAusdehnung(o[0], o[1], o[2], e[0], e[1], e[2]);
        if (o[iu] >= u0 && o[iu] + e[iu] <= u1 && o[iv] >= v0 && o[iv] + e[iv] <= v1) {
            selektion->Hinzufuegen(k);
            if (IstPivotModus() || IstScripting()) break;
        }
    }
    SendeSelektionsZustand();
    SendeAblageZustand();
    return 1;
}

// ---- Mouse -----------------------------------------------------------------------------------

namespace {

// Hands the interactor the message with the raw point; true when it used it.
bool reiche(TKooWindow& f, TInteract* i, void (TInteract::*h)(RTMessage), RTMessage msg) {
    TMessage roh = RoheNachricht(f, msg);
    (i->*h)(roh);
    return !i->IstUebergangen();
}

} // namespace

void TSzenenWindow::WMLButtonDown(RTMessage msg) {
    TKooWindow::WMLButtonDown(msg);
    if (TInteract* i = aktiverInteraktor()) {
        reiche(*this, i, &TInteract::WMLButtonDown, msg);
        return;
    }
    if (TMarkierungsInteractor* r = markierungsRahmen) {
        const bool benutzt = reiche(*this, r, &TInteract::WMLButtonDown, msg);
        if (markierungsRahmen == r && benutzt) return;
    }
    SendeSelektionsZustand();
    SendeAblageZustand();
    if (!markierungsRahmen || !markierungsRahmen->IstAmZiehen()) {
        if (selektion->HatSelektion()) selektion->Loeschen();
        POINT p{static_cast<int16_t>(msg.LP.Lo), static_cast<int16_t>(msg.LP.Hi)};
        if (TKoerper* k = Picke(BildschirmZuEbene(p))) selektion->Hinzufuegen(k);
        SendeSelektionsZustand();
        SendeAblageZustand();
    }
    SetCapture(HWindow);
}

void TSzenenWindow::WMRButtonDown(RTMessage msg) {
    TKooWindow::WMRButtonDown(msg);
    TMarkierungsInteractor* r = markierungsRahmen;
    if (!r || !r->IstAktiv()) return;
    reiche(*this, r, &TInteract::WMRButtonDown, msg);
    if (markierungsRahmen == r && r->GetWerkzeugfenster()) {
        SendeAnAndereAnsichten(WMU_EDITS_BEENDEN, 0, 0);
        TMessage roh = RoheNachricht(*this, msg);
        PlaziereWerkzeugfenster(roh, r);
    }
}

void TSzenenWindow::WMMouseMove(RTMessage msg) {
    TKooWindow::WMMouseMove(msg);
    if (kameraInteraktor && kameraInteraktor->IstAktiv()) {
        reiche(*this, kameraInteraktor, &TInteract::WMMouseMove, msg);
        return;
    }
    for (TInteract* i : lichtInteraktoren)
        if (i->IstAktiv()) {
            reiche(*this, i, &TInteract::WMMouseMove, msg);
            SendeAnAndereAnsichten(WMU_LICHTER_NEU, 0, 0);
            return;
        }
    if (TMarkierungsInteractor* r = markierungsRahmen) {
        const bool benutzt = reiche(*this, r, &TInteract::WMMouseMove, msg);
        if (markierungsRahmen == r && benutzt) return;
    }
    if (!lupenCursor) SetCursor(LoadCursor(ShellInstanz(), "CURSOR_KREUZ"));
}

void TSzenenWindow::WMLButtonUp(RTMessage msg) {
    TKooWindow::WMLButtonUp(msg);
    if (TInteract* i = aktiverInteraktor()) {
        reiche(*this, i, &TInteract::WMLButtonUp, msg);
        return;
    }
    if (TMarkierungsInteractor* r = markierungsRahmen; r && r->IstAmZiehen()) {
        const bool benutzt = reiche(*this, r, &TInteract::WMLButtonUp, msg);
        if (markierungsRahmen == r && benutzt) return;
    }
    ReleaseCapture();
    SendeSelektionsZustand();
    SendeAblageZustand();
}

void TSzenenWindow::WMLButtonDblClk(RTMessage msg) {
    TKooWindow::WMLButtonDblClk(msg);
    if (aktiverInteraktor()) return;
    TInteract* geoeffnet = nullptr;
    for (size_t n = 0; n < lichtInteraktoren.size() && !geoeffnet; ++n) {
        TInteract* i = lichtInteraktoren[n];
        reiche(*this, i, &TInteract::WMLButtonDblClk, msg);
        if (!i->IstAktiv()) continue;
        geoeffnet = i;
        SendMessage(HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
        SendeAnAndereAnsichten(WMU_EDITS_BEENDEN, 0, 0);
        TMessage roh = RoheNachricht(*this, msg);
        PlaziereWerkzeugfenster(roh, i);
        Neuzeichnen();
        if (TSpeedBar* bar = i->GetWerkzeugfenster(); bar && bar->HWindow) {
            char lq[64] = "", titel[80];
            LoadString(ShellInstanz(), TXT_LQ, lq, sizeof lq);
            std::snprintf(titel, sizeof titel, "%s %d", lq, static_cast<int>(n + 1));
            SetWindowText(bar->HWindow, titel);
        }
    }
    if (!geoeffnet && kameraInteraktor) {
        reiche(*this, kameraInteraktor, &TInteract::WMLButtonDblClk, msg);
        if (kameraInteraktor->IstAktiv()) {
            geoeffnet = kameraInteraktor;
            SendMessage(HWindow, WMU_AUSWAHL_LOESCHEN, 0, 0);
            SendeAnAndereAnsichten(WMU_EDITS_BEENDEN, 0, 0);
            TMessage roh = RoheNachricht(*this, msg);
            PlaziereWerkzeugfenster(roh, kameraInteraktor);
            Neuzeichnen();
        }
    }
    if (geoeffnet) {
        SetMarkierung(0, 0);
        markiereGeaendert();
    } else if (!IstScripting()) {
        PostMessage(HWindow, WM_COMMAND, 125, 0);
    }
    SendeLichtZustand();
}

// ---- Painting --------------------------------------------------------------------------------

namespace {

bool rechteckeTreffen(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

void TSzenenWindow::zeichneMaler(HDC dc) {
    const int16_t modus = Darstellungsmodus;
    HBRUSH weiss = 0;
    HGDIOBJ altPinsel = 0;
    int altFuellung = 0;
    if (modus == 199) {
        weiss = CreateSolidBrush(RGB(255, 255, 255));
        altPinsel = SelectObject(dc, weiss);
        altFuellung = SetPolyFillMode(dc, WINDING);
    }
    // Far triangles first: the depth axis runs towards the viewer in XY (z) and XZ (y), away
    // from it in YZ (x), so that view sorts the other way round.
    const int16_t sortModus = mode == xyMode ? kSortZ : mode == yzMode ? kSortX : kSortY;
    const bool absteigend = mode == yzMode;
    if (szene) szene->sortModus = sortModus;
    dreieckSortierung.modus = sortModus;
    if (szene) {
        // Welded copies of the bodies, each mesh sorted along the depth axis, merged into one
        // order (the earlier mesh first on a tie); the scene's own meshes stay as they are.
        if (!malerVorrat) malerVorrat = std::make_unique<TMalerVorrat>();
        TMalerVorrat::TOrdnung ordnung;
        ordnung.modus = sortModus;
        ordnung.richtung = absteigend ? 2 : 1;
        const std::vector<TMalerVorrat::TDreieck>& folge =
            malerVorrat->Reihenfolge(*szene, ordnung);
        const std::vector<TVektor>& punkte = malerVorrat->Punkte();

        // Every corner to the screen once, then the triangles clipped to the band.
        TMalerVorrat::TPuffer& p = malerVorrat->puffer;
        std::vector<double>& xy = p.xy;
        xy.resize(2 * punkte.size());
        JeStueck(punkte.size(), size_t{1} << 15, [&](size_t, size_t von, size_t bis) {
            for (size_t i = von; i < bis; ++i)
                EbeneZuBildschirmGenau(RaumZuEbene(punkte[i]), xy[2 * i], xy[2 * i + 1]);
        });
        const TBildBand band = BildBand(*this);
        std::vector<POINT>& ecken = p.ecken;
        std::vector<int>& anzahlen = p.anzahlen;
        std::vector<COLORREF>& farben = p.farben;
        ecken.clear();
        anzahlen.clear();
        farben.clear();
        const std::vector<COLORREF>* alleFarben =
            modus == 200 ? &malerVorrat->Farben(*szene) : nullptr;
        for (size_t i = 0; i < folge.size(); ++i) {
            const TMalerVorrat::TDreieck& d = folge[i];
            const double* a = &xy[2 * d.ecke[0]];
            const double* b = &xy[2 * d.ecke[1]];
            const double* c = &xy[2 * d.ecke[2]];
            const double x[3] = {a[0], b[0], c[0]};
            const double y[3] = {a[1], b[1], c[1]};
            POINT p[kDreieckImBandEcken];
            const int n = DreieckImBand(band, x, y, p);
            if (n < 3) continue;
            ecken.insert(ecken.end(), p, p + n);
            anzahlen.push_back(n);
            if (alleFarben) farben.push_back((*alleFarben)[i]);
        }
        // The shaded painter fills every triangle with a brush of its colour and the fill mode
        // WINDING, and ends with the hollow brush.
        if (alleFarben && !folge.empty()) SetPolyFillMode(dc, WINDING);
        PolygonSeries(dc, ecken.data(), anzahlen.data(), static_cast<int>(anzahlen.size()),
                      alleFarben ? farben.data() : nullptr);
        if (alleFarben && !folge.empty()) SelectObject(dc, GetStockObject(NULL_BRUSH));
    }
    if (modus == 199) {
        SetPolyFillMode(dc, altFuellung);
        SelectObject(dc, altPinsel);
        DeleteObject(weiss);
    }
}

void TSzenenWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    // Everything is drawn on the paint DC, which is clipped to the real update region: pixels
    // outside it keep their inverted figures untouched.
    ZeichneGitter(dc, ps);
    WarteCursorEin();
    HBRUSH hohl = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    HGDIOBJ altPinsel = SelectObject(dc, hohl);
    const int16_t modus = Darstellungsmodus;
    if (modus == 199 || modus == 200) {
        zeichneMaler(dc);
    } else {
        malerVorrat.reset();
        // The wire frames check every body's arrays at once.
        const TNetzFelderGeprueft geprueft(modus == 175 || modus == 176 ? szene : nullptr);
        for (TKoerper* k = szene ? szene->koerper : nullptr; k; k = k->Naechster()) {
            RECT r;
            if (ist3D) {
                // The oblique look shifts every corner by its depth: cull with the shifted box.
                TVektor mn, mx;
                k->GetGrenzen(mn, mx);
                int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
                for (int i = 0; i < 8; ++i) {
                    TVektor e(i & 1 ? mx.a : mn.a, i & 2 ? mx.b : mn.b, i & 4 ? mx.c : mn.c);
                    POINT p = RaumZuBildschirm(e);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                r = RECT{x0, y0, x1, y1};
            } else {
                double x, y, z, dx, dy, dz;
                k->GetAusdehnung(x, y, z, dx, dy, dz);
                r = BoxZuBildschirm(x, y, z, dx, dy, dz);
            }
            if (rechteckeTreffen(r, ps.rcPaint)) k->Draw(this, dc, modus);
        }
    }
    // The interactors draw with the DC's own brush, as their drawing between paints does:
    // the hollow brush of the bodies goes first.
    SelectObject(dc, altPinsel);
    // The plain symbols of inactive handles belong to the picture; the inverted figures go
    // over everything, so that inverting them again restores exactly that picture.
    if (kameraInteraktor && !kameraInteraktor->IstAktiv()) kameraInteraktor->PaintClipped(dc, ps);
    for (TInteract* i : lichtInteraktoren)
        if (!i->IstAktiv()) i->PaintClipped(dc, ps);
    ZeichneUeberlagerungen(dc);
    if (markierungsRahmen) markierungsRahmen->PaintClipped(dc, ps);
    if (kameraInteraktor && kameraInteraktor->IstAktiv()) kameraInteraktor->PaintClipped(dc, ps);
    for (TInteract* i : lichtInteraktoren)
        if (i->IstAktiv()) i->PaintClipped(dc, ps);
    WarteCursorAus();
}
