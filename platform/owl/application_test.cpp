// The application's message loop and close check, and modal dialogs run by the module.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/resource.h"
#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// Drives the application and the dialogs through real windows and messages, using a small dialog
// template registered as a resource module. TLoopApp runs a callback from the idle step, so a test
// can post messages and look at the windows while Run is still looping. For modal dialogs an
// onDialog handler plays the user while ExecDialog is busy. Since closing or ExecDialog deletes
// the objects under test, results are copied into locals of the test before they are checked.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The ids must match those that TProbeDialog binds its control objects to: 101 edit, 102 check
// box, 103 shade used as the group, 104 and 105 radio buttons. WS_GROUP on 104 and its absence on
// 105 put both radio buttons into one group.
const rc::DialogItemTemplate kItems[] = {
    {"EDIT", "", 101, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 100, 12},
    {"BorBtn", "&Ok", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 30, 40, 16},
    {"BorBtn", "&Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 60, 30, 40, 16},
    {"BorCheck", "Haken", 102, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 50, 60, 10},
    {"BorShade", "Art", 103, kChild | BSS_GROUP, 0, 4, 62, 110, 30},
    {"BorRadio", "Eins", 104, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 10, 72, 40,
     10},
    {"BorRadio", "Zwei", 105, kChild | BS_AUTORADIOBUTTON, 0, 60, 72, 40, 10},
};
const rc::DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    0,
                                    20,
                                    20,
                                    120,
                                    100,
                                    "Probe",
                                    "BorDlg",
                                    nullptr,
                                    0,
                                    nullptr,
                                    kItems,
                                    static_cast<int>(std::size(kItems))};
// The one dialog name this module offers. The tests use "FEHLT", which is not listed here, to get
// a dialog that cannot be made.
const rc::DialogEntry kDialogs[] = {{{"OWLPROBE", 0}, &kDialog}};
const rc::ResourceModule kModule = {"owlprobe", nullptr, 0,       nullptr, 0,       kDialogs, 1,
                                    nullptr,    0,       nullptr, 0,       nullptr, 0};

HINSTANCE probeInstance() {
    // The static makes the registration happen once, however many tests ask for the instance.
    static HINSTANCE instance = rc::RegisterResourceModule(&kModule);
    return instance;
}

// ---- Message loop and close check ------------------------------------------------------------

class TCloseProbe : public TWindow {
public:
    explicit TCloseProbe(TWindowsObject* parent) : TWindow(parent, "Fenster") {
        // Only a probe with a parent becomes a small child window; the main window keeps the
        // attributes that TWindow gave it.
        if (parent) {
            Attr.Style = kChild;
            Attr.X = Attr.Y = 0;
            Attr.W = Attr.H = 20;
        }
    }
    BOOL CanClose() override {
        // Counted before the answer is worked out, so a refused request shows up too. With allow
        // false the base class is not asked at all.
        ++asked;
        return allow && TWindow::CanClose();
    }
    bool allow = true;
    int asked = 0;
};

class TLoopApp : public TApplication {
public:
    explicit TLoopApp(std::function<void(TLoopApp&)> idle)
        : TApplication("Probe", probeInstance(), 0, "", SW_SHOWNORMAL), idle_(std::move(idle)) {}
    void InitMainWindow() override {
        main = new TCloseProbe(nullptr);
        // The child names the main window as its parent, which is what brings it into the main
        // window's close check.
        child = new TCloseProbe(main);
        MainWindow = main;
    }
    BOOL IdleAction() override {
        ++idleCalls;
        if (idleCalls > 50)
            PostQuitMessage(99); // a safety net: the test failed if this runs
        else
            idle_(*this);
        // FALSE sends the loop on to GetMessage after one call, so the callback runs once each
        // time the queue has run empty. A callback that wants another turn has to cause a message,
        // as the close test does with PostMessage.
        return FALSE;
    }
    TCloseProbe* main = nullptr;
    TCloseProbe* child = nullptr;
    int idleCalls = 0;

private:
    std::function<void(TLoopApp&)> idle_;
};

using ApplicationTest = WindowTest;

// Traced: the first idle call sets allow to false, posts WM_CLOSE and makes closes 1. The child
// refuses, so the window survives and the second idle call sees both counters at 1. It now sets
// allow to true, since closes is 1, and posts the second WM_CLOSE, which deletes the main window
// and ends the loop with status 0.
TEST_F(ApplicationTest, CloseIsAskedOfTheMainWindowAndItsChildren) {
    int closes = 0;
    HWND mainHwnd = 0;
    int mainAsked = 0, childAsked = 0;
    TLoopApp app([&](TLoopApp& a) {
        if (!a.main) return;
        // Copied on each idle call because the second close deletes both probes; after Run they
        // could no longer be read through the application.
        mainHwnd = a.main->HWindow;
        mainAsked = a.main->asked;
        childAsked = a.child->asked;
        // First close: the child refuses. Second close: both agree.
        a.child->allow = closes == 1;
        if (closes < 2) {
            ++closes;
            PostMessage(a.main->HWindow, WM_CLOSE, 0, 0);
        }
    });
    app.nCmdShow = SW_SHOW;
    app.Run();
    EXPECT_EQ(app.Status, 0);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(app.MainWindow, nullptr); // deleted by its close
    EXPECT_FALSE(IsWindow(mainHwnd));
    EXPECT_EQ(mainAsked, 1); // seen after the refused close
    EXPECT_EQ(childAsked, 1);
}

// A posted quit ends the loop without closing anything: the main window is still there and
// visible, and no close check has run. The application's destructor deletes it afterwards.
TEST_F(ApplicationTest, QuitEndsTheLoopWithItsCode) {
    TLoopApp app([](TLoopApp& a) {
        if (a.idleCalls == 1) PostQuitMessage(7);
    });
    app.Run();
    EXPECT_EQ(app.Status, 7);
    ASSERT_NE(app.MainWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(app.MainWindow->HWindow));
    EXPECT_EQ(app.child->asked, 0);
}

// ---- Modal dialogs ---------------------------------------------------------------------------

class TProbeDialog : public TDialog {
public:
    TProbeDialog(LPCSTR name, bool* deleted, std::string* text, int refusals)
        : TDialog(nullptr, name), deleted_(deleted), text_(text), refusals_(refusals) {
        // These constructors take only the template's ids; each object gets its window when the
        // dialog is set up. The 80 limits the edit to 79 characters plus the terminator, the size
        // of the buffer in CanClose. The group has to exist before the radio buttons, which
        // receive a pointer to it.
        edit = new TEdit(this, 101, 80);
        check = new TCheckBox(this, 102, nullptr);
        group = new TGroupBox(this, 103);
        new TRadioButton(this, 104, group);
        new TRadioButton(this, 105, group);
    }
    // Writes through a pointer to the test's local, which must outlive the dialog. This is how a
    // test can tell that the object is gone without touching it.
    ~TProbeDialog() override { *deleted_ = true; }
    void SetupWindow() override {
        // The base class must run first: it binds the edit to its window, and SetText does nothing
        // while HWindow is 0.
        TDialog::SetupWindow();
        edit->SetText("Vorgabe");
    }
    BOOL CanClose() override {
        // Each refusal uses up one count, so with refusals 1 the first Ok is turned down and the
        // second accepted. The text is stored only on acceptance; an empty result therefore shows
        // that the dialog ended without passing this check.
        if (refusals_ > 0) {
            --refusals_;
            return FALSE;
        }
        char buffer[80];
        edit->GetText(buffer, sizeof buffer);
        *text_ = buffer;
        return TRUE;
    }
    // Ends a dialog that the test's answer left open.
    void Fallback(RTMessage) { EndDialog(HWindow, 99); }
    // The high word is the id of the button that was clicked, as TGroupBox::SelectionChanged packs
    // it.
    void GroupChanged(RTMessage msg) { notes.push_back("group:" + std::to_string(msg.LP.Hi)); }
    // Here the high word is the button's notification code, 0 for BN_CLICKED.
    void SecondClicked(RTMessage msg) { notes.push_back("radio:" + std::to_string(msg.LP.Hi)); }
    std::vector<std::string> notes;
    TGroupBox* group;

    TEdit* edit;
    TCheckBox* check;
    DECLARE_RESPONSE_TABLE(TProbeDialog);

private:
    bool* deleted_;
    std::string* text_;
    int refusals_;
};

// clang-format off
DEFINE_RESPONSE_TABLE(TProbeDialog, TDialog)
    RESPONSE(WM_USER + 99, Fallback),
    RESPONSE(ID_FIRST + 103, GroupChanged),
    RESPONSE(ID_FIRST + 105, SecondClicked),
END_RESPONSE_TABLE;
// clang-format on

// Keys for the dialog go through the queue, so the modal loop's dialog keys see them.
void postKey(int vk) {
    // The focus is read once so that key down and key up go to the same window, whatever the first
    // of them causes later.
    HWND focus = GetFocus();
    PostMessage(focus, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    PostMessage(focus, WM_KEYUP, static_cast<WPARAM>(vk), 1);
}

using DialogTest = WindowTest;

// Each case answers the dialog in one way and compares the result, the deletion and the text seen
// by the close check. Cancel, Escape and the close box expect an empty text, which means that they
// end the dialog without calling CanClose; Ok and Enter go through it.
TEST_F(DialogTest, ExecDialogReturnsTheEndCodeAndDeletesTheDialog) {
    TModule module("Probe", probeInstance());
    auto clickButton = [](int id) { return [id](HWND dlg) { click(GetDlgItem(dlg, id), 5, 5); }; };
    struct Case {
        const char* what;
        platform::ModalHandler answer;
        int refusals;
        int result;
        std::string text; // the edit's text as the close check saw it
    } cases[] = {
        {"Ok button", clickButton(IDOK), 0, IDOK, "Vorgabe"},
        {"Cancel button", clickButton(IDCANCEL), 0, IDCANCEL, ""},
        {"Escape", [](HWND) { postKey(VK_ESCAPE); }, 0, IDCANCEL, ""},
        {"close box", [](HWND dlg) { SendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0, IDCANCEL,
         ""},
        {"typed text, Enter",
         [](HWND dlg) {
             SetFocus(GetDlgItem(dlg, 101));
             // Selects the whole preset text, so that typing replaces "Vorgabe" instead of adding
             // to it.
             SendDlgItemMessage(dlg, 101, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
             typeText(0, "Neu");
             postKey(VK_RETURN);
         },
         0, IDOK, "Neu"},
        {"Ok refused once, then given",
         [](HWND dlg) {
             HWND ok = GetDlgItem(dlg, IDOK);
             click(ok, 5, 5);
             EXPECT_TRUE(IsWindow(dlg)) << "the close check kept the dialog";
             click(ok, 5, 5);
         },
         1, IDOK, "Vorgabe"},
    };
    for (Case& c : cases) {
        bool deleted = false;
        std::string text;
        onDialog("OWLPROBE", [&c](HWND dlg) {
            c.answer(dlg);
            // Posted after the answer, so keys the answer has queued are handled first. If the
            // dialog is still open by then, Fallback ends it with 99 and the case fails instead of
            // hanging.
            PostMessage(dlg, WM_USER + 99, 0, 0);
        });
        int result = module.ExecDialog(new TProbeDialog("OWLPROBE", &deleted, &text, c.refusals));
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(deleted) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }

    bool deleted = false;
    std::string text;
    // No window can be made for this name, yet ExecDialog still deletes the object and returns -1.
    EXPECT_EQ(module.ExecDialog(new TProbeDialog("FEHLT", &deleted, &text, 0)), -1);
    EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, ControlObjectsAreBoundToTheTemplate) {
    TModule module("Probe", probeInstance());
    bool deleted = false;
    std::string text;
    auto* d = new TProbeDialog("OWLPROBE", &deleted, &text, 0);
    TCheckBox* check = d->check;
    // A start value that no check state gives, so a handler that did not run would be noticed.
    WORD seen = 9;
    std::vector<std::string> notes;
    onDialog("OWLPROBE", [&](HWND dlg) {
        // A click in the group reaches the dialog under the group's id, with the box's id as
        // the code, then under the box's own id.
        click(GetDlgItem(dlg, 105), 3, 3);
        // Copied while the dialog is open; d is deleted by the time ExecDialog returns.
        notes = d->notes;
        EXPECT_EQ(GetObjectPtr(dlg), d);
        EXPECT_EQ(GetObjectPtr(GetDlgItem(dlg, 102)), check);
        check->Check();
        seen = static_cast<WORD>(IsDlgButtonChecked(dlg, 102));
        click(GetDlgItem(dlg, 102), 3, 3); // the auto check box toggles back
        // Packs both states into one number: checked by Check gives 1, unchecked by the click
        // gives 0, so 1 * 10 + 0 = 10.
        seen = static_cast<WORD>(seen * 10 + check->GetCheck());
        EndDialog(dlg, 5);
    });
    EXPECT_EQ(module.ExecDialog(d), 5);
    EXPECT_EQ(seen, 10);
    // The order matters: TCheckBox::BNClicked tells the group first and passes the click on to the
    // dialog afterwards.
    EXPECT_EQ(notes, (std::vector<std::string>{"group:105", "radio:0"}));
}

} // namespace

namespace {

// The buffer holds 16 bytes, so Ok stores the first 15 characters, "neuer Text der " with its
// trailing blank, and the terminator. Cancel must leave "alt" as it was.
TEST_F(DialogTest, InputDialogFillsTheBufferOnlyOnOk) {
    TModule module("Probe", probeInstance());
    struct Case {
        int button;
        const char* expected;
    } cases[] = {{IDOK, "neuer Text der "}, {IDCANCEL, "alt"}};
    for (const Case& c : cases) {
        char buffer[16] = "alt";
        char caption[32] = "", prompt[32] = "", shown[32] = "";
        onDialog("SD_INPUTDIALOG", [&](HWND dlg) {
            // The dialog's texts are fetched inside the handler because its window no longer
            // exists when ExecDialog returns.
            GetWindowText(dlg, caption, sizeof caption);
            GetDlgItemText(dlg, ID_PROMPT, prompt, sizeof prompt);
            GetDlgItemText(dlg, ID_INPUT, shown, sizeof shown);
            SetDlgItemText(dlg, ID_INPUT, "neuer Text der zu lang ist");
            click(GetDlgItem(dlg, c.button), 5, 5);
        });
        EXPECT_EQ(
            module.ExecDialog(new TInputDialog(nullptr, "Titel", "Frage", buffer, sizeof buffer)),
            c.button);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_STREQ(caption, "Titel");
        EXPECT_STREQ(prompt, "Frage");
        EXPECT_STREQ(shown, "alt");
    }
}

} // namespace

namespace {

TEST_F(DialogTest, ModelessDialogLivesUntilDeletedOrClosed) {
    TModule module("Probe", probeInstance());
    bool deleted = false;
    std::string text;
    auto* d = new TProbeDialog("OWLPROBE", &deleted, &text, 0);
    // MakeWindow returns at once with the window made, unlike ExecDialog, and the test keeps
    // ownership of d.
    ASSERT_EQ(module.MakeWindow(d), d);
    HWND hwnd = d->HWindow;
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(d->IsModal);
    d->SetCaption("Bildgenerierung");
    char caption[32];
    GetWindowText(hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Bildgenerierung");
    EXPECT_EQ(GetObjectPtr(GetDlgItem(hwnd, 101)), d->edit);
    delete d; // deleting closes the window
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));

    // Cancel on a modeless dialog closes and deletes it.
    deleted = false;
    d = new TProbeDialog("OWLPROBE", &deleted, &text, 0);
    ASSERT_EQ(module.MakeWindow(d), d);
    hwnd = d->HWindow;
    ShowWindow(hwnd, SW_SHOW);
    // No delete follows here: the click makes the dialog delete its own object, and d must not be
    // used again.
    click(GetDlgItem(hwnd, IDCANCEL), 5, 5);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));

    // A missing template: no window, the object stays with the caller.
    deleted = false;
    d = new TProbeDialog("FEHLT", &deleted, &text, 0);
    EXPECT_EQ(module.MakeWindow(d), nullptr);
    EXPECT_FALSE(deleted);
    // MakeWindow returned null without deleting, so the caller still has to do it.
    delete d;
}

} // namespace
