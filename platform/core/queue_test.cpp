// The message engine: order of sent and posted messages, retrieval, quitting, registration.
#include <string>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/testing/testkit.h"

namespace {

using platform::testing::MessageLog;
using platform::testing::pump;

// Exercises the message engine through its public calls: each test posts, sends or peeks messages,
// or sets timers, and compares the outcome with an expected result. Window procedures are plain
// functions without a test object, so they report through globals: trace for numbered messages,
// timers for timer counts. The fixture clears trace and creates a new window before each test.
// Nothing posted reaches a procedure until the test pumps or runs its own GetMessage loop, which
// is how the tests tell queued from immediate delivery.
struct Trace {
    std::vector<std::string> events;
};
Trace trace;

// Records WM_USER+n as "n" and, for WM_USER+1, sends WM_USER+2 and posts WM_USER+3 itself.
LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER && msg < WM_USER + 100) {
        trace.events.push_back(std::to_string(msg - WM_USER));
        if (msg == WM_USER + 1) {
            PostMessage(hwnd, WM_USER + 3, 0, 0);
            LRESULT r = SendMessage(hwnd, WM_USER + 2, 0, 0);
            trace.events.push_back("after send " + std::to_string(r));
        }
        // The result encodes which message was handled, so a caller can prove whose value came
        // back: WM_USER+2 returns 20, WM_USER+1 returns 10.
        return static_cast<LRESULT>(msg - WM_USER) * 10;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class QueueTest : public platform::testing::WindowTest {
protected:
    // The trace outlives a single test, so it is emptied here. The final pump drains what creation
    // left in the queue, so that tests which count or peek messages start from a known state.
    void SetUp() override {
        WindowTest::SetUp();
        trace.events.clear();
        hwnd = CreateWindow(registerClass(recordingProc).c_str(), "Q", WS_OVERLAPPEDWINDOW, 0, 0,
                            200, 100, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0);
        pump();
    }
    HWND hwnd = 0;
};

// WM_USER+5 is posted first but recorded fourth, because the send bypasses the queue. While
// handling 1, the procedure posts 3 and then sends 2; the send returns 20 before the outer call
// finishes. The pump then delivers 5 before 3, the order of posting.
TEST_F(QueueTest, SendRunsAtOncePostWaitsForThePump) {
    PostMessage(hwnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 10);
    // The nested send ran inside the outer one; both posts wait in order.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"1", "2", "after send 20"}));
    pump();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"1", "2", "after send 20", "5", "3"}));
}

// Destroying the window discards its waiting message 7 but leaves message 8 for the other window.
// A post to the dead handle is refused at once.
TEST_F(QueueTest, MessageForADestroyedWindowIsDropped) {
    HWND other = CreateWindow(registerClass(recordingProc).c_str(), "", WS_POPUP, 0, 0, 10, 10, 0,
                              0, 0, nullptr);
    PostMessage(other, WM_USER + 7, 0, 0);
    PostMessage(hwnd, WM_USER + 8, 0, 0);
    DestroyWindow(other);
    EXPECT_FALSE(PostMessage(other, WM_USER + 9, 0, 0));
    pump();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"8"}));
}

TEST_F(QueueTest, PeekRemoveTakesExactlyOneMessage) {
    for (int i = 0; i < 3; ++i)
        PostMessage(hwnd, WM_USER + 10 + i, static_cast<WPARAM>(i), 0);
    MSG msg;
    // PM_NOREMOVE leaves the message in place, so the next peek returns WM_USER+10 again. Of the
    // three posted, two remain after that removal.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 10u);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 10u);
    EXPECT_EQ(platform::core::queuedMessageCount(), 2);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 11u);
    EXPECT_EQ(msg.hwnd, hwnd);
    // A range filter skips the others without losing them.
    PostMessage(hwnd, WM_USER + 40, 0, 0);
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 40, WM_USER + 40, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 40u);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 12u);
    EXPECT_TRUE(trace.events.empty()); // nothing was dispatched
}

// The quit is requested between two posts. GetMessage hands out 20, then returns false with
// WM_QUIT and the exit code 3 in wParam; the trace shows that 21 was not dispatched by this loop.
TEST_F(QueueTest, QuitEndsGetMessageAfterEarlierMessages) {
    PostMessage(hwnd, WM_USER + 20, 0, 0);
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER + 21, 0, 0);
    MSG msg;
    std::vector<UINT> seen;
    while (GetMessage(&msg, 0, 0, 0)) {
        seen.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
    // Messages posted before the quit are still delivered.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), WM_USER + 20u);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"20"}));
}

// Names are compared without regard to case, and numbers fall in 0xC000 to 0xFFFF, apart from the
// WM_USER range. Zero means failure, here for an empty or null name.
TEST_F(QueueTest, RegisteredMessagesShareOneNumberPerName) {
    UINT hint = RegisterWindowMessage("ShowHint");
    UINT sel = RegisterWindowMessage("ShowSel");
    EXPECT_GE(hint, 0xC000u);
    EXPECT_LE(hint, 0xFFFFu);
    EXPECT_NE(hint, sel);
    EXPECT_EQ(RegisterWindowMessage("SHOWHINT"), hint);
    EXPECT_EQ(RegisterWindowMessage("showhint"), hint);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

struct TimerCount {
    int messages = 0;
    int callbacks = 0;
    UINT lastId = 0;
};
TimerCount timers;

LRESULT timerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        timers.messages++;
        timers.lastId = wParam;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void CALLBACK_timer(HWND, UINT msg, UINT, DWORD) {
    if (msg == WM_TIMER) timers.callbacks++;
}

TEST_F(QueueTest, TimersDeliverWmTimerUntilKilled) {
    // The counters are global, so they are reset before the timers start.
    timers = {};
    HWND w = CreateWindow(registerClass(timerProc).c_str(), "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0,
                          nullptr);
    ASSERT_EQ(SetTimer(w, 1111, 5, nullptr), 1111u);
    // With no window and id 0, the engine picks the id itself. The returned value must be kept,
    // since it is what KillTimer needs later.
    UINT free = SetTimer(0, 0, 5, CALLBACK_timer);
    ASSERT_NE(free, 0u);
    // Waits for both timers through a condition rather than a fixed delay, since their relative
    // timing is not guaranteed.
    EXPECT_TRUE(
        platform::testing::pumpUntil([] { return timers.messages >= 2 && timers.callbacks >= 1; }));
    EXPECT_EQ(timers.lastId, 1111u);
    EXPECT_TRUE(KillTimer(w, 1111));
    // The second kill fails because the first already removed the timer. The same check after
    // DestroyWindow shows that the window took its timer with it.
    EXPECT_FALSE(KillTimer(w, 1111));
    EXPECT_TRUE(KillTimer(0, free));
    // A window's timers go with it.
    SetTimer(w, 7, 5, nullptr);
    DestroyWindow(w);
    EXPECT_FALSE(KillTimer(w, 7));
}

} // namespace

namespace {

TEST_F(QueueTest, TheKitOffersMessagesToModalLoopFiltersFirst) {
    int filtered = 0;
    // Returning true consumes the message before dispatch, so 50 is counted but not traced, while
    // 51 passes through. The lambda refers to a local variable, so the filter must be popped
    // before the test returns.
    int id = platform::pushMessageFilter([&](MSG* m) {
        if (m->message != WM_USER + 50) return false;
        ++filtered;
        return true;
    });
    PostMessage(hwnd, WM_USER + 50, 0, 0);
    PostMessage(hwnd, WM_USER + 51, 0, 0);
    pump();
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"51"}));
    platform::popMessageFilter(id);
    PostMessage(hwnd, WM_USER + 50, 0, 0);
    pump();
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"51", "50"}));
}

} // namespace
