// The progress window.
#include "dialogs/status_dialog.h"

#include "dialogs/dialog_hilfen.h"

// Shows a caption and one line of text that the caller changes as work goes on. SetTextId loads a
// string and passes it to SetText; SetTitel and SetText do nothing while their window does not
// exist.
TStatusDialog::TStatusDialog(TWindowsObject* parent, TModule* module)
    : TDialog(parent, "STATUS", module), Zeile(new TStatic(this, 102, 80)) {}

TStatusDialog::~TStatusDialog() {
    // Deleting the object closes its window.
    if (HWindow && IsWindow(HWindow)) DestroyWindow(HWindow);
}

void TStatusDialog::SetTitel(const char* text) {
    if (HWindow) SetWindowText(HWindow, text ? text : "");
}

void TStatusDialog::SetTextId(int textId) {
    char text[kTextMax + 1];
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(textId)), text, sizeof text);
    SetText(text);
}

void TStatusDialog::SetText(const char* text) {
    if (!Zeile->HWindow) return;
    // Room for 79 characters and the closing zero, the same size as the static control.
    char zeile[80];
    KopiereInPuffer(zeile, sizeof zeile, text);
    Zeile->SetText(zeile);
}
