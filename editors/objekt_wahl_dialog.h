#pragma once
// The object chooser of the script window: every body, the camera and every light source of
// the scene by name ("OBJEKTWAHL"); Ok takes the selected one.

#include "platform/owl/owl.h"

class TKoerper;
class TSzene;

class TObjektWahlDialog : public TDialog {
public:
    TObjektWahlDialog(TWindowsObject* parent, TSzene* szene, TKoerper** objekt);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    TSzene* Szene;
    TKoerper** Objekt;
    TListBox* Liste;
};

// Runs the chooser; the chosen object or null (Cancel, nothing selected). Tests may replace it.
extern TKoerper* (*WaehleObjekt)(TWindowsObject* eltern, TSzene* szene);
