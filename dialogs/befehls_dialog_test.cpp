// Command forwarding and the real-number edit, on the text input dialog's template.
#include "dialogs/befehls_dialog.h"

#include <cmath>
#include <vector>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/real_edit.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;

// A window embedded in a dialog that records the commands reaching it.
class TZiel : public TWindow {
public:
    TZiel() : TWindow(nullptr, "Ziel") { Attr.Style = WS_POPUP; }
    // Records the command before the base class handles it.
    void WMCommand(RTMessage msg) override {
        Befehle.push_back({msg.WParam, msg.LParam});
        TWindow::WMCommand(msg);
    }
    // In order of arrival; the first test relies on this when it looks at the last entry.
    std::vector<std::pair<WPARAM, LPARAM>> Befehle;
};

class BefehlsDialogTest : public DialogTest {};

TEST_F(BefehlsDialogTest, CommandsReachTheDialogAndThenTheTarget) {
    auto* ziel = new TZiel;
    ASSERT_TRUE(app->MakeWindow(ziel));
    auto* dialog = new TBefehlsDialog(nullptr, "EINGABE1");
    EXPECT_EQ(dialog->GetZiel(), nullptr);
    dialog->SetZiel(ziel);
    EXPECT_EQ(dialog->GetZiel(), ziel);
    HWND edit = 0;
    // Registered before ExecDialog, which does not return until the dialog has closed.
    onDialog("EINGABE1", [&](HWND d) {
        edit = GetDlgItem(d, 111);
        SendMessage(d, WM_COMMAND, 300, 0); // a menu command
        SetFocus(edit);
        platform::testing::typeText(edit, "a"); // a notification from a control
        clickButton(d, IDOK);                   // the dialog's own Ok, forwarded too
    });
    EXPECT_EQ(app->ExecDialog(dialog), IDOK);
    // The edit may send further notifications of its own, so the test sets a minimum and searches
    // for the two commands it knows.
    ASSERT_GE(ziel->Befehle.size(), 3u);
    bool menue = false, aenderung = false;
    for (auto [w, l] : ziel->Befehle) {
        menue |= w == 300 && l == 0;
        // Control notifications carry the id in wParam, and the control's handle and the
        // notification code in the two halves of lParam.
        aenderung |= w == 111 && LOWORD(l) == edit && HIWORD(l) == EN_CHANGE;
    }
    EXPECT_TRUE(menue);
    EXPECT_TRUE(aenderung);
    // Ok closes the dialog, yet its command still has to arrive, after all the others.
    EXPECT_EQ(ziel->Befehle.back().first, static_cast<WPARAM>(IDOK));
    delete ziel;
}

TEST_F(BefehlsDialogTest, WithoutTargetCommandsAreHandledAsInAnyDialog) {
    onDialog("EINGABE1", [](HWND d) {
        SendMessage(d, WM_COMMAND, 300, 0);
        clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(app->ExecDialog(new TBefehlsDialog(nullptr, "EINGABE1")), IDCANCEL);
}

// A dialog with one real-number edit on the text input template's edit.
class TRealDialog : public TDialog {
public:
    TRealDialog() : TDialog(nullptr, "EINGABE1") { Edit = new TRealEdit(this, 111, 256); }
    TRealEdit* Edit;
};

TEST_F(BefehlsDialogTest, RealEditReadsSinglePrecisionNumbersAndRefusesTheRest) {
    auto* dialog = new TRealDialog;
    ASSERT_TRUE(app->MakeWindow(dialog));
    struct Fall {
        const char* text;
        int ergebnis;
        double wert; // when ergebnis is 0: the value stays -1
    };
    // "3x" is read up to the first character that does not fit. 0.1 comes back as the nearest
    // float, widened to double. 1e39 fits a double but exceeds the float maximum of about 3.4e38,
    // so it is refused.
    const Fall faelle[] = {
        {"2.5", 1, 2.5}, {"1e3", 1, 1000.0},
        {" 7", 1, 7.0},  {"0.1", 1, static_cast<double>(0.1f)},
        {"3x", 1, 3.0},  {"-4.25", 1, -4.25},
        {"abc", 0, -1},  {"", 0, -1},
        {"inf", 0, -1},  {"nan", 0, -1},
        {"1e39", 0, -1}, {"-1e39", 0, -1},
    };
    for (const Fall& f : faelle) {
        HWND edit = dialog->Edit->HWindow;
        // Removes the previous case's text. The empty case depends on it: typing nothing would
        // otherwise leave "abc" in the edit.
        selectAll(edit);
        SendMessage(edit, WM_CLEAR, 0, 0);
        platform::testing::typeText(edit, f.text);
        // Reset for each case, so a refused text must be seen to leave the value alone.
        double wert = -1;
        EXPECT_EQ(dialog->Edit->GetWert(wert), f.ergebnis) << f.text;
        EXPECT_EQ(wert, f.wert) << f.text;
    }
    // Shows that the 0.1 case can tell single from double precision at all.
    EXPECT_NE(static_cast<double>(0.1f), 0.1);
    delete dialog;
}

} // namespace
