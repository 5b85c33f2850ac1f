/*
 * Asks for small whole numbers and hands them to the caller through pointers given to the
 * constructor. Each Ok sends its edit through LiesParameter, which reports bad input itself, and
 * closes the dialog only after a valid value was stored. The script scene dialog has no such input
 * and only shows a text.
 */
#include "editors/parameter_dialoge.h"

#include "dialogs/dialog_hilfen.h"

namespace {

constexpr int kTxtKeinEintrag = 1135;

void Hinweis(TWindowsObject* eltern, const char* name) {
    if (TApplication* app = GetApplicationObject()) app->ExecDialog(new TDialog(eltern, name));
}

} // namespace

int16_t LiesParameter(TWindowsObject* eltern, TEdit* edit, int minimum, int maximum,
                      const char* fehler, int16_t& wert) {
    char text[kTextMax + 1] = "";
    edit->GetLine(text, sizeof text, 0);
    int32_t zahl = 0;
    // Text that is no number and a number out of range get different message dialogs; in both
    // cases wert stays as it was.
    if (!LiesGanzzahl(text, zahl)) {
        Hinweis(eltern, "EINGABEFEHLER1");
        return 0;
    }
    if (zahl < minimum || zahl > maximum) {
        Hinweis(eltern, fehler);
        return 0;
    }
    // The narrowing comes after the range check, and the callers here allow at most 100, so no
    // digits are lost.
    wert = static_cast<int16_t>(zahl);
    return 1;
}

TRotationsParameterDialog::TRotationsParameterDialog(TWindowsObject* parent, int16_t* schritte,
                                                     int16_t* option)
    : TDialog(parent, "ROTATIONSPARAMETER"), Schritte(schritte), Option(option) {
    Edit = new TEdit(this, 101, 80);
    Box = new TCheckBox(this, 102, nullptr);
}

void TRotationsParameterDialog::SetupWindow() {
    TDialog::SetupWindow();
    Box->SetCheck(TCheckBox::BF_UNCHECKED);
    Edit->SetText("10");
}

void TRotationsParameterDialog::Ok(RTMessage msg) {
    int16_t n = 0;
    // The limits belong to the range: 2 and 100 pass, 1 and 101 do not. A refusal leaves both
    // outputs untouched.
    if (!LiesParameter(this, Edit, 2, 100, "FALSCHESCHRITTZAHL", n)) return;
    *Schritte = n;
    *Option = Box->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
    TDialog::Ok(msg);
}

TKreisparameterDialog::TKreisparameterDialog(TWindowsObject* parent, int16_t* wert)
    : TDialog(parent, "KREISPARAMETER"), Wert(wert) {
    Edit = new TEdit(this, 101, 80);
}

void TKreisparameterDialog::SetupWindow() {
    TDialog::SetupWindow();
    Edit->SetText("10");
}

void TKreisparameterDialog::Ok(RTMessage msg) {
    int16_t n = 0;
    if (!LiesParameter(this, Edit, 1, 100, "FALSCHERPARAMETER", n)) return;
    *Wert = n;
    TDialog::Ok(msg);
}

TScriptSzeneDialog::TScriptSzeneDialog(TWindowsObject* parent, char** szene)
    : TDialog(parent, "SCRIPTSZENE"), Szene(szene) {
    Text = new TStatic(this, 101, 256);
}

void TScriptSzeneDialog::SetupWindow() {
    TDialog::SetupWindow();
    // Tests the pointer, the string and its first character in that order, so an empty name also
    // gets the placeholder text.
    if (Szene && *Szene && **Szene) {
        Text->SetText(*Szene);
    } else {
        char text[256] = "";
        TApplication* app = GetApplicationObject();
        LoadString(app ? app->hInstance : 0, kTxtKeinEintrag, text, sizeof text);
        Text->SetText(text);
    }
    Eingerichtet = 1;
}
