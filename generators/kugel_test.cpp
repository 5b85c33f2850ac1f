#include "generators/kugel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/material.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"

namespace {

// An old scene file holding one sphere record (centre, radius, old material).
Bytes AlteSzeneMitKugel(double cx, double cy, double cz, double r) {
    Bytes b;
    b.Text("SZN 1.00").Name("Alt").Vektor(0, 0, 0).Vektor(0, 0, 0);
    b.Vektor(0.2, 0.2, 0.2).Double(1.0);
    b.Vektor(0, 0, 300).Vektor(0, 0, 0).Vektor(0, 0, -300).Double(1.0).Double(46.0);
    b.Vektor(0, 0, 0).Vektor(0, 0, 0).Wort(160).Wort(120).Double(1.0).Double(1.0);
    b.Wort(1);                       // one body
    b.Wort(1).Wort(1).Name("Kugel"); // kind 1: a sphere, then its record
    b.Vektor(cx, cy, cz).Double(r);
    b.Wort(0).Vektor(0, 0, 0); // old material: flat shading flag, unused
    b.Vektor(0.9, 0.1, 0.1).Vektor(50, 50, 50).Vektor(1, 1, 1);
    b.Wort(0).Double(1.0).Vektor(0, 0, 0).Wort(0).Vektor(0, 0, 0);
    b.Wort(1).Wort(6).Wort(0).Name("Licht").Vektor(100, 100, 100).Vektor(1, 1, 1).Wort(1);
    b.Wort(5).Vektor(0, 0, 0);
    return b;
}

TEST(Kugel, AlteSzeneMitKugelWirdGeladen) {
    RegistriereAltKugel();
    TestVerzeichnis dir;
    std::string pfad = dir.Datei("alt.szn");
    SchreibeDatei(pfad, AlteSzeneMitKugel(10, 20, 30, 5).v);
    int16_t ok = 0;
    TSzene s(pfad.c_str(), ok);
    ASSERT_EQ(ok, 1) << s.LadeFehler();
    ASSERT_EQ(s.AnzahlKoerper(), 1);

    auto* kugel = dynamic_cast<TKugelKoerper*>(s.koerper);
    ASSERT_NE(kugel, nullptr);
    EXPECT_STREQ(kugel->name, "Kugel 1");
    EXPECT_EQ(kugel->GetTypWert(), 4);
    EXPECT_EQ(kugel->radius, 5.0);
    EXPECT_EQ(kugel->zentrum.a + kugel->zentrum.b + kugel->zentrum.c, 0.0);
    EXPECT_EQ(kugel->netze->AnzahlPunkte(), 110);
    EXPECT_EQ(kugel->netze->AnzahlDreiecke(), 200);
    for (TNetzPunkt* p = kugel->netze->punkte; p; p = p->Naechster())
        EXPECT_NEAR(TVektor::Laenge(p->position - TVektor(10, 20, 30)), 5.0, 1e-9);
    // The pivot sits at the centre of the bounding box, the material is Phong.
    EXPECT_NEAR(kugel->pivot.ursprung.a, 10, 1e-9);
    EXPECT_NEAR(kugel->pivot.ursprung.c, 30, 1e-9);
    const TMaterial& m = *kugel->netze->material;
    EXPECT_EQ(m.schattierung, 2);
    EXPECT_EQ(m.kanal[kKanalDiffus].farbe.a, 0.9);
    EXPECT_EQ(m.kanal[kKanalFokus].farbe.a, 5.0);
    EXPECT_STREQ(s.lichter->name, "Licht 1");

    // The saved scene carries the sphere as a mesh body and loads without the generators.
    std::string neu = dir.Datei("neu.szn");
    ASSERT_EQ(s.SzeneSpeichern(neu.c_str()), 1);
    TSzene t(neu.c_str(), ok);
    ASSERT_EQ(ok, 1) << t.LadeFehler();
    EXPECT_EQ(t.koerper->GetTyp(), 4);
}

TEST(Kugel, BeschaedigterKugelDatensatzScheitert) {
    RegistriereAltKugel();
    auto gut = AlteSzeneMitKugel(1, 2, 3, 4).v;
    const size_t kugel = 8 + 5 + 48 + 32 + 24 * 3 + 16 + 48 + 4 + 16 + 2 + 2;
    // Cut anywhere inside the sphere record.
    for (size_t n = kugel; n < kugel + 2 + 2 + 5 + 32 + 158; ++n) {
        Speicherdatei f(std::vector<uint8_t>(gut.begin(), gut.begin() + static_cast<long>(n)));
        int16_t ok = 1;
        TSzene s(f.get(), ok);
        EXPECT_EQ(ok, 0) << n;
    }
    // A radius that is not a number.
    auto d = gut;
    const size_t radius = kugel + 2 + 2 + 5 + 24;
    d[radius + 6] = 0xF8;
    d[radius + 7] = 0x7F;
    Speicherdatei f(d);
    int16_t ok = 1;
    TSzene s(f.get(), ok);
    EXPECT_EQ(ok, 0);
}

} // namespace
