// TScroller: unit arithmetic, clamping and the window scroll bars.
#include "platform/owl/scroller.h"

#include <algorithm>
#include <cstdlib>

#include "platform/owl/window.h"

namespace {

// A range up to this maximum maps one to one onto the scroll bar, and only a larger one is scaled
// by the four conversion functions at the end.
constexpr long kBarMax = 32767; // the scroll bars hold 16-bit positions

long clampTo(long v, long lo, long hi) {
    return std::max(lo, std::min(v, hi));
}

} // namespace

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XRange(std::max(0L, xRange)), YRange(std::max(0L, yRange)),
      XUnit(std::max(1, xUnit)), YUnit(std::max(1, yUnit)) {
    if (Window) {
        HasHScrollBar = (Window->Attr.Style & WS_HSCROLL) ? TRUE : FALSE;
        HasVScrollBar = (Window->Attr.Style & WS_VSCROLL) ? TRUE : FALSE;
    }
}

TScroller::~TScroller() {
    // Clears the window's pointer only while it still names this scroller, so deleting an already
    // replaced one leaves its successor in place.
    if (Window && Window->Scroller == this) Window->Scroller = nullptr;
}

void TScroller::SetUnits(int xUnit, int yUnit) {
    XUnit = std::max(1, xUnit);
    YUnit = std::max(1, yUnit);
    // The page step is the client size divided by the unit, so new units make the old step stale.
    SetPageSize();
}

void TScroller::SetRange(long xRange, long yRange) {
    XRange = std::max(0L, xRange);
    YRange = std::max(0L, yRange);
    // The bars are refreshed before the clamp because ScrollTo returns early when the position is
    // unchanged. Without this call a new range would then never reach the bars.
    SetSBarRange();
    ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize() {
    if (!Window || !Window->HWindow) return;
    RECT r;
    GetClientRect(Window->HWindow, &r);
    // A client 200 pixels wide with 10-pixel units gives a page of 20. The minimum of 1 keeps
    // paging effective when the client is smaller than one unit.
    XPage = std::max(1L, static_cast<long>((r.right - r.left) / XUnit));
    YPage = std::max(1L, static_cast<long>((r.bottom - r.top) / YUnit));
}

void TScroller::SetSBarRange() {
    if (!Window || !Window->HWindow) return;
    if (HasHScrollBar) {
        // The range is set without a redraw, and the position call that follows repaints the bar
        // once with both values.
        SetScrollRange(Window->HWindow, SB_HORZ, 0, XScrollValue(XRange), FALSE);
        SetScrollPos(Window->HWindow, SB_HORZ, XScrollValue(XPos), TRUE);
    }
    if (HasVScrollBar) {
        SetScrollRange(Window->HWindow, SB_VERT, 0, YScrollValue(YRange), FALSE);
        SetScrollPos(Window->HWindow, SB_VERT, YScrollValue(YPos), TRUE);
    }
}

void TScroller::ScrollTo(long x, long y) {
    long nx = clampTo(x, 0, XRange);
    long ny = clampTo(y, 0, YRange);
    // Scrolling past an end clamps to the current position and stops here, without any repaint.
    if (nx == XPos && ny == YPos) return;
    HWND hwnd = Window ? Window->HWindow : 0;
    if (hwnd) {
        // The offset is old minus new, so moving from 0 to 3 with 10-pixel units gives -30 and the
        // contents shift left. It must be computed before XPos is overwritten.
        long dx = (XPos - nx) * XUnit;
        long dy = (YPos - ny) * YUnit;
        RECT r;
        GetClientRect(hwnd, &r);
        // A step larger than the client area repaints it all instead of moving pixels.
        if (AutoOrg && std::labs(dx) < r.right - r.left && std::labs(dy) < r.bottom - r.top)
            ScrollWindow(hwnd, static_cast<int>(dx), static_cast<int>(dy), nullptr, nullptr);
        else
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    // The new position is stored before UpdateWindow, because the paint it triggers reads XPos and
    // YPos in BeginView. Without a window handle only the position changes, and SetSBarRange shows
    // it on the bars once the window exists.
    XPos = nx;
    YPos = ny;
    if (hwnd) {
        if (HasHScrollBar) SetScrollPos(hwnd, SB_HORZ, XScrollValue(XPos), TRUE);
        if (HasVScrollBar) SetScrollPos(hwnd, SB_VERT, YScrollValue(YPos), TRUE);
        UpdateWindow(hwnd);
    }
}

void TScroller::HScroll(WORD request, int thumbPos) {
    switch (request) {
    case SB_LINEDOWN:
        ScrollBy(XLine, 0);
        break;
    case SB_LINEUP:
        ScrollBy(-XLine, 0);
        break;
    case SB_PAGEDOWN:
        ScrollBy(XPage, 0);
        break;
    case SB_PAGEUP:
        ScrollBy(-XPage, 0);
        break;
    case SB_TOP:
        ScrollTo(0, YPos);
        break;
    case SB_BOTTOM:
        ScrollTo(XRange, YPos);
        break;
    case SB_THUMBPOSITION:
        // The thumb arrives in bar units, so it is converted back into range units before
        // scrolling.
        ScrollTo(XRangeValue(thumbPos), YPos);
        break;
    case SB_THUMBTRACK:
        if (TrackMode) ScrollTo(XRangeValue(thumbPos), YPos);
        break;
    default:
        break;
    }
}

void TScroller::VScroll(WORD request, int thumbPos) {
    switch (request) {
    case SB_LINEDOWN:
        ScrollBy(0, YLine);
        break;
    case SB_LINEUP:
        ScrollBy(0, -YLine);
        break;
    case SB_PAGEDOWN:
        ScrollBy(0, YPage);
        break;
    case SB_PAGEUP:
        ScrollBy(0, -YPage);
        break;
    case SB_TOP:
        ScrollTo(XPos, 0);
        break;
    case SB_BOTTOM:
        ScrollTo(XPos, YRange);
        break;
    case SB_THUMBPOSITION:
        ScrollTo(XPos, YRangeValue(thumbPos));
        break;
    case SB_THUMBTRACK:
        if (TrackMode) ScrollTo(XPos, YRangeValue(thumbPos));
        break;
    default:
        break;
    }
}

void TScroller::AutoScroll() {
    if (!AutoMode || !Window || !Window->HWindow) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(Window->HWindow, &p);
    RECT r;
    GetClientRect(Window->HWindow, &r);
    // The right and bottom edges lie outside the client area, hence >= there and < at the left and
    // top. A cursor inside gives 0 for both steps and nothing scrolls.
    long dx = p.x < r.left ? -XLine : (p.x >= r.right ? XLine : 0);
    long dy = p.y < r.top ? -YLine : (p.y >= r.bottom ? YLine : 0);
    if (dx || dy) ScrollBy(dx, dy);
}

void TScroller::BeginView(HDC paintDC, PAINTSTRUCT&) {
    if (AutoOrg)
        SetViewportOrg(paintDC, static_cast<int>(-XPos * XUnit), static_cast<int>(-YPos * YUnit));
}

void TScroller::EndView() {}

// Takes position and extent in units and compares half-open pixel rectangles, so touching an edge
// does not count. With XPos 3 and 10-pixel units the view starts at 30, and a rectangle from 0
// with extent 3 ends at 30 and is not visible.
BOOL TScroller::IsVisibleRect(long x, long y, int xExt, int yExt) {
    if (!Window || !Window->HWindow) return FALSE;
    RECT r;
    GetClientRect(Window->HWindow, &r);
    long left = XPos * XUnit, top = YPos * YUnit;
    long right = left + (r.right - r.left), bottom = top + (r.bottom - r.top);
    long x0 = x * XUnit, y0 = y * YUnit;
    long x1 = x0 + static_cast<long>(xExt) * XUnit, y1 = y0 + static_cast<long>(yExt) * YUnit;
    return (x0 < right && x1 > left && y0 < bottom && y1 > top) ? TRUE : FALSE;
}

// For a range of 100000, position 50000 becomes 50000 * 32767 / 100000 = 16383, as the division
// truncates.
int TScroller::XScrollValue(long rangeUnit) {
    if (XRange > kBarMax) return static_cast<int>(rangeUnit * kBarMax / XRange);
    return static_cast<int>(rangeUnit);
}

int TScroller::YScrollValue(long rangeUnit) {
    if (YRange > kBarMax) return static_cast<int>(rangeUnit * kBarMax / YRange);
    return static_cast<int>(rangeUnit);
}

// Undoes XScrollValue only approximately: with a range of 100000, bar value 16383 gives 49998
// rather than 50000. The end is exact, since 32767 gives 100000.
long TScroller::XRangeValue(int scrollUnit) {
    if (XRange > kBarMax) return static_cast<long>(scrollUnit) * XRange / kBarMax;
    return scrollUnit;
}

long TScroller::YRangeValue(int scrollUnit) {
    if (YRange > kBarMax) return static_cast<long>(scrollUnit) * YRange / kBarMax;
    return scrollUnit;
}
