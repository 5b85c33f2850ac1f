/*
 * Each test builds a BMP file in its own test directory, either through TBitmapDatei or byte by
 * byte, and then checks it from the other side: raw bytes against what the class wrote, or the
 * class's answers against hand-made bytes. The order matters, because changed pages sit in the
 * cache until Schliesse or the destructor writes them back. That is why writers live in inner
 * blocks or are closed before the file is read. Muster supplies a colour for each coordinate that
 * can be computed again, so no test needs to keep the picture it wrote.
 */
#include "model/bitmap_datei.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/testverzeichnis_test.h"

namespace {

// Little-endian, lowest byte first: 0x36, 0, 0, 0 reads as 54. The top byte is cast before the
// shift because it would otherwise be promoted to a signed int, which a value of 0x80 or more
// would overflow. There is no bounds check, so callers assert the file size first.
uint32_t Hole32(const std::vector<uint8_t>& d, size_t o) {
    return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (static_cast<uint32_t>(d[o + 3]) << 24);
}
uint32_t Hole16(const std::vector<uint8_t>& d, size_t o) {
    return d[o] | (d[o + 1] << 8);
}

// Colour of the test pattern at (x, y).
uint8_t Muster(int x, int y, int k) {
    // Muster(2, 1, 0) is 14 + 13 = 27, and channels 1 and 2 give 88 and 149. The channels of one
    // pixel always differ, by 61 and 122 modulo 256, so swapped colour bytes are noticed.
    return static_cast<uint8_t>((x * 7 + y * 13 + k * 61) & 0xFF);
}

// groesse is the expected size of the whole file and offset the start of its pixels. For 3 x 2 at
// 24 bits that is 54 + 2 * 12 = 78; at 8 bits the 256 palette entries of 4 bytes move the pixels
// to 54 + 1024 = 1078.
struct KopfFall {
    int16_t breite, hoehe, bits;
    uint32_t groesse, offset;
};

TEST(BitmapDatei, ErzeugtDieKopfbytesDesFormats) {
    const KopfFall faelle[] = {
        {3, 2, 24, 78, 54},    // row of 9 bytes padded to 12
        {5, 1, 8, 1086, 1078}, // row of 5 bytes padded to 8
        {4, 3, 24, 90, 54},    // row of 12 bytes, no padding
        {1, 1, 8, 1082, 1078},
    };
    for (const auto& f : faelle) {
        TestVerzeichnis dir;
        std::string pfad = dir.Datei("k.bmp");
        // The constructor takes these by non-const reference, so the constant case has to be
        // copied first.
        int16_t b = f.breite, h = f.hoehe, t = f.bits, ok = 0;
        {
            TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
            ASSERT_EQ(ok, 1);
        }
        auto d = LiesDatei(pfad);
        SCOPED_TRACE(testing::Message() << f.breite << "x" << f.hoehe << "x" << f.bits);
        // An assertion that stops the test, since the reads below index up to byte 53 unchecked.
        ASSERT_EQ(d.size(), f.groesse);
        EXPECT_EQ(d[0], 'B');
        EXPECT_EQ(d[1], 'M');
        EXPECT_EQ(Hole32(d, 2), f.groesse);
        EXPECT_EQ(Hole32(d, 6), 0u);
        EXPECT_EQ(Hole32(d, 10), f.offset);
        EXPECT_EQ(Hole32(d, 14), 40u);
        EXPECT_EQ(Hole32(d, 18), static_cast<uint32_t>(f.breite));
        EXPECT_EQ(Hole32(d, 22), static_cast<uint32_t>(f.hoehe));
        EXPECT_EQ(Hole16(d, 26), 1u);
        EXPECT_EQ(Hole16(d, 28), static_cast<uint32_t>(f.bits));
        // The six header fields from compression to the number of important colours, at offsets 30
        // to 50, are all written as 0.
        for (size_t o = 30; o < 54; o += 4)
            EXPECT_EQ(Hole32(d, o), 0u) << "offset " << o;
    }
}

TEST(BitmapDatei, PixelUndPaletteLiegenAnIhrenPlaetzen) {
    TestVerzeichnis dir;
    std::string p24 = dir.Datei("a.bmp"), p8 = dir.Datei("b.bmp");
    int16_t b = 3, h = 2, t = 24, ok = 0;
    {
        TBitmapDatei bmp(p24.c_str(), "W", b, h, t, ok);
        ASSERT_EQ(ok, 1);
        // 54 header bytes, one row of 12 (9 padded) and two pixels of 3 bytes: 54 + 12 + 6 = 72.
        EXPECT_EQ(bmp.PixelOffset(2, 1), 72);
        bmp.SchreibePixel(2, 1, 0x11, 0x22, 0x33, ok);
        EXPECT_EQ(ok, 1);
        // Index and palette calls do nothing on a 24-bit file and report success.
        bmp.SchreibeIndex(0, 0, 9, ok);
        EXPECT_EQ(ok, 1);
        bmp.SchreibePalette(0, 1, 2, 3, ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(bmp.Schliesse(), 1);
    }
    auto d = LiesDatei(p24);
    ASSERT_EQ(d.size(), 78u);
    EXPECT_EQ(d[72], 0x33); // blue first
    EXPECT_EQ(d[73], 0x22);
    EXPECT_EQ(d[74], 0x11);
    // Every other byte after the header, padding included, must still be 0. This also proves that
    // the index and palette calls above left no trace.
    for (size_t i = 54; i < 78; ++i)
        if (i < 72 || i > 74) {
            EXPECT_EQ(d[i], 0) << i;
        }

    b = 5, h = 1, t = 8;
    {
        TBitmapDatei bmp(p8.c_str(), "w", b, h, t, ok);
        ASSERT_EQ(ok, 1);
        bmp.SchreibePalette(300, 0xA0, 0xB0, 0xC0, ok); // entry 44
        EXPECT_EQ(ok, 1);
        bmp.SchreibeIndex(4, 0, 77, ok);
        EXPECT_EQ(ok, 1);
        bmp.SchreibePixel(0, 0, 1, 2, 3, ok); // nothing on an 8-bit file
        EXPECT_EQ(ok, 1);
    }
    d = LiesDatei(p8);
    ASSERT_EQ(d.size(), 1086u);
    // Entry 300 wraps to 300 - 256 = 44, at offset 54 + 176 = 230. Its bytes are blue, green, red
    // and a zero.
    EXPECT_EQ(d[54 + 4 * 44 + 0], 0xC0);
    EXPECT_EQ(d[54 + 4 * 44 + 1], 0xB0);
    EXPECT_EQ(d[54 + 4 * 44 + 2], 0xA0);
    EXPECT_EQ(d[54 + 4 * 44 + 3], 0);
    EXPECT_EQ(d[1078 + 4], 77);
    // The 24-bit write to (0, 0) would have changed this byte if it had not been ignored.
    EXPECT_EQ(d[1078], 0);
}

// Writes a pattern through the per-pixel calls, reads it back the same way. The 24-bit picture
// is larger than the page cache, so pages are written back and read again on the way.
TEST(BitmapDatei, SchreibtUndLiestJedesPixel) {
    struct Fall {
        int16_t breite, hoehe, bits;
    };
    // Rows of 701 * 3 = 2103 bytes are padded to 2104, giving 1,262,400 bytes of pixels in the
    // first case. The second pads 37 bytes to 40, and the last is the smallest possible picture.
    for (Fall f : {Fall{701, 600, 24}, Fall{37, 23, 8}, Fall{1, 1, 24}}) {
        TestVerzeichnis dir;
        std::string pfad = dir.Datei("m.bmp");
        int16_t b = f.breite, h = f.hoehe, t = f.bits, ok = 0;
        {
            TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
            ASSERT_EQ(ok, 1);
            // The bit count is part of the loop condition, so a 24-bit file skips the palette
            // altogether.
            for (int i = 0; i < 256 && f.bits == 8; ++i) {
                bmp.SchreibePalette(i, Muster(i, 0, 0), Muster(i, 0, 1), Muster(i, 0, 2), ok);
                ASSERT_EQ(ok, 1);
            }
            for (int y = 0; y < f.hoehe; ++y)
                for (int x = 0; x < f.breite; ++x) {
                    if (f.bits == 24)
                        bmp.SchreibePixel(x, y, Muster(x, y, 0), Muster(x, y, 1), Muster(x, y, 2),
                                          ok);
                    else
                        bmp.SchreibeIndex(x, y, Muster(x, y, 0), ok);
                    ASSERT_EQ(ok, 1);
                }
        }
        int16_t rb = 0, rh = 0, rt = 0;
        TBitmapDatei bmp(pfad.c_str(), "r", rb, rh, rt, ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(rb, f.breite);
        EXPECT_EQ(rh, f.hoehe);
        EXPECT_EQ(rt, f.bits);
        // Mismatches are counted and reported once, as an expectation per pixel could print up to
        // 420,600 failures.
        int fehler = 0;
        for (int y = 0; y < f.hoehe; ++y)
            for (int x = 0; x < f.breite; ++x) {
                uint8_t r = 0, g = 0, bl = 0;
                if (f.bits == 24) {
                    bmp.LiesPixel(x, y, r, g, bl, ok);
                    fehler += !ok || r != Muster(x, y, 0) || g != Muster(x, y, 1) ||
                              bl != Muster(x, y, 2);
                } else {
                    uint8_t index = 0;
                    bmp.LiesIndex(x, y, index, ok);
                    fehler += !ok || index != Muster(x, y, 0);
                    // The index just read picks the palette entry, whose colour was written as
                    // Muster(index, 0, k). A wrong index therefore shows up in the colour as well.
                    bmp.LiesPalette(index, r, g, bl, ok);
                    fehler += !ok || r != Muster(index, 0, 0) || g != Muster(index, 0, 1) ||
                              bl != Muster(index, 0, 2);
                }
            }
        EXPECT_EQ(fehler, 0);
        // Writing into a file opened for reading fails.
        bmp.SchreibePixel(0, 0, 1, 2, 3, ok);
        // Only the 24-bit case can show the refusal: on an 8-bit file SchreibePixel does nothing
        // and reports 1 in either mode.
        if (f.bits == 24) {
            EXPECT_EQ(ok, 0);
        }
    }
}

TEST(BitmapDatei, EineZeileGibtDieBytesIhrerPixel) {
    // Rows of 2,103 bytes cross pages, and the file is larger than the page cache.
    const int16_t breite = 701, hoehe = 600;
    TestVerzeichnis dir;
    const std::string einzeln = dir.Datei("e.bmp"), zeilen = dir.Datei("z.bmp");
    std::vector<uint8_t> rgb(size_t(breite) * 3);
    {
        int16_t b = breite, h = hoehe, t = 24, ok = 0, ok2 = 0;
        TBitmapDatei e(einzeln.c_str(), "w", b, h, t, ok);
        TBitmapDatei z(zeilen.c_str(), "w", b, h, t, ok2);
        ASSERT_EQ(ok + ok2, 2);
        for (int y = 0; y < hoehe; ++y) {
            for (int x = 0; x < breite; ++x) {
                for (int k = 0; k < 3; ++k)
                    rgb[size_t(x) * 3 + k] = Muster(x, y, k);
                e.SchreibePixel(x, y, Muster(x, y, 0), Muster(x, y, 1), Muster(x, y, 2), ok);
                ASSERT_EQ(ok, 1);
            }
            // Each row in two parts, split somewhere else each time.
            const int teil = (y * 37) % (breite + 1);
            // The split point runs through the 702 values from 0 to 701: y = 0 gives an empty
            // first part, y = 19 gives 703 % 702 = 1 pixel. The second call continues at column
            // teil, so its bytes start 3 * teil into the row.
            z.SchreibePixelZeile(0, y, teil, rgb.data(), ok);
            ASSERT_EQ(ok, 1);
            z.SchreibePixelZeile(teil, y, breite - teil, rgb.data() + 3 * teil, ok);
            ASSERT_EQ(ok, 1);
        }
    }
    // Both writers have been destroyed by now, so the files are complete. Comparing them whole
    // covers headers and row padding too.
    EXPECT_EQ(LiesDatei(einzeln), LiesDatei(zeilen));

    // Parts outside the picture fail and write nothing; on an 8-bit file nothing happens.
    for (int16_t bits : {24, 8}) {
        const std::string pfad = dir.Datei("r.bmp");
        int16_t b = 4, h = 3, t = bits, ok = 0;
        TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
        ASSERT_EQ(ok, 1);
        // Each entry is x, y and count in a 4 x 3 picture. {-1, 0, 2}, {3, 0, 2} and {1, 2, 4}
        // overlap it partly and must be refused whole, without writing the pixels that do lie
        // inside.
        const int teile[][3] = {{-1, 0, 2}, {3, 0, 2}, {0, 3, 1}, {0, -1, 1}, {1, 2, 4}};
        for (const auto& p : teile) {
            bmp.SchreibePixelZeile(p[0], p[1], p[2], rgb.data(), ok);
            EXPECT_EQ(ok, bits == 8 ? 1 : 0) << p[0] << "," << p[1] << "," << p[2];
        }
        // A count of 0 is a success that writes nothing.
        bmp.SchreibePixelZeile(2, 1, 0, rgb.data(), ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(bmp.Schliesse(), 1);
        const auto d = LiesDatei(pfad);
        const size_t kopf = bits == 8 ? 1078 : 54;
        // rgb still holds the last row of the loop above, which starts with Muster(0, 599, 0) =
        // 107, so even one pixel written by mistake would leave a nonzero byte here.
        EXPECT_EQ(std::vector<uint8_t>(d.begin() + kopf, d.end()),
                  std::vector<uint8_t>(d.size() - kopf, 0));
    }
}

TEST(BitmapDatei, KoordinatenAusserhalbDesBildesScheitern) {
    TestVerzeichnis dir;
    std::string pfad = dir.Datei("r.bmp");
    int16_t b = 4, h = 3, t = 24, ok = 0;
    TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
    ASSERT_EQ(ok, 1);
    // The first four points lie one step beyond each edge. {4, 0} would compute to offset 54 + 12
    // = 66, the start of row 1 and well inside the file, so the coordinates themselves must be
    // checked and not just the offset.
    const int punkte[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {32767, 32767}, {-32768, 2}};
    for (const auto& p : punkte) {
        uint8_t r, g, bl;
        bmp.SchreibePixel(p[0], p[1], 1, 2, 3, ok);
        EXPECT_EQ(ok, 0) << p[0] << "," << p[1];
        bmp.LiesPixel(p[0], p[1], r, g, bl, ok);
        EXPECT_EQ(ok, 0) << p[0] << "," << p[1];
    }
    EXPECT_EQ(bmp.Schliesse(), 1);
    // Three rows of 12 bytes and nothing more: the refused writes did not lengthen the file.
    EXPECT_EQ(LiesDatei(pfad).size(), 54u + 12 * 3);
}

TEST(BitmapDatei, ErzeugenScheitertBeiFalschenWerten) {
    TestVerzeichnis dir;
    // The first two cases have an impossible size, the next two an unsupported bit count. The last
    // has valid values but lies in a subdirectory this test never creates.
    struct Fall {
        int16_t breite, hoehe, bits;
        std::string pfad;
    } faelle[] = {
        {0, 10, 24, dir.Datei("a.bmp")},        {10, -1, 8, dir.Datei("b.bmp")},
        {10, 10, 16, dir.Datei("c.bmp")},       {10, 10, 1, dir.Datei("d.bmp")},
        {10, 10, 24, dir.Datei("fehlt/e.bmp")},
    };
    for (const auto& f : faelle) {
        // ok starts at 1 so that a constructor that forgets to set it fails the test.
        int16_t b = f.breite, h = f.hoehe, t = f.bits, ok = 1;
        TBitmapDatei bmp(f.pfad.c_str(), "w", b, h, t, ok);
        EXPECT_EQ(ok, 0) << f.pfad;
        // Bad values must be refused before a file is created, leaving no empty one behind.
        EXPECT_FALSE(std::filesystem::exists(f.pfad)) << f.pfad;
    }
}

// A valid 24-bit file of width 5 written by hand as another program would, with a header
// that can be damaged field by field.
std::vector<uint8_t> FremdeDatei(int16_t breite = 5, int16_t hoehe = 2) {
    // Integer division rounds down, so adding 3 first rounds up to a multiple of 4: for width 5,
    // (15 + 3) / 4 * 4 = 16. The default file is thus 54 + 2 * 16 = 86 bytes long.
    int32_t zeile = (breite * 3 + 3) / 4 * 4;
    std::vector<uint8_t> d(54 + static_cast<size_t>(zeile) * hoehe, 0);
    auto setze32 = [&](size_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[o + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    setze32(2, static_cast<uint32_t>(d.size()));
    setze32(10, 54);
    setze32(14, 40);
    setze32(18, static_cast<uint32_t>(breite));
    setze32(22, static_cast<uint32_t>(hoehe));
    d[26] = 1;
    d[28] = 24;
    // Pixel (0, 1), the first of the second row.
    d[54 + zeile] = 10;
    d[54 + zeile + 1] = 20;
    d[54 + zeile + 2] = 30;
    return d;
}

TEST(BitmapDatei, OeffnetFremdeDateienMitIhrerZeilenlaenge) {
    TestVerzeichnis dir;
    std::string pfad = dir.Datei("f.bmp");
    SchreibeDatei(pfad, FremdeDatei());
    int16_t b = 0, h = 0, t = 0, ok = 0;
    TBitmapDatei bmp(pfad.c_str(), "r", b, h, t, ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(t, 24);
    EXPECT_EQ(bmp.Zeilenlaenge(), 16);
    uint8_t r = 0, g = 0, bl = 0;
    // This pixel starts at 54 + 16 = 70. A reader that took the unpadded 15 bytes as the row
    // length would start at 69 and get shifted colours.
    bmp.LiesPixel(0, 1, r, g, bl, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(bl, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(r, 30);
}

TEST(BitmapDatei, BeschaedigteDateienWerdenAbgelehnt) {
    // Each case damages one thing in the valid 86-byte file. Numbers are little-endian: {0x00,
    // 0x10, 0, 0} claims a file of 4096 bytes, {0xFE, 0xFF, 0xFF, 0xFF} a height of -2. The cut at
    // 53 leaves the header one byte short.
    struct Fall {
        const char* was;
        size_t offset;
        std::vector<uint8_t> bytes; // written at offset; empty: cut the file at offset
    } faelle[] = {
        {"leer", 0, {}},
        {"kurzer Kopf", 53, {}},
        {"kurze Pixel", 60, {}},
        {"Dateigroesse zu gross", 2, {0x00, 0x10, 0, 0}},
        {"Kennung", 0, {'B', 'A'}},
        {"Kompression", 30, {1}},
        {"16 Bit", 28, {16}},
        {"Breite 0", 18, {0, 0, 0, 0}},
        {"negative Hoehe", 22, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"riesige Breite", 18, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"Pixel hinter dem Ende", 10, {0xFF, 0xFF, 0, 0}},
        {"Infokopf zu klein", 14, {12, 0, 0, 0}},
        {"Infokopf ueber das Ende", 14, {0, 0, 0, 1}},
        {"Pixel im Kopf", 10, {20, 0, 0, 0}},
    };
    TestVerzeichnis dir;
    for (const auto& f : faelle) {
        // A fresh copy each round keeps the damage of one case out of the next.
        auto d = FremdeDatei();
        if (f.bytes.empty())
            d.resize(f.offset);
        else
            std::copy(f.bytes.begin(), f.bytes.end(), d.begin() + static_cast<long>(f.offset));
        std::string pfad = dir.Datei("x.bmp");
        SchreibeDatei(pfad, d);
        int16_t b = 0, h = 0, t = 0, ok = 1;
        TBitmapDatei bmp(pfad.c_str(), "r", b, h, t, ok);
        EXPECT_EQ(ok, 0) << f.was;
    }
    int16_t b = 0, h = 0, t = 0, ok = 1;
    TBitmapDatei fehlt(dir.Datei("gibtsnicht.bmp").c_str(), "r", b, h, t, ok);
    EXPECT_EQ(ok, 0);
}

TEST(BitmapDatei, AchtBitPaletteHonoriertKopfUndFarbanzahl) {
    // An 8-bit file with a 4-entry palette and the pixels at the offset its header names.
    std::vector<uint8_t> d(54 + 16 + 6 + 4, 0);
    auto setze32 = [&](size_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[o + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    setze32(2, static_cast<uint32_t>(d.size()));
    // The pixels start at 76, not directly after the palette at 70, so a reader that derives the
    // position from the palette size instead of this field fails.
    setze32(10, 54 + 16 + 6); // six bytes of gap after the palette
    setze32(14, 40);
    setze32(18, 3);
    setze32(22, 1);
    d[26] = 1;
    d[28] = 8;
    // Offset 46 holds the number of colours in the palette; 0 there would mean the full 256.
    setze32(46, 4);
    d[54 + 4 * 2 + 0] = 1; // entry 2: blue 1, green 2, red 3
    d[54 + 4 * 2 + 1] = 2;
    d[54 + 4 * 2 + 2] = 3;
    d[54 + 16 + 6 + 1] = 2; // pixel (1, 0) uses entry 2
    TestVerzeichnis dir;
    std::string pfad = dir.Datei("p.bmp");
    SchreibeDatei(pfad, d);
    int16_t b = 0, h = 0, t = 0, ok = 0;
    TBitmapDatei bmp(pfad.c_str(), "r", b, h, t, ok);
    ASSERT_EQ(ok, 1);
    // The colours start at 9, a value entry 2 does not contain, so a call that leaves them
    // untouched is noticed.
    uint8_t index = 0, r = 9, g = 9, bl = 9;
    bmp.LiesIndex(1, 0, index, ok);
    EXPECT_EQ(index, 2);
    bmp.LiesPalette(index, r, g, bl, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(bl, 1);
    // Entry 200 would lie at 54 + 800 = 854 in a file of 80 bytes, so the reader has to compare
    // with the palette's size before it reads.
    bmp.LiesPalette(200, r, g, bl, ok); // beyond the stored colours: black
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(r + g + bl, 0);
}

// The pixels a real BMP reader sees in a file: "mode width height" and then one line per
// pixel, top row first, as "r g b"; empty when PIL is not available.
std::string MitPilGelesen(const std::string& pfad) {
    // The path goes into the shell command between single quotes, so it must not contain one
    // itself. Error output is discarded, which leaves the result empty when the script fails at
    // its import. convert('RGB') resolves palette indexes to colours, so both bit counts print
    // alike.
    std::string befehl =
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\n"
        "print(im.format, im.mode, im.size[0], im.size[1])\n"
        "for p in im.convert('RGB').getdata(): print(*p)\" '" +
        pfad + "' 2>/dev/null";
    FILE* rohr = popen(befehl.c_str(), "r");
    if (!rohr) return "";
    std::string ergebnis;
    char puffer[4096];
    size_t n;
    while ((n = std::fread(puffer, 1, sizeof(puffer), rohr)) > 0)
        ergebnis.append(puffer, n);
    pclose(rohr);
    return ergebnis;
}

TEST(BitmapDatei, EinEchterLeserSiehtDieselbenPixel) {
    if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with PIL is not installed";
    TestVerzeichnis dir;
    for (int16_t bits : {int16_t{24}, int16_t{8}}) {
        const int16_t breite = 7, hoehe = 5; // odd width: padded rows
        std::string pfad = dir.Datei("pil" + std::to_string(bits) + ".bmp");
        int16_t b = breite, h = hoehe, t = bits, ok = 0;
        {
            TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
            ASSERT_EQ(ok, 1);
            // No branch on the bit count is needed here or below: calls that do not fit the file's
            // format do nothing, so one loop fills both kinds.
            for (int i = 0; i < 256; ++i)
                bmp.SchreibePalette(i, Muster(i, 1, 0), Muster(i, 1, 1), Muster(i, 1, 2), ok);
            for (int y = 0; y < hoehe; ++y)
                for (int x = 0; x < breite; ++x) {
                    bmp.SchreibePixel(x, y, Muster(x, y, 0), Muster(x, y, 1), Muster(x, y, 2), ok);
                    bmp.SchreibeIndex(x, y, Muster(x, y, 0), ok);
                }
            // The file must be complete on disk before the other process opens it.
            ASSERT_EQ(bmp.Schliesse(), 1);
        }
        std::istringstream aus(MitPilGelesen(pfad));
        std::string format, modus;
        int w = 0, hh = 0;
        aus >> format >> modus >> w >> hh;
        ASSERT_EQ(format, "BMP");
        EXPECT_EQ(modus, bits == 24 ? "RGB" : "P");
        ASSERT_EQ(w, breite);
        ASSERT_EQ(hh, hoehe);
        int fehler = 0;
        for (int zeile = 0; zeile < hoehe; ++zeile) {
            // With 5 rows, the first line printed (zeile 0) belongs to y = 4 and the last to y =
            // 0.
            int y = hoehe - 1 - zeile; // the first row in the file is the bottom row
            for (int x = 0; x < breite; ++x) {
                // -1 is never a colour, so output that ends early counts as mismatches.
                int r = -1, g = -1, bl = -1;
                aus >> r >> g >> bl;
                // In the 8-bit file this is the palette entry, not a colour. Pixel (0, 0) has
                // index 0 and must appear as Muster(0, 1, k), that is 13, 74, 135.
                int i = Muster(x, y, 0);
                if (bits == 24)
                    fehler += r != Muster(x, y, 0) || g != Muster(x, y, 1) || bl != Muster(x, y, 2);
                else
                    fehler += r != Muster(i, 1, 0) || g != Muster(i, 1, 1) || bl != Muster(i, 1, 2);
            }
        }
        EXPECT_EQ(fehler, 0) << bits << " bit";
    }
}

} // namespace
