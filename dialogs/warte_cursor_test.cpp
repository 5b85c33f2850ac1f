// The nested hourglass.
#include "dialogs/warte_cursor.h"

#include "dialogs/dialog_test_fixture.h"

namespace {

// Checks the cursor stack through the current cursor and the depth count. The count is shared by
// the whole process, so each test brings it back to 0 before it ends.
class WarteCursorTest : public dialogs_test::DialogTest {
protected:
    HCURSOR pfeil = LoadCursor(0, IDC_ARROW);
    HCURSOR sanduhr = LoadCursor(0, IDC_WAIT);
};

TEST_F(WarteCursorTest, NestedPairsRestoreTheFirstCursorOnlyAtTheOutermostPop) {
    // Depths 1 and 10 fit the ten slots, 11 and 13 do not. At 13 the last three pushes and the
    // first three pops only count.
    for (int tiefe : {1, 10, 11, 13}) {
        SetCursor(pfeil);
        for (int i = 0; i < tiefe; ++i) {
            WarteCursorEin();
            EXPECT_EQ(GetCursor(), sanduhr) << tiefe << " push " << i;
        }
        for (int i = 0; i < tiefe; ++i) {
            EXPECT_EQ(GetCursor(), sanduhr) << tiefe << " pop " << i;
            WarteCursorAus();
        }
        EXPECT_EQ(GetCursor(), pfeil) << tiefe;
        EXPECT_EQ(WarteCursorTiefe(), 0);
    }
}

TEST_F(WarteCursorTest, InnerLevelsRestoreWhatTheyReplaced) {
    HCURSOR kreuz = LoadCursor(0, IDC_CROSS);
    SetCursor(pfeil);
    WarteCursorEin();
    SetCursor(kreuz); // something in between shows its own cursor
    WarteCursorEin();
    WarteCursorAus();
    // The inner pop brings back the cross, not the arrow saved one level further out.
    EXPECT_EQ(GetCursor(), kreuz);
    WarteCursorAus();
    EXPECT_EQ(GetCursor(), pfeil);
}

TEST_F(WarteCursorTest, APopWithoutPushRestoresNothingAndTheNextPushOnlyCounts) {
    SetCursor(pfeil);
    WarteCursorAus();
    EXPECT_EQ(WarteCursorTiefe(), -1);
    EXPECT_EQ(GetCursor(), pfeil);
    // This push starts at depth -1, which has no slot, so the arrow stays.
    WarteCursorEin();
    EXPECT_EQ(WarteCursorTiefe(), 0);
    EXPECT_EQ(GetCursor(), pfeil);
}

} // namespace
