// The number slider judged through the number input dialog's template, as a user edits it.
#include "dialogs/wert_regler.h"

#include <functional>
#include <vector>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/scroll_edit_dialog.h"

namespace {

using namespace dialogs_test;
using platform::testing::MessageLog;
using platform::testing::onDialog;
using platform::testing::pressKey;
using platform::testing::typeText;

// The dialog is modal, so an action cannot run after it opens; each test hands its steps over as a
// callback that runs while ExecDialog is still busy.
class WertReglerTest : public DialogTest {
protected:
    // Opens the dialog on range 2..50 with the value 2 and runs the action in it.
    void imDialog(const std::function<void(HWND dialog, TScrollEditDialog& objekt)>& aktion,
                  int minimum = 2, int maximum = 50, int16_t anfang = 2) {
        // The dialog gets the address of this local, which stays alive because ExecDialog returns
        // before imDialog does.
        int16_t wert = anfang;
        auto* dialog = new TScrollEditDialog(nullptr, 1082, 1308, minimum, maximum, &wert);
        // The callback has to be set before ExecDialog, which blocks until the dialog ends.
        // EndDialog after the action is what lets it return; captures by reference hold because
        // the callback runs inside that call.
        onDialog("SCROLLEDITDIALOG", [&](HWND d) {
            aktion(d, *dialog);
            EndDialog(d, IDCANCEL);
        });
        app->ExecDialog(dialog);
    }
};

// Typing causes one edit per key, while EM_REPLACESEL causes a single edit for the whole text.
// That is why "4x" counts one report for the 4 before the x resets the value, but the pasted "12a"
// counts none.
TEST_F(WertReglerTest, EveryEditIsJudgedAndOnlyUncorrectedOnesAreReported) {
    struct Fall {
        const char* name;
        std::function<void(HWND edit)> eingabe; // on the minimum, selected
        const char* gezeigt;
        int position;
        // Number of WM_WERTREGLER messages that reach the dialog during the input, not the number
        // of edits.
        int meldungen;
    };
    // An accepted text is reported, a corrected one is replaced silently. For "99" the first 9
    // lies in 2..50 and is reported, then 99 is cut to 50 without a report: position 50, one
    // message.
    const std::vector<Fall> faelle = {
        {"7", [](HWND e) { typeText(e, "7"); }, "7", 7, 1},
        {"1 unter dem Minimum", [](HWND e) { typeText(e, "1"); }, "2", 2, 0},
        {"99 ueber dem Maximum", [](HWND e) { typeText(e, "99"); }, "50", 50, 1},
        {"Minuszeichen", [](HWND e) { typeText(e, "-"); }, "2", 2, 0},
        {"Buchstabe nach Ziffer", [](HWND e) { typeText(e, "4x"); }, "2", 2, 1},
        {"letzte Ziffer geloescht",
         [](HWND e) {
             // The 7 is reported; Backspace then empties the edit, which falls back to 2 without a
             // second report.
             typeText(e, "7");
             pressKey(e, VK_BACK);
         },
         "2", 2, 1},
        {"Entf vor der Ziffer",
         [](HWND e) {
             // 4 and 40 are both in range and give two reports. Deleting the 4 leaves "0", which
             // is below 2 and is corrected silently.
             typeText(e, "40");
             SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
             pressKey(e, VK_DELETE);
         },
         "2", 2, 2},
        {"eingefuegt", [](HWND e) { SendMessage(e, EM_REPLACESEL, 0, (LPARAM) "12a"); }, "2", 2, 0},
        {"eingefuegte Zahl", [](HWND e) { SendMessage(e, EM_REPLACESEL, 0, (LPARAM) "12"); }, "12",
         12, 1},
        {"jenseits von 16 Bit", [](HWND e) { SendMessage(e, EM_REPLACESEL, 0, (LPARAM) "70000"); },
         "50", 50, 0},
    };
    for (const Fall& f : faelle) {
        std::string gezeigt;
        // No row expects -1, so a callback that never ran would fail the comparisons below.
        int position = -1, meldungen = -1;
        imDialog([&](HWND d, TScrollEditDialog& dialog) {
            HWND edit = GetDlgItem(d, 102);
            // Emptied, the edit shows the minimum at once; selected, typing replaces it.
            selectAll(edit);
            SendMessage(edit, WM_CLEAR, 0, 0);
            platform::testing::pump();
            EXPECT_EQ(itemText(d, 102), "2");
            selectAll(edit);
            // Logging starts only here, so messages caused by emptying the edit are not counted
            // for the row.
            MessageLog log({d});
            f.eingabe(edit);
            // Drains the queue before reading, so that posted messages are handled and counted
            // too.
            platform::testing::pump();
            gezeigt = itemText(d, 102);
            position = dialog.Regler.GetWert();
            meldungen = log.count(WM_WERTREGLER, d);
        });
        EXPECT_EQ(gezeigt, f.gezeigt) << f.name;
        EXPECT_EQ(position, f.position) << f.name;
        EXPECT_EQ(meldungen, f.meldungen) << f.name;
    }
}

// Unlike a corrected edit, a scroll action counts as one report even where the target is cut to
// the range: a page up from 10 would reach 0, stops at 2 and is still reported.
TEST_F(WertReglerTest, ScrollActionsMoveTheEditAndAreReported) {
    struct Fall {
        WORD code;
        // Thumb position; it matters only for the two thumb codes and is 0 in the other rows.
        WORD daumen;
        int position;
    };
    // From 10 in 2..50.
    const Fall faelle[] = {
        {SB_LINEDOWN, 0, 11}, {SB_LINEUP, 0, 9},       {SB_PAGEDOWN, 0, 20},
        {SB_PAGEUP, 0, 2},    {SB_THUMBTRACK, 33, 33}, {SB_THUMBPOSITION, 44, 44},
        {SB_TOP, 0, 2},       {SB_BOTTOM, 0, 50},
    };
    for (const Fall& f : faelle) {
        std::string gezeigt;
        int meldungen = -1, position = -1;
        imDialog(
            [&](HWND d, TScrollEditDialog& dialog) {
                HWND bar = GetDlgItem(d, 103);
                MessageLog log({d});
                // The scroll code alone fills wParam; the thumb position goes into the low word of
                // lParam and the bar's handle into the high word.
                SendMessage(d, WM_HSCROLL, f.code, MAKELPARAM(f.daumen, bar));
                platform::testing::pump();
                gezeigt = itemText(d, 102);
                position = dialog.Regler.GetWert();
                meldungen = log.count(WM_WERTREGLER, d);
            },
            2, 50, 10);
        EXPECT_EQ(position, f.position) << f.code;
        EXPECT_EQ(gezeigt, std::to_string(f.position)) << f.code;
        EXPECT_EQ(meldungen, 1) << f.code;
    }
}

// One log spans all the calls, so the single count of 0 near the end covers every SetWert and
// SetBereich before it.
TEST_F(WertReglerTest, SetWertAndSetBereichClampQuietly) {
    imDialog(
        [](HWND d, TScrollEditDialog& dialog) {
            TWertRegler& regler = dialog.Regler;
            MessageLog log({d});
            regler.SetWert(80);
            EXPECT_EQ(regler.GetWert(), 50);
            EXPECT_EQ(itemText(d, 102), "50");
            regler.SetWert(30);
            // A reversed range is dropped as a whole: both limits and the value 30 stay as they
            // were.
            regler.SetBereich(10, 5); // ignored
            EXPECT_EQ(regler.Minimum, 2);
            EXPECT_EQ(regler.Maximum, 50);
            EXPECT_EQ(regler.GetWert(), 30);
            // The value 30 lies above the new maximum and is pulled down to 20; items 104 and 105
            // follow the new limits.
            regler.SetBereich(0, 20);
            EXPECT_EQ(regler.GetWert(), 20);
            EXPECT_EQ(itemText(d, 102), "20");
            EXPECT_EQ(itemText(d, 104), "0");
            EXPECT_EQ(itemText(d, 105), "20");
            regler.SetBereich(5, 40); // the value lies inside: kept
            EXPECT_EQ(regler.GetWert(), 20);
            platform::testing::pump();
            EXPECT_EQ(log.count(WM_WERTREGLER, d), 0);

            regler.Disable();
            for (int id : {102, 103, 104, 105})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id)));
            regler.Enable();
            for (int id : {102, 103, 104, 105})
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, id)));
        },
        2, 50, 2);
}

// Checks the judgement without a dialog. A leading space or a minus sign makes the text invalid
// and yields the minimum, leading zeros are accepted as they are, and twenty nines end at the
// maximum instead of overflowing.
TEST(BeurteileReglerText, JudgesLikeTheSlider) {
    struct Fall {
        const char* text;
        int wert;
        bool korrigiert;
    };
    const Fall faelle[] = {
        {"", 2, true},     {"7", 7, false},
        {"1", 2, true},    {"99", 50, true},
        {"-5", 2, true},   {" 7", 2, true},
        {"007", 7, false}, {"50", 50, false},
        {"2", 2, false},   {"99999999999999999999", 50, true},
    };
    for (const Fall& f : faelle) {
        ReglerUrteil u = BeurteileReglerText(f.text, 2, 50);
        EXPECT_EQ(u.wert, f.wert) << '"' << f.text << '"';
        EXPECT_EQ(u.korrigiert, f.korrigiert) << '"' << f.text << '"';
    }
}

} // namespace
