/*
 * Asks for one number and writes it through the caller's pointer only after both checks pass, so a
 * rejected or cancelled input leaves the caller's value untouched.
 */
#include "generators/pull_parameter_dialog.h"

#include <cmath>

#include "platform/kernel/crt.h"

TPullParameterDialog::TPullParameterDialog(TWindowsObject* parent, float* wert, TModule* module)
    : TDialog(parent, "PULLPARAMETER", module), Wert(wert), Edit(new TEdit(this, 213, 80)) {}

void TPullParameterDialog::SetupWindow() {
    TDialog::SetupWindow();
    Edit->SetText("10.00");
}

void TPullParameterDialog::Ok(RTMessage msg) {
    char text[257] = "";
    GetDlgItemText(HWindow, 213, text, sizeof text);
    float zahl = 0.0f;
    if (!*text || crt_sscanf(text, "%f", &zahl) != 1) {
        GetModule()->ExecDialog(new TDialog(this, "EINGABEFEHLER1"));
        return;
    }
    // Values up to 0.00001 of either sign count as zero; returning before TDialog::Ok keeps the
    // dialog open.
    if (std::fabs(zahl) <= 1e-5f) {
        GetModule()->ExecDialog(new TDialog(this, "FALSCHERPARAMETER"));
        return;
    }
    *Wert = zahl;
    TDialog::Ok(msg);
}
