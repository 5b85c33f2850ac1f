// The headless test kit.
#include "platform/testing/testkit.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <random>

#include "platform/core/window_internal.h"

namespace platform::testing {

namespace core = platform::core;

namespace {

// Lets a test drive windows as a user would and look at the result. Gestures turn into calls of
// core's input functions, and pump() then dispatches the queue, so their effects have normally
// happened when the helper returns. Each message taken from the queue is offered to dialogFilter
// before it is translated and dispatched. pixel() and capture() read the back buffer without
// pumping, so painting that still waits in the queue does not show in them. MessageLog listens
// through an observer for as long as it lives, and WindowTest sets up and takes down the
// process-wide state around each test.
core::MouseButton toCore(Button b) {
    switch (b) {
    case Button::Right:
        return core::MouseButton::Right;
    case Button::Middle:
        return core::MouseButton::Middle;
    case Button::Left:
        break;
    }
    return core::MouseButton::Left;
}

UINT buttonKey(Button b) {
    switch (b) {
    case Button::Right:
        return MK_RBUTTON;
    case Button::Middle:
        return MK_MBUTTON;
    case Button::Left:
        break;
    }
    return MK_LBUTTON;
}

// Decodes one UTF-8 code point; invalid bytes come out as themselves.
unsigned nextCodePoint(const std::string& s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    // The lead byte gives the number of continuation bytes, six bits each. For C3 BC, extra is 1,
    // cp starts as 3, and (3 << 6) | 0x3C gives 0xFC.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
    // The size check ends a sequence cut off by the end of the string, and the bits read so far
    // are returned.
    for (int k = 0; k < extra && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    return cp;
}

// The key that types a character on a German keyboard, near enough for the programs.
int keyForCharacter(unsigned cp) {
    // Both cases of a letter map to the same key, because virtual key codes for letters are the
    // capitals; the character passed along with the key carries the case.
    if (cp >= 'a' && cp <= 'z') return static_cast<int>(cp - 'a' + 'A');
    if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return static_cast<int>(cp);
    switch (cp) {
    case ' ':
        return VK_SPACE;
    case '\r':
    case '\n':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case 8:
        return VK_BACK;
    case '.':
        return 0xBE;
    case ',':
        return 0xBC;
    case '-':
        return 0xBD;
    default:
        return 0xE5; // a key without its own code: the character alone counts
    }
}

} // namespace

// Until the dialog manager registers its loop filters, dialogs of the platform's dialog
// classes get their keyboard handling here, as their modal loop would give it.
static bool dialogFilter(MSG* msg) {
    // Once filters are registered they decide alone, and the fallback below no longer runs.
    if (platform::messageFilterCount() > 0) return platform::filterMessage(msg);
    HWND top = msg->hwnd;
    // A key message names the focused control, so climb through the child windows to the dialog
    // that holds it.
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    char name[16] = {};
    if (!top || !GetClassName(top, name, sizeof name)) return false;
    std::string cls = name;
    for (char& c : cls)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Class names ignore case, hence the lowered copy. Other windows get no dialog handling, so
    // their Tab and Enter arrive as plain keys.
    if (cls != "#32770" && cls != "bordlg") return false;
    return IsDialogMessage(top, msg);
}

int pump(int limit) {
    core::ensureApplication();
    int n = 0;
    MSG msg;
    while (n < limit && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        ++n;
        // The loop has to end here: the quit just posted again would otherwise be the next message
        // taken, over and over. It still counts in the result.
        if (msg.message == WM_QUIT) {
            // Leave the quit for the program's own loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A message the filter took is finished; dispatching it too would handle the key twice.
        if (dialogFilter(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return n;
}

bool pumpUntil(const std::function<bool()>& done, int limit) {
    MSG msg;
    // The condition is tested before each wait, so a condition that already holds takes no
    // message. The limit counts messages, not time: GetMessage blocks while the queue is empty.
    for (int n = 0; n < limit; ++n) {
        if (done()) return true;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return done();
        }
        if (dialogFilter(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return done();
}

void press(HWND hwnd, int x, int y, Button button, UINT keys) {
    // The button going down is part of its own key state, as in the wParam of WM_LBUTTONDOWN;
    // release() passes the keys without it.
    core::mouseInput(hwnd, POINT{x, y}, keys | buttonKey(button), true, toCore(button));
    pump();
}

void release(HWND hwnd, int x, int y, Button button, UINT keys) {
    core::mouseInput(hwnd, POINT{x, y}, keys, false, toCore(button));
    pump();
}

void click(HWND hwnd, int x, int y, Button button, UINT keys) {
    // Without this, two click() calls in a row at one spot could pair up as a double click.
    core::forgetLastClick();
    press(hwnd, x, y, button, keys);
    release(hwnd, x, y, button, keys);
}

void doubleClick(HWND hwnd, int x, int y) {
    core::forgetLastClick();
    DWORD t = GetTickCount();
    // Both presses carry the same time, so the pair is a double click however slow the host.
    core::mouseInput(hwnd, POINT{x, y}, MK_LBUTTON, true, core::MouseButton::Left, t);
    core::mouseInput(hwnd, POINT{x, y}, 0, false, core::MouseButton::Left, t);
    core::mouseInput(hwnd, POINT{x, y}, MK_LBUTTON, true, core::MouseButton::Left, t);
    core::mouseInput(hwnd, POINT{x, y}, 0, false, core::MouseButton::Left, t);
    // Pumped once after all four inputs, so no handler runs between the two clicks.
    pump();
}

void moveMouse(HWND hwnd, int x, int y, UINT keys) {
    core::mouseMoveInput(hwnd, POINT{x, y}, keys);
    pump();
}

void drag(HWND hwnd, POINT from, POINT to, int steps) {
    core::forgetLastClick();
    press(hwnd, from.x, from.y);
    // At least one step, which also keeps the divisions below from dividing by zero.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding from adding up, and the last step lands
        // exactly on the target: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
        int x = from.x + (to.x - from.x) * i / steps;
        int y = from.y + (to.y - from.y) * i / steps;
        moveMouse(hwnd, x, y, MK_LBUTTON);
    }
    release(hwnd, to.x, to.y);
}

void pressKey(HWND hwnd, int virtualKey) {
    core::keyInput(hwnd, virtualKey, true, 0);
    pump();
    core::keyInput(hwnd, virtualKey, false, 0);
    pump();
}

void typeText(HWND hwnd, const std::string& text) {
    // The loop has no increment of its own; nextCodePoint moves i past the bytes it read, at least
    // one each time.
    for (std::size_t i = 0; i < text.size();) {
        unsigned cp = nextCodePoint(text, i);
        int vk = keyForCharacter(cp);
        // The Enter key produces a carriage return, so a newline in the text is sent as one. The
        // key was chosen before this and is VK_RETURN for both.
        if (cp == '\n') cp = '\r';
        // A character above 0xFFFF does not fit one UTF-16 unit and is typed as a question mark.
        // The release below carries no character, so each one is typed once.
        core::keyInput(hwnd, vk, true, cp > 0xFFFF ? '?' : cp);
        pump();
        core::keyInput(hwnd, vk, false, 0);
        pump();
    }
}

COLORREF pixel(HWND hwnd, int x, int y) {
    QImage* image = core::backBuffer(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (!image || x < 0 || y < 0 || x >= client.right || y >= client.bottom) return CLR_INVALID;
    // The back buffer is addressed from its own corner, so the client point is shifted by the
    // client origin. The result can still lie outside the image, which is checked separately.
    QPoint p = core::clientOrigin(hwnd) + QPoint(x, y);
    if (!image->rect().contains(p)) return CLR_INVALID;
    QRgb c = image->pixel(p);
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)),
               static_cast<BYTE>(qBlue(c)));
}

Image capture(HWND hwnd) {
    Image out;
    QImage* image = core::backBuffer(hwnd);
    if (!image) return out;
    RECT client;
    GetClientRect(hwnd, &client);
    QPoint o = core::clientOrigin(hwnd);
    // The size is cut to what the back buffer holds beyond the client origin, then raised to zero
    // if negative, so that the reserve and the loops below see a valid size.
    out.width = std::min(client.right, image->width() - o.x());
    out.height = std::min(client.bottom, image->height() - o.y());
    out.width = std::max(out.width, 0);
    out.height = std::max(out.height, 0);
    out.pixels.reserve(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            QRgb c = image->pixel(o.x() + x, o.y() + y);
            out.pixels.push_back(RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)),
                                     static_cast<BYTE>(qBlue(c))));
        }
    return out;
}

int differingPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height)
        return std::max(a.width * a.height, b.width * b.height);
    int n = 0;
    // Sizes are equal here, so one index serves both pixel lists.
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

int countColor(const Image& image, COLORREF color) {
    return static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), color));
}

MessageLog::MessageLog() : MessageLog(std::vector<HWND>{}) {}

MessageLog::MessageLog(std::vector<HWND> windows) : windows_(std::move(windows)) {
    // The observer captures this, which is why the log cannot be copied and the destructor must
    // remove the observer.
    observer_ = core::addMessageObserver([this](const MSG& m, bool posted) {
        // An empty list lets every window through, so the first watch() on a log made without
        // windows narrows it to that window.
        if (!windows_.empty() &&
            std::find(windows_.begin(), windows_.end(), m.hwnd) == windows_.end())
            return;
        entries_.push_back(Entry{m.hwnd, m.message, m.wParam, m.lParam, posted});
    });
}

MessageLog::~MessageLog() {
    core::removeMessageObserver(observer_);
}

void MessageLog::watch(HWND hwnd) {
    windows_.push_back(hwnd);
}

std::vector<UINT> MessageLog::messages(HWND hwnd, std::vector<UINT> only) const {
    std::vector<UINT> out;
    for (const Entry& e : entries_) {
        // A zero hwnd and an empty list each switch their own filter off; the order of the log is
        // kept.
        if (hwnd && e.hwnd != hwnd) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), e.message) == only.end()) continue;
        out.push_back(e.message);
    }
    return out;
}

int MessageLog::count(UINT message, HWND hwnd) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.message == message && (!hwnd || e.hwnd == hwnd);
    }));
}

int onDialog(const std::string& templateName, ModalHandler handler, bool repeat) {
    return addModalHandler(templateName, std::move(handler), repeat);
}

void WindowTest::SetUp() {
    core::ensureApplication();
    std::error_code cwdError;
    // With the error code, a missing working directory leaves the path empty instead of throwing,
    // and TearDown then skips restoring it.
    oldCwd_ = std::filesystem::current_path(cwdError);
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        auto candidate = base / ("tessarund-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a name that already exists, so a directory of another
        // run is never taken over; the next random name is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            tempDir_ = candidate;
            break;
        }
    }
    ASSERT_FALSE(tempDir_.empty()) << "no temporary directory";
    profile_ = tempDir_ / "win.ini";
    if (const char* old = std::getenv("TESSARUND_PROFILE")) {
        // The flag tells a variable that was unset from one set to an empty string, so TearDown
        // can restore either state.
        hadProfile_ = true;
        oldProfile_ = old;
    }
    setenv("TESSARUND_PROFILE", profile_.c_str(), 1);
}

void WindowTest::TearDown() {
    // Windows of this test go, and so do their messages.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h;
         h = GetWindow(GetDesktopWindow(), GW_CHILD))
        if (!DestroyWindow(h)) break;
    ReleaseCapture();
    MSG msg;
    for (int n = 0; n < 100000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++n) {
    }
    // Answers a test registered but did not use must not reach a dialog of the next test.
    clearModalHandlers();
    if (hadProfile_)
        setenv("TESSARUND_PROFILE", oldProfile_.c_str(), 1);
    else
        unsetenv("TESSARUND_PROFILE");
    std::error_code ec;
    // Go back before deleting: a test may have changed into its temporary directory, and the
    // process would be left in a removed one.
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_, ec);
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

std::string WindowTest::registerClass(WNDPROC proc, UINT style, HBRUSH background,
                                      int windowExtra) {
    // Static, so names stay distinct across all tests of the process; this function never
    // unregisters a class.
    static int counter = 0;
    std::string name = "TestClass" + std::to_string(++counter);
    WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = windowExtra;
    wc.hbrBackground = background;
    wc.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClass(&wc), 0) << name;
    return name;
}

} // namespace platform::testing
