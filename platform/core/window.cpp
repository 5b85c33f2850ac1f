// Window classes, the window table, creation and destruction, window words and relations.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/core/state_internal.h"

namespace platform::core {

namespace {

// Keeps the registered classes and live windows in one process-wide table and implements the calls
// that create, destroy, query and relink windows. CreateWindowEx looks up a registered class,
// stores a new Window under a free handle, gives it a Qt widget and sends the creation messages.
// Other calls resolve handles through findWindow, which yields null once destroyTree has cleared
// the slot. A window procedure may destroy windows during SendMessage, so creation and destruction
// look the handle up again after sending. The desktop is a Window too; its child list holds the
// top-level windows.
std::string lowerAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Builds the key under which a class is stored. Text names ignore ASCII case, so "Button" becomes
// "button"; a numeric name such as 5 becomes "#5". A null name gives an empty key, which
// RegisterClass refuses, so looking it up finds nothing.
std::string classKey(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return lowerAscii(name);
}

struct Tables {
    std::map<std::string, std::shared_ptr<WindowClass>> classes;
    // One slot per 16-bit value, indexed directly by handle. The vector is not resized, and each
    // Window is held by pointer, so a Window keeps its address until its slot is reset.
    std::vector<std::unique_ptr<Window>> windows = std::vector<std::unique_ptr<Window>>(0x10000);
    unsigned next = 0x20;
    HWND desktopHandle = 0;
    MenuAttachHook menuAttach;
    int cascade = 0;
};

Tables& tables() {
    static Tables t;
    return t;
}

constexpr unsigned FirstHandle = 0x20;
constexpr unsigned LastHandle = 0xFFEF;

// Searches round-robin from the last position instead of taking the lowest free slot, so a handle
// just freed is not reused until the counter comes round again. After 0xFFEF the search wraps to
// 0x20. The loop makes more tries than there are handles, so 0 means that every slot is taken.
HWND allocateHandle() {
    Tables& t = tables();
    for (unsigned tries = 0; tries <= LastHandle; ++tries) {
        unsigned h = t.next;
        t.next = t.next >= LastHandle ? FirstHandle : t.next + 1;
        if (!t.windows[h]) return static_cast<HWND>(h);
    }
    return 0;
}

// Picks the list from the window's current style and parent. Code that changes either must unlink
// the window first, or it would search the wrong list. A child whose parent is gone falls back to
// the desktop's list.
std::vector<HWND>& siblingList(Window& w) {
    if (w.style & WS_CHILD) {
        if (Window* p = findWindow(w.parent)) return p->children;
    }
    return desktop()->children;
}

void unlinkFromSiblings(Window& w) {
    auto& list = siblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
}

// A top-level widget: decorated by the window manager when it has a caption (a dialog when it
// is a popup), else frameless; captionless popups stay out of the task list.
Qt::WindowFlags topLevelFlags(const Window& w) {
    if (windowManagerFrame(w)) return (w.style & WS_POPUP) ? Qt::Dialog : Qt::Window;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (w.style & WS_POPUP) flags |= Qt::Tool;
    return flags;
}

} // namespace

namespace {
QtMessageHandler previousHandler = nullptr;

// Headless runs: Qt reports every tool window it cannot raise; that says nothing about us.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        text.startsWith(QLatin1String("This plugin does not support raise")))
        return;
    if (previousHandler) previousHandler(type, context, text);
}
} // namespace

void usePlatformLook();

// Creates the Qt application on first need, so callers need no setup call; an application that
// already exists is left as it is, including its style.
void ensureApplication() {
    if (QApplication::instance()) return;
    previousHandler = qInstallMessageHandler(quietHandler);
    // QApplication keeps references to argc and argv for its whole life, hence the static storage.
    static int argc = 1;
    static char name[] = "tessarund";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt must not end its event loop merely because the last visible window was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    usePlatformLook();
}

// Every Qt control in the platform's look, whatever the desktop's style: square 3D edges in
// the system colours, the highlight in the caption colour.
void usePlatformLook() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QPalette p;
    const QColor face(192, 192, 192), white(255, 255, 255), black(0, 0, 0), grey(128, 128, 128);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, face);
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, white);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, face);
        p.setColor(group, QPalette::Mid, grey);
        p.setColor(group, QPalette::Dark, grey);
        p.setColor(group, QPalette::Shadow, black);
        p.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        p.setColor(group, QPalette::HighlightedText, white);
        // Disabled text is the one place where the three colour groups differ; backgrounds and
        // edges stay the same.
        bool off = group == QPalette::Disabled;
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, off ? grey : black);
    }
    QApplication::setPalette(p);
}

// Handles below 0x20 are rejected, except the desktop's. Before the desktop exists its handle is
// 0, so a lookup of 0 passes the check but finds an empty slot and still returns null.
Window* findWindow(HWND hwnd) {
    if (hwnd < FirstHandle && hwnd != tables().desktopHandle) return nullptr;
    return tables().windows[hwnd].get();
}

// Builds the desktop entry on first use. Its handle 0x10 lies below the range that allocateHandle
// gives out, so the two cannot collide. The rectangle starts at the origin with the primary
// screen's size, or 800 by 600 when there is no screen.
Window* desktop() {
    Tables& t = tables();
    if (!t.desktopHandle) {
        ensureApplication();
        auto w = std::make_unique<Window>();
        t.desktopHandle = 0x10;
        w->hwnd = t.desktopHandle;
        w->creating = false;
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect g = screen ? screen->geometry() : QRect(0, 0, 800, 600);
        w->rect = QRect(0, 0, g.width(), g.height());
        w->style = WS_VISIBLE;
        t.windows[t.desktopHandle] = std::move(w);
    }
    return t.windows[t.desktopHandle].get();
}

std::shared_ptr<WindowClass> findClass(const std::string& name) {
    auto& classes = tables().classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

// The class must already be registered. CreateWindowEx reads the factory at creation, so existing
// windows keep the widget they have.
bool setClassWidgetFactory(LPCSTR className, WidgetFactory factory, WidgetClassOptions options) {
    auto cls = findClass(classKey(className));
    if (!cls) return false;
    cls->factory = std::move(factory);
    cls->options = options;
    return true;
}

void setMenuAttachHook(MenuAttachHook hook) {
    tables().menuAttach = std::move(hook);
}

// Follows parent links upward and stops at the first window without WS_CHILD, so ownership does
// not count as descent. A window is not its own descendant.
bool isDescendant(HWND ancestor, HWND hwnd) {
    Window* w = findWindow(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == ancestor) return true;
        w = findWindow(w->parent);
    }
    return false;
}

// Climbs while the parent can still be found. A child with a missing parent therefore yields the
// highest window reached, and an unknown handle yields 0.
HWND topLevelOf(HWND hwnd) {
    Window* w = findWindow(hwnd);
    while (w && (w->style & WS_CHILD) && findWindow(w->parent))
        w = findWindow(w->parent);
    return w ? w->hwnd : 0;
}

// A window counts as visible when it and each ancestor up to its top-level window have WS_VISIBLE.
// A child whose parent cannot be found counts as hidden.
bool isVisibleChain(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE)) return false;
        if (!(p->style & WS_CHILD)) return true;
        p = findWindow(p->parent);
    }
    return false;
}

} // namespace platform::core

using namespace platform::core;

// ---- Classes

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    ensureApplication();
    std::string key = classKey(wc->lpszClassName);
    if (key.empty() || findClass(key)) return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *wc;
    // Lookups use the lower-case key, while this keeps the caller's spelling for GetClassName. The
    // raw pointer is cleared below because the caller's string may not outlive the call.
    cls->name = IS_INTRESOURCE(wc->lpszClassName) ? key : std::string(wc->lpszClassName);
    cls->wc.lpszClassName = nullptr;
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName)) {
            cls->menuNameIsNumber = true;
        } else {
            cls->menuName = wc->lpszMenuName;
        }
    }
    cls->wc.cbWndExtra = std::clamp(wc->cbWndExtra, 0, 1024);
    cls->wc.cbClsExtra = std::clamp(wc->cbClsExtra, 0, 1024);
    // Callers count 4 bytes per long value, but a LONG_PTR can take 8, so storage is doubled and
    // offsets are doubled on access. With 8 bytes requested, 16 are kept and index 4 starts at
    // byte 8.
    cls->classExtra.assign(static_cast<std::size_t>(cls->wc.cbClsExtra) * 2, 0);
    tables().classes[key] = cls;
    static ATOM atoms = 0xC000;
    return atoms < 0xFFFF ? atoms++ : atoms;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto& classes = tables().classes;
    auto it = classes.find(classKey(className));
    // A class with live windows stays registered. The count rises in CreateWindowEx and falls at
    // the end of destroyTree.
    if (it == classes.end() || it->second->windows > 0) return FALSE;
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    auto cls = findClass(classKey(className));
    if (!cls || !wc) return FALSE;
    *wc = cls->wc;
    // The class name handed back is the caller's own pointer. A textual menu name points into the
    // class record, so it must not be used after the class is gone.
    wc->lpszClassName = className;
    wc->lpszMenuName = cls->menuNameIsNumber   ? cls->wc.lpszMenuName
                       : cls->menuName.empty() ? nullptr
                                               : cls->menuName.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = findWindow(hwnd);
    if (!w || !w->cls || !buffer || size <= 0) return 0;
    // Leaves room for the terminator: with a size of 4, "Button" is copied as "But" and 3 is
    // returned.
    int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

static LONG_PTR classValue(WindowClass& c, int index) {
    switch (index) {
    case GCW_HBRBACKGROUND:
        return c.wc.hbrBackground;
    case GCW_HCURSOR:
        return c.wc.hCursor;
    case GCW_HICON:
        return c.wc.hIcon;
    case GCW_HMODULE:
        return c.wc.hInstance;
    case GCW_CBWNDEXTRA:
        return c.wc.cbWndExtra;
    case GCW_CBCLSEXTRA:
        return c.wc.cbClsExtra;
    case GCL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(c.wc.lpfnWndProc);
    case GCW_STYLE:
        return c.wc.style;
    case GCL_MENUNAME:
        return reinterpret_cast<LONG_PTR>(c.wc.lpszMenuName);
    default:
        break;
    }
    if (index >= 0 && index + 4 <= c.wc.cbClsExtra) {
        LONG_PTR v = 0;
        std::memcpy(&v, &c.classExtra[static_cast<std::size_t>(index) * 2], sizeof v);
        return v;
    }
    return 0;
}

// Returns the previous value, or 0 without storing when the index is neither a settable field nor
// a slot inside the extra bytes. A new GCL_WNDPROC affects windows created afterwards, since each
// window copies the procedure when it is created.
static LONG_PTR setClassValue(WindowClass& c, int index, LONG_PTR value) {
    LONG_PTR old = classValue(c, index);
    switch (index) {
    case GCW_HBRBACKGROUND:
        c.wc.hbrBackground = static_cast<HBRUSH>(value);
        break;
    case GCW_HCURSOR:
        c.wc.hCursor = static_cast<HCURSOR>(value);
        break;
    case GCW_HICON:
        c.wc.hIcon = static_cast<HICON>(value);
        break;
    case GCL_WNDPROC:
        c.wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCW_STYLE:
        c.wc.style = static_cast<UINT>(value);
        break;
    default:
        if (index >= 0 && index + 4 <= c.wc.cbClsExtra)
            std::memcpy(&c.classExtra[static_cast<std::size_t>(index) * 2], &value, sizeof value);
        else
            return 0;
    }
    return old;
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = findWindow(hwnd);
    return w && w->cls ? static_cast<WORD>(classValue(*w->cls, index)) : 0;
}
WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = findWindow(hwnd);
    return w && w->cls ? static_cast<WORD>(setClassValue(*w->cls, index, value)) : 0;
}
LONG_PTR GetClassLong(HWND hwnd, int index) {
    Window* w = findWindow(hwnd);
    return w && w->cls ? classValue(*w->cls, index) : 0;
}
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = findWindow(hwnd);
    return w && w->cls ? setClassValue(*w->cls, index, value) : 0;
}

// ---- Creation

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
    ensureApplication();
    Window* desk = desktop();
    auto cls = findClass(classKey(className));
    if (!cls) return 0;
    // Naming the desktop as parent means no parent. A child window asked for that way then fails
    // the WS_CHILD check below.
    if (parent == desk->hwnd) parent = 0;
    Window* parentWindow = parent ? findWindow(parent) : nullptr;
    // A parent that is being torn down takes no new windows, as destroyTree may already have
    // copied the list of children it will destroy.
    if (parent && (!parentWindow || parentWindow->destroying)) return 0;
    if ((style & WS_CHILD) && !parentWindow) return 0;
    HWND hwnd = allocateHandle();
    if (!hwnd) return 0;

    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.hwnd = hwnd;
    w.cls = cls;
    w.proc = cls->wc.lpfnWndProc;
    // Overlapped windows always have a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // The window starts hidden whatever the caller asked. The local style keeps WS_VISIBLE, and
    // ShowWindow acts on it once creation has succeeded.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    w.instance = instance;
    w.text = windowName ? windowName : "";
    w.extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra) * 2, 0);
    if (style & WS_CHILD) {
        w.parent = parent;
        // The menu argument has two meanings: a control id for a child, a menu handle otherwise.
        w.id = menu;
    } else {
        // The owner of a top-level window is the top-level window of the given parent.
        w.owner = parent ? topLevelOf(parent) : 0;
        w.menu = menu;
    }

    // Default position and size
    const QRect screen = desk->rect;
    if (!(style & WS_CHILD) && !(style & WS_POPUP)) {
        // A default x also replaces y. Positions step diagonally through eight places: the third
        // such window gets n = 2 and lies two steps in, and the ninth returns to the origin.
        if (x == CW_USEDEFAULT) {
            int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
            int n = tables().cascade++ % 8;
            x = n * step;
            y = n * step;
        }
        // A default width also replaces height. On an 800 by 600 screen the window becomes 600 by
        // 450.
        if (width == CW_USEDEFAULT) {
            width = screen.width() * 3 / 4;
            height = screen.height() * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    w.rect = QRect(x, y, width, height);

    // Registered before the widget is made and before messages are sent, because both may look the
    // handle up. Moving the unique_ptr does not move the Window, so the reference w stays valid.
    tables().windows[hwnd] = std::move(owned);
    cls->windows++;
    siblingList(w).push_back(hwnd);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // The widget: the class's own, or one showing the back buffer.
    QWidget* parentWidget = nullptr;
    if (parentWindow && (style & WS_CHILD)) parentWidget = parentWindow->widget;
    if (cls->factory) {
        w.widget = cls->factory(hwnd, cs, parentWidget);
        w.ownWidget = false;
    }
    // Reached without a factory, or when the factory returned null; either way the window gets the
    // standard widget.
    if (!w.widget) {
        w.widget = new WindowWidget(hwnd, parentWidget);
        w.ownWidget = true;
    }
    if (!parentWidget) {
        // A top-level window; an owned one stays above its owner as a transient window.
        Qt::WindowFlags flags = topLevelFlags(w);
        // Not a Qt child of the owner: disabling the owner for a modal dialog must leave the
        // dialog enabled.
        w.widget->setParent(nullptr, flags);
        Window* ownerWindow = findWindow(w.owner);
        if (ownerWindow && ownerWindow->widget) {
            // Asking for winId() makes Qt create the native window. Without it windowHandle()
            // could be null and the transient link could not be set.
            w.widget->winId();
            ownerWindow->widget->winId();
            if (QWindow* handle = w.widget->windowHandle())
                handle->setTransientParent(ownerWindow->widget->windowHandle());
        }
        w.widget->setWindowTitle(QString::fromUtf8(w.text.c_str()));
        if (cls->wc.hIcon) {
            QPixmap icon = iconPixmap(cls->wc.hIcon);
            if (!icon.isNull()) w.widget->setWindowIcon(QIcon(icon));
        }
    }
    w.widget->setProperty("tessarundHwnd", static_cast<int>(hwnd));
    // A WindowWidget handles Qt events in its own overrides; a factory-made widget needs the
    // filter instead.
    if (!w.ownWidget) installWidgetFilter(w);
    w.widget->hide();

    // Overlapped and sizeable windows learn their limits first and keep within them.
    if (tracksSize(style)) {
        MINMAXINFO mmi = queryMinMax(hwnd);
        // The query sends a message, and its handler may have destroyed the window, which would
        // leave w dangling.
        if (!findWindow(hwnd)) return 0;
        const QSize size = trackedSize(QSize(width, height), mmi);
        w.rect.setSize(size);
        // The creation messages must report the limited size, not the one requested.
        cs.cx = size.width();
        cs.cy = size.height();
        applyTrackingLimits(w, mmi);
    }
    applyGeometry(w);

    // A zero answer to WM_NCCREATE or -1 to WM_CREATE cancels creation, and DestroyWindow undoes
    // the table entry, sibling link and widget. The menu hook runs between the two messages, so
    // the menu is attached before WM_CREATE is handled.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!findWindow(hwnd)) return 0;
    if (!(style & WS_CHILD) && menu && tables().menuAttach) tables().menuAttach(hwnd, menu);
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    Window* created = findWindow(hwnd);
    if (!created) return 0;
    created->creating = false;
    if (style & WS_DISABLED) created->widget->setEnabled(false);
    QRect client = clientRectInWidget(*created);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    if (!findWindow(hwnd)) return 0;
    QPoint clientPos = clientToScreen(*created, QPoint(0, 0));
    if (created->style & WS_CHILD) {
        // WM_MOVE gives a child's position relative to its parent's client area: a client origin
        // at screen (130, 90) in a parent whose own is (100, 50) is reported as (30, 40).
        if (Window* p = findWindow(created->parent)) clientPos -= clientToScreen(*p, QPoint(0, 0));
    }
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(clientPos.x()), static_cast<WORD>(clientPos.y())));
    if (!findWindow(hwnd)) return 0;
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    // Showing the window sends it further messages, so it may be gone by now.
    return findWindow(hwnd) ? hwnd : 0;
}

// Tears down a window and what depends on it: WM_DESTROY first, then owned windows and children,
// then WM_NCDESTROY, then the records. The destroying flag makes a nested DestroyWindow on the
// same handle return FALSE.
static void destroyTree(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w) return;
    w->destroying = true;
    releaseStateOf(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Owned top-level windows and children go before the window's final message.
    if (Window* desk = desktop()) {
        // The handles are collected first because each destroyTree call removes entries from the
        // desktop's list. The children below are copied for the same reason.
        std::vector<HWND> ownedWindows;
        for (HWND h : desk->children) {
            Window* o = findWindow(h);
            if (o && o->owner == hwnd && !o->destroying) ownedWindows.push_back(h);
        }
        for (HWND h : ownedWindows)
            destroyTree(h);
    }
    w = findWindow(hwnd);
    std::vector<HWND> kids = w ? w->children : std::vector<HWND>{};
    for (HWND child : kids)
        destroyTree(child);
    w = findWindow(hwnd);
    if (!w) return;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = findWindow(hwnd);
    if (!w) return;
    killTimersOf(hwnd);
    purgeMessagesFor(hwnd);
    dropDcsOf(*w);
    unlinkFromSiblings(*w);
    if (w->widget) {
        // deleteLater leaves the widget alive until control returns to the event loop, which
        // matters when destruction starts inside one of its own events. Detaching it and clearing
        // the property keep it from naming a handle that may be reused meanwhile.
        if (auto* own = dynamic_cast<WindowWidget*>(w->widget.data())) own->detach();
        w->widget->setProperty("tessarundHwnd", QVariant());
        w->widget->hide();
        w->widget->deleteLater();
    }
    if (w->cls) w->cls->windows--;
    // This frees the Window, so it must come after the steps that still use w.
    tables().windows[hwnd].reset();
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = findWindow(hwnd);
    // Refuses unknown handles, the desktop and windows already being destroyed.
    if (!w || hwnd == desktop()->hwnd || w->destroying) return FALSE;
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        if (w->widget) w->widget->hide();
        exposeInParent(*w, w->rect);
    }
    destroyTree(hwnd);
    return TRUE;
}

// True also for a window in the middle of destruction, until its slot is cleared.
BOOL IsWindow(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && hwnd != desktop()->hwnd ? TRUE : FALSE;
}

// ---- Procedures and window words

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    case GWW_ID:
        return w->id;
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        return GetParent(hwnd);
    default:
        break;
    }
    // The sign is tested before the cast, since a negative index would become a huge offset. With
    // 8-byte values and 8 extra bytes requested, index 4 needs bytes 8 to 15 of 16 and fits; index
    // 5 would end at 18 and yields 0.
    if (index >= 0 && static_cast<std::size_t>(index) * 2 + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v = 0;
        std::memcpy(&v, &w->extra[static_cast<std::size_t>(index) * 2], sizeof v);
        return v;
    }
    return 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_STYLE: {
        // These two bits are kept from the old style. WS_CHILD decides which sibling list holds
        // the window, so changing it here without relinking would break siblingList; SetParent
        // does both together.
        DWORD keep = WS_VISIBLE | WS_CHILD;
        w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
        applyGeometry(*w);
        return old;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWL_USERDATA:
        w->userData = value;
        return old;
    case GWW_ID:
        w->id = static_cast<WORD>(value);
        return old;
    default:
        break;
    }
    if (index >= 0 && static_cast<std::size_t>(index) * 2 + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&w->extra[static_cast<std::size_t>(index) * 2], &value, sizeof value);
        return old;
    }
    return 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    // Negative indexes name fields, not extra bytes; they go through GetWindowLong and are cut to
    // 16 bits.
    if (index < 0) return static_cast<WORD>(GetWindowLong(hwnd, index));
    if (static_cast<std::size_t>(index) * 2 + sizeof(WORD) > w->extra.size()) return 0;
    WORD v = 0;
    std::memcpy(&v, &w->extra[static_cast<std::size_t>(index) * 2], sizeof v);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    if (index < 0) return static_cast<WORD>(SetWindowLong(hwnd, index, value));
    if (static_cast<std::size_t>(index) * 2 + sizeof(WORD) > w->extra.size()) return 0;
    WORD old = GetWindowWord(hwnd, index);
    std::memcpy(&w->extra[static_cast<std::size_t>(index) * 2], &value, sizeof value);
    return old;
}

// ---- Text

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The buffer is terminated beforehand, so it holds an empty string if the window does not fill
    // it.
    buffer[0] = 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT,
                                        static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Relations

HWND GetParent(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = findWindow(child);
    if (!w) return 0;
    if (newParent == desktop()->hwnd) newParent = 0;
    Window* p = newParent ? findWindow(newParent) : nullptr;
    if (newParent && !p) return 0;
    // Rejects a link that would form a loop, which would keep the upward walks in isDescendant and
    // topLevelOf from ending.
    if (newParent == child || isDescendant(child, newParent)) return 0;
    HWND old = GetParent(child);
    // Must precede the style and parent changes, because siblingList uses the old values to find
    // the list.
    unlinkFromSiblings(*w);
    // Qt hides a widget when its parent changes, so the visibility is noted here and restored at
    // the end.
    bool visible = w->style & WS_VISIBLE;
    if (p) {
        w->style = (w->style & ~WS_POPUP) | WS_CHILD;
        w->parent = newParent;
        w->owner = 0;
        p->children.push_back(child);
        if (w->widget) w->widget->setParent(p->widget);
    } else {
        w->style &= ~WS_CHILD;
        w->parent = 0;
        // Lists run from top to bottom, so the window joins its new siblings at the bottom.
        desktop()->children.push_back(child);
        if (w->widget) w->widget->setParent(nullptr, topLevelFlags(*w));
    }
    applyGeometry(*w);
    if (w->widget) w->widget->setVisible(visible);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = findWindow(hwnd);
    if (!w) return 0;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
    // Siblings of a top-level window are the desktop's children. GW_HWNDNEXT moves down the
    // z-order and GW_HWNDPREV up; both give 0 at the end of the list.
    Window* holder = (w->style & WS_CHILD) ? findWindow(w->parent) : desktop();
    if (!holder || hwnd == desktop()->hwnd) return 0;
    const auto& list = holder->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return 0;
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return std::next(it) == list.end() ? 0 : *std::next(it);
    case GW_HWNDPREV:
        return it == list.begin() ? 0 : *std::prev(it);
    default:
        return 0;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT relation) {
    return GetWindow(hwnd, relation);
}
HWND GetDesktopWindow() {
    return desktop()->hwnd;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    return isDescendant(parent, hwnd) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    Window* p = findWindow(parent);
    if (!p) return 0;
    for (HWND h : p->children) {
        Window* c = findWindow(h);
        // The id is compared as 16 bits, so -1 matches a control stored with 65535. Only direct
        // children are searched, and among duplicates the topmost wins.
        if (c && c->id == static_cast<WORD>(id)) return h;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

// Children depth first, each before its own children; false when the callback stopped.
static bool enumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* p = findWindow(parent);
    if (!p) return true;
    // A copy, since the callback may destroy or reorder windows. Handles that died in the meantime
    // are skipped, and a child destroyed by its own callback simply has no children to visit.
    std::vector<HWND> kids = p->children;
    for (HWND h : kids) {
        if (!findWindow(h)) continue;
        if (!proc(h, lParam)) return false;
        if (!enumChildren(h, proc, lParam)) return false;
    }
    return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!findWindow(parent) || !proc) return FALSE;
    return enumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    auto& list = siblingList(*w);
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    list.insert(list.begin(), hwnd);
    // Top-level stacking is the window manager's; offscreen there is none to ask.
    if (w->widget && (w->widget->parentWidget() || QGuiApplication::platformName() != "offscreen"))
        w->widget->raise();
    // Owned windows stay above their owner: raise the visible ones again, bottom one first.
    if (!(w->style & WS_CHILD)) {
        // Collected before raising, because each recursive call reorders the same list. With owner
        // O above its windows A and B, the list O, A, B becomes B, O, A and then A, B, O: both end
        // above the owner, still in their old order.
        std::vector<HWND> owned;
        for (HWND h : desktop()->children) {
            Window* o = findWindow(h);
            if (o && o->owner == hwnd && !o->destroying && (o->style & WS_VISIBLE))
                owned.push_back(h);
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            BringWindowToTop(*it);
    }
    return TRUE;
}
