#pragma once
// The headless test kit: an application instance, gestures delivered through the message
// queue, the pixels of a window's back buffer, a log of messages, and a temporary directory
// with an own profile file per test. Tests derive their fixture from WindowTest.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/modal_hook.h"
#include "platform/windows.h"

namespace platform::testing {

// Dispatches queued messages (posted, input, paint, timers) until none is left; returns how
// many it dispatched. The limit protects a test from a window that never validates.
int pump(int limit = 10000);
// Waits for and dispatches messages until `done` holds or `limit` messages went by.
bool pumpUntil(const std::function<bool()>& done, int limit = 100000);

// Gestures at a client point of hwnd, routed like real input (capture, double clicks for
// CS_DBLCLKS classes, focus for keys), each followed by pump().
enum class Button { Left, Right, Middle };
void click(HWND hwnd, int x, int y, Button button = Button::Left, UINT keys = 0);
void doubleClick(HWND hwnd, int x, int y);
void press(HWND hwnd, int x, int y, Button button = Button::Left, UINT keys = 0);
void release(HWND hwnd, int x, int y, Button button = Button::Left, UINT keys = 0);
void moveMouse(HWND hwnd, int x, int y, UINT keys = 0);
// Press at `from`, move in `steps` steps, release at `to` (all in hwnd's client coordinates).
void drag(HWND hwnd, POINT from, POINT to, int steps = 4);
// A key press and release for hwnd (0: the focus window); TranslateMessage adds WM_CHAR.
void pressKey(HWND hwnd, int virtualKey);
// Types UTF-8 text character by character as key presses with their characters.
void typeText(HWND hwnd, const std::string& text);

// The client area of a window's back buffer.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // row by row
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
COLORREF pixel(HWND hwnd, int x, int y); // CLR_INVALID outside the client area
Image capture(HWND hwnd);
// Number of pixels that differ (a size mismatch counts every pixel of the larger image).
int differingPixels(const Image& a, const Image& b);
int countColor(const Image& image, COLORREF color);

// Messages sent and posted to the watched windows (all windows when none is watched), as
// they happen; generated WM_PAINT and WM_TIMER show as posted when taken from the queue.
class MessageLog {
public:
    struct Entry {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool posted;
    };
    MessageLog();
    explicit MessageLog(std::vector<HWND> windows);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void watch(HWND hwnd);
    void clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // The message numbers of one window (0: all), in order, optionally only some numbers.
    std::vector<UINT> messages(HWND hwnd = 0, std::vector<UINT> only = {}) const;
    int count(UINT message, HWND hwnd = 0) const;

private:
    std::vector<HWND> windows_;
    std::vector<Entry> entries_;
    int observer_ = 0;
};

// Answers the next modal dialog with this template name (see platform/core/modal_hook.h).
int onDialog(const std::string& templateName, ModalHandler handler, bool repeat = false);

// The fixture: application instance, temporary directory, own profile file; windows left
// over are destroyed and the queue emptied after each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& tempDir() const { return tempDir_; }
    std::filesystem::path tempPath(const std::string& name) const { return tempDir_ / name; }
    const std::filesystem::path& profilePath() const { return profile_; }

    // A registered class with the given procedure (a fresh name for each call).
    std::string registerClass(WNDPROC proc, UINT style = 0, HBRUSH background = 0,
                              int windowExtra = 0);

private:
    std::filesystem::path tempDir_;
    std::filesystem::path profile_;
    std::string oldProfile_;
    bool hadProfile_ = false;
    std::filesystem::path oldCwd_; // restored after the test
};

} // namespace platform::testing
