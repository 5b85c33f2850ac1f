// The import driver: line reading, sections, layer bodies and their post-processing.
#include "dxf/dxf_test_hilfen.h"

namespace {

using namespace dxf_test;
using ImportTest = DxfTest;

TEST_F(ImportTest, OneFaceOnALayerGivesOneNamedBody) {
    const std::string text = Zeichnung("0|3DFACE|8|WAND|10|0|20|0|30|0|11|1|21|0|31|0|12|1|22|1|"
                                       "32|0|13|1|23|1|33|0",
                                       "0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|1|0|LAYER|2|WAND|"
                                       "70|0|62|1|0|ENDTAB|0|ENDSEC");
    ASSERT_EQ(Importiere(text), 1);
    EXPECT_EQ(AnzahlKoerper(), 1);
    ASSERT_NE(Koerper("WAND 1"), nullptr);
    EXPECT_EQ(AnzahlDreiecke(Koerper("WAND 1")), 1);
    ASSERT_EQ(Importiere(text), 1);
    EXPECT_NE(Koerper("WAND 2"), nullptr);
    EXPECT_TRUE(Meldungen().empty());
}

} // namespace
