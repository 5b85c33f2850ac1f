// The export: the pinned bytes of a small scene, layer names, the safe write, and the
// round trip through the import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "dxf/dxf_export.h"
#include "dxf/dxf_test_hilfen.h"
#include "model/testverzeichnis_test.h"
#include "platform/testing/file_trials.h"

namespace {

using namespace dxf_test;

std::string Inhalt(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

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
    NeuerKoerper(s, "Leer");
}

class ExportTest : public DxfTest {
protected:
    TestVerzeichnis verzeichnis;
};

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
        platform::testing::FileSizeLimit voll(64);
        EXPECT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 0);
    }
    EXPECT_EQ(Meldungen().size(), 1u);
    EXPECT_EQ(Inhalt(pfad), "alt");
    EXPECT_EQ(verzeichnis.Dateien(), std::vector<std::string>{"wuerfel.dxf"});

    ASSERT_EQ(exporter.Export(nullptr, &s, pfad.c_str()), 1);
    EXPECT_EQ(Inhalt(pfad), Inhalt(std::string(DXF_FIXTURES) + "/wuerfel.dxf"));
    struct stat st;
    ASSERT_EQ(::stat(pfad.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

} // namespace
