// "BorBtn": bevelled push buttons. Ids 1 and 2 carry a green check mark or a red cross beside
// their text; bitmap buttons show the pictures given by BBM_SETBITS instead of a face.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/bwcc/drawing.h"

namespace bwcc {
namespace {

struct ButtonState : PressState {
    bool isDefault = false;
    HBITMAP bits[3] = {0, 0, 0}; // normal, pressed, focused
};

// One map for the buttons of the whole program. References to its values survive insertions, so a
// ButtonState& stays good while other buttons are created; erasing the window's own entry ends it.
std::unordered_map<HWND, ButtonState>& states() {
    static std::unordered_map<HWND, ButtonState> map;
    return map;
}

ButtonState& stateOf(HWND hwnd) {
    return states()[hwnd];
}

void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& r) {
    BITMAP info;
    if (!GetObject(bitmap, sizeof info, &info)) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (info.bmWidth == w && info.bmHeight == h)
        BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    else
        StretchBlt(dc, r.left, r.top, w, h, mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap has to leave the memory DC before the DC goes: its handle stays in the button's
    // state and is selected again at the next paint.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void paintButton(HWND hwnd, HDC dc) {
    ButtonState& s = stateOf(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    // Pressed goes before focused. A missing picture falls back to the normal one; when that is
    // missing too, the drawn face below appears instead, even with BBS_BITMAP set.
    HBITMAP picture = s.highlighted ? s.bits[1] : (s.focused ? s.bits[2] : s.bits[0]);
    if (!picture) picture = s.bits[0];
    if (picture) {
        drawBitmap(dc, picture, r);
        return;
    }

    // Outer frame (two pixels for the default button), then the bevel and the face.
    fillRect(dc, r, kFace);
    RECT inner = r;
    int frameWidth = s.isDefault ? 2 : 1;
    bevel(dc, inner, frameWidth, kDark, kDark);
    InflateRect(&inner, -frameWidth, -frameWidth);
    if (s.highlighted) {
        bevel(dc, inner, 1, kShadow, kShadow);
    } else {
        bevel(dc, inner, 2, kLight, kShadow);
    }
    int shift = s.highlighted ? 1 : 0;

    TextInfo t = textInfo(hwnd, s.font);
    HGDIOBJ oldFont = SelectObject(dc, t.font);
    int id = GetDlgCtrlID(hwnd);
    bool glyph = (id == IDOK || id == IDCANCEL) && !(GetWindowLong(hwnd, GWL_STYLE) & BBS_BITMAP);
    int height = r.bottom - r.top;
    int glyphSize = glyph ? std::clamp(height - 10, 8, 18) : 0;
    // Glyph and text share the face inside the bevel; a glyph button too narrow for both
    // shows the glyph alone.
    const int room = inner.right - inner.left - 4;
    std::string sichtbar; // the text as drawn: '&' marks the mnemonic
    // "&Ok" becomes "Ok" and "&&" a single '&'; an '&' at the very end is dropped. Measuring
    // t.text itself would count the markers as width.
    for (const char* c = t.text; *c; ++c)
        if (*c != '&' || c[1] == '&') sichtbar += *c == '&' ? *++c : *c;
    SIZE sichtbarGroesse{};
    GetTextExtentPoint(dc, sichtbar.c_str(), static_cast<int>(sichtbar.size()), &sichtbarGroesse);
    // For a button 65 wide and 40 high with a one-pixel frame, room is 63 - 4 = 59 and the glyph
    // clamp(30, 8, 18) = 18, so the text may be 37 wide.
    const bool showText = !glyph || glyphSize + 4 + sichtbarGroesse.cx <= room;
    int gap = glyph && showText && t.text[0] ? 4 : 0;
    int total = glyphSize + gap + (showText ? static_cast<int>(sichtbarGroesse.cx) : 0);
    // Glyph, gap and text are centred as one block, but start no further left than two pixels
    // inside the frame; text that is too wide is then cut off at the right. Pressed contents move
    // one pixel right and down.
    int x = std::max(r.left + (r.right - r.left - total) / 2, inner.left + 2) + shift;
    int cy = r.top + height / 2 + shift;
    if (glyph) {
        RECT box{x, cy - glyphSize / 2, x + glyphSize, cy - glyphSize / 2 + glyphSize};
        if (id == IDOK)
            drawCheckMark(dc, box, t.enabled ? kCheckGreen : kShadow);
        else
            drawCross(dc, box, t.enabled ? kCrossRed : kShadow);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, t.enabled ? kDark : kShadow);
    RECT text{x + glyphSize + gap, r.top + shift, r.right, r.bottom + shift};
    if (showText) DrawText(dc, t.text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);

    if (s.focused) {
        RECT focus = inner;
        InflateRect(&focus, -3, -3);
        HPEN dotted = CreatePen(PS_DOT, 1, kDark);
        HGDIOBJ oldPen = SelectObject(dc, dotted);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, focus.left, focus.top, focus.right, focus.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(dotted);
    }
}

// Paints at once through UpdateWindow, so the pressed look does not wait for the next turn of the
// message loop; an unchanged state costs no repaint.
void setHighlight(HWND hwnd, bool on) {
    ButtonState& s = stateOf(hwnd);
    if (s.highlighted == on) return;
    s.highlighted = on;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void clicked(HWND hwnd) {
    notifyParent(hwnd, BN_CLICKED);
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // Painting and WM_GETDLGCODE read this copy, not the window style; BM_SETSTYLE has to keep
        // the two in step.
        stateOf(hwnd).isDefault =
            (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F) == BS_DEFPUSHBUTTON;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintButton(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case BBM_SETBITS: {
        ButtonState& s = stateOf(hwnd);
        const auto* bits = reinterpret_cast<const HBITMAP*>(lParam);
        // The three handles are copied, so the sender's array may go after the call; the bitmaps
        // themselves are not deleted here and must outlive their use. A null lParam brings back
        // the drawn face.
        for (int i = 0; i < 3; ++i)
            s.bits[i] = bits ? bits[i] : 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case BM_SETSTATE:
        setHighlight(hwnd, wParam != 0);
        return 0;
    case BM_GETSTATE: {
        ButtonState& s = stateOf(hwnd);
        return (s.highlighted ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTYLE: {
        ButtonState& s = stateOf(hwnd);
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Just the low four bits change; the WS_ bits and BBS_BITMAP stay.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0x0FUL) | (wParam & 0x0F)));
        s.isDefault = (wParam & 0x0F) == BS_DEFPUSHBUTTON;
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case BM_GETCHECK:
    case BM_SETCHECK:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON | (stateOf(hwnd).isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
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
        if (pressMessage(hwnd, msg, wParam, lParam, stateOf(hwnd), setHighlight, clicked, result))
            return result;
        break;
    }
    case WM_NCDESTROY:
        // The last message of a window: without the erase, a new window given the same handle
        // would inherit the old pictures and flags.
        states().erase(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void registerButtonClass() {
    WNDCLASS wc;
    // The contents are centred by size, so a resize has to repaint the whole button. CS_DBLCLKS
    // turns the second press of a quick pair into WM_LBUTTONDBLCLK, which buttonProc therefore
    // passes on like WM_LBUTTONDOWN.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = buttonProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = faceBrush();
    wc.lpszClassName = "BorBtn";
    RegisterClass(&wc);
}

} // namespace bwcc
