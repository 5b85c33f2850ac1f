// The MDI frame: children made by its command, the active child, closing them all.
#include <gtest/gtest.h>

#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using platform::testing::WindowTest;

// Drives an MDI frame through its menu commands and checks where the children's windows and
// objects end up, which child is active and when closing is refused. The probe frame's InitChild
// hands out probe children and remembers the latest one. A child's allow flag answers CanClose,
// and its destructor sets the bool behind closed, so the test can see a deletion without touching
// the deleted object.
class TProbeChild : public TWindow {
public:
    TProbeChild(TWindowsObject* parent, bool* closedFlag)
        : TWindow(parent, "Kind"), closed(closedFlag) {}
    ~TProbeChild() override {
        if (closed) *closed = true;
    }
    BOOL CanClose() override { return allow; }
    bool allow = true;
    bool* closed;
};

class TProbeFrame : public TMDIFrame {
public:
    // A null menu name leaves the frame without a menu, so the commands are sent straight to its
    // window.
    TProbeFrame() : TMDIFrame("Rahmen", static_cast<LPCSTR>(nullptr)) {
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 400;
        Attr.H = 300;
    }
    TWindowsObject* InitChild() override {
        ++made;
        auto* c = new TProbeChild(this, nullptr);
        last = c;
        return c;
    }
    int made = 0;
    // Not owned: it dangles once the child has been closed.
    TProbeChild* last = nullptr;
};

using MdiTest = WindowTest;

TEST_F(MdiTest, FrameCommandsMakeAndCloseChildren) {
    auto* frame = new TProbeFrame;
    ASSERT_TRUE(frame->Create());
    ASSERT_NE(frame->ClientWnd, nullptr);
    ASSERT_NE(frame->ClientWnd->HWindow, 0);
    EXPECT_EQ(GetParent(frame->ClientWnd->HWindow), frame->HWindow);

    SendMessage(frame->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
    TProbeChild* first = frame->last;
    ASSERT_NE(first->HWindow, 0);
    EXPECT_TRUE(first->IsFlagSet(WB_MDICHILD));
    EXPECT_EQ(GetParent(first->HWindow), frame->ClientWnd->HWindow); // window in the client
    EXPECT_EQ(first->Parent, frame);                                 // object under the frame
    EXPECT_EQ(frame->ActiveChild, first);

    SendMessage(frame->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
    TProbeChild* second = frame->last;
    EXPECT_EQ(frame->ActiveChild, second);
    // Activation is requested from the client window, while the result is read from the frame's
    // ActiveChild.
    SendMessage(frame->ClientWnd->HWindow, WM_MDIACTIVATE, first->HWindow, 0);
    EXPECT_EQ(frame->ActiveChild, first);
    EXPECT_EQ(frame->NumChildren(), 2);

    // One child refuses: nobody is closed.
    bool firstGone = false, secondGone = false;
    first->closed = &firstGone;
    second->closed = &secondGone;
    // The first child would agree and only the second refuses, so this fails if children are
    // closed while the others are still being asked.
    second->allow = false;
    SendMessage(frame->HWindow, WM_COMMAND, CM_CLOSECHILDREN, 0);
    EXPECT_FALSE(firstGone);
    second->allow = true;
    SendMessage(frame->HWindow, WM_COMMAND, CM_CLOSECHILDREN, 0);
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(frame->NumChildren(), 0);
    EXPECT_EQ(frame->ActiveChild, nullptr);

    // Exit closes the frame itself.
    HWND hwnd = frame->HWindow;
    // The check afterwards uses the copied handle, so it does not go through the frame object
    // after its window has closed.
    SendMessage(hwnd, WM_COMMAND, CM_EXIT, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
