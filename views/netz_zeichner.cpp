// The mesh body's drawing in the orthographic views.
#include "views/netz_zeichner.h"

#include <vector>

#include "model/netzkoerper.h"
#include "views/koo_window.h"

namespace {

struct TBildPunkt {
    double x, y;
};

TBildPunkt abbilden(const TKooWindow& f, const TNetzPunkt* p) {
    TBildPunkt b;
    f.EbeneZuBildschirmGenau(f.RaumZuEbene(p->position), b.x, b.y);
    return b;
}

} // namespace

void NetzKoerperZeichnen(TNetzKoerper& k, TKooWindow* f, HDC dc, int16_t modus) {
    if (!f || !dc) return;
    const TBildBand band = BildBand(*f);
    switch (modus) {
    case 177: {
        TVektor mn, mx;
        k.GetGrenzen(mn, mx);
        double x0, y0, x1, y1;
        f->EbeneZuBildschirmGenau(f->RaumZuEbene(mn), x0, y0);
        f->EbeneZuBildschirmGenau(f->RaumZuEbene(mx), x1, y1);
        ZeichneLinie(dc, band, x0, y0, x0, y1);
        ZeichneLinie(dc, band, x0, y1, x1, y1);
        ZeichneLinie(dc, band, x1, y1, x1, y0);
        ZeichneLinie(dc, band, x1, y0, x0, y0);
        break;
    }
    case 175:
    case 176: {
        // All segments of the body clipped to the band, then drawn in one call.
        std::vector<POINT> enden(6 * 1024);
        size_t strecken = 0;
        for (TNetz* n = k.netze; n; n = n->Naechstes()) {
            int zaehler = 0;
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                const TBildPunkt a = abbilden(*f, d->eckeA), b = abbilden(*f, d->eckeB),
                                 c = abbilden(*f, d->eckeC);
                const double x[3] = {a.x, b.x, c.x}, y[3] = {a.y, b.y, c.y};
                const int kanten = modus == 175 ? 7 : 1 << zaehler;
                if (modus == 176) zaehler = (zaehler + 1) % 3;
                if (enden.size() < 2 * strecken + 6) enden.resize(2 * enden.size());
                strecken +=
                    static_cast<size_t>(KantenImBand(band, x, y, kanten, &enden[2 * strecken]));
            }
        }
        LineSegments(dc, enden.data(), static_cast<int>(strecken));
        break;
    }
    case 199: {
        HBRUSH weiss = CreateSolidBrush(RGB(255, 255, 255));
        HGDIOBJ alt = SelectObject(dc, weiss);
        const int altModus = SetPolyFillMode(dc, WINDING);
        std::vector<POINT> ecken;
        std::vector<int> anzahlen;
        for (TNetz* n = k.netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                const TBildPunkt a = abbilden(*f, d->eckeA), b = abbilden(*f, d->eckeB),
                                 c = abbilden(*f, d->eckeC);
                const double x[3] = {a.x, b.x, c.x}, y[3] = {a.y, b.y, c.y};
                POINT p[kDreieckImBandEcken];
                const int zahl = DreieckImBand(band, x, y, p);
                if (zahl < 3) continue;
                ecken.insert(ecken.end(), p, p + zahl);
                anzahlen.push_back(zahl);
            }
        PolygonSeries(dc, ecken.data(), anzahlen.data(), static_cast<int>(anzahlen.size()));
        SetPolyFillMode(dc, altModus);
        SelectObject(dc, alt);
        DeleteObject(weiss);
        break;
    }
    default:
        break;
    }
}
