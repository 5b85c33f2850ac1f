/*
 * Checks the generated bodies against known counts and positions. The first test builds each row
 * of a table through its factory and lets Pruefe walk the meshes, counting points, triangles,
 * triangles without area and triangles whose normal disagrees with the outward direction supplied
 * by the row. The second test compares extents and single points, and for torus and sphere also
 * the order of the point list.
 */
#include "generators/grundkoerper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generators/kugel.h"
#include "model/netz.h"

namespace {

// Outward direction of the surface near a point.
using Aussen = std::function<TVektor(const TVektor&)>;

// From a point inside a convex body, the vector to a face's centre has a positive product with the
// outward normal. innen is captured by value because the returned function outlives this call.
Aussen VonPunkt(TVektor innen) {
    return [innen](const TVektor& p) { return p - innen; };
}

// For a torus about z: away from the nearest point of the ring of radius R.
Aussen VomRing(double R) {
    return [R](const TVektor& p) {
        // A direction from the origin would fail on the inner side of the tube: for R = 60 the
        // point (40, 0, 0) must give (-20, 0, 0), not (40, 0, 0).
        double u = std::atan2(p.b, p.a);
        return p - TVektor(R * std::cos(u), R * std::sin(u), 0.0);
    };
}

struct Zaehlung {
    std::vector<int32_t> punkte, dreiecke;
    int entartet = 0; // triangles with (nearly) no area
    int innen = 0;    // triangles facing inwards
};

Zaehlung Pruefe(TNetzKoerper& k, const Aussen& aussen) {
    Zaehlung z;
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        z.punkte.push_back(n->AnzahlPunkte());
        z.dreiecke.push_back(n->AnzahlDreiecke());
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor& a = d->eckeA->position;
            const TVektor& b = d->eckeB->position;
            const TVektor& c = d->eckeC->position;
            TVektor normale = Kreuzprodukt(b - a, c - a);
            // A triangle without area has no usable normal and could count as facing inwards, so
            // it is counted apart. The limit is above 0 because sin(pi) in double is not exactly
            // 0, which leaves the sphere's far pole a tiny ring.
            if (TVektor::Laenge(normale) < 1e-9) {
                ++z.entartet;
                continue;
            }
            TVektor mitte = (a + b + c) / 3.0;
            if (Skalarprodukt(normale, aussen(mitte)) <= 0) ++z.innen;
        }
    }
    return z;
}

struct Fall {
    std::string name;
    std::function<TNetzKoerper*()> erzeuge;
    Aussen aussen;
    std::vector<int32_t> punkte, dreiecke;
    int entartet;
};

TEST(Grundkoerper, AnzahlenUndAussenseiten) {
    // Counts follow from the steps: the cylinder with n = 16 has 2 * 16 side points, and its caps
    // have 2 more for their centres. The sphere with n = 10 has 11 rings of 10 points, and 10 of
    // its 200 triangles collapse at each pole, hence 20 without area.
    const Fall faelle[] = {
        {"Wuerfel", [] { return new TQuader(0, 0, 0, 100, 100, 100); }, VonPunkt({}), {8}, {12}, 0},
        {"Quader",
         [] { return new TQuader(5, -3, 2, 10, 20, 30); },
         VonPunkt({5, -3, 2}),
         {8},
         {12},
         0},
        {"Kegel 3",
         [] { return new TKegel(50, 20, 30, 3); },
         VonPunkt({0, 12, 0}),
         {4, 4},
         {3, 3},
         0},
        {"Kegel 16",
         [] { return new TKegel(80, 40, 40, 16); },
         VonPunkt({0, 20, 0}),
         {17, 17},
         {16, 16},
         0},
        {"Pyramide", [] { return new TPyramide(60, 40); }, VonPunkt({0, 15, 0}), {5, 5}, {4, 4}, 0},
        {"Zylinder",
         [] { return new TZylinder(120, 40, 16); },
         VonPunkt({}),
         {32, 34},
         {32, 32},
         0},
        {"Zylinder 3", [] { return new TZylinder(10, 5, 3); }, VonPunkt({}), {6, 8}, {6, 6}, 0},
        {"Torus", [] { return new TTorus(60, 20, 24, 12); }, VomRing(60), {288}, {576}, 0},
        {"Kugel", [] { return new TKugelKoerper(50, 10); }, VonPunkt({}), {110}, {200}, 20},
        {"Kugel 3", [] { return new TKugelKoerper(1, 3); }, VonPunkt({}), {12}, {18}, 6},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<TNetzKoerper> k(f.erzeuge());
        EXPECT_EQ(k->GetTypWert(), 4);
        Zaehlung z = Pruefe(*k, f.aussen);
        EXPECT_EQ(z.punkte, f.punkte);
        EXPECT_EQ(z.dreiecke, f.dreiecke);
        EXPECT_EQ(z.entartet, f.entartet);
        EXPECT_EQ(z.innen, 0);
    }
}

void ErwarteNah(const TVektor& v, const TVektor& w, double tol = 1e-9) {
    EXPECT_NEAR(v.a, w.a, tol);
    EXPECT_NEAR(v.b, w.b, tol);
    EXPECT_NEAR(v.c, w.c, tol);
}

// Searches the whole list, so the cone and pyramid checks do not depend on the order in which
// AddDreieck stores points.
bool HatPunkt(TNetz* n, const TVektor& p) {
    for (TNetzPunkt* q = n->punkte; q; q = q->Naechster())
        if (TVektor::Laenge(q->position - p) < 1e-9) return true;
    return false;
}

TEST(Grundkoerper, LageUndAusdehnung) {
    TQuader wuerfel(0, 0, 0, 100, 100, 100);
    ErwarteNah(wuerfel.GetMinimum(), TVektor(-50, -50, -50));
    ErwarteNah(wuerfel.GetMaximum(), TVektor(50, 50, 50));

    TZylinder zylinder(120, 40, 12);
    EXPECT_NEAR(zylinder.GetMinimum().b, -60, 1e-9);
    EXPECT_NEAR(zylinder.GetMaximum().b, 60, 1e-9);

    TKegel kegel(50, 20, 30, 3);
    EXPECT_TRUE(HatPunkt(kegel.netze, TVektor(0, 0, 30))); // first ring point (0, 0, rz)
    EXPECT_TRUE(HatPunkt(kegel.netze, TVektor(0, 50, 0)));
    EXPECT_NEAR(kegel.GetMinimum().b, 0, 1e-12); // base in y = 0

    TPyramide pyramide(60, 40);
    for (const TVektor& ecke : {TVektor(0, 0, 40), TVektor(40, 0, 0), TVektor(0, 0, -40),
                                TVektor(-40, 0, 0), TVektor(0, 60, 0)})
        EXPECT_TRUE(HatPunkt(pyramide.netze, ecke));

    // Torus and sphere keep their points in the order of creation.
    TTorus torus(60, 20, 24, 12);
    ErwarteNah(torus.netze->punkte->position, TVektor(80, 0, 0));
    TKugelKoerper kugel(50, 10);
    ErwarteNah(kugel.netze->punkte->position, TVektor(50, 0, 0));
    // The last point belongs to the ring at the pole -x, where all n points coincide within
    // rounding, so its column does not matter.
    ErwarteNah(static_cast<TNetzPunkt*>(LetzterKnoten(kugel.netze->punkte))->position,
               TVektor(-50, 0, 0));
    EXPECT_EQ(kugel.radius, 50.0);
    ErwarteNah(kugel.zentrum, TVektor());
    ErwarteNah(kugel.GetMitte(), TVektor());
}

} // namespace
