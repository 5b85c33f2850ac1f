// Painting: update regions, WM_PAINT with BeginPaint, erasing, and drawing outside WM_PAINT.
#include <vector>

#include "platform/testing/testkit.h"

namespace {

using platform::testing::capture;
using platform::testing::pixel;
using platform::testing::pump;

// Checks which pixels change and which messages arrive when a window is invalidated, erased or
// drawn on directly. The window procedure fills far more than its window in blue and records what
// BeginPaint told it, so blue pixels show the clip and the records show the paint rectangle and
// erase flag. make() pumps the first painting away and empties the records, so each test counts
// from zero. Tests then invalidate, call pump() or UpdateWindow, and look at records and pixels.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF White = RGB(255, 255, 255);

struct PaintRecord {
    RECT rcPaint;
    BOOL fErase;
};
std::vector<PaintRecord> paints;

// Paints its whole client area blue; the DC's clip decides what really changes.
LRESULT paintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Recorded after BeginPaint, so fErase already reflects the answer to WM_ERASEBKGND.
        paints.push_back({ps.rcPaint, ps.fErase});
        RECT all{0, 0, 1000, 1000};
        HBRUSH blue = CreateSolidBrush(Blue);
        FillRect(dc, &all, blue);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PaintTest : public platform::testing::WindowTest {
protected:
    // Showing the window makes it paint once; that is pumped and forgotten here. A background of 0
    // gives the class no brush, which leaves WM_ERASEBKGND unanswered.
    HWND make(HBRUSH background) {
        HWND h = CreateWindow(registerClass(paintProc, 0, background).c_str(), "", WS_POPUP, 0, 0,
                              100, 60, 0, 0, 0, nullptr);
        ShowWindow(h, SW_SHOWNA);
        pump();
        paints.clear();
        return h;
    }
};

TEST_F(PaintTest, PaintSeesTheInvalidRectanglesAndValidates) {
    HWND h = make(0);
    // Start from a known picture.
    HDC dc = GetDC(h);
    RECT all{0, 0, 100, 60};
    // The first painting left the window blue, the very colour the test looks for, so it is
    // covered with white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    // Two separate squares with the common box 10,5 to 40,20. The point 25,12 lies in that box but
    // between the squares, which end at x 19 and begin at x 30.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
    pump();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].rcPaint.left, 10);
    EXPECT_EQ(paints[0].rcPaint.top, 5);
    EXPECT_EQ(paints[0].rcPaint.right, 40);
    EXPECT_EQ(paints[0].rcPaint.bottom, 20);
    // Only the invalid rectangles changed, not their bounding box.
    EXPECT_EQ(pixel(h, 15, 15), Blue);
    EXPECT_EQ(pixel(h, 35, 10), Blue);
    EXPECT_EQ(pixel(h, 25, 12), White);
    EXPECT_EQ(pixel(h, 50, 50), White);
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
    // BeginPaint validated the region, so another round must not bring a second WM_PAINT.
    pump();
    EXPECT_EQ(paints.size(), 1u);
}

TEST_F(PaintTest, EraseUsesTheClassBrushOnlyWhenAsked) {
    HBRUSH red = CreateSolidBrush(Red);
    HWND h = make(red);
    HDC dc = GetDC(h);
    RECT all{0, 0, 100, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    // Erased: the painter is told the background is done (fErase FALSE).
    RECT r{0, 0, 10, 10};
    InvalidateRect(h, &r, TRUE);
    // Logging starts after the setup, so one erase means one for this paint. The message is made
    // when it is retrieved, hence starting after InvalidateRect loses nothing.
    platform::testing::MessageLog log({h});
    pump();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_FALSE(paints[0].fErase);
    EXPECT_EQ(log.count(WM_ERASEBKGND), 1);
    // WM_PAINT comes first because the erase message is sent from inside its handler, by
    // BeginPaint.
    EXPECT_EQ(log.messages(h, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Without a class brush the window is left to erase itself.
    HWND bare = make(0);
    InvalidateRect(bare, nullptr, TRUE);
    pump();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].fErase);
    // The window goes before the brush that its class erases with.
    DestroyWindow(h);
    DeleteObject(red);
}

TEST_F(PaintTest, RegionsInvalidateAndValidateTheirShape) {
    HWND h = make(0);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(50, 20, 60, 30);
    // a becomes the union of both squares, while b keeps its own shape and can be taken away again
    // below. The box then shrinks from 60 by 30 to 10 by 10.
    CombineRgn(a, a, b, RGN_OR);
    InvalidateRgn(h, a, FALSE);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(h, &box, FALSE));
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 30);
    ValidateRgn(h, b);
    ASSERT_TRUE(GetUpdateRect(h, &box, FALSE));
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(a);
    DeleteObject(b);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
    HWND h = make(0);
    InvalidateRect(h, nullptr, FALSE);
    // No pump() here: the paint must have happened by the time the call returns.
    UpdateWindow(h);
    EXPECT_EQ(paints.size(), 1u);
    UpdateWindow(h); // nothing invalid any more
    EXPECT_EQ(paints.size(), 1u);
    // A hidden window is not painted but keeps its update region.
    ShowWindow(h, SW_HIDE);
    InvalidateRect(h, nullptr, FALSE);
    pump();
    EXPECT_EQ(paints.size(), 1u);
    // What was invalidated while hidden joins anything that showing adds in one update region, so
    // a single further paint is expected.
    ShowWindow(h, SW_SHOWNA);
    pump();
    EXPECT_EQ(paints.size(), 2u);
}

TEST_F(PaintTest, DrawingOutsidePaintLandsInTheBackBuffer) {
    HWND h = make(0);
    HDC dc = GetDC(h);
    ASSERT_NE(dc, 0);
    SetPixel(dc, 3, 4, Red);
    // Drawing twice with R2_NOT restores the pixels.
    auto before = capture(h);
    // R2_NOT inverts what is there, so the second pass undoes the first. LineTo leaves out its end
    // point: from 0 to 100 it touches x 0 to 99, exactly 100 pixels.
    SetROP2(dc, R2_NOT);
    MoveTo(dc, 0, 30);
    LineTo(dc, 100, 30);
    EXPECT_EQ(platform::testing::differingPixels(before, capture(h)), 100);
    MoveTo(dc, 0, 30);
    LineTo(dc, 100, 30);
    EXPECT_EQ(platform::testing::differingPixels(before, capture(h)), 0);
    EXPECT_EQ(ReleaseDC(h, dc), 1);
    // The first release took the DC off the window's list, so the second finds nothing to free.
    EXPECT_EQ(ReleaseDC(h, dc), 0);
    EXPECT_EQ(pixel(h, 3, 4), Red);
    // Columns run from 0 to 99, so x 100 is just outside.
    EXPECT_EQ(pixel(h, 100, 0), CLR_INVALID);
    // The pixels survive until something paints over them.
    pump();
    EXPECT_EQ(pixel(h, 3, 4), Red);
}

TEST_F(PaintTest, ChildDcIsRelativeToItsClientArea) {
    HWND top = make(0);
    HWND child =
        CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_CHILD | WS_BORDER | WS_VISIBLE,
                     10, 10, 30, 20, top, 0, 0, nullptr);
    pump();
    HDC dc = GetDC(child);
    SetPixel(dc, 0, 0, Red);
    ReleaseDC(child, dc);
    EXPECT_EQ(pixel(child, 0, 0), Red);
    // The child sits at 10,10 with a one-pixel border, which puts its client corner at 11,11 of
    // the parent. The red pixel must show up in the child's buffer and not there.
    EXPECT_NE(pixel(top, 11, 11), Red); // windows have buffers of their own
}

} // namespace
