// The non-client model: menu bar and scroll-bar space for the user layer, hit testing, the
// caption the layer draws for child and popup windows, and scrolling.
#include <QWidget>
#include <map>
#include <vector>

#include "platform/core/state_internal.h"
#include "platform/core/window_internal.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;
namespace core = platform::core;

// Drives window frames through the public window calls and compares rectangles, hit codes, Qt
// flags and back-buffer pixels with numbers built from GetSystemMetrics. Where a test needs a
// child frame it first makes a borderless popup parent at 0,0, so child positions and screen
// positions are the same numbers. Gestures are queued as input first and then handled by pump(),
// so a whole press, move and release is waiting when the press is dispatched. The tracking-size
// test talks to its window procedure through file-level variables and resets them itself. The
// decoration test makes no window and feeds lambdas to the decision functions in place of a
// display.
class NonClientTest : public WindowTest {};

TEST_F(NonClientTest, MenuBarAndScrollBarsTakeTheirSpaceFromTheClientArea) {
    std::vector<core::NonClientLayout> seen;
    core::setNonClientObserver([&](HWND, const core::NonClientLayout& l) { seen.push_back(l); });
    HWND h = CreateWindow(registerClass(DefWindowProc).c_str(), "",
                          WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0, 300, 200, 0, 0, 0, nullptr);
    // Starts after creation, so the WM_SIZE counted below comes from the menu bar and not from the
    // window being made.
    platform::testing::MessageLog log({h});
    core::setMenuBarHeight(h, GetSystemMetrics(SM_CYMENU));
    RECT c;
    GetClientRect(h, &c);
    // One frame width serves for both directions, so the height expected below relies on equal
    // horizontal and vertical frame metrics.
    const int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(c.right, 300 - 2 * frame - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(c.bottom,
              200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
    ASSERT_FALSE(seen.empty());
    // The last report counts: it describes the window with its menu bar, while earlier ones may
    // not.
    const core::NonClientLayout& l = seen.back();
    EXPECT_EQ(l.menuBar.height(), GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(l.vScroll.width(), GetSystemMetrics(SM_CXVSCROLL));
    // QRect::bottom() and right() name the last pixel inside. A bar at y 10 with height 5 has
    // bottom() 14, so the client area beneath it begins at 14 + 1 = 15.
    EXPECT_EQ(l.client.top(), l.menuBar.bottom() + 1);
    EXPECT_EQ(l.vScroll.left(), l.client.right() + 1);
    // The style asks for WS_VSCROLL alone, so no space may be given to a horizontal bar.
    EXPECT_TRUE(l.hScroll.isEmpty());
    EXPECT_EQ(log.count(WM_SIZE), 1); // the client area shrank
    // The observer holds a reference to the local vector and must not outlive this test.
    core::setNonClientObserver(nullptr);
}

// Creates one window per style and checks that exactly one side owns the caption: the window
// manager, seen in the missing frameless flag, or the layer, seen in a caption rectangle in the
// layout. A popup with a mere border has neither.
TEST_F(NonClientTest, TopLevelWindowsTakeTheDesktopsDecorationAndChildrenDrawTheirCaption) {
    HWND parent = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0,
                               0, 600, 400, 0, 0, 0, nullptr);
    struct Case {
        const char* name;
        DWORD style;
        bool child;
        bool decorated; // by the window manager
        bool ownCaption;
    };
    // WS_CAPTION is made of more than one bit and includes WS_BORDER, so the borderline case is
    // the popup with WS_BORDER alone: it shares a bit with a caption but must not be decorated.
    const Case cases[] = {
        {"frame", WS_OVERLAPPEDWINDOW, false, true, false},
        {"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, false, true, false},
        {"tool window", WS_POPUP | WS_CAPTION | WS_THICKFRAME, false, true, false},
        {"popup without caption", WS_POPUP | WS_BORDER, false, false, false},
        {"MDI-like child", WS_CHILD | WS_OVERLAPPEDWINDOW, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = CreateWindow(registerClass(DefWindowProc).c_str(), "Titel", c.style | WS_VISIBLE,
                              10, 10, 300, 200, c.child ? parent : 0, 0, 0, nullptr);
        ASSERT_NE(h, 0);
        QWidget* w = core::widgetOf(h);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isWindow(), !c.child);
        if (!c.child) {
            // Qt leaves the frame to the window manager unless FramelessWindowHint is set, so the
            // absent flag stands for "decorated".
            EXPECT_EQ(!(w->windowFlags() & Qt::FramelessWindowHint), c.decorated);
            EXPECT_EQ(w->windowTitle().toStdString(), "Titel");
        }
        EXPECT_EQ(!core::nonClientLayout(h).caption.isEmpty(), c.ownCaption);
        // The client area is what remains inside border and caption either way.
        RECT wr, cr;
        GetWindowRect(h, &wr);
        GetClientRect(h, &cr);
        // Compares with the full mask because a plain WS_BORDER also gives a nonzero result. The
        // height lost between window and client area must cover the caption even when the window
        // manager draws it.
        if ((c.style & WS_CAPTION) == WS_CAPTION) {
            EXPECT_GE(wr.bottom - wr.top - cr.bottom, GetSystemMetrics(SM_CYCAPTION));
        }
        DestroyWindow(h);
    }
    DestroyWindow(parent);
}

TEST_F(NonClientTest, HitTestNamesTheParts) {
    HWND parent = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0,
                               0, 400, 300, 0, 0, 0, nullptr);
    HWND h = CreateWindow(registerClass(DefWindowProc).c_str(), "Kind",
                          WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU |
                              WS_HSCROLL | WS_VSCROLL,
                          10, 10, 200, 150, parent, 0, 0, nullptr);
    RECT r;
    GetWindowRect(h, &r);
    // Takes a point relative to the window's corner and sends it in screen coordinates, as
    // WM_NCHITTEST expects, with x in the low and y in the high word of lParam.
    auto hit = [&](int x, int y) {
        return SendMessage(h, WM_NCHITTEST, 0,
                           MAKELPARAM(static_cast<WORD>(r.left + x), static_cast<WORD>(r.top + y)));
    };
    const int f = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        int x, y;
        LRESULT expected;
    };
    // The window is 200 by 150, so column 199 and row 149 are the last ones inside and x 250 is
    // outside. Points inside a bar or the caption are counted from the frame: 200 - f - 5 lies 5
    // pixels in from the right frame, which is within the vertical scroll bar. The corner points
    // belong to two edges at once and must give the combined code, not HTLEFT or HTBOTTOM.
    const Case cases[] = {
        {100, f + cap + 10, HTCLIENT},
        {100, f + 2, HTCAPTION},
        {f + 2, f + 2, HTSYSMENU},
        {1, 75, HTLEFT},
        {199, 75, HTRIGHT},
        {100, 149, HTBOTTOM},
        {0, 0, HTTOPLEFT},
        {199, 149, HTBOTTOMRIGHT},
        {200 - f - 5, 75, HTVSCROLL},
        {100, 150 - f - 5, HTHSCROLL},
        {250, 75, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(NonClientTest, CaptionOfAChildWindowIsDrawnIntoItsBuffer) {
    HWND parent = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0,
                               0, 400, 300, 0, 0, 0, nullptr);
    HWND h =
        CreateWindow(registerClass(DefWindowProc).c_str(), "Ansicht",
                     WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 200, 150, parent, 0, 0, nullptr);
    // Lets the first painting happen, so the buffer exists and holds the frame before it is read.
    pump();
    // The pointer refers to the window's own image, so the caption redrawn further down is visible
    // through it without asking again.
    QImage* buffer = core::backBuffer(h);
    ASSERT_NE(buffer, nullptr);
    // Without WS_THICKFRAME the border is one pixel wide. For a caption height of 20 this gives 1
    // + 10 = 11, a row in the middle of the caption; x 5 stays left of the centre.
    const int mid = 1 + GetSystemMetrics(SM_CYCAPTION) / 2;
    // QImage::pixel() returns alpha, red, green, blue from high to low. The mask drops alpha, and
    // 0x000080 is therefore dark blue, in the opposite order to a COLORREF.
    auto at = [&](int x, int y) { return buffer->pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(0, 50), 0x000000u);  // the border
    EXPECT_EQ(at(5, mid), 0xFFFFFFu); // inactive caption
    // SendMessage runs the procedure before it returns, so the new colour is tested without
    // another pump().
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(at(5, mid), 0x000080u); // active caption
}

// Draws nothing in WM_PAINT but still calls BeginPaint, which empties the update region. The
// scroll test thus starts with nothing invalid, and what is invalid later comes from the scroll.
LRESULT scrollPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(NonClientTest, ScrollWindowMovesPixelsAndChildrenAndInvalidatesTheRest) {
    HWND h = CreateWindow(registerClass(scrollPaint).c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                          80, 0, 0, 0, nullptr);
    HWND child = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_CHILD | WS_VISIBLE, 40,
                              40, 10, 10, h, 0, 0, nullptr);
    pump();
    HDC dc = GetDC(h);
    SetPixel(dc, 10, 30, RGB(255, 0, 0));
    ReleaseDC(h, dc);
    // Null for the scroll rectangle means the whole client area and makes the children move too.
    // The red pixel goes from 10,30 to 10 + 5, 30 - 20.
    ScrollWindow(h, 5, -20, nullptr, nullptr);
    EXPECT_EQ(pixel(h, 15, 10), RGB(255, 0, 0));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(h, &update, FALSE));
    // Scrolling up by 20 and right by 5 uncovers the bottom and the left strip.
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 80);
    // The strips form an L whose bounding box is the full 100 by 80, so the box alone can't tell
    // them from a fully invalid window. Taking away rows 60 to 79 and then columns 0 to 4 above
    // them must leave nothing.
    RECT bottom{0, 60, 100, 80}, left{0, 0, 5, 60};
    ValidateRect(h, &bottom);
    ValidateRect(h, &left);
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE)); // nothing else was invalid
    RECT r;
    GetWindowRect(child, &r);
    // The child moves with the pixels, from 40,40 to 45,20. The parent has no border and sits at
    // 0,0, so screen coordinates can be compared directly.
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.top, 20);
}

} // namespace

namespace {

// Changes just the minimum size and leaves the other fields as they were filled in by the sender,
// so the sizing test meets one limit of the window's own, 120 by 90.
LRESULT limitedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{120, 90};
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(NonClientTest, SelfDrawnCaptionMovesAndFrameSizesWithinTheLimits) {
    // Children (like MDI children) draw their caption and frame; top-level windows leave
    // both to the window manager.
    HWND parent = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0,
                               0, 600, 400, 0, 0, 0, nullptr);
    HWND h = CreateWindow(registerClass(limitedProc).c_str(), "Werkzeug",
                          WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 100, 100, 200, 150,
                          parent, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    const int f = GetSystemMetrics(SM_CXFRAME);
    // Drag the caption by (30, 20): the gesture runs inside the layer's move loop.
    POINT grab{100 + 50, 100 + f + 5};
    core::postInput(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grab.x, grab.y));
    POINT client{grab.x + 30, grab.y + 20};
    // Client input is relative to the window, so the conversion has to be done while the window
    // still stands at 100,100, before pump() starts the drag.
    ScreenToClient(h, &client);
    core::mouseMoveInput(h, client, MK_LBUTTON);
    // Move and release are queued before the press is handled; the move loop that the press starts
    // finds them waiting and can end.
    core::mouseInput(h, client, 0, false, core::MouseButton::Left);
    pump();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 120);
    // The gesture must give the mouse capture back, or later input would still go to this window.
    EXPECT_EQ(GetCapture(), 0);
    // Pull the right frame far to the left: the window stops at its minimum width.
    POINT edge{r.right - 1, r.top + 60};
    core::postInput(h, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(edge.x, edge.y));
    // 150 pixels to the left would leave a width of 50. The limit stops it at 120, and the left
    // edge must stay at 130 because the right frame is the one being pulled. No move is queued, so
    // the release position alone has to size the window.
    POINT to{edge.x - 150, edge.y};
    ScreenToClient(h, &to);
    core::mouseInput(h, to, 0, false, core::MouseButton::Left);
    pump();
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(NonClientTest, QuickCaptionAndFrameClicksEndTheirGestureOnTheNonClientRelease) {
    // A fast click delivers its release before the press is handled: the release lands on the
    // caption (or frame) as WM_NCLBUTTONUP, and a later click elsewhere must not move the window.
    HWND parent = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0,
                               0, 600, 400, 0, 0, 0, nullptr);
    HWND h = CreateWindow(registerClass(DefWindowProc).c_str(), "Kamera",
                          WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 100, 100, 200, 150,
                          parent, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    const int f = GetSystemMetrics(SM_CXFRAME);
    struct Case {
        const char* what;
        WPARAM hit;
        POINT at;
    } cases[] = {
        {"caption", HTCAPTION, {150, 100 + f + 5}},
        {"right frame", HTRIGHT, {299, 160}},
    };
    for (const Case& c : cases) {
        // Press and release are both queued before pump(), so the gesture begins with its end
        // already in the queue.
        core::postInput(h, WM_NCLBUTTONDOWN, c.hit, MAKELPARAM(c.at.x, c.at.y));
        core::postInput(h, WM_NCLBUTTONUP, c.hit, MAKELPARAM(c.at.x, c.at.y));
        pump();
        EXPECT_EQ(GetCapture(), 0) << c.what;
        // Outside the window, which starts at 100,100; the client coordinates come out negative. A
        // gesture still running would move or size the window towards this point, which the
        // rectangle checks below would show.
        POINT elsewhere{20, 20};
        ScreenToClient(h, &elsewhere);
        core::mouseInput(h, elsewhere, MK_LBUTTON, true, core::MouseButton::Left);
        core::mouseInput(h, elsewhere, 0, false, core::MouseButton::Left);
        pump();
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left, 100) << c.what;
        EXPECT_EQ(r.top, 100) << c.what;
        EXPECT_EQ(r.right - r.left, 200) << c.what;
    }
}

} // namespace

TEST(DesktopDecorationTest, TopLevelsDrawTheirCaptionOnlyOnABareX11Display) {
    // The decision per Qt platform: only X11 asks the display.
    int asked = 0;
    // Builds the callback that answers for the display. The counter is captured by reference so
    // calls add up across callbacks, while the answer is copied because the parameter no longer
    // exists when the callback runs.
    auto managerRuns = [&](bool runs) {
        return [&asked, runs] {
            ++asked;
            return runs;
        };
    };
    EXPECT_TRUE(core::desktopDecoratesFor("xcb", managerRuns(true)));
    EXPECT_FALSE(core::desktopDecoratesFor("xcb", managerRuns(false)));
    EXPECT_EQ(asked, 2);
    // The callback says no manager runs, yet the result must be true, and the unchanged count
    // shows that it was not even called.
    for (const char* platform : {"offscreen", "wayland", "minimal"})
        EXPECT_TRUE(core::desktopDecoratesFor(platform, managerRuns(false))) << platform;
    EXPECT_EQ(asked, 2);
    // The tests' own platform keeps the desktop's decoration.
    EXPECT_TRUE(core::desktopDecorates());

    // The X11 check on a fake display: window -> its _NET_SUPPORTING_WM_CHECK value.
    constexpr std::uint32_t Root = 1, Check = 7, Gone = 9;
    struct Case {
        const char* name;
        std::map<std::uint32_t, std::uint32_t> properties;
        bool redirected;
        bool runs;
    };
    // A manager counts as running when root names a check window and that window names itself: 1
    // gives 7 and 7 gives 7. With 1 to 9 the second lookup finds nothing, and with 7 to 9 the
    // window names another, so both fail. A redirected root is enough without properties.
    const Case cases[] = {
        {"bare display", {}, false, false},
        {"EWMH manager", {{Root, Check}, {Check, Check}}, false, true},
        {"stale property of a manager that quit", {{Root, Gone}}, false, false},
        {"check window naming another", {{Root, Check}, {Check, Gone}}, false, false},
        {"root names none", {{Root, 0}}, false, false},
        {"manager without EWMH redirects the root", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a missing property (nullopt) apart from one that holds 0; the "root names none"
        // case needs the second.
        auto check = [&](std::uint32_t w) -> std::optional<std::uint32_t> {
            auto it = c.properties.find(w);
            if (it == c.properties.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(core::x11ManagerRuns(Root, check, c.redirected), c.runs);
    }
}

namespace {

// What the window procedure was given, and limits it sets of its own (0: keeps the defaults).
MINMAXINFO seenMinMax;
// Shows that the procedure was asked, so the copied struct can be trusted to hold what the sender
// filled in.
int seenMinMaxCount = 0;
POINT ownMaxTrack{0, 0};

LRESULT minMaxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        // Copied before the change below, so the record shows the defaults even when a limit of
        // the window's own is set.
        seenMinMax = *mmi;
        ++seenMinMaxCount;
        // x alone decides whether a limit is set; an x of 0 keeps the default whatever y holds.
        if (ownMaxTrack.x) mmi->ptMaxTrackSize = ownMaxTrack;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(NonClientTest, TopLevelWindowsKeepWithinTheirTrackingSizes) {
    const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int minX = GetSystemMetrics(SM_CXMINTRACK), minY = GetSystemMetrics(SM_CYMINTRACK);
    const std::string cls = registerClass(minMaxProc);
    // Must be reset before CreateWindow, since creating the window already sends WM_GETMINMAXINFO.
    ownMaxTrack = {0, 0};
    seenMinMaxCount = 0;

    // The procedure is asked with the defaults filled in: the screen and its frame.
    HWND h = CreateWindow(cls.c_str(), "Bild", WS_OVERLAPPEDWINDOW, 0, 0, 4 * sx, 3 * sy, 0, 0, 0,
                          nullptr);
    ASSERT_NE(h, 0);
    EXPECT_GE(seenMinMaxCount, 1);
    // A maximized window hangs its frame over the screen edges. With a 1920 by 1080 screen and a
    // frame of 4, the size is 1928 by 1088 at -4,-4.
    EXPECT_EQ(seenMinMax.ptMaxSize.x, sx + 2 * fx);
    EXPECT_EQ(seenMinMax.ptMaxSize.y, sy + 2 * fy);
    EXPECT_EQ(seenMinMax.ptMaxPosition.x, -fx);
    EXPECT_EQ(seenMinMax.ptMaxPosition.y, -fy);
    EXPECT_EQ(seenMinMax.ptMinTrackSize.x, minX);
    EXPECT_EQ(seenMinMax.ptMinTrackSize.y, minY);
    EXPECT_EQ(seenMinMax.ptMaxTrackSize.x, sx + 2 * fx);
    EXPECT_EQ(seenMinMax.ptMaxTrackSize.y, sy + 2 * fy);

    struct Case {
        const char* how;
        int width, height, wantWidth, wantHeight;
    };
    // A width of 0 marks the first row, which checks the window as created and moves nothing. The
    // second row needs a screen that, with its frame, is no larger than 3200 by 2418; otherwise
    // nothing would be cut.
    const Case cases[] = {
        {"created too large", 0, 0, sx + 2 * fx, sy + 2 * fy}, // the window made above
        {"moved too large", 3200, 2418, sx + 2 * fx, sy + 2 * fy},
        {"too small", 10, 5, minX, minY},
        {"within", 300, 200, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.width) MoveWindow(h, 20, 30, c.width, c.height, TRUE);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, c.wantWidth);
        EXPECT_EQ(r.bottom - r.top, c.wantHeight);
        // The window manager keeps to the same limits.
        QWidget* widget = core::widgetOf(h);
        ASSERT_NE(widget, nullptr);
        // A QWidget without a limit reports 16777215 here, so the check fails if the tracking size
        // never reaches Qt.
        EXPECT_LE(widget->maximumWidth(), sx + 2 * fx);
        EXPECT_LE(widget->maximumHeight(), sy + 2 * fy);
    }

    // Limits of the window's own win over the defaults, for SetWindowPos too.
    ownMaxTrack = {250, 150};
    // SWP_NOMOVE makes the two zeros after the order argument irrelevant; 400 by 400 is cut to 250
    // by 150.
    SetWindowPos(h, 0, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 150);
    // Cleared before the next windows are made, because they share this procedure and its limit.
    ownMaxTrack = {0, 0};

    // Children and plain pop-ups are sized as asked.
    HWND child = CreateWindow(cls.c_str(), "", WS_CHILD, 0, 0, 5, 5, h, 0, 0, nullptr);
    HWND popup = CreateWindow(cls.c_str(), "", WS_POPUP, 0, 0, 5, 5, 0, 0, 0, nullptr);
    for (HWND small : {child, popup}) {
        GetWindowRect(small, &r);
        EXPECT_EQ(r.right - r.left, 5);
    }
}

} // namespace
