// The mountain: the seed rule, pinned heights, the split into sea, land and snow.
#include "generators/gebirge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "dialogs/warte_cursor.h"
#include "model/material.h"

namespace {

// The runtime's generator, written out: state * 22695477 + 1, bits 16 to 30.
struct Lcg {
    uint32_t state;
    int next() {
        state = state * 22695477u + 1u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

TGebirgsParameter Standard(long seed = 42) {
    return TGebirgsParameter(nullptr, 5, 0, 30, 5.0, 0.5, seed);
}

int Dreiecke(TNetzKoerper& k) {
    int n = 0;
    for (TNetz* netz = k.netze; netz; netz = netz->Naechstes())
        n += netz->AnzahlDreiecke();
    return n;
}

TEST(Gebirge, DefaultsGiveAPinnedLandscapeOf2048Triangles) {
    // The seed's heights before the sea level (-128 raises nothing).
    TGebirgsParameter roh(nullptr, 5, -128, 30, 5.0, 0.5, 42);
    THoehenRaster r(33, 33);
    BerechneHoehen(roh, r);
    // The corners are the first four draws of seed 42, scaled to 0..15, sea level 0 applied.
    Lcg lcg{42};
    int ecken[4];
    for (int& e : ecken)
        e = lcg.next() * 16 / 32768;
    EXPECT_EQ(r.H(0, 0), ecken[0]);
    // Later passes overwrite nothing at the corners.
    EXPECT_EQ(r.H(32, 0), ecken[1]);
    EXPECT_EQ(r.H(0, 32), ecken[2]);
    EXPECT_EQ(r.H(32, 32), ecken[3]);
    // Pinned heights of this seed (the draw order of the last row and column included).
    EXPECT_EQ(ecken[0], 7);
    EXPECT_EQ(ecken[1], 11);
    EXPECT_EQ(ecken[2], 14);
    EXPECT_EQ(ecken[3], 10);
    EXPECT_EQ(r.H(16, 16), 32);
    EXPECT_EQ(r.H(24, 8), -44);
    EXPECT_EQ(r.H(24, 24), 51);
    EXPECT_EQ(r.H(32, 16), -36); // an extra point of the last column
    EXPECT_EQ(r.H(16, 32), -6);  // an extra point of the last row
    EXPECT_EQ(r.H(31, 32), 14);

    TGebirgsParameter p = Standard();

    std::unique_ptr<TNetzKoerper> k(GenerateMountain(p, 1));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->AnzahlNetze(), 3);
    EXPECT_EQ(Dreiecke(*k), 2048);
    EXPECT_EQ(WarteCursorTiefe(), 0);
    // With reuse the grid's 33 x 33 points are shared (a flat sea may drop none: all are used).
    int punkte = 0;
    for (TNetz* n = k->netze; n; n = n->Naechstes())
        punkte += n->AnzahlPunkte();
    EXPECT_GE(punkte, 33 * 33);
    TVektor min, max;
    k->GetGrenzen(min, max);
    EXPECT_DOUBLE_EQ(min.a, 0);
    EXPECT_DOUBLE_EQ(max.a, 128);
    EXPECT_DOUBLE_EQ(min.c, -128);
    EXPECT_DOUBLE_EQ(max.c, 0);
}

TEST(Gebirge, OneSeedOneMountainAndPreviewAgreesWithTheBody) {
    std::unique_ptr<TNetzKoerper> a(GenerateMountain(Standard(7), 0));
    std::unique_ptr<TNetzKoerper> b(GenerateMountain(Standard(7), 1));
    std::unique_ptr<TNetzKoerper> c(GenerateMountain(Standard(8), 1));
    // The same heights: the same bounding box and the same triangles per mesh.
    for (TNetz *x = a->netze, *y = b->netze; x && y; x = x->Naechstes(), y = y->Naechstes())
        EXPECT_EQ(x->AnzahlDreiecke(), y->AnzahlDreiecke());
    EXPECT_EQ(a->GetMaximum().b, b->GetMaximum().b);
    EXPECT_EQ(a->GetMinimum().b, b->GetMinimum().b);
    // Without reuse every triangle has its own three points.
    EXPECT_EQ(a->netze->AnzahlPunkte() + a->netze->Naechstes()->AnzahlPunkte() +
                  a->netze->Naechstes()->Naechstes()->AnzahlPunkte(),
              3 * 2048);
    // The seed's low 16 bits count: 65536 + 7 gives seed 7's mountain.
    THoehenRaster r7(33, 33), r65543(33, 33), r8(33, 33);
    BerechneHoehen(Standard(7), r7);
    BerechneHoehen(Standard(65536 + 7), r65543);
    BerechneHoehen(Standard(8), r8);
    int gleich = 0, anders = 0;
    for (int j = 0; j <= 32; ++j)
        for (int i = 0; i <= 32; ++i) {
            gleich += r7.H(i, j) == r65543.H(i, j);
            anders += r7.H(i, j) != r8.H(i, j);
        }
    EXPECT_EQ(gleich, 33 * 33);
    EXPECT_GT(anders, 100);
    (void)c;
}

TEST(Gebirge, FlatWithoutSteepnessAndBordersDisplacedLikeTheOthers) {
    TGebirgsParameter flach(nullptr, 3, -128, 127, 0.0, 0.5, 42);
    THoehenRaster r(9, 9);
    BerechneHoehen(flach, r);
    // Only the interpolated corners: every height lies between the lowest and highest corner.
    int lo = std::min({r.H(0, 0), r.H(8, 0), r.H(0, 8), r.H(8, 8)});
    int hi = std::max({r.H(0, 0), r.H(8, 0), r.H(0, 8), r.H(8, 8)});
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) {
            EXPECT_GE(r.H(i, j), lo - 1);
            EXPECT_LE(r.H(i, j), hi);
        }
    // Distribution 0 pushes every new point up: no border point of x = 4s or z = -4s stays 0.
    TGebirgsParameter hoch(nullptr, 4, -128, 127, 5.0, 0.0, 3);
    THoehenRaster h(17, 17);
    BerechneHoehen(hoch, h);
    for (int k = 1; k < 16; ++k) {
        EXPECT_GT(h.H(16, k), 0) << k;
        EXPECT_GT(h.H(k, 16), 0) << k;
    }
}

TEST(Gebirge, AnySteepnessKeepsTheLowSixteenBitsOfTheHeight) {
    // The first new height, H(0, s/2), from H(0, 0) and H(0, s) with the fifth draw, exact in
    // long double: trunc((a + b) / 2 + (r - 16384) * steepness / 1024), its low 16 bits (no sea
    // level raises it).
    for (double steil : {5.0, 1000.0, 1e9, 1e12, 3e12}) {
        SCOPED_TRACE(steil);
        TGebirgsParameter p(nullptr, 5, -32768, 127, steil, 0.5, 42);
        THoehenRaster r(33, 33);
        BerechneHoehen(p, r);
        Lcg lcg{42};
        int ecken[4];
        for (int& e : ecken)
            e = lcg.next() * 16 / 32768;
        const long double wert =
            std::trunc((ecken[0] + ecken[2]) / 2.0L +
                       (lcg.next() - 16384) * static_cast<long double>(steil) / 1024.0L);
        const auto soll =
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(wert) & 0xFFFF));
        EXPECT_EQ(r.H(0, 16), soll);
    }
    // Beyond every number the heights stay defined and the body is whole.
    for (double steil :
         {1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()}) {
        TGebirgsParameter p(nullptr, 6, 0, 30, steil, 0.5, 7);
        std::unique_ptr<TNetzKoerper> k(GenerateMountain(p, 0));
        ASSERT_TRUE(k);
        EXPECT_EQ(Dreiecke(*k), 2 * 64 * 64);
        TVektor min, max;
        k->GetGrenzen(min, max);
        EXPECT_GE(min.b, -32768);
        EXPECT_LE(max.b, 32767);
    }
}

TEST(Gebirge, SeaAndSnowMeshesAndTheirMaterials) {
    TGebirgsParameter p(nullptr, 5, 10, 30, 5.0, 0.5, 42);
    THoehenRaster r(33, 33);
    BerechneHoehen(p, r);
    for (int j = 0; j <= 32; ++j)
        for (int i = 0; i <= 32; ++i)
            EXPECT_GE(r.H(i, j), 10);
    std::unique_ptr<TNetzKoerper> k(GenerateMountain(p, 1));
    TNetz* meer = k->netze;
    TNetz* land = meer->Naechstes();
    TNetz* schnee = land->Naechstes();
    for (TNetzDreieck* d = meer->dreiecke; d; d = d->Naechster()) {
        EXPECT_EQ(d->eckeA->position.b, 10);
        EXPECT_EQ(d->eckeB->position.b, 10);
        EXPECT_EQ(d->eckeC->position.b, 10);
    }
    EXPECT_GT(meer->AnzahlDreiecke(), 0);
    EXPECT_EQ(meer->material->schattierung, 1);
    EXPECT_EQ(land->material->schattierung, 2);
    EXPECT_EQ(schnee->material->Kanal(kKanalDiffus).farbe.a, 1.0);
    EXPECT_EQ(meer->material->Kanal(kKanalDiffus).farbe.c, 0.8);
    // Triangles face up.
    TNetzDreieck* d = land->dreiecke;
    TVektor n = Kreuzprodukt(d->eckeB->position - d->eckeA->position,
                             d->eckeC->position - d->eckeA->position);
    EXPECT_GT(n.b, 0);

    // A snow line below the sea level: everything that is not sea is snow.
    std::unique_ptr<TNetzKoerper> s(
        GenerateMountain(TGebirgsParameter(nullptr, 5, 10, 5, 5.0, 0.5, 42), 1));
    EXPECT_EQ(s->netze->Naechstes()->AnzahlDreiecke(), 0);
    EXPECT_EQ(s->netze->AnzahlDreiecke() + s->netze->Naechstes()->Naechstes()->AnzahlDreiecke(),
              2048);
}

} // namespace
