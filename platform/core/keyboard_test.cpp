// Keys from real Qt key events: codes from the key, characters from the event's text, and the
// modifier state from the event rather than from presses and releases seen earlier.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// One keyboard message as recordProc saw it. The modifier states are stored with it because a
// GetKeyState call made later, from the test body, would show the state after all the events.
struct KeyRecord {
    UINT msg;
    // A key code for the key-down and key-up messages, but a character for WM_CHAR and WM_SYSCHAR.
    WPARAM wParam;
    bool altHeld; // GetKeyState while the message is handled
    bool controlHeld;
    bool shiftHeld;
};
// Kept outside the fixture because recordProc is a plain function and has no access to the test
// object.
std::vector<KeyRecord> seen;

LRESULT recordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // Bit 0x8000 says the key is down. The low bit of GetKeyState is the toggle state, so a
        // test for any nonzero value would take a key tapped once for a held one.
        seen.push_back({msg, wParam, (GetKeyState(VK_MENU) & 0x8000) != 0,
                        (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                        (GetKeyState(VK_SHIFT) & 0x8000) != 0});
        // The key messages stop here, so default processing cannot act on an Alt key and add
        // messages of its own to the record.
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        seen.clear();
        hwnd = CreateWindow(registerClass(recordProc).c_str(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            0, 0, 200, 100, 0, 0, 0, nullptr);
        pump();
        SetFocus(hwnd);
        // Drops whatever creation and focus recorded, since the tests count from seen[0].
        seen.clear();
    }
    // A key event as the desktop delivers it to the window's widget.
    void qtKey(bool press, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        // The event can live on the stack because sendEvent delivers it before it returns. The
        // pump afterwards lets queued messages reach recordProc before the caller reads seen.
        QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(platform::core::widgetOf(hwnd), &e);
        pump();
    }
    // The release carries the same text as the press, and the tests expect no second WM_CHAR from
    // it.
    void tap(int key, Qt::KeyboardModifiers mods, const QString& text) {
        qtKey(true, key, mods, text);
        qtKey(false, key, mods, text);
    }
    std::vector<UINT> messages() const {
        std::vector<UINT> m;
        for (const KeyRecord& r : seen)
            m.push_back(r.msg);
        return m;
    }
    HWND hwnd = 0;
};

// Each row is one tap, checked for message order, code and character. For "underscore" the record
// must be WM_KEYDOWN 0xBD, WM_CHAR '_', WM_KEYUP 0xBD, and "minus" has the same code with another
// character.
TEST_F(KeyboardTest, EveryTypedCharacterArrivesAsWMCharWithTheKeysCodeBeside) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        WPARAM code;      // WM_KEYDOWN's key code
        // Since 0 stands for no WM_CHAR, a row cannot expect the character 0 itself.
        WPARAM character; // WM_CHAR's, 0 for none
    };
    const Case cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", 'A', 'a'},
        {"capital", Qt::Key_A, Qt::ShiftModifier, "A", 'A', 'A'},
        {"underscore", Qt::Key_Underscore, Qt::ShiftModifier, "_", 0xBD, '_'},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", 0xBD, '-'},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, "-", VK_SUBTRACT, '-'},
        {"question mark", Qt::Key_Question, Qt::ShiftModifier, "?", 0xBF, '?'},
        {"exclamation", Qt::Key_Exclam, Qt::ShiftModifier, "!", 0xDF, '!'},
        {"colon", Qt::Key_Colon, Qt::ShiftModifier, ":", 0xBA, ':'},
        {"tilde", Qt::Key_AsciiTilde, Qt::NoModifier, "~", 0xC0, '~'},
        {"a umlaut", Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("ä"), 0xDE, 0xE4},
        {"O umlaut", Qt::Key_Odiaeresis, Qt::ShiftModifier, QString::fromUtf8("Ö"), 0xC0, 0xD6},
        {"sharp s", Qt::Key_ssharp, Qt::NoModifier, QString::fromUtf8("ß"), 0xDB, 0xDF},
        {"euro, no key code", 0, Qt::NoModifier, QString::fromUtf8("€"), 0xDF, 0x20AC},
        {"arrow, no text", Qt::Key_Left, Qt::NoModifier, "", VK_LEFT, 0},
        {"return", Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, '\r'},
        {"control+c", Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), 'C', 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        tap(c.key, c.mods, c.text);
        std::vector<UINT> want = {WM_KEYDOWN, WM_KEYUP};
        if (c.character) want = {WM_KEYDOWN, WM_CHAR, WM_KEYUP};
        // An ASSERT, because the lines below index seen and need the exact number of records.
        ASSERT_EQ(messages(), want);
        EXPECT_EQ(seen[0].wParam, c.code);
        EXPECT_EQ(seen.back().wParam, c.code);
        if (c.character) {
            EXPECT_EQ(seen[1].wParam, c.character);
        }
        // No Shift or Control key event was sent before the tap, so a held state here can come
        // only from the event's modifiers.
        EXPECT_EQ(seen[0].shiftHeld, (c.mods & Qt::ShiftModifier) != 0);
        EXPECT_EQ(seen[0].controlHeld, (c.mods & Qt::ControlModifier) != 0);
    }
}

TEST_F(KeyboardTest, AnAltReleaseThatWentElsewhereDoesNotLeaveAltHeld) {
    // Alt+D as a menu opens: the Alt release goes to the popup, not to the window.
    qtKey(true, Qt::Key_Alt, Qt::NoModifier);
    qtKey(true, Qt::Key_D, Qt::AltModifier, "d");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    ASSERT_EQ(messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
    EXPECT_TRUE(seen[1].altHeld);
    EXPECT_EQ(seen[2].wParam, 'd');
    // D is released but Alt is not, which leaves the state the rest of the test starts from.
    qtKey(false, Qt::Key_D, Qt::AltModifier, "d");
    seen.clear();
    // The next plain letter is a plain letter.
    tap(Qt::Key_C, Qt::NoModifier, "c");
    ASSERT_EQ(messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_FALSE(seen[0].altHeld);
    // Asked outside a message as well, so both ways of reading the key must have forgotten Alt.
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
    // A Return after a focus change is a Return, not Alt+Return.
    seen.clear();
    qtKey(true, Qt::Key_Alt, Qt::NoModifier);
    tap(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(seen.back().msg, WM_KEYUP);
    // seen[0] is the Alt press, so seen[1] is the Return press, which must not arrive as
    // WM_SYSKEYDOWN.
    EXPECT_EQ(seen[1].msg, WM_KEYDOWN);
}

// A toggle state flips with each tap: on after the first, off after the second, on after the
// third. Three rounds therefore meet both values, and Alt+D must give the same messages each time.
TEST_F(KeyboardTest, ControlTapsDoNotSwitchAltLettersOnAndOff) {
    for (int taps = 0; taps < 3; ++taps) {
        SCOPED_TRACE(taps);
        seen.clear();
        qtKey(true, Qt::Key_Alt, Qt::NoModifier);
        tap(Qt::Key_D, Qt::AltModifier, "d");
        // The modifiers are those in force before the event: none when Alt goes down, Alt when it
        // comes up.
        qtKey(false, Qt::Key_Alt, Qt::AltModifier);
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen[1].msg, WM_SYSKEYDOWN);
        EXPECT_EQ(seen[2].msg, WM_SYSCHAR);
        // A Control tap between: its toggle state must not count as held.
        qtKey(true, Qt::Key_Control, Qt::NoModifier);
        qtKey(false, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    }
    // The same with the test kit's key presses.
    platform::testing::pressKey(0, VK_CONTROL);
    seen.clear();
    // The same Alt+D sequence, given straight to keyInput without a Qt event. The record again
    // starts with Alt, so D is at seen[1] and its character at seen[2].
    platform::core::keyInput(0, VK_MENU, true, 0);
    platform::core::keyInput(0, 'D', true, 'd');
    platform::core::keyInput(0, 'D', false, 0);
    platform::core::keyInput(0, VK_MENU, false, 0);
    pump();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1].msg, WM_SYSKEYDOWN);
    EXPECT_EQ(seen[2].msg, WM_SYSCHAR);
}

// An edit on a real Qt line edit gets what a German keyboard types.
LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::core::widgetDefProc(hwnd, msg, wParam, lParam);
}

TEST_F(KeyboardTest, AFileNameWithUnderscoreAndUmlautReachesAnEdit) {
    std::string cls = registerClass(editProc);
    // The factory is set before CreateWindow so that the new window gets a QLineEdit. The line
    // edit is given a parent, which owns it under Qt's rules.
    ASSERT_TRUE(platform::core::setClassWidgetFactory(
        cls.c_str(),
        [](HWND, const CREATESTRUCT&, QWidget* parent) { return new QLineEdit(parent); },
        platform::core::WidgetClassOptions{true}));
    HWND edit =
        CreateWindow(cls.c_str(), "", WS_CHILD | WS_VISIBLE, 5, 5, 150, 20, hwnd, 0, 0, nullptr);
    // qobject_cast gives null for any other widget type, so the check below also proves that the
    // factory was used.
    auto* line = qobject_cast<QLineEdit*>(platform::core::widgetOf(edit));
    ASSERT_NE(line, nullptr);
    SetFocus(edit);
    const QString name = QString::fromUtf8("demo_kästen.szn");
    for (QChar ch : name) {
        // The last branch holds only for 'a' to 'z': 'd' is 3 after 'a' and gives Key_A + 3, which
        // is Key_D. Another kind of character in the name needs a branch of its own.
        int key = ch == '_'           ? Qt::Key_Underscore
                  : ch == '.'         ? Qt::Key_Period
                  : ch == QChar(0xE4) ? Qt::Key_Adiaeresis
                                      : Qt::Key_A + (ch.unicode() - 'a');
        Qt::KeyboardModifiers mods = ch == '_' ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent down(QEvent::KeyPress, key, mods, QString(ch));
        // Sent to the line edit directly, since qtKey always aims at the fixture's own window.
        QApplication::sendEvent(line, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, QString(ch));
        QApplication::sendEvent(line, &up);
        pump();
    }
    // Full equality catches a character that arrives twice as well as one that is lost.
    EXPECT_EQ(line->text(), name);
}

} // namespace
