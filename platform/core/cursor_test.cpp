// Cursors: standard shapes, resource cursors through the lookup, SetCursor's previous cursor,
// and the class cursor set on WM_SETCURSOR.
#include <cstring>

#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// Checks cursor loading, saving and restoring, and the class cursor, against real windows of the
// test kit. This small XPM is served by testLookup; its values line ends in a hot spot at (1,2).
// The lookup is global, so the fixture resets it after each test.
const char kCross[] =
    "/* XPM */\nstatic const char* c[] = {\n\"4 4 2 1 1 2\",\n\". c #000000\",\n\"  c None\",\n"
    "\" .  \",\n\"....\",\n\" .  \",\n\" .  \"};\n";

bool testLookup(HINSTANCE, LPCSTR name, bool icon, const void** bytes, std::size_t* size) {
    // Refuses icons, numbered names and unknown names, so those loads take the path for a missing
    // resource.
    if (icon || IS_INTRESOURCE(name) || std::strcmp(name, "KREUZ") != 0) return false;
    *bytes = kCross;
    *size = sizeof kCross - 1;
    return true;
}

class CursorTest : public WindowTest {
protected:
    void TearDown() override {
        SetCursorResourceLookup(nullptr);
        WindowTest::TearDown();
    }
};

TEST_F(CursorTest, StandardAndResourceCursors) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    EXPECT_NE(arrow, 0);
    EXPECT_NE(wait, 0);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(0, IDC_WAIT), wait); // loaded once
    // Number 1 is no standard shape, and instance 0 has no resources.
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
    SetCursorResourceLookup(testLookup);
    HCURSOR cross = LoadCursor(1, "KREUZ");
    EXPECT_NE(cross, 0);
    EXPECT_EQ(LoadCursor(1, "FEHLT"), 0);
    // The saved-and-restored hourglass pattern.
    SetCursor(arrow);
    HCURSOR saved = SetCursor(wait);
    EXPECT_EQ(saved, arrow);
    EXPECT_EQ(SetCursor(saved), wait);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(CursorTest, ClassCursorIsSetWhenTheMouseMoves) {
    HCURSOR cross = LoadCursor(0, IDC_CROSS);
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = cross;
    wc.lpszClassName = "CursorClass";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The lower case name also checks that class names match regardless of case.
    HWND h = CreateWindow("cursorclass", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    // Starts from another cursor, so the check below proves a change.
    SetCursor(LoadCursor(0, IDC_ARROW));
    moveMouse(h, 10, 10);
    EXPECT_EQ(GetCursor(), cross);
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("CursorClass", 0));
}

} // namespace
