// Plane mappings fitted to flat bodies: which ones stay on, and the tiles' proportions.

#include <gtest/gtest.h>

#include "raytrace/testszene_test.h"

namespace {

struct TexturTest : RaytracerTest {
    std::string bmp;
    // A 3 x 3 bitmap: pixel (x, y) has red 100 x, green 100 y, blue 50. Columns and rows 0 and 1
    // are what u and v below and above 0.5 give ((w - 1) u truncated).
    void SetUp() override {
        RaytracerTest::SetUp();
        bmp = dir.Datei("kacheln.bmp");
        ASSERT_TRUE(SchreibeBmp(bmp, 3, 3, [](int x, int y, uint8_t* p) {
            p[0] = static_cast<uint8_t>(100 * x);
            p[1] = static_cast<uint8_t>(100 * y);
            p[2] = 50;
        }));
        Licht(szene, {0, 0, 0});
    }
    static TVektor Pixel(int x, int y) { return {100 * x / 255.0, 100 * y / 255.0, 50 / 255.0}; }
    // A texture of colour (1, 1, 1) and nothing else: a lit point shows the bitmap's pixel.
    TMapping& Textur(TNetz* n, int16_t richtung, int16_t verhaeltnistreu) {
        n->material->textur.aktiv = 1;
        n->material->textur.farbe = TVektor(1, 1, 1);
        TMapping& m = n->material->texturMapping;
        m.SetBitmapName(bmp.c_str());
        m.projektion = 1;
        m.system.richtung = richtung;
        m.verhaeltnistreu = verhaeltnistreu;
        return m;
    }
};

TEST_F(TexturTest, FloorUnderAnXyProjectionKeepsItsTexture) {
    // A floor in the xz plane, 2 x 2 around the origin, light above it. Its normal lies along
    // y, so v falls back to -z / extent z + 0.5; u is x / extent x + 0.5.
    static_cast<TLichtquelle*>(szene.lichter)->SetLichtposition(0, 10, 0);
    TNetz* n = nullptr;
    Viereck(szene, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, &n);
    TMapping& m = Textur(n, 1, 0);
    Vorbereitet();
    EXPECT_EQ(n->material->textur.aktiv, 1);
    ASSERT_NE(m.bitmap, nullptr);
    // (0.5, 0, 0.5): u 0.75, v 0.25; (-0.5, 0, -0.5): u 0.25, v 0.75.
    ErwarteFarbe(Farbe({0.5, 5, 0.5}, {0, -1, 0}), Pixel(1, 0));
    ErwarteFarbe(Farbe({-0.5, 5, -0.5}, {0, -1, 0}), Pixel(0, 1));
    job.reset();
    EXPECT_EQ(n->material->textur.aktiv, 1);
}

TEST_F(TexturTest, KeepAspectGivesSquareTilesInEveryPlane) {
    // Each wall is 4 long along the direction's u axis and 2 along its v axis, so square tiles
    // need tilingY = tilingX * 2 / 4.
    struct Fall {
        int16_t richtung;
        TVektor p1, p2, p3, p4; // the wall
        TVektor start, blick;   // a ray to the point at u 0.75 and v 0.45 / tilingY
    };
    const Fall faelle[] = {
        {1, {-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {1, 0.8, 5}, {0, 0, -1}},
        {2, {0, -2, -1}, {0, 2, -1}, {0, 2, 1}, {0, -2, 1}, {5, 1, 0.8}, {-1, 0, 0}},
        {3, {-2, 0, -1}, {-2, 0, 1}, {2, 0, 1}, {2, 0, -1}, {-1, 5, 0.8}, {0, -1, 0}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.richtung);
        static_cast<TLichtquelle*>(szene.lichter)->SetLichtposition(f.start.a, f.start.b, f.start.c);
        TNetz* n = nullptr;
        TNetzKoerper* wand = Viereck(szene, f.p1, f.p2, f.p3, f.p4, &n);
        TMapping& m = Textur(n, f.richtung, 1);
        m.kachelungX = 1;
        Vorbereitet();
        EXPECT_DOUBLE_EQ(m.kachelungY, 0.5);
        // v = 0.9 * 0.5 = 0.45 stays in the bitmap's first row.
        ErwarteFarbe(Farbe(f.start, f.blick), Pixel(1, 0));
        job.reset();
        Ausketten(szene.koerper, static_cast<TKoerper*>(wand));
        delete wand;
    }
}

} // namespace
