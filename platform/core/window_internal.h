#pragma once
// Internal to the platform (includes Qt): the extension points of the window layer for the
// user layer (controls, menus, MDI, dialogs) and for the test kit.
//
// Every HWND has a Qt widget. Windows of ordinary classes get a WindowWidget that shows the
// window's back buffer (QImage::Format_RGB32, the whole window including the non-client part
// that the layer draws itself). A class registered with setClassWidgetFactory instead gets
// the QWidget its factory makes (QPushButton, QLineEdit, ...); it still has a back buffer, so
// GetDC works on it for measuring, but the buffer is not shown.
//
// Controls on real widgets
//   RegisterClass as usual (its lpfnWndProc handles BM_, EM_, LB_, CB_ messages), then
//   setClassWidgetFactory(name, factory). CreateWindow calls the factory after WM_NCCREATE and
//   before WM_CREATE, with the parent's widget; the layer owns the widget from then on (moves,
//   shows, enables, destroys it). widgetOf/hwndOf map both ways.
//   Keyboard: with WidgetClassOptions::routeKeys the layer filters the widget's key events into
//   the queue as WM_KEYDOWN/WM_KEYUP/WM_CHAR, so a subclassing procedure (GWL_WNDPROC) sees
//   them; the class procedure hands every message it does not handle to widgetDefProc, which
//   replays key and mouse messages as Qt events to the widget and calls DefWindowProc
//   otherwise. Messages sent by code (a test's click) reach the widget the same way.
//   Notifications (BN_CLICKED, LBN_SELCHANGE, ...) are the user layer's business: connect the
//   widget's signals and SendMessage(GetParent(hwnd), WM_COMMAND, id, MAKELONG(hwnd, code)).
//
// Non-client area
//   The layer lays out border, caption, menu bar and window scroll bars from the style and the
//   system metrics. setMenuBarHeight(hwnd, h) reserves a menu bar (0: none); WS_HSCROLL and
//   WS_VSCROLL reserve the scroll bars. setNonClientObserver gets the rectangles (in widget
//   coordinates) after every layout change, so the user layer can place its menu-bar widget
//   and scroll-bar widgets (children of widgetOf(hwnd)) there. setMenuAttachHook is called by
//   CreateWindow for a non-child window created with a menu handle.
//
// Modal loops and tests
//   platform/core/modal_hook.h: the dialog manager calls runModalHandler before its loop waits
//   and pushes its IsDialogMessage as a message filter for the loop's lifetime, so gestures a
//   test's handler makes are handled as the loop would.
//
// Queue and observation
//   postInput puts an input message into the queue the way Qt input does (capture, double
//   clicks and focus already resolved by the caller, or use the mouse*/key* functions below to
//   let the layer resolve them). addMessageObserver sees every sent and posted message.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

#include "platform/core/window.h"

namespace platform::core {

// The application instance; made on first use. Safe to call often.
void ensureApplication();

// Widget classes
using WidgetFactory = std::function<QWidget*(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)>;
struct WidgetClassOptions {
    bool routeKeys = false; // key events of the widget go through the queue
};
bool setClassWidgetFactory(LPCSTR className, WidgetFactory factory,
                           WidgetClassOptions options = {});
QWidget* widgetOf(HWND hwnd);
HWND hwndOf(const QWidget* widget); // the window of the widget or of its nearest ancestor
LRESULT widgetDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The picture of an icon from LoadIcon (null when it has none).
QPixmap iconPixmap(HICON icon);

// Back buffer
QImage* backBuffer(HWND hwnd);
QPoint clientOrigin(HWND hwnd); // client (0,0) in buffer and widget coordinates
void bufferChanged(HWND hwnd, const QRect& imageRect); // after drawing into it directly

// Non-client layout, in widget coordinates
struct NonClientLayout {
    QRect widget;  // the whole widget
    QRect caption; // empty when the window manager draws it
    QRect menuBar;
    QRect vScroll;
    QRect hScroll;
    QRect sizeBox; // the corner between both scroll bars
    QRect client;
};
NonClientLayout nonClientLayout(HWND hwnd);
void setMenuBarHeight(HWND hwnd, int height);
int menuBarHeight(HWND hwnd);
using NonClientObserver = std::function<void(HWND hwnd, const NonClientLayout& layout)>;
void setNonClientObserver(NonClientObserver observer);
using MenuAttachHook = std::function<void(HWND hwnd, HMENU menu)>;
void setMenuAttachHook(MenuAttachHook hook);

// Input. Points are in the client coordinates of hwnd; time 0 means now.
void postInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time = 0);
enum class MouseButton { Left, Right, Middle };
// A press or release at a client point of hwnd, routed like real input: to the capture window
// if there is one (in its client coordinates), double clicks made for CS_DBLCLKS classes.
void mouseInput(HWND hwnd, POINT client, UINT keys, bool press, MouseButton button, DWORD time = 0);
void mouseMoveInput(HWND hwnd, POINT client, UINT keys, DWORD time = 0);
// A key press or release for hwnd (0: the focus window, else the active one); ch is the
// character the key types (0: none), which TranslateMessage turns into WM_CHAR.
void keyInput(HWND hwnd, int virtualKey, bool press, unsigned ch, DWORD time = 0);
// The next press starts afresh: no double click with an earlier one.
void forgetLastClick();

// Observation (test kit): every SendMessage and PostMessage, before it is delivered.
using MessageObserver = std::function<void(const MSG& msg, bool posted)>;
int addMessageObserver(MessageObserver observer);
void removeMessageObserver(int id);

// Number of messages waiting in the queue (posted and input), for tests.
int queuedMessageCount();

} // namespace platform::core
