// The number input dialog.
#include "dialogs/scroll_edit_dialog.h"

#include "dialogs/dialog_hilfen.h"

// Lets the user choose one integer with a TWertRegler and hands it back through the caller's
// pointer. That pointer is read in SetupWindow and written in Ok, so it must not be null and must
// outlive the dialog.
TScrollEditDialog::TScrollEditDialog(TWindowsObject* parent, int titelId, int labelId, int minimum,
                                     int maximum, int16_t* wert, TModule* module)
    : TDialog(parent, "SCROLLEDITDIALOG", module), Gruppe(new TStatic(this, 101, kTextMax + 1)),
      Regler(this, 102, 103, 104, 105, minimum, maximum), Wert(wert),
      TitelId(static_cast<int16_t>(titelId)), LabelId(static_cast<int16_t>(labelId)) {}

void TScrollEditDialog::SetupWindow() {
    TDialog::SetupWindow();
    HINSTANCE instanz = GetModule() ? GetModule()->hInstance : 0;
    char text[kTextMax + 1];
    // The cast through uint16_t undoes the sign of the stored id: 40000 is held as -25536 and
    // becomes 40000 again.
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(TitelId)), text, sizeof text);
    SetWindowText(HWindow, text);
    LoadString(instanz, static_cast<UINT>(static_cast<uint16_t>(LabelId)), text, sizeof text);
    Gruppe->SetText(text);
    Regler.SetWert(*Wert);
}

void TScrollEditDialog::Ok(RTMessage msg) {
    // A refused close leaves the caller's value untouched.
    if (!CanClose()) return;
    *Wert = static_cast<int16_t>(Regler.GetWert());
    TDialog::Ok(msg);
}
