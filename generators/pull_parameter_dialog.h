#pragma once
// The one-value dialog "PULLPARAMETER": a real number other than 0 in edit 213.

#include "platform/owl/owl.h"

class TPullParameterDialog : public TDialog {
public:
    TPullParameterDialog(TWindowsObject* parent, float* wert, TModule* module = nullptr);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    float* Wert;
    TEdit* Edit;
};
