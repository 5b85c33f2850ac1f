// "BorShade": recessed and raised frames, dips and bumps that group the dialog's controls.
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

#include "platform/bwcc/drawing.h"
#include "platform/core/window_internal.h"

namespace bwcc {
namespace {

// Paints the shade control in one of its styles and cuts a hole in the group frames. Per window
// only the font is kept, in a map that gains an entry on first use and loses it at WM_NCDESTROY.
// paintShade and setzeMaske both measure the caption with that font, and their heights must agree
// or the mask would cut into the bevel. For this reason the mask is computed again whenever the
// size, font or text changes.
struct ShadeState {
    HFONT font = 0;
};

std::unordered_map<HWND, ShadeState>& states() {
    static std::unordered_map<HWND, ShadeState> map;
    return map;
}

ShadeState& stateOf(HWND hwnd) {
    return states()[hwnd];
}

void paintShade(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD kind = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BSS_TYPEMASK;
    int w = r.right - r.left, h = r.bottom - r.top;
    switch (kind) {
    case BSS_HDIP:
    case BSS_HBUMP: {
        // A line across the middle: dark over light for a dip, the reverse for a bump.
        int y = std::max(0, h / 2 - 1);
        COLORREF upper = kind == BSS_HDIP ? kShadow : kLight;
        COLORREF lower = kind == BSS_HDIP ? kLight : kShadow;
        fillRect(dc, RECT{0, y, w, y + 1}, upper);
        // A height of 10 gives rows 4 and 5. A height of 1 has room only for the upper row, so the
        // lower one is skipped.
        if (y + 1 < h) fillRect(dc, RECT{0, y + 1, w, y + 2}, lower);
        return;
    }
    case BSS_VDIP:
    case BSS_VBUMP: {
        // The same upright: a width of 20 gives columns 9 and 10.
        int x = std::max(0, w / 2 - 1);
        COLORREF left = kind == BSS_VDIP ? kShadow : kLight;
        COLORREF right = kind == BSS_VDIP ? kLight : kShadow;
        fillRect(dc, RECT{x, 0, x + 1, h}, left);
        if (x + 1 < w) fillRect(dc, RECT{x + 1, 0, x + 2, h}, right);
        return;
    }
    case BSS_DLGAREA:
        fillRect(dc, r, kFace);
        return;
    default:
        break;
    }
    // Group frames: the face, a bevel, and the caption in the top edge.
    fillRect(dc, r, kFace);
    // Without a WM_SETFONT the stored font is 0 and textInfo falls back to the system font.
    TextInfo t = textInfo(hwnd, stateOf(hwnd).font);
    RECT box = r;
    int captionHeight = 0;
    if (t.text[0]) {
        HGDIOBJ old = SelectObject(dc, t.font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        captionHeight = tm.tmHeight;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, t.enabled ? kDark : kShadow);
        RECT text{r.left + 4, r.top, r.right - 4, r.top + captionHeight};
        DrawText(dc, t.text, -1, &text, DT_LEFT | DT_SINGLELINE);
        SelectObject(dc, old);
        // The bevel starts below the caption: a font 16 high moves its top from 0 to 16. Without
        // text it keeps the full height.
        box.top += captionHeight;
    }
    // Light above and dark below looks raised; the other group styles get the reverse and look
    // recessed.
    if (kind == BSS_RGROUP)
        bevel(dc, box, 1, kLight, kShadow);
    else
        bevel(dc, box, 1, kShadow, kLight);
}

// Tests by exclusion, so an unlisted style value counts as a group, just as it reaches the default
// branch in paintShade.
bool istGruppe(HWND hwnd) {
    DWORD kind = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BSS_TYPEMASK;
    return kind != BSS_HDIP && kind != BSS_HBUMP && kind != BSS_VDIP && kind != BSS_VBUMP &&
           kind != BSS_DLGAREA;
}

// A group frame shows only its bevel and caption: the controls it groups stay visible
// whichever of them the template names first.
void setzeMaske(HWND hwnd) {
    QWidget* widget = platform::core::widgetOf(hwnd);
    // Dips, bumps and dialog areas keep their full surface, since they have no hollow inside.
    if (!widget || !istGruppe(hwnd)) return;
    RECT r;
    GetClientRect(hwnd, &r);
    int captionHeight = 0;
    TextInfo t = textInfo(hwnd, stateOf(hwnd).font);
    if (t.text[0]) {
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(dc, t.font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        captionHeight = tm.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
    }
    QRegion ganz(0, 0, r.right, r.bottom);
    // The hole leaves two pixels at the sides and bottom, and the caption plus two at the top. A
    // frame of 100 by 80 with a caption of 16 loses x 2 to 97 and y 18 to 77.
    QRect innen(2, captionHeight + 2, r.right - 4, r.bottom - captionHeight - 4);
    // A frame too small for a hole gets the whole rectangle as its mask.
    widget->setMask(innen.isValid() ? ganz.subtracted(QRegion(innen)) : ganz);
}

LRESULT shadeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        setzeMaske(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintShade(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFONT:
        // Stored before setzeMaske, which reads the font back to measure the caption.
        stateOf(hwnd).font = static_cast<HFONT>(wParam);
        setzeMaske(hwnd);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return stateOf(hwnd).font;
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        // The new text is in place by now, so its caption can be measured. Enabling changes just
        // the colour and leaves the mask alone.
        if (msg == WM_SETTEXT) setzeMaske(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Frames lie over other controls: clicks go through them.
        return HTTRANSPARENT;
    case WM_NCDESTROY:
        // Drops the font with the window, so a later window with the same handle value starts
        // without it.
        states().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void registerShadeClass() {
    WNDCLASS wc;
    // The lines and bevels depend on the window's size, so a change of either dimension repaints
    // it all.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = shadeProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = faceBrush();
    wc.lpszClassName = "BorShade";
    RegisterClass(&wc);
}

} // namespace bwcc
