#pragma once
// The text input dialog on "EINGABE1": one line of text under a word-wrapped prompt.

#include <cstdint>

#include "platform/owl/owl.h"

class TEingabeDialog : public TDialog {
public:
    // puffer: the caller's 256 characters, the default text on entry and the answer after Ok
    // (unchanged after Cancel).
    TEingabeDialog(TWindowsObject* parent, int titelId, int frageId, char* puffer,
                   TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    int16_t TitelId;
    int16_t FrageId;
    char* Puffer;

    TStatic* Frage;
    TEdit* Eingabe;
    TControl* Rahmen;
    TControl* Linie;
    TControl* Trenner;
    TButton* OkKnopf;
    TButton* CancelKnopf;
};
