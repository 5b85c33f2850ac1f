// The polyhedra: closed meshes with outward faces, their corner counts and sizes.
#include "generators/polyeder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "generators/geschlossenheit_test.h"

namespace {

// One row of the table: a factory for the body and the counts its single mesh must have. The
// factory returns a raw pointer, which the test loop takes into a unique_ptr.
struct Fall {
    const char* name;
    std::function<TNetzKoerper*()> erzeuge;
    int punkte;
    int dreiecke;
    double eckenAbstand; // distance of every corner from the origin, 0: not checked
};

TEST(Polyeder, EachIsClosedWithOutwardFacesAndItsCornersWhereTheyBelong) {
    // The dodecahedron has 20 corners plus 12 face centres, and 12 * 5 triangles. Its centres are
    // mesh points at another distance than the corners, and the tetrahedron's apex is nearer to
    // the origin than its base corners, so these rows leave the distance at 0. Radius 50 with h
    // -30 keeps the centres 9.73 outside the origin.
    const Fall faelle[] = {
        {"Tetraeder", [] { return new TTetraeder(100.0); }, 4, 4, 0.0},
        {"Oktaeder", [] { return new TOktaeder(80.0); }, 6, 8, 80.0},
        {"Ikosaeder", [] { return new TIkosaeder(100.0); }, 12, 20, 100.0},
        {"Dodekaeder", [] { return new TDodekaeder(100.0, 0.0); }, 32, 60, 0.0},
        {"Dodekaeder h 30", [] { return new TDodekaeder(100.0, 30.0); }, 32, 60, 0.0},
        {"Dodekaeder h -50", [] { return new TDodekaeder(50.0, -30.0); }, 32, 60, 0.0},
    };
    for (const Fall& f : faelle) {
        std::unique_ptr<TNetzKoerper> k(f.erzeuge());
        ASSERT_EQ(k->AnzahlNetze(), 1) << f.name;
        TNetz* n = k->netze;
        EXPECT_EQ(n->AnzahlPunkte(), f.punkte) << f.name;
        EXPECT_EQ(n->AnzahlDreiecke(), f.dreiecke) << f.name;
        EXPECT_EQ(k->GetTypWert(), 4) << f.name;
        PruefeGeschlossenUndAussen(*n, TVektor(0, 0, 0), f.name);
        if (f.eckenAbstand > 0) {
            for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                EXPECT_NEAR(TVektor::Laenge(p->position), f.eckenAbstand, 1e-9) << f.name;
        }
    }
}

TEST(Polyeder, TetrahedronApexAndBaseAsMeasured) {
    TTetraeder t(100.0);
    int basis = 0, spitze = 0;
    for (TNetzPunkt* p = t.netze->punkte; p; p = p->Naechster()) {
        const TVektor& v = p->position;
        // Only the apex has a positive z; the three base corners share one negative z and lie 2x/3
        // = 66.67 from the axis.
        if (v.c > 0) {
            ++spitze;
            EXPECT_NEAR(v.a, 0.0, 1e-9);
            EXPECT_NEAR(v.b, 0.0, 1e-9);
            EXPECT_NEAR(v.c, 57.3775, 1e-4);
        } else {
            ++basis;
            EXPECT_NEAR(v.c, -28.6888, 1e-4);
            EXPECT_NEAR(std::hypot(v.a, v.b), 66.6667, 1e-4);
        }
    }
    EXPECT_EQ(spitze, 1);
    EXPECT_EQ(basis, 3);
}

TEST(Polyeder, OctahedronSquareAtTheDiagonalAzimuths) {
    TOktaeder o(100.0);
    int quadrat = 0;
    for (TNetzPunkt* p = o.netze->punkte; p; p = p->Naechster()) {
        const TVektor& v = p->position;
        // The two tips on the y axis are passed over, which leaves the square in the plane y = 0.
        if (std::fabs(v.b) > 1e-9) continue;
        ++quadrat;
        EXPECT_NEAR(std::fabs(v.a), std::fabs(v.c), 1e-9);
    }
    EXPECT_EQ(quadrat, 4);
}

TEST(Polyeder, DodecahedronFaceCentresAtTheirDistanceOrAtTheOrigin) {
    // Twenty corners at the radius, twelve face centres at rho + h.
    for (double h : {0.0, -79.4654}) {
        TDodekaeder d(100.0, h);
        int ecken = 0, mitten = 0;
        for (TNetzPunkt* p = d.netze->punkte; p; p = p->Naechster()) {
            double l = TVektor::Laenge(p->position);
            // For h = -79.4654 the centres end up about 0.00005 from the origin, because rho is
            // 79.46545 before rounding; the tolerance of 1e-3 covers that. The corners do not
            // depend on h.
            if (std::fabs(l - 100.0) < 1e-6)
                ++ecken;
            else if (std::fabs(l - (79.4654 + h)) < 1e-3)
                ++mitten;
        }
        EXPECT_EQ(ecken, 20) << h;
        EXPECT_EQ(mitten, 12) << h;
    }
}

} // namespace
