// Control objects that make their own windows, and a modeless dialog made by the module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/resource.h"
#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// Runs control objects under a popup host and checks them through their own getters and the window
// functions. The host's constructor makes an edit, a list and a scroll bar with itself as parent,
// so one Create of the host brings up their windows too, and a child's HWindow is usable only
// after that. Text enters as typed characters or direct calls, while scroll actions are sent to
// the host as WM_HSCROLL. A small resource module supplies two menus that differ in their item
// count, which tells them apart.
class THost : public TWindow {
public:
    THost() : TWindow(nullptr, "Wirt") {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = Attr.Y = 0;
        Attr.W = 300;
        Attr.H = 200;
        edit = new TEdit(this, 10, "Anfang", 5, 5, 200, 24, 20, FALSE);
        list = new TListBox(this, 11, 5, 40, 100, 100);
        bar = new TScrollBar(this, 12, 120, 40, 150, 0, TRUE);
    }
    TEdit* edit;
    TListBox* list;
    TScrollBar* bar;
};

// Judges the text after the edit has taken each character, as input checkers do.
class TJudgingEdit : public TEdit {
public:
    TJudgingEdit(TWindowsObject* parent, int id)
        : TEdit(parent, id, "", 5, 5, 100, 24, 10, FALSE) {}
    // The control's own procedure runs first, so GetText already includes the new character.
    // Judging before DefWndProc would lag one key behind. The text is recorded before the reset,
    // so "42x" is seen although the field then holds "0".
    void WMChar(RTMessage msg) {
        DefWndProc(msg);
        char text[16];
        GetText(text, sizeof text);
        seen.push_back(text);
        if (std::string(text).find_first_not_of("0123456789") != std::string::npos) SetText("0");
    }
    std::vector<std::string> seen;
    DECLARE_RESPONSE_TABLE(TJudgingEdit);
};

// clang-format off
DEFINE_RESPONSE_TABLE(TJudgingEdit, TEdit)
    RESPONSE(WM_CHAR, WMChar),
END_RESPONSE_TABLE;
// clang-format on

const rc::MenuItemTemplate kFile[] = {{"&Neu", 105, 0, nullptr, 0},
                                      {"&Ende", 24340, 0, nullptr, 0}};
const rc::MenuItemTemplate kBar[] = {{"&Datei", 0, rc::kMenuPopup, kFile, 2},
                                     {"&Hilfe", 399, 0, nullptr, 0}};
// One top-level item against the two of kBar: the count alone shows which menu is in place.
const rc::MenuItemTemplate kSmall[] = {{"&Datei", 0, rc::kMenuPopup, kFile, 2}};
const rc::MenuTemplate kMenu = {kBar, 2};
const rc::MenuTemplate kSmallMenu = {kSmall, 1};
const rc::MenuEntry kMenus[] = {{{"MENU_PROBE", 0}, &kMenu}, {{"MENU_KLEIN", 0}, &kSmallMenu}};
const rc::ResourceModule kModule = {"controlsprobe", nullptr, 0,       kMenus, 2,       nullptr, 0,
                                    nullptr,         0,       nullptr, 0,      nullptr, 0};

using ControlsTest = WindowTest;

TEST_F(ControlsTest, SubclassedEditSeesCharactersAfterTheControl) {
    THost host;
    auto* judge = new TJudgingEdit(&host, 20);
    ASSERT_TRUE(host.Create());
    SetFocus(judge->HWindow);
    typeText(judge->HWindow, "42x");
    EXPECT_EQ(judge->seen, (std::vector<std::string>{"4", "42", "42x"}));
    char text[16];
    judge->GetText(text, sizeof text);
    EXPECT_STREQ(text, "0");
}

TEST_F(ControlsTest, AssignMenuBeforeAndAfterCreation) {
    // Declared before the host, so it is destroyed after the host that was given its address.
    TModule module("Probe", rc::RegisterResourceModule(&kModule));
    THost host;
    host.SetModule(&module);
    // No window exists yet, so the choice has to be kept until Create builds the window with it.
    EXPECT_TRUE(host.AssignMenu("MENU_PROBE"));
    ASSERT_TRUE(host.Create());
    ASSERT_NE(GetMenu(host.HWindow), 0);
    EXPECT_EQ(GetMenuItemCount(GetMenu(host.HWindow)), 2);
    EXPECT_TRUE(host.AssignMenu("MENU_KLEIN"));
    EXPECT_EQ(GetMenuItemCount(GetMenu(host.HWindow)), 1);
    EXPECT_FALSE(host.AssignMenu("FEHLT"));
}

TEST_F(ControlsTest, EditObjectWrapsItsControl) {
    THost host;
    ASSERT_TRUE(host.Create());
    TEdit& e = *host.edit;
    ASSERT_NE(e.HWindow, 0);
    EXPECT_EQ(GetObjectPtr(e.HWindow), &e);
    EXPECT_EQ(GetDlgItem(host.HWindow, 10), e.HWindow);

    char line[8];
    EXPECT_TRUE(e.GetLine(line, sizeof line, 0));
    EXPECT_STREQ(line, "Anfang");
    EXPECT_TRUE(e.GetLine(line, 4, 0)); // cut to the buffer
    EXPECT_STREQ(line, "Anf");
    EXPECT_FALSE(e.GetLine(line, sizeof line, 1));

    e.ClearModify();
    // The end position is exclusive: 1 to 3 in "Anfang" selects "nf", and Insert puts "XY" in its
    // place, giving "AXYang".
    e.SetSelection(1, 3);
    int s = -1, t = -1;
    e.GetSelection(s, t);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(t, 3);
    e.Insert("XY");
    char text[32];
    e.GetText(text, sizeof text);
    EXPECT_STREQ(text, "AXYang");
    e.SetText("");
    EXPECT_EQ(e.GetTextLen(), 0);
}

TEST_F(ControlsTest, ListAndScrollBarObjects) {
    THost host;
    ASSERT_TRUE(host.Create());
    TListBox& l = *host.list;
    for (const char* s : {"Kegel", "Kugel", "Quader"})
        l.AddString(s);
    EXPECT_EQ(l.GetCount(), 3);
    // Searching after index -1 includes the first entry. "Kegel" does not start with "Ku", so
    // "Kugel" at index 1 is selected.
    EXPECT_EQ(l.SetSelString("Ku", -1), 1);
    char sel[16];
    EXPECT_EQ(l.GetSelString(sel, sizeof sel), 5);
    EXPECT_STREQ(sel, "Kugel");
    // Three bytes hold two characters and the terminating zero, and the result is the cut length,
    // not the full one.
    EXPECT_EQ(l.GetSelString(sel, 3), 2);
    EXPECT_STREQ(sel, "Ku");
    l.SetSelIndex(-1);
    EXPECT_EQ(l.GetSelIndex(), -1);
    l.ClearList();
    EXPECT_EQ(l.GetCount(), 0);

    // The bar carries out each scroll action itself and stays in its range.
    TScrollBar& b = *host.bar;
    int lo = -1, hi = -1;
    b.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    b.SetRange(2, 50);
    b.SetPosition(2);
    // Order matters, as each row starts from the position the previous one left: 2, 3, 13, 3, 2,
    // and the second line up stays at the lower bound 2. The thumb value 99 is clamped to 50.
    struct Action {
        WPARAM code;
        int thumb;
        int expected;
    } actions[] = {{SB_LINEDOWN, 0, 3},       {SB_PAGEDOWN, 0, 13}, {SB_PAGEUP, 0, 3},
                   {SB_LINEUP, 0, 2},         {SB_LINEUP, 0, 2},    {SB_BOTTOM, 0, 50},
                   {SB_PAGEDOWN, 0, 50},      {SB_TOP, 0, 2},       {SB_THUMBTRACK, 30, 30},
                   {SB_THUMBPOSITION, 99, 50}};
    for (const Action& a : actions) {
        // The message goes to the host, as a scroll bar reports to its parent; the bar's handle in
        // lParam leads it back to the object.
        SendMessage(host.HWindow, WM_HSCROLL, a.code,
                    MAKELPARAM(static_cast<WORD>(a.thumb), b.HWindow));
        EXPECT_EQ(b.GetPosition(), a.expected) << a.code;
    }
}

} // namespace
