/*
 * Pins down the vector helpers with small literal inputs: lengths and their zero limit, angles in
 * 2D and 3D, the cross product, turns about a centre and rounding. Points that must stay put are
 * compared exactly, turned ones within a tolerance, because sine and cosine round. The tests share
 * only kPi and ErwarteNah, so they can run in any order.
 */
#include "model/vektor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

void ErwarteNah(const TVektor& v, double a, double b, double c) {
    EXPECT_NEAR(v.a, a, 1e-12);
    EXPECT_NEAR(v.b, b, 1e-12);
    EXPECT_NEAR(v.c, c, 1e-12);
}

TEST(Vektor, LaengeUndNormierenFallenBeiNullAufDieXAchseZurueck) {
    // The limit belongs to the valid side: 1e-18 is still returned as a length, while 1e-19 counts
    // as 0.
    EXPECT_EQ(TVektor::Laenge(TVektor(1e-19, 0, 0)), 0.0);
    EXPECT_EQ(TVektor::Laenge(TVektor(1e-18, 0, 0)), 1e-18);
    EXPECT_EQ(TVektor2D::Laenge(TVektor2D(1e-19, 0.0)), 0.0);

    TVektor v;
    TVektor::Normiere(v);
    ErwarteNah(v, 1, 0, 0);
    TVektor w(1e-19, 1e-19, 0); // below the length limit, not just zero
    w.Normiere();
    ErwarteNah(w, 1, 0, 0);
    TVektor2D p(0.0, 0.0);
    p.Normiere();
    EXPECT_EQ(p.a, 1.0);
    EXPECT_EQ(p.b, 0.0);

    TVektor u(3, 0, 4);
    u.Normiere();
    ErwarteNah(u, 0.6, 0, 0.8);
}

TEST(Vektor, WinkelfragenMitNullvektorSindEntartet) {
    TVektor null, x(1, 0, 0);
    // A zero vector has no direction. Cosine 0 and sine 1 together describe the right angle that
    // Winkel reports for it.
    EXPECT_EQ(CosWinkel(null, x), 0.0);
    EXPECT_EQ(SinWinkel(null, x), 1.0);
    EXPECT_NEAR(Winkel(null, x), kPi / 2, 1e-15);
    TVektor2D n2(0.0, 0.0), x2(1.0, 0.0);
    EXPECT_EQ(CosWinkel2D(n2, x2), 0.0);
    EXPECT_EQ(SinWinkel2D(n2, x2), 1.0);
    EXPECT_NEAR(Winkel2D(n2, x2), kPi / 2, 1e-15);
}

TEST(Vektor, Winkel2DLaeuftGegenDenUhrzeigersinnUndKlemmtDenKosinus) {
    // The angle runs from p to q in one turning sense, so (1,0) to (0,-1) gives 3*pi/2 and not
    // -pi/2.
    struct Fall {
        TVektor2D p, q;
        double winkel;
    } faelle[] = {
        {{1.0, 0.0}, {0.0, 1.0}, kPi / 2},
        {{1.0, 0.0}, {0.0, -1.0}, 3 * kPi / 2},
        {{1.0, 0.0}, {-1.0, 0.0}, kPi}, // sine exactly 0 takes the non-negative branch
        {{1.0, 0.0}, {2.0, 0.0}, 0.0},
    };
    for (const auto& f : faelle)
        EXPECT_NEAR(Winkel2D(f.p, f.q), f.winkel, 1e-12);

    // Equal vectors whose quotient rounds above 1 give exactly 1 in 2D.
    const TVektor2D v(0.1, 0.6000000000000001);
    // Proves the premise first: without a quotient above 1 the next two checks would say nothing
    // about clamping.
    EXPECT_GT((v.a * v.a + v.b * v.b) / (v.Laenge() * v.Laenge()), 1.0);
    EXPECT_EQ(CosWinkel2D(v, v), 1.0);
    EXPECT_EQ(Winkel2D(v, v), 0.0);
    const TVektor w(0.1, 0.6000000000000001, 0.0);
    EXPECT_GT(CosWinkel(w, w), 1.0); // 3D returns the quotient as computed
    // The arc cosine of a value above 1 is NaN, so Winkel has to deal with such a quotient itself
    // to reach 0.
    EXPECT_EQ(Winkel(w, w), 0.0);
    EXPECT_GT(SinWinkel2D(TVektor2D(1.0, 0.0), TVektor2D(0.0, 2.0)), 0.0);
    EXPECT_LT(SinWinkel2D(TVektor2D(1.0, 0.0), TVektor2D(0.0, -2.0)), 0.0);
}

TEST(Vektor, KreuzproduktIstRechtshaendig) {
    ErwarteNah(Kreuzprodukt(TVektor(1, 0, 0), TVektor(0, 1, 0)), 0, 0, 1);
    ErwarteNah(Kreuzprodukt(TVektor(0, 1, 0), TVektor(1, 0, 0)), 0, 0, -1);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ErwarteNah(Kreuzprodukt(TVektor(1, 2, 3), TVektor(4, 5, 6)), -3, 6, -3);
}

TEST(Vektor, DrehePunktDrehtErstUmZDannXDannY) {
    const TVektor o;
    ErwarteNah(DrehePunkt(1, 0, 0, 0, 0, kPi / 2, o), 0, 1, 0);
    ErwarteNah(DrehePunkt(0, 1, 0, kPi / 2, 0, 0, o), 0, 0, 1);
    ErwarteNah(DrehePunkt(0, 0, 1, 0, kPi / 2, 0, o), 1, 0, 0);
    // Order: z first takes (1,0,0) to (0,1,0), x then to (0,0,1), y then to (1,0,0).
    // Any other order ends elsewhere.
    ErwarteNah(DrehePunkt(1, 0, 0, kPi / 2, kPi / 2, kPi / 2, o), 1, 0, 0);
    ErwarteNah(DrehePunkt(0, 0, 1, kPi / 2, kPi / 2, kPi / 2, o), 0, -1, 0);
    // About a centre
    ErwarteNah(DrehePunkt(2, 1, 5, 0, 0, kPi, TVektor(1, 1, 0)), 0, 1, 5);
}

TEST(Vektor, KleineWinkelWerdenBitgenauUebersprungen) {
    const double x = 0.1234567, y = -7.654321, z = 1e10;
    TVektor r = DrehePunkt(x, y, z, 1e-5, -1e-5, 0.9e-5, TVektor(3, 4, 5));
    // Compared as bits, because moving a point to the centre and back can already round its
    // coordinates, even without a turn.
    EXPECT_EQ(std::memcmp(&r.a, &x, sizeof x), 0);
    EXPECT_EQ(std::memcmp(&r.b, &y, sizeof y), 0);
    EXPECT_EQ(std::memcmp(&r.c, &z, sizeof z), 0);
    // Just above the limit the turn happens.
    EXPECT_NE(DrehePunkt(x, y, z, 0, 0, 1.1e-5, TVektor()).a, x);
}

TEST(Vektor, DrehePunktAchseInDenDreiEbenen) {
    const TVektor p(0.3, -1.7, 2.9), c(0.5, 0.25, -0.75);
    for (int16_t achse = 1; achse <= 3; ++achse) {
        TVektor r = DrehePunktAchse(p, 0.0, achse, 1.5, c);
        EXPECT_EQ(r.a, p.a);
        EXPECT_EQ(r.b, p.b);
        EXPECT_EQ(r.c, p.c);
    }
    ErwarteNah(DrehePunktAchse(TVektor(0, 0, 1), kPi / 2, 2, 0.0, TVektor()), 1, 0, 0);
    // Plane 1 turns x-z about x = h, z = C.c; plane 3 x-y about x = h, y = C.b
    ErwarteNah(DrehePunktAchse(TVektor(2, 7, 0), kPi / 2, 1, 1.0, TVektor(0, 0, 0)), 1, 7, 1);
    // The offset from x = 1, y = 0 is (1,0), turned to (0,1), which gives (1,1); z = 7 is not
    // touched.
    ErwarteNah(DrehePunktAchse(TVektor(2, 0, 7), kPi / 2, 3, 1.0, TVektor(0, 0, 0)), 1, 1, 7);
    // A plane number outside 1 to 3 yields the zero vector, not the unchanged point.
    ErwarteNah(DrehePunktAchse(p, 1.0, 4, 1.0, c), 0, 0, 0);
}

TEST(Vektor, RundeRundetHalbeVonNullWeg) {
    struct Fall {
        double x;
        int32_t r;
    } faelle[] = {{-2.5, -3}, {2.5, 3}, {-0.4, 0}, {0.49, 0}, {1e20, INT32_MAX}};
    for (const auto& f : faelle)
        EXPECT_EQ(Runde(f.x), f.r) << f.x;
}

} // namespace
