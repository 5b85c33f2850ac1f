// Input: capture, double clicks, keys and focus, and controls on real Qt widgets.
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// One mouse message as the procedure received it, with x and y in client coordinates of hwnd.
struct MouseRecord {
    HWND hwnd;
    UINT msg;
    int x, y;
    WPARAM keys;
};
// Global because a window procedure has no access to the fixture; SetUp empties it between tests.
std::vector<MouseRecord> mouse;
bool captureOnPress = false;

// Records each message before touching the capture. The button-up that ends a capture is thus
// still logged for the capturing window.
LRESULT mouseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        mouse.push_back({hwnd, msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam});
        if (msg == WM_LBUTTONDOWN && captureOnPress) SetCapture(hwnd);
        if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class InputTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        mouse.clear();
        captureOnPress = false;
    }
    // Each call registers a class with the given style and makes a 100x100 popup without a frame.
    // The pump then handles what creation left in the queue.
    HWND make(UINT classStyle, int x, int y) {
        HWND h = CreateWindow(registerClass(mouseProc, classStyle).c_str(), "",
                              WS_POPUP | WS_VISIBLE, x, y, 100, 100, 0, 0, 0, nullptr);
        pump();
        return h;
    }
};

// Of the five recorded messages the first four belong to a, although two of them were aimed at b.
// The fifth comes after the release has ended the capture and belongs to b.
TEST_F(InputTest, CaptureKeepsMouseMessagesWithTheCapturingWindow) {
    captureOnPress = true;
    HWND a = make(0, 0, 0);
    HWND b = make(0, 300, 0);
    press(a, 50, 50);
    EXPECT_EQ(GetCapture(), a);
    moveMouse(b, 10, 20, MK_LBUTTON); // over b, 250 pixels right of a's client origin
    moveMouse(a, -30, -5, MK_LBUTTON);
    // b starts at screen x 300 and a at 0, so this point reaches a as x 300.
    release(b, 0, 0);
    EXPECT_EQ(GetCapture(), 0);
    moveMouse(b, 1, 2);
    ASSERT_EQ(mouse.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mouse[i].hwnd, a) << i;
    EXPECT_EQ(mouse[1].msg, WM_MOUSEMOVE);
    EXPECT_EQ(mouse[1].x, 310);
    EXPECT_EQ(mouse[1].y, 20);
    EXPECT_EQ(mouse[1].keys, MK_LBUTTON);
    EXPECT_EQ(mouse[2].x, -30); // negative coordinates survive the packing
    EXPECT_EQ(mouse[2].y, -5);
    EXPECT_EQ(mouse[3].msg, WM_LBUTTONUP);
    EXPECT_EQ(mouse[3].x, 300);
    EXPECT_EQ(mouse[4].hwnd, b); // released: input goes where the mouse is
    EXPECT_EQ(mouse[4].x, 1);
}

// The same two quick clicks on both kinds of class: with CS_DBLCLKS the second press arrives as a
// double click, without it as another plain button-down.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    struct Case {
        UINT style;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {CS_DBLCLKS, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        mouse.clear();
        HWND h = make(c.style, 0, 0);
        doubleClick(h, 5, 5);
        std::vector<UINT> got;
        for (auto& m : mouse)
            got.push_back(m.msg);
        EXPECT_EQ(got, c.expected);
        // Two separate clicks never make a double click.
        mouse.clear();
        click(h, 5, 5);
        click(h, 5, 5);
        for (auto& m : mouse)
            EXPECT_NE(m.msg, WM_LBUTTONDBLCLK);
        DestroyWindow(h);
    }
}

// Nothing has the capture here, so mouseInput drops the press and the release before they reach
// the queue.
TEST_F(InputTest, DisabledWindowsGetNoMouseInput) {
    HWND h = make(0, 0, 0);
    EnableWindow(h, FALSE);
    click(h, 5, 5);
    EXPECT_TRUE(mouse.empty());
}

std::vector<std::string> keyEvents;

LRESULT keyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_KEYDOWN:
        // The suffix shows that GetKeyState already reports the key as down while its own message
        // is being handled.
        keyEvents.push_back("down " + std::to_string(wParam) +
                            ((GetKeyState(static_cast<int>(wParam)) & 0x8000) ? " pressed" : ""));
        return 0;
    case WM_KEYUP:
        keyEvents.push_back("up " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        keyEvents.push_back(std::string("char ") + static_cast<char>(wParam));
        return 0;
    case WM_SETFOCUS:
        keyEvents.push_back("setfocus");
        return 0;
    case WM_KILLFOCUS:
        keyEvents.push_back("killfocus");
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Top and both children share keyProc, so a single log shows the order of events across windows.
TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateToCharacters) {
    std::string cls = registerClass(keyProc);
    HWND top = CreateWindow(cls.c_str(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0,
                            0, nullptr);
    HWND a = CreateWindow(cls.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, 0, nullptr);
    HWND b =
        CreateWindow(cls.c_str(), "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 0, 0, nullptr);
    pump();
    SetFocus(a);
    // Drops what creation and the first focus change have logged.
    keyEvents.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(keyEvents, (std::vector<std::string>{"killfocus", "setfocus"}));
    keyEvents.clear();
    // Window 0 leaves the choice to the focus, which is on b. X has code 88 and types a small x
    // because Shift is up; likewise the letter a arrives as key 65 and the digit 1 as key 49.
    pressKey(0, 'X');
    typeText(0, "a1");
    EXPECT_EQ(keyEvents,
              (std::vector<std::string>{"down 88 pressed", "char x", "up 88", "down 65 pressed",
                                        "char a", "up 65", "down 49 pressed", "char 1", "up 49"}));
    // The release has been taken from the queue by now, so the down bit must be gone.
    EXPECT_FALSE(GetKeyState('X') & 0x8000);
}

// A control on a real Qt line edit whose keys run through the queue.
WNDPROC editClassProc = nullptr;
// The characters that reached the subclass, including those it refused.
std::string subclassSaw;

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::core::widgetDefProc(hwnd, msg, wParam, lParam);
}

// Notes each character, then swallows everything but digits by returning without calling the
// previous procedure. Other messages pass through unchanged.
LRESULT digitsOnly(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR) {
        subclassSaw += static_cast<char>(wParam);
        if (wParam < '0' || wParam > '9') return 0;
    }
    return CallWindowProc(editClassProc, hwnd, msg, wParam, lParam);
}

// Follows a key all the way: into the queue, through the subclass, then through widgetDefProc into
// the line edit.
TEST_F(InputTest, WidgetClassesGetTheirQtWidgetAndRouteKeysThroughProcedures) {
    std::string cls = registerClass(editProc);
    ASSERT_TRUE(platform::core::setClassWidgetFactory(
        cls.c_str(),
        [](HWND, const CREATESTRUCT& cs, QWidget* parent) {
            auto* edit = new QLineEdit(parent);
            edit->setText(QString::fromUtf8(cs.lpszName));
            return edit;
        },
        platform::core::WidgetClassOptions{true}));
    HWND top = CreateWindow(registerClass(DefWindowProc).c_str(), "",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    HWND edit =
        CreateWindow(cls.c_str(), "7", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, top, 0, 0, nullptr);
    ASSERT_NE(edit, 0);
    auto* line = qobject_cast<QLineEdit*>(platform::core::widgetOf(edit));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(platform::core::hwndOf(line), edit);
    EXPECT_EQ(line->geometry(), QRect(5, 5, 100, 20));
    // SetWindowLong returns the procedure it replaces, and digitsOnly needs that to pass messages
    // on.
    editClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(digitsOnly)));
    SetFocus(edit);
    // Puts the cursor behind the 7, so the accepted digits are appended: 7, 74, 742. The x is seen
    // by the subclass but does not reach the widget.
    line->setCursorPosition(1);
    typeText(edit, "4x2");
    EXPECT_EQ(subclassSaw, "4x2");
    EXPECT_EQ(line->text().toStdString(), "742");
    // Exactly one digit must go. Backspace works as a key press, and its control character must
    // not delete a second one.
    pressKey(edit, VK_BACK);
    EXPECT_EQ(line->text().toStdString(), "74");
    // A QPointer turns null when its object is deleted, so it can be asked after the window is
    // gone.
    QPointer<QLineEdit> guard(line);
    DestroyWindow(top);
    // Right after DestroyWindow the widget may still wait for its deletion, but it must no longer
    // lead to a window. The pump afterwards completes the deletion.
    EXPECT_TRUE(guard.isNull() || platform::core::hwndOf(guard) == 0);
    pump();
    EXPECT_TRUE(guard.isNull()); // the widget went with its window
}

} // namespace
