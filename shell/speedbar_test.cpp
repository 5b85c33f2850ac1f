// The speed bars: hints, presses, choosers and the follow rules, on the frame's mode bars.
#include <gtest/gtest.h>

#include "shell/modus_speedbars.h"
#include "shell/shell_test_fixture.h"
#include "shell/statuszeile.h"

namespace {

using namespace shell_test;
using platform::testing::MessageLog;
using platform::testing::pump;

// Results are read at the frame: commands are taken from its message log, and a chooser is looked
// up among its child windows rather than through the bar.
class SpeedBarTest : public ShellTest {
protected:
    // Commands posted to the frame since the log started.
    std::vector<WPARAM> befehle(const MessageLog& log) const {
        std::vector<WPARAM> r;
        // Only posted messages count. A WM_COMMAND that a test sends to the frame itself with
        // SendMessage is left out.
        for (const auto& e : log.entries())
            if (e.hwnd == rahmen->HWindow && e.message == WM_COMMAND && e.posted)
                r.push_back(e.wParam);
        return r;
    }
    // Returns the first chooser found, or null when none is open, so it cannot show whether a
    // second one exists.
    TSpeedPopup* popup() const {
        for (TWindowsObject* c : rahmen->ChildList())
            if (auto* p = dynamic_cast<TSpeedPopup*>(c)) return p;
        return nullptr;
    }
    static LPARAM punkt(int x, int y) { return MAKELPARAM(x, y); }
};

TEST_F(SpeedBarTest, HoverShowsTheHintOnceAndLeavingTheBarClearsIt) {
    TSpeedBar* bar = rahmen->SpeedBar;
    MessageLog log({rahmen->HWindow});
    // 30 / 24 and 40 / 24 both give column 1, and y = 10 and 20 both lie in row 0. The second move
    // therefore stays in the cell and must not post the hint again.
    SendMessage(bar->HWindow, WM_MOUSEMOVE, 0, punkt(30, 10));
    SendMessage(bar->HWindow, WM_MOUSEMOVE, 0, punkt(40, 20)); // same cell
    pump();
    EXPECT_EQ(log.count(wmShowHint, rahmen->HWindow), 1);
    EXPECT_STREQ(rahmen->Statuszeile->Text, "Öffnen eines Projektes");
    SendMessage(bar->HWindow, WM_MOUSEMOVE, 0, punkt(200, 10)); // outside the bar
    pump();
    EXPECT_STREQ(rahmen->Statuszeile->Text, "");
}

TEST_F(SpeedBarTest, APostedHintStaysValidWhenAModeSwitchDeletesTheBar) {
    // The move only queues the hint. The mode switch is sent and so finishes first, and pump
    // delivers the hint afterwards; its text must not point into the deleted bar's buttons.
    SendMessage(rahmen->SpeedBar->HWindow, WM_MOUSEMOVE, 0, punkt(5, 5));
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2); // the old bar is gone before the hint arrives
    pump();
    EXPECT_STREQ(rahmen->Statuszeile->Text, "Neues Projekt erzeugen");
}

TEST_F(SpeedBarTest, ReleaseSendsThePressedButtonsCommandWhereverTheMouseIs) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    int i;
    // Asserted because x is computed from i, which is -1 when no button has the command.
    ASSERT_EQ(bar->FindButton(110, i), 1);
    const int x = i * 24 + 12;
    // On the button, one cell to the right, below the bar and left of it. The command belongs to
    // the cell that was pressed, not to the one under the release.
    const POINT loslassen[] = {{x, 12}, {x + 24, 12}, {x, 200}, {-50, 12}};
    for (POINT p : loslassen) {
        // A new log in each pass, so that exactly one command is expected each time.
        MessageLog log({rahmen->HWindow});
        platform::testing::press(bar->HWindow, x, 12);
        EXPECT_EQ(bar->GedrueckteZelle.x, i);
        platform::testing::release(bar->HWindow, p.x, p.y);
        EXPECT_EQ(befehle(log), std::vector<WPARAM>{110}) << p.x << "," << p.y;
        // The pressed cell and the mouse capture must both be given back, or the next press would
        // start from old state.
        EXPECT_EQ(bar->GedrueckteZelle.x, -1);
        EXPECT_EQ(GetCapture(), 0);
    }
}

TEST_F(SpeedBarTest, SeparatorsAndGreyedButtonsSendNothing) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    MessageLog log({rahmen->HWindow});
    platform::testing::click(bar->HWindow, 3 * 24 + 12, 12); // separator
    // The message goes to the frame, not to the bar, so this also covers the frame passing it on.
    SendMessage(rahmen->HWindow, WMU_BEFEHL_GRAU, 0, 111);
    int i;
    bar->FindButton(111, i);
    platform::testing::click(bar->HWindow, i * 24 + 12, 12);
    EXPECT_TRUE(befehle(log).empty());
    EXPECT_EQ(bar->GedrueckteZelle.x, -1);
}

TEST_F(SpeedBarTest, PressExclusivelyReleasesEveryOtherButton) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    // All buttons are set to pressed directly, so that a button the message fails to release shows
    // up in the loop below.
    for (int k = 0; k < bar->Anzahl; ++k)
        bar->Knoepfe[k].Gedrueckt = 1;
    SendMessage(bar->HWindow, WMU_KNOPF_DRUECKEN, 0, 111);
    for (int k = 0; k < bar->Anzahl; ++k)
        EXPECT_EQ(bar->Knoepfe[k].Gedrueckt, bar->Knoepfe[k].Befehl == 111 ? 1 : 0) << k;
    SendMessage(bar->HWindow, WMU_KNOPF_LOESEN, 0, 111);
    int i;
    bar->FindButton(111, i);
    EXPECT_EQ(bar->Knoepfe[i].Gedrueckt, 0);
}

TEST_F(SpeedBarTest, AChoiceInTheChooserSendsItsCommandAndTheButtonFollows) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    // Kept to compare handles after the choice, when the button must show another picture.
    HBITMAP vorher = bar->Knoepfe[0].Bitmap;
    platform::testing::click(bar->HWindow, 12, 12); // 115: the view chooser
    TSpeedPopup* p = popup();
    ASSERT_NE(p, nullptr);
    RECT b, r;
    GetWindowRect(bar->HWindow, &b);
    GetWindowRect(p->HWindow, &r);
    // Button 115 is in column 0, so the chooser's corner must coincide with the bar's. Its three
    // choices, one per row, make the height 3 * 24 = 72.
    EXPECT_EQ(r.left, b.left);
    EXPECT_EQ(r.top, b.top);
    EXPECT_EQ(r.bottom - r.top, 72);
    ASSERT_EQ(p->Anzahl, 3);
    EXPECT_EQ(p->Knoepfe[1].Befehl, 103);

    MessageLog log({rahmen->HWindow});
    // y = 24 + 12 = 36 gives row 36 / 24 = 1, the second choice, whose command is 103.
    platform::testing::click(p->HWindow, 12, 24 + 12);
    EXPECT_EQ(befehle(log), std::vector<WPARAM>{103});
    EXPECT_EQ(popup(), nullptr);
    EXPECT_NE(bar->Knoepfe[0].Bitmap, vorher); // now the picture of the left view
}

TEST_F(SpeedBarTest, AClickBesideTheChoosersCellsSelectsNothing) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    // Left, above, right and below. x = 30 is past the single 24-pixel column; y = 4 * 24 + 4 =
    // 100 is in row 4, which is outside only while this chooser has at most four rows.
    const POINT daneben[] = {{-10, 12}, {12, -10}, {30, 12}, {12, 4 * 24 + 4}};
    for (POINT d : daneben) {
        // Each pass needs a new chooser, because a click beside the cells closes it as well.
        SendMessage(rahmen->HWindow, WM_COMMAND, 119, 0);
        pump();
        TSpeedPopup* p = popup();
        ASSERT_NE(p, nullptr);
        MessageLog log({rahmen->HWindow});
        platform::testing::click(p->HWindow, d.x, d.y);
        EXPECT_TRUE(befehle(log).empty()) << d.x << "," << d.y;
        EXPECT_EQ(popup(), nullptr);
    }
}

TEST_F(SpeedBarTest, TheChooserFollowsItsBarAndGoesWithIt) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    auto* interaktor = reinterpret_cast<TInteract*>(&bar); // never called: no command hook
    // Set before the chooser opens, to check that opening hands the interactor over. The later
    // call with null checks that a change also reaches a chooser already open.
    bar->SetInteractor(interaktor);
    for (int mal = 0; mal < 2; ++mal) { // a second chooser replaces the first
        SendMessage(rahmen->HWindow, WM_COMMAND, 115, 0);
        pump();
    }
    // Counted here because popup() stops at the first chooser and would not notice one left over.
    int choosers = 0;
    for (TWindowsObject* c : rahmen->ChildList())
        choosers += dynamic_cast<TSpeedPopup*>(c) != nullptr;
    EXPECT_EQ(choosers, 1);
    TSpeedPopup* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bar->OffeneAuswahl, p);
    EXPECT_EQ(p->Interaktor, interaktor);
    bar->SetInteractor(nullptr);
    EXPECT_EQ(p->Interaktor, nullptr);

    // A mode switch deletes the bar: its chooser is closed with it.
    HWND fenster = p->HWindow;
    // After this call neither bar nor p may be used. The checks rely on the saved window handle
    // and on the frame's new bar.
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 1);
    pump();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(IsWindow(fenster));
    EXPECT_EQ(rahmen->SpeedBar->OffeneAuswahl, nullptr);
}

TEST_F(SpeedBarTest, FloatingBarsTakeTheirHeightRule) {
    TSpeedBar* schwebend = new TTransformSpeedBar(rahmen, "", 0);
    // The size is read from Attr straight after construction. Without a fixed caption height it is
    // the system's caption plus one row of 24; the width 72 is three columns.
    EXPECT_EQ(schwebend->Attr.H, GetSystemMetrics(SM_CYCAPTION) + 24);
    EXPECT_EQ(schwebend->Attr.W, 72);
    delete schwebend;
    TSpeedBar* start = new TStartSpeedBar(rahmen, "Tools", 0);
    // One row of 24 leaves 45 - 24 = 21 for the caption, whatever the system's own height is.
    EXPECT_EQ(start->Attr.H, 45);
    delete start;
    TSpeedBar* spline = new TSpline2DSpeedBar(rahmen, "Tools", 1);
    EXPECT_EQ(spline->Anzahl, 14);
    int i;
    EXPECT_EQ(spline->FindButton(115, i), 0);
    delete spline;
}

TEST_F(SpeedBarTest, DrawBitmapPartDrawsNothingForAPartBeyondTheBitmap) {
    HDC schirm = GetDC(0);
    HDC ziel = CreateCompatibleDC(schirm);
    HBITMAP flaeche = CreateCompatibleBitmap(schirm, 30, 30);
    HGDIOBJ alt = SelectObject(ziel, flaeche);
    // White marks untouched pixels, so the centre pixel tells whether anything was copied.
    PatBlt(ziel, 0, 0, 30, 30, WHITENESS);
    HBITMAP bild = LoadBitmap(ShellInstanz(), MAKEINTRESOURCE(209));
    ASSERT_NE(bild, 0);
    // Columns 1 to 24 are asked for, but the last one in the picture is 23. The whole copy must be
    // dropped, not just the missing column.
    DrawBitmapPart(ziel, bild, 0, 0, 1, 0, 24, 24, SRCCOPY); // one column too far
    EXPECT_EQ(GetPixel(ziel, 12, 12), RGB(255, 255, 255));
    DrawBitmapPart(ziel, bild, 0, 0, 0, 0, 24, 24, SRCCOPY);
    EXPECT_NE(GetPixel(ziel, 12, 12), RGB(255, 255, 255));
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(ziel, alt);
    DeleteObject(bild);
    DeleteObject(flaeche);
    DeleteDC(ziel);
    ReleaseDC(0, schirm);
}

} // namespace
