// Windows: creation and destruction order, geometry against the system metrics, window words,
// subclassing, text and relations.
#include <string>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/testing/testkit.h"

namespace {

using platform::testing::pump;

// Filled by lifeProc with an event name and the window's text at that moment, so the tests can
// compare a whole order of calls at once. It outlives a single test: SetUp empties it, and a test
// that creates windows first clears it again before the step it measures.
std::vector<std::string> lifeEvents;

LRESULT lifeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    char text[32] = {};
    // The text is read just for the three messages that are recorded. GetWindowText can itself
    // send WM_GETTEXT to this procedure, so reading it for every message would call back in here
    // without end.
    if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY)
        GetWindowText(hwnd, text, sizeof text);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // A caller makes creation fail by passing a pointer to an int holding -1 as the last
        // CreateWindow argument. The return comes before the push, so a refused window leaves no
        // "create" entry. make passes a null pointer, which is why the pointer is tested before it
        // is read.
        if (cs->lpCreateParams && *static_cast<int*>(cs->lpCreateParams) == -1) return -1;
        lifeEvents.push_back(std::string("create ") + text);
        return 0;
    }
    case WM_DESTROY:
        lifeEvents.push_back(std::string("destroy ") + text);
        return 0;
    case WM_NCDESTROY:
        lifeEvents.push_back(std::string("ncdestroy ") + text);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

class WindowLayerTest : public platform::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        lifeEvents.clear();
        // The 4 asks for four extra bytes per window, which TextAndWindowWords reads and writes at
        // offset 0. The returned class name is kept because make and some tests pass it to
        // CreateWindow themselves.
        cls = registerClass(lifeProc, 0, 0, 4);
    }
    // Each window starts at 10,10 with a size of 100 by 80. The id travels in the menu argument,
    // which CreateWindow takes as the control id for a child window; windows without a parent
    // leave it at 0 and so have no menu.
    HWND make(const char* name, DWORD style, HWND parent = 0, int id = 0) {
        return CreateWindow(cls.c_str(), name, style, 10, 10, 100, 80, parent,
                            static_cast<HMENU>(id), 0, nullptr);
    }
    std::string cls;
};

TEST_F(WindowLayerTest, DestroyTellsParentFirstAndFinishesAfterChildren) {
    HWND top = make("top", WS_OVERLAPPEDWINDOW);
    HWND a = make("a", WS_CHILD | WS_VISIBLE, top, 1);
    HWND b = make("b", WS_CHILD, top, 2);
    HWND a1 = make("a1", WS_CHILD, a, 3);
    ASSERT_TRUE(top && a && b && a1);
    // Focus and capture go to the deepest child, so that destroying the top window has to release
    // both although neither belongs to the top window itself.
    SetFocus(a1);
    SetCapture(a1);
    lifeEvents.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY travels from parent to child and WM_NCDESTROY comes back from child to parent.
    // Siblings do not interleave: a and its child a1 are finished completely before b hears
    // anything, and top closes the list because its WM_NCDESTROY waits for the whole tree.
    EXPECT_EQ(lifeEvents, (std::vector<std::string>{"destroy top", "destroy a", "destroy a1",
                                                    "ncdestroy a1", "ncdestroy a", "destroy b",
                                                    "ncdestroy b", "ncdestroy top"}));
    for (HWND h : {top, a, b, a1})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetCapture(), 0);
    // The handle is stale by now, so a second destroy has to report failure instead of acting on a
    // dead window.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowLayerTest, CreationFailsWhenCreateSaysMinusOne) {
    int refuse = -1;
    HWND h = CreateWindow(cls.c_str(), "refused", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, &refuse);
    EXPECT_EQ(h, 0);
    // The window existed when WM_CREATE was answered with -1, so it is still taken down with both
    // destroy messages. lifeProc can still read its text at that point, and the create entry is
    // absent because lifeProc returned before recording it.
    EXPECT_EQ(lifeEvents, (std::vector<std::string>{"destroy refused", "ncdestroy refused"}));
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    // A child style without a parent has to be refused, just like the unknown class name above.
    EXPECT_EQ(CreateWindow(cls.c_str(), "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

// Client size from the window size, as programs compute it from the metrics.
struct GeometryCase {
    const char* name;
    DWORD style;
    int frameX, frameY; // metric per side
    bool caption;
};

TEST_F(WindowLayerTest, ClientAreaAgreesWithSystemMetrics) {
    const int cxFrame = GetSystemMetrics(SM_CXFRAME), cyFrame = GetSystemMetrics(SM_CYFRAME);
    const int cxBorder = GetSystemMetrics(SM_CXBORDER), cyBorder = GetSystemMetrics(SM_CYBORDER);
    const int cxDlg = GetSystemMetrics(SM_CXDLGFRAME), cyDlg = GetSystemMetrics(SM_CYDLGFRAME);
    // WS_CAPTION contains the bits of both WS_BORDER and WS_DLGFRAME. The rows with a caption
    // therefore expect the thin border, or the thick frame where WS_THICKFRAME is set, and the
    // dialog frame counts only when WS_DLGFRAME stands without WS_BORDER.
    const GeometryCase cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, cxFrame, cyFrame, true},
        {"overlapped fixed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, cxBorder, cyBorder, true},
        {"popup with caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, cxBorder, cyBorder, true},
        {"popup plain", WS_POPUP, 0, 0, false},
        {"popup border", WS_POPUP | WS_BORDER, cxBorder, cyBorder, false},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, cxDlg, cyDlg, false},
        {"child", WS_CHILD, 0, 0, false},
        {"child thick caption", WS_CHILD | WS_CAPTION | WS_THICKFRAME, cxFrame, cyFrame, true},
        {"child scrolled", WS_CHILD | WS_BORDER | WS_HSCROLL | WS_VSCROLL, cxBorder, cyBorder,
         false},
    };
    HWND parent = make("parent", WS_POPUP);
    MoveWindow(parent, 0, 0, 600, 500, FALSE);
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = make(c.name, c.style, (c.style & WS_CHILD) ? parent : 0, 5);
        ASSERT_NE(h, 0);
        // Two unrelated sizes, one of them odd in both directions, show that the frame takes a
        // fixed number of pixels whatever the window measures.
        for (auto [w, hgt] : {std::pair{300, 200}, std::pair{157, 93}}) {
            MoveWindow(h, 20, 30, w, hgt, TRUE);
            RECT wr, cr;
            GetWindowRect(h, &wr);
            GetClientRect(h, &cr);
            EXPECT_EQ(wr.right - wr.left, w);
            EXPECT_EQ(wr.bottom - wr.top, hgt);
            // The frame is taken off on both sides, the scroll bar and the caption once each. With
            // a border of one pixel, a plain bordered popup 300 wide has a client area of 298.
            int cx =
                w - 2 * c.frameX - ((c.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            int cy = hgt - 2 * c.frameY - (c.caption ? GetSystemMetrics(SM_CYCAPTION) : 0) -
                     ((c.style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            EXPECT_EQ(cr.right, cx);
            EXPECT_EQ(cr.bottom, cy);
            // The client origin lies inside the frame and caption on the screen.
            POINT origin{0, 0};
            ClientToScreen(h, &origin);
            EXPECT_EQ(origin.x - wr.left, c.frameX);
            EXPECT_EQ(origin.y - wr.top,
                      c.frameY + (c.caption ? GetSystemMetrics(SM_CYCAPTION) : 0));
            // The way back: growing the computed client rectangle by the style must give the
            // window size again. Styles with scroll bars are left out because AdjustWindowRect
            // does not add room for them.
            RECT adjusted{0, 0, cx, cy};
            if (!(c.style & (WS_HSCROLL | WS_VSCROLL))) {
                AdjustWindowRect(&adjusted, c.style, FALSE);
                EXPECT_EQ(adjusted.right - adjusted.left, w);
                EXPECT_EQ(adjusted.bottom - adjusted.top, hgt);
            }
        }
        // Each case removes its window before the next one starts, so the child cases do not pile
        // up as siblings in the same parent.
        DestroyWindow(h);
    }
}

TEST_F(WindowLayerTest, ChildPositionsAreInParentClientCoordinates) {
    HWND top = make("top", WS_OVERLAPPEDWINDOW);
    MoveWindow(top, 100, 50, 400, 300, FALSE);
    HWND child = make("child", WS_CHILD | WS_VISIBLE, top, 9);
    MoveWindow(child, 15, 25, 50, 40, FALSE);
    POINT topOrigin{0, 0};
    ClientToScreen(top, &topOrigin);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, topOrigin.x + 15);
    EXPECT_EQ(r.top, topOrigin.y + 25);
    POINT p{3, 4};
    // The child has no frame, so its client origin is its position in the parent: 3 + 15 gives 18
    // and 4 + 25 gives 29.
    MapWindowPoints(child, top, &p, 1);
    EXPECT_EQ(p.x, 18);
    EXPECT_EQ(p.y, 29);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgItem(top, 9), child);
    EXPECT_EQ(GetDlgCtrlID(child), 9);
    EXPECT_TRUE(IsChild(top, child));
    // Hit testing by screen point passes over hidden windows, so top has to be shown before
    // WindowFromPoint can find the child.
    ShowWindow(top, SW_SHOW);
    POINT inChild{topOrigin.x + 20, topOrigin.y + 30};
    EXPECT_EQ(WindowFromPoint(inChild), child);
    // The child covers 15 to 64 across and 25 to 64 down in client coordinates. The point 20,30
    // falls inside it, while 5,5 hits no child and yields the parent itself.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{20, 30}), child);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), top);
}

TEST_F(WindowLayerTest, SizeAndMoveReportTheClientArea) {
    HWND top = make("top", WS_OVERLAPPEDWINDOW);
    HWND child = make("c", WS_CHILD | WS_BORDER, top, 1);
    // Attached after creation, so the entries come from the MoveWindow below and not from the
    // messages of creating the child.
    platform::testing::MessageLog log({child});
    MoveWindow(child, 7, 8, 60, 50, TRUE);
    const auto& e = log.entries();
    auto size = std::find_if(e.begin(), e.end(), [](auto& x) { return x.message == WM_SIZE; });
    auto move = std::find_if(e.begin(), e.end(), [](auto& x) { return x.message == WM_MOVE; });
    ASSERT_NE(size, e.end());
    ASSERT_NE(move, e.end());
    // The window is 60 by 50 with a border of one pixel on each side, which leaves 58 by 48. The
    // same border shifts the client origin from 7,8 to 8,9.
    EXPECT_EQ(LOWORD(size->lParam), 58);
    EXPECT_EQ(HIWORD(size->lParam), 48);
    EXPECT_EQ(LOWORD(move->lParam), 8); // the client origin in the parent's client area
    EXPECT_EQ(HIWORD(move->lParam), 9);
}

TEST_F(WindowLayerTest, RelationsFollowCreationOrder) {
    HWND top = make("top", WS_POPUP);
    HWND a = make("a", WS_CHILD, top, 1);
    HWND b = make("b", WS_CHILD, top, 2);
    HWND c = make("c", WS_CHILD, top, 3);
    // Siblings are listed from the top of the stacking order, and a new child joins below the
    // existing ones, so creation order reads from first to last. Raising c then makes it the first
    // child.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), 0);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    BringWindowToTop(c);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);
    // The child a is passed as the owner on purpose: a child window cannot own another one, so the
    // ownership moves up to its top-level window.
    HWND owned =
        CreateWindow(cls.c_str(), "owned", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, a, 0, 0, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top); // owners are top-level windows
    EXPECT_EQ(GetParent(owned), top);
    // Destroying the owner takes its owned windows along.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowLayerTest, RaisingAWindowKeepsItsShownOwnedWindowsAboveIt) {
    HWND frame = make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND view = make("view", WS_CHILD | WS_VISIBLE, frame, 1);
    // Created with the child view as its owner, bar ends up owned by frame. Raising frame
    // therefore has to carry it along.
    HWND bar = make("bar", WS_POPUP | WS_CAPTION | WS_VISIBLE, view);
    HWND hidden = make("hidden", WS_POPUP | WS_CAPTION, frame);
    HWND other = make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Putting other on top first makes sure that raising frame really changes the order.
    // Afterwards bar lies directly above frame with nothing above bar.
    BringWindowToTop(other);
    BringWindowToTop(frame); // a click into the frame
    EXPECT_EQ(GetWindow(frame, GW_HWNDPREV), bar);
    EXPECT_EQ(GetWindow(bar, GW_HWNDPREV), 0);
    EXPECT_NE(GetWindow(hidden, GW_HWNDNEXT), bar); // a hidden one is not raised
    EXPECT_NE(GetWindow(hidden, GW_HWNDNEXT), frame);
}

TEST_F(WindowLayerTest, TextAndWindowWords) {
    HWND h = make("Anfang", WS_POPUP);
    char buf[8];
    // The size counts the terminating zero: six letters and the zero fit into 8 bytes, while the
    // 19-character text below is cut to 7.
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "Anfang");
    SetWindowText(h, "Velorin / szene.szn");
    EXPECT_EQ(GetWindowTextLength(h), 19);
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 7); // cut to the buffer
    EXPECT_STREQ(buf, "Velorin");
    // The literal is split because e is also a hexadecimal digit and would otherwise be read as
    // part of the \x9F escape.
    SetWindowText(h, "Gr\xC3\xB6\xC3\x9F"
                     "e"); // "Größe"
    char small[4];
    // Three bytes are free beside the terminator, enough for G, r and the first half of the
    // two-byte letter. The cut falls back to the last whole character, which gives 2.
    EXPECT_EQ(GetWindowText(h, small, sizeof small), 2); // not half an "ö"
    EXPECT_STREQ(small, "Gr");
    // A pointer fits into the 4 extra bytes the class asked for.
    int object = 0;
    SetWindowLong(h, 0, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLong(h, 0)), &object);
    EXPECT_EQ(GetWindowLong(h, 4), 0); // beyond the extra bytes
    char name[32];
    EXPECT_EQ(GetClassName(h, name, sizeof name), static_cast<int>(cls.size()));
    EXPECT_EQ(name, cls);
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
}

// Answers WM_USER + 1 itself with a running count and hands all other messages to the procedure
// stored in GWL_USERDATA. The count is static, so it belongs to the function and not to one
// window.
LRESULT subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    static int calls = 0;
    if (msg == WM_USER + 1) return ++calls;
    auto old = reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_USERDATA));
    return CallWindowProc(old, hwnd, msg, wParam, lParam);
}

TEST_F(WindowLayerTest, SubclassingReplacesTheProcedure) {
    HWND h = make("sub", WS_POPUP);
    LONG_PTR old = SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(old), lifeProc);
    // Until this line has run, subclassProc finds no old procedure to forward to. No message may
    // be sent to the window between the two SetWindowLong calls.
    SetWindowLong(h, GWL_USERDATA, old);
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 1);
    // Messages the new procedure passes on reach the old one.
    SetWindowText(h, "neu");
    char buf[8];
    GetWindowText(h, buf, sizeof buf);
    EXPECT_STREQ(buf, "neu");
    // The posted message is the second one counted and is not delivered until pump runs, so the
    // next SendMessage returns 3.
    PostMessage(h, WM_USER + 1, 0, 0);
    pump();
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 3);
    lifeEvents.clear();
    DestroyWindow(h);
    EXPECT_EQ(lifeEvents, (std::vector<std::string>{"destroy neu", "ncdestroy neu"}));
}

TEST_F(WindowLayerTest, ShowEnableAndClose) {
    HWND h = make("w", WS_OVERLAPPEDWINDOW);
    platform::testing::MessageLog log({h});
    EXPECT_FALSE(IsWindowVisible(h));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded,
    // so the first showing yields FALSE.
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(log.count(WM_SHOWWINDOW), 1);
    EXPECT_EQ(log.count(WM_ACTIVATE), 1);
    HWND child = make("c", WS_CHILD | WS_VISIBLE, h, 1);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(h, SW_HIDE);
    // The child keeps its own visible style; IsWindowVisible also asks the parents, so hiding the
    // parent is enough.
    EXPECT_FALSE(IsWindowVisible(child));
    // The result tells whether the window was disabled before: FALSE on the first call, TRUE when
    // it is enabled again.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    // The close box: WM_SYSCOMMAND SC_CLOSE, WM_CLOSE, then DestroyWindow by default.
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(log.count(WM_CLOSE), 1);
}

} // namespace

namespace {

class OwnedWindowTest : public platform::testing::WindowTest {};

TEST_F(OwnedWindowTest, DisablingTheOwnerLeavesAnOwnedDialogUsable) {
    std::string cls = registerClass(DefWindowProc);
    HWND frame = CreateWindow(cls.c_str(), "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, 0, 0, 0, nullptr);
    HWND dialog = CreateWindow(cls.c_str(), "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                               100, 80, frame, 0, 0, nullptr);
    // The usual step before a modal dialog: the owner stops taking input while the dialog it owns
    // has to stay enabled and active.
    EnableWindow(frame, FALSE);
    EXPECT_FALSE(IsWindowEnabled(frame));
    EXPECT_TRUE(IsWindowEnabled(dialog));
    // Asks the widget behind the handle as well, so that the window state and the widget state
    // cannot drift apart unnoticed.
    EXPECT_TRUE(platform::core::widgetOf(dialog)->isEnabled());
    EXPECT_EQ(GetActiveWindow(), dialog);
}

} // namespace

namespace {

TEST_F(OwnedWindowTest, ActivationReturnsToTheOwnerWithinTheApplication) {
    std::string cls = registerClass(DefWindowProc);
    HWND frame = CreateWindow(cls.c_str(), "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, 0, 0, 0, nullptr);
    HWND other = CreateWindow(cls.c_str(), "Andere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, 0, 0, 0, nullptr);
    // The window other was created last, so frame is made active explicitly. After the dialog
    // goes, activation must return to its owner and not to some other top-level window.
    SetActiveWindow(frame);
    HWND dialog = CreateWindow(cls.c_str(), "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                               100, 80, frame, 0, 0, nullptr);
    EXPECT_EQ(GetActiveWindow(), dialog);
    platform::testing::MessageLog log({frame, other, dialog});
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(log.count(WM_ACTIVATEAPP), 0); // the application stayed active
    ASSERT_EQ(log.messages(frame, {WM_ACTIVATE}).size(), 1u);
    // Hiding the last window deactivates the application.
    DestroyWindow(other);
    // Drops the messages caused by destroying dialog and other, so that the count below covers
    // only the hiding of frame.
    log.clear();
    ShowWindow(frame, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(log.count(WM_ACTIVATEAPP, frame), 1);
}

} // namespace

namespace {

class PlacementTest : public platform::testing::WindowTest {};

TEST_F(PlacementTest, SetWindowPosFlags) {
    std::string cls = registerClass(DefWindowProc);
    HWND parent =
        CreateWindow(cls.c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    HWND a = CreateWindow(cls.c_str(), "", WS_CHILD, 10, 10, 50, 40, parent, 0, 0, nullptr);
    HWND b = CreateWindow(cls.c_str(), "", WS_CHILD, 10, 10, 50, 40, parent, 0, 0, nullptr);
    struct Case {
        const char* what;
        int x, y, w, h;
        UINT flags;
        RECT expected; // in the parent's client area
        bool visible;
    };
    // The rows run in order on the same window and build on each other. "no move" keeps 20,30 from
    // the first row and takes 10 by 20, giving 20,30,30,50; "no size" then keeps 10 by 20 at 5,6.
    // Reordering the rows changes the expected rectangles.
    const Case cases[] = {
        {"move and size", 20, 30, 70, 60, SWP_NOZORDER, {20, 30, 90, 90}, false},
        {"no move", 0, 0, 10, 20, SWP_NOZORDER | SWP_NOMOVE, {20, 30, 30, 50}, false},
        {"no size", 5, 6, 0, 0, SWP_NOZORDER | SWP_NOSIZE, {5, 6, 15, 26}, false},
        {"show", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW, {5, 6, 15, 26}, true},
        {"hide", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, {5, 6, 15, 26}, false},
    };
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowPos(a, 0, c.x, c.y, c.w, c.h, c.flags);
        RECT r;
        GetWindowRect(a, &r);
        // GetWindowRect answers in screen coordinates; subtracting the parent's client origin
        // makes the result comparable with the table.
        OffsetRect(&r, -origin.x, -origin.y);
        EXPECT_TRUE(EqualRect(&r, &c.expected));
        EXPECT_EQ(IsWindowVisible(a) != 0, c.visible);
    }
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
}

TEST_F(PlacementTest, MaximizedChildCoversItsParentsClientAreaAndRestores) {
    std::string cls = registerClass(DefWindowProc);
    HWND parent =
        CreateWindow(cls.c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls.c_str(), "Kind",
                              WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX,
                              30, 40, 150, 100, parent, 0, 0, nullptr);
    platform::testing::MessageLog log({child});
    ShowWindow(child, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(child));
    RECT c;
    GetClientRect(child, &c);
    // The client area, not the outer window, fills the parent's 400 by 300, so the frame and
    // caption of a maximized child lie outside the visible part.
    EXPECT_EQ(c.right, 400);
    EXPECT_EQ(c.bottom, 300);
    POINT p{0, 0};
    MapWindowPoints(child, parent, &p, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    ASSERT_FALSE(log.entries().empty());
    // Searched from the back because maximizing may send more than one WM_SIZE, and the last one
    // describes the final state.
    auto size = std::find_if(log.entries().rbegin(), log.entries().rend(),
                             [](auto& e) { return e.message == WM_SIZE; });
    ASSERT_NE(size, log.entries().rend());
    EXPECT_EQ(size->wParam, SIZE_MAXIMIZED);
    ShowWindow(child, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(child));
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 100);
}

} // namespace
