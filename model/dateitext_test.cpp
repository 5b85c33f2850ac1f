// Names in the program's own files are Windows-1252 bytes; the program holds them in UTF-8.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/ereignis.h"
#include "model/lichtquelle.h"
#include "model/material.h"
#include "model/materialbibliothek.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/script_datei.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"

namespace {

// A name in the program (UTF-8) and its bytes in a file.
struct Name {
    const char* programm;
    std::string datei;
    const char* gelesen; // what reading the file gives
};

// "kör", "Größe", the euro sign, a character Windows-1252 lacks.
const Name kNamen[] = {
    {"kör", "k\xF6r", "kör"},
    {"Größe",
     "Gr\xF6\xDF"
     "e",
     "Größe"},
    {"€ 5", "\x80 5", "€ 5"},
    {"Kugel α", "Kugel ?", "Kugel ?"},
};

bool Enthaelt(const std::vector<uint8_t>& d, const std::string& s) {
    const std::vector<uint8_t> t(s.begin(), s.end());
    return std::search(d.begin(), d.end(), t.begin(), t.end()) != d.end();
}

TNetzKoerper* Kiste(const char* name) {
    auto* k = new TNetzKoerper;
    auto* n = new TNetz;
    n->AddQuader({0, 0, 0}, {1, 1, 1}, 1);
    k->AddNetz(n);
    k->SetName(name);
    return k;
}

// The four formats: each writes the name in every place it has for names and gives back what
// those places read as.
struct Format {
    const char* endung;
    std::function<bool(const char* name, const std::string& pfad)> schreibe;
    std::function<std::vector<std::string>(const std::string& pfad)> lese;
};

std::vector<Format> Formate() {
    return {
        {".szn",
         [](const char* name, const std::string& pfad) {
             TSzene s;
             s.SetName(name);
             TNetzKoerper* k = Kiste(name);
             k->netze->material->texturMapping.SetBitmapName(name);
             s.AddKoerper(k);
             s.lichter->SetName(name);
             s.kamera.SetName(name);
             s.welt.mapping.SetBitmapName(name);
             return s.SzeneSpeichern(pfad.c_str()) == 1;
         },
         [](const std::string& pfad) -> std::vector<std::string> {
             int16_t ok = 0;
             TSzene s(pfad.c_str(), ok);
             if (!ok) return {};
             auto* k = static_cast<TNetzKoerper*>(s.koerper);
             return {s.name,          k->name,       k->netze->material->texturMapping.bitmapName,
                     s.lichter->name, s.kamera.name, s.welt.mapping.bitmapName};
         }},
        {".krp",
         [](const char* name, const std::string& pfad) {
             TNetzKoerper* k = Kiste(name);
             k->netze->material->bumpMapping.SetBitmapName(name);
             const bool ok = k->SchreibeKoerperDatei(pfad.c_str()) == 1;
             delete k;
             return ok;
         },
         [](const std::string& pfad) -> std::vector<std::string> {
             TNetzKoerper k;
             if (!k.LeseKoerperDatei(pfad.c_str())) return {};
             return {k.name, k.netze->material->bumpMapping.bitmapName};
         }},
        {".scr",
         [](const char* name, const std::string& pfad) {
             TSzene s;
             s.AddKoerper(Kiste(name));
             s.koerper->ereignisse = new TEreignisliste;
             return ScriptSpeichern(s, pfad.c_str()) == 1;
         },
         [](const std::string& pfad) -> std::vector<std::string> {
             // The script names its object: the body of the read name takes the list.
             TSzene s;
             s.AddKoerper(Kiste("?"));
             for (const Name& n : kNamen)
                 s.AddKoerper(Kiste(n.gelesen));
             if (!ScriptLaden(s, pfad.c_str())) return {};
             std::vector<std::string> mit;
             for (TKoerper* k = s.koerper; k; k = k->Naechster())
                 if (k->ereignisse) mit.push_back(k->name);
             return mit;
         }},
        {".ofb",
         [](const char* name, const std::string& pfad) {
             TMaterialBibliothek b;
             if (b.AddKategorie(name) != kBibOk || b.cursor->WaehleKategorie(name) != kBibOk ||
                 b.AddMaterial(name) != kBibOk)
                 return false;
             b.cursor->WaehleMaterial(name);
             b.cursor->GetMaterial()->material.texturMapping.SetBitmapName(name);
             return b.WriteBibliothek(pfad.c_str()) == 1;
         },
         [](const std::string& pfad) -> std::vector<std::string> {
             int16_t ok = 0;
             TMaterialBibliothek b(pfad.c_str(), ok);
             if (!ok || !b.erste || !b.erste->erstes) return {};
             return {b.erste->name, b.erste->erstes->name,
                     b.erste->erstes->material.texturMapping.bitmapName};
         }},
    };
}

TEST(DateiText, NamesAreWrittenAsWindowsBytesAndReadBackInEveryFormat) {
    TestVerzeichnis dir;
    for (const Format& f : Formate()) {
        for (const Name& n : kNamen) {
            const std::string pfad = dir.Datei(std::string("name") + f.endung);
            ASSERT_TRUE(f.schreibe(n.programm, pfad)) << f.endung << " " << n.programm;
            const std::vector<uint8_t> bytes = LiesDatei(pfad);
            EXPECT_TRUE(Enthaelt(bytes, n.datei)) << f.endung << " " << n.programm;
            if (n.datei != n.programm) {
                EXPECT_FALSE(Enthaelt(bytes, n.programm)) << f.endung << " " << n.programm;
            }
            const std::vector<std::string> gelesen = f.lese(pfad);
            ASSERT_FALSE(gelesen.empty()) << f.endung << " " << n.programm;
            for (const std::string& g : gelesen)
                EXPECT_EQ(g, n.gelesen) << f.endung << " " << n.programm;
        }
    }
}

// A ".krp" file holding one body named by the given bytes, without meshes.
std::vector<uint8_t> KoerperDatei(const std::string& name) {
    Bytes b;
    b.Text("KRP 2.00").Wort(4).Name(name).Rahmen().Wort(0);
    return b.v;
}

std::string GelesenerName(const std::vector<uint8_t>& datei, bool& ok) {
    TNetzKoerper k;
    Speicherdatei d(datei);
    ok = k.LeseKoerperDatei(d.get()) == 1;
    return k.name;
}

TEST(DateiText, FilesAreReadAsWindows1252AndLengthsCountTheirBytes) {
    const std::string ue200(200, '\xFC');
    std::string ue127;
    for (int i = 0; i < 127; ++i)
        ue127 += "ü";
    struct Fall {
        std::string bytes;
        bool ok;
        std::string name;
    } faelle[] = {
        // As the original program writes it.
        {"K\xFCgel 2", true, "Kügel 2"},
        // UTF-8 written by earlier builds is Windows-1252 like any other bytes.
        {"k\xC3\xB6r", true, "kÃ¶r"},
        {"\x80\x81\x8D\x9F", true, "€\u0081\u008DŸ"},
        // 200 file bytes fit the limit of 255; their 400 bytes of UTF-8 are cut to the
        // program's 255 between two characters.
        {ue200, true, ue127},
        {std::string(255, 'a'), true, std::string(255, 'a')},
        {std::string(256, 'a'), false, "Koerper"},
    };
    for (const Fall& f : faelle) {
        bool ok = false;
        EXPECT_EQ(GelesenerName(KoerperDatei(f.bytes), ok), f.name) << f.bytes.size();
        EXPECT_EQ(ok, f.ok) << f.bytes.size();
    }

    // A name of 255 bytes in the program is shorter in the file: its length counts those.
    TestVerzeichnis dir;
    const std::string pfad = dir.Datei("lang.krp");
    TNetzKoerper k;
    k.SetName((ue127 + "x").c_str());
    ASSERT_EQ(std::strlen(k.name), 255u);
    ASSERT_EQ(k.SchreibeKoerperDatei(pfad.c_str()), 1);
    EXPECT_EQ(LiesDatei(pfad), KoerperDatei(std::string(127, '\xFC') + "x"));
}

} // namespace
