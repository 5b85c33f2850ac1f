/*
 * Drives the MDI client through real windows and messages and checks activation order, the window
 * list, arrangement and the child's system menu. The fixture builds a frame with a window menu and
 * an MDI client for each test; the frame and child procedures pass their messages on to
 * DefFrameProc and DefMDIChildProc. The child procedure also records each WM_MDIACTIVATE in a
 * shared vector, which tests clear before the step they want to observe. Input that arrives
 * through the queue takes effect only after pump.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <string>

#include "platform/user/test_support_internal.h"

using namespace usertest;

namespace {

// Global because a window procedure has no access to the fixture. It is assigned only when
// CreateWindow returns, so the frame's own creation messages are handled without the new client.
HWND theClient = 0;

LRESULT frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(hwnd, theClient, msg, wParam, lParam);
}

// One WM_MDIACTIVATE as a child saw it, with lParam already split into the new child (low word)
// and the old one (high word).
struct Activation {
    HWND receiver;
    WPARAM activated;
    HWND newChild;
    HWND oldChild;
};
std::vector<Activation> activations;

LRESULT childProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDIACTIVATE)
        activations.push_back(
            {hwnd, wParam, static_cast<HWND>(LOWORD(lParam)), static_cast<HWND>(HIWORD(lParam))});
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::user::ensureUserClasses();
        // Window classes outlast a single test, so they are registered once for the whole run.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = frameProc;
            wc.lpszClassName = "UserTestFrame";
            RegisterClass(&wc);
            wc.lpfnWndProc = childProc;
            wc.lpszClassName = "UserTestChild";
            RegisterClass(&wc);
            registered = true;
        }
        menu = CreateMenu();
        windowMenu = CreatePopupMenu();
        // This entry makes the window menu non-empty, so the list is preceded by a separator:
        // entry at position 0, separator at 1, children from 2 on.
        AppendMenu(windowMenu, MF_STRING, 24337, "&Überlappend");
        AppendMenu(menu, MF_POPUP, windowMenu, "&Fenster");
        frame = CreateWindow("UserTestFrame", "Rahmen", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, 0,
                             menu, 0, nullptr);
        CLIENTCREATESTRUCT ccs{windowMenu, 1000};
        // The size given here does not matter, as WM_SIZE in DefFrameProc stretches the client
        // over the frame.
        theClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                 100, 100, frame, 0, 0, &ccs);
        ShowWindow(frame, SW_SHOW);
        activations.clear();
    }
    void TearDown() override { DestroyWindow(frame); }

    HWND create(const char* title) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "UserTestChild";
        mcs.szTitle = title;
        return static_cast<HWND>(
            SendMessage(theClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }

    // Returns only the entries of the child list, each as its text, a star if checked, and its id,
    // for example "&2 B * 1001". The id range leaves out the menu's own entry.
    std::vector<std::string> windowList() {
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(windowMenu); ++i) {
            UINT id = GetMenuItemID(windowMenu, i);
            if (id < 1000 || id >= 1100) continue;
            char text[64];
            GetMenuString(windowMenu, i, text, sizeof text, MF_BYPOSITION);
            bool checked = GetMenuState(windowMenu, i, MF_BYPOSITION) & MF_CHECKED;
            out.push_back(std::string(text) + (checked ? " *" : "") + " " + std::to_string(id));
        }
        return out;
    }

    HMENU menu = 0, windowMenu = 0;
    HWND frame = 0;
};

TEST_F(MdiTest, FrameSizePlacesTheClient) {
    MoveWindow(frame, 0, 0, 640, 420, TRUE);
    RECT fc, cr;
    GetClientRect(frame, &fc);
    GetWindowRect(theClient, &cr);
    // A client rectangle starts at 0, so its right and bottom are the width and height to compare
    // with.
    EXPECT_EQ(cr.right - cr.left, fc.right);
    EXPECT_EQ(cr.bottom - cr.top, fc.bottom);
}

TEST_F(MdiTest, OldChildIsDeactivatedBeforeTheNewOneIsActivated) {
    HWND a = create("A");
    ASSERT_NE(a, 0);
    // The first child has no predecessor, so there is one activation and no deactivation.
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].receiver, a);
    EXPECT_EQ(activations[0].activated, TRUE);
    activations.clear();

    HWND b = create("B");
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].receiver, a);
    EXPECT_EQ(activations[0].activated, FALSE);
    EXPECT_EQ(activations[0].newChild, b);
    EXPECT_EQ(activations[0].oldChild, a);
    EXPECT_EQ(activations[1].receiver, b);
    EXPECT_EQ(activations[1].activated, TRUE);
    EXPECT_EQ(activations[1].newChild, b);
    EXPECT_EQ(activations[1].oldChild, a);
    EXPECT_EQ(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), b);

    // The window list follows, with the active child checked.
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&1 A 1000", "&2 B * 1001"}));
    EXPECT_TRUE(GetMenuState(windowMenu, 1, MF_BYPOSITION) & MF_SEPARATOR);

    // Choosing a list entry activates that child; so does a click inside it.
    activations.clear();
    // 1000 is firstId plus index 0, and the zero lParam marks it as a menu command, so
    // DefFrameProc activates A.
    SendMessage(frame, WM_COMMAND, 1000, 0);
    EXPECT_EQ(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), a);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].receiver, b);
    EXPECT_EQ(activations[1].receiver, a);
    // Goes in as mouse input, not as a message to the client, so that the message observer has to
    // notice the click. The child procedure itself does nothing with it.
    platform::core::mouseInput(b, POINT{5, 5}, MK_LBUTTON, true, platform::core::MouseButton::Left);
    pump();
    EXPECT_EQ(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), b);

    // Closing the active child activates the other one and shortens the list.
    SendMessage(theClient, WM_MDIDESTROY, b, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), a);
    // A was created first, so it keeps index 0 and id 1000 after B has gone.
    EXPECT_EQ(windowList(), (std::vector<std::string>{"&1 A * 1000"}));
}

TEST_F(MdiTest, SetMenuMovesTheWindowList) {
    create("A");
    HMENU other = CreateMenu();
    HMENU otherWindows = CreatePopupMenu();
    AppendMenu(other, MF_POPUP, otherWindows, "&Fenster");
    HMENU old = static_cast<HMENU>(
        SendMessage(theClient, WM_MDISETMENU, 0, MAKELPARAM(other, otherWindows)));
    EXPECT_EQ(old, menu);
    EXPECT_EQ(GetMenu(frame), other);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 1) << "the list left the old menu";
    // The new window menu was empty, so A's entry stands alone without a separator.
    ASSERT_EQ(GetMenuItemCount(otherWindows), 1);
    EXPECT_EQ(GetMenuItemID(otherWindows, 0), 1000u);
    // The frame now holds the other menu and will no longer destroy this one with itself.
    DestroyMenu(old);
}

TEST_F(MdiTest, MaximiseCascadeAndTile) {
    HWND a = create("A");
    HWND b = create("B");
    RECT client;
    GetClientRect(theClient, &client);
    // B is already active, so this changes only its size state and not the activation.
    SendMessage(theClient, WM_MDIMAXIMIZE, b, 0);
    EXPECT_TRUE(IsZoomed(b));
    RECT bc;
    GetClientRect(b, &bc);
    EXPECT_EQ(bc.right, client.right) << "the maximised child's client fills the MDI client";
    EXPECT_EQ(HIWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), 1);
    SendMessage(theClient, WM_MDIRESTORE, b, 0);
    EXPECT_FALSE(IsZoomed(b));

    SendMessage(theClient, WM_MDITILE, 0, 0);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // Two children give two columns of one row each. They share the middle edge, so the widths add
    // up to the client's width exactly.
    EXPECT_EQ((ra.right - ra.left) + (rb.right - rb.left), client.right) << "side by side";
    SendMessage(theClient, WM_MDICASCADE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // A sits at offset 0 and the active B one step further right and down.
    EXPECT_GT(rb.left, ra.left) << "the active child is last and on top";
    EXPECT_EQ(GetWindow(theClient, GW_CHILD), b);

    activations.clear();
    SendMessage(theClient, WM_MDINEXT, 0, 0);
    // B is on top and A is next in the z-order, so going forward from B reaches A.
    EXPECT_EQ(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)), a);
}

} // namespace

namespace {

TEST_F(MdiTest, AltMinusOpensTheActiveChildsSystemMenuWhoseCloseClosesTheChild) {
    HWND first = create("Eins");
    HWND second = create("Zwei");
    ASSERT_TRUE(IsWindow(first) && IsWindow(second));
    SetFocus(second);
    // Alt stays down while the minus key is pressed and released, as a user would type it.
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, 0xBD, true, '-');
    platform::core::keyInput(0, 0xBD, false, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* close = nullptr;
    for (QAction* a : popup->actions())
        if (a->data().toUInt() == SC_CLOSE) close = a;
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().contains("Strg+F4"));
    // Triggering the action does not close the popup, so that is done separately. The command has
    // taken effect once the queue has been pumped.
    close->trigger();
    popup->close();
    pump();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindow(first));
    // The frame surviving shows that the menu belonged to the child and not to the frame.
    EXPECT_TRUE(IsWindow(frame));
}

} // namespace
