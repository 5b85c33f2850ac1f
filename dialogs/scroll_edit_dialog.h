#pragma once
// The number input dialog on "SCROLLEDITDIALOG": one integer inside a range, with the slider.

#include "dialogs/wert_regler.h"

class TScrollEditDialog : public TDialog {
public:
    // wert: the caller's value, shown on entry (clamped) and written only on Ok.
    TScrollEditDialog(TWindowsObject* parent, int titelId, int labelId, int minimum, int maximum,
                      int16_t* wert, TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    TStatic* Gruppe;
    TWertRegler Regler;
    int16_t* Wert;
    int16_t TitelId;
    int16_t LabelId;
};
