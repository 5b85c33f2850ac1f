/*
 * Tests the coordinate frame class and its two derived classes: reset, construction, comparison,
 * turning, mapping and the file record. Most cases use quarter turns or axis-parallel frames whose
 * result can be worked out by hand; the mapping is also checked with random frames of both
 * handednesses. The record test writes a frame to a temporary file, changes its bytes and reads it
 * back.
 */
#include "model/koordinatensystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A tolerance of 0 demands equal values and is used where no rounding may occur.
void ErwarteNah(const TVektor& v, const TVektor& w, double tol = 1e-9) {
    EXPECT_NEAR(v.a, w.a, tol);
    EXPECT_NEAR(v.b, w.b, tol);
    EXPECT_NEAR(v.c, w.c, tol);
}

// Gives 1 or -1 for perpendicular unit axes; longer axes scale the value, so after a change of
// length only its sign is checked.
double Haendigkeit(const TKoordinatensystem& f) {
    return Skalarprodukt(f.xAchse, Kreuzprodukt(f.yAchse, f.zAchse));
}

TEST(Koordinatensystem, ResetJeKlasse) {
    TPivotSystem pivot;
    TBlickSystem blick;
    // Exact comparison is possible because the axes hold nothing but 0, 1 and -1.
    EXPECT_EQ(Haendigkeit(pivot), 1.0);
    EXPECT_EQ(Haendigkeit(blick), -1.0);
    ErwarteNah(blick.zAchse, TVektor(0, 0, -1));
    // Reset goes through the virtual of the actual class.
    TKoordinatensystem* f = &blick;
    // The bad axis proves that Reset really writes; the base version would leave (0,0,1) and fail
    // the check below.
    f->zAchse = TVektor(5, 5, 5);
    f->Reset();
    ErwarteNah(blick.zAchse, TVektor(0, 0, -1));
}

TEST(Koordinatensystem, KonstruktorNormiertNurDeutlichFalscheAchsen) {
    // Length 2 is far outside the 1e-5 tolerance, so the axes are brought to length 1.
    TKoordinatensystem f(TVektor(1, 2, 3), TVektor(2, 0, 0), TVektor(0, 2, 0), TVektor(0, 0, 2));
    ErwarteNah(f.xAchse, TVektor(1, 0, 0), 0);
    ErwarteNah(f.zAchse, TVektor(0, 0, 1), 0);
    // Off by 1e-6 only, a tenth of the tolerance, so the component must come back unchanged.
    TKoordinatensystem g(TVektor(), TVektor(1.000001, 0, 0), TVektor(0, 1, 0), TVektor(0, 0, 1));
    EXPECT_EQ(g.xAchse.a, 1.000001);
}

TEST(Koordinatensystem, IstGleichMitToleranz) {
    TKoordinatensystem a, b;
    // Half the tolerance of 1e-5, once upwards and once downwards.
    b.yAchse.c = 0.000005;
    b.ursprung.a = -0.000005;
    EXPECT_EQ(a.IstGleich(b), 1);
    // Ten times the tolerance, in the vector that is compared last, so the loop must run to its
    // end.
    b.zAchse.b = 0.0001;
    EXPECT_EQ(a.IstGleich(b), 0);
}

TEST(Koordinatensystem, RotateAchsenUndRotateHaltenDenUrsprungRichtig) {
    TKoordinatensystem f;
    // An origin far from zero would show up in the axes if they were turned as points in space.
    f.SetUrsprung(100, 0, 0);
    f.RotateAchsen(0, 0, kPi / 2);
    ErwarteNah(f.ursprung, TVektor(100, 0, 0), 0);
    ErwarteNah(f.xAchse, TVektor(0, 1, 0));
    ErwarteNah(f.yAchse, TVektor(-1, 0, 0));
    ErwarteNah(f.zAchse, TVektor(0, 0, 1));

    // Rotate about a centre moves the origin and turns the axes alike.
    TKoordinatensystem g;
    g.SetUrsprung(1, 0, 0);
    // The origin moves from (1,0,0) to (0,1,0) and the x tip from (2,0,0) to (0,2,0); their
    // difference is the new x axis.
    g.Rotate(0, 0, kPi / 2, TVektor(0, 0, 0));
    ErwarteNah(g.ursprung, TVektor(0, 1, 0));
    ErwarteNah(g.xAchse, TVektor(0, 1, 0));
    TKoordinatensystem h = g;
    // Scale must leave the frame as it is, whatever the factors.
    h.Scale(3, 4, 5);
    EXPECT_EQ(h.IstGleich(g), 1);
}

TEST(Koordinatensystem, RotateLokalBehaeltLaengenUndHaendigkeit) {
    TBlickSystem blick;
    // A long z axis in a left-handed frame checks that both length and handedness outlive a turn
    // about all three axes.
    blick.zAchse = TVektor(0, 0, -50);
    blick.RotateLokal(0.3, -0.7, 1.1);
    EXPECT_NEAR(TVektor::Laenge(blick.zAchse), 50.0, 1e-9);
    EXPECT_NEAR(TVektor::Laenge(blick.xAchse), 1.0, 1e-9);
    EXPECT_LT(Haendigkeit(blick), 0.0);

    // On the identity frame the local turn equals the world turn.
    TKoordinatensystem f;
    f.RotateLokal(0, 0, kPi / 2);
    ErwarteNah(f.xAchse, TVektor(0, 1, 0));
    ErwarteNah(f.yAchse, TVektor(-1, 0, 0));
}

TEST(Koordinatensystem, WeltZuLokalUndZurueckFuerBeideHaendigkeiten) {
    TBlickSystem blick;
    // The view frame's z axis is (0,0,-1), so a point 5 units along it has the local z coordinate
    // +5, not -5.
    ErwarteNah(blick.WeltZuLokal(TVektor(0, 0, -5)), TVektor(0, 0, 5));
    ErwarteNah(blick.WeltZuLokal(blick.ursprung), TVektor(0, 0, 0), 0);

    // The fixed seed starts the generator in the same state on every run.
    std::mt19937 zufall(7);
    std::uniform_real_distribution<double> w(-3.0, 3.0);
    for (int i = 0; i < 50; ++i) {
        TKoordinatensystem rechts;
        TBlickSystem links;
        // Both frames pass through the same steps by base pointer, so the left-handed branch of
        // the mapping is tested as hard as the right-handed one.
        for (TKoordinatensystem* f : {static_cast<TKoordinatensystem*>(&rechts),
                                      static_cast<TKoordinatensystem*>(&links)}) {
            f->SetUrsprung(w(zufall), w(zufall), w(zufall));
            f->RotateAchsen(w(zufall), w(zufall), w(zufall));
            f->zAchse = f->zAchse * 7.0; // axis lengths do not enter the mapping
            TVektor p(w(zufall) * 10, w(zufall) * 10, w(zufall) * 10);
            TVektor l = f->WeltZuLokal(p);
            // The way there and back must return the point; this alone would not notice a sign
            // error made in both directions, hence the direct sum below.
            ErwarteNah(f->LokalZuWelt(l), p);
            // The local coordinates refer to the unnegated unit axes.
            TVektor ex = f->xAchse, ey = f->yAchse, ez = f->zAchse;
            ex.Normiere(), ey.Normiere(), ez.Normiere();
            ErwarteNah(f->ursprung + ex * l.a + ey * l.b + ez * l.c, p);
        }
    }
}

TEST(Koordinatensystem, RotatePunktLokal) {
    TKoordinatensystem f;
    ErwarteNah(f.RotatePunktLokal(TVektor(1, 0, 0), 0, 0, kPi / 2), TVektor(0, 1, 0));
    TKoordinatensystem g;
    g.SetUrsprung(3, 4, 5);
    g.RotateAchsen(0.4, 0.5, 0.6);
    // With zero angles only the two mappings remain, and they must cancel out in a shifted and
    // turned frame.
    ErwarteNah(g.RotatePunktLokal(TVektor(9, -1, 2), 0, 0, 0), TVektor(9, -1, 2));
}

std::vector<unsigned char> Bytes(const TKoordinatensystem& f) {
    FILE* d = std::tmpfile();
    // EXPECT instead of ASSERT, because the fatal macros return without a value and need a void
    // function.
    EXPECT_EQ(f.Write(d), 1);
    // After writing, the file position equals the record size; the rewind below is needed before
    // the same stream may be read.
    std::vector<unsigned char> b(static_cast<size_t>(std::ftell(d)));
    std::rewind(d);
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), d), b.size());
    std::fclose(d);
    return b;
}

TEST(Koordinatensystem, Record98BytesUndErstesWortOhneBedeutung) {
    TKoordinatensystem f;
    f.SetUrsprung(1.5, -2, 3);
    f.RotateAchsen(0.1, 0.2, 0.3);
    std::vector<unsigned char> b = Bytes(f);
    // Fatal, since the lines below index into the bytes.
    ASSERT_EQ(b.size(), 98u);
    // Origin x at offset 2, little-endian double 1.5 = 0x3FF8000000000000
    EXPECT_EQ(b[2 + 7], 0x3F);
    EXPECT_EQ(b[2 + 6], 0xF8);

    // Whatever the first two bytes hold, the frame read must be the same.
    for (unsigned char erstes : {0x00, 0x5A, 0xFF}) {
        b[0] = erstes;
        b[1] = 0xA5;
        FILE* d = std::tmpfile();
        std::fwrite(b.data(), 1, b.size(), d);
        std::rewind(d);
        TKoordinatensystem g;
        EXPECT_EQ(g.Read(d), 1);
        EXPECT_EQ(g.IstGleich(f), 1);
        // Compared exactly: the doubles pass through the file without rounding.
        EXPECT_EQ(g.zAchse.c, f.zAchse.c);
        std::fclose(d);
    }

    // A short record fails and leaves the frame alone.
    FILE* d = std::tmpfile();
    // One byte short cuts the last component of the z axis, so everything before it reads well and
    // a frame assigned piece by piece would be caught.
    std::fwrite(b.data(), 1, 97, d);
    std::rewind(d);
    TKoordinatensystem g;
    EXPECT_EQ(g.Read(d), 0);
    EXPECT_EQ(g.IstGleich(TKoordinatensystem()), 1);
    std::fclose(d);
}

} // namespace
