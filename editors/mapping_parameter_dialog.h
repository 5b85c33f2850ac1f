#pragma once
// The mapping parameter dialog "MAPPINGPARAMETER": bitmap, projection type, direction of a
// plane projection, tiling and aspect of one mapping record. It edits a copy and writes the
// caller's record back on Ok only.

#include <cstdint>
#include <string>

#include "model/material.h"
#include "platform/owl/owl.h"

// The largest tiling the scene and library files keep (a 16-bit word).
inline constexpr int kKachelungMax = 32767;

class TMappingParameterDialog : public TDialog {
public:
    // viewer and pfad may be null (no viewer: "Anzeigen..." says so; no directory: the file
    // dialog starts in the current one). projektionAenderbar 0 locks radios 121-126.
    TMappingParameterDialog(TWindowsObject* parent, TMapping* mapping, const char* viewer,
                            const char* pfad, int16_t projektionAenderbar,
                            TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    void BitmapSuchen(RTMessage msg);
    void BitmapAnzeigen(RTMessage msg);
    void ProjektionGewechselt(RTMessage msg);
    void KachelungGewechselt(RTMessage msg);

    TMapping* ziel;
    TMapping arbeitsMapping;
    std::string bitmapviewer; // empty: none given
    std::string mappingVerzeichnis;
    int16_t projektionAenderbar;
    int16_t bereit = 0;

    TStatic* bitmapName;
    TGroupBox* projektionGruppe;
    TGroupBox* richtungGruppe;
    TGroupBox* kachelungGruppe;
    TRadioButton* projektion[3];
    TRadioButton* richtung[3];
    TRadioButton* kachelung[5];
    TEdit* kachelX;
    TEdit* kachelY;
    TCheckBox* verhaeltnis;

    DECLARE_RESPONSE_TABLE(TMappingParameterDialog);

private:
    void zeigeBitmapName();
    void waehleRichtung();
    // Reads one tiling edit; false after the message that refused it.
    bool liesKachelung(TEdit* edit, double& wert);
    void meldung(int textId, int bildArt);
};

// Runs the dialog modally through the application; its end code (1 Ok, 2 Cancel).
int MappingParameterAusfuehren(TWindowsObject* eltern, TMapping* mapping, const char* viewer,
                               const char* pfad, int16_t projektionAenderbar);
