// The simple entities and the polylines: one small drawing per kind and flag.
#include "dxf/dxf_test_hilfen.h"

namespace {

using namespace dxf_test;

// One small drawing and what it must leave on layer X. The text lists group codes and values in
// turn, separated by bars.
struct Fall {
    const char* name;
    const char* entities;
    int dreiecke;  // triangles on layer X
    Ecke min, max; // its box in DXF coordinates (not checked when dreiecke is 0)
};

// Found by GoogleTest through its name; failures then show the row's name instead of the raw bytes
// of the struct.
void PrintTo(const Fall& f, std::ostream* os) {
    *os << f.name;
}

// A closed unit square of thickness 1. Its four edges give four walls of two triangles, and the 8
// triangles expected below leave no room for a top or bottom.
const char* kQuadrat = "0|POLYLINE|8|X|66|1|70|1|39|1|0|VERTEX|8|X|10|0|20|0|0|VERTEX|8|X|10|"
                       "1|20|0|0|VERTEX|8|X|10|1|20|1|0|VERTEX|8|X|10|0|20|1|0|SEQEND";

// Counts follow from the pieces: an arc or circle has 16 wall segments, so 32 triangles; a
// triangular prism has two caps and three walls, 2 + 3 * 2 = 8. The arc from 270 to 90 degrees
// ends at 450, so it sweeps 180 degrees through x = 1. For the circle mirrored by (0, 0, -1) the
// object x axis becomes (-1, 0, 0): centre 5 moves to -5, and heights 3 to 4 become -4 to -3. A
// negative polyface index still names its point, 0 means no corner, and an index past the points
// drops the face.
const Fall kFaelle[] = {
    {"line without thickness", "0|LINE|8|X|10|0|20|0|30|0|11|10|21|0|31|0", 0, {}, {}},
    {"line wall", "0|LINE|8|X|10|0|20|0|30|0|11|10|21|0|31|0|39|2", 2, {0, 0, 0}, {10, 0, 2}},
    {"line elevation is z",
     "0|LINE|8|X|10|0|20|0|30|0|11|10|21|0|31|0|39|2|38|3",
     2,
     {0, 0, 3},
     {10, 0, 5}},
    {"line wall along the extrusion",
     "0|LINE|8|X|11|10|39|2|210|0|220|-3|230|0",
     2,
     {0, -2, 0},
     {10, 0, 0}},
    {"arc quarter", "0|ARC|8|X|40|1|50|0|51|90|39|1", 32, {0, 0, 0}, {1, 1, 1}},
    {"arc through 0 degrees", "0|ARC|8|X|40|1|50|270|51|90|39|1", 32, {0, -1, 0}, {1, 1, 1}},
    {"arc without thickness", "0|ARC|8|X|40|1|50|0|51|90", 0, {}, {}},
    {"circle", "0|CIRCLE|8|X|10|5|40|2|39|1", 32, {3, -2, 0}, {7, 2, 1}},
    {"circle elevation is object z", "0|CIRCLE|8|X|40|1|39|1|38|3", 32, {-1, -1, 3}, {1, 1, 4}},
    {"circle along x", "0|CIRCLE|8|X|40|1|39|2|210|1|220|0|230|0", 32, {0, -1, -1}, {2, 1, 1}},
    {"circle mirrored",
     "0|CIRCLE|8|X|10|5|40|1|39|1|38|3|210|0|220|0|230|-1",
     32,
     {-6, -1, -4},
     {-4, 1, -3}},
    {"extrusion normalised",
     "0|CIRCLE|8|X|40|1|39|1|210|0|220|0|230|2",
     32,
     {-1, -1, 0},
     {1, 1, 1}},
    {"zero extrusion is up",
     "0|CIRCLE|8|X|40|1|39|1|210|0|220|0|230|0",
     32,
     {-1, -1, 0},
     {1, 1, 1}},
    {"solid in DXF corner order",
     "0|SOLID|8|X|10|0|20|0|11|1|21|0|12|0|22|1|13|1|23|1",
     2,
     {0, 0, 0},
     {1, 1, 0}},
    {"trace", "0|TRACE|8|X|10|0|20|0|11|1|21|0|12|0|22|1|13|1|23|1", 2, {0, 0, 0}, {1, 1, 0}},
    {"3dface triangle",
     "0|3DFACE|8|X|10|0|20|0|11|2|21|0|12|0|22|2|13|0|23|2",
     1,
     {0, 0, 0},
     {2, 2, 0}},
    {"3dface prism",
     "0|3DFACE|8|X|10|0|20|0|11|2|21|0|12|0|22|2|13|0|23|2|39|1",
     8,
     {0, 0, 0},
     {2, 2, 1}},
    {"solid prism",
     "0|SOLID|8|X|10|0|20|0|11|1|21|0|12|0|22|1|13|1|23|1|39|1",
     12,
     {0, 0, 0},
     {1, 1, 1}},
    {"entity without layer", "0|LINE|11|10|39|2", 0, {}, {}},
    {"texts, points and unknown kinds",
     "0|TEXT|8|X|1|Hallo|0|POINT|8|X|0|DIMENSION|8|X|0|VIEWPORT|0|LINEX|8|X|11|1|39|1",
     0,
     {},
     {}},
    {"polyface",
     "0|POLYLINE|8|X|66|1|70|64|71|4|72|2|"
     "0|VERTEX|8|X|10|0|20|0|70|192|0|VERTEX|8|X|10|1|20|0|70|192|"
     "0|VERTEX|8|X|10|1|20|1|70|192|0|VERTEX|8|X|10|0|20|1|70|192|"
     "0|VERTEX|8|X|70|128|71|1|72|2|73|3|0|VERTEX|8|X|70|128|71|1|72|3|73|4|0|SEQEND",
     2,
     {0, 0, 0},
     {1, 1, 0}},
    {"polyface invisible edges and four corners",
     "0|POLYLINE|8|X|66|1|70|64|0|VERTEX|10|0|20|0|70|192|0|VERTEX|10|1|20|0|70|192|"
     "0|VERTEX|10|1|20|1|70|192|0|VERTEX|10|0|20|1|70|192|"
     "0|VERTEX|70|128|71|1|72|-2|73|3|74|-4|0|SEQEND",
     2,
     {0, 0, 0},
     {1, 1, 0}},
    {"polyface index 0 is absent",
     "0|POLYLINE|8|X|66|1|70|64|0|VERTEX|10|0|20|0|70|192|0|VERTEX|10|1|20|0|70|192|"
     "0|VERTEX|10|1|20|1|70|192|0|VERTEX|10|5|20|5|70|192|"
     "0|VERTEX|70|128|71|1|72|2|73|3|74|0|0|SEQEND",
     1,
     {0, 0, 0},
     {1, 1, 0}},
    {"polyface index past the points",
     "0|POLYLINE|8|X|66|1|70|64|0|VERTEX|10|0|20|0|70|192|0|VERTEX|10|1|20|0|70|192|"
     "0|VERTEX|10|1|20|1|70|192|0|VERTEX|70|128|71|1|72|2|73|9|0|SEQEND",
     0,
     {},
     {}},
    {"polyface elevation",
     "0|POLYLINE|8|X|66|1|70|64|38|3|0|VERTEX|10|0|20|0|70|192|"
     "0|VERTEX|10|1|20|0|70|192|0|VERTEX|10|1|20|1|70|192|"
     "0|VERTEX|70|128|71|1|72|2|73|3|0|SEQEND",
     1,
     {0, 0, 3},
     {1, 1, 3}},
    {"closed polyline with thickness", kQuadrat, 8, {0, 0, 0}, {1, 1, 1}},
    {"closed polyline at its own height",
     "0|POLYLINE|8|X|66|1|70|1|30|3|39|1|0|VERTEX|10|0|20|0|0|VERTEX|10|1|20|0|"
     "0|VERTEX|10|1|20|1|0|SEQEND",
     6,
     {0, 0, 3},
     {1, 1, 4}},
    {"closed polyline without thickness",
     "0|POLYLINE|8|X|66|1|70|1|0|VERTEX|10|0|20|0|0|VERTEX|10|1|20|0|0|VERTEX|10|1|20|1|"
     "0|SEQEND",
     0,
     {},
     {}},
    {"open polyline with thickness",
     "0|POLYLINE|8|X|66|1|70|0|39|1|0|VERTEX|10|0|20|0|0|VERTEX|10|1|20|0|0|SEQEND",
     0,
     {},
     {}},
};

// Joins the import helpers of RefTest with one table row per test.
class EntitaetTest : public RefTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(EntitaetTest, AddsItsTrianglesWhereTheyBelong) {
    const Fall& f = GetParam();
    ASSERT_EQ(ImportiereMitRef(f.entities), 1);
    ASSERT_NE(Layer("REF"), nullptr);
    EXPECT_TRUE(Meldungen().empty());
    // A row without triangles expects no body for layer X at all, not an empty one, so there is no
    // box to compare.
    if (f.dreiecke == 0) {
        EXPECT_EQ(Layer("X"), nullptr);
        return;
    }
    ASSERT_NE(Layer("X"), nullptr);
    EXPECT_EQ(AnzahlDreiecke(Layer("X")), f.dreiecke);
    Ecke min, max;
    RefGrenzen("X", min, max);
    for (int i = 0; i < 3; ++i) {
        // The tolerance absorbs the rounding of the sines and cosines behind arcs and turned axes.
        EXPECT_NEAR(min[i], f.min[i], 1e-6) << i;
        EXPECT_NEAR(max[i], f.max[i], 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntitaetTest, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& i) {
                             std::string n = i.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two rows must still differ after
                             // the replacement. The cast keeps isalnum defined for negative char
                             // values.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

using PolylinieTest = RefTest;

// A grid of m rows and n columns has (m - 1) * (n - 1) quadrilaterals when open, each split into
// two triangles.
TEST_F(PolylinieTest, PolygonMeshesBuildTheQuadrilateralsOfTheirGridAndClosings) {
    // Writes the first anzahl vertices of an m by n mesh, row by row; fewer than m * n leave the
    // last row incomplete.
    auto gitter = [](int flags, int m, int n, int anzahl) {
        std::string s = "0|POLYLINE|8|X|66|1|70|" + std::to_string(16 | flags) + "|71|" +
                        std::to_string(m) + "|72|" + std::to_string(n);
        // Rows along x, columns around a cylinder so that closing quads are not degenerate.
        for (int k = 0; k < anzahl; ++k) {
            int i = k / n, j = k % n;
            // Spreads a row's n vertices over a full turn; with n = 4 they are a quarter turn
            // apart.
            double w = 6.283185307179586 * j / n;
            s += "|0|VERTEX|70|64|10|" + std::to_string(i) + "|20|" + std::to_string(std::cos(w)) +
                 "|30|" + std::to_string(std::sin(w));
        }
        return s + "|0|SEQEND";
    };
    // With 10 of 12 vertices the third row has only its first two. The first pair of rows still
    // gives 3 quadrilaterals and the second pair 1, so 8 triangles; closing in M adds the one
    // between those two vertices and the first row, so 10.
    struct {
        int flags, m, n, anzahl, dreiecke;
    } const faelle[] = {
        {0, 3, 4, 12, 12},  // 6 quadrilaterals
        {32, 3, 4, 12, 16}, // closed in N: one more per pair of rows
        {1, 3, 4, 12, 18},  // closed in M: three more from the last row to the first
        {0, 3, 4, 10, 8},   // too few vertices: only quadrilaterals whose corners exist
        {1, 3, 4, 10, 10},  // ... and closing quadrilaterals whose corners exist
        {0, 1, 4, 4, 0},    // one row
    };
    for (const auto& f : faelle) {
        // Each row starts without a scene; otherwise the triangles of the previous meshes would
        // still be on layer X.
        delete szene;
        szene = nullptr;
        ASSERT_EQ(ImportiereMitRef(gitter(f.flags, f.m, f.n, f.anzahl)), 1);
        EXPECT_EQ(AnzahlDreiecke(Layer("X")), f.dreiecke) << f.flags << " " << f.anzahl;
    }
}

// Here SEQEND carries a layer group of its own. Reading must pass over it and stop at the LINE,
// whose wall on layer Y shows that nothing was swallowed or put on the wrong layer.
TEST_F(PolylinieTest, AnOpenPolylineDoesNotDisturbTheEntitiesAfterIt) {
    ASSERT_EQ(ImportiereMitRef("0|POLYLINE|8|X|66|1|70|0|39|1|0|VERTEX|8|X|10|0|20|0|"
                               "0|VERTEX|8|X|10|1|20|0|0|SEQEND|8|X|"
                               "0|LINE|8|Y|11|10|39|2"),
              1);
    EXPECT_EQ(Layer("X"), nullptr);
    EXPECT_EQ(AnzahlDreiecke(Layer("Y")), 2);
}

TEST_F(PolylinieTest, PolyfacePointsAreSharedByItsFaces) {
    // Row 20 is the one named "polyface"; a row inserted before it in the table shifts this index.
    ASSERT_EQ(ImportiereMitRef(kFaelle[20].entities), 1);
    TNetzKoerper* k = Layer("X");
    ASSERT_NE(k, nullptr);
    // The two triangles have six corners between them but share points 1 and 3, which leaves four.
    EXPECT_EQ(k->netze->AnzahlPunkte(), 4);
    // Faces in file order, 1-2-3 then 1-3-4, with corners in the order of their indices; the
    // comparison depends on both orders.
    const std::vector<Flaeche> erwartet = {
        {Ecke{0, 0, 0}, Ecke{1, 0, 0}, Ecke{1, 1, 0}},
        {Ecke{0, 0, 0}, Ecke{1, 1, 0}, Ecke{0, 1, 0}},
    };
    EXPECT_EQ(RefDreiecke("X"), erwartet);
}

} // namespace
