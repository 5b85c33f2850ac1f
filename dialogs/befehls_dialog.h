#pragma once
// A dialog that also sends every command it receives to a target window, so that a window
// embedded in the dialog can be driven by the dialog's buttons.

#include "platform/owl/owl.h"

class TBefehlsDialog : public TDialog {
public:
    TBefehlsDialog(TWindowsObject* parent, LPCSTR name, TModule* module = nullptr);

    void SetZiel(TWindowsObject* ziel) { Ziel = ziel; }
    TWindowsObject* GetZiel() { return Ziel; }

    // The dialog's own handling first, then the same WM_COMMAND to the target.
    void WMCommand(RTMessage msg) override;

    TWindowsObject* Ziel = nullptr;
};
