// Response-table dispatch: each key kind, the class chain, and the default procedures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using platform::testing::WindowTest;

// Sends messages to live windows and checks, through the ordered notes that handlers leave in a
// shared journal, which handler or default procedure took each one. The probe classes bind
// message, command, child id and notification keys in their response tables, with a derived probe
// to exercise the class chain and a child probe to exercise the path between control and parent.
// The fixture points the journal at its own log for the length of a test. Expected lists are
// compared whole, so a missing, extra or misplaced note fails the test.
std::vector<std::string>* journal = nullptr;
void note(const std::string& s) {
    // The journal is null outside a running test, so a handler called then leaves no note.
    if (journal) journal->push_back(s);
}

class TProbe : public TWindow {
public:
    explicit TProbe(TWindowsObject* parent = nullptr) : TWindow(parent, "Probe") {}
    // Virtual, so the base table's entry for this key reaches an override in a derived class
    // without a new entry there.
    virtual void User5(RTMessage msg) {
        note("probe.user5");
        msg.Result = 55;
    }
    void User6(RTMessage msg) {
        note("probe.user6");
        msg.Result = 6;
    }
    void Cmd100(RTMessage) { note("probe.cmd100"); }
    void Cmd300(RTMessage) { note("probe.cmd300"); }
    void Child7(RTMessage msg) { note("probe.child7:" + std::to_string(msg.LP.Hi)); }
    void Child8(RTMessage msg) { note("probe.child8:" + std::to_string(msg.LP.Hi)); }

    void DefWndProc(RTMessage msg) override {
        // Creation, focus and destruction also send messages here. Without this filter their notes
        // would land in the journal and break the exact comparisons.
        if (msg.Message >= WM_USER || msg.Message == WM_COMMAND)
            note("probe.defwndproc:" + std::to_string(msg.Message));
        TWindow::DefWndProc(msg);
    }
    void DefChildProc(RTMessage msg) override {
        note("probe.defchild:" + std::to_string(msg.WParam));
        // The base handling passes an unanswered notification on to DefWndProc, so id 9 leaves two
        // notes: probe.defchild:9, then the WM_COMMAND one.
        TWindow::DefChildProc(msg);
    }
    DECLARE_RESPONSE_TABLE(TProbe);
};

// clang-format off
DEFINE_RESPONSE_TABLE(TProbe, TWindow)
    RESPONSE(WM_USER + 5, User5),
    RESPONSE(WM_USER + 6, User6),
    RESPONSE(CM_FIRST + 100, Cmd100),
    RESPONSE(CM_FIRST + 300, Cmd300),
    RESPONSE(ID_FIRST + 7, Child7),
    RESPONSE(ID_FIRST + 8, Child8),
END_RESPONSE_TABLE;
// clang-format on

// Rebinds one key of the base and overrides a virtual handler.
class TDerivedProbe : public TProbe {
public:
    TDerivedProbe() = default;
    void User5(RTMessage msg) override {
        note("derived.user5");
        msg.Result = 66;
    }
    // A separate method rather than an override: it is reached only because the derived table
    // binds the same key again, which shows as 60 instead of the base's 6.
    void OwnUser6(RTMessage msg) {
        note("derived.user6");
        msg.Result = 60;
    }
    DECLARE_RESPONSE_TABLE(TDerivedProbe);
};

// clang-format off
DEFINE_RESPONSE_TABLE(TDerivedProbe, TProbe)
    RESPONSE(WM_USER + 6, OwnUser6),
END_RESPONSE_TABLE;
// clang-format on

// A child window object that answers some of its own notifications.
class TChildProbe : public TWindow {
public:
    TChildProbe(TWindowsObject* parent, int id) : TWindow(parent, nullptr) {
        Attr.Style = WS_CHILD | WS_VISIBLE;
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 40;
        Attr.H = 20;
        // This id ties the child to the parent's ID_FIRST entries: 8 leads to Child8.
        Attr.Id = id;
    }
    void Notify5(RTMessage msg) {
        note("child.notify5");
        // Hands the notification on to the parent. Without this call, code 5 would stop at
        // child.notify5 and never reach probe.child8:5.
        DefNotificationProc(msg);
    }
    void Cmd301(RTMessage) { note("child.cmd301"); }
    DECLARE_RESPONSE_TABLE(TChildProbe);
};

// clang-format off
DEFINE_RESPONSE_TABLE(TChildProbe, TWindow)
    RESPONSE(NF_FIRST + 5, Notify5),
    RESPONSE(CM_FIRST + 301, Cmd301),
END_RESPONSE_TABLE;
// clang-format on

class DispatchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        journal = &log;
    }
    void TearDown() override {
        // Cleared before the base teardown and before the log member dies, so later notes can't be
        // written through a dangling pointer.
        journal = nullptr;
        WindowTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(DispatchTest, MessageKeysWalkTheClassChain) {
    TProbe base;
    TDerivedProbe derived;
    ASSERT_TRUE(base.Create());
    ASSERT_TRUE(derived.Create());
    EXPECT_EQ(GetObjectPtr(base.HWindow), &base);

    struct Case {
        TProbe* target;
        UINT message;
        LRESULT result;
        const char* handler;
    } cases[] = {
        {&base, WM_USER + 5, 55, "probe.user5"},
        {&base, WM_USER + 6, 6, "probe.user6"},
        {&derived, WM_USER + 5, 66, "derived.user5"}, // virtual override behind the base entry
        {&derived, WM_USER + 6, 60, "derived.user6"}, // the derived table hides the base entry
    };
    for (const Case& c : cases) {
        // Creating the windows or the previous case may have left notes, so each case starts with
        // an empty log.
        log.clear();
        EXPECT_EQ(SendMessage(c.target->HWindow, c.message, 0, 0), c.result) << c.handler;
        EXPECT_EQ(log, std::vector<std::string>{c.handler});
    }

    // Without an entry the message reaches the default procedure.
    log.clear();
    EXPECT_EQ(SendMessage(derived.HWindow, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(log, std::vector<std::string>{"probe.defwndproc:" + std::to_string(WM_USER + 9)});

    // Registered messages bypass the tables.
    UINT registered = RegisterWindowMessage("OwlDispatchProbe");
    log.clear();
    // Registered message numbers start at 0xC000, above WM_USER, so the filter in the probe's
    // DefWndProc lets this one be noted.
    SendMessage(base.HWindow, registered, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"probe.defwndproc:" + std::to_string(registered)});
}

TEST_F(DispatchTest, CommandsAndNotifications) {
    TProbe parent;
    // On the heap because the parent owns its children and deletes them, while the parent itself
    // lives on the stack.
    auto* child = new TChildProbe(&parent, 8);
    ASSERT_TRUE(parent.Create());
    ASSERT_NE(child->HWindow, 0); // made by the parent's setup, after the parent
    EXPECT_EQ(GetParent(child->HWindow), parent.HWindow);
    EXPECT_EQ(parent.ChildWithId(8), child);

    // A control without an object of its own.
    HWND plain = CreateWindow("BUTTON", "x", WS_CHILD | WS_VISIBLE, 0, 30, 20, 10, parent.HWindow,
                              static_cast<HMENU>(7), 0, nullptr);
    ASSERT_NE(plain, 0);
    // Command lookup begins at the focus window, so the focus is fixed here to make the menu cases
    // in the table start at the parent.
    SetFocus(parent.HWindow);

    // An lParam of 0 marks a menu command; otherwise its low word is the control's handle and its
    // high word the notification code. Id 8 with code 5 is first answered by the child, then by
    // the parent. Code 6 has no entry in the child and goes straight to the parent.
    struct Case {
        const char* what;
        WPARAM id;
        LPARAM lParam;
        std::vector<std::string> expected;
    } cases[] = {
        {"menu command", 100, 0, {"probe.cmd100"}},
        {"child id without object", 7, MAKELPARAM(plain, 3), {"probe.child7:3"}},
        {"notification the control answers",
         8,
         MAKELPARAM(child->HWindow, 5),
         {"child.notify5", "probe.child8:5"}},
        {"notification forwarded to the parent",
         8,
         MAKELPARAM(child->HWindow, 6),
         {"probe.child8:6"}},
        {"child id without a response",
         9,
         MAKELPARAM(plain, 1),
         {"probe.defchild:9", "probe.defwndproc:" + std::to_string(WM_COMMAND)}},
        {"reserved child id",
         0x1000,
         MAKELPARAM(plain, 1),
         {"probe.defchild:4096", "probe.defwndproc:" + std::to_string(WM_COMMAND)}},
        {"command without a response", 200, 0, {"probe.defwndproc:" + std::to_string(WM_COMMAND)}},
        {"reserved command id", 0x6001, 0, {"probe.defwndproc:" + std::to_string(WM_COMMAND)}},
    };
    for (const Case& c : cases) {
        log.clear();
        SendMessage(parent.HWindow, WM_COMMAND, c.id, c.lParam);
        EXPECT_EQ(log, c.expected) << c.what;
    }

    // Menu commands start at the focus window and climb to the receiver.
    SetFocus(child->HWindow);
    log.clear();
    // The child answers 301 itself, 300 climbs to the parent's Cmd300, and 302 is bound by neither
    // and ends in the parent's default procedure.
    SendMessage(parent.HWindow, WM_COMMAND, 301, 0);
    SendMessage(parent.HWindow, WM_COMMAND, 300, 0);
    SendMessage(parent.HWindow, WM_COMMAND, 302, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"child.cmd301", "probe.cmd300",
                                             "probe.defwndproc:" + std::to_string(WM_COMMAND)}));
}

TEST_F(DispatchTest, ObjectsAndWindowsPart) {
    auto* parent = new TProbe;
    auto* a = new TChildProbe(parent, 1);
    auto* b = new TChildProbe(parent, 2);
    // Must come before Create, since the parent's setup makes the marked children during that
    // call.
    b->DisableAutoCreate();
    ASSERT_TRUE(parent->Create());
    EXPECT_NE(a->HWindow, 0);
    EXPECT_EQ(b->HWindow, 0); // not marked for creation

    std::vector<int> ids;
    parent->ForEach(
        [](void* item, void* list) {
            // The lambda captures nothing so that it converts to the plain function pointer
            // ForEach takes; the vector travels through the untyped second argument instead.
            static_cast<std::vector<int>*>(list)->push_back(
                static_cast<TWindowsObject*>(item)->GetId());
        },
        &ids);
    // The second child is visited although it has no window: the walk covers objects, in
    // construction order.
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));

    // Copies are needed because destruction resets HWindow to 0, and the parent object itself is
    // gone by the last checks.
    HWND parentHwnd = parent->HWindow, childHwnd = a->HWindow;
    DestroyWindow(childHwnd);
    // Destroying the window from outside only unbinds the object, which stays in the parent's list
    // until the parent is deleted.
    EXPECT_EQ(a->HWindow, 0);
    EXPECT_EQ(GetObjectPtr(childHwnd), nullptr);

    delete parent; // destroys its window and deletes its children
    EXPECT_FALSE(IsWindow(parentHwnd));
    EXPECT_EQ(GetObjectPtr(parentHwnd), nullptr);
}

} // namespace
