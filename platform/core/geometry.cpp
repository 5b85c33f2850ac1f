// The non-client model, system metrics, window geometry and visibility.
#include <QFont>
#include <QPainter>
#include <algorithm>

#include "platform/core/state_internal.h"

namespace platform::core {

namespace {
// A function-local static is built on first use, so the observer can be set or read at any point
// of start-up.
NonClientObserver& observer() {
    static NonClientObserver o;
    return o;
}
constexpr int MaxExtent = 16384; // keeps back buffers within reason
} // namespace

// WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask keeps
// a window that has only WS_BORDER from counting as captioned.
bool hasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The order of the tests matters, as styles overlap. A full WS_CAPTION differs from WS_DLGFRAME
// alone, so a captioned window without a thick or modal frame falls through to WS_BORDER and gets
// 1 pixel, not 4.
int borderWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_CAPTION) == WS_DLGFRAME || (exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// The caption adds to the top inset only. WS_CAPTION with WS_THICKFRAME gives 4 at the left, right
// and bottom and 4 + 20 = 24 at the top.
Insets frameInsets(DWORD style, DWORD exStyle) {
    int b = borderWidth(style, exStyle);
    int caption = hasCaption(style) ? GetSystemMetrics(SM_CYCAPTION) : 0;
    return {b, b + caption, b, b};
}

// Top-level windows with a caption (frames, dialogs, tool windows) take the desktop's
// decoration while a window manager runs; children (MDI children) and top-level windows on a
// bare display draw their own caption, captionless popups none.
bool windowManagerFrame(const Window& w) {
    return !(w.style & WS_CHILD) && hasCaption(w.style) && desktopDecorates();
}

// w.rect includes the frame, whoever draws it. Where the window manager draws it, the widget
// covers only the inside: a 200x100 window at (10,10) with insets 4, 24, 4, 4 gets a 192x72 widget
// at (14,34).
QRect widgetRectOf(const Window& w) {
    if (windowManagerFrame(w)) {
        Insets f = frameInsets(w.style, w.exStyle);
        return w.rect.adjusted(f.left, f.top, -f.right, -f.bottom);
    }
    return w.rect;
}

// Parts of the window in widget coordinates.
NonClientLayout layoutOf(const Window& w) {
    NonClientLayout l;
    QRect wr = widgetRectOf(w);
    l.widget = QRect(0, 0, std::max(wr.width(), 0), std::max(wr.height(), 0));
    // With a window manager frame the widget already excludes the frame, so taking the insets off
    // again would count them twice.
    Insets f = windowManagerFrame(w) ? Insets{} : frameInsets(w.style, w.exStyle);
    int b = borderWidth(w.style, w.exStyle);
    if (!windowManagerFrame(w) && hasCaption(w.style))
        l.caption = QRect(b, b, l.widget.width() - 2 * b, GetSystemMetrics(SM_CYCAPTION));
    int left = f.left, top = f.top, right = l.widget.width() - f.right,
        bottom = l.widget.height() - f.bottom;
    // The menu bar takes its height from the top before the scroll bars are placed, so these start
    // below it.
    if (w.menuHeight > 0) {
        l.menuBar = QRect(left, top, std::max(right - left, 0), w.menuHeight);
        top += w.menuHeight;
    }
    // Each bar stops short of the other, which leaves the corner for the size box. In a 200x100
    // area with both, the vertical bar is 17x83, the horizontal one 183x17, the box 17x17 and the
    // client 183x83.
    int vs = (w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int hs = (w.style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    if (vs) l.vScroll = QRect(right - vs, top, vs, std::max(bottom - top - hs, 0));
    if (hs) l.hScroll = QRect(left, bottom - hs, std::max(right - left - vs, 0), hs);
    if (vs && hs) l.sizeBox = QRect(right - vs, bottom - hs, vs, hs);
    right -= vs;
    bottom -= hs;
    // A window smaller than its frame, menu and bars gets an empty client area, not one of
    // negative size.
    l.client = QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    return l;
}

QRect clientRectInWidget(const Window& w) {
    return layoutOf(w).client;
}

// Screen position of the widget's (0,0) after the model.
static QPoint widgetOriginOnScreen(const Window& w) {
    // A child's rect is relative to its parent's client area, so the position is found by going up
    // the parents through clientToScreen. If the parent is not found, the rect is taken as screen
    // coordinates.
    if ((w.style & WS_CHILD)) {
        if (const Window* p = findWindow(w.parent)) return clientToScreen(*p, w.rect.topLeft());
    }
    return widgetRectOf(w).topLeft();
}

QPoint clientToScreen(const Window& w, QPoint p) {
    // The desktop's client coordinates are the screen coordinates, so nothing is added and the
    // climb through the parents ends here.
    if (&w == desktop()) return p;
    return widgetOriginOnScreen(w) + clientRectInWidget(w).topLeft() + p;
}

void layoutNonClient(Window& w) {
    if (observer()) observer()(w.hwnd, layoutOf(w));
}

// Brings the widget, the back buffer, the children and the painted frame into line with w.rect. It
// has to run after each change of rect or menuHeight, as SetWindowPos and setMenuBarHeight do.
void applyGeometry(Window& w) {
    if (!w.widget) return;
    QRect wr = widgetRectOf(w);
    wr.setWidth(std::clamp(wr.width(), 0, MaxExtent));
    wr.setHeight(std::clamp(wr.height(), 0, MaxExtent));
    QRect qtRect = wr;
    // Qt counts from the parent widget's corner, while the model counts from the parent's client
    // area. The shift carries the child past the parent's frame, caption and menu bar.
    if (w.style & WS_CHILD) {
        if (Window* p = findWindow(w.parent)) qtRect.translate(clientRectInWidget(*p).topLeft());
    }
    auto* own = dynamic_cast<WindowWidget*>(w.widget.data());
    // The flag is up only while setGeometry runs, so code called from inside it can tell this
    // change from one that starts in Qt.
    if (own) own->applying = true;
    w.widget->setGeometry(qtRect);
    if (own) own->applying = false;
    // An image of zero width or height is null in Qt and cannot be painted on, so the buffer is at
    // least 1x1.
    QSize size(std::max(wr.width(), 1), std::max(wr.height(), 1));
    if (w.buffer.size() != size) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. White goes in first, then the old picture at the
        // top left, so a resize keeps what was drawn and new strips start white.
        image.fill(Qt::white);
        if (!w.buffer.isNull()) {
            QPainter painter(&image);
            painter.drawImage(0, 0, w.buffer);
        }
        w.buffer = std::move(image);
    }
    // A child's widget position depends on this window's client origin, so the children must
    // follow even if only the menu height changed.
    for (HWND h : w.children)
        if (Window* c = findWindow(h)) applyGeometry(*c);
    layoutNonClient(w);
    paintNonClient(w);
}

// Draws into the back buffer, not onto the screen; the update() at the end queues the repaint of
// the widget.
void paintNonClient(Window& w) {
    if (w.buffer.isNull() || !w.ownWidget) return;
    NonClientLayout l = layoutOf(w);
    QPainter p(&w.buffer);
    int b = borderWidth(w.style, w.exStyle);
    QRect all = l.widget;
    if (b > 0 && !windowManagerFrame(w)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 192, 192));
        // Subtracting the inner rectangle leaves a ring, so the grey fill spares everything inside
        // the border.
        QRegion frame = QRegion(all) - QRegion(all.adjusted(b, b, -b, -b));
        for (const QRect& r : frame)
            p.drawRect(r);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's width and height, hence the extra
        // -1 at the right and bottom. With b = 4 the two lines lie on pixel 0 and pixel 3 of the
        // border.
        p.drawRect(all.adjusted(0, 0, -1, -1));
        if (b > 1) p.drawRect(all.adjusted(b - 1, b - 1, -b, -b));
    }
    if (!l.caption.isEmpty()) {
        QColor back = w.ncActive ? QColor(0, 0, 128) : QColor(255, 255, 255);
        QColor text = w.ncActive ? QColor(255, 255, 255) : QColor(0, 0, 0);
        p.fillRect(l.caption, back);
        p.setPen(Qt::black);
        p.drawLine(l.caption.bottomLeft(), l.caption.bottomRight());
        int box = l.caption.height();
        // The lowest row of the caption holds the black line just drawn, so the text and the boxes
        // end one row above it.
        QRect textRect = l.caption.adjusted(0, 0, 0, -1);
        if (w.style & WS_SYSMENU) {
            QRect sys(l.caption.left(), l.caption.top(), box, box - 1);
            p.fillRect(sys, QColor(192, 192, 192));
            p.drawLine(sys.topRight(), sys.bottomRight());
            p.fillRect(QRect(sys.left() + 3, sys.center().y() - 1, sys.width() - 6, 3), Qt::white);
            // The outline is one pixel smaller each way than the white fill because the pen adds
            // that pixel: for a box of 20 both cover 14x3.
            p.drawRect(QRect(sys.left() + 3, sys.center().y() - 1, sys.width() - 7, 2));
            textRect.setLeft(sys.right() + 1);
        }
        int right = l.caption.right();
        // The boxes are placed from the right, and only a drawn one moves the edge, so a missing
        // maximize box leaves no gap. With the right edge at 195 and a box of 20, maximize covers
        // 176 to 195 and minimize 156 to 175.
        for (DWORD button : {WS_MAXIMIZEBOX, WS_MINIMIZEBOX}) {
            if (!(w.style & button)) continue;
            QRect r(right - box + 1, l.caption.top(), box, box - 1);
            p.fillRect(r, QColor(192, 192, 192));
            p.drawLine(r.topLeft(), r.bottomLeft());
            QPolygon arrow;
            int cx = r.center().x(), cy = r.center().y();
            // The maximize arrow points up and the minimize arrow down, as y grows downwards.
            if (button == WS_MAXIMIZEBOX)
                arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
            else
                arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
            p.setBrush(Qt::black);
            p.drawPolygon(arrow);
            p.setBrush(Qt::NoBrush);
            right -= box;
            textRect.setRight(r.left() - 1);
        }
        p.setPen(text);
        QFont font = p.font();
        // A caption of 20 gives 12-pixel text; 8 is the least.
        font.setPixelSize(std::max(box - 8, 8));
        font.setBold(true);
        p.setFont(font);
        p.drawText(textRect, Qt::AlignCenter, QString::fromUtf8(w.text.c_str()));
    }
    if (!l.sizeBox.isEmpty()) p.fillRect(l.sizeBox, QColor(192, 192, 192));
    p.end();
    if (w.widget) w.widget->update();
}

} // namespace platform::core

using namespace platform::core;

// Fills in defaults, then lets the window procedure change them in place. On a 1024x768 screen the
// default maximum is 1032x776 at (-4,-4), which puts the frame just off the screen. The handler
// may destroy the window, so callers must look it up again before using it.
MINMAXINFO platform::core::queryMinMax(HWND hwnd) {
    const QRect screen = desktop()->rect;
    MINMAXINFO mmi;
    mmi.ptMaxSize = {screen.width() + 2 * GetSystemMetrics(SM_CXFRAME),
                     screen.height() + 2 * GetSystemMetrics(SM_CYFRAME)};
    mmi.ptMaxPosition = {-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// Children and popups without a thick frame may take any size; the limits bind the other top-level
// windows.
bool platform::core::tracksSize(DWORD style) {
    return !(style & WS_CHILD) && ((style & WS_THICKFRAME) || !(style & WS_POPUP));
}

// The limits come from the window procedure and may contradict each other. std::clamp needs a low
// bound no greater than the high one, so the minimum is first fitted into 0 to maximum, and the
// maximum wins: minimum 300 with maximum 200 gives 200.
QSize platform::core::trackedSize(QSize size, const MINMAXINFO& mmi) {
    const int maxX = std::max<int>(mmi.ptMaxTrackSize.x, 0);
    const int maxY = std::max<int>(mmi.ptMaxTrackSize.y, 0);
    const int minX = std::clamp<int>(mmi.ptMinTrackSize.x, 0, maxX);
    const int minY = std::clamp<int>(mmi.ptMinTrackSize.y, 0, maxY);
    return QSize(std::clamp(size.width(), minX, maxX), std::clamp(size.height(), minY, maxY));
}

// Hands the limits to Qt as well, so that sizing by the user obeys them. Only a top-level widget
// takes them.
void platform::core::applyTrackingLimits(Window& w, const MINMAXINFO& mmi) {
    if (!w.widget || !w.widget->isWindow()) return;
    // The widget lacks the frame and caption where the window manager draws them.
    QSize frame(0, 0);
    if (windowManagerFrame(w)) {
        Insets f = frameInsets(w.style, w.exStyle);
        frame = QSize(f.left + f.right, f.top + f.bottom);
    }
    // Tracking a zero size yields the minimum, and tracking the largest size yields the maximum.
    // With a minimum of 100x27 and a managed frame of 8x28 the result is 92x-1, which expandedTo
    // below raises to 92x0.
    const QSize least = trackedSize(QSize(0, 0), mmi) - frame;
    const QSize most = trackedSize(QSize(MaxExtent, MaxExtent), mmi) - frame;
    w.widget->setMinimumSize(least.expandedTo(QSize(0, 0)));
    w.widget->setMaximumSize(most.expandedTo(QSize(1, 1)).boundedTo(QSize(MaxExtent, MaxExtent)));
}

NonClientLayout platform::core::nonClientLayout(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? layoutOf(*w) : NonClientLayout{};
}

// Child windows have no menu bar here, so the call does nothing for them. An unchanged height
// returns early and sends no WM_SIZE.
void platform::core::setMenuBarHeight(HWND hwnd, int height) {
    Window* w = findWindow(hwnd);
    if (!w || (w->style & WS_CHILD)) return;
    height = std::clamp(height, 0, 1000);
    if (w->menuHeight == height) return;
    QRect before = clientRectInWidget(*w);
    w->menuHeight = height;
    applyGeometry(*w);
    QRect after = clientRectInWidget(*w);
    // WM_SIZE goes out only if the client size really changed and creation is over. It comes last
    // because its handler may destroy the window, after which w must not be used.
    if (before.size() != after.size() && !w->creating) {
        invalidateClient(*w, QRegion(0, 0, after.width(), after.height()), true);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.width(), after.height()));
    }
}

int platform::core::menuBarHeight(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? w->menuHeight : 0;
}

// Replaces the previous observer. An empty one turns the notices off, since layoutNonClient tests
// it before the call.
void platform::core::setNonClientObserver(NonClientObserver o) {
    observer() = std::move(o);
}

// The values are fixed, apart from the screen sizes, which follow the desktop window. The frame,
// caption and scroll bar values feed frameInsets and layoutOf, so a change here moves every client
// area. Unknown indexes give 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return desktop()->rect.width();
    case SM_CYSCREEN:
        return desktop()->rect.height();
    case SM_CXVSCROLL:
        return 17;
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
        return 1;
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
        return 4;
    case SM_CYDLGFRAME:
        return 4;
    case SM_CYVTHUMB:
        return 17;
    case SM_CXHTHUMB:
        return 17;
    case SM_CXICON:
        return 32;
    case SM_CYICON:
        return 32;
    case SM_CXCURSOR:
        return 32;
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_CXFULLSCREEN:
        return desktop()->rect.width();
    case SM_CYFULLSCREEN:
        // The 20 is the height of SM_CYCAPTION and has to change with it.
        return desktop()->rect.height() - 20;
    case SM_CYKANJIWINDOW:
        return 0;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CYVSCROLL:
        return 17;
    case SM_CXHSCROLL:
        return 17;
    case SM_DEBUG:
        return 0;
    case SM_SWAPBUTTON:
        return 0;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 27;
    case SM_CXSIZE:
        return 18;
    case SM_CYSIZE:
        return 18;
    case SM_CXFRAME:
        return 4;
    case SM_CYFRAME:
        return 4;
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
        return 4;
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
        return 68;
    case SM_CYICONSPACING:
        return 72;
    case SM_MENUDROPALIGNMENT:
        return 0;
    default:
        return 0;
    }
}

// Grows a client rectangle to the window rectangle around it. Client 0, 0, 300, 200 with a thick
// frame, caption and menu becomes -4, -42, 304, 204, as 24 + 18 = 42. Scroll bars are not added.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // A window that is neither child nor popup counts as captioned even if the caller leaves the
    // style out.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    Insets f = frameInsets(style, exStyle);
    rect->left -= f.left;
    rect->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// QRect::right() is the last pixel inside, while RECT's right lies one past it, so the edge is
// computed from the width: left 10 and width 5 give 15, not 14.
static RECT toRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    Window* w = findWindow(hwnd);
    if (!w) {
        *rect = RECT{};
        return;
    }
    QRect r = w->rect;
    // A child's rect is stored relative to its parent's client area and must be turned into screen
    // coordinates; a top-level rect already is in them.
    if (w->style & WS_CHILD) {
        if (Window* p = findWindow(w->parent)) r.moveTopLeft(clientToScreen(*p, r.topLeft()));
    }
    *rect = toRect(r);
}

void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    Window* w = findWindow(hwnd);
    if (!w) {
        *rect = RECT{};
        return;
    }
    // The desktop has no frame to take off, so its whole rect is the client area.
    QRect c = w == desktop() ? w->rect : clientRectInWidget(*w);
    *rect = RECT{0, 0, c.width(), c.height()};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = findWindow(hwnd);
    if (!w || !point) return;
    QPoint p = clientToScreen(*w, QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = findWindow(hwnd);
    if (!w || !point) return;
    // The client origin on the screen is the whole offset, so subtracting it exactly reverses
    // ClientToScreen.
    QPoint o = clientToScreen(*w, QPoint(0, 0));
    point->x -= o.x();
    point->y -= o.y();
}

// Each point goes through screen coordinates. A zero handle stands for the screen itself, so that
// half of the way is skipped.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if (!points) return;
    for (UINT i = 0; i < count; ++i) {
        if (from) ClientToScreen(from, &points[i]);
        if (to) ScreenToClient(to, &points[i]);
    }
}

// The new rect is worked out and stored first, then the widget and the invalid area follow, and
// only then WM_MOVE and WM_SIZE go out, so their handlers already see the new geometry.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = findWindow(hwnd);
    if (!w || w == desktop()) return FALSE;
    QRect old = w->rect;
    QRect oldClient = clientRectInWidget(*w);
    QRect r = old;
    // The corner is held within signed 16 bits, as WM_MOVE below packs its coordinates into 16-bit
    // words.
    if (!(flags & SWP_NOMOVE))
        r.moveTopLeft(QPoint(std::clamp(x, -32768, 32767), std::clamp(y, -32768, 32767)));
    if (!(flags & SWP_NOSIZE)) {
        QSize size(std::clamp(width, 0, MaxExtent), std::clamp(height, 0, MaxExtent));
        if (tracksSize(w->style)) {
            // The window procedure may change the limits; it may also destroy the window.
            MINMAXINFO mmi = queryMinMax(hwnd);
            if (!(w = findWindow(hwnd))) return FALSE;
            size = trackedSize(size, mmi);
            applyTrackingLimits(*w, mmi);
        }
        r.setSize(size);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
            BringWindowToTop(hwnd);
        } else {
            // The children list runs from front to back: the hit tests take the first match, and
            // push_back means the bottom.
            Window* holder = (w->style & WS_CHILD) ? findWindow(w->parent) : desktop();
            if (holder) {
                auto& list = holder->children;
                // The handle is taken out before the search, so it cannot end up in the list twice
                // and the iterator stays valid. Moving C behind A in A, B, C gives A, C, B. An
                // insertAfter that is not in the list sends the window to the back.
                list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
                auto it = std::find(list.begin(), list.end(), insertAfter);
                if (insertAfter == HWND_BOTTOM || it == list.end())
                    list.push_back(hwnd);
                else
                    list.insert(std::next(it), hwnd);
                if (insertAfter == HWND_BOTTOM && w->widget) w->widget->lower();
            }
        }
    }
    w->rect = r;
    if ((w->style & WS_VISIBLE) && r != old && !(flags & SWP_NOREDRAW)) exposeInParent(*w, old);
    // SWP_FRAMECHANGED counts as a new size even if the numbers are equal, so a changed frame
    // still gets a new layout, a full repaint and WM_SIZE.
    bool sized = r.size() != old.size() || (flags & SWP_FRAMECHANGED);
    bool moved = r.topLeft() != old.topLeft();
    if (sized || moved) applyGeometry(*w);
    QRect client = clientRectInWidget(*w);
    if (sized && !(flags & SWP_NOREDRAW)) {
        // Redraw everything for classes that ask for it, else the newly uncovered strips.
        UINT cs = w->cls ? w->cls->wc.style : 0;
        QRegion invalid;
        // Growing the client from 100x50 to 120x60 invalidates a strip 20 wide at the right and
        // one 10 high at the bottom. When it shrinks, the difference is empty.
        QRect whole(0, 0, client.width(), client.height());
        if (((cs & CS_HREDRAW) && client.width() != oldClient.width()) ||
            ((cs & CS_VREDRAW) && client.height() != oldClient.height()) ||
            (flags & SWP_FRAMECHANGED))
            invalid = whole;
        else
            invalid = QRegion(whole) - QRegion(0, 0, oldClient.width(), oldClient.height());
        invalidateClient(*w, invalid, true);
    }
    if (moved) {
        // WM_MOVE reports the corner of the client area, not of the window: on the screen for a
        // top-level window, within the parent's client area for a child.
        QPoint c = clientToScreen(*w, QPoint(0, 0));
        if (w->style & WS_CHILD) {
            if (Window* p = findWindow(w->parent)) c -= clientToScreen(*p, QPoint(0, 0));
        }
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(c.x()), static_cast<WORD>(c.y())));
    }
    // The WM_MOVE handler may have destroyed the window, so it is looked up again before w is
    // read.
    if (sized && findWindow(hwnd)) {
        WPARAM kind = w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.width(), client.height()));
    }
    // The move itself was done, so a window destroyed by its own handler still yields TRUE, but it
    // can no longer be shown or hidden.
    if (!findWindow(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call worked. A change of size
// state comes first and showing second, so a hidden window appears at its new size.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = findWindow(hwnd);
    if (!w || w == desktop()) return FALSE;
    bool was = w->style & WS_VISIBLE;
    bool topLevel = !(w->style & WS_CHILD);
    if (command == SW_HIDE) {
        if (!was) return FALSE;
        // The message goes out while the window still counts as visible. Its handler may destroy
        // the window, hence the lookup before w is touched again.
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!findWindow(hwnd)) return TRUE;
        w->style &= ~WS_VISIBLE;
        if (w->widget) w->widget->hide();
        exposeInParent(*w, w->rect);
        releaseStateOf(hwnd);
        return TRUE;
    }
    if (command == SW_SHOWMAXIMIZED || command == SW_MAXIMIZE) {
        if (!w->maximized) {
            // The rect is saved only when leaving the normal state. Going from normal to maximized
            // to minimized thus keeps the normal rect for a later restore.
            if (!w->minimized) w->restoreRect = w->rect;
            // The flags are set before SetWindowPos, which reads maximized to choose between
            // SIZE_MAXIMIZED and SIZE_RESTORED.
            w->maximized = true;
            w->minimized = false;
            QRect area = desktop()->rect;
            if (w->style & WS_CHILD) {
                if (Window* p = findWindow(w->parent))
                    area = QRect(QPoint(0, 0), clientRectInWidget(*p).size());
            }
            // A top-level window keeps its caption on the screen; a child covers its
            // parent's client area with its own client area.
            Insets f = frameInsets(w->style, w->exStyle);
            int b = borderWidth(w->style, w->exStyle);
            // With 4-pixel borders a 1024x768 screen gives 1032x776 at (-4,-4). A captioned child
            // with the same border in a 300x200 client area gets 308x228 at (-4,-24).
            QRect r = topLevel ? area.adjusted(-b, -b, b, b)
                               : area.adjusted(-f.left, -f.top, f.right, f.bottom);
            SetWindowPos(hwnd, 0, r.x(), r.y(), r.width(), r.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE ||
               command == SW_SHOWMINNOACTIVE) {
        // Minimizing leaves w->rect as it is; only the flags change and WM_SIZE reports a size of
        // zero. Only a top-level window is minimized on the desktop too.
        if (!w->minimized) {
            if (!w->maximized) w->restoreRect = w->rect;
            w->minimized = true;
            w->maximized = false;
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            if (topLevel && w->widget) w->widget->showMinimized();
        }
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        if (w->minimized || w->maximized) {
            w->minimized = false;
            w->maximized = false;
            QRect r = w->restoreRect;
            // After minimizing, the rect is often still the restored one, so SWP_FRAMECHANGED is
            // needed to send WM_SIZE and repaint all the same.
            SetWindowPos(hwnd, 0, r.x(), r.y(), r.width(), r.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    // The messages sent above may have destroyed the window, so the old pointer is not used any
    // further.
    w = findWindow(hwnd);
    if (!w) return was;
    if (!was) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = findWindow(hwnd))) return was;
        w->style |= WS_VISIBLE;
        if (w->widget) {
            if (w->minimized && topLevel)
                w->widget->showMinimized();
            else
                w->widget->show();
        }
        // Nothing of a window that was hidden counts as up to date, so the whole client area is
        // invalidated and the frame is asked for as well.
        QRect c = clientRectInWidget(*w);
        invalidateClient(*w, QRegion(0, 0, c.width(), c.height()), true);
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && command != SW_HIDE;
    // Children are never activated here, nor are windows shown with one of the commands that leave
    // activation alone.
    if (topLevel && activate && findWindow(hwnd)) SetActiveWindow(hwnd);
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && isVisibleChain(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && w->maximized ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
    // Without a real change no WM_ENABLE is sent and the focus stays where it is.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND focus = GetFocus();
        // A disabled window must not keep the keyboard focus, and neither may a window inside it.
        if (focus == hwnd || isDescendant(hwnd, focus)) SetFocus(0);
    }
    if (w->widget) w->widget->setEnabled(enable);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns the frontmost match, as the list runs from front to back. Both the point and the
// children's rects are in the parent's client coordinates. skipHidden passes over disabled
// children too.
static HWND childAt(Window& parent, QPoint client, bool skipHidden) {
    for (HWND h : parent.children) {
        Window* c = findWindow(h);
        if (!c) continue;
        if (skipHidden && (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))) continue;
        if (c->rect.contains(client)) return h;
    }
    return 0;
}

HWND WindowFromPoint(POINT pt) {
    QPoint p(pt.x, pt.y);
    for (HWND h : desktop()->children) {
        Window* w = findWindow(h);
        if (!w || !(w->style & WS_VISIBLE) || w->minimized || !w->rect.contains(p)) continue;
        HWND found = h;
        // Each round goes one level deeper into the child under the point. It ends when no child
        // is hit or when the point lies on the frame, caption, menu or scroll bars, which belong
        // to the window found so far.
        for (;;) {
            Window* f = findWindow(found);
            QPoint local = p - clientToScreen(*f, QPoint(0, 0));
            if (!clientRectInWidget(*f)
                     .translated(-clientRectInWidget(*f).topLeft())
                     .contains(local))
                break;
            HWND child = childAt(*f, local, true);
            if (!child) break;
            found = child;
        }
        return found;
    }
    return GetDesktopWindow();
}

// Looks one level deep only and also finds hidden and disabled children, unlike WindowFromPoint. A
// point outside the client area gives 0; one inside it that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Window* w = findWindow(parent);
    if (!w) return 0;
    QPoint p(pt.x, pt.y);
    QRect client = clientRectInWidget(*w);
    if (!QRect(QPoint(0, 0), client.size()).contains(p)) return 0;
    HWND child = childAt(*w, p, false);
    return child ? child : parent;
}

// ---- Rectangles

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(RECT* r) {
    return SetRect(r, 0, 0, 0, 0);
}
BOOL CopyRect(RECT* dest, const RECT* src) {
    if (!dest || !src) return FALSE;
    *dest = *src;
    return TRUE;
}
// A null pointer counts as empty, and so does a rectangle whose edges meet or are swapped.
BOOL IsRectEmpty(const RECT* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}
// The right and bottom edges lie outside: 0, 0, 10, 10 contains (9,9) but not (10,9).
BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Each side moves by the full amount, so the width changes by twice dx. Negative values shrink:
// 10, 10, 20, 20 by -2 becomes 12, 12, 18, 18.
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // The result is built in a local, so dest may be the same object as a or b. Rectangles that
    // only touch do not intersect: 0, 0, 10, 10 and 10, 0, 20, 10 give left 10 and right 10, which
    // is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dest = RECT{};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // An empty rectangle is left out, or its coordinates would stretch the result. If both are
    // empty, dest takes b's values and the call returns FALSE.
    if (IsRectEmpty(a)) {
        *dest = *b;
    } else if (IsRectEmpty(b)) {
        *dest = *a;
    } else {
        *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                     std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dest);
}
// Compares coordinates only, so two empty rectangles at different places are not equal. A null
// pointer gives FALSE, even if both are null.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
