// The test kit itself: each test's own directory and profile, typed text, image comparison.
#include "platform/testing/testkit.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform::testing;

// Checks the kit with its own tools: the isolation between tests, the path from UTF-8 text to
// WM_CHAR, and the comparison of captured images. Each test makes the windows it needs and leaves
// them to the fixture's TearDown.
class KitTest : public WindowTest {};

TEST_F(KitTest, EachTestHasItsOwnDirectoryProfileAndAnswers) {
    ASSERT_TRUE(std::filesystem::is_directory(tempDir()));
    EXPECT_TRUE(std::filesystem::is_empty(tempDir()));
    ASSERT_NE(std::getenv("TESSARUND_PROFILE"), nullptr);
    EXPECT_EQ(std::filesystem::path(std::getenv("TESSARUND_PROFILE")), profilePath());
    EXPECT_EQ(profilePath().parent_path(), tempDir());
    std::ofstream(tempPath("a.txt")) << "x";
    // Left unanswered on purpose, so that TearDown has a pending handler to clear.
    onDialog("EINGABE1", [](HWND) {});
    // A copy, because tempDir() returns a reference to the member that the second SetUp
    // overwrites.
    const auto first = tempDir();
    // The end of one test and the start of the next.
    TearDown();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(platform::pendingModalHandlers(), 0);
    SetUp();
    EXPECT_NE(tempDir(), first);
    EXPECT_TRUE(std::filesystem::is_empty(tempDir()));
}

// Global because a window procedure has no access to the fixture; a test clears it before use.
std::vector<unsigned> chars;

LRESULT charProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR) chars.push_back(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(KitTest, TypedTextArrivesAsCharacters) {
    chars.clear();
    HWND h = CreateWindow(registerClass(charProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                          0, 0, 0, nullptr);
    SetFocus(h);
    // The literal is split because a hex escape takes every hex digit that follows, and the e
    // would become part of it.
    typeText(0, "Gr\xC3\xBC\xC3\x9F"
                "e 1\n"); // "Grüße 1" and Enter
    EXPECT_EQ(chars, (std::vector<unsigned>{'G', 'r', 0xFC, 0xDF, 'e', ' ', '1', '\r'}));
}

TEST_F(KitTest, ImagesCompareByPixel) {
    HWND h = CreateWindow(registerClass(DefWindowProc).c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 20,
                          10, 0, 0, 0, nullptr);
    // Lets the new window paint first, so that later differences come from the rectangle alone.
    pump();
    Image before = capture(h);
    EXPECT_EQ(before.width, 20);
    EXPECT_EQ(before.height, 10);
    HDC dc = GetDC(h);
    // Right and bottom are exclusive: 3 by 2 pixels, hence the 6 expected below.
    RECT r{2, 2, 5, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(h, dc);
    Image after = capture(h);
    EXPECT_EQ(differingPixels(before, after), 6);
    EXPECT_EQ(countColor(after, RGB(255, 0, 0)), 6);
    EXPECT_EQ(after.at(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(differingPixels(before, Image{}), 200);
}

} // namespace
