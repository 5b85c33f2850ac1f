#include "raytrace/octree.h"

#include <algorithm>
#include <cmath>

#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "raytrace/dienste.h"
#include "raytrace/render_optionen.h"

int32_t octreeNachrichtenZaehler = 0;

namespace {

constexpr double kEps = 1e-5;

void LoescheOctree(TOctree* octree) {
    delete octree;
}

} // namespace

// A triangle that may overlap a cell, with the box of its corners.
struct TOctree::Kandidat {
    TNetzDreieck* dreieck;
    uint32_t nummer;
    double min[3];
    double max[3];
};

int16_t TOctreeEintrag::Schnitt(const TStrahl& strahl, TTreffer& treffer) const {
    const TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    const double den = d.a * normal.a + d.b * normal.b + d.c * normal.c;
    if (!(std::fabs(den) > kEps)) return 0;
    const double t =
        ((p0.a - o.a) * normal.a + (p0.b - o.b) * normal.b + (p0.c - o.c) * normal.c) / den;
    treffer.distance = t;
    if (!(t > kEps)) return 0;
    const TVektor h(o.a + d.a * t, o.b + d.b * t, o.c + d.c * t);
    if (ebene < 0) return 0;
    const double qa = h.a - p0.a, qb = h.b - p0.b, qc = h.c - p0.c;
    const double qp = ebene == 1 ? qb : qa;
    const double qq = ebene == 0 ? qb : qc;
    const double alpha = (qp * e2q - qq * e2p) / det;
    const double beta = (e1p * qq - e1q * qp) / det;
    if (alpha >= 0.0 && alpha <= 1.0 && beta >= 0.0 && beta <= 1.0 && alpha + beta <= 1.0) {
        treffer.point = h;
        return 1;
    }
    return 0;
}

TOctreeKnoten::~TOctreeKnoten() {
    for (TOctreeKnoten* k : children)
        delete k;
}

TOctree::TOctree(TSzene* szene, const TRenderOptionen* optionen, int16_t pump)
    : scene(szene), options(optionen), pumpMessages(pump) {
    octreeLoescher = LoescheOctree;
}

TOctree::~TOctree() {
    delete root;
}

void TOctree::Aufbauen() {
    delete root;
    root = nullptr;
    eintraege_.clear();
    indizes_.clear();
    zellen_ = 0;

    TKoerper* erster = scene->koerper;
    if (!erster) {
        scene->octree = this;
        return;
    }
    TVektor lo, hi;
    erster->GetGrenzen(lo, hi);
    for (TKoerper* k = erster->Naechster(); k; k = k->Naechster()) {
        TVektor a, b;
        k->GetGrenzen(a, b);
        lo = TVektor(std::min(lo.a, a.a), std::min(lo.b, a.b), std::min(lo.c, a.c));
        hi = TVektor(std::max(hi.a, b.a), std::max(hi.b, b.b), std::max(hi.c, b.c));
    }
    double* achsen[3][2] = {{&lo.a, &hi.a}, {&lo.b, &hi.b}, {&lo.c, &hi.c}};
    for (auto& achse : achsen) {
        if (*achse[1] - *achse[0] < kEps) {
            *achse[0] -= 2e-5;
            *achse[1] += 2e-5;
        }
    }
    smallestCell = std::min({hi.a - lo.a, hi.b - lo.b, hi.c - lo.c});

    // Corners turned so that the smallest x comes first, triangles ordered by smallest x.
    scene->sortModus = 1;
    std::vector<Kandidat> alle;
    for (TKoerper* k = erster; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        nk->OrdneEcken();
        for (TNetz* n = nk->netze; n; n = n->Naechstes()) {
            n->SortDreiecke(1);
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                const TVektor& a = d->eckeA->position;
                const TVektor& b = d->eckeB->position;
                const TVektor& c = d->eckeC->position;
                TOctreeEintrag e;
                e.dreieck = d;
                e.netz = n;
                e.koerper = k;
                e.p0 = a;
                e.normal = d->normale;
                const TVektor e1 = b - a, e2 = c - a;
                const double dets[3] = {e1.a * e2.b - e1.b * e2.a, e1.b * e2.c - e1.c * e2.b,
                                        e1.a * e2.c - e1.c * e2.a};
                const double pq[3][4] = {
                    {e1.a, e1.b, e2.a, e2.b}, {e1.b, e1.c, e2.b, e2.c}, {e1.a, e1.c, e2.a, e2.c}};
                for (int16_t i = 0; i < 3 && e.ebene < 0; ++i) {
                    if (!(std::fabs(dets[i]) > kEps)) continue;
                    e.ebene = i;
                    e.det = dets[i];
                    e.e1p = pq[i][0];
                    e.e1q = pq[i][1];
                    e.e2p = pq[i][2];
                    e.e2q = pq[i][3];
                }
                Kandidat kand{d,
                              static_cast<uint32_t>(eintraege_.size()),
                              {std::min({a.a, b.a, c.a}), std::min({a.b, b.b, c.b}),
                               std::min({a.c, b.c, c.c})},
                              {std::max({a.a, b.a, c.a}), std::max({a.b, b.b, c.b}),
                               std::max({a.c, b.c, c.c})}};
                alle.push_back(kand);
                eintraege_.push_back(e);
            }
        }
    }

    octreeNachrichtenZaehler = 0;
    for (tiefe_ = options->maxOctDepth; tiefe_ >= 1; --tiefe_) {
        ueberlauf_ = false;
        zellen_ = 0;
        indizes_.clear();
        root = Unterteile(lo.a, hi.a, lo.b, hi.b, lo.c, hi.c, 1, alle);
        if (!ueberlauf_ || tiefe_ == 1 || abortFlag) break;
        delete root;
        root = nullptr;
    }
    smallestCell /= 2.0;
    scene->octree = this;
}

TOctreeKnoten* TOctree::Unterteile(double x0, double x1, double y0, double y1, double z0, double z1,
                                   int16_t tiefe, const std::vector<Kandidat>& eltern) {
    if (ueberlauf_) return nullptr;
    if (pumpMessages) {
        if (++octreeNachrichtenZaehler > 100) {
            raytraceNachricht();
            if (abortFlag) return nullptr;
            octreeNachrichtenZaehler = 0;
        }
    }
    double s = std::min({x1 - x0, y1 - y0, z1 - z0});
    if (s < smallestCell) smallestCell = s;
    const bool zuKlein = s <= 2e-5;
    const int32_t grenze = tiefe_ > tiefe ? options->maxIntersections : -1;
    const double box[6] = {x0 - kEps, x1 + kEps, y0 - kEps, y1 + kEps, z0 - kEps, z1 + kEps};

    // The triangles of this cell are among those of its parent, in the same order.
    std::vector<Kandidat> eigene;
    eigene.reserve(std::min<size_t>(eltern.size(), 1024));
    for (const Kandidat& k : eltern) {
        if (k.max[0] < box[0] || k.min[0] > box[1] || k.max[1] < box[2] || k.min[1] > box[3] ||
            k.max[2] < box[4] || k.min[2] > box[5])
            continue;
        if (DreieckImQuader(*k.dreieck, box)) eigene.push_back(k);
    }

    auto* zelle = new TOctreeKnoten;
    ++zellen_;
    zelle->xmin = box[0];
    zelle->xmax = box[1];
    zelle->ymin = box[2];
    zelle->ymax = box[3];
    zelle->zmin = box[4];
    zelle->zmax = box[5];
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, cz = (z0 + z1) / 2.0;
    zelle->centre = TVektor(cx, cy, cz);

    const bool teilen = grenze != -1 && static_cast<int64_t>(eigene.size()) > grenze && !zuKlein;
    if (zellen_ + (teilen ? 8 : 0) > kMaxOctreeZellen ||
        indizes_.size() + (teilen ? 0 : eigene.size()) > kMaxOctreeEintraege) {
        ueberlauf_ = true;
        return zelle;
    }
    if (!teilen) {
        zelle->leaf = 1;
        zelle->erster = static_cast<uint32_t>(indizes_.size());
        zelle->anzahl = static_cast<uint32_t>(eigene.size());
        for (const Kandidat& k : eigene)
            indizes_.push_back(k.nummer);
        return zelle;
    }
    zelle->leaf = 0;
    for (int i = 0; i < 8; ++i) {
        const double ax0 = (i & 1) ? cx : x0, ax1 = (i & 1) ? x1 : cx;
        const double ay0 = (i & 2) ? y0 : cy, ay1 = (i & 2) ? cy : y1;
        const double az0 = (i & 4) ? z0 : cz, az1 = (i & 4) ? cz : z1;
        zelle->children[i] = Unterteile(ax0, ax1, ay0, ay1, az0, az1, tiefe + 1, eigene);
    }
    return zelle;
}

int16_t TOctree::StreckeSchneidet(const TVektor& o, const TVektor& d, const TVektor& p0,
                                  const TVektor& e1, const TVektor& e2, int16_t modus) {
    TVektor n = Kreuzprodukt(e1, e2);
    double den = Skalarprodukt(d, n);
    if (!(std::fabs(den) > kEps)) return 0;
    double t = Skalarprodukt(p0 - o, n) / den;
    if (t < -kEps || t - 1.0 > kEps) return 0;
    TVektor q = o + d * t - p0;
    double det = e1.a * e2.b - e1.b * e2.a;
    double qp = q.a, qq = q.b, e1p = e1.a, e1q = e1.b, e2p = e2.a, e2q = e2.b;
    if (!(std::fabs(det) > kEps)) {
        det = e1.b * e2.c - e1.c * e2.b;
        qp = q.b, qq = q.c, e1p = e1.b, e1q = e1.c, e2p = e2.b, e2q = e2.c;
        if (!(std::fabs(det) > kEps)) {
            det = e1.a * e2.c - e1.c * e2.a;
            qp = q.a, qq = q.c, e1p = e1.a, e1q = e1.c, e2p = e2.a, e2q = e2.c;
            if (!(std::fabs(det) > kEps)) return 0;
        }
    }
    double alpha = (qp * e2q - qq * e2p) / det;
    double beta = (e1p * qq - e1q * qp) / det;
    if (alpha < -kEps || alpha - 1.0 > kEps || beta < -kEps || beta - 1.0 > kEps) return 0;
    if (modus == 3 && alpha + beta - 1.0 > kEps) return 0;
    return 1;
}

int16_t TOctree::DreieckImQuader(const TNetzDreieck& dreieck, const double box[6]) {
    const TVektor& a = dreieck.eckeA->position;
    const TVektor& b = dreieck.eckeB->position;
    const TVektor& c = dreieck.eckeC->position;
    const TVektor* ecken[3] = {&a, &b, &c};
    auto achse = [](const TVektor& v, int i) { return i == 0 ? v.a : i == 1 ? v.b : v.c; };

    bool drin = true;
    for (int i = 0; i < 3; ++i) {
        const double lo = box[2 * i], hi = box[2 * i + 1];
        bool alleUnter = true, alleUeber = true;
        for (const TVektor* e : ecken) {
            double w = achse(*e, i);
            alleUnter = alleUnter && w < lo;
            alleUeber = alleUeber && w > hi;
            drin = drin && w >= lo && w <= hi;
        }
        if (alleUnter || alleUeber) return 0;
    }
    if (drin) return 1;

    const TVektor mn(box[0], box[2], box[4]);
    const TVektor mx(box[1], box[3], box[5]);
    const TVektor dx(mx.a - mn.a, 0, 0), dy(0, mx.b - mn.b, 0), dz(0, 0, mx.c - mn.c);

    // The triangle's edges against the six faces.
    const TVektor kanten[3][2] = {{a, b - a}, {a, c - a}, {b, c - b}};
    for (const auto& k : kanten) {
        if (StreckeSchneidet(k[0], k[1], mn, dy, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dx, dy, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn, dx, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dy, dx, dz, 4) ||
            StreckeSchneidet(k[0], k[1], mn, dx, dy, 4) ||
            StreckeSchneidet(k[0], k[1], mn + dz, dx, dy, 4))
            return 1;
    }

    // The box's twelve edges against the triangle.
    const TVektor e1 = b - a, e2 = c - a;
    const TVektor p001(mn.a, mn.b, mx.c), p010(mn.a, mx.b, mn.c), p100(mx.a, mn.b, mn.c);
    const TVektor boxKanten[12][2] = {{mn, dx},   {mn, dy},   {mn, dz},   {mx, -dx},
                                      {mx, -dy},  {mx, -dz},  {p001, dy}, {p001, dx},
                                      {p010, dz}, {p010, dx}, {p100, dz}, {p100, dy}};
    for (const auto& k : boxKanten)
        if (StreckeSchneidet(k[0], k[1], a, e1, e2, 3)) return 1;
    return 0;
}

TOctreeKnoten* TOctree::FindeZelle(TOctreeKnoten* zelle, const TVektor& p) const {
    while (zelle && !zelle->leaf) {
        int i = (p.a > zelle->centre.a ? 1 : 0) | (p.b <= zelle->centre.b ? 2 : 0) |
                (p.c <= zelle->centre.c ? 4 : 0);
        zelle = zelle->children[i];
    }
    if (!zelle) return nullptr;
    if (p.a >= zelle->xmin && p.a <= zelle->xmax && p.b >= zelle->ymin && p.b <= zelle->ymax &&
        p.c >= zelle->zmin && p.c <= zelle->zmax)
        return zelle;
    return nullptr;
}

TOctreeKnoten* TOctree::ErsteZelle(TOctreeKnoten* wurzel, TStrahl& strahl) const {
    if (!wurzel) return nullptr;
    TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    if (o.a >= wurzel->xmin && o.a <= wurzel->xmax && o.b >= wurzel->ymin && o.b <= wurzel->ymax &&
        o.c >= wurzel->zmin && o.c <= wurzel->zmax)
        return FindeZelle(wurzel, o);

    const double lo[3] = {wurzel->xmin, wurzel->ymin, wurzel->zmin};
    const double hi[3] = {wurzel->xmax, wurzel->ymax, wurzel->zmax};
    const double oo[3] = {o.a, o.b, o.c};
    const double dd[3] = {d.a, d.b, d.c};
    bool gefunden = false;
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(dd[i]) > kEps)) continue;
        for (double ebene : {lo[i], hi[i]}) {
            double t = (ebene - oo[i]) / dd[i];
            if (!(t > kEps)) continue;
            bool innen = true;
            for (int j = 0; j < 3 && innen; ++j) {
                if (j == i) continue;
                double w = oo[j] + t * dd[j];
                innen = w >= lo[j] - kEps && w <= hi[j] + kEps;
            }
            if (innen && (!gefunden || t < best)) {
                best = t;
                gefunden = true;
            }
        }
    }
    if (!gefunden) return nullptr;
    o = o + d * best;
    o = o + d * kEps;
    return FindeZelle(wurzel, o);
}

TOctreeKnoten* TOctree::NaechsteZelle(TOctreeKnoten* zelle, TStrahl& strahl) const {
    if (!zelle) return nullptr;
    TVektor& o = strahl.start;
    const TVektor& d = strahl.direction;
    const double flaechen[6] = {zelle->xmin, zelle->xmax, zelle->ymin,
                                zelle->ymax, zelle->zmin, zelle->zmax};
    const double oo[3] = {o.a, o.b, o.c};
    const double dd[3] = {d.a, d.b, d.c};
    double t[6];
    bool kandidat[6] = {};
    bool irgendeiner = false;
    double tmin = 0.0;
    for (int f = 0; f < 6; ++f) {
        const int i = f / 2;
        if (!(std::fabs(dd[i]) > kEps)) continue;
        t[f] = (flaechen[f] - oo[i]) / dd[i];
        if (!(t[f] > kEps)) continue;
        kandidat[f] = true;
        if (!irgendeiner || t[f] < tmin) tmin = t[f];
        irgendeiner = true;
    }
    if (!irgendeiner) return nullptr;
    o = o + d * tmin + d * kEps;

    // Pushed past every face crossed at tmin. At large coordinates the push can vanish in the
    // rounding; it then grows until the point has left the cell, so the walk always advances.
    double schub = smallestCell;
    for (int versuch = 0; versuch < 64; ++versuch) {
        double p[3] = {o.a, o.b, o.c};
        for (int f = 0; f < 6; ++f) {
            if (!kandidat[f] || std::fabs(t[f] - tmin) > kEps) continue;
            p[f / 2] += (f % 2) ? schub : -schub;
        }
        TOctreeKnoten* naechste = FindeZelle(root, TVektor(p[0], p[1], p[2]));
        if (naechste != zelle) return naechste;
        schub = schub > 0.0 ? schub * 2.0 : kEps;
    }
    return nullptr;
}
