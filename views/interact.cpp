// The interactor base.
#include "views/interact.h"

#include "platform/kernel/crt.h"
#include "shell/speedbar.h"
#include "views/koo_window.h"

TInteract::TInteract(TKooWindow* view) : kooWin(view) {}

TInteract::~TInteract() {
    SchliesseWerkzeugfenster();
}

void TInteract::PaintClipped(HDC dc, PAINTSTRUCT& ps) {
    if (!kooWin || !kooWin->HWindow) return;
    if (dc) {
        Draw(dc);
        return;
    }
    HDC eigen = GetDC(kooWin->HWindow);
    HRGN region = CreateRectRgnIndirect(&ps.rcPaint);
    if (!region) AssertFailed("region", "INTERACT", 103);
    SelectClipRgn(eigen, region);
    // SelectClipRgn works with a copy, so the region can go at once.
    DeleteObject(region);
    Draw(eigen);
    ReleaseDC(kooWin->HWindow, eigen);
}

void TInteract::SchliesseWerkzeugfenster() {
    TSpeedBar* bar = werkzeugfenster;
    // Cleared first, so a nested call finds nothing left to close.
    werkzeugfenster = nullptr;
    if (!bar) return;
    // Unhooks the bar before the interactor can go away, as its window outlives this call until
    // the posted WM_CLOSE is handled.
    bar->SetInteractor(nullptr);
    if (bar->HWindow && IsWindow(bar->HWindow)) {
        ShowWindow(bar->HWindow, SW_HIDE);
        PostMessage(bar->HWindow, WM_CLOSE, 0, 0);
    } else {
        // Without a window no WM_CLOSE could arrive, so the object is deleted directly.
        delete bar;
    }
}

TMessage RoheNachricht(const TKooWindow& view, const TMessage& msg) {
    TMessage roh = msg;
    roh.LParam = view.mausRoh;
    return roh;
}
