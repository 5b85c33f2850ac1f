// The default window procedure.
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/core/state_internal.h"
#include "platform/gdi/gdi.h"

namespace platform::core {
namespace {

// The class background: a brush handle, or a system colour index plus one.
HBRUSH classBrush(const Window& w) {
    // A window without a class has no background, like a class with a null brush.
    HBRUSH b = w.cls ? w.cls->wc.hbrBackground : 0;
    if (!b) return 0;
    // A real brush handle wins; only other values are tried as a colour index.
    if (GetObjectType(b) == OBJ_BRUSH) return b;
    // The index is stored plus one so that colour 0 differs from no brush: COLOR_WINDOW + 1 gives
    // the brush of COLOR_WINDOW.
    if (b >= 1 && b <= COLOR_BTNHIGHLIGHT + 1) return GetSysColorBrush(b - 1);
    return 0;
}

// Tests the parts from the inside out: client area, menu, scroll bars, size box, caption, and at
// last the frame. The first match decides.
LRESULT hitTest(Window& w, POINT screen) {
    RECT wr;
    GetWindowRect(w.hwnd, &wr);
    if (!PtInRect(&wr, screen)) return HTNOWHERE;
    NonClientLayout l = nonClientLayout(w.hwnd);
    // Widget coordinates start at the window's corner unless the window manager draws it.
    QRect widget = widgetRectOf(w);
    QPoint origin(wr.left, wr.top);
    if (windowManagerFrame(w)) {
        // Moves the origin by the offset between the widget and the window's rectangle, so p is in
        // the coordinates the layout uses.
        origin += widget.topLeft() - w.rect.topLeft();
    }
    QPoint p = QPoint(screen.x, screen.y) - origin;
    if (l.client.contains(p)) return HTCLIENT;
    if (l.menuBar.contains(p)) return HTMENU;
    if (l.vScroll.contains(p)) return HTVSCROLL;
    if (l.hScroll.contains(p)) return HTHSCROLL;
    if (l.sizeBox.contains(p)) return (w.style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTNOWHERE;
    if (l.caption.contains(p)) {
        // The caption's boxes are squares as wide as the caption is high.
        int box = l.caption.height();
        if ((w.style & WS_SYSMENU) && p.x() < l.caption.left() + box) return HTSYSMENU;
        int right = l.caption.right();
        if (w.style & WS_MAXIMIZEBOX) {
            if (p.x() > right - box) return HTMAXBUTTON;
            // The minimize box sits left of the maximize box, or takes its place when there is
            // none. In a caption over x 0 to 99 and 20 high, maximize covers 80 to 99 and minimize
            // 60 to 79.
            right -= box;
        }
        if ((w.style & WS_MINIMIZEBOX) && p.x() > right - box) return HTMINBUTTON;
        return HTCAPTION;
    }
    // With a frame drawn by the window manager, whatever is left counts as caption.
    if (windowManagerFrame(w)) return HTCAPTION;
    if (!(w.style & WS_THICKFRAME)) return HTBORDER;
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    int x = screen.x - wr.left, y = screen.y - wr.top;
    // A corner reaches along each edge as far as a caption is high, which makes it easier to hit
    // than the thin border alone.
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = x < corner, right = x >= width - corner;
    bool top = y < corner, bottom = y >= height - corner;
    int b = borderWidth(w.style, w.exStyle);
    // On a side edge the height picks the corner: with x < b and y < corner the answer is
    // HTTOPLEFT.
    if (x < b || x >= width - b) {
        if (top) return x < b ? HTTOPLEFT : HTTOPRIGHT;
        if (bottom) return x < b ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return x < b ? HTLEFT : HTRIGHT;
    }
    if (y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    // The sides and the top are ruled out, so the rest counts as the bottom edge.
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
}

// Ends a caption or frame gesture on a message other than its own moves: the quit message
// (posted again for the outer loop) or a release that came before the capture, which the
// caption or frame got as WM_NCLBUTTONUP.
bool gestureInterrupted(const MSG& msg) {
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
    }
    return msg.message == WM_NCLBUTTONUP;
}

// Moves a window by its self-drawn caption until the button is released.
void moveByCaption(HWND hwnd, POINT start) {
    Window* w = findWindow(hwnd);
    if (!w) return;
    QPoint from = w->rect.topLeft();
    SetCapture(hwnd);
    MSG msg;
    // Runs its own message loop and returns to the caller when the gesture ends. Losing the
    // capture to another window also ends it.
    while (GetCapture() == hwnd && GetMessage(&msg, 0, 0, 0)) {
        if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
            POINT p = msg.pt; // screen position: the window may have moved since
            // Looked up anew each time, since messages dispatched in between may have destroyed
            // the window.
            Window* m = findWindow(hwnd);
            if (!m) return;
            QPoint to = from + QPoint(p.x - start.x, p.y - start.y);
            SetWindowPos(hwnd, 0, to.x(), to.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Each step starts from where the window really ended up. Moving the mouse from 100 to
            // 110 shifts a window at 50 to 60, and the next step counts from there.
            from = m->rect.topLeft();
            start = p;
            // Checked after the move, so the release position counts too.
            if (msg.message == WM_LBUTTONUP) break;
            continue;
        }
        if (gestureInterrupted(msg)) break;
        // Other messages go on as usual, so timers and painting continue during the drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The capture is given back only if it is still ours.
    if (GetCapture() == hwnd) ReleaseCapture();
}

// Sizes a window by its self-drawn frame until the button is released.
void sizeByFrame(HWND hwnd, LRESULT edge, POINT start) {
    Window* w = findWindow(hwnd);
    if (!w) return;
    // The size limits are asked for once and hold for the whole gesture.
    MINMAXINFO mmi = queryMinMax(hwnd);
    // Each step is computed from this first rectangle and the total mouse distance, so hitting a
    // limit does not shift later steps.
    QRect from = w->rect;
    // A corner sets two of these flags and so moves two edges at once.
    bool left = edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT;
    bool right = edge == HTRIGHT || edge == HTTOPRIGHT || edge == HTBOTTOMRIGHT;
    bool top = edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT;
    bool bottom = edge == HTBOTTOM || edge == HTBOTTOMLEFT || edge == HTBOTTOMRIGHT;
    SetCapture(hwnd);
    MSG msg;
    while (GetCapture() == hwnd && GetMessage(&msg, 0, 0, 0)) {
        if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
            POINT p = msg.pt; // screen position: the window may have moved since
            int dx = p.x - start.x, dy = p.y - start.y;
            QRect r = from;
            // QRect's right() is the last pixel inside, hence the 1. With left 100, width 200 and
            // a minimum of 120, right() is 299 and left stops at 180, which leaves exactly 120.
            if (left) r.setLeft(std::min(r.left() + dx, r.right() + 1 - mmi.ptMinTrackSize.x));
            if (right) r.setRight(std::max(r.right() + dx, r.left() - 1 + mmi.ptMinTrackSize.x));
            if (top) r.setTop(std::min(r.top() + dy, r.bottom() + 1 - mmi.ptMinTrackSize.y));
            if (bottom) r.setBottom(std::max(r.bottom() + dy, r.top() - 1 + mmi.ptMinTrackSize.y));
            r.setWidth(std::min(r.width(), mmi.ptMaxTrackSize.x));
            r.setHeight(std::min(r.height(), mmi.ptMaxTrackSize.y));
            SetWindowPos(hwnd, 0, r.x(), r.y(), r.width(), r.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (msg.message == WM_LBUTTONUP) break;
            continue;
        }
        if (gestureInterrupted(msg)) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
}

} // namespace
} // namespace platform::core

using namespace platform::core;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(hwnd);
    // A handle that is no longer a window gets 0 for every message.
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are for the system's own use and must be masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE, so the window's own procedure can ask or refuse before
            // anything is destroyed.
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = classBrush(*w);
        // 0 reports that the background was not erased.
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(static_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Beginning and ending the paint validates the update region; otherwise WM_PAINT would
        // keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        paintNonClient(*w);
        return 0;
    case WM_NCACTIVATE:
        // Stored before painting, so the frame is drawn in its new state.
        w->ncActive = wParam != 0;
        paintNonClient(*w);
        return TRUE;
    case WM_SETTEXT: {
        // A null pointer counts as empty text.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!(w->style & WS_CHILD) && w->widget)
            w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
        paintNonClient(*w);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam counts the terminator. For "Grüße", 7 bytes in UTF-8, a buffer of 4 allows 3
        // bytes; the third would split the ü, so n drops to 2 and "Gr" is copied.
        std::size_t n = std::min<std::size_t>(wParam - 1, w->text.size());
        // Never cut inside a UTF-8 character.
        while (n > 0 && n < w->text.size() &&
               (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        // The length is in bytes, not characters, which is what a buffer for WM_GETTEXT must hold.
        return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST:
        // The coordinates are signed: a screen left of or above the main one has negative
        // positions.
        return hitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR: {
        // The parent is asked first, and a nonzero answer leaves the child's own cursor unused.
        if ((w->style & WS_CHILD) && w->parent &&
            SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // Hit codes can be negative, so the low word is read as signed.
        auto hit = static_cast<std::int16_t>(LOWORD(lParam));
        if (hit == HTCLIENT) {
            HCURSOR c = w->cls ? w->cls->wc.hCursor : 0;
            // Without a class cursor the current one stays, and the window can set its own.
            if (!c) return FALSE;
            SetCursor(c);
            return TRUE;
        }
        switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            // Opposite edges share a shape. LoadCursor returns the same handle each time, so
            // repeated mouse moves add no cursors.
            SetCursor(LoadCursor(0, IDC_SIZEWE));
            break;
        case HTTOP:
        case HTBOTTOM:
            SetCursor(LoadCursor(0, IDC_SIZENS));
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            SetCursor(LoadCursor(0, IDC_SIZENWSE));
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            SetCursor(LoadCursor(0, IDC_SIZENESW));
            break;
        default:
            SetCursor(LoadCursor(0, IDC_ARROW));
            break;
        }
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            // A nonzero answer from the parent decides; otherwise the window is activated.
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // Activation focuses the window unless the focus is inside it already.
        if (LOWORD(wParam) != WA_INACTIVE && !w->minimized && GetFocus() != hwnd &&
            !IsChild(hwnd, GetFocus()))
            SetFocus(hwnd);
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && !windowManagerFrame(*w)) {
            // Activated before the move loop starts, because moveByCaption returns only when the
            // drag is over. Children move without becoming active.
            if (!(w->style & WS_CHILD)) SetActiveWindow(hwnd);
            moveByCaption(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        } else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) &&
                   !windowManagerFrame(*w)) {
            sizeByFrame(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        } else if (wParam == HTMINBUTTON) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        } else if (wParam == HTMAXBUTTON) {
            // The same box restores a window that is already maximized.
            SendMessage(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its children has the focus.
        if (wParam == VK_F4 && (lParam & (1L << 29))) {
            HWND top = topLevelOf(hwnd);
            // Sent as a system command, so it takes the same way as closing from the menu.
            SendMessage(top ? top : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CTLCOLOR: {
        auto dc = static_cast<HDC>(wParam);
        // The text background matches the returned brush, so no differently coloured boxes show
        // behind the letters.
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        // Agrees by default to ending the session and to being opened from an icon.
        return TRUE;
    default:
        return 0;
    }
}
