/*
 * Keeps the import's phase text and line count on screen. Both setters go through SetControlText,
 * which does nothing while there is no window handle.
 */
#include "dxf/dxf_lade_dialog.h"

#include <cstdio>

TDxfLadeDialog::TDxfLadeDialog(TWindowsObject* parent, TModule* module)
    : TDialog(parent, "DXF_LADEFORTSCHRITT", module), Phase(new TStatic(this, 101, 256)),
      Zeilen(new TStatic(this, 102, 256)) {}

TDxfLadeDialog::~TDxfLadeDialog() {
    // IsWindow guards against a handle whose window has already been destroyed.
    if (HWindow && IsWindow(HWindow)) DestroyWindow(HWindow);
}

void TDxfLadeDialog::SetupWindow() {
    TDialog::SetupWindow();
    SetPhase("-");
    SetLineCount(0);
}

void TDxfLadeDialog::SetPhase(const char* text) {
    SetControlText(101, text);
}

void TDxfLadeDialog::SetLineCount(uint32_t zeilen) {
    // A 32-bit count has at most ten digits, so 16 bytes hold it with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(zeilen));
    SetControlText(102, text);
}

void TDxfLadeDialog::SetControlText(int id, const char* text) {
    if (!HWindow) return;
    SetDlgItemText(HWindow, id, text ? text : "");
    // The window is only written to during the import; show the new text at once.
    if (HWND kontrolle = GetDlgItem(HWindow, id)) UpdateWindow(kontrolle);
}
