#pragma once
// Internal to the window layer: the class and window tables and the queue that the core
// source files share.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/window_internal.h"

namespace platform::core {

struct WindowClass {
    WNDCLASS wc;
    std::string name;
    std::string menuName;
    bool menuNameIsNumber = false;
    std::vector<unsigned char> classExtra;
    WidgetFactory factory;
    WidgetClassOptions options;
    int windows = 0; // live windows of this class
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0; // children only
    HWND owner = 0;  // popups and overlapped windows
    WORD id = 0;     // children: the control id from hMenu
    HMENU menu = 0;  // others: the menu handle given to CreateWindow
    HINSTANCE instance = 0;
    std::string text;
    std::vector<unsigned char> extra; // pointer-sized slots, see GetWindowLong
    LONG_PTR userData = 0;
    std::vector<HWND> children; // z-order, top first (creation order)

    QRect rect; // the window rectangle: parent client coordinates for children, else screen
    int menuHeight = 0;
    bool minimized = false;
    bool maximized = false;
    QRect restoreRect;

    QPointer<QWidget> widget;
    bool ownWidget = true; // a WindowWidget (else a factory-made widget)
    QImage buffer;         // widget-sized
    QRegion update;        // client coordinates
    bool eraseNeeded = false;
    bool nonClientPending = false;
    std::set<HDC> dcs; // from GetDC/GetWindowDC
    bool creating = true;
    bool destroying = false;
    bool ncActive = false; // the caption is drawn active
};

// Tables
Window* findWindow(HWND hwnd);
Window* desktop();
std::shared_ptr<WindowClass> findClass(const std::string& name);

// Geometry helpers
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool windowManagerFrame(const Window& w); // the window manager draws border and caption

// Whether a window manager decorates top-level windows (else they draw their own caption),
// decided once per run from the Qt platform and, on X11, the display.
bool desktopDecorates();
bool desktopDecoratesFor(std::string_view platformName, const std::function<bool()>& x11Check);
// X11: a window's _NET_SUPPORTING_WM_CHECK window, none when unset or the window is gone.
using SupportingCheck = std::function<std::optional<std::uint32_t>(std::uint32_t window)>;
// A manager runs when it redirects the root's children or the root names a live window that
// names itself.
bool x11ManagerRuns(std::uint32_t root, const SupportingCheck& supportingCheck,
                    bool rootRedirected);
Insets frameInsets(DWORD style, DWORD exStyle); // border and caption
int borderWidth(DWORD style, DWORD exStyle);
bool hasCaption(DWORD style);
QRect clientRectInWidget(const Window& w);
QRect widgetRectOf(const Window& w); // in parent widget coordinates (screen for top level)
QPoint clientToScreen(const Window& w, QPoint p);
void applyGeometry(Window& w); // model -> widget and buffer
void layoutNonClient(Window& w);
MINMAXINFO queryMinMax(HWND hwnd); // WM_GETMINMAXINFO with the defaults filled in
// Overlapped and sizeable top-level windows keep within their tracking sizes.
bool tracksSize(DWORD style);
// The size within the tracking sizes of mmi.
QSize trackedSize(QSize size, const MINMAXINFO& mmi);
// Hands the tracking sizes to the widget, so that the window manager keeps to them too.
void applyTrackingLimits(Window& w, const MINMAXINFO& mmi);
void paintNonClient(Window& w);

// Painting helpers
void invalidateClient(Window& w, const QRegion& region, bool erase);
bool anyWindowNeedsPaint(HWND filter, HWND* found);
// A child left this part of its parent's client area: the parent repaints it.
void exposeInParent(const Window& child, const QRect& rectInParent);

// Queue helpers
void purgeMessagesFor(HWND hwnd);
void killTimersOf(HWND hwnd);
void dropDcsOf(Window& w);

// Input helpers
void releaseStateOf(HWND hwnd); // focus, capture, active window when a window goes
bool isVisibleChain(const Window& w);
HWND topLevelOf(HWND hwnd);
bool isDescendant(HWND ancestor, HWND hwnd);
void installWidgetFilter(Window& w);

// The widget of windows of ordinary classes.
class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, QWidget* parent);
    HWND hwnd() const { return hwnd_; }
    void detach() { hwnd_ = 0; }
    bool applying = false; // geometry set by the layer itself

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    HWND hwnd_;
};

// Qt input translation shared by widgets and filters
void qtMouseEvent(HWND hwnd, QMouseEvent* event, bool press, bool release);
void qtKeyEvent(HWND hwnd, QKeyEvent* event, bool press);
int virtualKeyFromQt(int key, bool keypad = false);
int qtKeyFromVirtual(int vk);

} // namespace platform::core

namespace platform::core {
// Called when an input message leaves the queue: key state, cursor, activation by click.
// Returns false when the message is to be dropped (eaten by activation).
// mods: the modifier keys held when the input was queued (heldModifiers()).
bool inputRetrieved(MSG& msg, unsigned mods);
unsigned heldModifiers();
// The character a key press types, remembered for TranslateMessage.
void rememberKeyChar(const MSG& msg, unsigned ch);
unsigned keyCharFor(const MSG& msg);
void noteAsyncInput(UINT msg, WPARAM wParam);
} // namespace platform::core

namespace platform::core {
void postInputChar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, unsigned ch);
DWORD tickCount();
} // namespace platform::core
