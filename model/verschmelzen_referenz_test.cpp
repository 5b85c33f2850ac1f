// Welding and normals against a frozen copy of the former procedure: every point, triangle,
// normal, mark and flag must come out the same, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include "model/material.h"
#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "model/sortierung.h"

namespace referenz {

// Compares each axis on its own, so the neighbourhood is a box and not a ball, with its faces
// included. A NaN difference or a negative t makes the answer false, even for identical points.
bool Nah(const TVektor& p, const TVektor& q, double t) {
    return std::fabs(p.a - q.a) <= t && std::fabs(p.b - q.b) <= t && std::fabs(p.c - q.c) <= t;
}

// One NaN or infinite coordinate is enough to send the whole mesh through VerschmelzeSchritt, see
// VerschmelzeNetz.
bool Endlich(const TVektor& v) {
    return std::isfinite(v.a) && std::isfinite(v.b) && std::isfinite(v.c);
}

// Unlinks before deleting, as the neighbours' links must not lead to freed memory. Corners that
// still name the point have to be redirected or gone by then.
void EntfernePunkt(TNetz& n, TNetzPunkt* p) {
    Ausketten(n.punkte, p);
    delete p;
}

void EntferneDreieck(TNetz& n, TNetzDreieck* d) {
    Ausketten(n.dreiecke, d);
    delete d;
}

// A survivor can itself be merged later, so the map may hold chains: with r to q and q to p, a
// corner on r ends at p. The walk terminates because a merged point has left the list and never
// becomes a survivor again.
void LenkeEckenUm(TNetz& n, std::unordered_map<TNetzPunkt*, TNetzPunkt*>& ziel) {
    if (ziel.empty()) return;
    auto finde = [&ziel](TNetzPunkt* p) {
        auto it = ziel.find(p);
        while (it != ziel.end()) {
            p = it->second;
            it = ziel.find(p);
        }
        return p;
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        d->eckeA = finde(d->eckeA);
        d->eckeB = finde(d->eckeB);
        d->eckeC = finde(d->eckeC);
    }
}

// Walks the list sorted by x, so a scan may stop at the first point that lies more than t away in
// x. The tests are written as "not greater than t", which lets a NaN difference pass as near; Nah
// would reject it. With t = -1 ordinary coordinates stop each scan at its first point.
void VerschmelzeSchritt(TNetz& n, double t) {
    std::unordered_map<TNetzPunkt*, TNetzPunkt*> ziel;
    std::vector<TNetzPunkt*> weg;
    // Merged points are unlinked at once but kept in weg, since triangle corners and the map still
    // refer to them. They are freed only after LenkeEckenUm.
    auto verschmelze = [&](TNetzPunkt* p, TNetzPunkt* q) {
        ziel[q] = p;
        Ausketten(n.punkte, q);
        weg.push_back(q);
    };
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        for (TNetzPunkt* q = p->Voriger(); q;) {
            // The neighbour is read before a merge, because q leaves the list there and its links
            // can no longer be relied on.
            TNetzPunkt* vor = q->Voriger();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                verschmelze(p, q);
            q = vor;
        }
        for (TNetzPunkt* q = p->Naechster(); q;) {
            TNetzPunkt* nach = q->Naechster();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                verschmelze(p, q);
            q = nach;
        }
    }
    LenkeEckenUm(n, ziel);
    for (TNetzPunkt* q : weg)
        delete q;
}

// Needs finite positions, a finite t >= 0 and pkt in the order of the sorted list, because the
// position in pkt decides who survives. Points are hashed into cells, and each survivor then
// claims the later points within t from the cells around it.
void VerschmelzeRaster(TNetz& n, double t, const std::vector<TNetzPunkt*>& pkt) {
    // The lower bound keeps the cell size above zero when t is 0, where only points with equal
    // coordinates merge.
    const double groesse = std::max(4.0 * t, 1e-9);
    const int32_t anzahl = static_cast<int32_t>(pkt.size());
    std::vector<TVektor> pos(pkt.size());
    for (size_t i = 0; i < pkt.size(); ++i)
        pos[i] = pkt[i]->position;
    schnell::Tabelle<schnell::Zelle> zellen(pkt.size());
    std::vector<int32_t> weiter(pkt.size(), -1);
    // Filled from the back with each point put at the head, so every cell chain runs in ascending
    // order. For points 2 and 5 in one cell the head is 2, then 5, then -1.
    for (int32_t i = anzahl - 1; i >= 0; --i) {
        const TVektor& p = pos[static_cast<size_t>(i)];
        int32_t& kopf = zellen.Hole(schnell::ZelleVon(p.a, p.b, p.c, groesse), -1);
        weiter[static_cast<size_t>(i)] = kopf;
        kopf = i;
    }
    std::vector<int32_t> ziel(pkt.size(), -1);
    bool verschmolzen = false;
    // Going upwards with survivors only sends each point to the first earlier survivor in reach.
    // At x = 0, 0.8t and 1.6t point 0 takes point 1, while point 2 is too far from 0 and survives,
    // as point 1 may no longer claim anything.
    for (int32_t i = 0; i < anzahl; ++i) {
        if (ziel[static_cast<size_t>(i)] >= 0) continue;
        const TVektor& p = pos[static_cast<size_t>(i)];
        schnell::FuerNachbarzellen(p.a, p.b, p.c, groesse, [&](const schnell::Zelle& z) {
            const int32_t* kopf = zellen.Finde(z);
            for (int32_t j = kopf ? *kopf : -1; j >= 0; j = weiter[static_cast<size_t>(j)]) {
                // Requiring j > i means a survivor is never merged afterwards. The entries in ziel
                // are therefore one step long, and no chain has to be followed as in LenkeEckenUm.
                if (j > i && ziel[static_cast<size_t>(j)] < 0 &&
                    Nah(p, pos[static_cast<size_t>(j)], t)) {
                    ziel[static_cast<size_t>(j)] = i;
                    verschmolzen = true;
                }
            }
        });
    }
    if (!verschmolzen) return;
    schnell::Tabelle<const TNetzPunkt*> nummer(pkt.size());
    for (int32_t i = 0; i < anzahl; ++i)
        nummer.Hole(pkt[static_cast<size_t>(i)], i);
    // A corner that is not in this mesh's point list has no number and stays as it is.
    auto ueberlebender = [&](TNetzPunkt* e) {
        const int32_t* nr = nummer.Finde(e);
        if (!nr || ziel[static_cast<size_t>(*nr)] < 0) return e;
        return pkt[static_cast<size_t>(ziel[static_cast<size_t>(*nr)])];
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        d->eckeA = ueberlebender(d->eckeA);
        d->eckeB = ueberlebender(d->eckeB);
        d->eckeC = ueberlebender(d->eckeC);
    }
    // Runs after the corners have been redirected, so no triangle that named a listed point is
    // left pointing at a freed one.
    for (int32_t j = 0; j < anzahl; ++j)
        if (ziel[static_cast<size_t>(j)] >= 0) EntfernePunkt(n, pkt[static_cast<size_t>(j)]);
}

void VerschmelzeNetz(TNetz& n, double t) {
    // The sort and the merges change the point list, so the mesh gives up its point grid before
    // either happens.
    n.VergissPunktRaster();
    n.punkte = ListenSortierung(1, 1).Sortiere(n.punkte);
    std::vector<TNetzPunkt*> pkt;
    // A negative tolerance is finite but still takes the scanning path, just like NaN or infinity.
    bool endlich = std::isfinite(t) && t >= 0.0;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        pkt.push_back(p);
        endlich = endlich && Endlich(p->position);
    }
    if (endlich)
        VerschmelzeRaster(n, t, pkt);
    else
        VerschmelzeSchritt(n, t);
}

void EntferneEntartete(TNetz& n, double t) {
    for (TNetzDreieck* d = n.dreiecke; d;) {
        // The successor is fetched first because d may be deleted in this step.
        TNetzDreieck* weiter = d->Naechster();
        const TVektor &a = d->eckeA->position, &b = d->eckeB->position, &c = d->eckeC->position;
        if (Nah(a, b, t) || Nah(a, c, t) || Nah(b, c, t)) EntferneDreieck(n, d);
        d = weiter;
    }
}

// Works in one direction only and ignores corner order: (a,a,b) lies within (a,b,c), but (a,b,c)
// does not lie within (a,a,b). Which triangle is passed first therefore decides the answer.
bool IstDoppelt(const TNetzDreieck& t, const TNetzDreieck& u) {
    auto hat = [&u](const TNetzPunkt* p) { return p == u.eckeA || p == u.eckeB || p == u.eckeC; };
    return hat(t.eckeA) && hat(t.eckeB) && hat(t.eckeC);
}

// The current triangle stays and its neighbours go, so the loop can safely continue from d. The
// inner loops repeat because each removal brings a new neighbour next to d. Duplicates further
// apart in the list are left alone.
void EntferneDoppelte(TNetz& n) {
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        while (d->Voriger() && IstDoppelt(*d, *d->Voriger()))
            EntferneDreieck(n, d->Voriger());
        while (d->Naechster() && IstDoppelt(*d, *d->Naechster()))
            EntferneDreieck(n, d->Naechster());
    }
}

void EntferneKollineare(TNetz& n) {
    schnell::Tabelle<const TNetzPunkt*> benutzt;
    bool gezaehlt = false;
    for (TNetzDreieck* d = n.dreiecke; d;) {
        TNetzDreieck* weiter = d->Naechster();
        TNetzPunkt *a = d->eckeA, *b = d->eckeB, *c = d->eckeC;
        // The absolute value covers both ways of lying on a line, at 0 and at 180 degrees. An edge
        // of length zero has cosine 0 and so does not count as collinear here; EntferneEntartete
        // handles such triangles when t >= 0.
        if (1.0 - std::fabs(CosWinkel(b->position - a->position, c->position - a->position)) <=
            kNetzEpsilon) {
            // Usage is counted only at the first hit, while d is still in the list. The three
            // decrements below then take d's own share out again, also when a corner occurs twice.
            if (!gezaehlt) {
                for (TNetzDreieck* e = n.dreiecke; e; e = e->Naechster()) {
                    ++benutzt.Hole(e->eckeA);
                    ++benutzt.Hole(e->eckeB);
                    ++benutzt.Hole(e->eckeC);
                }
                gezaehlt = true;
            }
            Ausketten(n.dreiecke, d);
            --benutzt.Hole(a);
            --benutzt.Hole(b);
            --benutzt.Hole(c);
            // All three answers are settled before anything is freed. The comparisons with the
            // earlier corners keep a point that occurs twice from being deleted twice.
            bool weg[3] = {benutzt.Hole(a) == 0, benutzt.Hole(b) == 0 && b != a,
                           benutzt.Hole(c) == 0 && c != a && c != b};
            TNetzPunkt* ecken[3] = {a, b, c};
            for (int i = 0; i < 3; ++i)
                if (weg[i]) EntfernePunkt(n, ecken[i]);
            delete d;
        }
        d = weiter;
    }
}

// Each pass covers all meshes before the next one starts, and no mesh is skipped for being clean.
// The order matters: merging points creates triangles with a repeated corner, which the second
// pass takes out before duplicates and collinear ones are looked for.
void VerschmelzePunkte(TNetzKoerper& k, double t) {
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        if (n->punkte) VerschmelzeNetz(*n, t);
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        EntferneEntartete(*n, t);
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        EntferneDoppelte(*n);
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        EntferneKollineare(*n);
    k.SetAlleGeaendert();
}

// Sums the products edge by edge; the result is perpendicular to the triangle and twice its area
// long before it is normalised. For (0,0,0), (1,0,0), (0,1,0) only the third component is left,
// 1*1 = 1, giving (0,0,1). The order of the terms has to stay, since another order may round
// differently and the comparison is by bits.
void BerechneNormalen(TNetzKoerper& k) {
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor &A = d->eckeA->position, &B = d->eckeB->position, &C = d->eckeC->position;
            TVektor N(
                (A.b - B.b) * (A.c + B.c) + (B.b - C.b) * (B.c + C.c) + (C.b - A.b) * (C.c + A.c),
                (A.c - B.c) * (A.a + B.a) + (B.c - C.c) * (B.a + C.a) + (C.c - A.c) * (C.a + A.a),
                (A.a - B.a) * (A.b + B.b) + (B.a - C.a) * (B.b + C.b) + (C.a - A.a) * (C.b + A.b));
            TVektor::Normiere(N);
            d->normale = N;
        }
}

// Reads the face normals stored in the triangles, so BerechneNormalen has to run first. Meshes
// without material or with another shading keep the point normals they had.
void BerechnePunktnormalen(TNetzKoerper& k) {
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        if (!n->material || MaterialSchattierung(*n->material) != 2) continue;
        schnell::Tabelle<const TNetzPunkt*> nummer;
        std::vector<TNetzPunkt*> pkt;
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
            nummer.Hole(p, static_cast<int32_t>(pkt.size()));
            pkt.push_back(p);
        }
        std::vector<TVektor> summe(pkt.size());
        std::vector<int32_t> anzahl(pkt.size(), 0);
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            TNetzPunkt* ecken[3] = {d->eckeA, d->eckeB, d->eckeC};
            for (int i = 0; i < 3; ++i) {
                // A triangle that names a point twice still counts once for it: for (a,a,b) the
                // second a is skipped.
                if ((i >= 1 && ecken[i] == ecken[0]) || (i == 2 && ecken[2] == ecken[1])) continue;
                const int32_t* nr = nummer.Finde(ecken[i]);
                if (!nr) continue;
                summe[static_cast<size_t>(*nr)] += d->normale;
                ++anzahl[static_cast<size_t>(*nr)];
            }
        }
        for (size_t i = 0; i < pkt.size(); ++i) {
            // A point without triangles gets the x axis. Opposing faces, say (0,0,1) and (0,0,-1),
            // cancel to zero, and Normiere turns that into the x axis as well.
            TVektor v = anzahl[i] > 0 ? summe[i] / anzahl[i] : TVektor(1, 0, 0);
            TVektor::Normiere(v);
            pkt[i]->normale = v;
        }
    }
}

// Face normals need the welded corners, and point normals need the face normals, so these steps
// cannot change places.
void InitRender(TNetzKoerper& k) {
    VerschmelzePunkte(k, kVerschmelzToleranz);
    BerechneNormalen(k);
    BerechnePunktnormalen(k);
    k.BerechneAlleGrenzen();
}

} // namespace referenz

namespace {

constexpr double kPi = 3.14159265358979323846;

// One mesh as positions, corner numbers, marks and shading; built the same way every time.
struct NetzBeschreibung {
    std::vector<TVektor> pos;
    // Each entry holds three indices into pos; repeated indices are allowed and yield degenerate
    // triangles.
    std::vector<std::array<int, 3>> dreiecke;
    // Runs parallel to dreiecke, one mark per triangle, as Baue reads both with the same index.
    std::vector<int16_t> marken;
    // Shading 2 is the value for which point normals are computed.
    int16_t schattierung = 2;
    // Instead of the lists: a UV sphere of this many rings (with or without point reuse).
    int kugelRinge = 0;
    int16_t kugelReuse = 1;
    TVektor kugelMitte;
};

// Builds m rings of 2 * m segments, with steps of pi / m in both directions. The last segment ends
// at an angle of 2 * pi instead of returning to 0, and the lower pole uses the sine of a rounded
// pi. Points there may differ in their last bits, which gives the welding something to close.
void Kugel(TNetz* n, const TVektor& c, double r, int m, int16_t reuse) {
    auto p = [&](int i, int j) {
        const double th = kPi * i / m, ph = kPi * j / m;
        return TVektor(c.a + r * std::sin(th) * std::cos(ph), c.b + r * std::cos(th),
                       c.c + r * std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 2 * m; ++j) {
            // At the poles one edge of a quad would shrink to a point, so these two rows are made
            // of single triangles.
            if (i == 0)
                n->AddDreieck(p(0, j), p(1, j + 1), p(1, j), reuse);
            else if (i == m - 1)
                n->AddDreieck(p(i, j), p(i, j + 1), p(m, j), reuse);
            else
                n->AddViereck(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j), reuse);
        }
}

// Points and triangles numbered in their list order at build time, to name survivors.
struct Nummern {
    // The keys are addresses, which differ between two bodies, while the numbers agree for equal
    // input. That is what makes the two results comparable.
    std::map<const TNetzPunkt*, int> punkt;
    std::map<const TNetzDreieck*, int> dreieck;
};

// The caller owns the returned body. Calling it twice with the same description gives two
// independent bodies whose numbers match, since any randomness has already gone into the
// description.
TNetzKoerper* Baue(const std::vector<NetzBeschreibung>& netze, Nummern& nr) {
    auto* k = new TNetzKoerper;
    for (const NetzBeschreibung& b : netze) {
        auto* n = new TNetz;
        n->material->schattierung = b.schattierung;
        if (b.kugelRinge > 0) {
            Kugel(n, b.kugelMitte, 18, b.kugelRinge, b.kugelReuse);
        } else {
            std::vector<TNetzPunkt*> p;
            for (const TVektor& v : b.pos)
                p.push_back(new TNetzPunkt(v));
            // Inserting at the front from the last to the first leaves the list in the order of
            // pos.
            for (auto it = p.rbegin(); it != p.rend(); ++it)
                VorneEinfuegen(n->punkte, *it);
            // The index is unsigned, so the loop tests before it decrements and still reaches
            // entry 0.
            for (size_t i = b.dreiecke.size(); i-- > 0;) {
                const auto& e = b.dreiecke[i];
                auto* d =
                    new TNetzDreieck(p[static_cast<size_t>(e[0])], p[static_cast<size_t>(e[1])],
                                     p[static_cast<size_t>(e[2])]);
                d->marke = b.marken[i];
                VorneEinfuegen(n->dreiecke, d);
            }
        }
        k->AddNetz(n);
    }
    // Both counters run on across the meshes, so a number also tells which mesh a point or
    // triangle came from.
    int i = 0, j = 0;
    for (TNetz* n = k->netze; n; n = n->Naechstes()) {
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            nr.punkt[p] = i++;
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            nr.dreieck[d] = j++;
    }
    return k;
}

// Everything welding and the normals may change, as bits.
struct Zustand {
    // In punkte a -1 opens each mesh, so a point that moved to a neighbouring mesh would not go
    // unnoticed.
    std::vector<int> punkte, dreiecke;
    std::vector<std::array<int, 3>> ecken;
    std::vector<uint64_t> bits; // positions and normals of points, normals of triangles
    std::vector<int> marken, dirty;
    int geaendert = 0;
    std::vector<double> grenzen;
    bool operator==(const Zustand&) const = default;
};

// Equal bits are stricter and more lenient than ==: 0.0 and -0.0 differ, while a NaN matches the
// same NaN. Without this, meshes with NaN coordinates could never compare equal.
void Bits(std::vector<uint64_t>& b, const TVektor& v) {
    for (double x : {v.a, v.b, v.c}) {
        uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        b.push_back(u);
    }
}

// Corners are only looked up by address and never followed, so one that names a point outside its
// mesh's list can still be read. An address that Baue did not number makes at() throw.
Zustand Lies(const TNetzKoerper& k, const Nummern& nr) {
    Zustand z;
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        z.punkte.push_back(-1);
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
            z.punkte.push_back(nr.punkt.at(p));
            Bits(z.bits, p->position);
            Bits(z.bits, p->normale);
        }
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            z.dreiecke.push_back(nr.dreieck.at(d));
            z.ecken.push_back(
                {nr.punkt.at(d->eckeA), nr.punkt.at(d->eckeB), nr.punkt.at(d->eckeC)});
            Bits(z.bits, d->normale);
            z.marken.push_back(d->marke);
        }
        z.dirty.push_back(n->dirty);
        for (double g : {n->minX, n->maxX, n->minY, n->maxY, n->minZ, n->maxZ})
            z.grenzen.push_back(g);
    }
    z.geaendert = k.IstGeaendert();
    return z;
}

// Random points on a coarse lattice, jittered around the tolerance t, with exact duplicates,
// far-out and non-finite coordinates where asked, and triangles of random corners (some
// degenerate, some repeated next to each other, some collinear).
NetzBeschreibung Zufall(std::mt19937& z, int anzahl, double t, double gitter, bool unendlich) {
    NetzBeschreibung b;
    // Five steps per axis give 125 lattice nodes, so a few hundred points are bound to meet on
    // some of them.
    std::uniform_int_distribution<int> stufe(0, 4);
    std::uniform_real_distribution<double> zittern(-1.5 * t, 1.5 * t);
    std::uniform_int_distribution<int> art(0, 9);
    for (int i = 0; i < anzahl; ++i) {
        TVektor v(stufe(z) * gitter, stufe(z) * gitter, stufe(z) * gitter);
        switch (art(z)) {
        case 0:
        case 1:
            if (!b.pos.empty())
                v = b.pos[std::uniform_int_distribution<size_t>(0, b.pos.size() - 1)(z)];
            break;
        case 2: // just within and just outside the tolerance on one axis
            if (!b.pos.empty()) {
                v = b.pos.back();
                // Odd i lands just below t and even i just above it, while i % 3 picks the axis.
                // Together they reach every pairing of side and axis.
                const double d = (i % 2 ? std::nextafter(t, 0.0) : std::nextafter(t, 1.0));
                (i % 3 == 0 ? v.a : i % 3 == 1 ? v.b : v.c) += d;
            }
            break;
        case 3:
        case 4:
        case 5:
            // Each axis moves by up to 1.5 * t, so two points of one node may be up to 3 * t
            // apart, which allows both merging and staying separate.
            v += TVektor(zittern(z), zittern(z), zittern(z));
            break;
        default:
            break;
        }
        b.pos.push_back(v);
    }
    if (unendlich && anzahl > 3) {
        // Only the second and third coordinates are spoilt; x, the sort key, stays finite.
        b.pos[1].b = std::numeric_limits<double>::quiet_NaN();
        b.pos[2].c = std::numeric_limits<double>::infinity();
    }
    std::uniform_int_distribution<int> wahl(0, anzahl - 1);
    for (int i = 0; i < 2 * anzahl; ++i) {
        std::array<int, 3> d{wahl(z), wahl(z), wahl(z)};
        b.dreiecke.push_back(d);
        b.marken.push_back(static_cast<int16_t>(i % 4));
        // The copy turns the corners and carries mark 7, while the others carry 0 to 3. The marks
        // therefore show which of the two was kept.
        if (i % 6 == 0) {
            b.dreiecke.push_back({d[1], d[2], d[0]});
            b.marken.push_back(7);
        }
    }
    b.schattierung = static_cast<int16_t>(art(z) < 7 ? 2 : 1);
    return b;
}

TEST(VerschmelzenReferenz, GleichesErgebnisWieDieFruehereFassung) {
    const double t = kVerschmelzToleranz;
    struct Fall {
        const char* was;
        // Meshes per body and points per mesh; the latter grows by 37 with every round, for
        // instance from 300 to 485.
        int netze, punkte;
        double toleranz, gitter;
        bool unendlich;
        int kugelRinge; // > 0: the meshes are spheres
        int16_t kugelReuse;
    } faelle[] = {
        {"dicht, eine Toleranz Abstand", 1, 300, t, t, false, 0, 1},
        {"dicht, mehrere Netze", 4, 150, t, 2 * t, false, 0, 1},
        {"weit, kaum Nachbarn", 2, 400, t, 1.0, false, 0, 1},
        {"weit draussen, drei Zellen je Achse", 2, 300, t, 2e7, false, 0, 1},
        {"wenige je x", 2, 40, t, 0.5, false, 0, 1},
        {"Toleranz 0", 2, 200, 0.0, t, false, 0, 1},
        {"grosse Toleranz", 2, 200, 0.3, 0.25, false, 0, 1},
        {"nicht endliche Koordinaten", 2, 120, t, t, true, 0, 1},
        {"nicht endliche Toleranz", 1, 80, std::numeric_limits<double>::infinity(), 1.0, false, 0,
         1},
        {"negative Toleranz", 1, 80, -1.0, t, false, 0, 1},
        {"Kugeln mit Reuse", 3, 0, t, 0, false, 17, 1},
        {"Kugeln ohne Reuse", 2, 0, t, 0, false, 12, 0},
    };
    // A fixed seed makes failures repeatable. The generator is shared by all cases, so inserting
    // or moving a random case changes the input of those after it.
    std::mt19937 zufall(11);
    for (const Fall& f : faelle) {
        for (int runde = 0; runde < 6; ++runde) {
            std::vector<NetzBeschreibung> netze;
            for (int i = 0; i < f.netze; ++i) {
                if (f.kugelRinge > 0) {
                    NetzBeschreibung b;
                    b.kugelRinge = f.kugelRinge + runde;
                    b.kugelReuse = f.kugelReuse;
                    b.kugelMitte = TVektor(40.0 * i, 20, -15.5 * runde);
                    // The second sphere is not Phong shaded, so its point normals have to stay
                    // untouched.
                    b.schattierung = static_cast<int16_t>(i == 1 ? 1 : 2);
                    netze.push_back(b);
                } else {
                    // Jitter is always scaled by t and not by the case's own tolerance. A
                    // tolerance of 0 therefore meets nearly equal points that it must keep apart.
                    netze.push_back(
                        Zufall(zufall, f.punkte + 37 * runde, t, f.gitter, f.unendlich));
                }
            }
            if (runde == 5) netze.push_back(NetzBeschreibung{}); // an empty mesh among them
            Nummern nrAlt, nrNeu;
            TNetzKoerper* alt = Baue(netze, nrAlt);
            TNetzKoerper* neu = Baue(netze, nrNeu);
            // Cleared after building, so that the flag read by Lies comes from the welding.
            alt->ClearGeaendert();
            neu->ClearGeaendert();
            referenz::VerschmelzePunkte(*alt, f.toleranz);
            neu->VerschmelzePunkte(f.toleranz);
            // Compared before the normals are computed as well, so that a difference in the
            // welding shows up on its own.
            EXPECT_TRUE(Lies(*alt, nrAlt) == Lies(*neu, nrNeu)) << f.was << " " << runde;
            referenz::BerechneNormalen(*alt);
            neu->BerechneNormalen();
            referenz::BerechnePunktnormalen(*alt);
            neu->BerechnePunktnormalen();
            EXPECT_TRUE(Lies(*alt, nrAlt) == Lies(*neu, nrNeu)) << f.was << " " << runde;
            delete alt;
            delete neu;

            // The whole render preparation from the start.
            Nummern nrA, nrB;
            TNetzKoerper* a = Baue(netze, nrA);
            TNetzKoerper* b = Baue(netze, nrB);
            // The case's tolerance plays no part here, as the reference welds with
            // kVerschmelzToleranz.
            referenz::InitRender(*a);
            b->InitRender();
            EXPECT_TRUE(Lies(*a, nrA) == Lies(*b, nrB)) << f.was << " " << runde;
            delete a;
            delete b;
        }
    }
}

// A clean grid of triangles with one defect of each kind in turn, early or late in the list,
// beside a clean mesh: the passes after the point merge find the one defect as before.
TEST(VerschmelzenReferenz, EinFehlerInEinemSonstSauberenNetz) {
    NetzBeschreibung sauber;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            sauber.pos.push_back(TVektor(i, j, 0.3 * ((i * j) % 4)));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // Point (i, j) has number 6 * i + j, so a + 6 is the next one in i and a + 1 the next
            // in j. The 25 cells give 50 triangles.
            const int a = 6 * i + j;
            sauber.dreiecke.push_back({a, a + 6, a + 1});
            sauber.dreiecke.push_back({a + 6, a + 7, a + 1});
        }
    sauber.marken.assign(sauber.dreiecke.size(), 0);
    const double t = kVerschmelzToleranz;
    // With -1 nothing counts as near, so the search for duplicates and collinear triangles has to
    // work without the tolerance pass before it.
    for (const double toleranz : {t, -1.0})
        for (int fehler = 0; fehler < 5; ++fehler)
            for (const size_t stelle : {size_t{1}, size_t{30}, size_t{49}}) {
                NetzBeschreibung b = sauber;
                // Copied out, because the insertion below shifts the entries of b.dreiecke.
                const std::array<int, 3> vor = b.dreiecke[stelle - 1];
                std::array<int, 3> d{};
                if (fehler == 0) {
                    // two corners within the tolerance
                    b.pos.push_back(b.pos[7] + TVektor(t / 2, 0, 0));
                    d = {7, static_cast<int>(b.pos.size()) - 1, 20};
                } else if (fehler == 1) {
                    d = {vor[1], vor[2], vor[0]}; // the one before, turned
                } else if (fehler == 2 || fehler == 3) {
                    // a corner twice: within the one before, which is not within it
                    d = {vor[0], vor[0], vor[1]};
                } else {
                    // Points 7 and 21 are (1,1,0.3) and (3,3,0.3), so the middle is (2,2,0.3).
                    // Grid point 14 lies at (2,2,0), far enough away not to merge with it. When
                    // the triangle goes, the middle point goes too, as no other triangle uses it.
                    b.pos.push_back((b.pos[7] + b.pos[21]) * 0.5); // collinear
                    d = {7, 21, static_cast<int>(b.pos.size()) - 1};
                }
                // fehler 3: the defect before the triangle it repeats
                const size_t wo = fehler == 3 ? stelle - 1 : stelle;
                b.dreiecke.insert(b.dreiecke.begin() + static_cast<ptrdiff_t>(wo), d);
                // Baue reads one mark per triangle, so this list has to grow along with the
                // triangles.
                b.marken.push_back(5);
                const std::vector<NetzBeschreibung> netze{sauber, b};
                Nummern nrAlt, nrNeu;
                TNetzKoerper* alt = Baue(netze, nrAlt);
                TNetzKoerper* neu = Baue(netze, nrNeu);
                referenz::VerschmelzePunkte(*alt, toleranz);
                neu->VerschmelzePunkte(toleranz);
                const Zustand a = Lies(*alt, nrAlt), n = Lies(*neu, nrNeu);
                EXPECT_TRUE(a == n) << toleranz << " " << fehler << " " << stelle;
                // The defect is taken out (a corner twice without a tolerance takes the
                // triangle it lies within instead).
                if (toleranz > 0 || fehler == 1 || fehler == 4) {
                    // Both meshes are counted together: 50 clean triangles each, so 100 have to
                    // remain.
                    EXPECT_EQ(n.dreiecke.size(), 2 * sauber.dreiecke.size())
                        << toleranz << " " << fehler << " " << stelle;
                }
                delete alt;
                delete neu;
            }
}

// Triangles whose angle at the first corner lies about the collinear bound, opening from 0 and
// from 180 degrees, at coordinates from tiny to so large that the squares overflow.
TEST(VerschmelzenReferenz, KollineareAnDerGrenze) {
    for (const double skala : {1e-150, 1e-3, 1.0, 7e5, 1e150, 1e160}) {
        NetzBeschreibung b;
        for (const double f : {0.5, 0.98, 0.995, 0.999, 1.0, 1.001, 1.005, 1.02, 2.0, 50.0})
            for (const double seite : {1.0, -1.0}) {
                // At f = 1 the cosine sits on the bound itself; smaller f is inside and larger f
                // outside. With seite = -1 the same distance is measured from 180 degrees.
                const double c = seite * (1.0 - f * kNetzEpsilon);
                // Makes (c, w) a unit vector, so its angle to the x axis has cosine c.
                const double w = std::sqrt(1.0 - c * c);
                // pos grows by three per triangle, so the first corners are 9 * skala apart. A
                // triangle reaches at most 2 * skala to the right and 1.5 * skala to the left, so
                // they never overlap.
                const TVektor a(3.0 * skala * static_cast<double>(b.pos.size()), skala, 0);
                b.pos.push_back(a);
                b.pos.push_back(a + TVektor(2.0 * skala, 0, 0));
                b.pos.push_back(a + TVektor(1.5 * c * skala, 1.5 * w * skala, 0.0));
                const int n = static_cast<int>(b.pos.size());
                b.dreiecke.push_back({n - 3, n - 2, n - 1});
                b.marken.push_back(0);
            }
        // The negative tolerance rules out merging, so at small scales too the collinear test
        // alone decides.
        for (const double toleranz : {kVerschmelzToleranz, -1.0}) {
            Nummern nrAlt, nrNeu;
            TNetzKoerper* alt = Baue({b}, nrAlt);
            TNetzKoerper* neu = Baue({b}, nrNeu);
            referenz::VerschmelzePunkte(*alt, toleranz);
            neu->VerschmelzePunkte(toleranz);
            const Zustand za = Lies(*alt, nrAlt), zn = Lies(*neu, nrNeu);
            EXPECT_TRUE(za == zn) << skala << " " << toleranz;
            // Away from the extremes, those within the bound go and the others stay.
            if (skala == 1.0) {
                // Of 20 triangles, the five factors up to and including 1.0 go on both sides, and
                // the five above stay: 2 * 5 = 10.
                EXPECT_EQ(zn.dreiecke.size(), 10u) << toleranz;
            }
            delete alt;
            delete neu;
        }
    }
}

TEST(VerschmelzenReferenz, PunktnormalenMitEckenAusserhalbDerPunktliste) {
    // Corners that name points of another mesh, or points taken out of the list, count for
    // nobody, whatever those points' normals hold.
    std::mt19937 zufall(5);
    for (int runde = 0; runde < 8; ++runde) {
        std::vector<NetzBeschreibung> netze;
        for (int i = 0; i < 3; ++i)
            netze.push_back(Zufall(zufall, 60, kVerschmelzToleranz, 1.0, false));
        Nummern nrAlt, nrNeu;
        TNetzKoerper* alt = Baue(netze, nrAlt);
        TNetzKoerper* neu = Baue(netze, nrNeu);
        // Points taken out of a list are no longer freed by their mesh, so the test keeps and
        // deletes them itself.
        std::vector<TNetzPunkt*> draussen;
        for (TNetzKoerper* k : {alt, neu}) {
            TNetz* erstes = k->netze;
            TNetz* zweites = erstes->Naechstes();
            // Numbers and unit vectors in the foreign points' normals
            int i = 0;
            // Whole numbers in a foreign normal look like the list numbers that the tested code
            // parks there. A value of 1, for example, must not credit the triangle to point 1 of
            // the second mesh.
            for (TNetzPunkt* p = erstes->punkte; p; p = p->Naechster(), ++i)
                p->normale = i % 2 ? TVektor(i % 7, 0, 0) : TVektor(1, 0, 0);
            TNetzDreieck* d = zweites->dreiecke;
            d->eckeB = erstes->punkte->Naechster();
            d->Naechster()->eckeC = erstes->punkte;
            d->Naechster()->Naechster()->eckeA = erstes->punkte->Naechster()->Naechster();
            TNetzPunkt* weg = zweites->punkte->Naechster();
            Ausketten(zweites->punkte, weg);
            // A zero here reads as number 0, which belongs to another point of the list.
            weg->normale = TVektor(0, 0, 0);
            draussen.push_back(weg);
            d->Naechster()->Naechster()->Naechster()->eckeB = weg;
            // In odd rounds the first mesh is Phong too, so its made-up normals are replaced
            // before the second mesh is reached; in even rounds they stay.
            erstes->material->schattierung = static_cast<int16_t>(runde % 2 ? 2 : 1);
            zweites->material->schattierung = 2;
        }
        // Only the normals run here. Welding first could redirect or remove the very corners that
        // were set up above.
        referenz::BerechneNormalen(*alt);
        neu->BerechneNormalen();
        referenz::BerechnePunktnormalen(*alt);
        neu->BerechnePunktnormalen();
        EXPECT_TRUE(Lies(*alt, nrAlt) == Lies(*neu, nrNeu)) << runde;
        for (TNetzKoerper* k : {alt, neu}) {
            // The foreign corners go back to their own points before the meshes are freed.
            TNetz* zweites = k->netze->Naechstes();
            for (TNetzDreieck* d = zweites->dreiecke; d; d = d->Naechster())
                d->eckeA = d->eckeB = d->eckeC = zweites->punkte;
        }
        delete alt;
        delete neu;
        // Freed last, after the bodies whose triangles had named these points are gone.
        for (TNetzPunkt* p : draussen)
            delete p;
    }
}

} // namespace
