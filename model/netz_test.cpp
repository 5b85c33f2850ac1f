/*
 * Checks mesh construction, point reuse, corner order and bounds. Point reuse is tested against a
 * plain list walk written here: both receive the same random triangles and must end with the same
 * topology. The remaining tests use small shapes whose counts and coordinates can be worked out by
 * hand. Several of them write to the mesh's public lists directly, and must then keep to its rules
 * on ownership and on marking changes.
 */
#include "model/netz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "model/netzkoerper.h"

namespace {

std::vector<TVektor> Punkte(const TNetz& n) {
    std::vector<TVektor> v;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster())
        v.push_back(p->position);
    return v;
}

// Corner numbers (0-based positions in the point list) of every triangle in list order.
std::vector<std::array<int, 3>> Ecken(const TNetz& n) {
    // Numbers points by list position, so two separate meshes can be compared although their
    // addresses differ. The at calls below throw if a corner is not in the mesh's own point list.
    std::map<const TNetzPunkt*, int> nr;
    int i = 0;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster())
        nr[p] = i++;
    std::vector<std::array<int, 3>> e;
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster())
        e.push_back({nr.at(d->eckeA), nr.at(d->eckeB), nr.at(d->eckeC)});
    return e;
}

bool Gleich(const TVektor& u, const TVektor& v) {
    return std::fabs(u.a - v.a) <= 1e-5 && std::fabs(u.b - v.b) <= 1e-5 &&
           std::fabs(u.c - v.c) <= 1e-5;
}

// The plain point-reuse walk: each corner keeps the match met last, and the walk stops once
// all three have one.
int16_t AddDreieckEinfach(TNetz& n, const TVektor& a, const TVektor& b, const TVektor& c) {
    if (Gleich(a, b) || Gleich(a, c) || Gleich(b, c)) return 0;
    // Uses the cosine directly, so the comparison also covers the shortcut that Kollinear takes
    // without roots.
    if (1.0 - std::fabs(CosWinkel(b - a, c - a)) <= 1e-5) return 0;
    TNetzPunkt* m[3] = {nullptr, nullptr, nullptr};
    const TVektor* e[3] = {&a, &b, &c};
    // A later match overwrites an earlier one, and the stop is tested after all three corners have
    // seen the point, so the stopping point itself still counts.
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        for (int i = 0; i < 3; ++i)
            if (Gleich(p->position, *e[i])) m[i] = p;
        if (m[0] && m[1] && m[2]) break;
    }
    auto* d = new TNetzDreieck();
    VorneEinfuegen(n.dreiecke, d);
    // Creates missing points in the order a, b, c; another order would shift the numbers that
    // Ecken compares.
    for (int i = 0; i < 3; ++i)
        if (!m[i]) {
            m[i] = new TNetzPunkt(*e[i]);
            VorneEinfuegen(n.punkte, m[i]);
        }
    d->eckeA = m[0], d->eckeB = m[1], d->eckeC = m[2];
    n.dirty = 1;
    return 1;
}

TEST(Netz, AddDreieckVerwirftDeckungUndKollinearitaet) {
    // The second case differs by exactly 1e-5 in z, which still counts as coinciding. In the last,
    // the sides point in opposite directions, so the cosine is -1 and its absolute value has to be
    // used.
    struct Fall {
        TVektor a, b, c;
    } faelle[] = {
        {{0, 0, 0}, {0.000005, 0, 0}, {0, 1, 0}}, // a and b coincide within 1e-5
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 0.00001}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, // collinear
        {{0, 0, 0}, {1, 0, 0}, {-3, 0, 0}},
    };
    for (const auto& f : faelle) {
        TNetz n;
        // A new mesh starts dirty, so the word is cleared first to show that a refusal does not
        // set it.
        n.dirty = 0;
        EXPECT_EQ(n.AddDreieck(f.a, f.b, f.c, 1), 0);
        EXPECT_EQ(n.punkte, nullptr);
        EXPECT_EQ(n.dreiecke, nullptr);
        EXPECT_EQ(n.dirty, 0);
    }
}

TEST(Netz, AddDreieckLegtPunkteVorneAnUndTeiltSieMitReuse) {
    TNetz n;
    n.dirty = 0;
    ASSERT_EQ(n.AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1), 1);
    EXPECT_EQ(n.dirty, 1);
    std::vector<TVektor> p = Punkte(n);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].b, 1.0); // order c, b, a
    EXPECT_EQ(p[1].a, 1.0);
    EXPECT_EQ(n.dreiecke->eckeA->position.a, 0.0);
    // Adding a triangle does not compute its normal; it stays at zero.
    EXPECT_EQ(n.dreiecke->normale.a, 0.0);

    // The second triangle shares (1,0,0) exactly and (0,1,0) to within 4e-6, so with reuse just
    // (1,1,0) is new: 3 + 1 points instead of 3 + 3.
    for (int16_t reuse : {0, 1}) {
        TNetz m;
        m.AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, reuse);
        m.AddDreieck({1, 0, 0}, {1, 1, 0}, {0, 1.000004, 0}, reuse);
        EXPECT_EQ(m.AnzahlPunkte(), reuse ? 4 : 6);
        EXPECT_EQ(m.AnzahlDreiecke(), 2);
    }
}

TEST(Netz, PunktRasterWaehltWieDieEinfacheSuche) {
    // Corners from a lattice finer than twice the tolerance, jittered, so that corners often
    // have several candidates; the point list is also changed from outside in between.
    std::mt19937 zufall(42);
    std::uniform_int_distribution<int> knoten(0, 5);
    std::uniform_real_distribution<double> zittern(-0.8e-5, 0.8e-5);
    // Neighbouring x or y positions are 1.5e-5 apart and each moves by up to 0.8e-5, so they may
    // or may not match. Steps of 1e-4 in z are far beyond the tolerance, so matches stay within
    // one level.
    auto ecke = [&] {
        return TVektor(knoten(zufall) * 1.5e-5 + zittern(zufall),
                       knoten(zufall) * 1.5e-5 + zittern(zufall), knoten(zufall) * 1e-4);
    };
    TNetz schnell, einfach;
    int angenommen = 0;
    for (int i = 0; i < 3000; ++i) {
        TVektor a = ecke(), b = ecke(), c = ecke();
        int16_t r1 = schnell.AddDreieck(a, b, c, 1);
        int16_t r2 = AddDreieckEinfach(einfach, a, b, c);
        // Stops at the first disagreement, since the two meshes would differ from then on.
        ASSERT_EQ(r1, r2);
        angenommen += r1;
        if (i % 500 == 250) {
            // A producer pushes a point itself, another moves one and marks the mesh.
            TVektor p = ecke();
            // No SetDirty here: the changed list head alone must make the index rebuild itself.
            VorneEinfuegen(schnell.punkte, new TNetzPunkt(p));
            VorneEinfuegen(einfach.punkte, new TNetzPunkt(p));
        }
        if (i % 700 == 350) {
            // Moves the second point, which leaves the head as it was, so the index cannot notice
            // it and SetDirty is required below. The plain mesh has no index to drop.
            schnell.punkte->Naechster()->position.a += 3e-5;
            einfach.punkte->Naechster()->position.a += 3e-5;
            schnell.SetDirty();
        }
    }
    // These two guard against an empty test: enough triangles must be accepted, and fewer than
    // three points per triangle show that reuse took place.
    EXPECT_GT(angenommen, 500);
    EXPECT_LT(schnell.AnzahlPunkte(), 3 * angenommen);
    ASSERT_EQ(Punkte(schnell).size(), Punkte(einfach).size());
    EXPECT_EQ(Ecken(schnell), Ecken(einfach));
}

TEST(Netz, VierUndFuenfeckHaltenBeimErstenFehlschlag) {
    const TVektor m(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0), p4(-1, 0, 0), p5(0, -1, 0);
    TNetz a, b, c, d;
    // The adding calls run while this table is initialized, in the order written, and before any
    // count is checked.
    struct Fall {
        const char* was;
        TNetz& netz;
        int16_t ergebnis, erwartet;
        int32_t dreiecke;
    } faelle[] = {
        {"Viereck", a, a.AddViereck(p1, p2, p3, p4, 1), 1, 2},
        {"Viereck, erstes entartet", b, b.AddViereck(p1, p2, p3, p1, 1), 0, 0},
        {"Fuenfeck", c, c.AddFuenfeck(m, p1, p2, p3, p4, p5, 1), 1, 5},
        {"Fuenfeck, drittes entartet", d, d.AddFuenfeck(m, p1, p2, p3, p3, p5, 1), 0, 2},
    };
    // In the refused quadrilateral, p4 equals p1, so its first triangle (p1, p2, p1) already
    // fails. In the refused fan, the third triangle is (m, p3, p3), so the two before it remain.
    for (const auto& f : faelle) {
        EXPECT_EQ(f.ergebnis, f.erwartet) << f.was;
        EXPECT_EQ(f.netz.AnzahlDreiecke(), f.dreiecke) << f.was;
    }
    EXPECT_EQ(c.AnzahlPunkte(), 6); // the fan shares its centre and rim
}

TEST(Netz, AddQuaderBeideFormen) {
    TNetzKoerper k;
    auto* n = new TNetz();
    k.AddNetz(n);
    // The corners are passed with the larger one first, which the box has to sort out itself.
    ASSERT_EQ(n->AddQuader({1, 1, 1}, {0, 0, 0}, 1), 1);
    EXPECT_EQ(n->AnzahlPunkte(), 8);
    EXPECT_EQ(n->AnzahlDreiecke(), 12);
    auto* schnell = new TNetz();
    k.AddNetz(schnell);
    ASSERT_EQ(schnell->AddQuader({0, 0, 0}, {1, 1, 1}, 0), 1);
    EXPECT_EQ(schnell->AnzahlPunkte(), 8);
    EXPECT_EQ(schnell->AnzahlDreiecke(), 12);
    EXPECT_EQ(schnell->punkte->position.c, 1.0); // P0 = (x0, y0, z1) first
    EXPECT_EQ(schnell->punkte->vorgaenger, nullptr);

    // Every face points outwards in both forms.
    k.BerechneNormalen();
    for (TNetz* m = k.netze; m; m = m->Naechstes())
        for (TNetzDreieck* d = m->dreiecke; d; d = d->Naechster()) {
            // The centroid of a face minus the box centre points outwards, so a positive product
            // with the normal means an outward face. It works for the fast box too because both
            // occupy the same unit cube.
            TVektor mitte = (d->eckeA->position + d->eckeB->position + d->eckeC->position) / 3.0;
            EXPECT_GT(Skalarprodukt(d->normale, mitte - TVektor(0.5, 0.5, 0.5)), 0.0);
        }

    // A flat box stops after the two triangles of its first face.
    TNetz flach;
    // With equal z values corners 1 and 5 coincide, so the second face is refused.
    EXPECT_EQ(flach.AddQuader({0, 0, 0}, {1, 1, 0}, 1), 0);
    EXPECT_EQ(flach.AnzahlDreiecke(), 2);
}

TEST(Netz, AddRotationBautEinGeschlossenesBand) {
    // A profile parallel to the vertical axis (plane 3: x-y turning, axis through x = 0).
    TNetzPunkt p1(TVektor(1, 0, 0)), p2(TVektor(1, 0, 2));
    // The profile is linked by hand and lives on the stack; the mesh copies positions from it and
    // does not take it over.
    p1.nachfolger = &p2;
    TNetz n;
    ASSERT_EQ(n.AddRotation(&p1, TVektor(0, 1, 0), 4, 0.0, 3), 1);
    // One segment times four steps times two triangles gives 8. The points are 2 times 4 and not 2
    // times 5, because the last step returns to the start and is welded there.
    EXPECT_EQ(n.AnzahlDreiecke(), 8);
    EXPECT_EQ(n.AnzahlPunkte(), 8);
    p1.nachfolger = nullptr;

    TNetzPunkt allein(TVektor(1, 0, 0));
    EXPECT_EQ(n.AddRotation(&allein, TVektor(0, 1, 0), 4, 0.0, 3), 0);
    EXPECT_EQ(n.AddRotation(nullptr, TVektor(0, 1, 0), 4, 0.0, 3), 0);
    allein.nachfolger = &p2;
    // Both counts have to be refused before 2 pi is divided by them.
    for (int16_t schritte : {0, -3}) {
        TNetz leer;
        EXPECT_EQ(leer.AddRotation(&allein, TVektor(0, 1, 0), schritte, 0.0, 3), 0);
        EXPECT_EQ(leer.dreiecke, nullptr);
    }
    allein.nachfolger = nullptr;
}

TEST(Netz, OrdneEckenDrehtZyklisch) {
    // Ties decide the details: for 2, 1, 1 the smallest value occurs at B and C, and C comes
    // first; for 1, 2, 1 the order stays because A is already smallest.
    struct Fall {
        double a, b, c;
        const char* ordnung;
    } faelle[] = {
        {2, 1, 1, "CAB"}, {3, 1, 2, "BCA"}, {1, 2, 3, "ABC"},
        {2, 3, 1, "CAB"}, {1, 1, 1, "ABC"}, {1, 2, 1, "ABC"},
    };
    for (const auto& f : faelle) {
        TNetzPunkt A(TVektor(f.a, 0, 0)), B(TVektor(f.b, 1, 0)), C(TVektor(f.c, 2, 0));
        TNetz n;
        auto* d = new TNetzDreieck(&A, &B, &C);
        n.dreiecke = d;
        n.OrdneEcken();
        std::string s;
        // Identifies corners by address, since x values may be equal.
        for (TNetzPunkt* p : {d->eckeA, d->eckeB, d->eckeC})
            s += p == &A ? 'A' : p == &B ? 'B' : 'C';
        EXPECT_EQ(s, f.ordnung) << f.a << " " << f.b << " " << f.c;
        // The mesh would delete the triangle in its destructor, so it is taken out before being
        // deleted here. The points are on the stack and were not entered in the mesh's point list.
        n.dreiecke = nullptr;
        delete d;
    }
}

TEST(Netz, GrenzenPlainUndTransformiertRechnenBeimWechselNeu) {
    TNetz n;
    VorneEinfuegen(n.punkte, new TNetzPunkt(TVektor(5, 5, 5)));
    n.BerechneGrenzen();
    EXPECT_EQ(n.maxX, 0.0); // points without triangles do not count
    EXPECT_EQ(n.grenzenStatus, 1);

    // Adding marks the mesh dirty, so the zero bounds cached above are replaced by the next call.
    n.AddDreieck({0, 0, 0}, {2, 0, 0}, {0, 3, -1}, 0);
    n.BerechneGrenzen();
    EXPECT_EQ(n.minZ, -1.0);
    EXPECT_EQ(n.maxY, 3.0);
    EXPECT_EQ(n.dirty, 0);

    TKoordinatensystem f;
    // An origin at x = 10 maps x to x - 10, so the corners at 0 and 2 give bounds from -10 to -8.
    f.SetUrsprung(10, 0, 0);
    n.BerechneGrenzenTransformiert(f);
    EXPECT_EQ(n.grenzenStatus, 2);
    EXPECT_EQ(n.minX, -10.0);
    // Changing a point without marking: the state decides whether to recompute.
    n.dreiecke->eckeB->position.a = 4;
    n.BerechneGrenzenTransformiert(f);
    EXPECT_EQ(n.maxX, -8.0); // same frame, not dirty: kept
    n.BerechneGrenzen();
    EXPECT_EQ(n.maxX, 4.0); // other kind: recomputed
    n.dreiecke->eckeB->position.a = 6;
    // The plain bounds computed in between set the status to 1, so the same frame no longer counts
    // as cached and 6 - 10 gives -4.
    n.BerechneGrenzenTransformiert(f);
    EXPECT_EQ(n.maxX, -4.0);
}

} // namespace
