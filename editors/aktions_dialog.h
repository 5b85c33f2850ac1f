#pragma once
// The parameter dialogs of the animation events: "AP_TRANSLATION", "AP_SKALIERUNG" and
// "AP_ROTATION". They work on a copy of the event's frame range and values and write them into
// the event only on an Ok whose every check passed; Cancel leaves them as they were. The speed
// spline is edited in the event itself.

#include <cstdint>

#include "model/ereignis.h"
#include "model/vektor.h"
#include "platform/owl/owl.h"

class TSzene;

class TAktionsDialog : public TDialog {
public:
    TAktionsDialog(TWindowsObject* parent, LPCSTR name, TAnimationsereignis* ereignis,
                   TSzene* szene);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void CmSplineeditor(RTMessage msg);

    // Reads the three own edits into Werte; 1 when all three were accepted.
    virtual int16_t LiesWerte() = 0;
    // Writes Werte into the edits.
    virtual void ZeigeWerte();

    TEdit* StartEdit;
    TEdit* EndeEdit;
    TEdit* WertEdit[3];
    TSzene* Szene;
    TAnimationsereignis* Ereignis;
    TVektor Werte; // the working copy of the event's values

    DECLARE_RESPONSE_TABLE(TAktionsDialog);
};

class TAPTranslationDialog : public TAktionsDialog {
public:
    TAPTranslationDialog(TWindowsObject* parent, TAnimationsereignis* e, TSzene* szene)
        : TAktionsDialog(parent, "AP_TRANSLATION", e, szene) {}
    int16_t LiesWerte() override;
};

class TAPSkalierungDialog : public TAktionsDialog {
public:
    TAPSkalierungDialog(TWindowsObject* parent, TAnimationsereignis* e, TSzene* szene)
        : TAktionsDialog(parent, "AP_SKALIERUNG", e, szene) {}
    int16_t LiesWerte() override;
};

class TAPRotationDialog : public TAktionsDialog {
public:
    TAPRotationDialog(TWindowsObject* parent, TAnimationsereignis* e, TSzene* szene)
        : TAktionsDialog(parent, "AP_ROTATION", e, szene) {}
    int16_t LiesWerte() override { return LiesWinkel(); }
    void ZeigeWerte() override { ZeigeWinkel(); }
    int16_t LiesWinkel();
    void ZeigeWinkel();
    void Invertieren(RTMessage msg);

    DECLARE_RESPONSE_TABLE(TAPRotationDialog);
};

// The kinds' edit operation: runs the dialog of the name on the event; 1 Ok, 2 Cancel.
int16_t AktionsDialogAusfuehren(TAnimationsereignis* e, const char* name, TWindowsObject* eltern,
                                TSzene* szene);
