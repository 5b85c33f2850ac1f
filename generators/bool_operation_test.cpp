/*
 * Builds pairs of simple bodies, runs BoolscheOperation on them and judges each result by measured
 * quantities, not by its triangle list. MissVolumen supplies the volume through each axis and the
 * summed area vectors, which show whether a surface is closed and how much it encloses. Expected
 * volumes come from formulas, from the overlap of axis-aligned boxes or from the measured sources,
 * linked by union = A + B - intersection and difference = A - intersection. Further cases cover
 * the shift of the result, its materials, the splitting into several meshes and, called directly,
 * the order SortiereTeile leaves.
 */
#include "generators/bool_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "generators/grundkoerper.h"
#include "generators/kugel.h"
#include "generators/mesh_pruefung_test.h"
#include "model/material.h"

namespace {

using mesh_test::MissVolumen;

// Every corner of every triangle, in list order: a source must keep all of them.
std::vector<double> Abdruck(const TNetzKoerper& k) {
    std::vector<double> werte;
    // Coordinates are written out per triangle, so a point shared by several triangles appears
    // several times. The later comparison is exact and depends on order: a moved point, a relinked
    // triangle or a reordered list all show up as a difference.
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            for (TNetzPunkt* p : {d->eckeA, d->eckeB, d->eckeC}) {
                werte.push_back(p->position.a);
                werte.push_back(p->position.b);
                werte.push_back(p->position.c);
            }
    return werte;
}

// Closed: the area vectors cancel and the volume is the same through each axis (up to the
// slivers the operation drops).
void PruefeGeschlossen(const TNetzKoerper& k, double volumen, double toleranz) {
    auto v = MissVolumen(k);
    // Over a closed surface the area vectors sum to zero; a hole leaves a remainder as large as
    // the missing area. Dividing by the whole surface makes the limit independent of the body's
    // size.
    EXPECT_LE(v.vektorFlaeche.Laenge(), 1e-4 * v.flaeche);
    // The absolute 1e-9 keeps the limit above zero when the volume itself is 0, as for the
    // intersection of disjoint bodies.
    EXPECT_NEAR(v.x, v.y, 1e-4 * std::fabs(v.x) + 1e-9);
    EXPECT_NEAR(v.x, v.z, 1e-4 * std::fabs(v.x) + 1e-9);
    EXPECT_NEAR(v.x, volumen, toleranz) << "triangles " << v.dreiecke;
}

// Takes the x value alone, which is the volume only while the surface is closed; the tests check
// closedness separately.
double Volumen(const TNetzKoerper& k) {
    return MissVolumen(k).x;
}

// The bodies are given as factories, so each case builds its own pair; the caller owns what they
// return.
struct Paar {
    std::string name;
    std::function<TNetzKoerper*()> a, b;
    // For the spheres these are the volumes of the ideal balls. A faceted sphere encloses a little
    // less, hence the wider tolerance of 0.02 there.
    double vereinigung, differenz, schnitt; // exact values
    double toleranz;                        // relative
};

TEST(BoolOperationTest, UnionDifferenceIntersectionAreClosedWithExactVolumes) {
    const double r = 10.0, d = 8.0;
    const double kugel = 4.0 / 3.0 * 3.14159265358979323846 * r * r * r;
    // Volume shared by two balls of radius r whose centres lie d apart. With r = 10 and d = 8 it
    // is pi * 48 * 12 * 12 / 12 = 576 pi, about 1810, against about 4189 for one ball.
    const double linse = 3.14159265358979323846 * (4 * r + d) * (2 * r - d) * (2 * r - d) / 12.0;
    // TQuader takes the centre and then the side lengths. The first pair therefore overlaps by 5 *
    // 6 * 7 = 210, and the nested box has 4 * 3 * 2 = 24.
    const std::vector<Paar> paare = {
        {"overlapping boxes", [] { return new TQuader(0, 0, 0, 10, 10, 10); },
         [] { return new TQuader(5, 4, 3, 10, 10, 10); }, 2000 - 210, 1000 - 210, 210, 0.005},
        {"nested boxes", [] { return new TQuader(0, 0, 0, 10, 10, 10); },
         [] { return new TQuader(1, 0.5, -1, 4, 3, 2); }, 1000, 1000 - 24, 24, 0.005},
        {"disjoint boxes", [] { return new TQuader(0, 0, 0, 10, 10, 10); },
         [] { return new TQuader(30, 0, 0, 4, 4, 4); }, 1064, 1000, 0, 0.005},
        {"two spheres", [] { return new TKugelKoerper(10.0, 40); },
         [] {
             // The centres end up about 8.008 apart instead of 8; the 2 percent tolerance absorbs
             // the difference.
             auto* k = new TKugelKoerper(10.0, 40);
             k->Translate(0.3, 8.0, 0.2);
             return k;
         },
         2 * kugel - linse, kugel - linse, linse, 0.02},
    };
    for (const Paar& p : paare) {
        SCOPED_TRACE(p.name);
        std::unique_ptr<TNetzKoerper> a(p.a()), b(p.b());
        // Taken before the first operation and compared after each of the three, since all three
        // run on the same two sources.
        std::vector<double> vorA = Abdruck(*a), vorB = Abdruck(*b);
        double va = Volumen(*a), vb = Volumen(*b);
        double ergebnis[3];
        for (int16_t typ : {kBoolAddition, kBoolSubtraktion, kBoolSchnittmenge}) {
            SCOPED_TRACE(typ);
            std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), typ, 0));
            ASSERT_TRUE(c);
            // A null result ends the test at the ASSERT above, so the sums after the loop never
            // read an unfilled entry of ergebnis.
            double soll = typ == kBoolAddition      ? p.vereinigung
                          : typ == kBoolSubtraktion ? p.differenz
                                                    : p.schnitt;
            // The floor of 100 keeps the limit usable for small targets: the intersections of 24
            // and of 0 are both allowed 0.005 * 100 = 0.5.
            PruefeGeschlossen(*c, soll, p.toleranz * std::max(soll, 100.0));
            // Index typ - 1 relies on the constants being 1, 2 and 3: union at 0, difference at 1,
            // intersection at 2.
            ergebnis[typ - 1] = Volumen(*c);
            // The sources are untouched.
            EXPECT_EQ(Abdruck(*a), vorA);
            EXPECT_EQ(Abdruck(*b), vorB);
        }
        // Against the meshed volumes: A + B = union + intersection, A = difference + intersection.
        double skala = va + vb;
        // These sums hold for the faceted bodies themselves, so the limit can be ten times tighter
        // than the spheres' 0.02, which must also cover the gap to the ideal ball.
        EXPECT_NEAR(ergebnis[0] + ergebnis[2], va + vb, 2e-3 * skala);
        EXPECT_NEAR(ergebnis[1] + ergebnis[2], va, 2e-3 * skala);
    }
}

// A closed result: the area vectors cancel and the volume through each axis is the same.
void PruefeDicht(const TNetzKoerper& k) {
    // A thousand times stricter than PruefeGeschlossen and without a target volume; callers
    // compare that themselves.
    auto v = MissVolumen(k);
    EXPECT_LE(v.vektorFlaeche.Laenge(), 1e-7 * v.flaeche) << "open";
    EXPECT_NEAR(v.x, v.y, 1e-7 * std::fabs(v.x) + 1e-9);
    EXPECT_NEAR(v.x, v.z, 1e-7 * std::fabs(v.x) + 1e-9);
}

TEST(BoolOperationTest, FacesInOnePlaneAreKeptOnceOrDropped) {
    // The intersection's volume; the union's and the difference's follow from the meshed
    // volumes of the sources. innen: B lies in A, the intersection is B.
    struct Fall {
        std::string name;
        std::function<TNetzKoerper*()> a, b;
        // Ignored when innen is set, because the measured volume of B then takes its place.
        double schnitt;
        bool innen = false;
    };
    // The inner lambda must capture by value: it runs long after the parameters of box have gone.
    auto box = [](double x, double y, double z, double sx, double sy, double sz) {
        return [=] { return static_cast<TNetzKoerper*>(new TQuader(x, y, z, sx, sy, sz)); };
    };
    // The flush box spans z from 1 to 5 and lies wholly inside, giving 4 * 3 * 4 = 48. Moved to z
    // 3 to 7, only the part up to 5 counts, giving 4 * 3 * 2 = 24.
    const std::vector<Fall> faelle = {
        {"identical boxes", box(0, 0, 0, 100, 100, 100), box(0, 0, 0, 100, 100, 100), 1e6},
        {"boxes touching along a whole face", box(0, 0, 0, 10, 10, 10), box(10, 0, 0, 10, 10, 10),
         0},
        {"boxes touching along part of a face", box(0, 0, 0, 10, 10, 10), box(10, 2, 1, 10, 4, 6),
         0},
        {"box inside with a face flush with the outer one's", box(0, 0, 0, 10, 10, 10),
         box(1, 0.5, 3, 4, 3, 4), 48},
        {"box inside reaching out through a flush face", box(0, 0, 0, 10, 10, 10),
         box(1, 0.5, 5, 4, 3, 4), 24},
        {"boxes overlapping by half with four planes in common", box(0, 0, 0, 10, 10, 10),
         box(5, 0, 0, 10, 10, 10), 500},
        {"box turned about its upright axis, top and bottom in common", box(0, 0, 0, 10, 10, 10),
         [] {
             // Turning about y leaves the heights alone, so top and bottom stay in the other box's
             // planes. Two squares of side 10 turned by 0.5 radians share 200 / (1 + sin 0.5 + cos
             // 0.5), about 84.853, and the height of 10 gives the expected value.
             auto* k = new TQuader(0, 0, 0, 10, 10, 10);
             k->Rotate(0, 0.5, 0, TVektor(0, 0, 0));
             return k;
         },
         848.5333587017951}, // 10 times the octagon the two squares share
        {"identical spheres", [] { return new TKugelKoerper(10, 30); },
         [] { return new TKugelKoerper(10, 30); }, 0, true},
        {"cylinder standing in a box, both caps flush", box(0, 0, 0, 20, 20, 20),
         [] { return new TZylinder(20, 5, 24); }, 0, true},
        {"thin cylinder in a thick one, top caps flush", [] { return new TZylinder(20, 8, 24); },
         [] {
             // Half the height plus the shift, 5 + 5, puts the top cap at 10, level with that of
             // the cylinder of height 20.
             auto* k = new TZylinder(10, 4, 17);
             k->Translate(0, 5, 0);
             return k;
         },
         0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<TNetzKoerper> a(f.a()), b(f.b());
        const double va = Volumen(*a), vb = Volumen(*b);
        // With B inside A the union must measure va and the difference va - vb; for the identical
        // spheres that difference is 0.
        const double schnitt = f.innen ? vb : f.schnitt;
        for (int16_t typ : {kBoolAddition, kBoolSubtraktion, kBoolSchnittmenge}) {
            SCOPED_TRACE(typ);
            std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), typ, 0));
            double soll = typ == kBoolAddition      ? va + vb - schnitt
                          : typ == kBoolSubtraktion ? va - schnitt
                                                    : schnitt;
            PruefeDicht(*c);
            // The limit grows with the sources: about 2e-6 for two boxes of side 10, 2e-3 for the
            // two of side 100.
            EXPECT_NEAR(Volumen(*c), soll, 1e-9 * (va + vb));
        }
    }
}

TEST(BoolOperationTest, RandomBoxesOnAGridGiveExactVolumes) {
    // Corners on a coarse grid: faces in common planes, touching, flush and identical boxes,
    // cuts through corners and along edges are the rule here.
    std::mt19937 zufall(20261227);
    // Counts failing results, up to three per case, so 4500 at most.
    int falsch = 0;
    for (int fall = 0; fall < 1500; ++fall) {
        int lo[2][3], hi[2][3];
        for (auto k : {0, 1})
            for (int i = 0; i < 3; ++i) {
                // The remainder of the raw generator output gives the same boxes with every
                // standard library, because the sequence of mt19937 is fixed by the standard while
                // that of the library's distributions is not.
                int u = static_cast<int>(zufall() % 5), v = static_cast<int>(zufall() % 5);
                lo[k][i] = std::min(u, v);
                // The added 1 rules out flat boxes: equal draws still give a side of 1. Draws 3
                // and 1 give the span 1 to 4; corners lie in 0 to 5.
                hi[k][i] = std::max(u, v) + 1;
            }
        auto box = [&](int k) {
            // Dividing by 2.0 keeps the half steps: the span 1 to 4 becomes centre 2.5 and side 3,
            // both exact in a double.
            return std::make_unique<TQuader>((lo[k][0] + hi[k][0]) / 2.0,
                                             (lo[k][1] + hi[k][1]) / 2.0,
                                             (lo[k][2] + hi[k][2]) / 2.0, hi[k][0] - lo[k][0],
                                             hi[k][1] - lo[k][1], hi[k][2] - lo[k][2]);
        };
        std::unique_ptr<TNetzKoerper> a = box(0), b = box(1);
        double va = 1, vb = 1, schnitt = 1;
        for (int i = 0; i < 3; ++i) {
            va *= hi[0][i] - lo[0][i];
            vb *= hi[1][i] - lo[1][i];
            // Each axis must be cut off at 0 before multiplying. Otherwise gaps on two axes, say
            // -1 and -2, with an overlap of 3 on the third would yield a volume of 6 for boxes
            // that don't meet.
            schnitt *= std::max(0, std::min(hi[0][i], hi[1][i]) - std::max(lo[0][i], lo[1][i]));
        }
        for (int16_t typ : {kBoolAddition, kBoolSubtraktion, kBoolSchnittmenge}) {
            std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), typ, 0));
            double soll = typ == kBoolAddition      ? va + vb - schnitt
                          : typ == kBoolSubtraktion ? va - schnitt
                                                    : schnitt;
            auto v = MissVolumen(*c);
            // The targets are whole numbers, so an absolute limit serves for all cases, including
            // a target of 0.
            bool gut = std::fabs(v.x - soll) < 1e-9 && std::fabs(v.y - soll) < 1e-9 &&
                       std::fabs(v.z - soll) < 1e-9 && v.vektorFlaeche.Laenge() < 1e-9;
            // The counter rises only for a failing result, and only the first three are described;
            // the rest are still counted for the final check.
            if (!gut && ++falsch <= 3)
                ADD_FAILURE() << "case " << fall << " type " << typ << ": volume " << v.x << ", "
                              << v.y << ", " << v.z << " instead of " << soll;
        }
    }
    EXPECT_EQ(falsch, 0);
}

TEST(BoolOperationTest, TorusCutByACylinderIsClosed) {
    // The cylinder runs through the tube twice; as generated (corners of both in the plane
    // x = 0), moved, and turned.
    const std::vector<std::function<void(TNetzKoerper&)>> lagen = {
        [](TNetzKoerper&) {}, [](TNetzKoerper& k) { k.Translate(0.123, 0, 0.0456); },
        [](TNetzKoerper& k) { k.Rotate(0.1, 0.2, 0.05, TVektor(0, 0, 0)); }};
    for (size_t i = 0; i < lagen.size(); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<TNetzKoerper> a(new TTorus(20, 5, 24, 12)), b(new TZylinder(60, 3, 16));
        // Only the cylinder is moved; the torus keeps its generated position in all three runs.
        lagen[i](*b);
        double va = Volumen(*a), vb = Volumen(*b), ergebnis[3];
        for (int16_t typ : {kBoolAddition, kBoolSubtraktion, kBoolSchnittmenge}) {
            SCOPED_TRACE(typ);
            std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), typ, 0));
            PruefeDicht(*c);
            ergebnis[typ - 1] = Volumen(*c);
        }
        // Without this lower bound an empty intersection beside a union of va + vb and a
        // difference of va would satisfy both sums below.
        EXPECT_GT(ergebnis[2], 0.02 * vb);
        EXPECT_NEAR(ergebnis[0] + ergebnis[2], va + vb, 1e-7 * (va + vb));
        EXPECT_NEAR(ergebnis[1] + ergebnis[2], va, 1e-7 * va);
    }
}

TEST(BoolOperationTest, KeptSourcesPutTheResult200Further) {
    std::unique_ptr<TNetzKoerper> a(new TQuader(0, 0, 0, 10, 10, 10));
    std::unique_ptr<TNetzKoerper> b(new TQuader(5, 5, 5, 10, 10, 10));
    std::unique_ptr<TNetzKoerper> weg(BoolscheOperation(nullptr, a.get(), b.get(), 1, 0));
    std::unique_ptr<TNetzKoerper> bleibt(BoolscheOperation(nullptr, a.get(), b.get(), 1, 1));
    TVektor min0, max0, min1, max1;
    weg->GetGrenzen(min0, max0);
    bleibt->GetGrenzen(min1, max1);
    // Both ends of the x range are compared, so the body must be shifted as a whole and keep its
    // width.
    EXPECT_NEAR(min1.a - min0.a, 200.0, 1e-9);
    EXPECT_NEAR(max1.a - max0.a, 200.0, 1e-9);
    EXPECT_NEAR(min1.b, min0.b, 1e-9);
}

TEST(BoolOperationTest, IntersectionOfDisjointBodiesHasNoMesh) {
    std::unique_ptr<TNetzKoerper> a(new TQuader(0, 0, 0, 10, 10, 10));
    std::unique_ptr<TNetzKoerper> b(new TQuader(50, 0, 0, 10, 10, 10));
    std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), 3, 0));
    // The result is still a body, merely with an empty mesh list: A ends at x = 5 and B starts at
    // 45.
    EXPECT_EQ(c->netze, nullptr);
}

TEST(BoolOperationTest, MaterialsFollowTheirMeshes) {
    std::unique_ptr<TNetzKoerper> a(new TQuader(0, 0, 0, 10, 10, 10));
    std::unique_ptr<TNetzKoerper> b(new TQuader(5, 5, 5, 10, 10, 10));
    // 1.5 and 2.5 are exact in a double, so the refractive index can serve as a mark that is
    // compared with ==.
    a->netze->material->brechungszahl = 1.5;
    b->netze->material->brechungszahl = 2.5;
    std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), 1, 0));
    // Must stop the test on a different count, as the lines below reach through the second mesh.
    // They also fix the order: the mesh from A comes before the one from B.
    ASSERT_EQ(c->AnzahlNetze(), 2);
    EXPECT_EQ(c->netze->material->brechungszahl, 1.5);
    EXPECT_EQ(c->netze->Naechstes()->material->brechungszahl, 2.5);
}

TEST(BoolOperationTest, LargeResultsAreSplitIntoMeshesTheBodyFileCanHold) {
    // Two spheres of 2 * 170^2 triangles each that overlap a little: most of each survives.
    const int32_t grenze = 32767;
    // That is 57,800 triangles per sphere, more than one mesh may hold but fewer than two can.
    std::unique_ptr<TNetzKoerper> a(new TKugelKoerper(50.0, 170)), b(new TKugelKoerper(50.0, 170));
    b->Translate(0, 90, 0);
    a->netze->material->brechungszahl = 1.5;
    b->netze->material->brechungszahl = 2.5;
    const double r = 50, d = 90;
    const double kugel = 4.0 / 3.0 * 3.14159265358979323846 * r * r * r;
    const double linse = 3.14159265358979323846 * (4 * r + d) * (2 * r - d) * (2 * r - d) / 12.0;
    struct Fall {
        int16_t typ;
        double volumen;
        // In the difference B supplies only its cap inside A, about 5 percent of its surface,
        // which fits one mesh; in the union the large remainder of each sphere needs two.
        int netzeA, netzeB; // meshes with the first and with the second material
    };
    for (const Fall& f : {Fall{kBoolAddition, 2 * kugel - linse, 2, 2},
                          Fall{kBoolSubtraktion, kugel - linse, 2, 1}}) {
        SCOPED_TRACE(f.typ);
        std::unique_ptr<TNetzKoerper> c(BoolscheOperation(nullptr, a.get(), b.get(), f.typ, 0));
        int netzeA = 0, netzeB = 0;
        for (TNetz* n = c->netze; n; n = n->Naechstes()) {
            EXPECT_LE(n->AnzahlPunkte(), grenze);
            EXPECT_LE(n->AnzahlDreiecke(), grenze);
            // Splitting must not leave an empty mesh behind.
            EXPECT_GT(n->AnzahlDreiecke(), 0);
            (n->material->brechungszahl == 1.5 ? netzeA : netzeB) += 1;
        }
        EXPECT_EQ(netzeA, f.netzeA);
        EXPECT_EQ(netzeB, f.netzeB);
        // Shows that the result as a whole exceeds the limit, so the split was really needed.
        EXPECT_GT(ZaehleDreiecke(*c), grenze);
        PruefeGeschlossen(*c, f.volumen, 0.01 * f.volumen);
    }
}

TEST(BoolOperationTest, SortKeepsTheDealAndMergeOrderOfEqualKeys) {
    // Pieces with keys 1, 0, 1, 0, 1: equal keys come out as the deal and merge leave them.
    std::vector<std::unique_ptr<TNetzDreieck>> dreiecke;
    // Points and triangles are owned by these vectors and must outlive the pieces, which merely
    // point at them: eigenes stays 0.
    std::vector<std::unique_ptr<TNetzPunkt>> punkte;
    TSchnittTeil* kopf = nullptr;
    TSchnittTeil* ende = nullptr;
    const double schluessel[] = {1, 0, 1, 0, 1};
    for (double s : schluessel) {
        // Corner i lies at x = s + i, so the smallest x, the sort key, is s itself.
        for (int i = 0; i < 3; ++i)
            punkte.push_back(std::make_unique<TNetzPunkt>(TVektor(s + i, i, 0)));
        size_t n = punkte.size();
        dreiecke.push_back(std::make_unique<TNetzDreieck>(punkte[n - 3].get(), punkte[n - 2].get(),
                                                          punkte[n - 1].get()));
        // Passing the previous piece as vor appends at the end; the first call passes null and
        // starts the list.
        ende = new TSchnittTeil(ende, dreiecke.back().get(), nullptr);
        if (!kopf) kopf = ende;
    }
    // Holds the pieces in their original order, so the expected indices can be checked by pointer
    // after relinking.
    std::vector<TSchnittTeil*> vorher;
    for (TSchnittTeil* t = kopf; t; t = t->Naechster())
        vorher.push_back(t);
    TSchnittTeil* sortiert = SortiereTeile(kopf);
    std::vector<TSchnittTeil*> nachher;
    for (TSchnittTeil* t = sortiert; t; t = t->Naechster())
        nachher.push_back(t);
    // [r0 r1 r2 r3 r4] deals into [r4 r2 r0] and [r3 r1], which sort to [r2 r4 r0] and
    // [r1 r3]; a tie takes the second list's head.
    ASSERT_EQ(nachher.size(), 5u);
    // Inside the first half, [r4 r2 r0] deals into [r0 r4] and [r2]; the former comes back as [r4
    // r0], and the tie with r2 puts r2 first. Both pieces with key 0 then precede it in the final
    // merge.
    const int erwartet[] = {1, 3, 2, 4, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nachher[static_cast<size_t>(i)], vorher[static_cast<size_t>(erwartet[i])]);
    // The links must be right in both directions: the new head has no predecessor, although it was
    // second in the unsorted list.
    EXPECT_EQ(sortiert->vorgaenger, nullptr);
    // Freeing starts at the new head, since kopf now stands last, and the successor is read before
    // its piece is deleted.
    for (TSchnittTeil* t = sortiert; t;) {
        TSchnittTeil* n = t->Naechster();
        delete t;
        t = n;
    }
}

} // namespace
