#include "model/strahl.h"

#include <gtest/gtest.h>

#include "model/netz.h"

namespace {

struct Dreieck {
    TNetzPunkt a, b, c;
    TNetzDreieck d;
    Dreieck(TVektor pa, TVektor pb, TVektor pc, TVektor n) : a(pa), b(pb), c(pc), d(&a, &b, &c) {
        d.normale = n;
    }
};

TEST(Strahl, KonstruktorUndReset) {
    TStrahl s;
    EXPECT_EQ(s.inAir, 1);
    EXPECT_EQ(s.medium, nullptr);
    TTreffer t;
    t.distance = 5;
    t.normalValid = 1;
    t.mirrorWeight = TVektor(0.1, 0.2, 0.3);
    t.colour = TVektor(1, 1, 1);
    t.imageX = 7;
    t.Reset();
    EXPECT_EQ(t.distance, 0.0);
    EXPECT_EQ(t.normalValid, 0);
    EXPECT_EQ(t.mirrorWeight.b, 1.0);
    EXPECT_EQ(t.colour.a, 1.0); // not touched
    EXPECT_EQ(t.imageX, 7);
}

TEST(Strahl, DreieckSchnittAnKantenHinterDemStartUndParallel) {
    // The triangle (0,0,1), (1,0,1), (0,1,1) with normal (0,0,1); rays from z = 0 upwards.
    Dreieck flach({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1});
    struct Fall {
        TVektor start, richtung;
        int16_t treffer;
        double distanz;
    } faelle[] = {
        {{0.2, 0.2, 0}, {0, 0, 1}, 1, 1.0},
        {{0, 0, 0}, {0, 0, 1}, 1, 1.0},              // corner
        {{0.5, 0.5, 0}, {0, 0, 1}, 1, 1.0},          // hypotenuse
        {{0.5, 0, 0}, {0, 0, 2}, 1, 0.5},            // edge; t in units of the direction
        {{0.6, 0.6, 0}, {0, 0, 1}, 0, 1.0},          // outside, distance still set
        {{0.2, 0.2, 2}, {0, 0, 1}, 0, -1.0},         // behind the start
        {{0.2, 0.2, 1}, {0, 0, 1}, 0, 0.0},          // on the surface it starts from
        {{0.2, 0.2, 0}, {1, 0, 0.000001}, 0, 123.0}, // parallel: distance untouched
    };
    for (const auto& f : faelle) {
        TStrahl s;
        s.start = f.start;
        s.direction = f.richtung;
        TTreffer t;
        t.distance = 123.0;
        EXPECT_EQ(DreieckSchnitt(s, flach.d, t), f.treffer);
        EXPECT_DOUBLE_EQ(t.distance, f.distanz);
        if (f.treffer) {
            EXPECT_DOUBLE_EQ(t.point.c, 1.0);
        }
    }
}

TEST(Strahl, SenkrechtesDreieckWirdInDerXZEbeneGeprueft) {
    // Upright in the x-z plane: the xy and yz determinants vanish.
    Dreieck steil({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    TStrahl s;
    s.start = TVektor(0.25, 5, 0.25);
    s.direction = TVektor(0, -1, 0);
    TTreffer t;
    EXPECT_EQ(DreieckSchnitt(s, steil.d, t), 1);
    EXPECT_DOUBLE_EQ(t.distance, 5.0);
    s.start = TVektor(0.75, 5, 0.75);
    EXPECT_EQ(DreieckSchnitt(s, steil.d, t), 0);
}

} // namespace
