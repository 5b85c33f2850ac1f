#pragma once
// The output-device capabilities dialog "DEVICECAPS": the kind of display behind the parent
// window, its colour resolution and its palette, shown by Quastrel and Dolbana.

#include "platform/owl/owl.h"

// The device query the dialog asks; tests put a palette display in its place.
extern int (*geraetFaehigkeit)(HDC dc, int index);

class TDeviceCapsDialog : public TDialog {
public:
    explicit TDeviceCapsDialog(TWindowsObject* parent, TModule* module = nullptr);
    void SetupWindow() override;

    TStatic* Felder[5];
};
