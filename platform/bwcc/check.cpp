// "BorCheck" and "BorRadio": check boxes with a sunken square and radio buttons with a
// diamond, both answering BM_GETCHECK / BM_SETCHECK and reporting BN_CLICKED.
#include <algorithm>
#include <unordered_map>

#include "platform/bwcc/drawing.h"

namespace bwcc {
namespace {

struct CheckState : PressState {
    WORD check = 0; // 0, 1, or 2 for the third state
};

std::unordered_map<HWND, CheckState>& states() {
    static std::unordered_map<HWND, CheckState> map;
    return map;
}

CheckState& stateOf(HWND hwnd) {
    return states()[hwnd];
}

DWORD kindOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

// The style decides, not the class name: a "BorCheck" window with BS_AUTORADIOBUTTON draws and
// acts as a radio button.
bool isRadio(HWND hwnd) {
    DWORD k = kindOf(hwnd);
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

void paintCheck(HWND hwnd, HDC dc) {
    CheckState& s = stateOf(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    fillRect(dc, r, kFace);
    int height = r.bottom - r.top;
    // A 16 pixel high control gets clamp(14, 8, 13) = 13 and top (16 - 13) / 2 = 1; the box then
    // runs from 1 to 14 both ways.
    int size = std::clamp(height - 2, 8, 13);
    int top = r.top + (height - size) / 2;
    RECT box{r.left + 1, top, r.left + 1 + size, top + size};
    TextInfo t = textInfo(hwnd, s.font);
    COLORREF mark = t.enabled ? kDark : kShadow;
    if (isRadio(hwnd)) {
        // A diamond: dark upper edges, light lower edges, filled when chosen.
        int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2, h = size / 2;
        POINT d[4] = {{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}};
        HBRUSH fill = CreateSolidBrush(s.highlighted ? kFace : kLight);
        HPEN edge = CreatePen(PS_SOLID, 1, kShadow);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, edge);
        Polygon(dc, d, 4);
        if (s.check) {
            HBRUSH dot = CreateSolidBrush(mark);
            SelectObject(dc, dot);
            // For size 13, h is 6 and k is 3: the dot reaches half way to the diamond's corners.
            int k = std::max(2, h / 2);
            POINT in[4] = {{cx, cy - k}, {cx + k, cy}, {cx, cy + k}, {cx - k, cy}};
            Polygon(dc, in, 4);
            // GDI does not delete a brush that is still selected, so fill goes back in before dot
            // is deleted.
            SelectObject(dc, fill);
            DeleteObject(dot);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(edge);
    } else {
        fillRect(dc, box, s.highlighted ? kFace : kLight);
        bevel(dc, box, 1, kShadow, kLight);
        RECT inner = box;
        InflateRect(&inner, -2, -2);
        if (s.check == 1) drawCheckMark(dc, inner, mark);
        if (s.check == 2) fillRect(dc, inner, kShadow);
    }
    HGDIOBJ oldFont = SelectObject(dc, t.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, t.enabled ? kDark : kShadow);
    RECT text{box.right + 4, r.top, r.right, r.bottom};
    DrawText(dc, t.text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (s.focused && t.text[0]) {
        RECT calc = text;
        // DT_CALCRECT measures without drawing and fits calc to the text; its top stays at the
        // control's edge, so the rectangle is centred by hand to lie round the text that
        // DT_VCENTER placed.
        DrawText(dc, t.text, -1, &calc, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        int h = calc.bottom - calc.top;
        calc.top = r.top + (height - h) / 2;
        calc.bottom = calc.top + h;
        InflateRect(&calc, 1, 0);
        HPEN dotted = CreatePen(PS_DOT, 1, kDark);
        HGDIOBJ oldPen = SelectObject(dc, dotted);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, calc.left, calc.top, calc.right, calc.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(dotted);
    }
    SelectObject(dc, oldFont);
}

// Stores and repaints, but sends no notification: a mark set by BM_SETCHECK is not reported, a
// click is (see click).
void setCheck(HWND hwnd, WORD check) {
    CheckState& s = stateOf(hwnd);
    if (s.check == check) return;
    s.check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// An automatic radio button unchecks the other radio buttons of its group.
void checkRadioInGroup(HWND hwnd) {
    // GetNextDlgGroupItem goes round the group and comes back to the start, which ends the loop.
    // The group may hold other controls, so each is asked by WM_GETDLGCODE whether it is a radio
    // button. Without a parent there is no group to clear and the button just checks itself.
    HWND parent = GetParent(hwnd);
    if (parent) {
        for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd;
             h = GetNextDlgGroupItem(parent, h, FALSE)) {
            if (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessage(h, BM_SETCHECK, 0, 0);
        }
    }
    setCheck(hwnd, 1);
}

// BS_AUTOCHECKBOX goes 0, 1, 0 and BS_AUTO3STATE 0, 1, 2, 0; an automatic check box found at 2
// goes to 0. The styles without AUTO keep their mark and leave it to the parent to change it.
void click(HWND hwnd) {
    CheckState& s = stateOf(hwnd);
    switch (kindOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        setCheck(hwnd, s.check ? 0 : 1);
        break;
    case BS_AUTO3STATE:
        setCheck(hwnd, static_cast<WORD>((s.check + 1) % 3));
        break;
    case BS_AUTORADIOBUTTON:
        checkRadioInGroup(hwnd);
        break;
    default:
        break;
    }
    // Sent after the new mark is stored, so a parent that asks BM_GETCHECK while handling it gets
    // the new value.
    notifyParent(hwnd, BN_CLICKED);
}

void setHighlight(HWND hwnd, bool on) {
    CheckState& s = stateOf(hwnd);
    if (s.highlighted == on) return;
    s.highlighted = on;
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT checkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintCheck(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case BM_GETCHECK:
        return stateOf(hwnd).check;
    case BM_SETCHECK:
        // Limited before the cast: a value too wide for WORD would otherwise lose its high bits
        // and could turn into 0.
        setCheck(hwnd, static_cast<WORD>(std::min<WPARAM>(wParam, 2)));
        return 0;
    case BM_GETSTATE: {
        CheckState& s = stateOf(hwnd);
        // The mark takes the two low bits, which BST_PUSHED and BST_FOCUS leave free.
        return s.check | (s.highlighted ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        setHighlight(hwnd, wParam != 0);
        return 0;
    case WM_GETDLGCODE:
        // checkRadioInGroup relies on this flag to find the buttons it has to clear.
        return DLGC_BUTTON | (isRadio(hwnd) ? DLGC_RADIOBUTTON : 0);
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT result;
        if (pressMessage(hwnd, msg, wParam, lParam, stateOf(hwnd), setHighlight, click, result))
            return result;
        break;
    }
    case WM_NCDESTROY:
        // Drops the state with the window, so a later window with the same handle starts
        // unchecked.
        states().erase(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void registerOne(LPCSTR name) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = checkProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = faceBrush();
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

} // namespace

void registerCheckClasses() {
    registerOne("BorCheck");
    registerOne("BorRadio");
}

} // namespace bwcc
