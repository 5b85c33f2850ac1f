/*
 * Checks the tables generated from resource_test.rc through the same lookups a program uses.
 * instance() supplies the module's handle, and the tests pass it to the Find functions and
 * LoadString and compare the results with values written out here. Those values mirror the .rc
 * file, so a change there needs the matching change here. Pointers returned by lookups are
 * asserted non-null before their fields are compared in most places, as a failed ASSERT ends the
 * test before the dereference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testdata/resource_test.h"

// The tables come from testdata/resource_test.rc, compiled and linked into this test.
HINSTANCE tessarundResources_resource_test();

namespace {

// Called afresh in each assertion, so the tests count on the generated function giving the same
// handle every time.
HINSTANCE instance() {
    return tessarundResources_resource_test();
}

TEST(ResourceTest, TheLinkedModuleIsTheProgramInstance) {
    // Holds while this module is the first one registered in the test binary, as the program
    // instance is the first entry of the list.
    EXPECT_EQ(rc::GetProgramInstance(), instance());
    EXPECT_EQ(GetModuleHandle(nullptr), instance());
    // The module is registered as "resource_test"; the upper-case spelling shows that the lookup
    // ignores case.
    EXPECT_EQ(GetModuleHandle("RESOURCE_TEST"), instance());
    ASSERT_NE(rc::FindResourceModule(instance()), nullptr);
    EXPECT_STREQ(rc::FindResourceModule(instance())->name, "resource_test");
}

TEST(ResourceTest, StringTable) {
    // The ids 1 and 65535 probe the low end and the 16-bit limit of the binary search; the texts
    // cover escapes, doubled quotes and UTF-8.
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {TXT_FEHLER, "Fehler"}, {1001, "Zeile\teins\nzwei \"zitiert\" \\ AB \"q\""},
        {1234, "Größe ändern"}, {ID_BASE + 5, "Summe"},
        {1, "gewählt"}, // from the #if branch taken
        {65535, "letzte"},
    };
    for (const Case& c : cases) {
        // Must stay larger than the longest text plus its terminator, or LoadString would cut it
        // and the lengths would differ.
        char buffer[64];
        // The result counts bytes, as strlen does: "Größe ändern" has 12 characters but 15 bytes.
        EXPECT_EQ(LoadString(instance(), c.id, buffer, sizeof buffer),
                  static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
}

TEST(ResourceTest, LoadStringCutsAndFails) {
    // Filled beforehand so that a missing terminator or an untouched buffer would show up in the
    // comparisons.
    char buffer[5] = "xxxx";
    EXPECT_EQ(LoadString(instance(), TXT_FEHLER, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Fehl");
    // Four bytes fit: G, r and the two of "ö". The next byte starts "ß", so the cut falls between
    // characters and stays.
    EXPECT_EQ(LoadString(instance(), 1234, buffer, 5), 4); // ö takes two bytes
    EXPECT_STREQ(buffer, "Grö");
    // Three bytes would end in the middle of "ö", so the cut moves back to two.
    EXPECT_EQ(LoadString(instance(), 1234, buffer, 4), 2); // never half a character
    EXPECT_STREQ(buffer, "Gr");
    // An absent id must also clear the "Gr" left by the call before.
    EXPECT_EQ(LoadString(instance(), 999, buffer, 5), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(instance(), TXT_FEHLER, buffer, 0), 0);
    // Far above the handles given out, so the module lookup fails before any string is searched.
    EXPECT_EQ(LoadString(0x7777, TXT_FEHLER, buffer, 5), 0); // unknown instance
}

TEST(ResourceTest, MenuTree) {
    // The lower-case name also tests that names match regardless of case.
    const rc::MenuTemplate* menu = rc::FindMenuTemplate(instance(), "menu_main");
    ASSERT_NE(menu, nullptr);
    // The counts are asserted, not just expected, because the code below indexes into the items.
    ASSERT_EQ(menu->itemCount, 2);
    const rc::MenuItemTemplate& datei = menu->items[0];
    EXPECT_STREQ(datei.text, "&Datei");
    EXPECT_EQ(datei.flags, rc::kMenuPopup);
    ASSERT_EQ(datei.itemCount, 7);
    // One row per entry of the first popup, in .rc order. The '&' and the tab before a shortcut
    // stay in the text, and popups and separators carry id 0.
    struct Item {
        const char* text;
        UINT id;
        UINT flags;
    } items[] = {
        {"&Neu\tStrg+N", CM_NEU, 0},      {"Ö&ffnen", 102, rc::kMenuGrayed},
        {nullptr, 0, rc::kMenuSeparator}, {"A", 103, rc::kMenuChecked | rc::kMenuInactive},
        {"B", 104, rc::kMenuBreak},       {"C", 105, rc::kMenuBarBreak},
        {"&Mehr", 0, rc::kMenuPopup},
    };
    for (int i = 0; i < 7; ++i) {
        const rc::MenuItemTemplate& m = datei.items[i];
        // A separator's text must be a null pointer, not an empty string.
        if (items[i].text)
            EXPECT_STREQ(m.text, items[i].text) << i;
        else
            EXPECT_EQ(m.text, nullptr) << i;
        EXPECT_EQ(m.id, items[i].id) << i;
        EXPECT_EQ(m.flags, items[i].flags) << i;
    }
    // The last row is itself a popup, so its submenu is followed one level further down.
    ASSERT_EQ(datei.items[6].itemCount, 1);
    EXPECT_STREQ(datei.items[6].items[0].text, "Tief");
    EXPECT_EQ(datei.items[6].items[0].id, 106u);
    EXPECT_EQ(menu->items[1].flags, rc::kMenuPopup | rc::kMenuHelp);
    EXPECT_EQ(menu->items[1].items[0].id, 107u);

    // A number and its "#2" spelling must reach the same entry, hence the comparison of pointers.
    // "2" without the '#' is an ordinary text, which a numbered entry can't match.
    const rc::MenuTemplate* numbered = rc::FindMenuTemplate(instance(), MAKEINTRESOURCE(2));
    ASSERT_NE(numbered, nullptr);
    EXPECT_STREQ(numbered->items[0].text, "Nur");
    EXPECT_EQ(rc::FindMenuTemplate(instance(), "#2"), numbered);
    EXPECT_EQ(rc::FindMenuTemplate(instance(), "2"), nullptr); // a text, not the number
    EXPECT_EQ(rc::FindMenuTemplate(instance(), "MENU_MISSING"), nullptr);
}

TEST(ResourceTest, DialogTemplateWithEveryControlForm) {
    const rc::DialogTemplate* d = rc::FindDialogTemplate(instance(), "Meldung1");
    ASSERT_NE(d, nullptr);
    // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, and DS_SETFONT for the FONT line.
    EXPECT_EQ(d->style, 0x80C800C0u);
    EXPECT_EQ(d->x, 6);
    EXPECT_EQ(d->y, 19);
    EXPECT_EQ(d->cx, 180);
    EXPECT_EQ(d->cy, 76);
    EXPECT_STREQ(d->caption, "Meldung");
    // The class name keeps the case written in the .rc, unlike the short-form control classes
    // below, which are upper case.
    EXPECT_STREQ(d->className, "BorDlg");
    EXPECT_STREQ(d->menuName, "MENU_MAIN");
    EXPECT_EQ(d->pointSize, 8);
    EXPECT_STREQ(d->faceName, "Helv");

    // Styles are WS_CHILD | WS_VISIBLE (0x50000000), the form's defaults and the given bits.
    struct Item {
        // Rows follow the order of the controls in the .rc. In the "Ok" row 0x50010001 is
        // 0x50000000 for child and visible, 0x00010000 for WS_TABSTOP and 1 for the default push
        // button. An id of 0xFFFF is -1 in 16 bits, and the last two rows hold an icon's name in
        // place of a text.
        const char* className;
        const char* text;
        UINT id;
        DWORD style;
        DWORD exStyle;
        int x, y, cx, cy;
    } expected[] = {
        {"BorShade", "Text", 101, 0x50000001, 0, 1, 2, 3, 4},
        {"BUTTON", "", 102, 0x50010003, 0x20, 5, 6, 7, 8},
        {"STATIC", "links", 0xFFFF, 0x50020000, 0, 10, 11, 12, 13},
        {"STATIC", "rechts", 0xFFFF, 0x50020082, 0, 10, 11, 12, 13},
        {"STATIC", "mitte", 103, 0x50020001, 0, 10, 11, 12, 13},
        {"BUTTON", "Push", 104, 0x58000000, 0, 1, 1, 1, 1}, // NOT WS_TABSTOP | WS_DISABLED
        {"BUTTON", "Ok", 1, 0x50010001, 0, 1, 1, 1, 1},
        {"BUTTON", "Check", 105, 0x50010002, 0, 1, 1, 1, 1},
        {"BUTTON", "Auto", 106, 0x50010003, 0, 1, 1, 1, 1},
        {"BUTTON", "Radio", 107, 0x50010004, 0, 1, 1, 1, 1},
        {"BUTTON", "AutoRadio", 108, 0x50010009, 0, 1, 1, 1, 1},
        {"BUTTON", "Gruppe", 109, 0x50000007, 0, 1, 1, 1, 1},
        {"EDIT", "", 110, 0x50810480, 0, 1, 1, 1, 1},
        {"LISTBOX", "", 111, 0x50A00003, 0, 1, 1, 1, 1},
        {"COMBOBOX", "", 112, 0x50010003, 0, 1, 1, 1, 1},
        {"SCROLLBAR", "", 113, 0x50000001, 0, 1, 1, 1, 1},
        {"STATIC", "APP", 114, 0x50000003, 0, 20, 21, 0, 0},
        {"STATIC", "#7", 115, 0x50000083, 0, 20, 21, 0, 0},
    };
    // Equal counts keep expected[i] within bounds in the loop.
    ASSERT_EQ(d->itemCount, static_cast<int>(std::size(expected)));
    for (int i = 0; i < d->itemCount; ++i) {
        const rc::DialogItemTemplate& c = d->items[i];
        const Item& e = expected[i];
        EXPECT_STREQ(c.className, e.className) << i;
        EXPECT_STREQ(c.text, e.text) << i;
        EXPECT_EQ(c.id, e.id) << i;
        EXPECT_EQ(c.style, e.style) << i;
        EXPECT_EQ(c.exStyle, e.exStyle) << i;
        // Comparing the four numbers as one vector makes a failure print the whole rectangle.
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}),
                  (std::vector<int>{e.x, e.y, e.cx, e.cy}))
            << i;
    }

    // A bare template: the default style, no caption, class, menu or font.
    const rc::DialogTemplate* open = rc::FindDialogTemplate(instance(), MAKEINTRESOURCE(32512));
    ASSERT_NE(open, nullptr);
    // WS_POPUP 0x80000000, WS_BORDER 0x00800000 and WS_SYSMENU 0x00080000 add up to this value.
    // Parts left out of the template are null pointers, not empty strings.
    EXPECT_EQ(open->style, 0x80880000u);
    EXPECT_EQ(open->caption, nullptr);
    EXPECT_EQ(open->className, nullptr);
    EXPECT_EQ(open->faceName, nullptr);
    EXPECT_EQ(open->itemCount, 0);
}

TEST(ResourceTest, ImagesByNameAndNumber) {
    const rc::ImageResource* stop = rc::FindBitmapResource(instance(), "STOP");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->size, 70u);
    // A BMP file begins with the letters BM, so the stored bytes are the image file from its
    // header on.
    EXPECT_EQ(std::memcmp(stop->bytes, "BM", 2), 0);
    EXPECT_EQ(rc::FindBitmapResource(instance(), MAKEINTRESOURCE(263))->size, 70u);
    const void* bytes = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(rc::LookupBitmapBytes(instance(), "stop", &bytes, &size));
    // The same address shows that the lookup hands out the table's own bytes and makes no copy.
    EXPECT_EQ(bytes, stop->bytes);
    EXPECT_FALSE(rc::LookupBitmapBytes(instance(), "BMP_MISSING", &bytes, &size));

    const rc::ImageResource* cursor = rc::FindCursorResource(instance(), "cursor_kreuz");
    ASSERT_NE(cursor, nullptr);
    // The hotspot is already in the resource entry; LookupCursorBytes returns only bytes and size.
    EXPECT_EQ(cursor->hotspotX, 2);
    EXPECT_EQ(cursor->hotspotY, 3);
    // The length is given because the image bytes need not end in a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cursor->bytes), 9), "/* XPM */");
    // The flag picks the table: the same name is found among the cursors and not among the icons.
    EXPECT_TRUE(rc::LookupCursorBytes(instance(), "CURSOR_KREUZ", false, &bytes, &size));
    EXPECT_FALSE(rc::LookupCursorBytes(instance(), "CURSOR_KREUZ", true, &bytes, &size));
    EXPECT_TRUE(rc::LookupCursorBytes(instance(), "APP", true, &bytes, &size));
    // Kinds are separate: the icon is no bitmap.
    EXPECT_EQ(rc::FindBitmapResource(instance(), "APP"), nullptr);
    // Instance 0 is below the first module handle, so even a name that exists is not found.
    EXPECT_EQ(rc::FindIconResource(0, "APP"), nullptr);
}

} // namespace
