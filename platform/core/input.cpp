// Input: Qt events into the queue, capture, focus, activation, key state, double clicks, and
// the bridge to controls on real Qt widgets.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <array>

#include "platform/core/state_internal.h"

namespace platform::core {

namespace {

// One shared record of input as this code sees it, reached through input(). Handles are 0 when
// nothing holds that role. The two key tables differ in time: async runs ahead with new input,
// while keys follows the queue, so a handler sees the keyboard as it was when its message arose.
struct InputState {
    HWND capture = 0;
    HWND focus = 0;
    HWND active = 0;
    std::array<BYTE, 256> keys{};  // as of the message last taken from the queue
    std::array<BYTE, 256> async{}; // as of the input last put into it
    // Screen coordinates, like pressPoint below, so both stay comparable when a window moves or
    // another window has the capture.
    QPoint cursor;
    // The last button press, for double clicks.
    HWND pressHwnd = 0;
    UINT pressMsg = 0;
    DWORD pressTime = 0;
    QPoint pressPoint;
    // The character of the key press last taken from the queue.
    MSG keyMsg{};
    unsigned keyChar = 0;
    // True while this code itself sends an event or a focus change into Qt. The event filter,
    // qtMouseEvent and qtKeyEvent then stand aside, which keeps a replayed message from entering
    // the queue a second time.
    bool replaying = false;
};

InputState& input() {
    static InputState s;
    return s;
}

// The limit itself still counts: a press 500 after the last one can be a double click, one at 501
// cannot.
constexpr DWORD DoubleClickTime = 500;

// Bit 0x80 is "down" and bit 0x01 the toggle, which flips only on a change from up to down, so
// auto-repeat leaves it alone. From 0x00 a press gives 0x81, a repeat 0x81, the release 0x01, the
// next press 0x80 and its release 0x00.
void setKey(std::array<BYTE, 256>& keys, int vk, bool down) {
    BYTE& k = keys[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

// Applies one message to a key table; messages not listed leave it as it is. Double-click messages
// count as presses because they replace the second button-down, and without them the button would
// read as up during that click.
void trackKeys(std::array<BYTE, 256>& keys, UINT msg, WPARAM wParam) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        setKey(keys, wParam, true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        setKey(keys, wParam, false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        setKey(keys, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
        setKey(keys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        setKey(keys, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        setKey(keys, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        setKey(keys, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        setKey(keys, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// Each coordinate is clamped to 16 signed bits before packing, so a far-off point sticks at the
// edge instead of wrapping to the other side. The sign survives: -30 is stored as 0xFFE2 and
// GET_X_LPARAM reads -30 again.
LPARAM packPoint(QPoint p) {
    return MAKELPARAM(
        static_cast<WORD>(static_cast<std::int16_t>(std::clamp(p.x(), -32768, 32767))),
        static_cast<WORD>(static_cast<std::int16_t>(std::clamp(p.y(), -32768, 32767))));
}

UINT buttonMessage(MouseButton b, bool press) {
    switch (b) {
    case MouseButton::Left:
        return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right:
        return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle:
        return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return WM_NULL;
}

// Alt has no MK flag, so it is not part of this mask and travels with the modifiers instead.
UINT keysFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// The target of mouse input at a client point of hwnd: the capture window if any.
HWND mouseTarget(HWND hwnd, QPoint client, QPoint* local) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    QPoint screen = clientToScreen(*w, client);
    input().cursor = screen;
    HWND target = input().capture ? input().capture : hwnd;
    Window* t = findWindow(target);
    if (!t) return 0;
    *local = screen - clientToScreen(*t, QPoint(0, 0));
    return target;
}

struct KeyMap {
    int vk;
    int qt;
};
// Read in both directions. The operator keys here are those of the numeric pad; virtualKeyFromQt
// tries oemKeyMap first for keys off the pad.
constexpr KeyMap keyMap[] = {
    {VK_BACK, Qt::Key_Backspace},  {VK_TAB, Qt::Key_Tab},
    {VK_RETURN, Qt::Key_Return},   {VK_SHIFT, Qt::Key_Shift},
    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
    {VK_PAUSE, Qt::Key_Pause},     {VK_CAPITAL, Qt::Key_CapsLock},
    {VK_ESCAPE, Qt::Key_Escape},   {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},    {VK_NEXT, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},         {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},       {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},     {VK_DOWN, Qt::Key_Down},
    {VK_INSERT, Qt::Key_Insert},   {VK_DELETE, Qt::Key_Delete},
    {VK_HELP, Qt::Key_Help},       {VK_MULTIPLY, Qt::Key_Asterisk},
    {VK_ADD, Qt::Key_Plus},        {VK_SUBTRACT, Qt::Key_Minus},
    {VK_DECIMAL, Qt::Key_Period},  {VK_DIVIDE, Qt::Key_Slash},
    {VK_NUMLOCK, Qt::Key_NumLock}, {VK_SCROLL, Qt::Key_ScrollLock},
    {VK_CLEAR, Qt::Key_Clear},     {VK_PRINT, Qt::Key_Print},
};

// Keys of the main block that have no code of their own in Qt's table: the OEM codes (US
// positions, the German letters where a German keyboard has them).
constexpr KeyMap oemKeyMap[] = {
    {0xBA, Qt::Key_Semicolon},  {0xBA, Qt::Key_Colon},       {0xBA, Qt::Key_Udiaeresis},
    {0xBB, Qt::Key_Plus},       {0xBB, Qt::Key_Equal},       {0xBB, Qt::Key_Asterisk},
    {0xBC, Qt::Key_Comma},      {0xBD, Qt::Key_Minus},       {0xBD, Qt::Key_Underscore},
    {0xBE, Qt::Key_Period},     {0xBE, Qt::Key_Greater},     {0xBF, Qt::Key_Slash},
    {0xBF, Qt::Key_Question},   {0xBF, Qt::Key_NumberSign},  {0xC0, Qt::Key_QuoteLeft},
    {0xC0, Qt::Key_AsciiTilde}, {0xC0, Qt::Key_Odiaeresis},  {0xDB, Qt::Key_BracketLeft},
    {0xDB, Qt::Key_BraceLeft},  {0xDB, Qt::Key_ssharp},      {0xDC, Qt::Key_Backslash},
    {0xDC, Qt::Key_Bar},        {0xDC, Qt::Key_AsciiCircum}, {0xDD, Qt::Key_BracketRight},
    {0xDD, Qt::Key_BraceRight}, {0xDE, Qt::Key_Apostrophe},  {0xDE, Qt::Key_QuoteDbl},
    {0xDE, Qt::Key_Adiaeresis}, {0xE2, Qt::Key_Less},
};
constexpr int VK_OEM_8 = 0xDF; // any other key that types a character

// The modifier keys as the last real input event saw them.
constexpr unsigned ModShift = 1, ModControl = 2, ModAlt = 4;

unsigned modifiersFromQt(Qt::KeyboardModifiers mods) {
    unsigned m = 0;
    if (mods & Qt::ShiftModifier) m |= ModShift;
    if (mods & Qt::ControlModifier) m |= ModControl;
    if (mods & Qt::AltModifier) m |= ModAlt;
    return m;
}

// Going through setKey keeps the toggle bits right: a modifier that was already down stays down
// without flipping.
void putModifiers(std::array<BYTE, 256>& keys, unsigned mods) {
    for (auto [vk, bit] : {std::pair{VK_SHIFT, ModShift}, std::pair{VK_CONTROL, ModControl},
                           std::pair{VK_MENU, ModAlt}})
        setKey(keys, vk, (mods & bit) != 0);
}

// The modifiers of an event are the truth: a release that went to a popup or another
// program is not waited for.
void takeModifiersFrom(unsigned mods) {
    putModifiers(input().async, mods);
}

// A filter for widgets made by class factories: focus follows Qt, keys may go the queue.
class WidgetFilter : public QObject {
public:
    using QObject::QObject;
    // Returning true withholds a routed key from the widget. It goes into the queue, and
    // widgetDefProc hands it to the widget later; during that replay the check below lets it pass.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        HWND hwnd = hwndOf(widget);
        Window* w = findWindow(hwnd);
        if (!w || input().replaying) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // Covers focus that Qt moved by itself, such as by a click into the control. The
            // comparison avoids a needless call when both sides agree already.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!w->cls || !w->cls->options.routeKeys) return false;
            qtKeyEvent(hwnd, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
            return true;
        default:
            return false;
        }
    }
};

} // namespace

// Letters and digits have the same codes on both sides. The keypad flag separates keys that Qt
// names alike: Key_Plus gives VK_ADD on the pad and 0xBB elsewhere. A result of 0 means that the
// key has no code here, and qtKeyEvent may still find one through its text.
int virtualKeyFromQt(int key, bool keypad) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    if (key == Qt::Key_Enter) return VK_RETURN;
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, with Shift known from the
    // modifiers.
    if (key == Qt::Key_Backtab) return VK_TAB;
    if (!keypad)
        for (const KeyMap& m : oemKeyMap)
            if (m.qt == key) return m.vk;
    for (const KeyMap& m : keyMap)
        if (m.qt == key) return m.vk;
    return 0;
}

// Not a full inverse: Enter comes back as Key_Return, Backtab as Key_Tab, and the codes found only
// in oemKeyMap give Key_unknown. Their text reaches a widget through WM_CHAR.
int qtKeyFromVirtual(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyMap& m : keyMap)
        if (m.vk == vk) return m.qt;
    return Qt::Key_unknown;
}

// Packs the down bits of the async table into the form that putModifiers takes apart again.
unsigned heldModifiers() {
    const auto& k = input().async;
    return (k[VK_SHIFT] & 0x80 ? ModShift : 0) | (k[VK_CONTROL] & 0x80 ? ModControl : 0) |
           (k[VK_MENU] & 0x80 ? ModAlt : 0);
}

// Brings the state up to date for a message leaving the queue and returns false if the message is
// to be dropped. That happens when the answer to WM_MOUSEACTIVATE eats the click, or when the
// window of a mouse message no longer exists after the handlers called here have run.
bool inputRetrieved(MSG& msg, unsigned mods) {
    // GetKeyState answers for the modifiers as they were when this input happened.
    putModifiers(input().keys, mods);
    // Runs after the modifiers so that the message's own key has the last word: a WM_KEYUP for
    // Shift leaves Shift up, whatever mods says.
    trackKeys(input().keys, msg.message, msg.wParam);
    bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    if (!client && !nonClient) return true;
    // A non-client message carries its hit-test code in wParam, where qtMouseEvent put it.
    WORD hit = client ? static_cast<WORD>(HTCLIENT) : static_cast<WORD>(msg.wParam);
    // During capture the capturing window keeps the cursor it chose, so nobody is asked for
    // another.
    if (!input().capture)
        SendMessage(msg.hwnd, WM_SETCURSOR, msg.hwnd,
                    MAKELPARAM(hit, static_cast<WORD>(msg.message)));
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                 msg.message == WM_MBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                 msg.message == WM_NCRBUTTONDOWN || msg.message == WM_NCMBUTTONDOWN;
    if (press && IsWindow(msg.hwnd)) {
        HWND top = topLevelOf(msg.hwnd);
        if (top && top != input().active) {
            // The window under the mouse decides before its top-level window is activated. The
            // answer 4 acts as both refusals at once: no activation, and the press is swallowed.
            LRESULT r = SendMessage(msg.hwnd, WM_MOUSEACTIVATE, top,
                                    MAKELPARAM(hit, static_cast<WORD>(msg.message)));
            if (r != MA_NOACTIVATE && r != 4) SetActiveWindow(top);
            if (r == MA_ACTIVATEANDEAT || r == 4) return false;
        }
    }
    return IsWindow(msg.hwnd);
}

// Keeps the whole message with its character so that keyCharFor can recognise that very key press
// later.
void rememberKeyChar(const MSG& msg, unsigned ch) {
    input().keyMsg = msg;
    input().keyChar = ch;
}

// Gives the character for a key message, or 0 if it types none. The remembered one applies only if
// window, message, both parameters and time match, so an older key press cannot lend its character
// to a new one.
unsigned keyCharFor(const MSG& msg) {
    const MSG& k = input().keyMsg;
    if (k.hwnd == msg.hwnd && k.wParam == msg.wParam && k.lParam == msg.lParam &&
        k.time == msg.time && k.message == msg.message && input().keyChar)
        return input().keyChar;
    // A key press made by code: the character from the key and the shift state.
    int vk = msg.wParam;
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool control = GetKeyState(VK_CONTROL) & 0x8000;
    if (vk >= 'A' && vk <= 'Z') {
        // Control and a letter give the control codes 1 to 26: for C, 'C' - 'A' + 1 is 3.
        if (control) return static_cast<unsigned>(vk - 'A' + 1);
        return static_cast<unsigned>(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<unsigned>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<unsigned>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 8;
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// The counterpart of inputRetrieved for input entering the queue; the async table therefore
// already shows keys whose messages still wait.
void noteAsyncInput(UINT msg, WPARAM wParam) {
    trackKeys(input().async, msg, wParam);
}

// Removes the references to a window from the input state. Capture and focus held by a descendant
// go too, without a message. They are cleared before activation moves on, because SetActiveWindow
// runs handlers that must not find the old handles.
void releaseStateOf(HWND hwnd) {
    InputState& s = input();
    if (s.capture && (s.capture == hwnd || isDescendant(hwnd, s.capture))) s.capture = 0;
    if (s.focus && (s.focus == hwnd || isDescendant(hwnd, s.focus))) s.focus = 0;
    if (s.pressHwnd == hwnd) s.pressHwnd = 0;
    if (s.active == hwnd) {
        // Activation passes to the owner, else to another visible top-level window.
        Window* w = findWindow(hwnd);
        HWND next = 0;
        Window* o = w ? findWindow(w->owner) : nullptr;
        if (o && (o->style & WS_VISIBLE) && !o->destroying) {
            next = o->hwnd;
        } else {
            for (HWND h : desktop()->children) {
                Window* t = findWindow(h);
                if (h != hwnd && t && (t->style & WS_VISIBLE) && !t->destroying) {
                    next = h;
                    break;
                }
            }
        }
        // With no candidate left next is 0, which SetActiveWindow treats as the whole application
        // losing activation.
        SetActiveWindow(next);
    }
}

// One filter serves all widgets and belongs to the application object. The window's widget must
// exist by now, since it is used without a check.
void installWidgetFilter(Window& w) {
    static WidgetFilter* filter = new WidgetFilter(qApp);
    w.widget->installEventFilter(filter);
}

void mouseInput(HWND hwnd, POINT client, UINT keys, bool press, MouseButton button, DWORD time) {
    QPoint local;
    HWND target = mouseTarget(hwnd, QPoint(client.x, client.y), &local);
    Window* t = findWindow(target);
    if (!t) return;
    // A capturing window gets its input even when disabled; otherwise input for a disabled window
    // ends here.
    if (!input().capture && (t->style & WS_DISABLED)) return;
    if (!time) time = tickCount();
    UINT msg = buttonMessage(button, press);
    if (press) {
        InputState& s = input();
        QPoint screen = clientToScreen(*t, local);
        // A double click needs a class with CS_DBLCLKS, the same window and button, and a short
        // distance in time and place. The distance is taken on the screen, so a window that moves
        // between the presses does not distort it.
        bool dbl = t->cls && (t->cls->wc.style & CS_DBLCLKS) && s.pressHwnd == target &&
                   s.pressMsg == msg && time - s.pressTime <= DoubleClickTime &&
                   std::abs(screen.x() - s.pressPoint.x()) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   std::abs(screen.y() - s.pressPoint.y()) <= GetSystemMetrics(SM_CYDOUBLECLK);
        if (dbl) {
            msg += 2; // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
            // Forgetting the press makes a third quick click an ordinary one: three presses give
            // down, double click, down.
            s.pressHwnd = 0;
        } else {
            s.pressHwnd = target;
            s.pressMsg = msg;
            s.pressTime = time;
            s.pressPoint = screen;
        }
    }
    postInput(target, msg, static_cast<WPARAM>(keys), packPoint(local), time);
}

void mouseMoveInput(HWND hwnd, POINT client, UINT keys, DWORD time) {
    QPoint local;
    HWND target = mouseTarget(hwnd, QPoint(client.x, client.y), &local);
    Window* t = findWindow(target);
    if (!t || (!input().capture && (t->style & WS_DISABLED))) return;
    postInput(target, WM_MOUSEMOVE, static_cast<WPARAM>(keys), packPoint(local), time);
}

// Without a window the key goes to the focus, or failing that to the active window. The character
// travels with the press alone.
void keyInput(HWND hwnd, int virtualKey, bool press, unsigned ch, DWORD time) {
    HWND target = hwnd ? hwnd : (input().focus ? input().focus : input().active);
    if (!IsWindow(target)) return;
    // The async table may not yet include this very key, so for Alt and Control themselves the
    // direction of the event decides.
    bool alt = input().async[VK_MENU] & 0x80;
    if (virtualKey == VK_MENU) alt = press;
    bool control = input().async[VK_CONTROL] & 0x80; // the down bit, not the toggle bit
    if (virtualKey == VK_CONTROL) control = press;
    // Control together with Alt is AltGr on many layouts and types characters, so it must stay an
    // ordinary key message. Alt alone and F10 make system keys.
    bool sys = (alt && !control) || virtualKey == VK_F10;
    UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low bits hold a repeat count of 1, bit 29 says that Alt is down, and bits 30 and 31 mark
    // a release. Alt+X pressed gives 0x20000001, and a plain key released has the bits of
    // 0xC0000001.
    LPARAM lParam = 1;
    if (alt) lParam |= 1L << 29;
    if (!press) lParam |= (1L << 30) | (1L << 31);
    postInputChar(target, msg, static_cast<WPARAM>(virtualKey), lParam, time, press ? ch : 0);
}

// Neither press nor release means a move. Points in the client area, and any point during capture,
// go on in client coordinates; the rest becomes non-client input.
void qtMouseEvent(HWND hwnd, QMouseEvent* event, bool press, bool release) {
    if (input().replaying) return;
    Window* w = findWindow(hwnd);
    if (!w) return;
    QPoint widgetPos = event->position().toPoint();
    QRect client = clientRectInWidget(*w);
    QPoint local = widgetPos - client.topLeft();
    // Comes before anything is posted, so the async table has the right modifiers by the time the
    // input is queued.
    takeModifiersFrom(modifiersFromQt(event->modifiers()));
    UINT keys = keysFromQt(event->buttons(), event->modifiers());
    MouseButton button = event->button() == Qt::RightButton    ? MouseButton::Right
                         : event->button() == Qt::MiddleButton ? MouseButton::Middle
                                                               : MouseButton::Left;
    if (input().capture || client.contains(widgetPos)) {
        if (press || release)
            mouseInput(hwnd, POINT{local.x(), local.y()}, keys, press, button);
        else
            mouseMoveInput(hwnd, POINT{local.x(), local.y()}, keys);
        return;
    }
    // The non-client area: hit-tested, in screen coordinates.
    QPoint screen = clientToScreen(*w, local);
    input().cursor = screen;
    LPARAM lp = packPoint(screen);
    // Sent at once rather than posted, because the answer becomes the wParam of the message.
    auto hit = static_cast<WPARAM>(SendMessage(hwnd, WM_NCHITTEST, 0, lp));
    UINT msg = WM_NCMOUSEMOVE;
    if (press || release) {
        UINT base = button == MouseButton::Right    ? WM_NCRBUTTONDOWN
                    : button == MouseButton::Middle ? WM_NCMBUTTONDOWN
                                                    : WM_NCLBUTTONDOWN;
        // In each non-client group down, up and double click follow one another, hence + 1 and +
        // 2. Here Qt's event type decides on a double click, while the client area uses the timing
        // in mouseInput.
        msg = release ? base + 1 : base;
        if (press && event->type() == QEvent::MouseButtonDblClick) msg = base + 2;
    }
    postInput(hwnd, msg, hit, lp);
}

void qtKeyEvent(HWND hwnd, QKeyEvent* event, bool press) {
    // A replayed event that the control ignored travels up to its parents: not new input.
    if (input().replaying) return;
    // The key code comes from the key, the character from the event's text: each key a layout
    // has types its character, with or without a code of its own.
    QString text = event->text();
    char32_t c = text.isEmpty() ? 0 : text.toUcs4().value(0);
    int vk = virtualKeyFromQt(event->key(), event->modifiers() & Qt::KeypadModifier);
    // An accented letter such as é is in neither table, so its key press goes out as VK_OEM_8 and
    // the character tells what was typed.
    if (!vk && c >= 0x20 && c != 0x7F) vk = VK_OEM_8;
    unsigned mods = modifiersFromQt(event->modifiers());
    // Settles the bit of a modifier key by its own event: pressing Shift counts as Shift down and
    // releasing it as up, whatever modifiers() reports at that moment.
    for (auto [key, bit] : {std::pair{VK_SHIFT, ModShift}, std::pair{VK_CONTROL, ModControl},
                            std::pair{VK_MENU, ModAlt}})
        if (vk == key) mods = press ? (mods | bit) : (mods & ~bit);
    // Must precede keyInput, which reads Alt and Control from the async table, and the return
    // below, so that keys without a code refresh the modifiers as well.
    takeModifiersFrom(mods);
    if (!vk) return;
    unsigned ch = 0;
    // One character message holds 16 bits. A character above U+FFFF leaves ch at 0, and the key
    // press goes out without it.
    if (press && c && c < 0x10000) ch = static_cast<unsigned>(c);
    HWND target = input().focus ? input().focus : hwnd;
    keyInput(target, vk, press, ch);
}

// ---- WindowWidget

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    // paintEvent covers the exposed area from the buffer, so Qt need not erase it first, which
    // would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking Qt reports moves only while a button is held, and hover moves would be
    // lost.
    setMouseTracking(true);
    // Qt does not give this widget focus on a click or Tab; SetFocus can still do so from code.
    setFocusPolicy(Qt::NoFocus);
}

// Copies the exposed part of the finished image, at the same coordinates in buffer and widget. No
// window procedure runs here.
void WindowWidget::paintEvent(QPaintEvent* event) {
    Window* w = findWindow(hwnd_);
    if (!w || w->buffer.isNull()) return;
    QPainter p(this);
    p.drawImage(event->rect(), w->buffer, event->rect());
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
    qtMouseEvent(hwnd_, e, true, false);
}
void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
    qtMouseEvent(hwnd_, e, false, true);
}
// Qt sends this in place of the second press, so it must count as one.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    qtMouseEvent(hwnd_, e, true, false);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
    qtMouseEvent(hwnd_, e, false, false);
}
void WindowWidget::keyPressEvent(QKeyEvent* e) {
    qtKeyEvent(hwnd_, e, true);
}
void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
    qtKeyEvent(hwnd_, e, false);
}

// The event is refused so that Qt does not close the widget by itself. A posted SC_CLOSE takes its
// place, and the window's procedure decides what happens.
void WindowWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    Window* w = findWindow(hwnd_);
    if (!w) return;
    if (w->style & WS_DISABLED) {
        // A window disabled by a modal dialog cannot be closed: the dialog comes to the front.
        for (HWND h : desktop()->children) {
            Window* t = findWindow(h);
            if (t && t->owner == hwnd_ && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                SetActiveWindow(h);
                break;
            }
        }
        return;
    }
    PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A top-level window moved or sized by the window manager or the user.
static void followWindowManager(HWND hwnd, QWidget* widget) {
    Window* w = findWindow(hwnd);
    if (!w || (w->style & WS_CHILD) || !widget->isWindow()) return;
    QRect g = widget->geometry();
    QRect r = g;
    if (windowManagerFrame(*w)) {
        // The widget's geometry lacks the window manager's frame, whereas w->rect includes it.
        // With insets of 4 left, 24 top, 4 right and 4 bottom, a widget at 100,100 sized 200x150
        // becomes a window at 96,76 sized 208x178.
        Insets f = frameInsets(w->style, w->exStyle);
        r = g.adjusted(-f.left, -f.top, f.right, f.bottom);
    }
    // An unchanged rectangle ends the exchange here; otherwise setting the position would answer
    // each event with another change.
    if (r != w->rect)
        SetWindowPos(hwnd, 0, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (!applying) followWindowManager(hwnd_, this);
}
void WindowWidget::moveEvent(QMoveEvent*) {
    if (!applying) followWindowManager(hwnd_, this);
}

} // namespace platform::core

using namespace platform::core;

QWidget* platform::core::widgetOf(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? w->widget.data() : nullptr;
}

// Climbs to the nearest ancestor that carries a handle, so an inner part of a composite control
// resolves to the control's window. Gives 0 if none does.
HWND platform::core::hwndOf(const QWidget* widget) {
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        QVariant v = p->property("tessarundHwnd");
        if (v.isValid()) return static_cast<HWND>(v.toInt());
    }
    return 0;
}

// The way back from the queue: turns messages into Qt events for the real widget behind a window.
// Procedures placed before this one can change or swallow a message first. A window without a
// widget, or with ownWidget set, gets the default handling.
LRESULT platform::core::widgetDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(hwnd);
    QWidget* widget = w ? w->widget.data() : nullptr;
    if (!widget || w->ownWidget) return DefWindowProc(hwnd, msg, wParam, lParam);
    InputState& s = input();
    auto replay = [&](QEvent& e, QWidget* to) {
        // The old value is put back instead of false because a replay can cause another one inside
        // it.
        bool was = s.replaying;
        s.replaying = true;
        QApplication::sendEvent(to, &e);
        s.replaying = was;
    };
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) & 0x8000) mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) & 0x8000) mods |= Qt::ControlModifier;
    QWidget* focusTarget = widget->focusProxy() ? widget->focusProxy() : widget;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Carries no text, so the widget reacts to the key itself, such as Backspace or an arrow.
        // The character follows with WM_CHAR and is not inserted twice.
        QKeyEvent e(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease,
                    qtKeyFromVirtual(wParam), mods);
        replay(e, focusTarget);
        return 0;
    }
    case WM_CHAR: {
        if (wParam < 0x20) return 0; // control characters came as key presses
        QString text(QChar(static_cast<char16_t>(wParam)));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, mods, text);
        replay(e, focusTarget);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
        QPoint pos =
            QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) + clientRectInWidget(*w).topLeft();
        // sendEvent does no hit-testing, so the child under the point is looked up here and the
        // position converted to its coordinates.
        QWidget* to = widget->childAt(pos);
        if (!to) to = widget;
        QPoint at = to->mapFrom(widget, pos);
        // Enough for the messages listed above, where the right-button ones have the highest
        // values.
        bool right = msg >= WM_RBUTTONDOWN;
        Qt::MouseButton button = msg == WM_MOUSEMOVE ? Qt::NoButton
                                 : right             ? Qt::RightButton
                                                     : Qt::LeftButton;
        QEvent::Type type =
            msg == WM_MOUSEMOVE                                    ? QEvent::MouseMove
            : (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP)         ? QEvent::MouseButtonRelease
            : (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK) ? QEvent::MouseButtonDblClick
                                                                   : QEvent::MouseButtonPress;
        Qt::MouseButtons buttons;
        if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
        if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
        // Qt counts a button as held in its own press and no longer in its own release, so the
        // mask is adjusted whatever wParam says.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            buttons |= button;
        if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, mods);
        replay(e, to);
        return 0;
    }
    case WM_SETFOCUS:
        if (!focusTarget->hasFocus()) {
            // Marked as a replay so that the FocusIn this causes is not taken for a focus change
            // by the user.
            bool was = s.replaying;
            s.replaying = true;
            focusTarget->setFocus(Qt::OtherFocusReason);
            s.replaying = was;
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- Capture, focus, activation, keys

HWND SetCapture(HWND hwnd) {
    HWND old = input().capture;
    // An invalid handle releases the capture instead of being stored.
    input().capture = IsWindow(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture() {
    input().capture = 0;
}
HWND GetCapture() {
    return input().capture;
}

HWND GetFocus() {
    return input().focus;
}

// Moves the focus and returns the previous holder, or 0 if there was none, it is gone, or the call
// failed. The messages sent here run handlers that may destroy windows or move the focus again,
// hence the repeated checks.
HWND SetFocus(HWND hwnd) {
    InputState& s = input();
    HWND old = s.focus;
    if (hwnd == old) return old;
    Window* w = hwnd ? findWindow(hwnd) : nullptr;
    if (hwnd && (!w || w->destroying)) return 0;
    if (hwnd) {
        HWND top = topLevelOf(hwnd);
        // The top-level window becomes active before its child takes the focus. Handlers of that
        // activation may destroy hwnd, which the next line catches.
        if (top != s.active) SetActiveWindow(top);
        if (!IsWindow(hwnd)) return 0;
    }
    // Set before the messages, so a handler of WM_KILLFOCUS that calls GetFocus already sees the
    // new window.
    s.focus = hwnd;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    // If the WM_KILLFOCUS handler moved the focus elsewhere, this call stops, and hwnd gets no
    // WM_SETFOCUS after having lost it.
    if (hwnd && IsWindow(hwnd) && s.focus == hwnd) {
        if (QWidget* widget = findWindow(hwnd)->widget) {
            bool was = s.replaying;
            s.replaying = true;
            widget->setFocus(Qt::OtherFocusReason);
            s.replaying = was;
        }
        SendMessage(hwnd, WM_SETFOCUS, old, 0);
    }
    return IsWindow(old) ? old : 0;
}

HWND GetActiveWindow() {
    return input().active;
}

// Deactivates the old window first, then activates the new one. A child stands for its top-level
// window, and 0 deactivates without a successor.
HWND SetActiveWindow(HWND hwnd) {
    InputState& s = input();
    HWND top = hwnd ? topLevelOf(hwnd) : 0;
    HWND old = s.active;
    if (top == old) return old;
    if (top && !IsWindow(top)) return 0;
    // Stored before any message, so that a handler asking for the same window again returns early
    // instead of recursing.
    s.active = top;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE,
                    MAKELPARAM(top, static_cast<WORD>(IsIconic(old))));
    }
    if (!old || !top) {
        // The application as a whole gains or loses activation.
        std::vector<HWND> tops = desktop()->children;
        for (HWND h : tops)
            if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, top ? TRUE : FALSE, 0);
    }
    // Checked again, since the handlers above may have destroyed the window or activated another.
    if (top && IsWindow(top) && s.active == top) {
        BringWindowToTop(top);
        if (QWidget* widget = findWindow(top)->widget) widget->activateWindow();
        SendMessage(top, WM_NCACTIVATE, TRUE, 0);
        SendMessage(top, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, static_cast<WORD>(IsIconic(top))));
    }
    return IsWindow(old) ? old : 0;
}

// The down bit lands in the sign of a 16-bit value, so callers may test for a negative result or
// mask with 0x8000. A key that is down and toggled (0x81) gives 0x8001, which is -32767.
int GetKeyState(int vk) {
    BYTE k = input().keys[static_cast<std::size_t>(vk & 0xFF)];
    return static_cast<std::int16_t>((k & 0x80 ? 0x8000 : 0) | (k & 0x01));
}

// Reads the table that runs ahead of the queue, and reports the down bit alone, without the
// toggle.
int GetAsyncKeyState(int vk) {
    BYTE k = input().async[static_cast<std::size_t>(vk & 0xFF)];
    return static_cast<std::int16_t>(k & 0x80 ? 0x8000 : 0);
}

// Answers from the last mouse input or SetCursorPos, not from Qt.
BOOL GetCursorPos(POINT* p) {
    if (!p) return FALSE;
    *p = POINT{input().cursor.x(), input().cursor.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    input().cursor = QPoint(x, y);
    // The stored position is set in either case; the offscreen platform is spared the call that
    // moves the real pointer.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QCursor::setPos(x, y);
    return TRUE;
}

void ClipCursor(const RECT*) {}

void platform::core::forgetLastClick() {
    // Clearing the window is enough, as the next press can then match no earlier one.
    input().pressHwnd = 0;
}
