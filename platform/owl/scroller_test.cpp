// TScroller: clamping, units, the scroll actions, the window's scroll bars and the paint view.
#include <gtest/gtest.h>

#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using platform::testing::WindowTest;

// A visible popup with both scroll bars, whose Paint records the viewport origin it is given. The
// tests make it as a local variable, so its destructor takes down the window and the scroller.
class TScrolled : public TWindow {
public:
    TScrolled(int xUnit, int yUnit, long xRange, long yRange) : TWindow(nullptr, "Rollen") {
        // The styles must be set before the scroller is constructed, since its constructor derives
        // the bar flags from them.
        Attr.Style = WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
        Attr.X = 10;
        Attr.Y = 10;
        Attr.W = 200;
        Attr.H = 150;
        Scroller = new TScroller(this, xUnit, yUnit, xRange, yRange);
    }
    void Paint(HDC dc, PAINTSTRUCT&) override { viewportOrg = GetViewportOrg(dc); }
    // Read as two signed words this is -1, -1, so a window that was never painted cannot match the
    // origin the paint test expects.
    DWORD viewportOrg = 0xFFFFFFFF;
};

struct Bars {
    int x, y;
};
Bars barPositions(HWND hwnd) {
    return {GetScrollPos(hwnd, SB_HORZ), GetScrollPos(hwnd, SB_VERT)};
}

using ScrollerTest = WindowTest;

TEST_F(ScrollerTest, ScrollToAndByClampAndMoveTheBars) {
    TScrolled w(10, 20, 100, 50);
    // Create runs SetupWindow through WM_CREATE, which is what puts the ranges on the bars read
    // below.
    ASSERT_TRUE(w.Create());
    TScroller& s = *w.Scroller;
    int lo = -1, hi = -1;
    GetScrollRange(w.HWindow, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    GetScrollRange(w.HWindow, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 50);

    // Each step starts where the previous one ended. From (30, 40), moving by (5, -10) gives (35,
    // 30), the jump to (-5, 80) clamps to (0, 50), and moving by (200, -200) clamps to (100, 0).
    struct Step {
        bool by;
        long x, y;
        long expectX, expectY;
    } steps[] = {
        {false, 30, 40, 30, 40},   {true, 5, -10, 35, 30}, {false, -5, 80, 0, 50},
        {true, 200, -200, 100, 0}, {true, -1, 1, 99, 1},
    };
    for (const Step& st : steps) {
        if (st.by)
            s.ScrollBy(st.x, st.y);
        else
            s.ScrollTo(st.x, st.y);
        EXPECT_EQ(s.XPos, st.expectX);
        EXPECT_EQ(s.YPos, st.expectY);
        // Both ranges are below 32767, so bar values and positions must be equal.
        Bars b = barPositions(w.HWindow);
        EXPECT_EQ(b.x, st.expectX);
        EXPECT_EQ(b.y, st.expectY);
    }

    // Shrinking the range pulls the position in.
    s.SetRange(20, 0);
    EXPECT_EQ(s.XPos, 20);
    EXPECT_EQ(s.YPos, 0);
    GetScrollRange(w.HWindow, SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 20);
}

TEST_F(ScrollerTest, ScrollActionsUseLineAndPageSteps) {
    TScrolled w(4, 8, 1000, 1000);
    ASSERT_TRUE(w.Create());
    TScroller& s = *w.Scroller;
    s.XLine = 3;
    s.YLine = 2;
    RECT client;
    GetClientRect(w.HWindow, &client);
    // Repeats the division of SetPageSize with the units 4 and 8 passed above, so the test does
    // not depend on the border and bar sizes.
    long xPage = client.right / 4, yPage = client.bottom / 8;
    EXPECT_EQ(s.XPage, xPage);
    EXPECT_EQ(s.YPage, yPage);

    // The rows build on each other: line down gives 3, page down 3 + xPage, line up xPage, and
    // page up 0. The vertical rows keep x at the 500 left by the last thumb position, and
    // SB_ENDSCROLL must change nothing.
    struct Action {
        UINT message;
        WPARAM code;
        int thumb;
        long expectX, expectY;
    } actions[] = {
        {WM_HSCROLL, SB_LINEDOWN, 0, 3, 0},       {WM_HSCROLL, SB_PAGEDOWN, 0, 3 + xPage, 0},
        {WM_HSCROLL, SB_LINEUP, 0, xPage, 0},     {WM_HSCROLL, SB_PAGEUP, 0, 0, 0},
        {WM_HSCROLL, SB_BOTTOM, 0, 1000, 0},      {WM_HSCROLL, SB_TOP, 0, 0, 0},
        {WM_HSCROLL, SB_THUMBTRACK, 250, 250, 0}, {WM_HSCROLL, SB_THUMBPOSITION, 500, 500, 0},
        {WM_VSCROLL, SB_LINEDOWN, 0, 500, 2},     {WM_VSCROLL, SB_PAGEDOWN, 0, 500, 2 + yPage},
        {WM_VSCROLL, SB_BOTTOM, 0, 500, 1000},    {WM_VSCROLL, SB_THUMBPOSITION, 7, 500, 7},
        {WM_VSCROLL, SB_ENDSCROLL, 0, 500, 7},
    };
    for (const Action& a : actions) {
        // The high word of lParam is 0, meaning the window's own bar. A control handle there would
        // send the message to DispatchScroll instead of the scroller.
        SendMessage(w.HWindow, a.message, a.code, MAKELPARAM(static_cast<WORD>(a.thumb), 0));
        EXPECT_EQ(s.XPos, a.expectX) << a.message << " " << a.code;
        EXPECT_EQ(s.YPos, a.expectY) << a.message << " " << a.code;
    }

    // Without track mode the thumb is followed only when it is let go.
    s.TrackMode = FALSE;
    SendMessage(w.HWindow, WM_HSCROLL, SB_THUMBTRACK, MAKELPARAM(100, 0));
    EXPECT_EQ(s.XPos, 500);
}

TEST_F(ScrollerTest, PaintSeesTheScrolledOrigin) {
    TScrolled w(10, 20, 100, 50);
    ASSERT_TRUE(w.Create());
    w.Scroller->ScrollTo(3, 2);
    InvalidateRect(w.HWindow, nullptr, TRUE);
    UpdateWindow(w.HWindow);
    // The origin is the negated position in pixels, 3 * 10 and 2 * 20. The words are unsigned, so
    // the cast restores the sign.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(w.viewportOrg)), -30);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(w.viewportOrg)), -40);
}

// The horizontal range lies above the bar maximum and is scaled, while the vertical one equals it
// exactly and must pass through unchanged.
TEST_F(ScrollerTest, LargeRangesAreScaledOntoTheBars) {
    TScrolled w(1, 1, 100000, 0x7FFF);
    ASSERT_TRUE(w.Create());
    TScroller& s = *w.Scroller;
    int lo, hi;
    GetScrollRange(w.HWindow, SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 32767);
    s.ScrollTo(50000, 0x7FFF);
    // 50000 * 32767 / 100000 is 16383.5, which truncates to 16383.
    EXPECT_EQ(GetScrollPos(w.HWindow, SB_HORZ), 16383);
    EXPECT_EQ(GetScrollPos(w.HWindow, SB_VERT), 0x7FFF);
    SendMessage(w.HWindow, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(32767, 0));
    EXPECT_EQ(s.XPos, 100000);
}

} // namespace
