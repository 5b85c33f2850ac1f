/*
 * Tests the light: its defaults, aiming, moving and turning, and both record formats. Positions
 * and aims are compared with values worked out by hand. The record tests build their bytes in
 * memory and also cut the record at each possible length to check that the reader reports failure.
 */
#include "model/lichtquelle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "model/testverzeichnis_test.h"

namespace {

void ErwarteNah(const TVektor& v, const TVektor& w, double tol = 1e-9) {
    EXPECT_NEAR(v.a, w.a, tol);
    EXPECT_NEAR(v.b, w.b, tol);
    EXPECT_NEAR(v.c, w.c, tol);
}

// Compares the axes with their lengths, so the distance held in the z axis counts as well.
void ErwarteRahmen(const TKoordinatensystem& f, const TKoordinatensystem& g) {
    ErwarteNah(f.ursprung, g.ursprung);
    ErwarteNah(f.xAchse, g.xAchse);
    ErwarteNah(f.yAchse, g.yAchse);
    ErwarteNah(f.zAchse, g.zAchse);
}

TEST(Lichtquelle, NeuesLichtIstAusWeissUndZielt) {
    TLichtquelle l;
    EXPECT_EQ(l.IstLichtAn(), 0);
    EXPECT_EQ(l.GetTyp(), 6);
    EXPECT_EQ(l.GetTypWert(), 0);
    ErwarteNah(l.GetLichtfarbe(), TVektor(1, 1, 1));
    ErwarteNah(l.GetLichtposition(), TVektor(90, 90, 90));
    // The aim is compared unnormalised, so its length of about 69.28 is checked too.
    ErwarteNah(l.GetReferenzvektor(), TVektor(-40, -40, -40));
    EXPECT_EQ(l.IstSpot(), 0);
    EXPECT_EQ(l.GetLeuchtwinkel(), 1.5707963267948966);
    EXPECT_EQ(l.IstReichweiteAktiv(), 0);
    EXPECT_EQ(l.GetReichweite(), 30.0);
    // The pivot frame moved with the light.
    ErwarteNah(l.pivot.ursprung, TVektor(90, 90, 90));
}

TEST(Lichtquelle, ZielenAufEinenVektor) {
    TLichtquelle l;
    const TBlickSystem vorher = l.blick;
    // Lengths 0 and 1e-6 both lie below the limit of 1e-5, so neither call may change the frame.
    l.SetReferenzvektor(TVektor(0, 0, 0));
    l.SetReferenzvektor(TVektor(1e-6, 0, 0));
    ErwarteRahmen(l.blick, vorher);

    // Each aim starts from the frame the previous one left, so the turns are tried from different
    // positions. The lengths differ too: (3,4,0) has 5, (-1,2,-2) has 3.
    const TVektor ziele[] = {{0, 0, -10}, {3, 4, 0}, {-1, 2, -2}, {0, -5, 0}, {7, 0, 0}};
    for (const TVektor& v : ziele) {
        l.SetReferenzvektor(v);
        ErwarteNah(l.GetReferenzvektor(), v);
        ErwarteNah(l.GetSpotRichtung(), v / TVektor::Laenge(v));
        ErwarteNah(l.GetLichtposition(), TVektor(90, 90, 90));
    }
}

TEST(Lichtquelle, BewegenUndDrehenNehmenDenBlickMit) {
    TLichtquelle l;
    l.Translate(1, 2, 3);
    ErwarteNah(l.GetLichtposition(), TVektor(91, 92, 93));
    ErwarteNah(l.GetReferenzvektor(), TVektor(-40, -40, -40));
    l.SetLichtposition(0, 0, 10);
    ErwarteNah(l.GetLichtposition(), TVektor(0, 0, 10));
    // The pivot must follow, since setting the position moves the whole object and not the view
    // frame alone.
    ErwarteNah(l.pivot.ursprung, TVektor(0, 0, 10));
    // A quarter turn about z through the origin.
    l.Rotate(0, 0, std::acos(-1.0) / 2, TVektor(0, 0, 0));
    // The light lies on the axis of rotation and stays; a quarter turn takes (x,y) to (-y,x), so
    // (-40,-40) becomes (40,-40).
    ErwarteNah(l.GetLichtposition(), TVektor(0, 0, 10));
    ErwarteNah(l.GetReferenzvektor(), TVektor(40, -40, -40));
    l.RotateEigen(0, 0, std::acos(-1.0) / 2);
    // The pivot's origin is (0,0,10) as well, so turning about it changes only the aim.
    ErwarteNah(l.GetLichtposition(), TVektor(0, 0, 10));
    ErwarteNah(l.GetReferenzvektor(), TVektor(40, 40, -40));
}

TEST(Lichtquelle, DatensatzHinUndZurueck) {
    // Values that differ from the defaults and from each other reveal a field that is lost or
    // swapped.
    TLichtquelle l(1, 2, 3, 0.25, 0.5, 0.75);
    l.SetName("Spot");
    l.spot = 1;
    l.leuchtwinkel = 0.3;
    l.reichweiteAktiv = 1;
    l.reichweite = 12.5;
    l.an = 1;
    l.SetReferenzvektor(TVektor(0, -3, 0));
    // Moves the pivot alone, so that the two frames of the record differ and cannot be confused
    // unnoticed.
    l.pivot.SetUrsprung(5, 6, 7);

    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    ASSERT_EQ(l.Write(f), 1);
    // The stream sets the buffer pointer and size for certain only on a flush or close, so both
    // are used after this; the buffer then has to be freed here.
    std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    free(puffer);
    // 250 bytes in all: 98 for each frame, 10 each for the spot and range pairs of word and
    // double, 24 for the colour and 2 for the on word.
    EXPECT_EQ(d.size(), 2u + 2 + 4 + 98 + 98 + 10 + 10 + 24 + 2);

    Speicherdatei s(d);
    int16_t ok = 0;
    TLichtquelle n(s.get(), ok);
    ASSERT_EQ(ok, 1);
    EXPECT_STREQ(n.name, "Spot");
    EXPECT_EQ(n.GetTypWert(), 0);
    ErwarteNah(n.farbe, l.farbe);
    EXPECT_EQ(n.an, 1);
    EXPECT_EQ(n.spot, 1);
    EXPECT_EQ(n.leuchtwinkel, 0.3);
    EXPECT_EQ(n.reichweiteAktiv, 1);
    EXPECT_EQ(n.reichweite, 12.5);
    ErwarteRahmen(n.blick, l.blick);
    ErwarteRahmen(n.pivot, l.pivot);

    // Tries the lengths 0 to 249. ok still holds 1 from the good read at the start, so the
    // constructor itself must set it to 0.
    for (size_t k = 0; k < d.size(); ++k) {
        Speicherdatei kurz(std::vector<uint8_t>(d.begin(), d.begin() + static_cast<long>(k)));
        TLichtquelle m(kurz.get(), ok);
        EXPECT_EQ(ok, 0) << k;
    }
}

TEST(Lichtquelle, AlterDatensatz) {
    Bytes b;
    b.Wort(3).Name("Lampe").Vektor(5, 6, 7).Vektor(0.5, 0.25, 1).Wort(1);
    Speicherdatei s(b.v);
    TLichtquelle l;
    ASSERT_EQ(l.Read(s.get()), 1);
    EXPECT_STREQ(l.name, "Lampe");
    EXPECT_EQ(l.GetTypWert(), 0);
    ErwarteNah(l.GetLichtposition(), TVektor(5, 6, 7));
    ErwarteNah(l.farbe, TVektor(0.5, 0.25, 1));
    EXPECT_EQ(l.an, 1);
    // Fields that the old record lacks keep the constructor's values, the aim included.
    EXPECT_EQ(l.spot, 0);
    EXPECT_EQ(l.reichweite, 30.0);
    ErwarteNah(l.GetReferenzvektor(), TVektor(-40, -40, -40));
}

} // namespace
