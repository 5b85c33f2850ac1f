/*
 * Checks TNetzKoerper's point welding and normal calculation on small meshes. Netz turns positions
 * and corner numbers into a linked-list mesh, NachVerschmelzen welds it through TNetzKoerper, and
 * Bild reduces the result to an Abbild that compares without pointers. Two tables give expected
 * counts for tolerances and for degenerate triangles. The random test welds the same input with
 * the plain VerschmelzeEinfach and demands an identical result, list order included. The last test
 * covers face and vertex normals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "model/material.h"
#include "model/netzkoerper.h"
#include "model/sortierung.h"

namespace {

// A mesh built directly from positions and corner numbers (lists in the given order).
TNetz* Netz(const std::vector<TVektor>& pos, const std::vector<std::array<int, 3>>& dreiecke) {
    auto* n = new TNetz();
    std::vector<TNetzPunkt*> p;
    for (const TVektor& v : pos)
        p.push_back(new TNetzPunkt(v));
    // Filled from the back, since each insertion at the head puts the new element before the
    // earlier ones.
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        VorneEinfuegen(n->punkte, *it);
    for (auto it = dreiecke.rbegin(); it != dreiecke.rend(); ++it)
        VorneEinfuegen(n->dreiecke, new TNetzDreieck(p[(*it)[0]], p[(*it)[1]], p[(*it)[2]]));
    return n;
}

// A mesh as plain values: corners are indices into punkte, so two separately allocated meshes can
// be equal. Order counts in both lists.
struct Abbild {
    std::vector<TVektor> punkte;
    std::vector<std::array<int, 3>> dreiecke;
    bool operator==(const Abbild& o) const {
        if (punkte.size() != o.punkte.size() || dreiecke != o.dreiecke) return false;
        for (size_t i = 0; i < punkte.size(); ++i) {
            const TVektor &u = punkte[i], &v = o.punkte[i];
            // Exact comparison, except that NaN equals NaN; otherwise rounds with a NaN coordinate
            // could not match even when both results agree.
            auto gleich = [](double x, double y) { return x == y || (x != x && y != y); };
            if (!gleich(u.a, v.a) || !gleich(u.b, v.b) || !gleich(u.c, v.c)) return false;
        }
        return true;
    }
};

Abbild Bild(const TNetz& n) {
    Abbild a;
    std::map<const TNetzPunkt*, int> nr;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        nr[p] = static_cast<int>(a.punkte.size());
        a.punkte.push_back(p->position);
    }
    // at() throws if a corner refers to a point no longer in the list, so a weld that forgets to
    // redirect a corner shows up here.
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster())
        a.dreiecke.push_back({nr.at(d->eckeA), nr.at(d->eckeB), nr.at(d->eckeC)});
    return a;
}

// The welding passes exactly as described, with every merge walking all triangles.
void VerschmelzeEinfach(TNetz& n, double t) {
    // The tolerance applies per axis, not to the distance. With <= a NaN difference counts as not
    // near.
    auto nah = [t](const TVektor& p, const TVektor& q) {
        return std::fabs(p.a - q.a) <= t && std::fabs(p.b - q.b) <= t && std::fabs(p.c - q.c) <= t;
    };
    auto weg = [&n](TNetzPunkt* p) {
        Ausketten(n.punkte, p);
        delete p;
    };
    auto wegD = [&n](TNetzDreieck* d) {
        Ausketten(n.dreiecke, d);
        delete d;
    };
    // The scans below stop at the first x difference above t, so near points must lie next to each
    // other in x.
    n.punkte = ListenSortierung(1, 1).Sortiere(n.punkte);
    // Corners move from q to p before q is deleted, or triangles would keep a dangling pointer.
    auto merge = [&](TNetzPunkt* p, TNetzPunkt* q) {
        for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
            if (d->eckeA == q) d->eckeA = p;
            if (d->eckeB == q) d->eckeB = p;
            if (d->eckeC == q) d->eckeC = p;
        }
        weg(q);
    };
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        for (TNetzPunkt* q = p->Voriger(); q;) {
            // Fetched first because merge may delete q.
            TNetzPunkt* vor = q->Voriger();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            // Negated > rather than <=, so a NaN difference passes: a point whose b is NaN merges
            // with one whose a and c are within t. nah decides the other way.
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                merge(p, q);
            q = vor;
        }
        for (TNetzPunkt* q = p->Naechster(); q;) {
            TNetzPunkt* nach = q->Naechster();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                merge(p, q);
            q = nach;
        }
    }
    for (TNetzDreieck* d = n.dreiecke; d;) {
        TNetzDreieck* w = d->Naechster();
        const TVektor &a = d->eckeA->position, &b = d->eckeB->position, &c = d->eckeC->position;
        // Drops only the triangle; its corner points stay in the list even if nothing uses them
        // any more.
        if (nah(a, b) || nah(a, c) || nah(b, c)) wegD(d);
        d = w;
    }
    // Corner order is ignored, so a reversed twin counts. The check runs one way: (a,a,b) is
    // contained in (a,b,c), but not the reverse.
    auto doppelt = [](TNetzDreieck* x, TNetzDreieck* u) {
        auto hat = [u](TNetzPunkt* p) { return p == u->eckeA || p == u->eckeB || p == u->eckeC; };
        return hat(x->eckeA) && hat(x->eckeB) && hat(x->eckeC);
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        // Only list neighbours are compared, and d itself stays. The loop repeats because each
        // removal brings up a new neighbour.
        while (d->Voriger() && doppelt(d, d->Voriger()))
            wegD(d->Voriger());
        while (d->Naechster() && doppelt(d, d->Naechster()))
            wegD(d->Naechster());
    }
    for (TNetzDreieck* d = n.dreiecke; d;) {
        TNetzDreieck* w = d->Naechster();
        TNetzPunkt *a = d->eckeA, *b = d->eckeB, *c = d->eckeC;
        // Looks at the angle at corner a alone: 1 - |cos| <= 1e-5 means within about 0.0045 rad
        // (0.26 degrees) of 0 or 180 degrees.
        if (1.0 - std::fabs(CosWinkel(b->position - a->position, c->position - a->position)) <=
            1e-5) {
            // Unlinked first, so that benutzt does not find the corners in d itself.
            Ausketten(n.dreiecke, d);
            auto benutzt = [&n](TNetzPunkt* p) {
                for (TNetzDreieck* e = n.dreiecke; e; e = e->Naechster())
                    if (e->eckeA == p || e->eckeB == p || e->eckeC == p) return true;
                return false;
            };
            // The pointer comparisons keep a corner that occurs twice from being deleted twice.
            bool ua = !benutzt(a), ub = !benutzt(b) && b != a, uc = !benutzt(c) && c != a && c != b;
            if (ua) weg(a);
            if (ub) weg(b);
            if (uc) weg(c);
            delete d;
        }
        d = w;
    }
}

// The snapshot is copied out before k is destroyed. The dirty flag is expected even when no point
// merges, as in "gleiches x, anderes y".
Abbild NachVerschmelzen(TNetz* n, double t) {
    TNetzKoerper k;
    k.AddNetz(n);
    k.VerschmelzePunkte(t);
    EXPECT_EQ(n->IstDirty(), 1);
    return Bild(*n);
}

TEST(Verschmelzen, KantenUndToleranzen) {
    const double t = 1e-5;
    struct Fall {
        const char* was;
        std::vector<TVektor> pos;
        std::vector<std::array<int, 3>> dreiecke;
        double toleranz;
        size_t punkte, dreieckeDanach;
    } faelle[] = {
        {"geteilte Kante ohne Reuse",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {{0, 1, 2}, {3, 4, 5}},
         t,
         4,
         2},
        {"Toleranz 0 nur exakt", {{0, 0, 0}, {1e-9, 0, 0}, {0, 0, 0}}, {}, 0.0, 2, 0},
        {"Kette 0, 0.6t, 1.2t", {{0, 0, 0}, {0.6 * t, 0, 0}, {1.2 * t, 0, 0}}, {}, t, 2, 0},
        {"gleiches x, anderes y", {{0, 0, 0}, {0, 1, 0}, {0, 2e-5, 0}}, {}, t, 3, 0},
    };
    // In the chain case 0 absorbs 0.6t and stops at 1.2t, so two points remain although each gap
    // is only 0.6t.
    for (const auto& f : faelle) {
        Abbild a = NachVerschmelzen(Netz(f.pos, f.dreiecke), f.toleranz);
        EXPECT_EQ(a.punkte.size(), f.punkte) << f.was;
        EXPECT_EQ(a.dreiecke.size(), f.dreieckeDanach) << f.was;
        for (size_t i = 1; i < a.punkte.size(); ++i)
            EXPECT_LE(a.punkte[i - 1].a, a.punkte[i].a);
    }
    // The survivor keeps its position: 1.2t stays apart from the point at 0.
    Abbild kette = NachVerschmelzen(Netz({{1.2 * t, 0, 0}, {0, 0, 0}, {0.6 * t, 0, 0}}, {}), t);
    // Averaging merged positions would give 0.3t here.
    EXPECT_EQ(kette.punkte[0].a, 0.0);
    EXPECT_EQ(kette.punkte[1].a, 1.2 * t);
}

TEST(Verschmelzen, EntarteteDoppelteUndKollineareDreiecke) {
    // Point 6 lies 1e-6 from point 0 and is welded to it, leaving six points before any other
    // removal. Point 3 belongs to no triangle and still survives.
    const std::vector<TVektor> pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},   {5, 5, 5},
                                      {2, 0, 0}, {0, 0, 1}, {0, 0, 1e-6}};
    struct Fall {
        const char* was;
        std::vector<std::array<int, 3>> dreiecke;
        size_t dreieckeDanach, punkteDanach;
    } faelle[] = {
        {"zusammengefallen", {{0, 6, 1}}, 0, 6},
        {"zweimal hintereinander", {{0, 1, 2}, {0, 1, 2}}, 1, 6},
        {"umgekehrter Zwilling", {{0, 1, 2}, {0, 2, 1}}, 1, 6},
        {"anderes dazwischen", {{0, 1, 2}, {0, 1, 5}, {0, 1, 2}}, 3, 6},
        // (0,0,0), (1,0,0), (2,0,0): removed, and the points no other triangle uses
        {"kollinear", {{0, 1, 4}}, 0, 3},
        {"kollinear mit Nachbar", {{0, 1, 4}, {0, 1, 2}}, 1, 5},
    };
    for (const auto& f : faelle) {
        Abbild a = NachVerschmelzen(Netz(pos, f.dreiecke), 1e-5);
        EXPECT_EQ(a.dreiecke.size(), f.dreieckeDanach) << f.was;
        EXPECT_EQ(a.punkte.size(), f.punkteDanach) << f.was;
    }
}

TEST(Verschmelzen, RasterErgibtDasselbeWieDieEinfacheFassung) {
    std::mt19937 zufall(3);
    const double t = 1e-5;
    for (int runde = 0; runde < 60; ++runde) {
        // Points on a coarse lattice with jitter around the tolerance, many equal x values.
        std::uniform_int_distribution<int> gitter(0, 3);
        std::uniform_real_distribution<double> zittern(-1.5 * t, 1.5 * t);
        // Over ten rounds: once 0, once 3t, otherwise t.
        const double toleranz = runde % 10 == 0 ? 0.0 : runde % 10 == 1 ? 3 * t : t;
        std::vector<TVektor> pos;
        int anzahl = 5 + runde * 3;
        for (int i = 0; i < anzahl; ++i) {
            // Columns are 2e-5 apart in x and the jitter reaches 1.5e-5 either way, so
            // neighbouring columns can overlap and form chains.
            TVektor v(gitter(zufall) * 2e-5, gitter(zufall), gitter(zufall));
            if (i % 3) v += TVektor(zittern(zufall), zittern(zufall), zittern(zufall));
            // Exact duplicates, which must merge even at tolerance 0. From i = 7 on, i / 2 is an
            // index already filled.
            if (i % 7 == 0 && !pos.empty()) v = pos[static_cast<size_t>(i / 2)];
            pos.push_back(v);
        }
        // NaN and infinity go into b and c only; a stays finite for the early stop in x.
        if (runde % 15 == 14) pos[1].b = std::numeric_limits<double>::quiet_NaN();
        if (runde % 15 == 13) pos[2].c = std::numeric_limits<double>::infinity();
        std::uniform_int_distribution<int> wahl(0, anzahl - 1);
        std::vector<std::array<int, 3>> dreiecke;
        for (int i = 0; i < anzahl; ++i) {
            std::array<int, 3> d{wahl(zufall), wahl(zufall), wahl(zufall)};
            dreiecke.push_back(d);
            // The reversed twin follows directly, so the neighbour comparison has something to
            // remove.
            if (i % 5 == 0) dreiecke.push_back({d[0], d[2], d[1]});
        }
        TNetz* einfach = Netz(pos, dreiecke);
        VerschmelzeEinfach(*einfach, toleranz);
        Abbild erwartet = Bild(*einfach);
        delete einfach;
        EXPECT_TRUE(NachVerschmelzen(Netz(pos, dreiecke), toleranz) == erwartet) << runde;
    }
}

TEST(Verschmelzen, FlaechenUndPunktnormalen) {
    TNetzKoerper k;
    TNetz* n = Netz({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}, {0, 0, 1}},
                    {{0, 1, 2}, {0, 2, 1}, {0, 0, 0}, {0, 4, 1}});
    k.AddNetz(n);
    // Both flags are cleared so that the check below reflects BerechneNormalen alone.
    n->dirty = 0;
    k.ClearGeaendert();
    k.BerechneNormalen();
    EXPECT_EQ(k.IstGeaendert(), 0);
    TNetzDreieck* d = n->dreiecke;
    EXPECT_EQ(TVektor::IstGleich(d->normale, TVektor(0, 0, 1)), 1);
    EXPECT_EQ(TVektor::IstGleich(d->Naechster()->normale, TVektor(0, 0, -1)), 1);
    // The third triangle uses point 0 three times and has no area; the x axis is its expected
    // fallback normal.
    EXPECT_EQ(TVektor::IstGleich(d->Naechster()->Naechster()->normale, TVektor(1, 0, 0)), 1);

    // Gouraud keeps the vertex normals, Phong averages (unused points get the x axis).
    n->punkte->Naechster()->Naechster()->Naechster()->normale = TVektor(0, 2, 0);
    // (0,2,0) is not of unit length, so normalising it would show up as well as overwriting it.
    k.BerechnePunktnormalen();
    EXPECT_EQ(n->punkte->Naechster()->Naechster()->Naechster()->normale.b, 2.0);
    n->material->schattierung = 2;
    k.BerechnePunktnormalen();
    TNetzPunkt* p = n->punkte;
    TNetzPunkt* unbenutzt = p->Naechster()->Naechster()->Naechster();
    EXPECT_EQ(TVektor::IstGleich(unbenutzt->normale, TVektor(1, 0, 0)), 1);
    // Point 1 lies on (0,0,1), (0,0,-1) and (0,1,0): the normalised mean.
    TNetzPunkt* eins = p->Naechster();
    EXPECT_NEAR(eins->normale.b, 1.0, 1e-12);
    // Point 0 is used by all four: (0,0,1) + (0,0,-1) + (1,0,0) + (0,1,0), the degenerate
    // triangle counted once.
    EXPECT_NEAR(p->normale.a, std::sqrt(0.5), 1e-12);
    // Counting the degenerate triangle once per corner would give (3,1,0) / sqrt(10), about 0.949
    // and 0.316.
    EXPECT_NEAR(p->normale.b, std::sqrt(0.5), 1e-12);
}

} // namespace
