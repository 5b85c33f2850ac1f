#pragma once
// The rendering-options dialog "RENDERINGOPTIONEN": edits Quastrel's options record in place;
// Cancel restores the values it had when the dialog was made. While a render job runs only
// the priority can be changed.

#include <cstdint>

#include "platform/owl/owl.h"
#include "raytrace/render_optionen.h"

class TRenderingOptionenDialog : public TDialog {
public:
    TRenderingOptionenDialog(TWindowsObject* parent, TRenderOptionen* optionen, int16_t laeuft,
                             TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;

    TRenderOptionen* optionen;
    TRenderOptionen kopie; // no owner: writes nothing
    int16_t laeuft;

    TRadioButton* Bit8;
    TRadioButton* Bit24;
    TCheckBox* Farbig;
    TRadioButton* Prioritaet[3];
    TCheckBox* Schalter[4]; // shadows, mirrors, transparency, texturing
    TEdit* Edits[6];        // 114, 115, 116, 117, 119, 120

private:
    void fehler(int textId);
};
