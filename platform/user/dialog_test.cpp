/*
 * Drives the dialog functions with real windows and checks layout, keyboard handling, results and
 * directory lists. Modeless tests create a dialog, act on it and destroy it. Modal tests register
 * a handler under the template name before DialogBox, because that call returns only when the
 * dialog has ended; the handler plays the user. A key or posted message then becomes a WM_COMMAND,
 * endingProc passes its id to EndDialog, and the test compares that id with what DialogBox
 * returns. The directory test at the end works on files of its own and moves the process's current
 * directory while it runs.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/modal_hook.h"
#include "platform/kernel/kernel.h"
#include "platform/user/test_support_internal.h"
#include "platform/user/testdata/user_test.h"

using namespace usertest;

namespace {

// The command id becomes the dialog's result, so the return value of DialogBox tells which button
// was pressed. Returning TRUE for WM_INITDIALOG leaves the first focus to the dialog manager,
// which the tests expecting IDC_NAME to be focused depend on.
BOOL endingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    // The whole wParam is compared, so a command matches only if wParam holds nothing but the id.
    // The 7 is a control of HELVDLG.
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL || wParam == 7)) {
        EndDialog(dialog, wParam);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

class DialogTest : public ::testing::Test {
protected:
    // Handlers are registered outside the fixture and some capture locals of a test by reference.
    // One left behind could act on the next test's dialog through dead variables.
    void TearDown() override { platform::clearModalHandlers(); }
};

TEST_F(DialogTest, ControlsAreLaidOutInDialogUnitsOfTheSystemFont) {
    LONG units = GetDialogBaseUnits();
    // The low word is the base width and the high word the base height. A horizontal dialog unit
    // is a quarter of the first, a vertical one an eighth of the second.
    int bx = LOWORD(units), by = HIWORD(units);
    // About 8 x 16 pixels, so that a unit is about two pixels either way.
    EXPECT_GE(bx, 6);
    EXPECT_LE(bx, 10);
    EXPECT_GE(by, 14);
    EXPECT_LE(by, 18);

    HWND dialog = CreateDialog(testInstance(), "TESTDLG", 0, endingProc);
    ASSERT_NE(dialog, 0);
    // The id and rectangle of a control as the template gives them, in dialog units.
    struct Case {
        int id, x, y, cx, cy;
    };
    const Case cases[] = {{IDC_LABEL, 4, 4, 40, 8},     {IDC_NAME, 48, 4, 80, 12},
                          {IDC_NUMBER, 48, 20, 40, 12}, {IDC_EINS, 4, 40, 40, 10},
                          {IDOK, 20, 80, 40, 14},       {IDCANCEL, 80, 80, 40, 14}};
    for (const Case& c : cases) {
        HWND control = GetDlgItem(dialog, c.id);
        ASSERT_NE(control, 0) << c.id;
        RECT r;
        GetWindowRect(control, &r);
        POINT tl{r.left, r.top};
        // Template positions are relative to the client area while GetWindowRect answers in screen
        // coordinates. Width and height are differences and need no conversion.
        ScreenToClient(dialog, &tl);
        // With base units of 8 x 16, IDC_NAME at x 48 and 80 units wide lands at pixel 96 and is
        // 160 wide; its height of 12 gives 24. One pixel is allowed for rounding.
        EXPECT_NEAR(tl.x, c.x * bx / 4.0, 1) << c.id;
        EXPECT_NEAR(tl.y, c.y * by / 8.0, 1) << c.id;
        EXPECT_NEAR(r.right - r.left, c.cx * bx / 4.0, 1) << c.id;
        EXPECT_NEAR(r.bottom - r.top, c.cy * by / 8.0, 1) << c.id;
    }
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_NEAR(client.right, 160 * bx / 4.0, 1);
    EXPECT_NEAR(client.bottom, 100 * by / 8.0, 1);
    // Four horizontal and eight vertical units make exactly one base unit, so left and top must
    // come back as bx and by.
    RECT mapped{4, 8, 8, 16};
    MapDialogRect(dialog, &mapped);
    EXPECT_NEAR(mapped.left, bx, 1);
    EXPECT_NEAR(mapped.top, by, 1);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TemplateFontGivesItsOwnUnitsAndNamedClassIsUsed) {
    // A dialog class registered elsewhere whose procedure ends in DefDlgProc.
    static int seen = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_INITDIALOG) ++seen;
        return DefDlgProc(h, m, w, l);
    };
    // DefDlgProc keeps its per-dialog data in these extra window bytes, so a private dialog class
    // has to reserve them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "ProbeDlg";
    RegisterClass(&wc);

    platform::addModalHandler("HELVDLG", [](HWND dialog) {
        char name[32];
        GetClassName(dialog, name, sizeof name);
        EXPECT_STREQ(name, "ProbeDlg");
        // The rectangle is 30 units wide and 14 high. Mapped with the dialog's own font it must
        // match the Ok button's width, and its height must stay below the system font's value, 28
        // pixels for a base height of 16.
        RECT r{10, 10, 40, 24};
        MapDialogRect(dialog, &r);
        RECT w;
        GetWindowRect(GetDlgItem(dialog, IDOK), &w);
        EXPECT_EQ(w.right - w.left, r.right - r.left);
        // Helv 8 is smaller than the system font.
        EXPECT_LT(r.bottom - r.top, 14 * HIWORD(GetDialogBaseUnits()) / 8);
        // Enter on the focused button 7 sends its id, which endingProc turns into the result 7
        // expected below.
        SetFocus(GetDlgItem(dialog, 7));
        key(VK_RETURN, '\r');
    });
    EXPECT_EQ(DialogBox(testInstance(), "HELVDLG", 0, endingProc), 7);
    // WM_INITDIALOG must pass through the registered class's own procedure, and only once.
    EXPECT_EQ(seen, 1);
}

TEST_F(DialogTest, ModalResultFromKeysAndCloseBox) {
    HWND owner = makeParent();
    // One way of ending the dialog: act runs while the dialog is open, and expected is what
    // DialogBox must then return.
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        int expected;
    };
    const Case cases[] = {
        {"Enter in an edit presses the default button", [](HWND) { key(VK_RETURN, '\r'); }, IDOK},
        {"Escape gives Cancel", [](HWND) { key(VK_ESCAPE, 0x1B); }, IDCANCEL},
        {"close box gives Cancel", [](HWND d) { PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
         IDCANCEL},
        {"Alt+F4 in a field closes the dialog, not the field",
         [](HWND) {
             // Alt is held around F4 and both keys are released again, so the next case does not
             // start with Alt down.
             platform::core::keyInput(0, VK_MENU, true, 0);
             platform::core::keyInput(0, VK_F4, true, 0);
             platform::core::keyInput(0, VK_F4, false, 0);
             platform::core::keyInput(0, VK_MENU, false, 0);
         },
         IDCANCEL},
        {"Enter on a focused push button presses it",
         [](HWND d) {
             // TESTDLG's default button is Ok, so IDCANCEL shows that a focused button takes
             // precedence over the default.
             SetFocus(GetDlgItem(d, IDCANCEL));
             key(VK_RETURN, '\r');
         },
         IDCANCEL},
        {"DM_SETDEFID moves the default",
         [](HWND d) {
             // The focus stays in the edit, so Enter has to go by the new default id. DM_GETDEFID
             // returns that id in the low word.
             SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
             EXPECT_EQ(LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)), IDCANCEL);
             key(VK_RETURN, '\r');
         },
         IDCANCEL},
        {"Alt+mnemonic presses the button",
         [](HWND) {
             platform::core::keyInput(0, VK_MENU, true, 0);
             platform::core::keyInput(0, 'O', true, 'o');
             platform::core::keyInput(0, 'O', false, 0);
             platform::core::keyInput(0, VK_MENU, false, 0);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        bool ownerDisabled = false;
        // Capturing by reference works because DialogBox returns within the same iteration, while
        // c and ownerDisabled still exist.
        platform::addModalHandler("TESTDLG", [&](HWND dialog) {
            // This must be sampled while the dialog is open, since the owner is enabled again once
            // DialogBox returns.
            ownerDisabled = !IsWindowEnabled(owner);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_NAME) << "the first tab stop has the focus";
            c.act(dialog);
        });
        EXPECT_EQ(DialogBox(testInstance(), "TESTDLG", owner, endingProc), c.expected) << c.what;
        EXPECT_TRUE(ownerDisabled) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
    }
    DestroyWindow(owner);
}

TEST_F(DialogTest, ClosingTheOwnerOfAModalDialogIsRefusedAndLeavesTheDialogAlone) {
    HWND owner = makeParent();
    bool dialogActive = false;
    platform::addModalHandler("TESTDLG", [&](HWND dialog) {
        SetActiveWindow(owner);
        // What the window manager's close button sends to the disabled owner.
        QCloseEvent close;
        QCoreApplication::sendEvent(platform::core::widgetOf(owner), &close);
        // Queued messages are processed first, so the check sees where activation has settled.
        pump(dialog);
        dialogActive = GetActiveWindow() == dialog;
        EXPECT_TRUE(IsWindow(owner));
        EXPECT_FALSE(IsWindowEnabled(owner));
        // The refused close leaves the dialog running, so Escape is needed to let DialogBox
        // return.
        key(VK_ESCAPE, 0x1B);
    });
    EXPECT_EQ(DialogBox(testInstance(), "TESTDLG", owner, endingProc), IDCANCEL);
    EXPECT_TRUE(dialogActive);
    EXPECT_TRUE(IsWindow(owner));
    // Enabled again, it closes.
    QCloseEvent close;
    QCoreApplication::sendEvent(platform::core::widgetOf(owner), &close);
    pump();
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(DialogTest, TabVisitsTabStopsAndArrowsMoveInTheGroup) {
    HWND dialog = CreateDialog(testInstance(), "TESTDLG", 0, endingProc);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), IDC_NAME);
    // The order wraps back to the start. The radio group is entered at IDC_EINS only; IDC_ZWEI is
    // reached by the arrows.
    const int forward[] = {IDC_NUMBER, IDC_EINS, IDC_PRUEFEN, IDOK, IDCANCEL, IDC_NAME};
    for (int id : forward) {
        key(VK_TAB, '\t');
        pump(dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // Going backwards from the first tab stop wraps to the last. Shift is released before the
    // arrow keys are tested.
    platform::core::keyInput(0, VK_SHIFT, true, 0);
    key(VK_TAB, '\t');
    platform::core::keyInput(0, VK_SHIFT, false, 0);
    pump(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);

    // Arrows go through the radio group and check the auto radio button reached.
    SetFocus(GetDlgItem(dialog, IDC_EINS));
    key(VK_DOWN);
    pump(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_ZWEI);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ZWEI), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EINS), 0u);
    key(VK_DOWN);
    pump(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_EINS) << "the group wraps";

    // Tab into an edit selects its text.
    SetDlgItemText(dialog, IDC_NUMBER, "123");
    SetFocus(GetDlgItem(dialog, IDC_NAME));
    key(VK_TAB, '\t');
    pump(dialog);
    // The start is in the low word and the end in the high word, so 0 and 3 mean that all of "123"
    // is selected.
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_NUMBER, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogItemIntegers) {
    HWND dialog = CreateDialog(testInstance(), "TESTDLG", 0, endingProc);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
    };
    // Blanks around a number are accepted, but not between sign and digits. The range is 16 bits:
    // signed stops at 32767, while unsigned takes 40000 but refuses 65536 and a minus sign. A
    // failed conversion gives 0.
    const Case cases[] = {
        {"  -12 ", TRUE, TRUE, -12},   {"-12", FALSE, FALSE, 0},     {"12a", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},          {"32767", TRUE, TRUE, 32767}, {"32768", TRUE, FALSE, 0},
        {"40000", FALSE, TRUE, 40000}, {"65536", FALSE, FALSE, 0},   {"- 3", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dialog, IDC_NUMBER, c.text);
        // Seven is neither TRUE nor FALSE, so a flag that was never written makes the comparison
        // fail.
        BOOL ok = 7;
        UINT v = GetDlgItemInt(dialog, IDC_NUMBER, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(v), c.value) << c.text;
    }
    SetDlgItemInt(dialog, IDC_NUMBER, static_cast<UINT>(-5), TRUE);
    char text[16];
    GetDlgItemText(dialog, IDC_NUMBER, text, sizeof text);
    EXPECT_STREQ(text, "-5");
    SetDlgItemInt(dialog, IDC_NUMBER, 65535, FALSE);
    GetDlgItemText(dialog, IDC_NUMBER, text, sizeof text);
    EXPECT_STREQ(text, "65535");

    CheckRadioButton(dialog, IDC_EINS, IDC_ZWEI, IDC_ZWEI);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EINS), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ZWEI), 1u);
    CheckDlgButton(dialog, IDC_PRUEFEN, 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRUEFEN), 1u);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TemplateMenuSitsAboveTheLaidOutClient) {
    HWND dialog = CreateDialog(testInstance(), "MENUDLG", 0, endingProc);
    ASSERT_NE(dialog, 0);
    HMENU menu = GetMenu(dialog);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    RECT client;
    GetClientRect(dialog, &client);
    // The template's 60 units are client height alone, 120 pixels for a base height of 16; a menu
    // bar taking its room from the client would make this fail.
    EXPECT_NEAR(client.bottom, 60 * HIWORD(GetDialogBaseUnits()) / 8.0, 1);
    // A menu command 1 reaches the dialog like its Ok button.
    platform::addModalHandler("MENUDLG", [](HWND d) { PostMessage(d, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(DialogBox(testInstance(), "MENUDLG", 0, endingProc), IDOK);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, NestedModalDialogsReturnInOrder) {
    platform::addModalHandler("TESTDLG", [](HWND outer) {
        // The inner handler is registered only once the outer one is running, because both dialogs
        // use the same template name.
        platform::addModalHandler("TESTDLG", [](HWND) { key(VK_ESCAPE, 0x1B); });
        EXPECT_EQ(DialogBox(testInstance(), "TESTDLG", outer, endingProc), IDCANCEL);
        EXPECT_TRUE(IsWindowEnabled(outer));
        // Any number can be a result; 42 matches no button, so it can come only from this call.
        EndDialog(outer, 42);
    });
    EXPECT_EQ(DialogBox(testInstance(), "TESTDLG", 0, endingProc), 42);
    // A template that is not found gives -1 and no dialog.
    EXPECT_EQ(DialogBox(testInstance(), "GIBTESNICHT", 0, endingProc), -1);
}

} // namespace

namespace {

TEST(DirListTest, FillsTheListChangesDirectoryAndSelects) {
    namespace fs = std::filesystem;
    // The current directory belongs to the whole process, and DlgDirList changes it, so it is kept
    // for restoring at the end.
    fs::path before = fs::current_path();
    fs::path dir = fs::temp_directory_path() / "user_dirlist_test";
    // Leftovers of an interrupted run would show up in the list.
    fs::remove_all(dir);
    fs::create_directories(dir / "unter");
    // The names are out of order and one has another extension, so both sorting and filtering are
    // tested. Each temporary stream closes its file at the end of its statement, before the list
    // is filled.
    for (const char* name : {"b.szn", "a.szn", "c.txt"})
        std::ofstream(dir / name) << "x";

    HWND parent = makeParent();
    HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0, 100, 100,
                             parent, static_cast<HMENU>(4093), 0, nullptr);
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                 static_cast<HMENU>(4094), 0, nullptr);
    char path[128];
    std::snprintf(path, sizeof path, "%s/*.szn", dir.string().c_str());
    // The path is both input and output: the directory part is entered and removed, and only the
    // pattern is left in the buffer.
    ASSERT_TRUE(DlgDirList(parent, path, 4093, 4094, DDL_DIRECTORY));
    EXPECT_STREQ(path, "*.szn") << "the pattern stays";
    // The temporary directory may be reached through a symbolic link, so the comparison uses the
    // resolved path.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir));
    char shown[256];
    GetDlgItemText(parent, 4094, shown, sizeof shown);
    EXPECT_EQ(fs::path(shown), fs::canonical(dir));
    std::vector<std::string> entries;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[64];
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    // Directories are listed in brackets whatever the pattern is, while c.txt is filtered out.
    EXPECT_EQ(entries, (std::vector<std::string>{"[..]", "[unter]", "a.szn", "b.szn"}));

    char chosen[OFS_MAXPATHNAME];
    // Entry 1 is "[unter]". DlgDirSelect strips the brackets, appends a slash and returns TRUE for
    // a directory; entry 3 is a file and gives FALSE.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(DlgDirSelect(parent, chosen, 4093));
    EXPECT_STREQ(chosen, "unter/");
    SendMessage(list, LB_SETCURSEL, 3, 0);
    EXPECT_FALSE(DlgDirSelect(parent, chosen, 4093));
    EXPECT_STREQ(chosen, "b.szn");

    // A writable array is needed because the function may change the path it is given.
    char missing[] = "/gibt/es/nicht/*.szn";
    EXPECT_FALSE(DlgDirList(parent, missing, 4093, 4094, DDL_DIRECTORY));
    // The process has to leave the directory before it is removed below.
    fs::current_path(before);
    DestroyWindow(parent);
    fs::remove_all(dir);
}

} // namespace
