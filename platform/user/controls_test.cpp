/*
 * Drives the standard control classes through window messages, typed keys and their Qt widgets,
 * and checks the resulting text, state and parent notifications. A test makes a parent, places
 * controls in it with child, acts on them, and reads the notifications recorded for the parent
 * through notesOf or codesFrom. That record is shared between steps, so a test clears it before an
 * action whose notifications it has to count exactly. Simulated typing goes through a queue, so
 * pump has to run before the outcome is checked. Destroying the parent at the end takes its
 * controls along.
 */
#include <gtest/gtest.h>

#include <QListWidget>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "platform/user/test_support_internal.h"

using namespace usertest;

namespace {

// For a WS_CHILD window the menu argument carries the control id, hence the cast. Position is
// fixed at 5,5, so controls of one test overlap; the tests address them by handle and not by
// place.
HWND child(HWND parent, const char* cls, const char* text, DWORD style, int id, int w = 120,
           int h = 24) {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 5, 5, w, h, parent,
                        static_cast<HMENU>(id), 0, nullptr);
}

// The notification codes the parent got from one control, in order.
std::vector<WORD> codesFrom(HWND control) {
    std::vector<WORD> out;
    for (const Note& n : notesOf(WM_COMMAND)) {
        // WM_COMMAND is packed in the 16-bit way here: the control handle is the low word of
        // lParam, the notification code the high word, and wParam holds nothing but the id.
        if (static_cast<HWND>(LOWORD(n.lParam)) != control) continue;
        // Checked for each note that is kept, so a wrong id fails the calling test even if that
        // test looks at the codes alone.
        EXPECT_EQ(n.wParam, GetDlgCtrlID(control));
        out.push_back(HIWORD(n.lParam));
    }
    return out;
}

int count(const std::vector<WORD>& codes, WORD code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

std::string textOf(HWND h) {
    char buffer[256];
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

// Shared between the subclass procedure and its test, which clears it before typing.
std::vector<UINT> typedChars;
WNDPROC editProc = nullptr;
// Records the character first and then forwards the message to the control's earlier procedure;
// without the forwarding the edit would stop working and the text checks would fail.
LRESULT subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR) typedChars.push_back(wParam);
    return CallWindowProc(editProc, hwnd, msg, wParam, lParam);
}

TEST(EditTest, TypingNotifiesAndSubclassSeesTheCharacters) {
    HWND parent = makeParent();
    HWND edit = child(parent, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 11);
    // SetWindowLong returns the procedure it replaces. It has to be kept in editProc before keys
    // are pumped, because subclass forwards through it.
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass)));
    typedChars.clear();
    SetFocus(edit);
    type("ab");
    pump();
    EXPECT_EQ(textOf(edit), "ab");
    EXPECT_EQ(typedChars, (std::vector<UINT>{'a', 'b'}));
    std::vector<WORD> codes = codesFrom(edit);
    // Two characters give two pairs of notifications, one pair per character and not one for the
    // whole burst.
    EXPECT_EQ(count(codes, EN_CHANGE), 2);
    EXPECT_EQ(count(codes, EN_UPDATE), 2);
    EXPECT_EQ(count(codes, EN_SETFOCUS), 1);
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));

    // Backspace comes as a key; the limit stops typing.
    key(VK_BACK);
    pump();
    EXPECT_EQ(textOf(edit), "a");
    // "a" is already there, so a limit of 3 leaves room for "c" and "d"; "e" and "f" are refused.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    type("cdef");
    pump();
    EXPECT_EQ(textOf(edit), "acd");

    // Selections and replacement count bytes of the UTF-8 text.
    SetWindowText(edit, "Größe");
    // Text set by the program resets the modified flag that typing had set above.
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // The bytes are G at 0, r at 1, ö at 2 and 3, ß at 4 and 5, e at 6. The range 1 to 6 therefore
    // covers "röß", and replacing it with "a" leaves "Gae".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 6)); // "rö" is 3 bytes, "ß" 2
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 6));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a"));
    EXPECT_EQ(textOf(edit), "Gae");
    // An end of 0xFFFF reaches past the text and is cut to its length, so the selection reads back
    // as 0 to 3.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 0, 0), 3);
    DestroyWindow(parent);
}

TEST(EditTest, StylesShapeWhatIsTyped) {
    HWND parent = makeParent();
    HWND upper = child(parent, "EDIT", "", ES_UPPERCASE, 12);
    SetFocus(upper);
    type("ab1");
    pump();
    EXPECT_EQ(textOf(upper), "AB1");

    // The text given at creation stays; the style blocks typing, not the program's own text.
    HWND readOnly = child(parent, "EDIT", "fest", ES_READONLY, 13);
    SetFocus(readOnly);
    type("x");
    pump();
    EXPECT_EQ(textOf(readOnly), "fest");

    // The line break is stored as two characters, and they must come back unchanged in the window
    // text.
    HWND multi = child(parent, "EDIT", "eins\r\nzwei", ES_MULTILINE | ES_WANTRETURN, 14, 120, 80);
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(textOf(multi), "eins\r\nzwei");
    // EM_GETLINE takes the buffer size from the first word of the buffer: bytes 16 and 0 read as
    // 16. The copied line need not be terminated, so the string below is built from the returned
    // length.
    char line[16] = {16, 0};
    int n = static_cast<int>(SendMessage(multi, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)));
    EXPECT_EQ(std::string(line, n), "zwei");
    DestroyWindow(parent);
}

TEST(ButtonTest, ClicksNotifyAndAutoStylesChangeTheirState) {
    HWND parent = makeParent();
    // One click starting from the unchecked state: the auto styles check themselves, the others
    // report the click and leave the check mark to the program.
    struct Case {
        DWORD style;
        LRESULT afterClick;
    };
    const Case cases[] = {{BS_AUTOCHECKBOX, 1},
                          {BS_CHECKBOX, 0},
                          {BS_AUTORADIOBUTTON, 1},
                          {BS_RADIOBUTTON, 0},
                          {BS_PUSHBUTTON, 0}};
    int id = 20;
    for (const Case& c : cases) {
        HWND b = child(parent, "BUTTON", "Knopf", c.style, ++id);
        // Clears what creating the button may have recorded, so that the comparison below can
        // demand exactly one BN_CLICKED.
        notes().clear();
        qobject_cast<QAbstractButton*>(platform::core::widgetOf(b))->click();
        EXPECT_EQ(codesFrom(b), std::vector<WORD>{BN_CLICKED}) << c.style;
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.afterClick) << c.style;
        DestroyWindow(b);
    }

    // Auto radio buttons clear the others of their group only.
    HWND r1 = child(parent, "BUTTON", "1", BS_AUTORADIOBUTTON | WS_GROUP, 31);
    HWND r2 = child(parent, "BUTTON", "2", BS_AUTORADIOBUTTON, 32);
    HWND r3 = child(parent, "BUTTON", "3", BS_AUTORADIOBUTTON | WS_GROUP, 33);
    SendMessage(r1, BM_SETCHECK, 1, 0);
    SendMessage(r3, BM_SETCHECK, 1, 0);
    qobject_cast<QAbstractButton*>(platform::core::widgetOf(r2))->click();
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), 1);

    // Space on a focused check box clicks it; BM_SETSTATE shows it pressed.
    HWND check = child(parent, "BUTTON", "c", BS_AUTOCHECKBOX, 34);
    SetFocus(check);
    key(VK_SPACE, ' ');
    pump();
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
    SendMessage(check, BM_SETSTATE, 1, 0);
    EXPECT_TRUE(SendMessage(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessage(check, BM_SETSTATE, 0, 0);
    EXPECT_FALSE(SendMessage(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
    HWND push = child(parent, "BUTTON", "p", BS_PUSHBUTTON, 35);
    // The dialog manager recognises push buttons and the default one by these bits, so they must
    // follow a style change made at run time, as BM_SETSTYLE does next.
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
    SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    DestroyWindow(parent);
}

TEST(ListBoxTest, SortedStringsSearchAndUserSelection) {
    HWND parent = makeParent();
    HWND list = child(parent, "LISTBOX", "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 40, 120, 100);
    for (const char* s : {"birne", "Apfel", "zitrone", "Banane"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // The strings went in unsorted; the indexes used in the rest of this test refer to this sorted
    // order.
    const char* sorted[] = {"Apfel", "Banane", "birne", "zitrone"};
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        char text[32];
        EXPECT_EQ(SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)),
                  static_cast<LRESULT>(strlen(sorted[i])));
        EXPECT_STREQ(text, sorted[i]);
    }
    // A search begins after the start index and wraps round. "b" from 1 finds "birne" at 2, while
    // from 2 it passes 3 and 0 and ends at "Banane", 1. A start of -1 begins at the top. Case is
    // ignored, and the exact form rejects a mere prefix such as "Bir".
    struct Find {
        UINT msg;
        int start;
        const char* text;
        LRESULT expected;
    };
    const Find finds[] = {{LB_FINDSTRING, -1, "B", 1},
                          {LB_FINDSTRING, 1, "b", 2},
                          {LB_FINDSTRING, 2, "b", 1},
                          {LB_FINDSTRINGEXACT, -1, "BIRNE", 2},
                          {LB_FINDSTRINGEXACT, -1, "Bir", LB_ERR},
                          {LB_FINDSTRING, -1, "x", LB_ERR}};
    for (const Find& f : finds)
        EXPECT_EQ(SendMessage(list, f.msg, static_cast<WPARAM>(f.start),
                              reinterpret_cast<LPARAM>(f.text)),
                  f.expected)
            << f.text << " from " << f.start;

    notes().clear();
    EXPECT_EQ(
        SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zi")),
        3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    // Index -1 removes the selection, and the answer is LB_ERR although the request was carried
    // out.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Also sets the starting point for the Down key below, which moves from 1 to 2.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(codesFrom(list).empty()) << "messages do not notify";
    // The item data must keep a full 32-bit value, not just its low word.
    SendMessage(list, LB_SETITEMDATA, 1, 0x12345678);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x12345678);

    SetFocus(list);
    notes().clear();
    key(VK_DOWN);
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(count(codesFrom(list), LBN_SELCHANGE), 1);

    // Deleting returns the number of strings left, 3 of 4; an index outside the list gives LB_ERR
    // and deletes nothing.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 9, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    DestroyWindow(parent);
}

TEST(ListBoxTest, AListBoxShowsWholeRowsUnlessToldOtherwise) {
    HWND parent = makeParent();
    // The same list is built twice, first with the default behaviour and then with
    // LBS_NOINTEGRALHEIGHT, which must keep the requested 97 pixels.
    for (DWORD extra : {DWORD{0}, LBS_NOINTEGRALHEIGHT}) {
        SCOPED_TRACE(extra);
        HWND list = child(parent, "LISTBOX", "", WS_BORDER | WS_VSCROLL | extra, 40, 120, 97);
        for (const char* s : {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        auto* view = qobject_cast<QListWidget*>(platform::core::widgetOf(list));
        ASSERT_NE(view, nullptr);
        int row = view->sizeHintForRow(0);
        ASSERT_GT(row, 0);
        RECT r;
        GetWindowRect(list, &r);
        if (extra) {
            EXPECT_EQ(r.bottom - r.top, 97);
        } else {
            EXPECT_LE(r.bottom - r.top, 97);
            // What remains after the top and bottom frame must be a whole number of rows, so the
            // list may come out shorter than 97 but not taller.
            EXPECT_EQ((r.bottom - r.top - 2 * view->frameWidth()) % row, 0) << r.bottom - r.top;
        }
        DestroyWindow(list);
    }
    DestroyWindow(parent);
}

TEST(ComboBoxTest, ListAndEditKinds) {
    HWND parent = makeParent();
    // The height of 90 passed here includes the room for the dropped list, so the closed control
    // must be lower than that.
    HWND drop =
        child(parent, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 50, 120, 90);
    RECT r;
    GetWindowRect(drop, &r);
    EXPECT_LT(r.bottom - r.top, 90) << "the list height is not the control's";
    // CBS_SORT gives Kegel 0, Kugel 1, Quader 2. Selecting "qu" therefore returns 2, and the Up
    // key later lands on 1.
    for (const char* s : {"Kugel", "Quader", "Kegel"})
        SendMessage(drop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(drop, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing selected after adding";
    EXPECT_EQ(
        SendMessage(drop, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("qu")),
        2);
    char text[32];
    SendMessage(drop, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Kegel");
    EXPECT_EQ(textOf(drop), "Quader");
    EXPECT_TRUE(codesFrom(drop).empty());
    SetFocus(drop);
    notes().clear();
    key(VK_UP);
    pump();
    EXPECT_EQ(SendMessage(drop, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(count(codesFrom(drop), CBN_SELCHANGE), 1);
    EXPECT_EQ(SendMessage(drop, CB_DELETESTRING, 0, 0), 2);

    // CBS_DROPDOWN has a text field of its own: adding a string fills the list and leaves the
    // field empty.
    HWND edit = child(parent, "COMBOBOX", "", CBS_DROPDOWN, 51, 120, 90);
    SendMessage(edit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("eins"));
    EXPECT_EQ(textOf(edit), "");
    SetFocus(edit);
    notes().clear();
    type("zw");
    pump();
    EXPECT_EQ(textOf(edit), "zw");
    EXPECT_EQ(count(codesFrom(edit), CBN_EDITCHANGE), 2);
    SetWindowText(edit, "");
    EXPECT_EQ(textOf(edit), "");

    // Real keys on the edit inside the box take the queue, as a subclass expects.
    auto* lineEdit = dynamic_cast<QComboBox*>(platform::core::widgetOf(edit))->lineEdit();
    int keyDowns = 0;
    // Counts key presses that were posted to the combo box's own handle, as the inner edit has no
    // window of its own here. The observer refers to the local keyDowns, so it is removed before
    // the test ends.
    int observer = platform::core::addMessageObserver([&](const MSG& m, bool posted) {
        if (posted && m.message == WM_KEYDOWN && m.hwnd == edit) ++keyDowns;
    });
    QTest::keyClicks(lineEdit, "xy");
    pump();
    platform::core::removeMessageObserver(observer);
    EXPECT_EQ(keyDowns, 2);
    EXPECT_EQ(textOf(edit), "xy");
    DestroyWindow(parent);
}

TEST(StaticTest, TextAndIconMessages) {
    HWND parent = makeParent();
    HWND s = child(parent, "STATIC", "&Name", SS_RIGHT, 60);
    EXPECT_EQ(textOf(s), "&Name");
    SetWindowText(s, "Neu");
    EXPECT_EQ(textOf(s), "Neu");
    EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    HWND icon = child(parent, "STATIC", "", SS_ICON, 61);
    HICON app = LoadIcon(0, IDI_APPLICATION);
    // STM_SETICON returns the icon it replaces, and this control had none.
    EXPECT_EQ(SendMessage(icon, STM_SETICON, app, 0), 0);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), app);
    HWND frame = child(parent, "STATIC", "", SS_GRAYFRAME, 62);
    EXPECT_TRUE(IsWindow(frame));
    DestroyWindow(parent);
}

TEST(ScrollBarTest, ActionsReportCodesWithTheControlInTheHighWord) {
    HWND parent = makeParent();
    HWND bar = child(parent, "SCROLLBAR", "", SBS_HORZ, 70, 200, 17);
    SetScrollRange(bar, SB_CTL, 0, 50, FALSE);
    // The position stays at 10 through all the cases below, since nothing here answers the scroll
    // messages by moving the bar.
    SetScrollPos(bar, SB_CTL, 10, TRUE);
    auto* widget = dynamic_cast<QScrollBar*>(platform::core::widgetOf(bar));
    ASSERT_NE(widget, nullptr);
    struct Case {
        QAbstractSlider::SliderAction action;
        WPARAM code;
    };
    const Case cases[] = {{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
                          {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
                          {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
                          {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
                          {QAbstractSlider::SliderToMinimum, SB_TOP},
                          {QAbstractSlider::SliderToMaximum, SB_BOTTOM}};
    for (const Case& c : cases) {
        notes().clear();
        widget->triggerAction(c.action);
        auto got = notesOf(WM_HSCROLL);
        ASSERT_EQ(got.size(), 1u) << c.code;
        EXPECT_EQ(got[0].wParam, c.code);
        EXPECT_EQ(static_cast<HWND>(HIWORD(got[0].lParam)), bar);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "the bar waits for the program";
        EXPECT_EQ(widget->value(), 10);
    }
    // Dragging the thumb: tracking positions, then the final one and the end.
    notes().clear();
    // Press, move, release. The move reports SB_THUMBTRACK and the release SB_THUMBPOSITION, both
    // with the position 30 in the low word of lParam.
    widget->setSliderDown(true);
    widget->setSliderPosition(30);
    widget->setSliderDown(false);
    auto got = notesOf(WM_HSCROLL);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(got[0].lParam), 30);
    EXPECT_EQ(got[1].wParam, SB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(got[1].lParam), 30);

    // SetScrollPos returns the old position, still 10 because the drag to 30 was reported but not
    // applied.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 10);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "clamped into the range";
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    DestroyWindow(parent);
}

TEST(ScrollBarTest, WindowBarsTakeClientSpaceAndReportToTheWindow) {
    HWND w = makeParent(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    RECT with, without;
    GetClientRect(w, &with);
    // A range of 0 to 0 hides the bar, so the client area grows by the bar's width; the range 0 to
    // 20 set below takes that width back.
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    GetClientRect(w, &without);
    EXPECT_EQ(without.right - with.right, GetSystemMetrics(SM_CXVSCROLL))
        << "an empty range hides it";
    SetScrollRange(w, SB_VERT, 0, 20, TRUE);
    GetClientRect(w, &with);
    EXPECT_EQ(without.right - with.right, GetSystemMetrics(SM_CXVSCROLL));
    SetScrollPos(w, SB_VERT, 5, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);

    QScrollBar* bar = nullptr;
    // Picks the visible vertical bar, as the window may own other scroll bar widgets.
    for (QScrollBar* b : platform::core::widgetOf(w)->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible()) bar = b;
    ASSERT_NE(bar, nullptr);
    notes().clear();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    auto got = notesOf(WM_VSCROLL);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, w);
    EXPECT_EQ(got[0].wParam, SB_LINEDOWN);
    EXPECT_EQ(HIWORD(got[0].lParam), 0) << "a window bar has no control handle";
    DestroyWindow(w);
}

TEST(CtlColorTest, ControlsAskTheirParent) {
    HWND parent = makeParent();
    HWND s = child(parent, "STATIC", "farbig", SS_LEFT, 80);
    // Rendering the widget makes it paint, and the colours are asked for before painting.
    platform::core::widgetOf(s)->grab();
    bool asked = false;
    for (const Note& n : notesOf(WM_CTLCOLOR))
        if (static_cast<HWND>(LOWORD(n.lParam)) == s && HIWORD(n.lParam) == CTLCOLOR_STATIC)
            asked = true;
    EXPECT_TRUE(asked);
    DestroyWindow(parent);
}

} // namespace
