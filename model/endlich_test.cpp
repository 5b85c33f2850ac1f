// Scene, body and library files carry only finite reals of a sane size: an infinity, a NaN or
// a value beyond 1e30 in a file is a damaged file, and a model holding one is not written.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/binaerdatei.h"
#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/materialbibliothek.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"

namespace {

// A value that no default holds, put into the model where a real is stored and then replaced
// in the file's bytes.
constexpr double kMarke = 4321.125;

// Infinities, NaN, and values so large that squares of their products overflow.
const double kNichtEndlich[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 1e200, -1.01e30};

// Replaces every stored kMarke by wert; the number of places replaced.
int Ersetze(std::vector<uint8_t>& d, double wert) {
    uint8_t alt[8], neu[8];
    std::memcpy(alt, &kMarke, 8);
    std::memcpy(neu, &wert, 8);
    int n = 0;
    for (size_t i = 0; i + 8 <= d.size(); ++i)
        if (std::memcmp(&d[i], alt, 8) == 0) {
            std::memcpy(&d[i], neu, 8);
            ++n;
        }
    return n;
}

TNetzKoerper* Kiste() {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->AddQuader({0, 0, 0}, {1, 2, 3}, 1);
    k->AddNetz(n);
    k->SetName("Kiste");
    return k;
}

TNetzKoerper& ErsterKoerper(TSzene& s) {
    return *static_cast<TNetzKoerper*>(s.koerper);
}

// The places of a scene file that hold reals, each set to a value.
struct Stelle {
    const char* name;
    std::function<void(TSzene&, double)> setze;
};

const Stelle kStellen[] = {
    {"point", [](TSzene& s, double w) { ErsterKoerper(s).netze->punkte->position.b = w; }},
    {"body frame", [](TSzene& s, double w) { ErsterKoerper(s).pivot.ursprung.a = w; }},
    {"material colour",
     [](TSzene& s, double w) { ErsterKoerper(s).netze->material->kanal[2].farbe.c = w; }},
    {"mapping frame",
     [](TSzene& s, double w) {
         ErsterKoerper(s).netze->material->texturMapping.system.breite = w;
     }},
    {"light frame", [](TSzene& s, double w) { s.lichter->pivot.ursprung.b = w; }},
    {"light position",
     [](TSzene& s, double w) { static_cast<TLichtquelle*>(s.lichter)->blick.ursprung.b = w; }},
    {"light aim",
     [](TSzene& s, double w) { static_cast<TLichtquelle*>(s.lichter)->blick.zAchse.a = w; }},
    {"spot angle",
     [](TSzene& s, double w) { static_cast<TLichtquelle*>(s.lichter)->leuchtwinkel = w; }},
    {"light range",
     [](TSzene& s, double w) { static_cast<TLichtquelle*>(s.lichter)->reichweite = w; }},
    {"camera position", [](TSzene& s, double w) { s.kamera.blick.ursprung.c = w; }},
    {"camera plane distance", [](TSzene& s, double w) { s.kamera.ebenenAbstand = w; }},
    {"camera near limit", [](TSzene& s, double w) { s.kamera.nahGrenze = w; }},
    {"ambient light", [](TSzene& s, double w) { s.ambient.b = w; }},
    {"background colour", [](TSzene& s, double w) { s.welt.hintergrundfarbe.a = w; }},
};

TEST(Endlich, ASceneFileWithAnInfinityOrNanAnywhereIsRefused) {
    TestVerzeichnis dir;
    const std::string pfad = dir.Datei("s.szn");
    for (const Stelle& stelle : kStellen) {
        std::vector<uint8_t> gut;
        {
            TSzene s;
            s.AddKoerper(Kiste());
            stelle.setze(s, kMarke);
            ASSERT_EQ(s.SzeneSpeichern(pfad.c_str()), 1) << stelle.name;
            gut = LiesDatei(pfad);
        }
        for (double grenze : {kGroessterBetrag, -kGroessterBetrag, kMarke}) {
            std::vector<uint8_t> d = gut;
            Ersetze(d, grenze);
            SchreibeDatei(pfad, d);
            int16_t ok = 0;
            TSzene s(pfad.c_str(), ok);
            EXPECT_EQ(ok, 1) << stelle.name << " " << grenze;
        }
        for (double wert : kNichtEndlich) {
            std::vector<uint8_t> d = gut;
            ASSERT_GE(Ersetze(d, wert), 1) << stelle.name;
            SchreibeDatei(pfad, d);
            int16_t ok = 1;
            TSzene s(pfad.c_str(), ok);
            EXPECT_EQ(ok, 0) << stelle.name << " " << wert;
        }
        // A model holding such a value is not saved: the file on disk stays as it was.
        SchreibeDatei(pfad, gut);
        for (double wert : kNichtEndlich) {
            TSzene s;
            s.AddKoerper(Kiste());
            stelle.setze(s, wert);
            EXPECT_EQ(s.SzeneSpeichern(pfad.c_str()), 0) << stelle.name << " " << wert;
            EXPECT_EQ(LiesDatei(pfad), gut) << stelle.name << " " << wert;
        }
    }
}

TEST(Endlich, ABodyFileOrALibraryWithANonFiniteRealChangesNothing) {
    TestVerzeichnis dir;
    const std::string krp = dir.Datei("k.krp");
    std::unique_ptr<TNetzKoerper> k(Kiste());
    k->netze->punkte->position.a = kMarke;
    ASSERT_EQ(k->SchreibeKoerperDatei(krp.c_str()), 1);
    const std::vector<uint8_t> gut = LiesDatei(krp);

    const std::string ofb = dir.Datei("b.ofb");
    TMaterialBibliothek b;
    ASSERT_EQ(b.AddKategorie("Metall"), kBibOk);
    ASSERT_EQ(b.cursor->WaehleKategorie("Metall"), kBibOk);
    ASSERT_EQ(b.AddMaterial("Gold"), kBibOk);
    b.cursor->WaehleMaterial("Gold");
    b.cursor->GetMaterial()->material.kanal[1].farbe.b = kMarke;
    ASSERT_EQ(b.WriteBibliothek(ofb.c_str()), 1);
    const std::vector<uint8_t> bibliothek = LiesDatei(ofb);

    for (double wert : kNichtEndlich) {
        std::vector<uint8_t> d = gut;
        ASSERT_GE(Ersetze(d, wert), 1);
        SchreibeDatei(krp, d);
        // The body being edited keeps its name and its meshes.
        TNetzKoerper bearbeitet;
        bearbeitet.SetName("Bearbeitet");
        auto* netz = new TNetz;
        netz->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
        bearbeitet.AddNetz(netz);
        EXPECT_EQ(bearbeitet.LeseKoerperDatei(krp.c_str()), 0) << wert;
        EXPECT_STREQ(bearbeitet.name, "Bearbeitet");
        ASSERT_EQ(bearbeitet.netze, netz);
        EXPECT_EQ(netz->punkte->position.a, 0.0);

        d = bibliothek;
        ASSERT_EQ(Ersetze(d, wert), 1);
        SchreibeDatei(ofb, d);
        int16_t ok = 1;
        TMaterialBibliothek gelesen(ofb.c_str(), ok);
        EXPECT_EQ(ok, 0) << wert;

        k->netze->punkte->position.a = wert;
        EXPECT_EQ(k->SchreibeKoerperDatei(krp.c_str()), 0) << wert;
    }
}

} // namespace
