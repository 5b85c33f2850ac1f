/*
 * Checks a camera's defaults, its setters, aiming and turning, the picture plane and the two
 * record layouts it can load. The tests compare getters and public members with values worked out
 * by hand. Datensatz catches the output of Write in memory; those bytes, whole or damaged on
 * purpose, go back in through LeseDatensatz, while the older layout is built by hand and goes
 * through Read.
 */
#include "model/kamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "model/dienste.h"
#include "model/testverzeichnis_test.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void ErwarteNah(const TVektor& v, const TVektor& w, double tol = 1e-9) {
    EXPECT_NEAR(v.a, w.a, tol);
    EXPECT_NEAR(v.b, w.b, tol);
    EXPECT_NEAR(v.c, w.c, tol);
}

void ErwarteRahmen(const TKoordinatensystem& f, const TKoordinatensystem& g, double tol = 1e-9) {
    ErwarteNah(f.ursprung, g.ursprung, tol);
    ErwarteNah(f.xAchse, g.xAchse, tol);
    ErwarteNah(f.yAchse, g.yAchse, tol);
    ErwarteNah(f.zAchse, g.zAchse, tol);
}

// The memory stream settles puffer and groesse only on a flush or close, so fclose has to come
// before the copy. The buffer then belongs to the caller and is released with free.
std::vector<uint8_t> Datensatz(TKamera& k) {
    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    EXPECT_EQ(k.Write(f), 1);
    std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    free(puffer);
    return d;
}

TEST(Kamera, Standard) {
    TKamera k;
    ErwarteNah(k.GetKameraposition(), TVektor(100, 100, 100));
    ErwarteNah(k.GetReferenzvektor(), TVektor(-100, -100, -100));
    EXPECT_EQ(k.GetBildwinkel(), 46.0);
    int16_t b = 0, h = 0;
    k.GetAufloesung(b, h);
    EXPECT_EQ(b, 160);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(k.GetTyp(), 0);
    EXPECT_NEAR(k.GetBrennweite(), 43.3, 0.05);
}

TEST(Kamera, BrennweiteUndBildwinkel) {
    TKamera k;
    // Focal lengths of 0 and 1e-6 are refused without effect, so the angle is still exactly 46.
    k.SetBrennweite(0);
    k.SetBrennweite(1e-6);
    EXPECT_EQ(k.GetBildwinkel(), 46.0);
    for (double winkel : {10.0, 46.0, 90.0, 150.0}) {
        k.SetBildwinkel(winkel);
        k.SetBrennweite(k.GetBrennweite());
        EXPECT_NEAR(k.GetBildwinkel(), winkel, 1e-9);
    }
}

TEST(Kamera, Aufloesung) {
    // Both sides must lie in 2 to 4096, ends included. Four of the six cases break this, hence the
    // 4 messages expected at the end.
    const struct {
        int16_t b, h, ok;
    } faelle[] = {{2, 2, 1}, {4096, 4096, 1}, {1, 100, 0}, {100, 4097, 0}, {0, 0, 0}, {-5, 10, 0}};
    // Static, so that the lambda can count without a capture; it is reset separately because a
    // static keeps its value when the test is repeated in one process.
    static int meldungen;
    meldungen = 0;
    auto vorher = modellMeldung;
    modellMeldung = [](TWindowsObject*, int titel, int text, const char*, unsigned stil) {
        EXPECT_EQ(titel, 1480);
        EXPECT_EQ(text, 1555);
        EXPECT_EQ(stil, kMeldungAusruf);
        ++meldungen;
    };
    for (const auto& f : faelle) {
        TKamera k;
        k.SetAufloesung(300, 200);
        EXPECT_EQ(k.SetAufloesungMeldung(nullptr, f.b, f.h), f.ok);
        int16_t b = 0, h = 0;
        k.GetAufloesung(b, h);
        EXPECT_EQ(b, f.ok ? f.b : 300);
        EXPECT_EQ(h, f.ok ? f.h : 200);
    }
    modellMeldung = vorher;
    EXPECT_EQ(meldungen, 4);
}

TEST(Kamera, ZielenBehaeltDieRolle) {
    // A camera looking along -z, aimed at a point off to the side: the world's y axis keeps
    // pointing up in its picture (its y axis stays in the plane of world y and the view).
    TKamera k;
    k.SetKameraposition(0, 0, 0);
    k.SetReferenzvektor(TVektor(0, 0, -10));
    ErwarteNah(k.GetReferenzvektor(), TVektor(0, 0, -10));
    // Each aim starts from the one before, so the last swings the view round to +z. Comparing with
    // v itself also checks the length, about 14.14 for the first.
    for (const TVektor& v : {TVektor(10, 0, -10), TVektor(-3, 2, -5), TVektor(0, 0, 7)}) {
        k.SetReferenzvektor(v);
        ErwarteNah(k.GetReferenzvektor(), v);
        TVektor x = k.blick.xAchse;
        EXPECT_NEAR(x.b, 0.0, 1e-9) << "the picture's horizontal stays level";
        // An upside-down picture would have a level x axis too; the sign of the y axis rules that
        // out.
        EXPECT_GT(k.blick.yAchse.b, 0.0);
    }
}

TEST(Kamera, RollenUndDrehenOhneWirkung) {
    TKamera k;
    const TBlickSystem vorher = k.blick;
    k.Roll(kPi / 2);
    k.Roll(-kPi / 2);
    ErwarteRahmen(k.blick, vorher);
    // Taken after the two rolls, so only the effect of Turn on the pivot is compared.
    const TPivotSystem pivot = k.pivot;
    k.Turn(0, 0, 0);
    ErwarteRahmen(k.blick, vorher);
    ErwarteRahmen(k.pivot, pivot);
    // Turning keeps the position.
    k.Turn(0.3, -0.2, 0.1);
    ErwarteNah(k.GetKameraposition(), TVektor(100, 100, 100));
    ErwarteNah(k.pivot.ursprung, TVektor(100, 100, 100));
}

TEST(Kamera, Bildebene) {
    TKamera k;
    k.SetBildwinkel(90.0);
    k.SetAufloesung(100, 50);
    k.InitBildebene();
    // At 90 degrees and distance 1 the plane is 2 * tan(45) = 2 wide, which over 100 pixels gives
    // 0.02 each. A scale of 2 later halves this to 0.01.
    EXPECT_NEAR(TVektor::Laenge(k.pixelSchrittX), 0.02, 1e-12);
    EXPECT_NEAR(TVektor::Laenge(k.pixelSchrittY), 0.02, 1e-12);
    EXPECT_NEAR(TVektor::Laenge(k.ebenenMitte), 1.0, 1e-12);
    k.pixelSkalaX = 2.0;
    k.InitBildebene();
    EXPECT_NEAR(TVektor::Laenge(k.pixelSchrittX), 0.01, 1e-12);
}

TEST(Kamera, DatensatzHinUndZurueck) {
    TKamera k;
    k.SetName("Kamera");
    k.SetKameraposition(1, 2, 3);
    k.SetReferenzvektor(TVektor(0, 0, -5));
    k.SetBildwinkel(60.0);
    k.SetAufloesung(320, 240);
    k.pixelSkalaY = 1.5;
    k.schaerfentiefe = 0;
    k.nahGrenze = 3.0;
    k.fernGrenze = 9.0;
    auto d = Datensatz(k);
    EXPECT_EQ(d.size(), 2u + 2 + 6 + 98 + 98 + 8 + 16 + 8 + 4 + 18);

    TKamera n;
    Speicherdatei s(d);
    ASSERT_EQ(n.LeseDatensatz(s.get()), 1);
    EXPECT_STREQ(n.name, "Kamera");
    // With a tolerance of 0 the frames must come back exactly equal.
    ErwarteRahmen(n.blick, k.blick, 0);
    ErwarteRahmen(n.pivot, k.pivot, 0);
    EXPECT_EQ(n.bildwinkel, 60.0);
    EXPECT_EQ(n.aufloesungX, 320);
    EXPECT_EQ(n.pixelSkalaY, 1.5);
    EXPECT_EQ(n.schaerfentiefe, 0);
    EXPECT_EQ(n.fernGrenze, 9.0);
    // Writing the loaded camera again must give the same bytes, which also covers stored values
    // not compared above.
    EXPECT_EQ(Datensatz(n), d);
}

// Values that would divide by zero when the picture plane is computed fail the record and
// leave the camera as it was.
TEST(Kamera, UnbrauchbareWerteScheitern) {
    TKamera k;
    auto gut = Datensatz(k);
    const size_t basis = 2 + 2 + 7 + 98 + 98; // kind, name length, "Koerper", two frames
    // Each case overwrites a few bytes of a good record without changing its length. basis is 207,
    // so the scales start at 215 and 223, the angle at 231, width and height at 239 and 241.
    const struct {
        const char* was;
        size_t offset;
        std::vector<uint8_t> bytes;
    } faelle[] = {
        {"Pixelskala x 0", basis + 8, std::vector<uint8_t>(8, 0)},
        {"Pixelskala y 0", basis + 16, std::vector<uint8_t>(8, 0)},
        {"Bildwinkel 0", basis + 24, std::vector<uint8_t>(8, 0)},
        {"Bildwinkel 180", basis + 24, {0, 0, 0, 0, 0, 0x80, 0x66, 0x40}},
        {"Breite 0", basis + 32, {0, 0}},
        {"Hoehe 1", basis + 34, {1, 0}},
        {"Breite 5000", basis + 32, {0x88, 0x13}},
        {"Namenslaenge 300", 2, {0x2C, 0x01}},
    };
    for (const auto& f : faelle) {
        auto d = gut;
        std::copy(f.bytes.begin(), f.bytes.end(), d.begin() + static_cast<long>(f.offset));
        TKamera n;
        // 77 x 55 differs from the 160 x 120 in the record, so a load that stored values before
        // failing would show.
        n.SetAufloesung(77, 55);
        Speicherdatei s(d);
        EXPECT_EQ(n.LeseDatensatz(s.get()), 0) << f.was;
        EXPECT_EQ(n.aufloesungX, 77) << f.was;
        EXPECT_STREQ(n.name, "Koerper") << f.was;
    }
}

TEST(Kamera, AlterDatensatz) {
    Bytes b;
    // This layout starts directly with the position, without kind or name. The vector (9, 9, 9)
    // turns up in neither getter checked below.
    b.Vektor(0, 0, 50).Vektor(9, 9, 9).Vektor(0, 0, -20).Double(2.0).Double(40.0);
    b.Vektor(1, 0, 0).Vektor(0, 1, 0).Wort(200).Wort(100).Double(1.0).Double(1.0);
    TKamera k;
    Speicherdatei s(b.v);
    ASSERT_EQ(k.Read(s.get()), 1);
    ErwarteNah(k.GetKameraposition(), TVektor(0, 0, 50));
    ErwarteNah(k.GetReferenzvektor(), TVektor(0, 0, -20));
    EXPECT_EQ(k.bildwinkel, 40.0);
    EXPECT_EQ(k.ebenenAbstand, 2.0);
    EXPECT_EQ(k.aufloesungX, 200);

    b.v[24 * 3 + 8] = 0; // angle 0 (low bytes of 40.0 are 0 already): make it all zero
    // Three vectors of 24 bytes and the double 2.0 come first, so the angle fills bytes 80 to 87.
    for (int i = 0; i < 8; ++i)
        b.v[24 * 3 + 8 + i] = 0;
    TKamera n;
    Speicherdatei t(b.v);
    EXPECT_EQ(n.Read(t.get()), 0);
}

} // namespace
