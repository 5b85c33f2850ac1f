/*
 * Checks the mirrored direction and the flat triangle colour against values worked out by hand.
 * The fixture supplies a square in the plane z = 0 facing a camera above it, without lights, so
 * each case adds just the light and channels it needs.
 */
#include "raytrace/schattierung.h"

#include <cmath>

#include <gtest/gtest.h>

#include "raytrace/testszene_test.h"

namespace {

TEST(ReflectVectorTest, MirrorsAtTheNormalAndMayWriteIntoItsInput) {
    TVektor l(1, 1, 0), r;
    ReflectVector({0, 1, 0}, l, r);
    EXPECT_EQ(r.a, -1);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(r.c, 0);
    // With n . l = 0 the result is -l, written over the input.
    ReflectVector({0, 0, 1}, l, l);
    EXPECT_EQ(l.a, -1);
    EXPECT_EQ(l.b, -1);
}

struct ShadeFixture : ::testing::Test {
    TSzene szene;
    TNetz* netz = nullptr;
    void SetUp() override {
        OhneLichter(szene);
        szene.ambient = TVektor(0.1, 0.2, 0.3);
        BodenQuadrat(szene, 0, 0, 0, 1, &netz);
        szene.koerper->InitRender();
        Kanal(netz, kKanalDiffus, {0.8, 0.6, 0.4});
        Kamera(szene, {0, 0, 10}, {0, 0, 0});
    }
    TNetzDreieck& Dreieck() { return *netz->dreiecke; }
    TVektor Mitte() {
        auto& d = Dreieck();
        return (d.eckeA->position + d.eckeB->position + d.eckeC->position) / 3.0;
    }
};

TEST_F(ShadeFixture, DiffuseLightAtSixtyDegreesGivesHalfTheColourPlusAmbient) {
    TVektor c = Mitte();
    // The offset has length 10 and its direction a z part of 0.5, the cosine of 60 degrees to the
    // normal +z. Red then gives 0.4 + 0.08 = 0.48.
    Licht(szene, c + TVektor(std::sqrt(3.0) / 2, 0, 0.5) * 10.0);
    TVektor f = ShadeTriangle(szene, *netz, Dreieck());
    EXPECT_NEAR(f.a, 0.8 * 0.5 + 0.1 * 0.8, 1e-12);
    EXPECT_NEAR(f.b, 0.6 * 0.5 + 0.2 * 0.6, 1e-12);
    EXPECT_NEAR(f.c, 0.4 * 0.5 + 0.3 * 0.4, 1e-12);
}

TEST_F(ShadeFixture, LightBehindOnlyAmbientAndOwnColourAndTheSumIsLimited) {
    Licht(szene, {0, 0, -10});
    Kanal(netz, kKanalEigenfarbe, {0.95, 0.0, 0.0});
    TVektor f = ShadeTriangle(szene, *netz, Dreieck());
    EXPECT_DOUBLE_EQ(f.a, 1.0); // 0.95 + 0.08 limited
    EXPECT_NEAR(f.b, 0.12, 1e-12);
    EXPECT_NEAR(f.c, 0.12, 1e-12);
}

TEST_F(ShadeFixture, LightAtTheCentreReturnsTheColourGatheredBeforeUnlimited) {
    // A value above 1 shows that the early return skips the limiting; the exact 2.0 also shows
    // that the ambient 0.08 was not added.
    Kanal(netz, kKanalEigenfarbe, {2.0, 0.0, 0.0});
    Licht(szene, Mitte());
    TVektor f = ShadeTriangle(szene, *netz, Dreieck());
    EXPECT_EQ(f.a, 2.0);
}

} // namespace
