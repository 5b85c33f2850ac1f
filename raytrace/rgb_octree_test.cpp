/*
 * Checks the octree through bitmap files in a test folder and with colours inserted by hand. The
 * cases cover a picture with few enough colours to stay exact, one that must be merged, and the
 * average and lookup of a single merged leaf.
 */
#include "raytrace/rgb_octree.h"

#include <set>

#include <gtest/gtest.h>

#include "model/testverzeichnis_test.h"
#include "raytrace/testszene_test.h"

namespace {

struct Protokoll : TFortschrittsAnzeige {
    std::vector<std::string> texte;
    void Text(const char* t) override { texte.push_back(t); }
};

TEST(RGBOctreeTest, FewColoursAreKeptExactly) {
    TestVerzeichnis dir;
    const std::string ein = dir.Datei("ein.bmp"), aus = dir.Datei("aus.bmp");
    // 200 different colours, (0,0,0) and (128,0,0) among them.
    auto farbe = [](int x, int y, uint8_t* p) {
        // The 300 pixels run through i = 0..199 and then repeat the first 100. Green equals i
        // except at i = 1, so the colours all differ, and 200 leaves stay below the 256 that start
        // merging.
        int i = (y * 20 + x) % 200;
        p[0] = static_cast<uint8_t>(i == 1 ? 128 : i * 7 % 256);
        p[1] = static_cast<uint8_t>(i == 1 ? 0 : i);
        p[2] = static_cast<uint8_t>(i == 1 ? 0 : 255 - i);
    };
    ASSERT_TRUE(SchreibeBmp(ein, 20, 15, farbe));
    Protokoll p;
    TRGBOctree baum(ein.c_str(), &p);
    EXPECT_EQ(baum.AnzahlBlaetter(), 200);
    ASSERT_EQ(baum.SchreibeBitmap(ein.c_str(), aus.c_str()), 1);
    Bild a, b;
    ASSERT_TRUE(LiesBmp(ein, a));
    ASSERT_TRUE(LiesBmp(aus, b));
    EXPECT_EQ(b.tiefe, 8);
    EXPECT_EQ(a.rgb, b.rgb);
    EXPECT_EQ(p.texte.front(), "Lade Bitmap");
    EXPECT_EQ(p.texte[2], "Generiere RGBOctree: 0%");
    // Two opening messages precede the 15 rows, so the last row sits at index 16, and 14 / 15
    // gives 93 %.
    EXPECT_EQ(p.texte[16], "Generiere RGBOctree: 93%");
    EXPECT_EQ(p.texte[17], "Generiere reduzierte Bitmap");
}

TEST(RGBOctreeTest, ManyColoursAreReducedToAtMost255) {
    TestVerzeichnis dir;
    const std::string ein = dir.Datei("ein.bmp"), aus = dir.Datei("aus.bmp");
    auto farbe = [](int x, int y, uint8_t* p) {
        // All 4096 colours differ, since x * 4 and y * 4 reach at most 252 and do not wrap.
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = static_cast<uint8_t>((x ^ y) * 4);
    };
    ASSERT_TRUE(SchreibeBmp(ein, 64, 64, farbe));
    TRGBOctree baum(ein.c_str(), nullptr);
    EXPECT_LE(baum.AnzahlBlaetter(), 255);
    ASSERT_EQ(baum.SchreibeBitmap(ein.c_str(), aus.c_str()), 1);
    Bild b;
    ASSERT_TRUE(LiesBmp(aus, b));
    std::set<int> benutzt(b.index.begin(), b.index.end());
    EXPECT_LE(benutzt.size(), 255u);
    // The lower bound catches merging that goes much too far.
    EXPECT_GT(benutzt.size(), 100u);
}

TEST(RGBOctreeTest, ALeafAveragesItsPixelsRoundingHalfUp) {
    TRGBOctree baum("/nonexistent/none.bmp", nullptr);
    EXPECT_EQ(baum.root, nullptr);
    EXPECT_EQ(baum.SchreibeBitmap("/nonexistent/none.bmp", "/nonexistent/out.bmp"), 0);
    // The two colours differ only in the lowest bit of red and blue, so their paths split at level
    // 7 and one merge joins them. The averages 0.5, 10 and 20.5 become 1, 10 and 21.
    const uint8_t a[3] = {0, 10, 20}, b[3] = {1, 10, 21};
    baum.root = baum.Einfuegen(baum.root, a, 0);
    baum.root = baum.Einfuegen(baum.root, b, 0);
    ASSERT_EQ(baum.AnzahlBlaetter(), 2);
    baum.Reduziere();
    EXPECT_EQ(baum.AnzahlBlaetter(), 1);
    int n = 0;
    baum.ErzeugePalette(baum.root, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(baum.palette[0][0], 1);
    EXPECT_EQ(baum.palette[0][1], 10);
    EXPECT_EQ(baum.palette[0][2], 21);
    // A colour never inserted still finds a leaf.
    const uint8_t fremd[3] = {255, 255, 255};
    EXPECT_EQ(baum.Farbindex(baum.root, fremd), 0);
}

} // namespace
