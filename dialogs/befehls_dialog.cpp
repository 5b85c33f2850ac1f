// Forwarding commands to the target window.
#include "dialogs/befehls_dialog.h"

TBefehlsDialog::TBefehlsDialog(TWindowsObject* parent, LPCSTR name, TModule* module)
    : TDialog(parent, name, module) {}

void TBefehlsDialog::WMCommand(RTMessage msg) {
    // The dialog may close (and be deleted) in its own handling: keep what the forward needs.
    HWND ziel = Ziel ? Ziel->HWindow : 0;
    WPARAM wParam = msg.WParam;
    LPARAM lParam = msg.LParam;
    TDialog::WMCommand(msg);
    if (ziel && IsWindow(ziel)) SendMessage(ziel, WM_COMMAND, wParam, lParam);
}
