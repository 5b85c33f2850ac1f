#pragma once
// The animation parameter dialog "SCRIPTPREVIEW": the frame range and the picture size of an
// animation, asked by the script preview and the renderer's animation command.

#include <cstdint>
#include <string>

#include "platform/owl/owl.h"

class TSzene;
class TWertRegler;

class TScriptPreviewDialog : public TDialog {
public:
    // The four out-values are written by Ok (also by an Ok that is then refused). Width and
    // height are read wide, so that a typed size never wraps; the callers check them.
    TScriptPreviewDialog(const char* titel, TWindowsObject* parent, int16_t minimum,
                         int16_t maximum, int16_t* erstesBild, int16_t* letztesBild,
                         int32_t* breite, int32_t* hoehe, TSzene* szene);
    ~TScriptPreviewDialog() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    std::string Titel;
    int16_t Minimum, Maximum;
    int16_t* ErstesBild;
    int16_t* LetztesBild;
    int32_t* Breite;
    int32_t* Hoehe;
    int16_t KameraBreite = 0, KameraHoehe = 0;
    TWertRegler* Start;
    TWertRegler* Ende;
    TEdit* BreiteEdit;
    TEdit* HoeheEdit;
    TSzene* Szene;
};
