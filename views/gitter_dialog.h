#pragma once
// The grid dialog "GITTEROPTIONEN": the four grid steps on number sliders and the two check
// boxes "Gitter aktiv" and "Gitter anzeigen" (the second only while the first is ticked).

#include <cstdint>

#include "platform/owl/owl.h"

struct TGitter;
class TWertRegler;

class TGitterDialog : public TDialog {
public:
    TGitterDialog(TWindowsObject* parent, TGitter* gitter, TModule* module = nullptr);
    ~TGitterDialog() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void GruppeGeaendert(RTMessage msg);

    TGitter* gitter;
    int16_t eingerichtet = 0;
    TWertRegler* groesseX;
    TWertRegler* groesseY;
    TWertRegler* teilungX;
    TWertRegler* teilungY;
    TGroupBox* gruppe;
    TCheckBox* aktiv;
    TCheckBox* anzeigen;

    DECLARE_RESPONSE_TABLE(TGitterDialog);
};
