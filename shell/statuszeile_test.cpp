// The status line: its background strip follows the width, texts are cut and cleared.
#include <gtest/gtest.h>

#include "shell/shell_test_fixture.h"
#include "shell/statuszeile.h"

namespace {

using namespace shell_test;

using StatuszeileTest = ShellTest;

TEST_F(StatuszeileTest, AfterWideningTheStripKeepsItsEndColumnsAndSpansTheWidth) {
    // The resize has to reach the status line and make it rebuild its strip before the picture is
    // taken.
    MoveWindow(rahmen->HWindow, 0, 0, 900, 400, TRUE);
    platform::testing::pump();
    HWND zeile = rahmen->Statuszeile->HWindow;
    RECT r;
    GetClientRect(zeile, &r);
    RECT c;
    GetClientRect(rahmen->HWindow, &c);
    ASSERT_EQ(r.right, c.right);
    platform::testing::Image bild = platform::testing::capture(zeile);

    HDC schirm = GetDC(0);
    HDC mem = CreateCompatibleDC(schirm);
    HBITMAP vorlage = LoadBitmap(ShellInstanz(), "STATUSLINE");
    ASSERT_NE(vorlage, 0);
    HGDIOBJ alt = SelectObject(mem, vorlage);
    const int w = r.right;
    // Differing pixels are summed, so a broken strip gives one failure instead of up to 200.
    int abweichend = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The strip is painted one pixel down, below the line in row 0, hence y + 1. The right
            // end is compared with template columns 59 to 63.
            abweichend += bild.at(x, y + 1) != GetPixel(mem, x, y);
            abweichend += bild.at(w - 5 + x, y + 1) != GetPixel(mem, 59 + x, y);
        }
    }
    EXPECT_EQ(abweichend, 0);
    SelectObject(mem, alt);
    DeleteObject(vorlage);
    DeleteDC(mem);
    ReleaseDC(0, schirm);
}

TEST_F(StatuszeileTest, TextAndCoordinatesAreDrawnIntoTheirParts) {
    HWND zeile = rahmen->Statuszeile->HWindow;
    platform::testing::pump();
    // Taken before any change; all later pictures are compared with this one.
    const platform::testing::Image leer = platform::testing::capture(zeile);
    const int W = rahmen->Statuszeile->W;
    // Counts the pixels that differ from the empty line in columns x0 up to, but not including,
    // x1.
    auto unterschiede = [&](const platform::testing::Image& b, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = x0; x < x1; ++x)
                n += b.at(x, y) != leer.at(x, y);
        return n;
    };
    rahmen->SetStatusText("Hinweis");
    platform::testing::pump();
    platform::testing::Image mitText = platform::testing::capture(zeile);
    EXPECT_GT(unterschiede(mitText, W + 7, leer.width), 0);
    // The separator starts at W - 5, so this range is the coordinate area alone, which a text must
    // not touch.
    EXPECT_EQ(unterschiede(mitText, 0, W - 5), 0);

    double xyz[3] = {1.5, -20, 4096.5};
    SendMessage(rahmen->HWindow, WMU_KOORDINATEN, 0, reinterpret_cast<LPARAM>(xyz));
    // No pump is needed, since the coordinates are drawn while the message is handled.
    platform::testing::Image mitZahlen = platform::testing::capture(zeile);
    EXPECT_GT(unterschiede(mitZahlen, 0, W - 5), 0);
    // Clearing the text leaves the coordinates.
    SendMessage(rahmen->HWindow, wmShowHint, 0, 0);
    platform::testing::pump();
    platform::testing::Image ohneText = platform::testing::capture(zeile);
    // Equal to the empty picture again: the redraw must remove the old text completely and still
    // draw the stored coordinates.
    EXPECT_EQ(unterschiede(ohneText, W + 7, leer.width), 0);
    EXPECT_GT(unterschiede(ohneText, 0, W - 5), 0);
}

} // namespace
