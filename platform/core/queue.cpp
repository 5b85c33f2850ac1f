// The message queue: sent and posted messages, the retrieval order, timers and registered
// message numbers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <map>

#include "platform/core/state_internal.h"

namespace platform::core {

namespace {

// Runs a message queue on top of the Qt event loop. Posted messages and input wait in two lists;
// PeekMessage lets Qt work first, then searches the posted list, the input list, windows with
// something to paint and finally expired timers. WM_PAINT and WM_TIMER are not stored but made on
// retrieval, from the update region and the timer's ready flag. GetMessage and WaitMessage repeat
// PeekMessage until it finds something, and SendMessage bypasses the lists and calls the window
// procedure at once.
struct Queued {
    MSG msg;
    unsigned ch = 0;   // keys: the typed character
    unsigned mods = 0; // input: the modifier keys held when it was queued
};

// Known by window and id together. ready is a flag and not a count, so several expiries before the
// next retrieval become one WM_TIMER. The entries are held by pointer because the timeout callback
// keeps their address while the vector may grow.
struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    TIMERPROC proc = nullptr;
    std::unique_ptr<QTimer> qt;
    bool ready = false;
};

struct QueueState {
    std::deque<Queued> posted;
    std::deque<Queued> input;
    std::vector<std::unique_ptr<Timer>> timers;
    std::map<int, MessageObserver> observers;
    int nextObserver = 1;
    std::map<std::string, UINT> registered;
    UINT nextRegistered = REGISTERED_MESSAGE_FIRST;
    // The last message taken out, which GetMessagePos and GetMessageTime report. Looking without
    // removing leaves it alone.
    MSG last;
    UINT nextTimerId = 1;
};

QueueState& state() {
    static QueueState s;
    return s;
}

DWORD now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Milliseconds since the first call, starting at 1000 so that an early time is not 0, which
    // postInputChar reads as "not given".
    return static_cast<DWORD>(clock.elapsed()) + 1000;
}

POINT cursorNow() {
    POINT p;
    GetCursorPos(&p);
    return p;
}

// The flag is true for queued messages and for retrieved paint and timer messages, and false for
// sent ones.
void notify(const MSG& msg, bool posted) {
    if (state().observers.empty()) return;
    auto copy = state().observers; // an observer may remove itself
    for (auto& [id, o] : copy)
        o(msg, posted);
}

// A window filter also accepts messages for its descendants. Two zeros mean no limit on the
// number, not message 0.
bool matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd && m.hwnd != hwnd && !isDescendant(hwnd, m.hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// Takes the first matching message of a queue, dropping those for windows that are gone.
bool takeFrom(std::deque<Queued>& q, MSG* out, HWND hwnd, UINT first, UINT last, bool remove,
              bool input) {
    for (auto it = q.begin(); it != q.end();) {
        // Messages without a window, such as WM_QUIT, have no handle to check and are kept.
        if (it->msg.hwnd && !IsWindow(it->msg.hwnd)) {
            it = q.erase(it);
            continue;
        }
        if (!matches(it->msg, hwnd, first, last)) {
            ++it;
            continue;
        }
        MSG m = it->msg;
        unsigned ch = it->ch;
        unsigned mods = it->mods;
        // A mere look must have no effect, so it returns before the entry is erased and before the
        // input state is touched.
        if (!remove) {
            *out = m;
            return true;
        }
        // Ends the iterator's life, which is why message, character and modifiers were copied out
        // first.
        q.erase(it);
        if (input) {
            // A false result means the message was used up and the caller must not see it. The
            // search starts again from the front, because the iterator is no longer valid.
            if (!inputRetrieved(m, mods)) return takeFrom(q, out, hwnd, first, last, remove, input);
            // TranslateMessage gets a plain MSG, which has no room for the typed character; it is
            // remembered here for keyCharFor.
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) rememberKeyChar(m, ch);
        }
        *out = m;
        return true;
    }
    return false;
}

} // namespace

void purgeMessagesFor(HWND hwnd) {
    for (auto* q : {&state().posted, &state().input})
        q->erase(std::remove_if(q->begin(), q->end(),
                                [hwnd](const Queued& e) { return e.msg.hwnd == hwnd; }),
                 q->end());
}

// Destroying an entry destroys its QTimer too, so the callback holding its address can't fire
// afterwards.
void killTimersOf(HWND hwnd) {
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const auto& e) { return e->hwnd == hwnd; }),
            t.end());
}

// Numbers count upwards and are not given out again, so a stale one can't remove somebody else's
// observer.
int addMessageObserver(MessageObserver observer) {
    int id = state().nextObserver++;
    state().observers[id] = std::move(observer);
    return id;
}

void removeMessageObserver(int id) {
    state().observers.erase(id);
}

int queuedMessageCount() {
    return static_cast<int>(state().posted.size() + state().input.size());
}

void postInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time) {
    postInputChar(hwnd, msg, wParam, lParam, time, 0);
}

void postInputChar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, unsigned ch) {
    if (!IsWindow(hwnd)) return;
    Queued q;
    q.msg = MSG{hwnd, msg, wParam, lParam, time ? time : now(), cursorNow()};
    q.ch = ch;
    noteAsyncInput(msg, wParam);
    // Read after noteAsyncInput and stored with the entry, because the keys may have changed by
    // the time the message is retrieved.
    q.mods = heldModifiers();
    notify(q.msg, true);
    state().input.push_back(q);
}

DWORD tickCount() {
    return now();
}

} // namespace platform::core

using namespace platform::core;

// Runs the procedure inside the caller, ahead of anything queued. An unknown window gives 0, which
// can't be told apart from a procedure that returned 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(hwnd);
    if (!w || !w->proc) return 0;
    MSG m{hwnd, msg, wParam, lParam, now(), {}};
    notify(m, false);
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd)) return FALSE;
    Queued q;
    q.msg = MSG{hwnd, msg, wParam, lParam, now(), cursorNow()};
    notify(q.msg, true);
    state().posted.push_back(q);
    return TRUE;
}

// WM_QUIT is an ordinary entry at the end of the posted list: messages posted before it still come
// first, while waiting input comes after it.
void PostQuitMessage(int exitCode) {
    Queued q;
    q.msg = MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode), 0, now(), cursorNow()};
    state().posted.push_back(q);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    ensureApplication();
    // Qt's events are what queue input and mark timers as ready, so they have to run before the
    // lists are searched.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets of destroyed windows; Qt keeps those still busy in an event for later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MSG m;
    bool take = remove & PM_REMOVE;
    bool found = takeFrom(state().posted, &m, hwnd, first, last, take, false) ||
                 takeFrom(state().input, &m, hwnd, first, last, take, true);
    if (!found) {
        HWND dirty = 0;
        // The window has been filtered already; this second test is for the message range, which
        // may leave WM_PAINT out.
        if (anyWindowNeedsPaint(hwnd, &dirty) &&
            matches(MSG{dirty, WM_PAINT, 0, 0, 0, {}}, hwnd, first, last)) {
            // Taking the message does not validate anything. It comes back on each retrieval until
            // the window calls BeginPaint or is validated otherwise.
            m = MSG{dirty, WM_PAINT, 0, 0, now(), cursorNow()};
            found = true;
        }
    }
    if (!found) {
        for (auto& t : state().timers) {
            if (!t->ready) continue;
            MSG tm{
                t->hwnd, WM_TIMER,   static_cast<WPARAM>(t->id), reinterpret_cast<LPARAM>(t->proc),
                now(),   cursorNow()};
            if (!matches(tm, hwnd, first, last)) continue;
            // With PM_NOREMOVE the timer stays ready, so the same WM_TIMER can still be fetched.
            if (take) t->ready = false;
            m = tm;
            found = true;
            break;
        }
    }
    if (!found) return FALSE;
    if (take) {
        state().last = m;
        // Other messages were announced when they were queued; these two never were, so observers
        // hear of them here.
        if (m.message == WM_PAINT || m.message == WM_TIMER) notify(m, true);
    }
    if (msg) *msg = m;
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    ensureApplication();
    MSG m;
    // Sleeps in Qt between attempts. A QTimer expiring or new input wakes it, and the next
    // PeekMessage looks again.
    while (!PeekMessage(&m, hwnd, first, last, PM_REMOVE))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (msg) *msg = m;
    // WM_QUIT is still written to msg, so the caller can read the exit code from wParam.
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
    ensureApplication();
    MSG m;
    // Looks without removing, so the message that ended the wait is there for the next GetMessage.
    while (!PeekMessage(&m, 0, 0, 0, PM_NOREMOVE))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    unsigned ch = keyCharFor(*msg);
    if (!ch) return FALSE;
    Queued q;
    q.msg = *msg;
    q.msg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    q.msg.wParam = static_cast<WPARAM>(ch);
    notify(q.msg, true);
    // At the front, so the character follows its key press directly, ahead of messages posted
    // earlier.
    state().posted.push_front(q);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // PeekMessage put the timer's procedure in lParam. It is called instead of the window
    // procedure, which also serves timers that have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    Window* w = findWindow(msg->hwnd);
    if (!w || !w->proc) return 0;
    LRESULT r = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return r;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    std::string key = name;
    // Names differing in ASCII case share one number: "Refresh" and "REFRESH" are the same
    // message. Looking up before testing the range keeps known names working once the numbers have
    // run out.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto& reg = state().registered;
    auto it = reg.find(key);
    if (it != reg.end()) return it->second;
    if (state().nextRegistered > REGISTERED_MESSAGE_LAST) return 0;
    UINT n = state().nextRegistered++;
    reg[key] = n;
    return n;
}

BOOL InSendMessage() {
    return FALSE;
}

DWORD GetMessagePos() {
    const MSG& m = state().last;
    // Packs x into the low and y into the high 16 bits.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

LONG GetMessageTime() {
    return static_cast<LONG>(state().last.time);
}

DWORD GetTickCount() {
    return now();
}
DWORD GetCurrentTime() {
    return now();
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    ensureApplication();
    if (hwnd && !IsWindow(hwnd)) return 0;
    auto& timers = state().timers;
    if (!hwnd) {
        // Timers without a window get a fresh id.
        id = state().nextTimerId++;
        // Keeps ids between 1 and 32767; 0 would read as a failure.
        if (state().nextTimerId > 0x7FFF) state().nextTimerId = 1;
    }
    Timer* t = nullptr;
    // The same window and id restart the existing timer with the new interval and procedure
    // instead of adding a second one.
    for (auto& e : timers)
        if (e->hwnd == hwnd && e->id == id) t = e.get();
    if (!t) {
        timers.push_back(std::make_unique<Timer>());
        t = timers.back().get();
        t->hwnd = hwnd;
        t->id = id;
        t->qt = std::make_unique<QTimer>();
        t->qt->callOnTimeout([t] { t->ready = true; });
    }
    t->proc = proc;
    // Drops an expiry of the old interval that has not been fetched yet.
    t->ready = false;
    // Limits the interval to what QTimer's int can hold and raises 0 to 1 millisecond.
    t->qt->start(static_cast<int>(std::clamp<UINT>(elapse, 1, 0x7FFFFFFF)));
    // An id of 0 is allowed for a window, but returning it would mean failure, so the caller gets
    // 1.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& t = state().timers;
    auto it = std::find_if(t.begin(), t.end(),
                           [&](const auto& e) { return e->hwnd == hwnd && e->id == id; });
    if (it == t.end()) return FALSE;
    // A pending expiry is just the flag in this entry, so no WM_TIMER can follow once it is
    // erased.
    t.erase(it);
    return TRUE;
}
