// The look-alike controls: clicks and keys, their pictures, and the grey dialog class.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/bwcc/bwcc.h"
#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resource.h"
#include "platform/testing/testkit.h"
#include "platform/user/user.h"

namespace {

using namespace platform::testing;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr COLORREF kGrey = RGB(192, 192, 192);

// recordingProc is a plain function and cannot see the fixture, so SetUp points this at the
// fixture's list; null means that nothing is recorded.
std::vector<std::pair<WPARAM, LPARAM>>* commands = nullptr;

LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A control's notification arrives with its id in wParam and its handle and code packed in
    // lParam, the 16-bit layout; the pair is kept as it came.
    if (msg == WM_COMMAND && commands) commands->push_back({wParam, lParam});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class BwccTest : public WindowTest {
protected:
    // The list is hooked up before the parent window exists. RegisterBwccClasses may run for each
    // test, since repeated calls do nothing.
    void SetUp() override {
        WindowTest::SetUp();
        RegisterBwccClasses();
        commands = &seen;
        std::string cls = registerClass(recordingProc, 0, GetSysColorBrush(COLOR_WINDOW));
        parent = CreateWindow(cls.c_str(), "Eltern", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0,
                              nullptr);
        ASSERT_NE(parent, 0);
    }
    void TearDown() override {
        // Unhooked before the base class cleans up, so a late WM_COMMAND is not written to the
        // list.
        commands = nullptr;
        WindowTest::TearDown();
    }
    HWND child(LPCSTR cls, LPCSTR text, int id, DWORD style, int x, int y, int w, int h) {
        // For a child window the menu argument carries the control id. UpdateWindow brings the
        // first paint at once, so pixels can be read without running a message loop.
        HWND hwnd = CreateWindow(cls, text, kChild | style, x, y, w, h, parent,
                                 static_cast<HMENU>(id), 0, nullptr);
        UpdateWindow(hwnd);
        return hwnd;
    }
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    HWND parent = 0;
};

TEST_F(BwccTest, OkAndCancelGlyphsStayInsideTheirButton) {
    // The file dialog's buttons: 37 x 25 dialog units of "Helv 8".
    HFONT helv = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    struct Case {
        int id;
        const char* text;
        COLORREF glyph;
    };
    for (const Case& c :
         {Case{IDOK, "&Ok", RGB(0, 128, 0)}, Case{IDCANCEL, "&Cancel", RGB(192, 0, 0)}}) {
        SCOPED_TRACE(c.text);
        // Low style bits of 0 make this a non-default button with a one-pixel frame. paintButton
        // then has 63 - 4 = 59 pixels of room, 18 + 4 of them for glyph and gap; a text wider than
        // 37 would be left out and fail the check below.
        HWND btn = child("BorBtn", c.text, c.id, WS_TABSTOP, 10, 10, 65, 40);
        SendMessage(btn, WM_SETFONT, helv, TRUE);
        UpdateWindow(btn);
        Image img = capture(btn);
        // Start values that no pixel can give: a left edge beyond the picture and right edges
        // before it. If nothing matches, glyphRight stays -1 and the ASSERT below stops the test.
        int glyphLeft = img.width, glyphRight = -1, textRight = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                COLORREF p = img.at(x, y);
                if (p == c.glyph) {
                    glyphLeft = std::min(glyphLeft, x);
                    glyphRight = std::max(glyphRight, x);
                }
                // The outer frame has the same colour as the text, so a margin keeps it out of the
                // search.
                if (p == RGB(0, 0, 0) && y > 8 && y < img.height - 8 && x > 8 && x < img.width - 8)
                    textRight = std::max(textRight, x);
            }
        ASSERT_GE(glyphRight, 0) << "the glyph is drawn";
        EXPECT_GE(glyphLeft, 5) << "clear of frame and bevel";
        EXPECT_GT(textRight, glyphRight) << "the text stands beside it";
        EXPECT_LE(textRight, img.width - 5);
        DestroyWindow(btn);
    }
    DeleteObject(helv);
}

TEST_F(BwccTest, ButtonClicksAndKeysReportBnClicked) {
    HWND btn = child("BorBtn", "Los", 5, WS_TABSTOP, 10, 10, 60, 24);
    ASSERT_NE(btn, 0);
    click(btn, 10, 10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 5);
    EXPECT_EQ(seen[0].second, MAKELPARAM(btn, BN_CLICKED));

    // Pressed, dragged off and released outside: no click.
    press(btn, 10, 10);
    // The point (100, 100) lies outside the 60 x 24 button, so the release counts as a cancelled
    // press and the list stays at one entry; the space key below makes it two.
    moveMouse(btn, 100, 100, MK_LBUTTON);
    release(btn, 100, 100);
    EXPECT_EQ(seen.size(), 1u);

    SetFocus(btn);
    pressKey(btn, VK_SPACE);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(SendMessage(btn, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
}
} // namespace

namespace {

// A memory bitmap of one colour with a different left column block.
HBITMAP makeBitmap(int w, int h, COLORREF left, COLORREF right) {
    // The bitmap is made compatible with the screen: a new memory DC holds a monochrome bitmap,
    // and one made from it would lose the colours.
    HDC screen = GetDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH a = CreateSolidBrush(left), b = CreateSolidBrush(right);
    RECT l{0, 0, w / 2, h}, r{w / 2, 0, w, h};
    FillRect(mem, &l, a);
    FillRect(mem, &r, b);
    SelectObject(mem, old);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(mem);
    ReleaseDC(0, screen);
    return bmp;
}

TEST_F(BwccTest, BitmapButtonShowsItsPicturesAndHighlight) {
    HWND btn = child("BorBtn", "Button", 103, BBS_BITMAP, 10, 10, 48, 64);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    HBITMAP normal = makeBitmap(48, 64, red, blue);
    HBITMAP pressed = makeBitmap(48, 64, green, green);
    HBITMAP bits[3] = {normal, pressed, normal};
    // WM_USER + 14 is BBM_SETBITS and WM_USER + 3, used below, is BM_SETSTATE, so the test also
    // pins the numbers behind the names.
    SendMessage(btn, WM_USER + 14, 0, reinterpret_cast<LPARAM>(bits));
    UpdateWindow(btn);
    EXPECT_EQ(pixel(btn, 5, 30), red);
    EXPECT_EQ(pixel(btn, 40, 30), blue);

    SendMessage(btn, WM_USER + 3, 1, 0);
    EXPECT_EQ(SendMessage(btn, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    UpdateWindow(btn);
    EXPECT_EQ(pixel(btn, 40, 30), green);
    SendMessage(btn, WM_USER + 3, 0, 0);
    UpdateWindow(btn);
    EXPECT_EQ(pixel(btn, 40, 30), blue);

    // A picture of another size is stretched over the button.
    HBITMAP small = makeBitmap(24, 32, blue, red);
    HBITMAP same[3] = {small, small, small};
    SendMessage(btn, WM_USER + 14, 0, reinterpret_cast<LPARAM>(same));
    UpdateWindow(btn);
    // From 24 x 32 to 48 x 64 everything doubles: the border between the colours moves from column
    // 12 to 24, with 5 left of it and 44 right.
    EXPECT_EQ(pixel(btn, 5, 60), blue);
    EXPECT_EQ(pixel(btn, 44, 2), red);
    for (HBITMAP b : {normal, pressed, small})
        DeleteObject(b);
}

TEST_F(BwccTest, PushButtonsAreBevelledAndCarryTheirGlyphs) {
    struct Case {
        int id;
        COLORREF glyph;
        int minimum; // pixels of the glyph colour
    } cases[] = {
        {IDOK, RGB(0, 128, 0), 10}, {IDCANCEL, RGB(192, 0, 0), 10}, {7, RGB(0, 128, 0), 0}};
    for (const Case& c : cases) {
        HWND btn = child("BorBtn", "Text", c.id, 0, 10, 80, 80, 28);
        Image img = capture(btn);
        EXPECT_GE(countColor(img, c.glyph), c.minimum) << c.id;
        // Id 7 has no glyph: its minimum of 0 turns the check round, and neither glyph colour may
        // appear.
        if (c.minimum == 0) {
            EXPECT_EQ(countColor(img, RGB(192, 0, 0)) + countColor(img, c.glyph), 0);
        }
        // Column and row 0 are the frame, 1 and 2 the light bevel; at the far side the shadow
        // takes columns 77 and 78 and rows 25 and 26. The glyph box starts at row 5, so row 4 is
        // bare face.
        EXPECT_EQ(img.at(2, 2), RGB(255, 255, 255));   // raised: light upper edge
        EXPECT_EQ(img.at(77, 25), RGB(128, 128, 128)); // dark lower edge
        EXPECT_EQ(img.at(40, 4), kGrey);               // the face
        SendMessage(btn, BM_SETSTATE, 1, 0);
        UpdateWindow(btn);
        EXPECT_EQ(pixel(btn, 1, 1), RGB(128, 128, 128)); // pushed in
        DestroyWindow(btn);
    }
}

TEST_F(BwccTest, CheckAndRadioBoxes) {
    HWND check = child("BorCheck", "Haken", 20, WS_TABSTOP | BS_AUTOCHECKBOX, 10, 10, 100, 16);
    HWND r1 =
        child("BorRadio", "Eins", 21, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 30, 100, 16);
    HWND r2 = child("BorRadio", "Zwei", 22, BS_AUTORADIOBUTTON, 10, 50, 100, 16);
    // WS_GROUP here starts a new group and so ends the one of r1 and r2.
    HWND fixed = child("BorCheck", "Fest", 23, WS_GROUP | BS_CHECKBOX, 10, 70, 100, 16);
    struct Step {
        HWND target;
        LRESULT check, r1, r2, fixed;
    } steps[] = {
        {check, 1, 0, 0, 0}, {check, 0, 0, 0, 0}, {r1, 0, 1, 0, 0},
        {r2, 0, 0, 1, 0},    {fixed, 0, 0, 1, 0}, // a plain check box only reports the click
    };
    // The steps build on each other. A click gives exactly one notification, also when r2 clears
    // r1, because BM_SETCHECK reports nothing; the point (4, 8) lies on the box itself.
    for (const Step& s : steps) {
        std::size_t before = seen.size();
        click(s.target, 4, 8);
        EXPECT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().second, MAKELPARAM(s.target, BN_CLICKED));
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), s.check);
        EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), s.r1);
        EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), s.r2);
        EXPECT_EQ(SendMessage(fixed, BM_GETCHECK, 0, 0), s.fixed);
    }
    SendMessage(fixed, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(fixed, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(r1, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(BwccTest, AGroupFrameNamedAfterTheControlsItGroupsLeavesThemVisible) {
    HWND knopf = child("BorBtn", "&Ok", IDOK, BS_DEFPUSHBUTTON, 40, 50, 60, 24);
    // Created after the button and enclosing it: the frame covers (10, 10) to (210, 130), the
    // button (40, 50) to (100, 74).
    HWND rahmen = child("BorShade", "Gruppe", 101, BSS_GROUP, 10, 10, 200, 120);
    ASSERT_NE(knopf, 0);
    ASSERT_NE(rahmen, 0);
    platform::testing::pump();
    const auto eigen = platform::testing::capture(knopf);
    // The parent is grabbed with its children as they stack, while eigen shows the button alone;
    // equal pixels mean that nothing lies over it.
    QImage bild = platform::core::widgetOf(parent)->grab().toImage();
    int gleich = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) {
            QRgb c = bild.pixel(40 + x, 50 + y);
            gleich += RGB(qRed(c), qGreen(c), qBlue(c)) == eigen.at(x, y);
        }
    EXPECT_EQ(gleich, 60 * 24) << "the frame covers the button";
    // The frame's own bevel still shows.
    QRgb kante = bild.pixel(10, 80);
    // Column 10 is the left edge of the frame, clear of the button.
    EXPECT_NE(RGB(qRed(kante), qGreen(kante), qBlue(kante)), RGB(192, 192, 192));
}

// ---- The dialog class ------------------------------------------------------------------------

const rc::DialogItemTemplate kItems[] = {
    {"BorShade", "Gruppe", 101, kChild | BSS_GROUP, 0, 4, 4, 112, 30},
    {"BorShade", "", 104, kChild | BSS_HDIP, 0, 0, 38, 120, 2},
    {"BorBtn", "&Ok", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 44, 40, 20},
};
const rc::DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    0,
                                    10,
                                    10,
                                    120,
                                    70,
                                    "Meldung",
                                    "BorDlg",
                                    nullptr,
                                    0,
                                    nullptr,
                                    kItems,
                                    static_cast<int>(std::size(kItems))};
const rc::DialogEntry kDialogs[] = {{{"BORPROBE", 0}, &kDialog}};
const rc::ResourceModule kModule = {"borprobe", nullptr, 0,       nullptr, 0,       kDialogs, 1,
                                    nullptr,    0,       nullptr, 0,       nullptr, 0};

// Ends the dialog with the command's id, as dialog procedures do.
BOOL endingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    // wParam holds the plain id, which becomes the result of DialogBox. TRUE for WM_INITDIALOG
    // lets the dialog manager set the first focus.
    if (msg == WM_COMMAND) {
        EndDialog(dlg, wParam);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

TEST_F(BwccTest, BorDlgRunsModallyAndEscapeGivesCancel) {
    HINSTANCE instance = rc::RegisterResourceModule(&kModule);
    COLORREF face = 0;
    int dipDark = 0, dipLight = 0, frameDark = 0;
    // DialogBox does not return until the dialog ends, so the pictures are taken in this hook
    // while it runs; the locals it fills by reference live on for the checks afterwards.
    onDialog("BORPROBE", [&](HWND dlg) {
        UpdateWindow(dlg);
        face = pixel(dlg, 2, 2);
        HWND line = GetDlgItem(dlg, 104);
        UpdateWindow(line);
        Image dip = capture(line);
        dipDark = countColor(dip, RGB(128, 128, 128));
        dipLight = countColor(dip, RGB(255, 255, 255));
        HWND group = GetDlgItem(dlg, 101);
        UpdateWindow(group);
        frameDark = countColor(capture(group), RGB(128, 128, 128));
        HWND focus = GetFocus();
        // Sent to the focused control, as a real key would be. The dialog manager turns Escape
        // into WM_COMMAND with IDCANCEL, even though the template has no such button.
        PostMessage(focus ? focus : dlg, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessage(dlg, WM_COMMAND, 77, 0); // ends a dialog that Escape failed to end
    });
    // A result of 77 would mean that Escape did not work and the command queued behind it ended
    // the dialog.
    EXPECT_EQ(DialogBox(instance, "BORPROBE", 0, endingProc), IDCANCEL);
    EXPECT_EQ(face, kGrey);
    EXPECT_GT(dipDark, 0); // a dip: a dark line over a light one
    EXPECT_GT(dipLight, 0);
    EXPECT_GT(frameDark, 0);
    EXPECT_GT(BWCCGetVersion(), 0);
    // In 16-bit Windows, LoadLibrary results below 32 are error codes and a library handle is
    // greater.
    EXPECT_GT(LoadLibrary("BWCC.DLL"), 32);
}

} // namespace
