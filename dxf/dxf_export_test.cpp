// The export: the pinned bytes of a small scene, layer names, the safe write, and the
// round trip through the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "dxf/dxf_export.h"
#include "dxf/dxf_test_hilfen.h"
#include "model/testverzeichnis_test.h"
#include "platform/testing/file_trials.h"

namespace {

using namespace dxf_test;

// Reads in binary so that carriage returns survive for the comparisons. A file that cannot be
// opened gives an empty string.
std::string Inhalt(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The body goes into the scene at once; the pointer is returned so that the caller can add meshes.
TNetzKoerper* NeuerKoerper(TSzene& s, const char* name) {
    auto* k = new TNetzKoerper;
    k->SetName(name);
    s.AddKoerper(k);
    return k;
}

// A cube of edge 2 about (0, 1, 0) named "Würfel", and an empty body "Leer" in front of it.
void WuerfelSzene(TSzene& s) {
    TNetzKoerper* w = NeuerKoerper(s, "W\xC3\xBCrfel");
    auto* n = new TNetz;
    n->AddQuader(TVektor(1, 2, 1), TVektor(-1, 0, -1), 1);
    w->AddNetz(n);
    // This body has no mesh: it gets a layer in the file but no polyface, and the import drops it
    // again.
    NeuerKoerper(s, "Leer");
}

class ExportTest : public DxfTest {
protected:
    TestVerzeichnis verzeichnis;
};

// Compares byte for byte, so a change to the record order, the number format or the line endings
// needs a new fixture file.
TEST_F(ExportTest, CubeSceneGivesThePinnedFile) {
    TSzene s;
    WuerfelSzene(s);
    const std::string pfad = verzeichnis.Datei("wuerfel.dxf");
    TDxfExport exporter;
    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    EXPECT_EQ(Inhalt(pfad), Inhalt(std::string(DXF_FIXTURES) + "/wuerfel.dxf"));
    EXPECT_TRUE(Meldungen().empty());
}

TEST_F(ExportTest, AFullDiskKeepsTheOldFileAndASaveKeepsItsMode) {
    TSzene s;
    WuerfelSzene(s);
    const std::string pfad = verzeichnis.Datei("wuerfel.dxf");
    std::ofstream(pfad) << "alt";
    ASSERT_EQ(::chmod(pfad.c_str(), 0600), 0);
    TDxfExport exporter;
    {
        // 64 bytes are far less than the drawing needs, so the save fails. The inner block ends
        // the limit before the second save, which must succeed.
        platform::testing::FileSizeLimit voll(64);
        EXPECT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 0);
    }
    EXPECT_EQ(Meldungen().size(), 1u);
    EXPECT_EQ(Inhalt(pfad), "alt");
    // With the old file as the only entry, the failed save has left no temporary file behind.
    EXPECT_EQ(verzeichnis.Dateien(), std::vector<std::string>{"wuerfel.dxf"});

    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    EXPECT_EQ(Inhalt(pfad), Inhalt(std::string(DXF_FIXTURES) + "/wuerfel.dxf"));
    struct stat st;
    ASSERT_EQ(::stat(pfad.c_str(), &st), 0);
    // The file was replaced, not rewritten in place, so its mode has to be carried over to the new
    // one.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ExportTest, LayerNamesAreValidUniqueAndLeaveLayer0Free) {
    // Names are written in the Windows character set; only what layer names forbid is "_".
    struct Fall {
        // The literals below are split where an "e" or a digit follows a hex escape, because the
        // escape would take that character as a further hex digit.
        const char* koerper;
        std::string layer;
    } faelle[] = {
        {"K\xC3\xB6rper 1", "K\xF6rper_1"},
        {"Berg Gr\xC3\xB6\xC3\x9F"
         "e",
         "Berg_Gr\xF6\xDF"
         "e"},
        {"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA9\xC5\x92",
         "\xC4\xD6\xDC\xE4\xF6\xFC\xE9\x8C"},
        {"Stra\xC3\x9F"
         "e/Nr:1;*?",
         "Stra\xDF"
         "e_Nr_1___"},
        // Signs of the set (euro, times, division) and characters it lacks.
        {"5\xE2\x82\xAC 2\xC3\x97"
         "3\xC3\xB7\xCE\xB1",
         "5__2_3__"},
        {"", "Koerper"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DxfLayerName(f.koerper), f.layer) << f.koerper;
    // 30 characters, counted in the drawing's bytes: 40 umlauts give 30.
    EXPECT_EQ(DxfLayerName(std::string(40, 'a').c_str()), std::string(30, 'a'));
    // 40 umlauts are 80 bytes in UTF-8. Cutting to 30 bytes before the conversion would leave only
    // 15 of them.
    std::string umlaute;
    for (int i = 0; i < 40; ++i)
        umlaute += "\xC3\xBC";
    EXPECT_EQ(DxfLayerName(umlaute.c_str()), std::string(30, '\xFC'));

    TSzene s;
    // Bodies are put at the front, so the list runs from the last made to the first.
    const std::string lang(35, 'w');
    for (const char* name : {"0", lang.c_str(), "", "wand", "Wand"})
        NeuerKoerper(s, name);
    // "Wand" comes first in the list and keeps its name, so "wand" gets the suffix. The 35 letters
    // are cut to 30, the empty name gets its default, and "0" gives way to layer 0.
    const std::vector<std::string> erwartet = {"Wand", "wand_2", "Koerper", std::string(30, 'w'),
                                               "0_2"};
    EXPECT_EQ(DxfLayerNamen(&s), erwartet);
}

TEST_F(ExportTest, ThePointsAreWrittenWithTheAxisSwapAndTheFacesWithTheirCornerOrder) {
    EXPECT_EQ(DxfZahl(1), "    1.000000");
    EXPECT_EQ(DxfZahl(-3), "   -3.000000");
    EXPECT_EQ(DxfZahl(-0.0), "    0.000000");
    // 15 characters, more than the width of 12: the number is written in full.
    EXPECT_EQ(DxfZahl(-1234567.25), "-1234567.250000");
    TSzene s;
    TNetzKoerper* k = NeuerKoerper(s, "K");
    auto* n = new TNetz;
    k->AddNetz(n);
    auto* leer = new TNetz;
    k->AddNetz(leer);
    // Points are pushed to the front: the list runs c, b, a.
    n->AddDreieck(TVektor(1, 2, 3), TVektor(5, 0, 0), TVektor(0, 5, 0), 0);
    const std::string pfad = verzeichnis.Datei("p.dxf");
    TDxfExport exporter;
    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    const std::string roh = Inhalt(pfad);
    // Every line ends in CR LF.
    std::string text;
    // Copies the file without its carriage returns and checks that each stands directly before a
    // line feed and each line feed directly after one. For a carriage return at the very end,
    // roh[i + 1] reads the string's terminating zero, so the check fails cleanly.
    for (std::size_t i = 0; i < roh.size(); ++i) {
        if (roh[i] == '\r') {
            EXPECT_EQ(roh[i + 1], '\n') << i;
            continue;
        }
        if (roh[i] == '\n') {
            EXPECT_EQ(i ? roh[i - 1] : ' ', '\r') << i;
        }
        text += roh[i];
    }
    // The characters dropped are the carriage returns, so there must be as many of them as line
    // feeds.
    ASSERT_EQ(roh.size() - text.size(),
              static_cast<std::size_t>(std::count(roh.begin(), roh.end(), '\n')));
    // Corner (1, 2, 3) after the swap: x stays 1, y is -3 and z is 2.
    EXPECT_NE(text.find("10\n    1.000000\n20\n   -3.000000\n30\n    2.000000\n70\n192\n"),
              std::string::npos);
    // The list runs c, b, a, so a has number 3, b 2 and c 1; the face still names them in the
    // order a, b, c.
    EXPECT_NE(text.find("70\n128\n71\n3\n72\n2\n73\n1\n"), std::string::npos);
    // One layer for the body, two polyface meshes; the empty one has no vertices.
    EXPECT_NE(text.find("0\nTABLE\n2\nLAYER\n70\n2\n"), std::string::npos);
    // Both counts are 0 and SEQEND follows directly, so no vertex record lies between.
    EXPECT_NE(text.find("71\n0\n72\n0\n0\nSEQEND\n"), std::string::npos);
}

TEST_F(ExportTest, NoSceneAndFailedWritesLeaveTheTargetAsItWas) {
    const std::string pfad = verzeichnis.Datei("alt.dxf");
    SchreibeDatei(pfad, {'a', 'l', 't'});
    ::chmod(pfad.c_str(), 0640);
    TDxfExport ohne;
    EXPECT_EQ(ohne.Export(nullptr, nullptr, pfad.c_str()), 0);
    EXPECT_EQ(Meldungen(), std::vector<int>{1402});
    EXPECT_EQ(Inhalt(pfad), "alt");
    // Without a scene a new target must not appear either, not even as an empty file.
    EXPECT_EQ(ohne.Export(nullptr, nullptr, verzeichnis.Datei("neu.dxf").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(verzeichnis.Datei("neu.dxf")));

    // A file size limit makes the writes fail part way.
    TSzene s;
    WuerfelSzene(s);
    // The list collects messages across calls, so it is emptied before each part that checks for
    // exact codes.
    Meldungen().clear();
    rlimit alt{};
    ::getrlimit(RLIMIT_FSIZE, &alt);
    // By default this signal ends the process; ignored, it lets the write return an error that the
    // export can report.
    auto vorher = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = alt;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    klein.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &klein);
    TDxfExport exporter;
    int ergebnis = exporter.Export(nullptr, &s, pfad.c_str());
    ::setrlimit(RLIMIT_FSIZE, &alt);
    // Limit and handler hold for the whole process, so both are put back before the checks.
    std::signal(SIGXFSZ, vorher);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_EQ(Meldungen(), std::vector<int>{1577});
    EXPECT_EQ(Inhalt(pfad), "alt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(verzeichnis.Pfad()), {}), 1);

    // A folder that does not exist.
    Meldungen().clear();
    // The temporary file cannot be made in a missing folder, which is reported with the same
    // message as a failed write.
    EXPECT_EQ(exporter.Export(nullptr, &s, verzeichnis.Datei("fehlt/x.dxf").c_str()), 0);
    EXPECT_EQ(Meldungen(), std::vector<int>{1577});

    // A good export replaces the file and keeps its mode.
    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    EXPECT_EQ(Inhalt(pfad).substr(0, 12), "0\r\nSECTION\r\n");
    struct stat st {};
    ::stat(pfad.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ExportTest, ExportThenImportGivesTheSameTrianglesCentred) {
    TSzene s;
    WuerfelSzene(s);
    TNetzKoerper* keil = NeuerKoerper(s, "Keil");
    auto* n = new TNetz;
    keil->AddNetz(n);
    n->AddDreieck(TVektor(3, 0, 0), TVektor(5, 0, 0), TVektor(3, 4, 1), 1);
    n->AddDreieck(TVektor(3, 0, 0), TVektor(3, 4, 1), TVektor(3, 0, 2), 1);
    const std::string pfad = verzeichnis.Datei("rund.dxf");
    TDxfExport exporter;
    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    TVektor min, max;
    SceneExtents(&s, min, max);
    // The import centres what it reads, so the originals are moved by minus this centre before the
    // comparison.
    const TVektor c = (min + max) * 0.5;

    TDxfImport import(nullptr, nullptr);
    ASSERT_EQ(import.Import(szene, pfad.c_str()), 1);
    // "Leer" and layer 0 have no triangles and are dropped, which leaves the cube and the wedge.
    EXPECT_EQ(AnzahlKoerper(), 2);
    for (auto [alt, neu] : {std::pair<const char*, const char*>{"W\xC3\xBCrfel", "W\xC3\xBCrfel 1"},
                            {"Keil", "Keil 1"}}) {
        auto* original = dynamic_cast<TNetzKoerper*>(s.FindeKoerper(alt));
        original->Translate(-c.a, -c.b, -c.c);
        // Equal triangles here show that the import's axis swap undoes the export's.
        EXPECT_EQ(Dreiecke(Koerper(neu)), Dreiecke(original)) << neu;
    }
    EXPECT_TRUE(Meldungen().empty());
}

} // namespace
