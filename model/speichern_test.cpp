// Every save of the model's files (scene, script, material library, body) goes through a
// temporary file: a failed write keeps the old file, the old file's mode stays, and a file
// the user may not write is not replaced.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "model/ereignis.h"
#include "model/materialbibliothek.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/script_datei.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"
#include "platform/testing/file_trials.h"

namespace {

using platform::testing::FileSizeLimit;
using platform::testing::RunAsOrdinaryUser;

// Every call allocates a fresh body with one mesh, so no test sees data that an earlier save has
// touched.
TNetzKoerper* NeueKiste() {
    auto* k = new TNetzKoerper;
    auto* netz = new TNetz;
    netz->AddQuader({10, 10, 10}, {0, 0, 0}, 1);
    k->AddNetz(netz);
    k->SetName("Kiste");
    return k;
}

// The things saved, each at least a few hundred bytes on file.
struct Speicherbares {
    TSzene szene;
    TMaterialBibliothek bibliothek;
    // The pointer stays here beside the scene because the a.krp entry saves this body directly,
    // while the other entries go through szene or bibliothek.
    TNetzKoerper* kiste = NeueKiste();

    Speicherbares() {
        szene.AddKoerper(kiste);
        kiste->ereignisse = new TEreignisliste;
        // Twenty events in a row, running 0 to 1, 1 to 2 and so on up to 19 to 20.
        for (int i = 0; i < 20; ++i) {
            auto* e = new TTranslationsereignis;
            e->start = static_cast<int16_t>(i);
            e->ende = static_cast<int16_t>(i + 1);
            kiste->ereignisse->translationen.Anhaengen(e);
        }
        bibliothek.AddKategorie("Metalle");
        bibliothek.GetCursor()->WaehleKategorie("Metalle");
        bibliothek.AddMaterial("Gold");
    }
};

// One way of saving. The name serves both as the file name in the test directory and as the label
// of a failed check.
struct Speichern {
    const char* name;
    std::function<int(Speicherbares&, const char*)> schreibe;
};

// The braces in int{...} accept only a conversion that loses nothing, so all four savers report
// through the same int: 1 for written, 0 for failed.
const Speichern kSpeichern[] = {
    {"a.szn", [](Speicherbares& s, const char* p) { return int{s.szene.SzeneSpeichern(p)}; }},
    {"a.scr", [](Speicherbares& s, const char* p) { return int{ScriptSpeichern(s.szene, p)}; }},
    {"a.ofb", [](Speicherbares& s, const char* p) { return int{s.bibliothek.WriteBibliothek(p)}; }},
    {"a.krp",
     [](Speicherbares& s, const char* p) { return int{s.kiste->SchreibeKoerperDatei(p)}; }},
};

// Three bytes, so an old file left in place can never pass the check for more than 64 bytes.
const std::vector<uint8_t> kAlt{'a', 'l', 't'};

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. A file that cannot
// be examined gives 0, which matches none of the modes expected below.
unsigned Modus(const std::string& pfad) {
    struct stat st;
    return ::stat(pfad.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(Speichern, EinFehlschlagMittendrinLaesstDieAlteDateiStehen) {
    for (const Speichern& s : kSpeichern) {
        TestVerzeichnis dir;
        Speicherbares daten;
        const std::string pfad = dir.Datei(s.name);
        SchreibeDatei(pfad, kAlt);
        {
            // The inner block ends the limit before the file is read back and saved again.
            FileSizeLimit grenze(64); // the disk is full after 64 bytes
            EXPECT_EQ(s.schreibe(daten, pfad.c_str()), 0) << s.name;
        }
        EXPECT_EQ(LiesDatei(pfad), kAlt) << s.name;
        // Exactly one entry may remain: a temporary file left behind by the failed save would show
        // up here.
        EXPECT_EQ(dir.Dateien(), std::vector<std::string>{s.name});
        // Without the limit the same save succeeds.
        EXPECT_EQ(s.schreibe(daten, pfad.c_str()), 1) << s.name;
        // Shows that the limit of 64 really cut the first save short.
        EXPECT_GT(LiesDatei(pfad).size(), 64u) << s.name;
    }
}

TEST(Speichern, DerModusDerAltenDateiBleibt) {
    for (const Speichern& s : kSpeichern) {
        TestVerzeichnis dir;
        Speicherbares daten;
        const std::string pfad = dir.Datei(s.name);
        // Two modes, because a save that gave its files one fixed mode could match only one of
        // them.
        for (unsigned modus : {0600u, 0640u}) {
            // The old bytes are put back in each round, otherwise the comparison with kAlt below
            // would prove nothing the second time.
            SchreibeDatei(pfad, kAlt);
            ASSERT_EQ(::chmod(pfad.c_str(), modus), 0);
            ASSERT_EQ(s.schreibe(daten, pfad.c_str()), 1) << s.name;
            EXPECT_NE(LiesDatei(pfad), kAlt) << s.name;
            EXPECT_EQ(Modus(pfad), modus) << s.name;
        }
    }
}

TEST(Speichern, EineSchreibgeschuetzteDateiWirdNichtErsetzt) {
    for (const Speichern& s : kSpeichern) {
        TestVerzeichnis dir;
        Speicherbares daten;
        // Replacing a file by renaming needs write permission on the directory, not on the file.
        // With the directory open to everybody, a refusal can only come from the mode of the file
        // itself.
        ASSERT_EQ(::chmod(dir.Pfad().c_str(), 0777), 0);
        const std::string fest = dir.Datei(std::string("fest_") + s.name);
        const std::string frei = dir.Datei(std::string("frei_") + s.name);
        SchreibeDatei(fest, kAlt);
        SchreibeDatei(frei, kAlt);
        ASSERT_EQ(::chmod(fest.c_str(), 0444), 0);
        ASSERT_EQ(::chmod(frei.c_str(), 0666), 0);
        // Packs both results into one number: 1 means only frei was written, 2 only fest, 3 both
        // and 0 neither.
        const int ergebnis = RunAsOrdinaryUser(
            [&] { return s.schreibe(daten, fest.c_str()) * 2 + s.schreibe(daten, frei.c_str()); });
        // The superuser may write despite mode 0444, so without an ordinary user the test has
        // nothing to show.
        if (ergebnis == platform::testing::kNoOrdinaryUser) GTEST_SKIP() << "no ordinary user";
        EXPECT_EQ(ergebnis, 1) << s.name; // refused, written
        EXPECT_EQ(LiesDatei(fest), kAlt) << s.name;
        EXPECT_EQ(Modus(fest), 0444u) << s.name;
        EXPECT_NE(LiesDatei(frei), kAlt) << s.name;
    }
}

} // namespace
