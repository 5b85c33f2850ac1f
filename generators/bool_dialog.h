#pragma once
// The dialog "BOOL": two bodies of the scene, one of the three Boolean operations and whether
// the sources are removed. Ok runs the operation, puts the result into the scene, asks for its
// name and tells every view.

#include "platform/owl/owl.h"

class TKoerper;
class TSzene;

class TBoolDialog : public TDialog {
public:
    // The bodies are preselected when given (both or none).
    TBoolDialog(TWindowsObject* parent, TSzene* szene, TKoerper* koerper1, TKoerper* koerper2,
                TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    TSzene* Szene;
    TKoerper* Koerper1;
    TKoerper* Koerper2;
    TComboBox* auswahl1;
    TComboBox* auswahl2;
    TGroupBox* gruppe;
    TRadioButton* addition;
    TRadioButton* subtraktion;
    TRadioButton* schnittmenge;
    TCheckBox* loeschen;
};

// What the scene window's Boolean command does with the dialog: no preselection when a or b is
// null, else both; runs it modally and returns its result.
int BoolDialogAusfuehren(TWindowsObject* eltern, TSzene* szene, TKoerper* a, TKoerper* b);
