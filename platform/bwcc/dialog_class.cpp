// "BorDlg": the dialog class with the light grey face. Everything but the background and the
// colours of the controls' text goes to the dialog manager.
#include "platform/bwcc/drawing.h"

namespace bwcc {
namespace {

LRESULT borDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(static_cast<HDC>(wParam), &r, faceBrush());
        return 1;
    }
    case WM_CTLCOLOR: {
        // Statics, buttons and the dialog itself sit on the grey face; edits and lists stay
        // white.
        WORD kind = HIWORD(lParam);
        if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG) {
            auto dc = static_cast<HDC>(wParam);
            SetBkColor(dc, kFace);
            SetTextColor(dc, kDark);
            return faceBrush();
        }
        break;
    }
    default:
        break;
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

} // namespace

void registerDialogClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = borDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = faceBrush();
    wc.lpszClassName = "BorDlg";
    RegisterClass(&wc);
}

} // namespace bwcc
