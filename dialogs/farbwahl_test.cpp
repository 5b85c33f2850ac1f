// The colour chooser on the light sources dialog's template.
#include "dialogs/farbwahl.h"

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;
using platform::testing::MessageLog;

// A host dialog that counts the chooser's change notices.
class TWirt : public TDialog {
public:
    // The chooser is made in the constructor, before the dialog has a window, and names control
    // 111 of the template, whose place it takes when the dialog is created.
    TWirt() : TDialog(nullptr, "LICHTQUELLEN") { Wahl = new TFarbwahl(this, 111, "RGB-Werte"); }
    void WMFarbwahl(RTMessage) { ++Meldungen; }
    TFarbwahl* Wahl;
    int Meldungen = 0;
    DECLARE_RESPONSE_TABLE(TWirt);
};

// Routes the chooser's message to the counter. Without this entry Meldungen would stay 0 and every
// check for a reported change would fail.
DEFINE_RESPONSE_TABLE(TWirt, TDialog)
RESPONSE(WM_FARBWAHL, WMFarbwahl), END_RESPONSE_TABLE;

class FarbwahlTest : public DialogTest {
protected:
    // The base class goes first because MakeWindow needs its app. The pump works off the messages
    // of the opening, so that a test starts with an idle dialog.
    void SetUp() override {
        DialogTest::SetUp();
        wirt = new TWirt;
        ASSERT_TRUE(app->MakeWindow(wirt));
        platform::testing::pump();
    }
    void TearDown() override {
        // The host goes before the base class takes down what SetUp built first.
        delete wirt;
        DialogTest::TearDown();
    }
    // A user's scroll action on one of the chooser's bars.
    void scrolle(TFarbScrollBar* bar, WORD code, WORD daumen = 0) {
        // Packed as in 16-bit Windows: the code alone in wParam, the thumb position in the low
        // word of lParam and the bar's handle in the high word. The message goes to the chooser
        // because a scroll bar control reports to its parent.
        SendMessage(wirt->Wahl->HWindow, WM_HSCROLL, code, MAKELPARAM(daumen, bar->HWindow));
        platform::testing::pump();
    }
    // Colour at the centre of the client area, clear of the border that the swatch draws along its
    // edge.
    static COLORREF mitte(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        return platform::testing::pixel(hwnd, r.right / 2, r.bottom / 2);
    }
    TWirt* wirt = nullptr;
};

TEST_F(FarbwahlTest, TakesTheTemplateControlsPlaceWithItsParts) {
    TFarbwahl* w = wirt->Wahl;
    EXPECT_EQ(GetDlgItem(wirt->HWindow, 111), w->HWindow);
    RECT r;
    GetClientRect(w->HWindow, &r);
    // The parts' pixel layout fits into the 86 x 57 unit control.
    EXPECT_GE(r.right, 166);
    EXPECT_GE(r.bottom, 108);
    EXPECT_EQ(windowText(w->RotZahl->HWindow), "r");
    EXPECT_EQ(windowText(w->Feld->HWindow), "FillArea");
    // Starting at -1 makes a call that fills in nothing fail the check for 0 too.
    int lo = -1, hi = -1;
    GetScrollRange(w->Gruen->HWindow, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(platform::testing::pixel(w->HWindow, 1, r.bottom - 2), RGB(192, 192, 192));
}

TEST_F(FarbwahlTest, UserChangesAreReportedOnceAndSetFarbeNever) {
    TFarbwahl* w = wirt->Wahl;
    w->SetFarbe(20, 40, 60);
    platform::testing::pump();
    EXPECT_EQ(wirt->Meldungen, 0);
    int r, g, b;
    w->GetFarbe(r, g, b);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(g, 40);
    EXPECT_EQ(b, 60);

    struct Fall {
        WORD code;
        WORD daumen;
        int gruen;
    };
    // The rows build on each other, starting from green 40: a line step moves by 1 (41, back to
    // 40), a page by 10 (50, back to 40), and the thumb codes take the position handed in.
    // Inserting or reordering rows changes the expected values after them.
    const Fall faelle[] = {
        {SB_LINEDOWN, 0, 41},    {SB_LINEUP, 0, 40},       {SB_PAGEDOWN, 0, 50}, {SB_PAGEUP, 0, 40},
        {SB_THUMBTRACK, 77, 77}, {SB_THUMBPOSITION, 5, 5}, {SB_BOTTOM, 0, 100},  {SB_TOP, 0, 0},
    };
    for (const Fall& f : faelle) {
        // Counting from the state before the step keeps a wrong count in one row from spoiling the
        // next.
        int vorher = wirt->Meldungen;
        scrolle(w->Gruen, f.code, f.daumen);
        w->GetFarbe(r, g, b);
        EXPECT_EQ(g, f.gruen) << f.code;
        EXPECT_EQ(r, 20);
        EXPECT_EQ(b, 60);
        EXPECT_EQ(wirt->Meldungen, vorher + 1) << f.code;
    }

    wirt->Meldungen = 0;
    w->Reset();
    platform::testing::pump();
    EXPECT_EQ(wirt->Meldungen, 1);
    w->GetFarbe(r, g, b);
    EXPECT_EQ(r + g + b, 150);
}

TEST_F(FarbwahlTest, TheLockMovesAllBarsEachStoppingAtItsOwnEnd) {
    TFarbwahl* w = wirt->Wahl;
    w->SetFarbe(90, 95, 10);
    w->SetKopplung(1);
    // Red goes from 90 to 100, a difference of 10 that the lock hands to the others: green would
    // reach 105 and stops at 100, blue goes from 10 to 20.
    scrolle(w->Rot, SB_THUMBTRACK, 100);
    int r, g, b;
    w->GetFarbe(r, g, b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 20);
    // Blue steps back by 10 and takes the others along. Green ends at 90 and not at its old 95,
    // since the part cut off at the end of the bar is not remembered.
    scrolle(w->Blau, SB_PAGEUP);
    w->GetFarbe(r, g, b);
    EXPECT_EQ(r, 90);
    EXPECT_EQ(g, 90);
    EXPECT_EQ(b, 10);
    w->SetKopplung(0);
    // With the lock off only blue moves, from 10 to 0, and red keeps its 90.
    scrolle(w->Blau, SB_PAGEUP);
    w->GetFarbe(r, g, b);
    EXPECT_EQ(r, 90);
    EXPECT_EQ(b, 0);
}

TEST_F(FarbwahlTest, SwatchAndNumbersShowTheColour) {
    TFarbwahl* w = wirt->Wahl;
    w->SetFarbe(50, 50, 50);
    platform::testing::pump();
    EXPECT_EQ(mitte(w->Feld->HWindow), RGB(127, 127, 127));
    EXPECT_EQ(platform::testing::pixel(w->Feld->HWindow, 0, 0), RGB(0, 0, 0)); // the border
    w->SetFarbe(100, 0, 30);
    platform::testing::pump();
    // 100 gives 255, 0 gives 0 and 30 gives 76. The same colour feeds the number fields below with
    // values of three, one and two digits.
    EXPECT_EQ(mitte(w->Feld->HWindow), RGB(255, 0, 76));
    // Number fields: the channel's pure colour with the number drawn in its complement.
    for (auto [teil, grund, schrift] :
         {std::tuple{w->RotZahl, RGB(255, 0, 0), RGB(0, 255, 255)},
          std::tuple{w->GruenZahl, RGB(0, 255, 0), RGB(255, 0, 255)},
          std::tuple{w->BlauZahl, RGB(0, 0, 255), RGB(255, 255, 0)}}) {
        platform::testing::Image bild = platform::testing::capture(teil->HWindow);
        EXPECT_EQ(bild.at(1, 1), grund);
        EXPECT_GT(platform::testing::countColor(bild, schrift), 0);
        // Right-aligned: the left quarter is clear, the digits end near the right edge.
        int links = 0, rechts = 0;
        // The left quarter is checked over the full height and from column 0, so a frame around
        // the field would fail as well. On the right only pixels in the pure text colour count,
        // within the last 8 columns.
        for (int y = 0; y < bild.height; ++y) {
            for (int x = 0; x < bild.width / 4; ++x)
                links += bild.at(x, y) != grund;
            for (int x = bild.width - 8; x < bild.width; ++x)
                rechts += bild.at(x, y) == schrift;
        }
        EXPECT_EQ(links, 0);
        EXPECT_GT(rechts, 0);
    }
}

TEST(FarbKanal, PositionTimesTwoPointFiveFiveRoundedAsDoubles) {
    // At 10, 30, 50, 70 and 90 the decimal product ends in .5, so adding 0.5 would reach a whole
    // number, yet the value expected is one lower: 50 gives 127.5 + 0.5 = 128 on paper and 127
    // here. A change to the formula shows first at these positions.
    const std::pair<int, int> faelle[] = {{0, 0},    {1, 3},    {10, 25},  {30, 76},  {50, 127},
                                          {70, 178}, {90, 229}, {99, 252}, {100, 255}};
    for (auto [position, kanal] : faelle)
        EXPECT_EQ(FarbKanal(position), kanal) << position;
}

} // namespace
