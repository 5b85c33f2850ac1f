/*
 * Checks text bodies from hand-made contours and from real fonts by measuring the finished meshes.
 * Synthetic glyphs have a known area, so volume and base area can be compared with exact figures;
 * for font glyphs the tests rely on paired edges, on agreeing volume components and on a body of
 * depth 1 as reference. Two tests stop earlier on the path from font to body, at the raw outlines
 * with their pen positions and at the flattened contours. The direction of a contour matters
 * throughout: clockwise is solid, counter-clockwise is a hole.
 */
#include "generators/textkoerper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "generators/mesh_pruefung_test.h"

namespace {

using mesh_test::KantenPaarig;
using mesh_test::MissVolumen;
using mesh_test::Punkt;
using mesh_test::Schluessel;

// An axis-parallel square contour, clockwise (an outer outline) or counter-clockwise (a hole).
TKontur Quadrat(double x0, double y0, double x1, double y1, bool aussen) {
    // Up the left side, along the top and down the right side is clockwise with y pointing up; the
    // same corners reversed give a hole.
    TKontur k = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    if (!aussen) std::reverse(k.begin(), k.end());
    return k;
}

// A circle of n points, clockwise for an outer outline.
TKontur Kreis(double cx, double cy, double r, int n, bool aussen) {
    TKontur k;
    for (int i = 0; i < n; ++i) {
        // A negative angle step runs clockwise, a positive one counter-clockwise.
        double w = (aussen ? -1 : 1) * 2 * 3.14159265358979323846 * i / n;
        k.push_back({cx + r * std::cos(w), cy + r * std::sin(w)});
    }
    return k;
}

// Signed area by the shoelace formula. Quadrat(0, 0, 10, 70, true) sums to -1400 and gives 700.
// Holes come out negative, so adding up all contours of a glyph yields its net area.
double Flaeche(const TKontur& k) {
    double f = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        const auto& a = k[i];
        const auto& b = k[(i + 1) % k.size()];
        f += a.x * b.y - b.x * a.y;
    }
    return -f / 2; // outer outlines count positive
}

// One body to build: the outer vector has an entry per glyph, the inner one that glyph's contours.
// A glyph without contours stands for a blank.
struct Fall {
    std::string name;
    std::vector<std::vector<TKontur>> glyphen;
};

TEST(TextkoerperTest, SyntheticGlyphsGiveClosedBodiesOfTheRightVolume) {
    const std::vector<Fall> faelle = {
        {"I", {{Quadrat(0, 0, 10, 70, true)}}},
        {"O", {{Kreis(30, 35, 30, 48, true), Kreis(30, 35, 18, 40, false)}}},
        {"two outer outlines with holes, one inside the other's hole",
         {{Quadrat(0, 0, 100, 100, true), Quadrat(20, 20, 80, 80, false),
           Quadrat(30, 30, 70, 70, true), Quadrat(40, 40, 60, 60, false)}}},
        {"two outer outlines side by side, hole listed first",
         {{Quadrat(55, 5, 75, 25, false), Quadrat(0, 0, 40, 40, true), Quadrat(50, 0, 80, 30, true),
           Quadrat(10, 10, 30, 30, false)}}},
        {"nearly straight corners",
         {{{{0, 0},
            {0, 30.01},
            {0, 60},
            {20, 60.02},
            {40, 59.99},
            {60, 60},
            {60, 30.03},
            {60, 0},
            {30, 0.004}}}}},
        {"ring of many points", {{Kreis(30, 35, 30, 2000, true), Kreis(30, 35, 18, 1000, false)}}},
        {"three letters",
         {{Quadrat(0, 0, 10, 70, true)},
          {Kreis(60, 35, 30, 48, true), Kreis(60, 35, 18, 40, false)},
          {}, // a blank
          {Quadrat(120, 0, 130, 70, true)}}},
    };
    const double tiefe = 12.5;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TTextUmriss umriss;
        double flaeche = 0;
        for (const auto& konturen : f.glyphen) {
            TGlyphUmriss& g = umriss.glyphen.emplace_back();
            g.konturen = konturen;
            for (const TKontur& k : konturen)
                flaeche += Flaeche(k);
        }
        // The sign matches ErzeugeTextkoerper, which extrudes by (0, 0, -tiefe).
        TTextKoerper k(nullptr, umriss, TVektor(0, 0, -tiefe));
        int fehler = 0;
        EXPECT_TRUE(KantenPaarig(k, &fehler)) << fehler << " edges unpaired";
        auto v = MissVolumen(k);
        // Volume is net area times depth: the "I" has 10 * 70 = 700 and so 700 * 12.5 = 8750. The
        // tolerance is relative because the areas of the cases differ widely.
        EXPECT_NEAR(v.x, flaeche * tiefe, 1e-6 * flaeche * tiefe);
        EXPECT_NEAR(v.z, flaeche * tiefe, 1e-6 * flaeche * tiefe);
        // Base faces at z = 0 face +z and cover exactly the letters' area (no hole covered).
        ASSERT_EQ(k.AnzahlNetze(), 3);
        double boden = 0;
        for (TNetzDreieck* d = k.netze->dreiecke; d; d = d->Naechster()) {
            // The cross product of two edges points to the side the triangle faces, and its length
            // is twice the triangle's area, hence the halving below.
            TVektor n = Kreuzprodukt(d->eckeB->position - d->eckeA->position,
                                     d->eckeC->position - d->eckeA->position);
            EXPECT_GT(n.c, 0);
            EXPECT_EQ(d->eckeA->position.c, 0.0);
            boden += n.Laenge() / 2;
        }
        // Triangles laid over a hole or over each other would make this sum too large, missing
        // ones too small.
        EXPECT_NEAR(boden, flaeche, 1e-6 * flaeche);
        // The list runs base, sides, top, so the top is two steps on. As a moved copy of the base
        // it must have the same number of triangles.
        TNetz* deckel = k.netze->Naechstes()->Naechstes();
        EXPECT_EQ(deckel->AnzahlDreiecke(), k.netze->AnzahlDreiecke());
        EXPECT_EQ(deckel->dreiecke->eckeA->position.c, -tiefe);
    }
}

// The extrusion's sign decides on which side of z = 0 the top lies, and the faces have to point
// outward in either case. Depth 15 fills z from -15 to 0, depth -15 from 0 to 15.
TEST(TextkoerperTest, EveryDepthGivesOutwardFacesOnItsSideOfTheTextPlane) {
    struct {
        double tiefe;
        double minZ, maxZ;
    } const faelle[] = {{15.0, -15.0, 0.0}, {-15.0, 0.0, 15.0}, {0.0, 0.0, 0.0}};
    // At depth 1 the volume equals the area of the letters, which serves as the reference for the
    // other depths.
    std::unique_ptr<TTextKoerper> bezug(
        ErzeugeTextkoerperAusSchrift("Bä", "DejaVu Sans", 80, 2, 1));
    const double flaeche = MissVolumen(*bezug).z;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tiefe);
        std::unique_ptr<TTextKoerper> k(
            ErzeugeTextkoerperAusSchrift("Bä", "DejaVu Sans", 80, 2, f.tiefe));
        ASSERT_TRUE(k);
        // A flat text has base and top on each other, no closed surface.
        if (f.tiefe != 0) {
            EXPECT_TRUE(KantenPaarig(*k));
        }
        // Outward faces enclose a positive volume: the letters' area times the depth.
        auto v = MissVolumen(*k);
        // The tolerance uses the largest depth, 15, and not f.tiefe, since at depth 0 it would
        // otherwise shrink to nothing.
        EXPECT_NEAR(v.x, flaeche * std::fabs(f.tiefe), 1e-6 * flaeche * 15);
        EXPECT_NEAR(v.z, flaeche * std::fabs(f.tiefe), 1e-6 * flaeche * 15);
        TVektor min, max;
        k->GetGrenzen(min, max);
        EXPECT_NEAR(min.c, f.minZ, 1e-9);
        EXPECT_NEAR(max.c, f.maxZ, 1e-9);
    }
}

// Uses a character with long curved outlines, 250 times at the finest subdivision, so that base,
// sides and top no longer fit into one mesh each.
TEST(TextkoerperTest, ALongTextStaysWithinTheMeshSize) {
    std::unique_ptr<TTextKoerper> k(
        ErzeugeTextkoerperAusSchrift(std::string(250, '@'), "DejaVu Sans", 200, 5, 10));
    ASSERT_TRUE(k);
    int dreiecke = 0;
    for (TNetz* n = k->netze; n; n = n->Naechstes()) {
        // 32767 is the largest signed 16-bit number; both counts of every mesh have to stay within
        // it.
        EXPECT_LE(n->AnzahlPunkte(), 32767);
        EXPECT_LE(n->AnzahlDreiecke(), 32767);
        dreiecke += n->AnzahlDreiecke();
    }
    // Three full meshes hold 3 * 32767 = 98301 triangles. Only a count above that proves that the
    // body had to be split.
    EXPECT_GT(dreiecke, 3 * 32767);
    EXPECT_GT(k->AnzahlNetze(), 3);
    // Edges are paired over the whole body, so the seams between split meshes must close as well.
    EXPECT_TRUE(KantenPaarig(*k));
}

TEST(TextkoerperTest, FlatteningFollowsTheSplineRules) {
    POINTFX p;
    p.x.value = 3;
    // The fraction counts in 65536ths: 0x8000 is 32768 / 65536 = 0.5, which makes x 3.5.
    p.x.fract = 0x8000;
    p.y.value = -2;
    // The fraction is added upward even when the whole part is negative, so this is slightly above
    // -2, not below it.
    p.y.fract = 1;
    TKonturPunkt q = FixedPunkt(p);
    EXPECT_EQ(q.x, 3.5);
    EXPECT_EQ(q.y, -2 + 1 / 65536.0);

    for (int16_t n = 1; n <= 5; ++n) {
        TKontur k = {{0, 0}};
        // The contour already ends in the segment's start point, so n steps add exactly n points.
        ZerlegeSpline(k, n, {0, 0}, {5, 10}, {10, 0});
        EXPECT_EQ(k.size(), static_cast<size_t>(n + 1)); // the start point is not repeated
        EXPECT_EQ(k.back().x, 10.0);
    }

    // A raw glyph: a line and a spline with three controls, back to the start.
    auto fx = [](double x, double y) {
        POINTFX r;
        r.x.value = static_cast<int16_t>(x);
        r.y.value = static_cast<int16_t>(y);
        return TRohPunkt{r};
    };
    TRohUmriss roh;
    TRohGlyph& g = roh.glyphen.emplace_back();
    g.versatz = 100;
    TRohPolygon& poly = g.polygone.emplace_back();
    poly.start = fx(0, 0);
    poly.kurven.push_back({TT_PRIM_LINE, {fx(0, 10)}});
    // Two control points in a row imply a curve point halfway between them, here (10, 5). The
    // spline thus splits into (0, 10), (10, 10), (10, 5) and (10, 5), (10, 0), (0, 0).
    poly.kurven.push_back({TT_PRIM_QSPLINE, {fx(10, 10), fx(10, 0), fx(0, 0)}});
    TTextUmriss flach = GlaetteUmriss(roh, 2);
    ASSERT_EQ(flach.glyphen.size(), 1u);
    ASSERT_EQ(flach.glyphen[0].konturen.size(), 1u);
    const TKontur& k = flach.glyphen[0].konturen[0];
    // Start, line end, two segments of two steps each, the closing point dropped.
    EXPECT_EQ(k.size(), 5u);
    EXPECT_EQ(k.front().x, 100.0);
    // At t = 0.5 the x value is 0.25 * 0 + 0.5 * 10 + 0.25 * 10 = 7.5, and the glyph's versatz of
    // 100 is added. Index 2 follows the start point and the line's end.
    EXPECT_EQ(k[2].x, 100 + 7.5); // the first segment's middle
}

TEST(TextkoerperTest, RealFontGivesClosedBodies) {
    for (const char* text : {"I", "O", "B", "ä", "g", "8", "%", "Bäg 8%", "Velorin"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<TTextKoerper> k(
            ErzeugeTextkoerperAusSchrift(text, "DejaVu Sans", 80, 2, 15.0));
        ASSERT_TRUE(k);
        int fehler = 0;
        EXPECT_TRUE(KantenPaarig(*k, &fehler)) << fehler << " edges unpaired";
        auto v = MissVolumen(*k);
        EXPECT_GT(v.x, 0);
        // No exact area is known for a font's glyph, so the volume's components are compared with
        // each other.
        EXPECT_NEAR(v.x, v.y, 1e-6 * v.x);
        EXPECT_NEAR(v.x, v.z, 1e-6 * v.x);
        TVektor min, max;
        k->GetGrenzen(min, max);
        EXPECT_NEAR(min.c, -15.0, 1e-9);
        EXPECT_NEAR(max.c, 0.0, 1e-9);
        TVektor mitte = k->GetMitte();
        // ErzeugeTextkoerper puts the pivot origin at the centre of the box; its x coordinate is
        // checked here.
        EXPECT_NEAR(k->pivot.ursprung.a, mitte.a, 1e-9);
    }
    // Every printable character of two faces, one by one.
    for (const char* schrift : {"DejaVu Sans", "DejaVu Serif"}) {
        // Failing characters are collected, so one message per face names them all instead of
        // stopping at the first.
        std::string offen;
        std::vector<std::string> zeichen = {"ä", "Ö", "ß", "€"};
        // The codes 33 to 126 are the printable ASCII characters without the blank, which has no
        // outline.
        for (char c = 33; c < 127; ++c)
            zeichen.push_back(std::string(1, c));
        for (const std::string& z : zeichen) {
            std::unique_ptr<TTextKoerper> k(ErzeugeTextkoerperAusSchrift(z, schrift, 60, 2, 8.0));
            if (!KantenPaarig(*k)) offen += z;
        }
        EXPECT_EQ(offen, "") << schrift;
    }
    // Glyphs follow one another without overlapping: "I I" has twice the volume of "I".
    std::unique_ptr<TTextKoerper> eins(ErzeugeTextkoerperAusSchrift("I", "DejaVu Sans", 80, 2, 5));
    std::unique_ptr<TTextKoerper> zwei(
        ErzeugeTextkoerperAusSchrift("I I", "DejaVu Sans", 80, 2, 5));
    // The blank between the letters moves the second one on but adds no volume.
    EXPECT_NEAR(MissVolumen(*zwei).x, 2 * MissVolumen(*eins).x, 1e-6 * MissVolumen(*zwei).x);
    EXPECT_TRUE(KantenPaarig(*zwei));
}

// No gap: every edge (by position) is run as often in one direction as in the other. Unlike
// KantenPaarig a point where an outline touches itself, with four faces at its side edge, is
// allowed.
bool OhneLuecke(const TNetzKoerper& k) {
    // The key is a directed edge made from positions, not from vertex pointers, so that edges of
    // base, sides and top meet even though the meshes have their own vertices.
    std::map<std::pair<Punkt, Punkt>, int> kanten;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            const TVektor* p[3] = {&d->eckeA->position, &d->eckeB->position, &d->eckeC->position};
            for (int i = 0; i < 3; ++i)
                ++kanten[{Schluessel(*p[i]), Schluessel(*p[(i + 1) % 3])}];
        }
    for (const auto& [kante, zahl] : kanten) {
        // The opposite direction must occur equally often: 2 against 2 at a touching point passes,
        // 2 against 1 is a gap. The loop visits both directions, so an edge without a partner is
        // found whichever way it runs.
        auto gegen = kanten.find({kante.second, kante.first});
        if (gegen == kanten.end() || gegen->second != zahl) return false;
    }
    // A body without any triangles does not count as closed.
    return !kanten.empty();
}

// Size and subdivision change which points fall together and how narrow the triangles get, so 99
// characters are built in 5 combinations for each of the 2 faces, 990 bodies in all.
TEST(TextkoerperTest, EveryCharacterOfBothFacesIsClosedAtEverySizeAndSubdivision) {
    struct Fall {
        int hoehe;
        int16_t unterteilung;
    };
    std::vector<std::string> zeichen = {"ä", "Ö", "ü", "ß", "€"};
    for (char c = 33; c < 127; ++c)
        zeichen.push_back(std::string(1, c));
    for (const char* schrift : {"DejaVu Sans", "DejaVu Serif"}) {
        for (const Fall& f : {Fall{20, 1}, Fall{20, 5}, Fall{60, 5}, Fall{150, 2}, Fall{150, 5}}) {
            std::string offen;
            for (const std::string& z : zeichen) {
                std::unique_ptr<TTextKoerper> k(
                    ErzeugeTextkoerperAusSchrift(z, schrift, f.hoehe, f.unterteilung, 8.0));
                auto v = MissVolumen(*k);
                // A character fails on a gap or when the volume components differ by more than a
                // millionth.
                if (!OhneLuecke(*k) || std::fabs(v.x - v.z) > 1e-6 * v.x) offen += z;
            }
            EXPECT_EQ(offen, "") << schrift << " " << f.hoehe << " / " << f.unterteilung;
        }
    }
}

// The widths are queried from the same context and font that LeseGlyphUmrisse reads, so both sides
// of the comparison rest on the same metrics.
TEST(TextkoerperTest, EachGlyphStartsBehindTheWidthsBeforeItPlusItsOwnA) {
    HDC dc = CreateCompatibleDC(0);
    ASSERT_TRUE(dc);
    LOGFONT lf;
    lf.lfHeight = 80;
    lf.lfWeight = 700;
    std::strncpy(lf.lfFaceName, "DejaVu Serif", LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ alt = SelectObject(dc, font);
    auto breiten = [&](char c) {
        ABC abc;
        EXPECT_TRUE(GetCharABCWidths(dc, static_cast<UINT>(c), static_cast<UINT>(c), &abc));
        return abc;
    };
    // Letters with a wide, a narrow and a negative left bearing; a blank between.
    for (const std::string text : {"I", "AV", "Tj f", "jj"}) {
        SCOPED_TRACE(text);
        TRohUmriss roh = LeseGlyphUmrisse(dc, text);
        // These texts are plain ASCII, so there is one glyph per byte; the blank has its own entry
        // too.
        ASSERT_EQ(roh.glyphen.size(), text.size());
        double stift = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            ABC abc = breiten(text[i]);
            // If the first character had A, B, C of 2, 10, 1, it would start at 2 and the second
            // at 13 plus its own A.
            EXPECT_EQ(roh.glyphen[i].versatz, stift + abc.abcA) << i;
            // abcB is unsigned while abcA and abcC may be negative. Without the cast the sum would
            // be formed unsigned, and a negative bearing could wrap to a huge number.
            stift += abc.abcA + static_cast<double>(abc.abcB) + abc.abcC;
        }
    }
    EXPECT_NE(breiten('j').abcA, 0); // the case above tests something
    // The font must be out of the context before it is deleted, and the context goes last.
    SelectObject(dc, alt);
    DeleteObject(font);
    DeleteDC(dc);
}

} // namespace
