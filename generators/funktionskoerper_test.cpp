// The function body: grid sizes and step counts, the five surface kinds, clamping.
#include "generators/funktionskoerper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "generators/formel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The four names are the variables the text may use, in the order in which the surface passes its
// values. A text that does not parse fails the test and is shown, but the parser is still
// returned.
std::unique_ptr<TFormelParser> Formel(const char* text, const char* n1, const char* n2,
                                      const char* n3, const char* n4) {
    int16_t ok = 0;
    auto p = std::make_unique<TFormelParser>(text, n1, n2, n3, n4, ok);
    EXPECT_EQ(ok, 1) << text;
    return p;
}

void Grenzen(TNetzKoerper& k, TVektor& min, TVektor& max) {
    k.GetGrenzen(min, max);
}

// A grid of s1 x s2 steps has (s1 + 1) * (s2 + 1) points and two triangles per cell: 3 x 7 steps
// give 4 * 8 = 32 points and 2 * 21 = 42 triangles. 300 steps are cut to 249, hence 250 points in
// that direction.
TEST(FunktionsKoerper, StepCountsGiveTheGridAndAreLimitedTo249) {
    auto f = Formel("0", "x", "z", "r", "w");
    struct Fall {
        int16_t s1, s2;
        int punkte, dreiecke;
    };
    const Fall faelle[] = {
        {20, 20, 441, 800}, {1, 1, 4, 2}, {3, 7, 32, 42}, {300, 2, 250 * 3, 2 * 249 * 2},
        {0, -5, 4, 2}, // fewer than one step counts as one
    };
    for (const Fall& c : faelle) {
        TFunktionsKoerper k(-10, 10, -10, 10, c.s1, c.s2, 1.0, kFlaecheKartesisch, f.get(), nullptr,
                            nullptr, nullptr);
        ASSERT_EQ(k.AnzahlNetze(), 1);
        EXPECT_EQ(k.netze->AnzahlPunkte(), c.punkte) << c.s1 << "x" << c.s2;
        EXPECT_EQ(k.netze->AnzahlDreiecke(), c.dreiecke) << c.s1 << "x" << c.s2;
        EXPECT_EQ(k.GetTypWert(), 4);
    }
}

// The scale 10 applies to the ground coordinates and to the height alike: -10..10 becomes
// -100..100, and cos(r) stays within -10..10. With 20 steps over a range of 20 the grid points are
// 1 apart, so one of them falls on r = 0, where the maximum is exact.
TEST(FunktionsKoerper, HeightFieldWelle1AndItsRanges) {
    auto f = Formel("cos(r)", "x", "z", "r", "w");
    TFunktionsKoerper k(-10, 10, -10, 10, 20, 20, 10.0, kFlaecheKartesisch, f.get(), nullptr,
                        nullptr, nullptr);
    TVektor min, max;
    Grenzen(k, min, max);
    EXPECT_DOUBLE_EQ(min.a, -100);
    EXPECT_DOUBLE_EQ(max.a, 100);
    EXPECT_DOUBLE_EQ(min.c, -100);
    EXPECT_DOUBLE_EQ(max.c, 100);
    // The lower bound is an inequality because the sampled points need not meet a place where the
    // cosine is -1.
    EXPECT_GE(min.b, -10);
    EXPECT_LE(max.b, 10);
    EXPECT_DOUBLE_EQ(max.b, 10); // cos(0) at the centre
}

TEST(FunktionsKoerper, FailedEvaluationsGiveZeroAndLargeCoordinatesAreClamped) {
    auto f = Formel("1/x", "x", "z", "r", "w");
    // Two steps over -1..1 put the columns at x = -1, 0 and 1. The column x = 0 divides by zero at
    // its three z positions, and these are the three points counted below.
    TFunktionsKoerper k(-1, 1, -1, 1, 2, 2, 1.0, kFlaecheKartesisch, f.get(), nullptr, nullptr,
                        nullptr);
    int nullHoehe = 0;
    for (TNetzPunkt* p = k.netze->punkte; p; p = p->Naechster())
        if (p->position.a == 0) {
            EXPECT_EQ(p->position.b, 0);
            ++nullHoehe;
        }
    EXPECT_EQ(nullHoehe, 3);

    auto g = Formel("2", "x", "z", "r", "w");
    // The height 2 * 10000 = 20000 and the edges at -20000 and 20000 all exceed the limit, so each
    // ends at 15000 with its sign kept.
    TFunktionsKoerper gross(-2, 2, -2, 2, 2, 2, 10000.0, kFlaecheKartesisch, g.get(), nullptr,
                            nullptr, nullptr);
    TVektor min, max;
    Grenzen(gross, min, max);
    EXPECT_EQ(max.b, 15000);
    EXPECT_EQ(min.a, -15000);
    EXPECT_EQ(max.c, 15000);
}

TEST(FunktionsKoerper, PolarSphereKugelWithUnweldedSeam) {
    auto f = Formel("10", "w1", "w2", "v3", "v4");
    TFunktionsKoerper k(0, 2 * kPi, -kPi / 2, kPi / 2, 20, 10, 10.0, kFlaechePolar, f.get(),
                        nullptr, nullptr, nullptr);
    // u = 0 and u = 2 pi describe the same place, yet both columns keep their own points: 21 * 11
    // = 231. Merging the seam would make this count smaller.
    EXPECT_EQ(k.netze->AnzahlPunkte(), 21 * 11);
    for (TNetzPunkt* p = k.netze->punkte; p; p = p->Naechster())
        EXPECT_NEAR(TVektor::Laenge(p->position), 100, 1e-9);
    // u = pi/2, v = 0 lies on the positive x axis.
    k.formelF = f.get();
    // A direct call returns the point before scaling, so the radius is 10 here although the mesh
    // points above lie at 100.
    TVektor p = k.Flaechenpunkt(kPi / 2, 0, kFlaechePolar);
    EXPECT_NEAR(p.a, 10, 1e-12);
    EXPECT_NEAR(p.b, 0, 1e-12);
    EXPECT_NEAR(p.c, 0, 1e-12);
}

// The curve (s, 0, 0) has a constant tangent and no curvature, so its derivatives give no normal
// to build the tube's frame from.
TEST(FunktionsKoerper, TubeAlongAStraightLineUsesTheFallbackDirection) {
    auto f = Formel("2", "s", "w", "v3", "v4");
    auto x = Formel("s", "s", "w", "v3", "v4");
    auto y = Formel("0", "s", "w", "v3", "v4");
    auto z = Formel("0", "s", "w", "v3", "v4");
    TFunktionsKoerper k(0, 10, 0, 2 * kPi, 10, 8, 1.0, kFlaecheRaumkurve, f.get(), x.get(), y.get(),
                        z.get());
    // Every point lies on the circle of radius 2 about the x axis.
    for (TNetzPunkt* p = k.netze->punkte; p; p = p->Naechster())
        EXPECT_NEAR(std::hypot(p->position.b, p->position.c), 2, 1e-9);
    // A = (0, 1, 0): the first frame vector is T x A = +z (then kept from flipping).
    k.letzteNormale = TVektor();
    // The formulas are set on the body for the direct call below, and the normal left from
    // building the mesh has been cleared so that it cannot influence the result.
    k.formelF = f.get();
    k.formelX = x.get();
    k.formelY = y.get();
    k.formelZ = z.get();
    // At s = 1 the centre is (1, 0, 0). The angle 0 points along the first frame vector, +z, so
    // radius 2 leads to (1, 0, 2).
    TVektor p = k.Flaechenpunkt(1, 0, kFlaecheRaumkurve);
    EXPECT_NEAR(p.a, 1, 1e-9);
    EXPECT_NEAR(p.b, 0, 1e-9);
    EXPECT_NEAR(p.c, 2, 1e-9);
}

// The first formula is evaluated to 5, and the coordinate formulas then see this value under their
// third name, F. The distance from the y axis is therefore 5 * 10 = 50 after scaling. 10 x 1 steps
// make 20 triangles.
TEST(FunktionsKoerper, FreeSurfaceSeesFAsItsThirdVariable) {
    auto f = Formel("5", "v1", "v2", "r", "w");
    auto x = Formel("F*cos(v1)", "v1", "v2", "F", "v4");
    auto y = Formel("v2", "v1", "v2", "F", "v4");
    auto z = Formel("F*sin(v1)", "v1", "v2", "F", "v4");
    TFunktionsKoerper k(0, 2 * kPi, 0, 10, 10, 1, 10.0, kFlaecheFrei, f.get(), x.get(), y.get(),
                        z.get());
    for (TNetzPunkt* p = k.netze->punkte; p; p = p->Naechster())
        EXPECT_NEAR(std::hypot(p->position.a, p->position.c), 50, 1e-9);
    EXPECT_EQ(k.netze->AnzahlDreiecke(), 20);
}

// This kind needs no formulas, so all four pointers are null. For u = 1 the radius is 2 * 1 * 2 =
// 4 and the height 12, and u = 2 raises the height to 24.
TEST(FunktionsKoerper, SnailRisesTwelvePerUnitOfU) {
    TFunktionsKoerper k(0.1, 2 * kPi, -kPi / 2, kPi / 2, 70, 10, 1.0, kFlaecheSchnecke, nullptr,
                        nullptr, nullptr, nullptr);
    EXPECT_EQ(k.netze->AnzahlPunkte(), 71 * 11);
    // At v = 0 the point is (2u*2 cos u, 12u, 2u*2 sin u).
    TVektor p = k.Flaechenpunkt(1.0, 0.0, kFlaecheSchnecke);
    EXPECT_NEAR(p.a, 4 * std::cos(1.0), 1e-12);
    EXPECT_NEAR(p.b, 12, 1e-12);
    EXPECT_NEAR(p.c, 4 * std::sin(1.0), 1e-12);
    TVektor q = k.Flaechenpunkt(2.0, 0.0, kFlaecheSchnecke);
    EXPECT_NEAR(q.b - p.b, 12, 1e-12);
}

} // namespace
