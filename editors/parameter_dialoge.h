#pragma once
// Small parameter dialogs that no command opens: a step count with an option
// ("ROTATIONSPARAMETER"), one whole number ("KREISPARAMETER") and the scene file of a script
// ("SCRIPTSZENE").

#include <cstdint>

#include "platform/owl/owl.h"

class TRotationsParameterDialog : public TDialog {
public:
    TRotationsParameterDialog(TWindowsObject* parent, int16_t* schritte, int16_t* option);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    int16_t* Schritte;
    int16_t* Option;
    TEdit* Edit;
    TCheckBox* Box;
};

class TKreisparameterDialog : public TDialog {
public:
    TKreisparameterDialog(TWindowsObject* parent, int16_t* wert);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    int16_t* Wert;
    TEdit* Edit;
};

class TScriptSzeneDialog : public TDialog {
public:
    TScriptSzeneDialog(TWindowsObject* parent, char** szene);
    void SetupWindow() override;

    char** Szene;
    TStatic* Text;
    int16_t Eingerichtet = 0;
};

// Reads the edit as "%d" into wert when the value lies in [minimum, maximum]; otherwise runs
// "EINGABEFEHLER1" (no number) or the dialog fehler (out of range) over eltern and returns 0.
int16_t LiesParameter(TWindowsObject* eltern, TEdit* edit, int minimum, int maximum,
                      const char* fehler, int16_t& wert);
