// The import driver: line reading, sections, the LAYER table and its colours, and the
// post-processing of the bodies of an import.
#include <clocale>
#include <cstring>
#include <filesystem>

#include "dxf/dxf_test_hilfen.h"
#include "model/material.h"

namespace {

using namespace dxf_test;
using ImportTest = RefTest;

// Codes and values alternate between the bars. The four corners (0,0,0), (1,0,0), (1,1,0), (0,1,0)
// form a unit square, so each use is expected to give two triangles. There is no trailing bar;
// whoever appends more pairs has to add it.
const char* kFlaeche = "0|3DFACE|8|WAND|10|0|20|0|30|0|11|1|21|0|31|0|12|1|22|1|32|0|13|0|23|"
                       "1|33|0";
// A complete TABLES section whose only layer is WAND with colour 1, red. It creates the layer's
// body before any entity has been read.
const char* kLayerWand = "0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|1|0|LAYER|2|WAND|70|0|62|1|"
                         "0|ENDTAB|0|ENDSEC";

TEST_F(ImportTest, OneFaceOnALayerGivesOneNamedBodyAndASecondImportTheNextName) {
    const std::string text = Zeichnung(kFlaeche, kLayerWand);
    ASSERT_EQ(Importiere(text), 1);
    EXPECT_EQ(AnzahlKoerper(), 1);
    ASSERT_NE(Koerper("WAND 1"), nullptr);
    EXPECT_EQ(AnzahlDreiecke(Koerper("WAND 1")), 2);
    // The same scene is used again, so "WAND 1" is taken and the new body moves on to 2. The first
    // body must keep its two triangles: an import does not add to bodies of an earlier one.
    ASSERT_EQ(Importiere(text), 1);
    EXPECT_NE(Koerper("WAND 2"), nullptr);
    EXPECT_EQ(AnzahlDreiecke(Koerper("WAND 1")), 2);
    EXPECT_TRUE(Meldungen().empty());
}

TEST_F(ImportTest, AxesAreSwappedAndTheImportIsCentredOnItsOwnExtents) {
    // A body of the user far away must not move the drawing's centre.
    szene = new TSzene;
    auto* fern = new TNetzKoerper;
    fern->SetName("Fern");
    fern->AddNetz(new TNetz);
    fern->netze->AddDreieck(TVektor(100, 0, 0), TVektor(101, 0, 0), TVektor(100, 1, 0), 0);
    szene->AddKoerper(fern);
    // An empty layer (removed) must not pull the extents towards the origin either.
    ASSERT_EQ(Importiere(Zeichnung("0|3DFACE|8|A|10|1|20|2|30|3|11|5|21|2|31|3|12|5|22|6|32|3|"
                                   "13|5|23|6|33|3",
                                   "0|SECTION|2|TABLES|0|TABLE|2|LAYER|0|LAYER|2|LEER|0|ENDTAB|"
                                   "0|ENDSEC")),
              1);
    // The user's body and A 1; LEER has no triangles and is gone.
    EXPECT_EQ(AnzahlKoerper(), 2);
    TNetzKoerper* a = Koerper("A 1");
    ASSERT_NE(a, nullptr);
    TVektor min, max;
    a->GetGrenzen(min, max);
    // DXF x 1..5, y 2..6, z 3 -> scene x 1..5, y 3, z -6..-2, then centred.
    EXPECT_DOUBLE_EQ(min.a, -2);
    // The swapped extents have their centre at (3, 3, -4), and subtracting it gives x -2..2, y 0,
    // z -6+4..-2+4 = -2..2. If the far body counted, x would span 1..101 and the centre would be
    // 51; an empty layer at the origin would give x 0..5 and centre 2.5.
    EXPECT_DOUBLE_EQ(max.a, 2);
    EXPECT_DOUBLE_EQ(min.b, 0);
    EXPECT_DOUBLE_EQ(max.b, 0);
    EXPECT_DOUBLE_EQ(min.c, -2);
    EXPECT_DOUBLE_EQ(max.c, 2);
    // The pivot sits at the body's centre; the user's body did not move.
    EXPECT_DOUBLE_EQ(a->pivot.ursprung.a, 0);
    EXPECT_DOUBLE_EQ(fern->GetMinimum().a, 100);
}

TEST_F(ImportTest, LayersMapToBodiesOfThisImportOnly) {
    szene = new TSzene;
    auto* wand = new TNetzKoerper;
    wand->SetName("WAND");
    szene->AddKoerper(wand);
    // No layer table here: the face itself causes the body to be made. The user's body has the
    // layer's exact name but must stay without a mesh.
    ASSERT_EQ(Importiere(Zeichnung(kFlaeche)), 1);
    EXPECT_EQ(wand->netze, nullptr);
    EXPECT_EQ(AnzahlDreiecke(Koerper("WAND 1")), 2);
}

TEST_F(ImportTest, DrawingsThatCannotBeReadLeaveNothingOfThemselves) {
    struct {
        const char* name;
        std::string text;
        // In all cases but the empty file a face comes before the damage, so a body already exists
        // when the import fails and has to be taken out again.
        int meldung;
    } const faelle[] = {
        {"no EOF", Zeilen(std::string("0|SECTION|2|ENTITIES|") + kFlaeche + "|0|ENDSEC"), 1417},
        {"code line not a number",
         Zeilen(std::string("0|SECTION|2|ENTITIES|") + kFlaeche + "|x8|WAND|0|ENDSEC|0|EOF"), 1417},
        {"code line empty", Zeilen(std::string("0|SECTION|2|ENTITIES|") + kFlaeche + "||"), 1417},
        {"empty file", "", 1417},
    };
    for (const auto& f : faelle) {
        delete szene;
        szene = new TSzene;
        auto* eigen = new TNetzKoerper;
        eigen->SetName("Eigen");
        szene->AddKoerper(eigen);
        Meldungen().clear();
        EXPECT_EQ(Importiere(f.text), 0) << f.name;
        EXPECT_EQ(AnzahlKoerper(), 1) << f.name;
        // The user's body is still the head of the list, and exactly one message was reported for
        // the failure.
        EXPECT_EQ(szene->koerper, eigen) << f.name;
        EXPECT_EQ(Meldungen(), std::vector<int>{f.meldung}) << f.name;
    }
}

TEST_F(ImportTest, TooLargeADrawingStopsWithTheMemoryMessage) {
    // Each face costs two triangles, so the second one brings the count to 4 against the bound of
    // 3. The first face fits, which means its body must be removed again.
    ASSERT_EQ(Importiere(Zeichnung(std::string(kFlaeche) + "|" + kFlaeche), 3), 0);
    EXPECT_EQ(Meldungen(), std::vector<int>{1415});
    EXPECT_EQ(AnzahlKoerper(), 0);
}

TEST_F(ImportTest, LinesAreReadWholeAndTheirEndingsAndBlanksHandled) {
    // A value of 1000 characters is cut, but the pairs after it stay in step.
    const std::string lang(1000, 'x');
    ASSERT_EQ(ImportiereMitRef(std::string("999|") + lang + "|0|LINE|8|X|11|10|39|2"), 1);
    // The line runs from the origin to x = 10 (code 11) and has thickness 2 (code 39), which makes
    // it an upright rectangle of two triangles.
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2);

    // Line endings, blanks before codes and values, a last line without its line feed.
    for (const char* ende : {"\n", "\r\n", "\r\r\n"}) {
        // Every ending starts without a scene, so bodies from the previous pass cannot satisfy the
        // checks.
        delete szene;
        szene = nullptr;
        std::string text = Zeichnung(std::string("  0|  LINE|  8|X|11|10|39|2|") + kRef);
        std::string umgesetzt;
        for (char c : text)
            umgesetzt += c == '\n' ? std::string(ende) : std::string(1, c);
        // Cuts the whole last ending, one to three characters, so that the file stops right after
        // the value EOF.
        umgesetzt.erase(umgesetzt.size() - std::strlen(ende));
        ASSERT_EQ(Importiere(umgesetzt), 1) << std::strlen(ende);
        EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2) << std::strlen(ende);
        EXPECT_NE(Layer("REF"), nullptr) << std::strlen(ende);
    }
}

TEST_F(ImportTest, KeywordsMatchWithBlanksAroundThemOnly) {
    // Leading blanks go and trailing blanks are passed over; a tab or another character after
    // the keyword makes another word.
    struct {
        const char* abschnitt;
        const char* ende;
        const char* eof;
        // ok is the import's return value. A section with an unknown name is passed over and the
        // import still succeeds, with no bodies; an unrecognised EOF lets the file run out, which
        // counts as damage and removes the face's body as well.
        int ok, koerper;
    } const faelle[] = {
        {"  ENTITIES", "ENDSEC", "EOF", 1, 1}, {"ENTITIES  ", "ENDSEC ", "EOF ", 1, 1},
        {"\tENTITIES", "ENDSEC", "EOF", 1, 0}, {"ENTITIESX", "ENDSEC", "EOF", 1, 0},
        {"ENTITIES\t", "ENDSEC", "EOF", 1, 0}, {"ENTITIES", "ENDSEC", "EOFX", 0, 0},
        {"ENTITIES", "ENDSEC", "EOF\t", 0, 0},
    };
    for (const auto& f : faelle) {
        delete szene;
        szene = nullptr;
        Meldungen().clear();
        std::string text = Zeilen(std::string("0|SECTION|2|") + f.abschnitt + "|" + kFlaeche +
                                  "|0|" + f.ende + "|0|" + f.eof);
        EXPECT_EQ(Importiere(text), f.ok) << f.abschnitt << f.ende << f.eof;
        EXPECT_EQ(AnzahlKoerper(), f.koerper) << f.abschnitt << f.ende << f.eof;
    }
    // ENDSECX does not end the section; 3DFACEX is no face.
    delete szene;
    szene = nullptr;
    // The WAND face follows both misspelt words, so it is found only if the section is still open
    // and the reader has kept in step.
    ASSERT_EQ(ImportiereMitRef("0|ENDSECX|0|3DFACEX|8|X|11|1|12|1|22|1|" + std::string(kFlaeche)),
              1);
    EXPECT_EQ(Layer("X"), nullptr);
    EXPECT_NE(Layer("WAND"), nullptr);
}

TEST_F(ImportTest, OtherSectionsAndTablesArePassedOver) {
    // In "2|0|0|LAYER" the first 0 is the layer's name and the second the code of the next entry.
    // The entries of the other tables carry names under code 2 too, but must not become layers.
    const std::string vorher =
        "0|SECTION|2|HEADER|9|$ACADVER|1|AC1015|0|ENDSEC|0|SECTION|2|CLASSES|0|CLASS|1|X|"
        "0|ENDSEC|0|SECTION|2|TABLES|0|TABLE|2|VPORT|0|VPORT|2|*ACTIVE|0|VPORT|2|ZWEI|0|ENDTAB|"
        "0|TABLE|2|STYLE|0|STYLE|2|STANDARD|0|ENDTAB|0|TABLE|2|BLOCK_RECORD|0|BLOCK_RECORD|2|"
        "*MODEL_SPACE|0|ENDTAB|0|TABLE|2|LAYER|0|LAYER|2|0|0|LAYER|2|WAND|62|3|0|LAYER|2|TUER|"
        "0|ENDTAB|0|ENDSEC|0|SECTION|2|OBJECTS|0|DICTIONARY|0|ENDSEC";
    std::string text = Zeilen(vorher + "|0|SECTION|2|ENTITIES|" + kFlaeche + "|0|ENDSEC|0|EOF");
    ASSERT_EQ(Importiere(text), 1);
    // The layers 0 and TUER carry nothing and are removed.
    EXPECT_EQ(AnzahlKoerper(), 1);
    TNetzKoerper* wand = Koerper("WAND 1");
    ASSERT_NE(wand, nullptr);
    // Colour 3 is green: component b holds g = 1, times the diffuse factor 0.8.
    EXPECT_DOUBLE_EQ(wand->netze->material->kanal[kKanalDiffus].farbe.b, 0.8);
}

TEST_F(ImportTest, LayerColoursFollowTheColourNumbers) {
    struct {
        const char* gruppe;
        // The colour before scaling. -1 gives the same as 1, so the sign is dropped; 300 and -999
        // are outside the table and give white, as does an entry without group 62.
        TVektor farbe;
    } const faelle[] = {
        {"62|1", {1, 0, 0}},         {"62|11", {1, 0.5, 0.5}},
        {"62|14", {4.0 / 6, 0, 0}},  {"62|19", {1.0 / 3, 1.0 / 6, 1.0 / 6}},
        {"62|250", {.75, .75, .75}}, {"62|8", {.333, .333, .333}},
        {"62|-1", {1, 0, 0}},        {"62|300", {1, 1, 1}},
        {"70|0", {1, 1, 1}},         {"62|-999", {1, 1, 1}},
    };
    for (const auto& f : faelle) {
        delete szene;
        szene = nullptr;
        std::string tabelle = std::string("0|SECTION|2|TABLES|0|TABLE|2|LAYER|0|LAYER|2|WAND|") +
                              f.gruppe + "|0|ENDTAB|0|ENDSEC";
        ASSERT_EQ(Importiere(Zeichnung(kFlaeche, tabelle)), 1);
        TNetzKoerper* wand = Koerper("WAND 1");
        ASSERT_NE(wand, nullptr);
        const TMaterial& m = *wand->netze->material;
        const TVektor& e = m.kanal[kKanalEigenfarbe].farbe;
        const TVektor& d = m.kanal[kKanalDiffus].farbe;
        const TVektor& s = m.kanal[kKanalSpecular].farbe;
        // Colour 14, for example, gives 0.3 * 4/6 = 0.2 here. The tolerance absorbs the rounding
        // of thirds and sixths.
        EXPECT_NEAR(e.a, 0.3 * f.farbe.a, 1e-12) << f.gruppe;
        EXPECT_NEAR(e.b, 0.3 * f.farbe.b, 1e-12) << f.gruppe;
        EXPECT_NEAR(d.c, 0.8 * f.farbe.c, 1e-12) << f.gruppe;
        EXPECT_NEAR(s.a, 0.5 * f.farbe.a, 1e-12) << f.gruppe;
    }
}

TEST_F(ImportTest, LongLayerNamesLeaveRoomForTheNumber) {
    const std::string name(300, 'L');
    ASSERT_EQ(Importiere(Zeichnung(std::string("0|LINE|8|") + name + "|11|10|39|2")), 1);
    ASSERT_NE(szene->koerper, nullptr);
    const std::string n = szene->koerper->name;
    // 249 characters of the name plus " 1" make 251: the name is cut before the number is added,
    // so the number survives.
    EXPECT_EQ(n, std::string(249, 'L') + " 1");
}

TEST_F(ImportTest, LayerNamesInTheWindowsCharacterSetBecomeUtf8) {
    ASSERT_EQ(Importiere(Zeichnung("0|LINE|8|W\xE4nde \x80|11|10|39|2|0|LINE|8|T\xC3\xBCr|11|1|"
                                   "39|1")),
              1);
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this name
    // tells the two conversions apart.
    EXPECT_NE(Koerper("W\xC3\xA4nde \xE2\x82\xAC 1"), nullptr);
    // UTF-8 bytes are Windows characters like any others.
    EXPECT_NE(Koerper("T\xC3\x83\xC2\xBCr 1"), nullptr);
}

TEST_F(ImportTest, AFrameWithoutSceneGetsOneAndALayerWithoutEntitiesLeavesNoBody) {
    ASSERT_EQ(szene, nullptr);
    ASSERT_EQ(Importiere(Zeichnung("0|TEXT|8|WAND|1|nichts", kLayerWand)), 1);
    // The scene made for the import stays, even though its only body, the one from the layer
    // table, was removed for having no triangles.
    ASSERT_NE(szene, nullptr);
    EXPECT_EQ(AnzahlKoerper(), 0);
}

TEST_F(ImportTest, NumbersAreReadInTheCLocale) {
    const char* alt = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string gemerkt = alt ? alt : "C";
    // A failed setlocale leaves the locale unchanged, so skipping needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    int16_t ok = ImportiereMitRef("0|LINE|8|X|11|2.5|39|0.5");
    // Restored before the assertion, which leaves the test on failure and would otherwise pass the
    // German locale on to later tests.
    std::setlocale(LC_NUMERIC, gemerkt.c_str());
    ASSERT_EQ(ok, 1);
    Ecke min, max;
    RefGrenzen("X", min, max);
    // With a decimal comma in force, a locale-dependent conversion would stop at the point and
    // read 2 instead of 2.5.
    EXPECT_DOUBLE_EQ(max[0], 2.5);
    EXPECT_DOUBLE_EQ(max[2], 0.5);
}

} // namespace

namespace {

using namespace dxf_test;

// The DXF models of Debian's assimp-testmodels package, when it is installed.
TEST(RealeZeichnungen, TheAssimpModelsImportWithoutMessages) {
    const std::filesystem::path ordner = "/usr/share/assimp/models/DXF";
    std::error_code fehler;
    if (!std::filesystem::is_directory(ordner, fehler))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    std::vector<int> meldungen;
    // Static, so that the lambda can reach the local vector without a capture.
    static std::vector<int>* ziel;
    ziel = &meldungen;
    dxfMeldung = [](TWindowsObject*, int, int text) { ziel->push_back(text); };
    int anzahl = 0;
    for (const auto& e : std::filesystem::directory_iterator(ordner)) {
        // The comparison is case-sensitive: a file ending in .DXF is passed over.
        if (e.path().extension() != ".dxf") continue;
        ++anzahl;
        TSzene* szene = nullptr;
        // A new importer and a null scene for each drawing, so neither layers nor triangle counts
        // carry over.
        TDxfImport import(nullptr, nullptr);
        meldungen.clear();
        EXPECT_EQ(import.Import(szene, e.path().c_str()), 1) << e.path();
        EXPECT_TRUE(meldungen.empty()) << e.path();
        int dreiecke = 0;
        for (TKoerper* k = szene->koerper; k; k = k->Naechster())
            dreiecke += AnzahlDreiecke(dynamic_cast<TNetzKoerper*>(k));
        EXPECT_GT(dreiecke, 0) << e.path();
        delete szene;
    }
    // The handler writes into a vector local to this test, so it must be replaced before the test
    // returns.
    dxfMeldung = DxfStandardMeldung;
    // Without this, a folder holding no .dxf file would pass with nothing imported.
    EXPECT_GT(anzahl, 0);
}

} // namespace
