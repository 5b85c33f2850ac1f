// Painting: update regions, WM_PAINT and BeginPaint, window DCs on the back buffer, scrolling.
#include <QPainter>
#include <algorithm>

#include "platform/core/state_internal.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace platform::core {

namespace {

// Keeps what is invalid in each window and hands out device contexts that draw into the window's
// back buffer. Invalidation adds client coordinates to the update region; the message queue then
// asks anyWindowNeedsPaint for a window, and BeginPaint turns the region into the clip of its DC
// and empties it. Drawing reports its damage through bufferChanged, which has the Qt widget show
// the changed part of the buffer. DCs from GetDC and GetWindowDC for ordinary windows are recorded
// in the window until released, while a BeginPaint DC lives in the PAINTSTRUCT until EndPaint.
QRect clientBounds(const Window& w) {
    QRect c = clientRectInWidget(w);
    return QRect(0, 0, c.width(), c.height());
}

// Describes where a DC draws. A client DC has its origin at the client corner: if the client area
// begins at 4,23 in the widget, point 0,0 lands on buffer pixel 4,23. A whole-window DC starts at
// the buffer's own corner. The image is a pointer into the window, so the DC must not outlive it.
gdi::WindowSurface surfaceFor(Window& w, bool wholeWindow, const QRegion& clip) {
    gdi::WindowSurface s;
    s.image = &w.buffer;
    s.hwnd = w.hwnd;
    if (wholeWindow) {
        s.origin = QPoint(0, 0);
        // The client clip is meant for the client area; cover the whole buffer instead.
        s.clip = clip.isEmpty() ? QRegion(w.buffer.rect()) : clip;
    } else {
        s.origin = clientRectInWidget(w).topLeft();
        s.clip = clip;
        s.client = clientRectInWidget(w).size();
    }
    HWND hwnd = w.hwnd;
    // Captures the handle, not the window: bufferChanged looks it up again and ignores a window
    // that no longer exists.
    s.damaged = [hwnd](const QRect& r) { bufferChanged(hwnd, r); };
    return s;
}

// Windows whose update region wants painting, parents before their children.
bool findDirty(Window& w, HWND filter, HWND* found) {
    // A hidden window ends the search for its children as well. The desktop is the root of the
    // search and is let through whatever its style.
    if (!(w.style & WS_VISIBLE) && &w != desktop()) return false;
    if (&w != desktop() && !w.update.isEmpty() &&
        (!filter || w.hwnd == filter || isDescendant(filter, w.hwnd))) {
        *found = w.hwnd;
        return true;
    }
    // The children are searched even if this window does not match the filter, since the filtered
    // window may lie deeper in the tree.
    for (HWND h : w.children)
        if (Window* c = findWindow(h); c && findDirty(*c, filter, found)) return true;
    return false;
}

} // namespace

// Clipping here lets callers pass oversized regions. A region outside the client area changes
// nothing, not even the erase flag. The flag belongs to the whole update region: once set, a later
// call without erase does not take it back.
void invalidateClient(Window& w, const QRegion& region, bool erase) {
    QRegion r = region & QRegion(clientBounds(w));
    if (r.isEmpty()) return;
    w.update |= r;
    if (erase) w.eraseNeeded = true;
}

// Marks the part of the parent that a child no longer covers, in the parent's client coordinates.
// A parent being destroyed is left alone.
void exposeInParent(const Window& child, const QRect& rectInParent) {
    if (!(child.style & WS_CHILD)) return;
    if (Window* p = findWindow(child.parent); p && !p->destroying)
        invalidateClient(*p, QRegion(rectInParent), true);
}

bool anyWindowNeedsPaint(HWND filter, HWND* found) {
    return findDirty(*desktop(), filter, found);
}

// Frees the DCs still recorded for the window; they point at its buffer and so have to go before
// it does.
void dropDcsOf(Window& w) {
    for (HDC dc : w.dcs)
        gdi::ReleaseSurfaceDC(dc);
    w.dcs.clear();
}

QImage* backBuffer(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && !w->buffer.isNull() ? &w->buffer : nullptr;
}

QPoint clientOrigin(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? clientRectInWidget(*w).topLeft() : QPoint();
}

// The buffer and the widget share coordinates, so the rectangle passes through unchanged.
// QWidget::update() just schedules a repaint, and many small changes can end in one.
void bufferChanged(HWND hwnd, const QRect& imageRect) {
    Window* w = findWindow(hwnd);
    if (w && w->widget && w->ownWidget) w->widget->update(imageRect);
}

} // namespace platform::core

using namespace platform::core;

// A handle that is not a region gives an empty region, which invalidates nothing. A null handle
// means the whole client area and is sorted out by the callers first.
static QRegion regionOf(HRGN region) {
    auto* r = platform::gdi::find<platform::gdi::RegionObject>(region, OBJ_REGION);
    return r ? r->region : QRegion();
}

static QRect qrect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // The whole screen: every window.
        std::function<void(Window&)> all = [&](Window& w) {
            if (&w != desktop()) invalidateClient(w, QRegion(0, 0, 32767, 32767), erase);
            for (HWND h : w.children)
                if (Window* c = findWindow(h)) all(*c);
        };
        all(*desktop());
        return TRUE;
    }
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    invalidateClient(*w, rect ? QRegion(qrect(*rect)) : QRegion(0, 0, 32767, 32767), erase);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    invalidateClient(*w, region ? regionOf(region) : QRegion(0, 0, 32767, 32767), erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    if (rect)
        w->update -= QRegion(qrect(*rect));
    else
        w->update = QRegion();
    // With nothing left to paint, the erase request lapses too; otherwise it would carry over to a
    // later invalidation that asked for no erasing.
    if (w->update.isEmpty()) w->eraseNeeded = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    if (region)
        w->update -= regionOf(region);
    else
        w->update = QRegion();
    if (w->update.isEmpty()) w->eraseNeeded = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = findWindow(hwnd);
    if (!w) return FALSE;
    QRect b = w->update.boundingRect();
    // Left plus width gives the exclusive edge a RECT needs, where QRect::right() would be one
    // less. An empty region gives four zeros.
    if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (erase && w->eraseNeeded && !w->update.isEmpty()) {
        HDC dc = platform::gdi::CreateSurfaceDC(surfaceFor(*w, false, w->update));
        // A nonzero answer means the background is done, so BeginPaint will not ask again. The
        // update region itself stays.
        w->eraseNeeded = !SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
        platform::gdi::ReleaseSurfaceDC(dc);
    }
    return b.isEmpty() ? FALSE : TRUE;
}

// Sends WM_PAINT directly, ahead of whatever is queued. A window that is not visible up its whole
// parent chain keeps its region for later.
void UpdateWindow(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (w && !w->update.isEmpty() && isVisibleChain(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = findWindow(hwnd);
    if (!w || !ps) return 0;
    *ps = PAINTSTRUCT{};
    // Region and flag are taken over and cleared before WM_ERASEBKGND goes out, so anything the
    // handler invalidates meanwhile remains for the next WM_PAINT.
    QRegion region = w->update;
    bool erase = w->eraseNeeded;
    w->update = QRegion();
    w->eraseNeeded = false;
    // An empty update region still needs a clip that lets nothing through.
    QRegion clip = region.isEmpty() ? QRegion(-2, -2, 1, 1) : region;
    HDC dc = platform::gdi::CreateSurfaceDC(surfaceFor(*w, false, clip));
    QRect b = region.boundingRect();
    ps->hdc = dc;
    ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    ps->fErase = FALSE;
    // fErase tells the painter whether the background is still its job: TRUE if the handler
    // returned 0, FALSE if it erased or nothing was to be erased.
    if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

// BeginPaint has already validated the region, so what remains is to free the DC.
void EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) platform::gdi::ReleaseSurfaceDC(ps->hdc);
}

HDC GetDC(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!hwnd || w == desktop()) {
        // The screen: a DC that draws nowhere visible but measures like any other.
        return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    }
    if (!w) return 0;
    HDC dc = platform::gdi::CreateSurfaceDC(surfaceFor(*w, false, QRegion()));
    if (dc) w->dcs.insert(dc);
    return dc;
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w || w == desktop()) return GetDC(0);
    HDC dc = platform::gdi::CreateSurfaceDC(surfaceFor(*w, true, QRegion()));
    if (dc) w->dcs.insert(dc);
    return dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
    Window* w = findWindow(hwnd);
    if (!dc) return 0;
    // Screen DCs come from CreateDC and are recorded in no window, so they are deleted instead of
    // looked up.
    if (!hwnd || w == desktop()) return DeleteDC(dc) ? 1 : 0;
    // Refuses a DC this window did not hand out, which also makes a second release return 0.
    if (!w || !w->dcs.count(dc)) return 0;
    w->dcs.erase(dc);
    platform::gdi::ReleaseSurfaceDC(dc);
    return 1;
}

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* w = findWindow(hwnd);
    if (!w || (dx == 0 && dy == 0)) return;
    QRect client = clientBounds(*w);
    QRect area = scroll ? qrect(*scroll) & client : client;
    QRect limit = clip ? qrect(*clip) & client : client;
    // The part of the area that receives moved pixels. For a 100 by 80 client area moved by 5,-20
    // this is x 5 to 100, y 0 to 60, filled from x 0 to 95, y 20 to 80.
    QRect dest = area.translated(dx, dy) & area & limit;
    QPoint origin = clientRectInWidget(*w).topLeft();
    if (!dest.isEmpty() && !w->buffer.isNull()) {
        // Source and target overlap within one image, so the pixels are copied out before being
        // drawn back.
        QImage source = w->buffer.copy(dest.translated(-dx, -dy).translated(origin));
        QPainter p(&w->buffer);
        // Replaces the pixels, alpha included, instead of blending them with the old ones.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dest.translated(origin).topLeft(), source);
        p.end();
        bufferChanged(hwnd, area.translated(origin));
    }
    // The update region moves with the pixels; what was uncovered becomes invalid.
    QRegion inside = w->update & QRegion(area);
    w->update = (w->update - QRegion(area)) | (inside.translated(dx, dy) & QRegion(area));
    // What the move did not fill. In the example above these are the bottom 20 rows and the 5 left
    // columns.
    invalidateClient(*w, (QRegion(area) - QRegion(dest)) & QRegion(limit), true);
    if (!scroll) {
        // Works on a copy and looks each handle up again, so the loop stays valid if moving one
        // child changes the list.
        std::vector<HWND> kids = w->children;
        for (HWND h : kids) {
            Window* c = findWindow(h);
            if (!c) continue;
            SetWindowPos(h, 0, c->rect.x() + dx, c->rect.y() + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
}

// Reports success but holds nothing back; painting goes on as usual.
BOOL LockWindowUpdate(HWND) {
    return TRUE;
}
