/*
 * Checks the material record by writing it into memory, reading the bytes back and comparing
 * fields and bytes. MaterialBytes supplies valid records; the tests alter, cut or extend them and
 * feed them to Read through a Speicherdatei, while records of the old layout are put together
 * value by value with Bytes. Sizes and offsets appear as sums of field sizes, so a change to the
 * layout has to be followed here as well. The last two tests deal with the bitmap reference that
 * copies share and with the free functions the meshes use.
 */
#include "model/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/bitmap_datei.h"
#include "model/testverzeichnis_test.h"

namespace {

// The bytes a material writes.
std::vector<uint8_t> MaterialBytes(const TMaterial& m) {
    char* puffer = nullptr;
    size_t groesse = 0;
    FILE* f = open_memstream(&puffer, &groesse);
    EXPECT_EQ(m.Write(f), 1);
    // open_memstream guarantees puffer and groesse only after a flush or close, so the stream is
    // closed before the copy. The buffer belongs to the caller, hence the free.
    std::fclose(f);
    std::vector<uint8_t> d(puffer, puffer + groesse);
    free(puffer);
    return d;
}

void ErwarteKanal(const TFarbKanal& k, int16_t aktiv, double wert) {
    EXPECT_EQ(k.aktiv, aktiv);
    EXPECT_EQ(k.farbe.a, wert);
    EXPECT_EQ(k.farbe.b, wert);
    EXPECT_EQ(k.farbe.c, wert);
}

TEST(Material, NeuesMaterialUeberlebtSchreibenUndLesen) {
    TMaterial neu;
    auto d = MaterialBytes(neu);
    EXPECT_EQ(d.size(), static_cast<size_t>(kMaterialRecordGroesseLeer));

    // The target starts with values other than the defaults, so the expectations hold only if Read
    // overwrites them: shading 2 must become 1, "alt.bmp" an empty name and projection plane 3
    // plane 1.
    TMaterial m;
    m.schattierung = 2;
    m.kanal[kKanalDiffus] = {0, {9, 9, 9}};
    m.texturMapping.SetBitmapName("alt.bmp");
    m.bumpMapping.system.richtung = 3;
    Speicherdatei f(d);
    ASSERT_EQ(m.Read(f.get()), 1);

    EXPECT_EQ(m.schattierung, 1);
    ErwarteKanal(m.kanal[kKanalFarbe], 1, 0.5);
    ErwarteKanal(m.kanal[kKanalEigenfarbe], 0, 0.0);
    ErwarteKanal(m.kanal[kKanalDiffus], 1, 0.5);
    ErwarteKanal(m.kanal[kKanalSpecular], 1, 0.5);
    ErwarteKanal(m.kanal[kKanalFokus], 1, 0.5);
    ErwarteKanal(m.kanal[kKanalVerspiegelung], 0, 0.5);
    ErwarteKanal(m.kanal[kKanalTransparenz], 0, 0.5);
    ErwarteKanal(m.textur, 0, 0.5);
    ErwarteKanal(m.bump, 0, 0.5);
    EXPECT_EQ(m.brechungszahl, 1.0);
    for (const TMapping* map : {&m.texturMapping, &m.bumpMapping}) {
        EXPECT_EQ(map->projektion, 1);
        EXPECT_STREQ(map->bitmapName, "");
        EXPECT_EQ(map->kachelungX, 1.0);
        EXPECT_EQ(map->kachelungY, 1.0);
        EXPECT_EQ(map->verhaeltnistreu, 1);
        EXPECT_EQ(map->system.richtung, 1);
        EXPECT_EQ(map->system.platzierung2.b, 1.0);
        EXPECT_EQ(map->system.platzierung3.a, 1.0);
    }
    EXPECT_EQ(MaterialBytes(m), d);
}

TEST(Material, GeaendertesMaterialSchreibtNachDemLesenDieselbenBytes) {
    TMaterial m;
    m.schattierung = 2;
    m.kanal[kKanalEigenfarbe] = {1, {0.1, 0.2, 0.3}};
    m.brechungszahl = 1.33;
    m.textur = {1, {0.7, 0.8, 0.9}};
    m.texturMapping.projektion = 3;
    m.texturMapping.SetBitmapName("holz.bmp");
    m.texturMapping.kachelungX = 4.0;
    m.texturMapping.system.system.SetUrsprung(1, 2, 3);
    m.texturMapping.system.breite = 12.5;
    m.bumpMapping.ausdehnung = TVektor(1, 2, 3);
    auto d = MaterialBytes(m);
    // The name is stored without a closing zero, so "holz.bmp" adds exactly its 8 characters to
    // the 736 bytes of a material with empty names: 744.
    EXPECT_EQ(d.size(), static_cast<size_t>(kMaterialRecordGroesseLeer) + 8);

    TMaterial n;
    Speicherdatei f(d);
    ASSERT_EQ(n.Read(f.get()), 1);
    EXPECT_STREQ(n.texturMapping.bitmapName, "holz.bmp");
    EXPECT_EQ(n.texturMapping.system.system.ursprung.c, 3.0);
    // Covers the changed fields without an expectation of their own: had Read dropped breite, n
    // would write its default 0.0 instead of 12.5 and the bytes would differ.
    EXPECT_EQ(MaterialBytes(n), d);
}

// Stored tilings are 16-bit integers: truncated toward zero, and never below 1 (a tiling of 0
// would map the whole body onto one pixel of the bitmap).
TEST(Material, KachelungWirdAbgeschnittenUndBleibtMindestensEins) {
    // Each pair is the tiling set and the one expected after writing and reading. 2.7 is cut to 2,
    // not rounded to 3; 0.2 is raised to 1; 1e9 is held at 32767, the largest 16-bit value.
    const struct {
        double gesetzt, gelesen;
    } faelle[] = {
        {1.0, 1.0},  {2.7, 2.0}, {2.4, 2.0},         {1.999, 1.0},       {0.5, 1.0},     {0.2, 1.0},
        {-1.5, 1.0}, {0.0, 1.0}, {32766.9, 32766.0}, {32767.0, 32767.0}, {1e9, 32767.0},
    };
    for (const auto& f : faelle) {
        TMapping m;
        m.kachelungX = f.gesetzt;
        m.kachelungY = f.gesetzt;
        char* puffer = nullptr;
        size_t groesse = 0;
        FILE* s = open_memstream(&puffer, &groesse);
        ASSERT_EQ(m.Write(s), 1);
        std::fclose(s);
        TMapping n;
        Speicherdatei d(std::vector<uint8_t>(puffer, puffer + groesse));
        free(puffer);
        ASSERT_EQ(n.Read(d.get()), 1);
        EXPECT_EQ(n.kachelungX, f.gelesen) << f.gesetzt;
        EXPECT_EQ(n.kachelungY, f.gelesen) << f.gesetzt;
    }
    // Files with 0 or a negative tiling come back as 1.
    EXPECT_EQ(KachelungVonDatei(0), 1.0);
    EXPECT_EQ(KachelungVonDatei(-3), 1.0);
}

TEST(Material, AltesFormat) {
    const struct { int16_t flagge, schattierung; } faelle[] = {{0, 1}, {1, 2}, {5, 2}, {-1, 2}};
    for (const auto& f : faelle) {
        // Three words, six vectors of 24 bytes and one double: 6 + 144 + 8 = 158. The fields carry
        // no tags, so the order of these calls is the layout itself.
        Bytes b;
        b.Wort(f.flagge).Vektor(7, 7, 7);
        b.Vektor(0.1, 0.2, 0.3);         // diffuse
        b.Vektor(10, 20, 30);            // focus, stored times 10
        b.Vektor(0.4, 0.5, 0.6);         // specular
        b.Wort(1).Double(1.5);           // transparency flag, refraction index
        b.Vektor(0.7, 0.8, 0.9);         // transparency colour
        b.Wort(1).Vektor(0.2, 0.2, 0.2); // mirror
        ASSERT_EQ(b.v.size(), static_cast<size_t>(kMaterialAltRecordGroesse));

        TMaterial m;
        // Diffuse is switched off first because the old layout has no enable word for it, so
        // ReadAlt must switch it on itself. Eigenfarbe gets a colour that ReadAlt has to leave
        // alone.
        m.kanal[kKanalDiffus].aktiv = 0;
        m.kanal[kKanalEigenfarbe] = {1, {0.9, 0.9, 0.9}};
        Speicherdatei d(b.v);
        ASSERT_EQ(m.ReadAlt(d.get()), 1);
        EXPECT_EQ(m.schattierung, f.schattierung) << f.flagge;
        EXPECT_EQ(m.kanal[kKanalDiffus].aktiv, 1);
        EXPECT_EQ(m.kanal[kKanalDiffus].farbe.b, 0.2);
        EXPECT_EQ(m.kanal[kKanalFokus].aktiv, 1);
        // Focus comes back divided by ten, 20 as 2.0, and that arithmetic may round, so a few
        // units in the last place are allowed. Values taken over unscaled compare exactly.
        EXPECT_DOUBLE_EQ(m.kanal[kKanalFokus].farbe.a, 1.0);
        EXPECT_DOUBLE_EQ(m.kanal[kKanalFokus].farbe.b, 2.0);
        EXPECT_DOUBLE_EQ(m.kanal[kKanalFokus].farbe.c, 3.0);
        EXPECT_EQ(m.kanal[kKanalSpecular].farbe.c, 0.6);
        EXPECT_EQ(m.kanal[kKanalTransparenz].aktiv, 1);
        EXPECT_EQ(m.kanal[kKanalTransparenz].farbe.a, 0.7);
        EXPECT_EQ(m.brechungszahl, 1.5);
        EXPECT_EQ(m.kanal[kKanalVerspiegelung].aktiv, 1);
        // What the old layout lacks keeps its value.
        EXPECT_EQ(m.kanal[kKanalEigenfarbe].farbe.a, 0.9);
    }
}

// The ray tracer divides by the refraction index: records with one that is not a positive
// number are damaged, in both layouts.
TEST(Material, EineUngueltigeBrechungszahlWirdAbgelehnt) {
    // Only 1.33 passes. 0.0 and -1.5 are finite, so Write is expected to store them and Read to
    // refuse them; the infinities and NaN must already fail in Write.
    const double werte[] = {1.33, 0.0, -1.5, INFINITY, -INFINITY, NAN};
    for (double wert : werte) {
        const bool gut = wert == 1.33;
        TMaterial m;
        m.brechungszahl = wert;
        // The writer refuses what no reader takes: a non-finite index is put into the bytes.
        std::vector<uint8_t> bytes;
        if (std::isfinite(wert)) {
            bytes = MaterialBytes(m);
        } else {
            // MaterialBytes expects a successful write, so the refusal is tried on a temporary
            // file. The record is then written with index 1.0 and the bad value patched in at
            // offset 2 + 182 = 184.
            FILE* leer = std::tmpfile();
            EXPECT_EQ(m.Write(leer), 0) << wert;
            std::fclose(leer);
            m.brechungszahl = 1.0;
            bytes = MaterialBytes(m);
            // Shading word and seven channels come before the index.
            std::memcpy(bytes.data() + 2 + 7 * 26, &wert, 8);
        }
        TMaterial n;
        Speicherdatei neu(bytes);
        EXPECT_EQ(n.Read(neu.get()), gut ? 1 : 0) << wert;
        EXPECT_EQ(n.brechungszahl, gut ? 1.33 : 1.0) << wert;

        Bytes alt;
        alt.Wort(0).Vektor(0, 0, 0).Vektor(0, 0, 0).Vektor(0, 0, 0).Vektor(0, 0, 0);
        alt.Wort(1).Double(wert).Vektor(0, 0, 0).Wort(0).Vektor(0, 0, 0);
        TMaterial a;
        Speicherdatei altDatei(alt.v);
        EXPECT_EQ(a.ReadAlt(altDatei.get()), gut ? 1 : 0) << wert;
    }
}

TEST(Material, JederAbgeschnitteneDatensatzScheitert) {
    TMaterial voll;
    voll.texturMapping.SetBitmapName("a.bmp");
    auto d = MaterialBytes(voll);
    for (size_t n = 0; n < d.size(); ++n) {
        TMaterial m;
        Speicherdatei f(std::vector<uint8_t>(d.begin(), d.begin() + static_cast<long>(n)));
        EXPECT_EQ(m.Read(f.get()), 0) << n;
    }
    for (size_t n = 0; n < static_cast<size_t>(kMaterialAltRecordGroesse); ++n) {
        TMaterial m;
        Speicherdatei f(std::vector<uint8_t>(n, 0));
        EXPECT_EQ(m.ReadAlt(f.get()), 0) << n;
    }
    // A bitmap name longer than its field.
    Bytes b;
    // Keeps the valid record up to the length word of the texture's bitmap name, 2 + 182 + 8 + 26
    // + 188 + 2 = 408 bytes, then continues with 300 characters, more than the 256-byte name field
    // can take.
    b.v.assign(d.begin(), d.begin() + 2 + 7 * 26 + 8 + 26 + 188 + 2);
    b.Wort(300).Text(std::string(300, 'x'));
    TMaterial m;
    Speicherdatei f(b.v);
    EXPECT_EQ(m.Read(f.get()), 0);
}

TEST(Material, LesenSchliesstEineGeladeneBitmap) {
    TestVerzeichnis dir;
    int16_t b = 2, h = 2, t = 24, ok = 0;
    TMaterial m;
    m.texturMapping.bitmap = new TBitmapDatei(dir.Datei("t.bmp").c_str(), "w", b, h, t, ok);
    ASSERT_EQ(ok, 1);
    TMaterial kopie = m; // copies share the reference
    EXPECT_EQ(kopie.texturMapping.bitmap, m.texturMapping.bitmap);

    Speicherdatei f(MaterialBytes(TMaterial()));
    // Read deletes the bitmap but clears only the reference in m. The pointer in kopie now refers
    // to a deleted object, so nothing may use it from here on; the destructor of TMaterial doesn't
    // touch it.
    ASSERT_EQ(m.Read(f.get()), 1);
    EXPECT_EQ(m.texturMapping.bitmap, nullptr);
}

TEST(Material, DieNetzschnittstelleSiehtDenDatensatz) {
    TMaterial* m = NeuesStandardMaterial();
    m->kanal[kKanalSpecular] = {0, {0.1, 0.2, 0.3}};
    m->brechungszahl = 2.0;
    TMaterial* k = KopiereMaterial(*m);
    EXPECT_EQ(MaterialKanalAktiv(*k, kKanalSpecular), 0);
    EXPECT_EQ(MaterialKanalFarbe(*k, kKanalSpecular).c, 0.3);
    EXPECT_EQ(MaterialBrechungszahl(*k), 2.0);
    EXPECT_EQ(MaterialSchattierung(*k), 1);
    LoescheMaterial(m);
    LoescheMaterial(k);
    LoescheMaterial(nullptr);
}

} // namespace
