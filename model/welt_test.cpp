/*
 * Builds small worlds, loads background bitmaps from a test directory and checks the colour a ray
 * gets at given picture pixels, along with the file record and the bounds of the refraction index.
 * The bitmap helper writes a pixel's column into red and its row into green, so the colour found
 * shows which bitmap pixel was looked up. The bitmap lookups follow a call of LoadHintergrundbild,
 * which opens the bitmap for a given picture size. One test swaps the global message hook
 * modellMeldung and puts it back at its end.
 */
#include "model/welt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model/bitmap_datei.h"
#include "model/dienste.h"
#include "model/testverzeichnis_test.h"

namespace {

// A bitmap of the given size whose red byte is the column and green byte the row.
void Bitmap(const std::string& pfad, int16_t breite, int16_t hoehe, uint8_t blau = 0) {
    int16_t b = breite, h = hoehe, t = 24, ok = 0;
    TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ(ok, 1);
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            bmp.SchreibePixel(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), blau, ok);
}

TVektor Farbe(TWelt& w, int16_t x, int16_t y) {
    TStrahl s;
    TTreffer t;
    t.imageX = x;
    t.imageY = y;
    return w.GetFarbe(s, t);
}

TEST(Welt, NeueWeltIstSchwarzOhneBitmap) {
    TWelt w;
    EXPECT_EQ(w.GetTyp(), 5);
    EXPECT_EQ(w.GetTypWert(), 1);
    EXPECT_EQ(w.mappingKanal.aktiv, 0);
    EXPECT_EQ(w.mapping.bitmap, nullptr);
    TVektor f = Farbe(w, 3, 4);
    EXPECT_EQ(f.a + f.b + f.c, 0.0);
}

TEST(Welt, Brechungsindex) {
    const struct {
        double x;
        int16_t ok;
    } faelle[] = {{1.0, 1}, {10.0, 1}, {1.33, 1}, {0.999, 0}, {10.5, 0}, {0.0, 0}, {NAN, 0}};
    for (const auto& f : faelle) {
        TBrechungsindex b;
        // Starting from 2.0 and not from the default 1.000293 shows that a refused value leaves
        // the last accepted one. NAN fails every ordered comparison, so it has to be refused like
        // the values below 1 and above 10.
        b.Set(2.0);
        EXPECT_EQ(b.Set(f.x), f.ok) << f.x;
        EXPECT_EQ(b.Get(), f.ok ? f.x : 2.0) << f.x;
    }
}

TEST(Welt, HintergrundbildWirdUeberDasBildGelegt) {
    TestVerzeichnis dir;
    Bitmap(dir.Datei("h.bmp"), 100, 50, 255);
    TWelt w(0.5, 0.5, 0.5);
    w.mappingKanal.aktiv = 1;
    w.mapping.verhaeltnistreu = 0;
    w.mapping.SetBitmapName(dir.Datei("h.bmp").c_str());
    w.LoadHintergrundbild(nullptr, 320, 200, nullptr);
    ASSERT_NE(w.mapping.bitmap, nullptr);
    TVektor f = Farbe(w, 0, 0);
    EXPECT_DOUBLE_EQ(f.a, 0.5);
    EXPECT_DOUBLE_EQ(f.c, 1.5); // added, not clamped
    f = Farbe(w, 319, 0);
    EXPECT_DOUBLE_EQ(f.a, 0.5 + 98 / 255.0); // trunc(99 * 319 / 320)
    // Changed after the load: the lookup reads the tiling anew, so no second LoadHintergrundbild
    // is needed.
    w.mapping.kachelungX = 2.0;
    f = Farbe(w, 160, 0); // second repetition starts again at column 0
    EXPECT_DOUBLE_EQ(f.a, 0.5);
}

TEST(Welt, VerhaeltnistreueKachelung) {
    TestVerzeichnis dir;
    Bitmap(dir.Datei("q.bmp"), 100, 100);
    TWelt w;
    w.mappingKanal.aktiv = 1;
    w.mapping.kachelungX = 2.0;
    w.mapping.SetBitmapName(dir.Datei("q.bmp").c_str());
    w.LoadHintergrundbild(nullptr, 320, 200, nullptr);
    ASSERT_NE(w.mapping.bitmap, nullptr);
    // Two tiles across 320 pixels are 160 wide each; the square bitmap makes them 160 high too,
    // and 200 / 160 = 1.25. The test leaves verhaeltnistreu as a new mapping has it.
    EXPECT_DOUBLE_EQ(w.mapping.kachelungY, 1.25);
}

TEST(Welt, BitmapWirdImMappingVerzeichnisGesuchtSonstAbgeschaltet) {
    TestVerzeichnis dir;
    Bitmap(dir.Datei("nurhier.bmp"), 4, 4);
    // Static, so the lambda can write to it without a capture; it outlives a run of the test and
    // is cleared for that reason.
    static std::string gemeldet;
    gemeldet.clear();
    auto vorher = modellMeldung;
    modellMeldung = [](TWindowsObject*, int titel, int text, const char* zusatz, unsigned) {
        EXPECT_EQ(titel, 1480);
        EXPECT_EQ(text, 1492);
        gemeldet = zusatz ? zusatz : "";
    };
    // Just has to be non-null for a message to be sent; the handler above ignores it, and it must
    // not be dereferenced.
    auto* eltern = reinterpret_cast<TWindowsObject*>(1);

    TWelt w;
    w.mappingKanal.aktiv = 1;
    w.mapping.SetBitmapName("anderswo/nurhier.bmp");
    w.LoadHintergrundbild(eltern, 10, 10, dir.Pfad().c_str());
    EXPECT_NE(w.mapping.bitmap, nullptr);
    EXPECT_EQ(w.mappingKanal.aktiv, 1);
    EXPECT_EQ(gemeldet, "");

    TWelt fehlt;
    fehlt.mappingKanal.aktiv = 1;
    fehlt.mapping.SetBitmapName("anderswo/gibtsnicht.bmp");
    fehlt.LoadHintergrundbild(eltern, 10, 10, dir.Pfad().c_str());
    EXPECT_EQ(fehlt.mapping.bitmap, nullptr);
    EXPECT_EQ(fehlt.mappingKanal.aktiv, 0);
    EXPECT_EQ(gemeldet, "gibtsnicht.bmp");
    // The checks before this are EXPECTs, so a failed one still reaches the restore.
    modellMeldung = vorher;
}

TEST(Welt, DatensatzHinUndZurueck) {
    TWelt w(0.1, 0.2, 0.3);
    w.mappingKanal.aktiv = 1;
    w.mapping.SetBitmapName("wolken.bmp");
    w.mapping.kachelungX = 3.0;
    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    ASSERT_EQ(w.Write(f), 1);
    // open_memstream settles puffer and groesse at the fclose, so the bytes are copied after it;
    // the buffer belongs to the caller and is freed by hand.
    std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    free(puffer);
    EXPECT_EQ(d.size(), 24u + 26 + 188 + 2 + 2 + 10 + 6 + 48);

    Speicherdatei s(d);
    int16_t ok = 0;
    TWelt n(s.get(), ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(n.hintergrundfarbe.c, 0.3);
    EXPECT_EQ(n.mappingKanal.aktiv, 1);
    EXPECT_STREQ(n.mapping.bitmapName, "wolken.bmp");
    EXPECT_EQ(n.mapping.kachelungX, 3.0);

    // A short record leaves the world as it was.
    Speicherdatei kurz(std::vector<uint8_t>(d.begin(), d.end() - 1));
    EXPECT_EQ(n.ReadFull(kurz.get()), 0);
    EXPECT_STREQ(n.mapping.bitmapName, "wolken.bmp");
}

} // namespace
