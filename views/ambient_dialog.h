#pragma once
// The ambient light and background dialog "AMBIENT": the scene's ambient light, the world's
// background colour and its background mapping (colour, switch, options). Cancel puts back
// everything the dialog changed, the switch and the options included.

#include <string>

#include "model/material.h"
#include "model/vektor.h"
#include "platform/owl/owl.h"

class TFarbwahl;
class TSzene;

// The background mapping options (the mapping dialog on the world's background mapping),
// modal; its return code. Missing: the options button is greyed.
extern int (*hintergrundMappingAusfuehren)(TWindowsObject* eltern, TSzene* szene);

class TAmbientDialog : public TDialog {
public:
    TAmbientDialog(TWindowsObject* parent, const char* bildbetrachter, const char* mappingPfad,
                   TSzene* szene, TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;
    void MappingAktiv(RTMessage msg);
    void CmOptionen(RTMessage msg);

    int16_t eingerichtet = 0;
    std::string bildbetrachter;
    std::string mappingPfad;
    TSzene* szene;
    TFarbwahl* ambient;
    TFarbwahl* hintergrund;
    TFarbwahl* mapping;
    TGroupBox* gruppe;
    TCheckBox* aktiv;

    DECLARE_RESPONSE_TABLE(TAmbientDialog);

private:
    // The state at the start, for Cancel.
    TVektor altesAmbient;
    TVektor alterHintergrund;
    TFarbKanal alterKanal;
    TMapping altesMapping;
};
