// Blocks and INSERT: parts per layer, placement with scale, rotation and extrusion, nested
// blocks with their whole transforms, cycles, arrays, attributes, undefined and external
// blocks.
#include "dxf/dxf_test_hilfen.h"

namespace {

using namespace dxf_test;
using InsertTest = RefTest;

// BLOCKS section of the given blocks (compact form).
std::string Bloecke(const std::string& inhalt) {
    return "0|SECTION|2|BLOCKS|" + inhalt + "|0|ENDSEC";
}

// A unit square on the layer from (x, y) as one 3DFACE.
std::string Quadrat(const std::string& layer, double x, double y) {
    auto z = [](double v) { return std::to_string(v); };
    return "0|3DFACE|8|" + layer + "|10|" + z(x) + "|20|" + z(y) + "|11|" + z(x + 1) + "|21|" +
           z(y) + "|12|" + z(x + 1) + "|22|" + z(y + 1) + "|13|" + z(x) + "|23|" + z(y + 1);
}

TEST_F(InsertTest, ScaleRotationAndPositionPlaceTheBlockAboutItsBasePoint) {
    const std::string bloecke =
        Bloecke("0|BLOCK|2|Q|8|0|10|1|20|0|30|0|70|0|" + Quadrat("0", 1, 0) + "|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|Q|10|10|20|0|30|0|41|2|42|2|43|2|50|90", bloecke),
              1);
    Ecke min, max;
    RefGrenzen("X", min, max);
    EXPECT_EQ(min, (Ecke{8, 0, 0}));
    EXPECT_EQ(max, (Ecke{10, 2, 0}));
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2);
    EXPECT_TRUE(Meldungen().empty());
}

TEST_F(InsertTest, PartsOnLayer0FollowTheInsertAndOthersKeepTheirLayer) {
    const std::string bloecke =
        Bloecke("0|BLOCK|2|B|70|0|" + Quadrat("0", 0, 0) + "|" + Quadrat("WAND", 5, 0) + "|" +
                Quadrat("01", 7, 0) + "|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|B|10|0|20|10|0|INSERT|8|Y|2|B|10|0|20|20", bloecke),
              1);
    // Two copies of the square on layer 0 go to X and Y; WAND and 01 get both copies each.
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2);
    EXPECT_EQ(AnzahlDreiecke(Layer("Y")), 2);
    EXPECT_EQ(AnzahlDreiecke(Layer("WAND")), 4);
    EXPECT_EQ(AnzahlDreiecke(Layer("01")), 4);
    // Each copy has its own points.
    EXPECT_EQ(Layer("WAND")->netze->AnzahlPunkte(), 8);
    Ecke min, max;
    RefGrenzen("WAND", min, max);
    EXPECT_EQ(min, (Ecke{5, 10, 0}));
    EXPECT_EQ(max, (Ecke{6, 21, 0}));
}

TEST_F(InsertTest, NestedInsertsComposeTheirWholeTransforms) {
    // B holds a square at the origin; A places B at (1, 0) and is placed at (10, 0) turned by
    // 90 degrees about its base point (2, 0): B's square ends at x 9..10, y -1..0 + 1.
    const std::string bloecke = Bloecke("0|BLOCK|2|B|70|0|" + Quadrat("0", 0, 0) +
                                        "|0|ENDBLK|0|BLOCK|2|A|10|2|20|0|70|0|0|INSERT|2|B|10|1|"
                                        "20|0|41|2|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|A|10|10|20|0|50|90", bloecke), 1);
    Ecke min, max;
    RefGrenzen("X", min, max);
    // In A: x 1..3, y 0..1; less the base (2, 0): x -1..1; turned: x -1..0, y -1..1; at (10, 0).
    EXPECT_EQ(min, (Ecke{9, -1, 0}));
    EXPECT_EQ(max, (Ecke{10, 1, 0}));
}

TEST_F(InsertTest, MirroringExtrusionAppliesAfterPlacement) {
    const std::string bloecke = Bloecke("0|BLOCK|2|Q|70|0|" + Quadrat("0", 0, 0) + "|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|Q|10|5|20|0|30|2|210|0|220|0|230|-1", bloecke), 1);
    Ecke min, max;
    RefGrenzen("X", min, max);
    EXPECT_EQ(min, (Ecke{-6, 0, -2}));
    EXPECT_EQ(max, (Ecke{-5, 1, -2}));
}

TEST_F(InsertTest, ArraysOfAMultipleInsertAreExpanded) {
    const std::string bloecke = Bloecke("0|BLOCK|2|Q|70|0|" + Quadrat("0", 0, 0) + "|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|Q|70|3|71|2|44|10|45|5", bloecke), 1);
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 12);
    Ecke min, max;
    RefGrenzen("X", min, max);
    EXPECT_EQ(max, (Ecke{21, 6, 0}));
}

// Imports the drawing with the given bound; the bound left afterwards, or -1 when the import
// failed with anything but the memory message.
struct Ergebnis {
    int16_t ok;
    int64_t rest;
};

Ergebnis ImportiereMitGrenze(TSzene*& szene, const std::string& text, int64_t grenze) {
    std::string kopie = text;
    FILE* f = fmemopen(kopie.data(), kopie.size(), "rb");
    TDxfImport import(nullptr, nullptr);
    import.grenze = grenze;
    const int16_t ok = import.Import(szene, f);
    std::fclose(f);
    return {ok, ok || import.fehler == 1 ? import.grenze : -1};
}

TEST_F(InsertTest, ArraysBeyondTheBoundAreRefusedBeforeAnythingIsPlaced) {
    // The block's own square counts 2; each placed cell counts 1, its part 1 and the part's two
    // triangles.
    const std::string q = "0|BLOCK|2|Q|70|0|" + Quadrat("0", 0, 0) + "|0|ENDBLK";
    // Blocks A, B, C each place the next one in an array of n x n cells, C places Q.
    auto kette = [&](const std::string& n) {
        const std::string feld = "|70|" + n + "|71|" + n + "|44|1|45|1";
        return q + "|0|BLOCK|2|C|70|0|0|INSERT|2|Q" + feld + "|0|ENDBLK|0|BLOCK|2|B|70|0|0|" +
               "INSERT|2|C" + feld + "|0|ENDBLK|0|BLOCK|2|A|70|0|0|INSERT|2|B" + feld + "|0|ENDBLK";
    };
    struct {
        const char* name;
        std::string bloecke, insert;
        int64_t grenze;
        int16_t ok;
        int64_t rest;
    } const faelle[] = {
        {"30000 x 30000 cells", Bloecke(q), "0|INSERT|8|X|2|Q|70|30000|71|30000", 20'000'000, 0,
         20'000'000 - 2},
        {"exactly the bound", Bloecke(q), "0|INSERT|8|X|2|Q|70|5|71|5", 102, 1, 0},
        {"one more than the bound", Bloecke(q), "0|INSERT|8|X|2|Q|70|5|71|5", 101, 0, 99},
        {"nested arrays past 64 bits", Bloecke(kette("65535")),
         "0|INSERT|8|X|2|A|70|65535|71|65535", 20'000'000, 0, 20'000'000 - 2},
        {"nested arrays of the largest count", Bloecke(kette("99999999999")),
         "0|INSERT|8|X|2|A|70|99999999999|71|99999999999", 20'000'000, 0, 20'000'000 - 2},
        {"nested arrays within the bound", Bloecke(kette("2")), "0|INSERT|8|X|2|A|70|2|71|2",
         // Q 3, C 1 + 4 * 4, B 1 + 4 * 18, A 1 + 4 * 74, the INSERT 4 * 298.
         20'000'000, 1, 20'000'000 - 2 - 1192},
    };
    for (const auto& f : faelle) {
        delete szene;
        szene = nullptr;
        Meldungen().clear();
        const Ergebnis e = ImportiereMitGrenze(szene, Zeichnung(f.insert, f.bloecke), f.grenze);
        EXPECT_EQ(e.ok, f.ok) << f.name;
        EXPECT_EQ(e.rest, f.rest) << f.name;
        EXPECT_EQ(Meldungen(), f.ok ? std::vector<int>{} : std::vector<int>{TXT_DXF_SPEICHER})
            << f.name;
        if (!f.ok) {
            EXPECT_EQ(AnzahlKoerper(), 0) << f.name;
        }
    }
}

TEST_F(InsertTest, ALayerBeyondTheMeshSizeGoesOnInFurtherMeshesOfItsColour) {
    // 225 x 200 single triangles of their own points on layer X, coloured red by the table.
    const std::string tabelle = "0|SECTION|2|TABLES|0|TABLE|2|LAYER|0|LAYER|2|X|62|1|0|ENDTAB|0|"
                                "ENDSEC|" +
                                Bloecke("0|BLOCK|2|D|70|0|0|3DFACE|8|0|11|1|22|1|13|0|23|1|0|"
                                        "ENDBLK");
    ASSERT_EQ(Importiere(Zeichnung("0|INSERT|8|X|2|D|70|225|71|200|44|2|45|2", tabelle)), 1);
    TNetzKoerper* x = Koerper("X 1");
    ASSERT_TRUE(x);
    EXPECT_EQ(AnzahlDreiecke(x), 225 * 200);
    EXPECT_GT(x->AnzahlNetze(), 1);
    for (TNetz* n = x->netze; n; n = n->Naechstes()) {
        EXPECT_LE(n->AnzahlDreiecke(), 32767);
        EXPECT_LE(n->AnzahlPunkte(), 32767);
        EXPECT_EQ(n->material->Kanal(kKanalDiffus).farbe.a, 0.8);
        EXPECT_EQ(n->material->Kanal(kKanalDiffus).farbe.b, 0.0);
    }
}

TEST_F(InsertTest, BlocksThatInsertThemselvesAreStoppedWithTheWarning) {
    struct {
        const char* name;
        std::string bloecke;
        int dreiecke;
    } const faelle[] = {
        {"direct",
         Bloecke("0|BLOCK|2|A|70|0|" + Quadrat("0", 0, 0) + "|0|INSERT|2|A|10|1|0|ENDBLK"), 2},
        {"through another",
         Bloecke("0|BLOCK|2|A|70|0|" + Quadrat("0", 0, 0) + "|0|INSERT|2|B|10|2|0|ENDBLK|" +
                 "0|BLOCK|2|B|70|0|" + Quadrat("0", 0, 5) + "|0|INSERT|2|A|0|ENDBLK"),
         4},
    };
    for (const auto& f : faelle) {
        delete szene;
        szene = nullptr;
        Meldungen().clear();
        ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|A", f.bloecke), 1) << f.name;
        EXPECT_EQ(AnzahlDreiecke(Layer("X")), f.dreiecke) << f.name;
        EXPECT_EQ(Meldungen(), std::vector<int>{1404}) << f.name;
    }
}

TEST_F(InsertTest, UndefinedAndExternalBlocksWarnAfterTheImport) {
    const std::string bloecke =
        Bloecke("0|BLOCK|2|EXT|70|4|1|andere.dxf|0|ENDBLK|0|BLOCK|2|DOORFRAME|70|0|" +
                Quadrat("0", 0, 0) + "|0|ENDBLK|0|BLOCK|2|DOOR|70|2|" + Quadrat("0", 0, 0) + "|" +
                Quadrat("0", 3, 0) + "|0|ENDBLK");
    ASSERT_EQ(
        ImportiereMitRef("0|INSERT|8|X|2|FEHLT|0|INSERT|8|Y|2|EXT|0|INSERT|8|Z|2|DOOR", bloecke),
        1);
    EXPECT_EQ(Layer("X"), nullptr);
    EXPECT_EQ(Layer("Y"), nullptr);
    // DOOR is found by its exact name, not as the beginning of DOORFRAME.
    EXPECT_EQ(AnzahlDreiecke(Layer("Z")), 4);
    EXPECT_EQ(Meldungen(), (std::vector<int>{1404, 1405}));
}

TEST_F(InsertTest, AttributesAfterAnInsertAddNothing) {
    const std::string bloecke = Bloecke("0|BLOCK|2|Q|70|2|0|ATTDEF|8|0|2|NR|0|TEXT|8|0|1|t|" +
                                        Quadrat("0", 0, 0) + "|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|Q|66|1|0|ATTRIB|8|X|1|42|2|NR|0|ATTRIB|8|X|1|43|"
                               "0|SEQEND|8|X|0|LINE|8|Y|11|10|39|2",
                               bloecke),
              1);
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2);
    EXPECT_EQ(AnzahlDreiecke(Layer("Y")), 2);
    EXPECT_TRUE(Meldungen().empty());

    // The flag with no attributes behind it.
    delete szene;
    szene = nullptr;
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|Q|66|1|0|LINE|8|Y|11|10|39|2", bloecke), 1);
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2);
    EXPECT_EQ(AnzahlDreiecke(Layer("Y")), 2);
}

TEST_F(InsertTest, EveryEntityKindWorksInsideABlock) {
    const std::string bloecke =
        Bloecke("0|BLOCK|2|ALLES|70|0|0|LINE|8|0|11|10|39|2|38|1|0|ARC|8|0|40|1|50|0|51|90|39|1|"
                "0|CIRCLE|8|0|40|1|39|1|0|SOLID|8|0|11|1|12|0|22|1|13|1|23|1|"
                "0|POLYLINE|8|0|66|1|70|1|39|1|0|VERTEX|8|0|10|0|20|0|0|VERTEX|8|0|10|1|20|0|"
                "0|VERTEX|8|0|10|1|20|1|0|SEQEND|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|ALLES", bloecke), 1);
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), 2 + 32 + 32 + 2 + 6);
}

TEST_F(InsertTest, ALineInABlockTakesItsElevationAsZ) {
    const std::string bloecke = Bloecke("0|BLOCK|2|L|70|0|0|LINE|8|0|11|10|39|2|38|1|0|ENDBLK");
    ASSERT_EQ(ImportiereMitRef("0|INSERT|8|X|2|L|30|5", bloecke), 1);
    Ecke min, max;
    RefGrenzen("X", min, max);
    EXPECT_EQ(min, (Ecke{0, 0, 6}));
    EXPECT_EQ(max, (Ecke{10, 0, 8}));
}

} // namespace
