/*
 * Builds and maintains triangle meshes: it adds triangles and the shapes made of them, welds
 * corners onto existing points, and computes bounds and a sorted triangle order. The shape
 * builders reach the lists through AddDreieck, except for the fast box, which links its nodes
 * directly. New nodes go to the front of their list, and the choice among several matching points
 * depends on that order. A lazily built grid index replaces the walk over the point list; it is
 * tied to the list head it last saw and has to be dropped when points are moved or removed. The
 * dirty word tells the bounds functions when their cached values are stale.
 */
#include "model/netz.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/knotenvorrat.h"
#include "model/schnelltabelle.h"
#include "model/sortierung.h"

namespace {

// Never destroyed: nodes may still be freed while the program's statics go.
TKnotenVorrat& PunktVorrat() {
    // The local static is set up on the first call, so a mesh built during the initialization of
    // another file's statics finds the store ready.
    static auto* vorrat = new TKnotenVorrat(sizeof(TNetzPunkt));
    return *vorrat;
}

TKnotenVorrat& DreieckVorrat() {
    static auto* vorrat = new TKnotenVorrat(sizeof(TNetzDreieck));
    return *vorrat;
}

} // namespace

void* TNetzPunkt::operator new(size_t n) {
    return NeuerKnoten(PunktVorrat(), n);
}
// TListenKnoten has a virtual destructor, so deleting a point through a base pointer arrives here
// too, with the size of the object's actual type.
void TNetzPunkt::operator delete(void* p, size_t n) {
    KnotenFrei(PunktVorrat(), p, n);
}
void* TNetzDreieck::operator new(size_t n) {
    return NeuerKnoten(DreieckVorrat(), n);
}
void TNetzDreieck::operator delete(void* p, size_t n) {
    KnotenFrei(DreieckVorrat(), p, n);
}

// Point-reuse index of a mesh: the points hashed on a grid of four times the tolerance, each
// with a key that grows along the list order (points pushed to the front get ever smaller
// keys). A corner's candidates lie in at most two cells per axis around its own.
class TNetzPunktRaster {
public:
    struct Eintrag {
        TNetzPunkt* punkt;
        // Position in the list order: a smaller key lies nearer the front. Keys of front
        // insertions are negative.
        int64_t schluessel;
        int32_t weiter; // next entry of the same cell, -1 at the end
    };
    using Kandidaten = std::vector<std::pair<int64_t, TNetzPunkt*>>;

    // The search interval around a coordinate is 2e-5 wide, half a cell of 4e-5, so it crosses at
    // most one cell border per axis and touches at most eight cells.
    static constexpr double kZellenGroesse = 4.0 * kNetzEpsilon;

    static bool Endlich(const TVektor& v) {
        return std::isfinite(v.a) && std::isfinite(v.b) && std::isfinite(v.c);
    }

    // Expects an empty index, since entries are appended. The head gets key 0, the next point 1
    // and so on; the first point pushed in front later gets -1.
    void Baue(TNetzPunkt* kopf) {
        int64_t k = 0;
        for (TNetzPunkt* p = kopf; p; p = p->Naechster())
            Einfuegen(p, k++);
        kleinster_ = 0;
    }

    // The caller must just have made p the head of the list, otherwise keys and list order drift
    // apart.
    void VorneEinfuegen(TNetzPunkt* p) { Einfuegen(p, --kleinster_); }

    // Keys of the points matching v within the tolerance, in no particular order.
    void Treffer(const TVektor& v, Kandidaten& aus) const {
        aus.clear();
        // A difference involving NaN or infinity is itself NaN or infinite and fails every <=
        // test, so an early empty result equals that of a plain search.
        if (!Endlich(v)) return;
        schnell::FuerNachbarzellen(v.a, v.b, v.c, kZellenGroesse, [&](const schnell::Zelle& z) {
            const int32_t* kopf = zellen_.Finde(z);
            if (!kopf) return;
            for (int32_t i = *kopf; i >= 0; i = eintraege_[static_cast<size_t>(i)].weiter) {
                const Eintrag& e = eintraege_[static_cast<size_t>(i)];
                const TVektor& p = e.punkt->position;
                // Sharing a cell is not enough, as a cell is four tolerances wide; each axis is
                // checked here.
                if (std::fabs(p.a - v.a) <= kNetzEpsilon && std::fabs(p.b - v.b) <= kNetzEpsilon &&
                    std::fabs(p.c - v.c) <= kNetzEpsilon)
                    aus.emplace_back(e.schluessel, e.punkt);
            }
        });
    }

    Kandidaten kandidaten[3]; // reused buffers of AddDreieck

private:
    void Einfuegen(TNetzPunkt* p, int64_t schluessel) {
        // A point with a non-finite coordinate never matches anything.
        if (!Endlich(p->position)) return;
        const TVektor& v = p->position;
        // New entries go to the front of their cell's chain. With nine entries stored and a chain
        // starting at 5, the new entry becomes number 9 with weiter 5, and the chain then starts
        // at 9. A new cell starts at -1, which ends the chain.
        int32_t& kopf = zellen_.Hole(schnell::ZelleVon(v.a, v.b, v.c, kZellenGroesse), -1);
        eintraege_.push_back({p, schluessel, kopf});
        kopf = static_cast<int32_t>(eintraege_.size() - 1);
    }

    schnell::Tabelle<schnell::Zelle> zellen_;
    // Chains link by position and not by address, so they survive a reallocation of this vector.
    std::vector<Eintrag> eintraege_;
    int64_t kleinster_ = 0;
};

namespace {

// Compares per axis, not by distance, and is not transitive: x values 0, 0.8e-5 and 1.6e-5 match
// pairwise in neighbours, but the first and last do not.
bool Gleich(const TVektor& u, const TVektor& v) {
    return std::fabs(u.a - v.a) <= kNetzEpsilon && std::fabs(u.b - v.b) <= kNetzEpsilon &&
           std::fabs(u.c - v.c) <= kNetzEpsilon;
}

} // namespace

TNetz::TNetz() : material(NeuesStandardMaterial()) {}

// Has to be defined here, where TNetzPunktRaster is complete, because unique_ptr needs the full
// type to delete it. The index goes first since it holds plain pointers to the points.
TNetz::~TNetz() {
    raster_.reset();
    while (dreiecke) {
        TNetzDreieck* d = dreiecke;
        // The next link must be read before the node is deleted.
        dreiecke = d->Naechster();
        delete d;
    }
    while (punkte) {
        TNetzPunkt* p = punkte;
        punkte = p->Naechster();
        delete p;
    }
    LoescheMaterial(material);
    material = nullptr;
}

// A moved point would still be filed under its old cell, and a removed one would leave a dangling
// pointer in the index, hence the drop together with the mark.
void TNetz::SetDirty() {
    dirty = 1;
    VergissPunktRaster();
}

void TNetz::VergissPunktRaster() {
    raster_.reset();
    rasterKopf_ = nullptr;
}

// The limit means |cos| >= 0.99999, an angle at a within about 0.26 degrees of 0 or 180. Since
// just the angle at a counts, corner order matters: (0,0,0), (1000,0,0), (1000,1,0) is collinear,
// but starting from the second corner it is a right angle.
bool Kollinear(const TVektor& a, const TVektor& b, const TVektor& c) {
    const TVektor u = b - a, v = c - a;
    // Far from collinear (the squared cosine below 0.99 of the bound, which rounding cannot
    // bridge) without the roots; anything else, or a square out of range, as stated.
    const double s = Skalarprodukt(u, v), q = Skalarprodukt(u, u) * Skalarprodukt(v, v);
    constexpr double kGrenze = 0.99 * (1.0 - kNetzEpsilon) * (1.0 - kNetzEpsilon);
    // For u = (1,0,0) and v = (1,1,0), s * s is 1 and the bound about 1.98, so the answer is no
    // without a root. A zero side gives 0 < 0, and a NaN also compares false; both go on to the
    // full test.
    if (q < std::numeric_limits<double>::infinity() && s * s < kGrenze * q) return false;
    return 1.0 - std::fabs(CosWinkel(u, v)) <= kNetzEpsilon;
}

int16_t TNetz::AddDreieck(const TVektor& a, const TVektor& b, const TVektor& c, int16_t reuse) {
    // Coincident corners
    if (Gleich(a, b) || Gleich(a, c) || Gleich(b, c)) return 0;
    // Collinear corners
    if (Kollinear(a, b, c)) return 0;

    // The index is valid only while nothing but this function changed the point list.
    if (raster_ && rasterKopf_ != punkte) VergissPunktRaster();

    TNetzPunkt* treffer[3] = {nullptr, nullptr, nullptr};
    if (reuse) {
        // Built on the first call with reuse, at the cost of one pass over the points; later calls
        // extend it instead.
        if (!raster_) {
            raster_ = std::make_unique<TNetzPunktRaster>();
            raster_->Baue(punkte);
            rasterKopf_ = punkte;
        }
        // The list walk stops at the first point by which every corner has a match; each
        // corner keeps the last match met up to there (or in the whole list).
        const TVektor* ecken[3] = {&a, &b, &c};
        auto& kandidaten = raster_->kandidaten;
        bool alle = true;
        // Becomes the largest of the corners' first keys, the place where the walk would stop.
        // With keys {2,4,7} for a, {3} for b and {5,6} for c, the firsts are 2, 3 and 5, so it
        // stops at 5, and a takes 4, b takes 3, c takes 5.
        int64_t stopp = INT64_MIN;
        for (int i = 0; i < 3; ++i) {
            raster_->Treffer(*ecken[i], kandidaten[i]);
            // If one corner has no match the walk runs through the whole list, so the others take
            // their largest key; in the example a would then get 7.
            if (kandidaten[i].empty()) {
                alle = false;
                continue;
            }
            int64_t erster = INT64_MAX;
            for (auto& k : kandidaten[i])
                erster = std::min(erster, k.first);
            stopp = std::max(stopp, erster);
        }
        for (int i = 0; i < 3; ++i) {
            int64_t bester = INT64_MIN;
            for (auto& k : kandidaten[i]) {
                if (alle && k.first > stopp) continue;
                if (k.first > bester) {
                    bester = k.first;
                    treffer[i] = k.second;
                }
            }
        }
    }

    // All refusals lie above, so a refused triangle leaves both lists untouched.
    auto* d = new TNetzDreieck();
    VorneEinfuegen(dreiecke, d);
    const TVektor* ecken[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        if (treffer[i]) continue;
        auto* p = new TNetzPunkt(*ecken[i]);
        VorneEinfuegen(punkte, p);
        // Also done without reuse once an index exists, so that it stays complete for later calls.
        if (raster_) raster_->VorneEinfuegen(p);
        treffer[i] = p;
    }
    // Records the head the index now covers. A point pushed from outside changes the head and so
    // forces a rebuild; a moved point does not show here and needs SetDirty.
    if (raster_) rasterKopf_ = punkte;
    d->eckeA = treffer[0];
    d->eckeB = treffer[1];
    d->eckeC = treffer[2];
    // Sets the word directly, because SetDirty would throw away the index just brought up to date.
    dirty = 1;
    return 1;
}

int16_t TNetz::AddViereck(const TVektor& p1, const TVektor& p2, const TVektor& p3,
                          const TVektor& p4, int16_t reuse) {
    // The quadrilateral is split along p2-p4. If the second half is refused the result is 0, but
    // the first triangle stays in the mesh.
    if (!AddDreieck(p1, p2, p4, reuse)) return 0;
    return AddDreieck(p2, p3, p4, reuse);
}

int16_t TNetz::AddFuenfeck(const TVektor& m, const TVektor& p1, const TVektor& p2,
                           const TVektor& p3, const TVektor& p4, const TVektor& p5, int16_t reuse) {
    // && evaluates from left to right and stops at the first 0; triangles added before that
    // remain.
    return AddDreieck(m, p1, p2, reuse) && AddDreieck(m, p2, p3, reuse) &&
           AddDreieck(m, p3, p4, reuse) && AddDreieck(m, p4, p5, reuse) &&
           AddDreieck(m, p5, p1, reuse);
}

int16_t TNetz::AddQuader(const TVektor& p, const TVektor& q, int16_t form) {
    double x0 = std::min(p.a, q.a), x1 = std::max(p.a, q.a);
    double y0 = std::min(p.b, q.b), y1 = std::max(p.b, q.b);
    double z0 = std::min(p.c, q.c), z1 = std::max(p.c, q.c);
    // Corners 0 to 3 lie at z1, and corner i + 4 lies at z0 directly below corner i.
    const TVektor k[8] = {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1},
                          {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};

    if (form) {
        static const int flaechen[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6},
                                           {4, 0, 3, 7}, {2, 6, 7, 3}, {0, 4, 5, 1}};
        // Reuse welds the 24 face corners to 8 points. A refusal returns without removing the
        // faces already added.
        for (const auto& f : flaechen)
            if (!AddViereck(k[f[0]], k[f[1]], k[f[2]], k[f[3]], 1)) return 0;
        return 1;
    }

    // Fast form: eight new points and twelve triangles in front of the lists, no tests.
    TNetzPunkt* pt[8];
    for (int i = 0; i < 8; ++i)
        pt[i] = new TNetzPunkt(k[i]);
    for (int i = 0; i < 8; ++i) {
        // Links the points as a block in front of the old list, so k[0] becomes the head and k[7]
        // precedes the former head.
        pt[i]->vorgaenger = i > 0 ? pt[i - 1] : nullptr;
        pt[i]->nachfolger = i < 7 ? pt[i + 1] : punkte;
    }
    if (punkte) punkte->vorgaenger = pt[7];
    // The changed head also makes the next AddDreieck discard an index that does not know these
    // points.
    punkte = pt[0];

    static const int ecken[12][3] = {{0, 1, 2}, {2, 3, 0}, {3, 2, 6}, {6, 7, 3},
                                     {1, 5, 6}, {6, 2, 1}, {5, 4, 7}, {7, 6, 5},
                                     {4, 0, 3}, {3, 7, 4}, {4, 5, 1}, {1, 0, 4}};
    TNetzDreieck* dr[12];
    for (int i = 0; i < 12; ++i)
        dr[i] = new TNetzDreieck(pt[ecken[i][0]], pt[ecken[i][1]], pt[ecken[i][2]]);
    for (int i = 0; i < 12; ++i) {
        dr[i]->vorgaenger = i > 0 ? dr[i - 1] : nullptr;
        dr[i]->nachfolger = i < 11 ? dr[i + 1] : dreiecke;
    }
    if (dreiecke) dreiecke->vorgaenger = dr[11];
    dreiecke = dr[0];
    dirty = 1;
    return 1;
}

int16_t TNetz::AddRotation(const TNetzPunkt* profil, const TVektor& referenz, int16_t n, double h,
                           int16_t achse) {
    if (!profil || !profil->nachfolger) return 0;
    if (n < 1) return 0;

    // Orientation of the profile taken as a closed polygon
    TVektor s;
    // Sums the area vector over the edges, closing from the last point to the first. Its sign is
    // opposite to the counter-clockwise normal: the square (0,0), (1,0), (1,1), (0,1) in x-y gives
    // s.c = -2. With two points the terms cancel to zero, so orientierung is false whatever
    // referenz is.
    for (const TNetzPunkt* p = profil; p; p = p->Naechster()) {
        const TVektor& P = p->position;
        const TVektor& Q = p->nachfolger ? p->Naechster()->position : profil->position;
        s.a += (P.c - Q.c) * (P.b + Q.b);
        s.b += (P.a - Q.a) * (P.c + Q.c);
        s.c += (P.b - Q.b) * (P.a + Q.a);
    }
    bool orientierung = Skalarprodukt(referenz, s) > 0.0;

    // Centre point
    TVektor zentrum = profil->position;
    // Halves repeatedly and leaves out the last point, so later points weigh more than in a mean:
    // x values 0, 4, 8, 100 give 2, then 5.
    for (const TNetzPunkt* p = profil->Naechster(); p && p->nachfolger; p = p->Naechster())
        zentrum = (zentrum + p->position) / 2.0;

    double w = kZweiPi / n;
    // Adding w repeatedly may end slightly above 2 pi; the bound's slack of 1e-5 keeps that last
    // step. No extra step slips in, as even n = 32767 has w of about 1.9e-4.
    for (double theta = w; theta <= kRotationsGrenze; theta += w) {
        for (const TNetzPunkt* p = profil; p->nachfolger; p = p->Naechster()) {
            const TVektor& pk = p->position;
            const TVektor& pk1 = p->Naechster()->position;
            TVektor A = DrehePunktAchse(pk, theta - w, achse, h, zentrum);
            TVektor B = DrehePunktAchse(pk1, theta - w, achse, h, zentrum);
            TVektor D = DrehePunktAchse(pk1, theta, achse, h, zentrum);
            TVektor E = DrehePunktAchse(pk, theta, achse, h, zentrum);
            // Both branches split the strip A, B, D, E along A-D; the second swaps the first two
            // corners of each triangle and thereby turns the faces round.
            if (!orientierung) {
                // Results are ignored on purpose of the shape: where pk lies on the axis, A and E
                // coincide and that half is refused, while the other half closes the tip.
                AddDreieck(A, B, D, 1);
                AddDreieck(D, E, A, 1);
            } else {
                AddDreieck(B, A, D, 1);
                AddDreieck(E, D, A, 1);
            }
        }
    }
    dirty = 1;
    return 1;
}

void TNetz::OrdneEcken() {
    // The dirty word stays as it is, since the order of corners has no influence on the bounds.
    for (TNetzDreieck* d = dreiecke; d; d = d->Naechster())
        d->OrdneEcken();
}

namespace {

// Takes in triangle corners, not the point list, so points without a triangle do not widen the
// bounds.
template <class Abbildung> void SammleEcken(TNetz& n, const Abbildung& abbilden) {
    if (!n.dreiecke) {
        n.minX = n.maxX = n.minY = n.maxY = n.minZ = n.maxZ = 0.0;
        return;
    }
    TVektor s = abbilden(n.dreiecke->eckeA->position);
    n.minX = n.maxX = s.a;
    n.minY = n.maxY = s.b;
    n.minZ = n.maxZ = s.c;
    // The else is sound because minimum and maximum start from the same corner: a value below the
    // minimum cannot also exceed the maximum.
    auto erweitere = [&](const TVektor& v) {
        if (v.a < n.minX)
            n.minX = v.a;
        else if (v.a > n.maxX)
            n.maxX = v.a;
        if (v.b < n.minY)
            n.minY = v.b;
        else if (v.b > n.maxY)
            n.maxY = v.b;
        if (v.c < n.minZ)
            n.minZ = v.c;
        else if (v.c > n.maxZ)
            n.maxZ = v.c;
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        erweitere(abbilden(d->eckeA->position));
        erweitere(abbilden(d->eckeB->position));
        erweitere(abbilden(d->eckeC->position));
    }
}

} // namespace

void TNetz::BerechneGrenzen() {
    // Both kinds of bounds share the same fields, so a clean mesh is not enough; the status must
    // also say that the stored values are of this kind.
    if (dirty == 0 && grenzenStatus == 1) return;
    SammleEcken(*this, [](const TVektor& v) { return v; });
    grenzenStatus = 1;
    dirty = 0;
}

void TNetz::BerechneGrenzenTransformiert(TKoordinatensystem f) {
    if (dirty == 0 && grenzenStatus == 2 && grenzenSystem.IstGleich(f)) return;
    SammleEcken(*this, [&f](const TVektor& v) { return f.WeltZuLokal(v); });
    grenzenStatus = 2;
    // Kept for the comparison on the next call: another frame forces a new computation even when
    // the mesh is clean.
    grenzenSystem.Uebernimm(f);
    dirty = 0;
}

TNetzDreieck* TNetz::SortDreiecke(int16_t modus, const TVektor* blickpunkt,
                                  const TVektor* blickrichtung) {
    // The comparisons read this shared state, so it has to be set before sorting. A null vector
    // leaves the one from an earlier call in force, for other meshes too.
    dreieckSortierung.modus = modus;
    if (blickpunkt) dreieckSortierung.blickpunkt = *blickpunkt;
    if (blickrichtung) dreieckSortierung.blickrichtung = *blickrichtung;
    // Sorting relinks the triangles, so the head must be taken from the result. Points are not
    // touched, and the point index stays valid.
    dreiecke = ListenSortierung(1, 1).Sortiere(dreiecke);
    return dreiecke;
}

int32_t TNetz::AnzahlPunkte() const {
    int32_t n = 0;
    for (TNetzPunkt* p = punkte; p; p = p->Naechster())
        ++n;
    return n;
}

int32_t TNetz::AnzahlDreiecke() const {
    int32_t n = 0;
    for (TNetzDreieck* d = dreiecke; d; d = d->Naechster())
        ++n;
    return n;
}
