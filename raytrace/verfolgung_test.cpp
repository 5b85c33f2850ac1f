// Pictures of small transparent scenes whose pixels follow from Snell's law by hand.

#include <gtest/gtest.h>

#include "raytrace/testszene_test.h"

namespace {

// Every pixel of a rendered picture.
void ErwartePixel(const Bild& b, uint8_t r, uint8_t g, uint8_t bl) {
    for (int y = 0; y < b.hoehe; ++y)
        for (int x = 0; x < b.breite; ++x) {
            const uint8_t* p = b.Pixel(x, y);
            ASSERT_EQ(p[0], r) << x << "," << y;
            ASSERT_EQ(p[1], g) << x << "," << y;
            ASSERT_EQ(p[2], bl) << x << "," << y;
        }
}

TEST_F(RaytracerTest, RayEntersTheTransparentBodyItHasJustLeft) {
    // One clear body of two parallel slabs (two lenses) over a red wall. However the rays bend
    // inside the slabs, they leave each one parallel to how they entered it and meet the wall:
    // every pixel is red.
    TNetz* wand = nullptr;
    BodenQuadrat(szene, 0, 0, -10, 100, &wand);
    Kanal(wand, kKanalEigenfarbe, {1, 0, 0});
    TNetz* glas = nullptr;
    TNetzKoerper* linsen = Quader(szene, {-50, -50, 1}, {50, 50, 2}, &glas);
    glas->AddQuader({-50, -50, -2}, {50, 50, -1}, 0);
    ASSERT_EQ(linsen->netze, glas);
    Kanal(glas, kKanalTransparenz, {1, 1, 1});
    Kamera(szene, {0, 0, 10}, {0, 0, 0});
    optionen.SetResolutionX(9);
    optionen.SetResolutionY(7);

    glas->material->schattierung = 1;
    for (double index : {1.5, 3.0}) {
        glas->material->brechungszahl = index;
        int16_t ok = 0, done = 0;
        Rendere(ok, done);
        ASSERT_EQ(done, 1);
        Bild b;
        ASSERT_TRUE(LiesBmp(Ziel(), b));
        SCOPED_TRACE(testing::Message() << "index " << index);
        ErwartePixel(b, 255, 0, 0);
        job.reset();
    }
}

TEST_F(RaytracerTest, HollowGlassBodyIsLookedThrough) {
    // A glass box with a box-shaped hollow inside (its faces turned inwards): straight on, the
    // ray enters the glass, leaves it into the hollow, enters it again and leaves it: the wall
    // behind is seen through four faces of transparency 0.5.
    TNetz* wand = nullptr;
    BodenQuadrat(szene, 0, 0, -10, 100, &wand);
    Kanal(wand, kKanalEigenfarbe, {1, 1, 1});
    TNetz* glas = nullptr;
    Quader(szene, {-4, -4, -4}, {4, 4, 4}, &glas);
    // The hollow: the corners and faces of a box, each face in the mirrored order.
    const TVektor k[8] = {{-2, -2, 2},  {2, -2, 2},  {2, 2, 2},  {-2, 2, 2},
                          {-2, -2, -2}, {2, -2, -2}, {2, 2, -2}, {-2, 2, -2}};
    const int flaechen[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6},
                                {4, 0, 3, 7}, {2, 6, 7, 3}, {0, 4, 5, 1}};
    for (const auto& f : flaechen)
        glas->AddViereck(k[f[3]], k[f[2]], k[f[1]], k[f[0]], 0);
    glas->material->schattierung = 1;
    Kanal(glas, kKanalTransparenz, {0.5, 0.5, 0.5});
    glas->material->brechungszahl = 3.0;
    Kamera(szene, {0, 0, 20}, {0, 0, 0}, 2);
    optionen.SetResolutionX(3);
    optionen.SetResolutionY(3);
    int16_t ok = 0, done = 0;
    Rendere(ok, done);
    ASSERT_EQ(done, 1);
    Bild b;
    ASSERT_TRUE(LiesBmp(Ziel(), b));
    ErwartePixel(b, FarbByte(0.0625), FarbByte(0.0625), FarbByte(0.0625));
}

} // namespace
