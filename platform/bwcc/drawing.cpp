// Shared drawing of the look-alike controls and their registration.
#include "platform/bwcc/drawing.h"

#include <algorithm>

namespace bwcc {

// Draws the plain shapes of the controls with GDI and runs the press logic that pressable controls
// share. The shape helpers end in filled rectangles or a thick line, and each frees the GDI object
// it made; the face brush is the exception, made once and shared. A control hands its messages to
// pressMessage together with its PressState, and gets its highlighting and clicks back through two
// callbacks. Class registration runs once, however often it is asked for.
HBRUSH faceBrush() {
    static HBRUSH brush = CreateSolidBrush(kFace);
    return brush;
}

void fillRect(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Each pass draws a ring one pixel wide and one pixel further in. With r = 0,0,10,10 and width 2
// the top strips are 0,0,10,1 and 1,1,9,2. Bottom and right are filled last, so the top right and
// bottom left corner pixels take bottomRight.
void bevel(HDC dc, const RECT& r, int width, COLORREF topLeft, COLORREF bottomRight) {
    for (int i = 0; i < width; ++i) {
        RECT top{r.left + i, r.top + i, r.right - i, r.top + i + 1};
        RECT left{r.left + i, r.top + i, r.left + i + 1, r.bottom - i};
        RECT bottom{r.left + i, r.bottom - i - 1, r.right - i, r.bottom - i};
        RECT right{r.right - i - 1, r.top + i, r.right - i, r.bottom - i};
        fillRect(dc, top, topLeft);
        fillRect(dc, left, topLeft);
        fillRect(dc, bottom, bottomRight);
        fillRect(dc, right, bottomRight);
    }
}

void frame(HDC dc, const RECT& r, COLORREF color) {
    bevel(dc, r, 1, color, color);
}

namespace {

void thickPolyline(HDC dc, const POINT* points, int count, int width, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points, count);
    // The old pen goes back first: a pen must not be deleted while it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

void drawCheckMark(HDC dc, const RECT& box, COLORREF color) {
    int w = box.right - box.left, h = box.bottom - box.top;
    // In a 16 by 16 box at the origin the stroke runs (2,8), (6,14), (14,2), with a pen 2 wide.
    POINT pts[3] = {{box.left + w / 8, box.top + h / 2},
                    {box.left + w * 3 / 8, box.bottom - h / 6},
                    {box.right - w / 8, box.top + h / 6}};
    thickPolyline(dc, pts, 3, std::max(2, w / 6), color);
}

void drawCross(HDC dc, const RECT& box, COLORREF color) {
    int w = box.right - box.left, h = box.bottom - box.top;
    int inset = std::max(1, w / 6);
    POINT a[2] = {{box.left + inset, box.top + inset}, {box.right - inset, box.bottom - inset}};
    POINT b[2] = {{box.right - inset, box.top + inset}, {box.left + inset, box.bottom - inset}};
    int width = std::max(2, std::min(w, h) / 6);
    thickPolyline(dc, a, 2, width, color);
    thickPolyline(dc, b, 2, width, color);
}

TextInfo textInfo(HWND hwnd, HFONT font) {
    TextInfo info{};
    // The size counts the terminator, so longer text is cut to what fits.
    GetWindowText(hwnd, info.text, sizeof info.text);
    info.font = font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    info.enabled = IsWindowEnabled(hwnd) != FALSE;
    return info;
}

void notifyParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    // SendMessage returns only after the parent has handled the command.
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, code));
}

bool pressMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, PressState& s,
                  void (*setHighlight)(HWND, bool), void (*clicked)(HWND), LRESULT& result) {
    result = 0;
    // Reads lParam as a client position, so it is for mouse messages only.
    const auto overControl = [&] {
        RECT r;
        GetClientRect(hwnd, &r);
        return PtInRect(&r, MAKEPOINT(lParam)) != FALSE;
    };
    switch (msg) {
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    case WM_GETFONT:
        result = s.font;
        return true;
    case WM_SETFOCUS:
        s.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    case WM_KILLFOCUS:
        s.focused = false;
        s.spaceDown = false;
        // Losing the focus cancels a press without a click. tracking is cleared before the capture
        // goes, so a later button release is swallowed.
        if (s.tracking) {
            s.tracking = false;
            ReleaseCapture();
        }
        s.highlighted = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        s.tracking = true;
        // The capture keeps moves and the release coming here when the mouse leaves the control.
        SetCapture(hwnd);
        if (GetFocus() != hwnd) SetFocus(hwnd);
        setHighlight(hwnd, true);
        return true;
    case WM_MOUSEMOVE:
        // Dragging off the control lifts the highlight and dragging back restores it; the press
        // itself goes on.
        if (s.tracking) setHighlight(hwnd, overControl());
        return true;
    case WM_LBUTTONUP: {
        if (!s.tracking) return true;
        s.tracking = false;
        ReleaseCapture();
        const bool over = overControl();
        setHighlight(hwnd, false);
        // The press state is settled before clicked runs, and s is not touched afterwards.
        if (over) clicked(hwnd);
        return true;
    }
    case WM_KEYDOWN:
        if (wParam != VK_SPACE) return false;
        s.spaceDown = true;
        setHighlight(hwnd, true);
        return true;
    case WM_KEYUP:
        // A space bar pressed elsewhere, or before the focus was lost, has no spaceDown here and
        // causes no click.
        if (wParam != VK_SPACE || !s.spaceDown) return false;
        s.spaceDown = false;
        setHighlight(hwnd, false);
        clicked(hwnd);
        return true;
    case WM_SETTEXT:
    case WM_ENABLE:
        // The default procedure stores the change first, so the repaint shows the new text or
        // state.
        result = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    }
    return false;
}

} // namespace bwcc

void RegisterBwccClasses() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a nested call returns at once.
    done = true;
    platform::user::ensureUserClasses();
    bwcc::registerDialogClass();
    bwcc::registerShadeClass();
    bwcc::registerButtonClass();
    bwcc::registerCheckClasses();
}

WORD BWCCGetVersion() {
    RegisterBwccClasses();
    return 0x0200;
}
