// The mesh body's drawing in the orthographic views.
#include "views/netz_zeichner.h"

#include <vector>

#include "model/netzkoerper.h"
#include "views/koo_window.h"
#include "views/maler_vorrat.h"
#include "views/netz_felder.h"

namespace {

// Window coordinates before clipping, kept as double because a point far outside at high zoom
// could exceed what a POINT holds.
struct TBildPunkt {
    double x, y;
};

// Triangles per chunk of work on the worker pool.
constexpr size_t kStueck = 8192;

TBildPunkt abbilden(const TKooWindow& f, const TNetzPunkt* p) {
    TBildPunkt b;
    f.EbeneZuBildschirmGenau(f.RaumZuEbene(p->position), b.x, b.y);
    return b;
}

} // namespace

// Does nothing without a window or device context, or for a mode not listed. Modes 175 and 176
// read the kept flat arrays, 199 follows the lists itself.
void NetzKoerperZeichnen(TNetzKoerper& k, TKooWindow* f, HDC dc, int16_t modus) {
    if (!f || !dc) return;
    const TBildBand band = BildBand(*f);
    switch (modus) {
    case 177: {
        TVektor mn, mx;
        // Two opposite corners suffice: in a view along an axis the box is an upright rectangle,
        // and its other two corners mix their x and y.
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
        // From the body's flat arrays: every corner mapped once, the triangles' edges (one per
        // triangle in 176, by its position in its mesh) clipped chunk by chunk on the worker
        // pool, then drawn in their order.
        const TNetzFeld& feld = NetzFeld(k);
        struct TSchirm {
            double x, y;
        };
        // Buffers kept from one drawing to the next (drawing runs on the window thread).
        static std::vector<TSchirm> schirm;
        // One buffer per chunk. They only grow, so they may hold old points past the end; laengen
        // tells how many segments of each count in this drawing.
        static std::vector<std::vector<POINT>> teile;
        schirm.resize(feld.punkte.size());
        JeStueck(schirm.size(), 4 * kStueck, [&](size_t, size_t von, size_t bis) {
            for (size_t i = von; i < bis; ++i)
                f->EbeneZuBildschirmGenau(f->RaumZuEbene(feld.punkte[i]), schirm[i].x, schirm[i].y);
        });
        // Rounded up: 10000 triangles make 2 chunks, no triangles make none.
        const size_t stuecke = (feld.Dreiecke() + kStueck - 1) / kStueck;
        // Must happen before the pool starts, as the workers hold references into this vector.
        if (teile.size() < stuecke) teile.resize(stuecke);
        std::vector<size_t> laengen(stuecke);
        JeStueck(feld.Dreiecke(), kStueck, [&](size_t nr, size_t von, size_t bis) {
            std::vector<POINT>& enden = teile[nr];
            // Room for the most a chunk can yield, two end points per edge: a full chunk in mode
            // 175 needs 6 * 8192 = 49152 points.
            const size_t noetig = (modus == 175 ? 6 : 2) * (bis - von);
            if (enden.size() < noetig) enden.resize(noetig);
            size_t strecken = 0;
            for (size_t i = von; i < bis; ++i) {
                const TSchirm &a = schirm[feld.ecken[3 * i]], &b = schirm[feld.ecken[3 * i + 1]],
                              &c = schirm[feld.ecken[3 * i + 2]];
                const double x[3] = {a.x, b.x, c.x}, y[3] = {a.y, b.y, c.y};
                // One bit per edge: 7 asks for all three, while the counter values 0, 1 and 2 give
                // the masks 1, 2 and 4.
                const int kanten = modus == 175 ? 7 : 1 << feld.zaehler[i];
                // Segments are packed without gaps. If the first triangle leaves 2 after clipping,
                // the next one writes from index 4.
                strecken +=
                    static_cast<size_t>(KantenImBand(band, x, y, kanten, &enden[2 * strecken]));
            }
            laengen[nr] = strecken;
        });
        // Drawing stays outside the pool and goes chunk by chunk, which keeps the order of the
        // triangles.
        for (size_t nr = 0; nr < stuecke; ++nr)
            LineSegments(dc, teile[nr].data(), static_cast<int>(laengen[nr]));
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
                // Clipping a triangle to the band can add corners, so the buffer has room for more
                // than three.
                POINT p[kDreieckImBandEcken];
                const int zahl = DreieckImBand(band, x, y, p);
                // Fewer than three corners enclose no area, so the triangle is left out of both
                // lists.
                if (zahl < 3) continue;
                ecken.insert(ecken.end(), p, p + zahl);
                anzahlen.push_back(zahl);
            }
        // The corners of all polygons lie one after another and the counts part them: 3 and 4
        // stand for seven corners. Later polygons cover earlier ones, so list order decides what
        // is seen.
        PolygonSeries(dc, ecken.data(), anzahlen.data(), static_cast<int>(anzahlen.size()));
        SetPolyFillMode(dc, altModus);
        // The old brush goes back first, because a brush must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, alt);
        DeleteObject(weiss);
        break;
    }
    default:
        break;
    }
}
