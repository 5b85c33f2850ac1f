/*
 * Fills a dialog with what the display behind the parent window can do. The constructor binds five
 * static controls, and SetupWindow queries the device once and writes the answers into them. Every
 * query goes through a replaceable function pointer, while the device context itself comes from
 * the parent window, or from the screen if there is none.
 */
#include "renderer/devicecaps_dialog.h"

#include "platform/kernel/crt.h"

namespace {

constexpr int kFeldLaenge = 80;
constexpr int kTxtJa = 8;
constexpr int kTxtNein = 9;

} // namespace

int (*geraetFaehigkeit)(HDC dc, int index) = GetDeviceCaps;

TDeviceCapsDialog::TDeviceCapsDialog(TWindowsObject* parent, TModule* module)
    : TDialog(parent, "DEVICECAPS", module) {
    for (int i = 0; i < 5; ++i)
        Felder[i] = new TStatic(this, 101 + i, kFeldLaenge);
}

void TDeviceCapsDialog::SetupWindow() {
    TDialog::SetupWindow();
    HWND eltern = Parent ? Parent->HWindow : 0;
    HDC dc = GetDC(eltern);
    HINSTANCE instanz =
        GetApplicationObject() ? GetApplicationObject()->hInstance : rc::GetProgramInstance();
    char text[kFeldLaenge + 1] = "";
    const int technik = geraetFaehigkeit(dc, TECHNOLOGY);
    // Values 0 to 6 select strings 1 to 7; any other leaves the first field untouched.
    if (technik >= 0 && technik <= 6 &&
        LoadString(instanz, static_cast<UINT>(technik + 1), text, sizeof text) > 0)
        Felder[0]->SetText(text);
    // Colour depth is bits times planes: 1 bit on 4 planes gives 4.
    crt_snprintf(text, sizeof text, "%d",
                 geraetFaehigkeit(dc, BITSPIXEL) * geraetFaehigkeit(dc, PLANES));
    Felder[1]->SetText(text);
    if (geraetFaehigkeit(dc, RASTERCAPS) & RC_PALETTE) {
        LoadString(instanz, kTxtJa, text, sizeof text);
        Felder[2]->SetText(text);
        crt_snprintf(text, sizeof text, "%d", geraetFaehigkeit(dc, SIZEPALETTE));
        Felder[3]->SetText(text);
        crt_snprintf(text, sizeof text, "%d", geraetFaehigkeit(dc, NUMRESERVED));
        Felder[4]->SetText(text);
    } else {
        LoadString(instanz, kTxtNein, text, sizeof text);
        Felder[2]->SetText(text);
    }
    ReleaseDC(eltern, dc);
}
