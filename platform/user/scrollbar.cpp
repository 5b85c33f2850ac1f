// Scroll bars: the SCROLLBAR control and the window's own bars (WS_HSCROLL / WS_VSCROLL), both
// QScrollBar widgets over one model. A bar never moves by itself: it reports the user's action
// as WM_HSCROLL / WM_VSCROLL and shows what the program sets with SetScrollPos.
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <map>

#include "platform/user/controls_internal.h"

namespace platform::user {

void placeMenuBarWidget(HWND hwnd, const core::NonClientLayout& layout); // menu.cpp

namespace {

// One window can own several bars, so the state is keyed by window and bar. Ordering by window
// first and bar second gives the map the strict order it requires.
struct Key {
    HWND hwnd;
    int bar;
    bool operator<(const Key& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : bar < o.bar; }
};

// Holds the model that the widgets mirror. Map entries stay in place when others are added, so a
// ScrollState pointer remains valid until its own entry is erased.
std::map<Key, ScrollState>& states() {
    static std::map<Key, ScrollState> s;
    return s;
}

// Turns Qt's slider signals into scroll messages. The widget's own position is provisional: after
// a step or at the end of an action it is set back to the position in the model, which changes
// through SetScrollPos and SetScrollRange.
class ScrollWidget : public QScrollBar {
public:
    ScrollWidget(Qt::Orientation o, QWidget* parent, HWND owner, int bar)
        : QScrollBar(o, parent), owner_(owner), bar_(bar) {
        setSingleStep(1);
        setPageStep(1);
        setTracking(true);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { act(action); });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            // Emitted from within the base class's release handling, so SB_THUMBPOSITION reaches
            // the program before the SB_ENDSCROLL from endAction.
            report(SB_THUMBPOSITION, sliderPosition());
            ended_ = true;
        });
    }

    // Reports the end of a mouse or key action.
    void endAction() {
        report(SB_ENDSCROLL, 0);
        ended_ = false;
        // Puts the thumb back where the model says. If the user drags from 20 to 35 and the
        // program never calls SetScrollPos, the thumb returns to 20.
        syncScrollWidget(owner_, bar_);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QScrollBar::mouseReleaseEvent(e);
        endAction();
    }

private:
    // Qt has already moved the slider position when this signal arrives, but not yet its value.
    // With the model at 20, a click on the down arrow makes it 21; it is set back to 20 and
    // SB_LINEDOWN is sent, leaving the move to the program.
    void act(int action) {
        WPARAM code;
        switch (action) {
        case SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case SliderToMinimum:
            code = SB_TOP;
            break;
        case SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case SliderMove:
            // While dragging, the thumb stays under the mouse, so this case returns before the
            // position is reset.
            report(SB_THUMBTRACK, sliderPosition());
            return;
        default:
            return;
        }
        // The program moves the thumb, not the click.
        if (ScrollState* s = scrollState(owner_, bar_)) setSliderPosition(s->pos);
        // Sent after the reset, so a SetScrollPos made while the message is handled has the last
        // word.
        report(code, 0);
    }

    // A control reports to its parent and passes its own handle in the high word; a window's bar
    // reports to the window itself with 0 there. The position is cut to 16 bits: 70000 arrives as
    // 4464 and -1 as 0xFFFF.
    void report(WPARAM code, int pos) {
        bool vertical = orientation() == Qt::Vertical;
        UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
        if (bar_ == SB_CTL) {
            if (HWND parent = GetParent(owner_))
                SendMessage(parent, msg, code, MAKELPARAM(static_cast<WORD>(pos), owner_));
        } else {
            SendMessage(owner_, msg, code, MAKELPARAM(static_cast<WORD>(pos), 0));
        }
    }

    HWND owner_;
    int bar_;
    bool ended_ = false;
};

// The bars are children of the window's widget and are deleted with it. QPointer then becomes null
// instead of dangling.
struct WindowBars {
    QPointer<ScrollWidget> horz, vert;
};

std::map<HWND, WindowBars>& windowBars() {
    static std::map<HWND, WindowBars> b;
    return b;
}

ScrollWidget* barWidget(HWND hwnd, int bar) {
    // The cast yields null when the window's widget is not a scroll bar, which is how validBar
    // rejects SB_CTL for other windows.
    if (bar == SB_CTL) return dynamic_cast<ScrollWidget*>(core::widgetOf(hwnd));
    auto it = windowBars().find(hwnd);
    if (it == windowBars().end()) return nullptr;
    return bar == SB_HORZ ? it->second.horz.data() : it->second.vert.data();
}

// Creates the widget the first time the layout gives the bar room. An empty rectangle merely hides
// it, so widget and state survive until the bar is shown again.
void placeBar(HWND hwnd, int bar, const QRect& rect) {
    WindowBars& bars = windowBars()[hwnd];
    QPointer<ScrollWidget>& w = bar == SB_HORZ ? bars.horz : bars.vert;
    if (rect.isEmpty()) {
        if (w) w->hide();
        return;
    }
    if (!w) {
        QWidget* host = core::widgetOf(hwnd);
        if (!host) return;
        w = new ScrollWidget(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, host, hwnd, bar);
        // Clicking a window's bar must not take the keyboard focus away from the window's
        // contents.
        w->setFocusPolicy(Qt::NoFocus);
        scrollState(hwnd, bar);
        // Picks up a range and position that the program may have set before the bar had a widget.
        syncScrollWidget(hwnd, bar);
    }
    w->setGeometry(rect);
    w->show();
}

void layoutChanged(HWND hwnd, const core::NonClientLayout& layout) {
    if (isUserControl(hwnd)) return; // controls scroll inside their own widgets
    placeBar(hwnd, SB_HORZ, layout.hScroll);
    placeBar(hwnd, SB_VERT, layout.vScroll);
    placeMenuBarWidget(hwnd, layout);
}

QWidget* makeScrollBar(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    bool vertical = cs.style & SBS_VERT;
    auto* w = new ScrollWidget(vertical ? Qt::Vertical : Qt::Horizontal, parent, hwnd, SB_CTL);
    states()[Key{hwnd, SB_CTL}] = ScrollState{0, 0, 0, false};
    w->setRange(0, 0);
    return w;
}

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move the focus, so that they reach the bar.
        return DLGC_WANTARROWS;
    case WM_KEYUP: {
        LRESULT r = core::widgetDefProc(hwnd, msg, wParam, lParam);
        // The release of a key ends the action just as a mouse release does, after the widget has
        // seen the key.
        if (ScrollWidget* w = barWidget(hwnd, SB_CTL)) w->endAction();
        return r;
    }
    case WM_CHAR:
        return 0;
    case WM_NCDESTROY:
        states().erase(Key{hwnd, SB_CTL});
        break;
    default:
        break;
    }
    return controlDefault(hwnd, msg, wParam, lParam);
}

// SB_HORZ and SB_VERT are accepted for any existing window, with or without a visible bar, so a
// range can be set first. SB_BOTH is refused because a state belongs to a single bar.
bool validBar(HWND hwnd, int bar) {
    if (!IsWindow(hwnd)) return false;
    if (bar == SB_CTL) return barWidget(hwnd, SB_CTL) != nullptr;
    return bar == SB_HORZ || bar == SB_VERT;
}

} // namespace

// Creates the entry on first use, even for a mere query. Null means the window or bar is not
// valid.
ScrollState* scrollState(HWND hwnd, int bar) {
    if (!validBar(hwnd, bar)) return nullptr;
    return &states()[Key{hwnd, bar}];
}

// Copies the model into the widget, if there is one. Signals are blocked so that this does not
// come back as a user action. The range goes first because Qt clamps the value to it: moving from
// 0..10 to 0..100 with position 50 would otherwise stop at 10.
void syncScrollWidget(HWND hwnd, int bar) {
    ScrollWidget* w = barWidget(hwnd, bar);
    ScrollState* s = scrollState(hwnd, bar);
    if (!w || !s) return;
    QSignalBlocker block(w);
    w->setRange(s->minPos, s->maxPos);
    // A tenth of the range, but at least 1: 0..100 gives 10, while 0..5 would round down to 0.
    w->setPageStep(std::max(1, (s->maxPos - s->minPos) / 10));
    w->setValue(s->pos);
    w->setSliderPosition(s->pos);
    w->setEnabled(!s->disabled && s->maxPos > s->minPos);
}

void registerScrollBarClass() {
    registerControl("SCROLLBAR", scrollBarProc, makeScrollBar);
}

void installScrollBarHook() {
    core::setNonClientObserver(layoutChanged);
    // The bars of a window go with it.
    core::addMessageObserver([](const MSG& msg, bool posted) {
        // Acts on the sent message alone. Clearing the entries keeps a later window with the same
        // handle from inheriting them; erasing an absent key does nothing.
        if (posted || msg.message != WM_NCDESTROY) return;
        states().erase(Key{msg.hwnd, SB_HORZ});
        states().erase(Key{msg.hwnd, SB_VERT});
        states().erase(Key{msg.hwnd, SB_CTL});
        windowBars().erase(msg.hwnd);
    });
}

} // namespace platform::user

using namespace platform::user;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    ensureUserClasses();
    ScrollState* s = scrollState(hwnd, bar);
    if (!s) return 0;
    int old = s->pos;
    // std::clamp needs its lower bound first, so the ends are sorted in case the program set a
    // reversed range. With 100..0, a request for 120 gives 100.
    s->pos = std::clamp(pos, std::min(s->minPos, s->maxPos), std::max(s->minPos, s->maxPos));
    syncScrollWidget(hwnd, bar);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollState* s = scrollState(hwnd, bar);
    return s ? s->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
    ensureUserClasses();
    ScrollState* s = scrollState(hwnd, bar);
    if (!s) return;
    s->minPos = minPos;
    s->maxPos = maxPos;
    // Pulls the position into the new range: 80 becomes 50 when 0..100 shrinks to 0..50.
    s->pos = std::clamp(s->pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
    syncScrollWidget(hwnd, bar);
    // A window's bar with an empty range disappears, and comes back with a range.
    if (bar != SB_CTL) ShowScrollBar(hwnd, bar, minPos != maxPos);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollState* s = scrollState(hwnd, bar);
    if (minPos) *minPos = s ? s->minPos : 0;
    if (maxPos) *maxPos = s ? s->maxPos : 0;
}

// A window's bars are style bits, so showing one means changing the style and having the frame
// laid out again; placeBar then shows or hides the widget. A control is simply shown or hidden as
// a window.
void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                                  : (WS_HSCROLL | WS_VSCROLL);
    DWORD next = show ? (style | bits) : (style & ~bits);
    // SetScrollRange comes here on each call for a window's bar, so an unchanged style must not
    // cause a new layout.
    if (next == style) return;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    ScrollState* s = scrollState(hwnd, bar);
    if (!s) return FALSE;
    // Any value other than ESB_DISABLE_BOTH enables the bar in the model. The widget still stays
    // disabled while its range is empty.
    s->disabled = arrows == ESB_DISABLE_BOTH;
    syncScrollWidget(hwnd, bar);
    return TRUE;
}
