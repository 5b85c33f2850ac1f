#pragma once
// The function body dialog "FUNKTIONSKOERPER3D": the surface type, up to four formulas, start,
// end and step count of the two parameters, the scale and 22 templates. Ok compiles and checks
// every entry, builds the body and remembers the entries for the rest of the program run.

#include <cstdint>

#include "platform/owl/owl.h"

class TKoerper;

// The entries of the last accepted Ok: F, x, y, z, start 1, start 2, end 1, end 2, steps 1,
// steps 2, scale, and the type index 0..3.
struct TFunktionsParameter {
    char texte[11][256] = {};
    int16_t typ = 0;
};
// The remembered entries, none before the first accepted Ok.
TFunktionsParameter* FunktionsParameter();
// Forgets them (for tests).
void VergissFunktionsParameter();

class TFunktionskoerperDialog : public TDialog {
public:
    TFunktionskoerperDialog(TWindowsObject* parent, TKoerper** ziel, TModule* module = nullptr);
    ~TFunktionskoerperDialog() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;
    void TypGeaendert(RTMessage msg);
    void VorlageGewaehlt(RTMessage msg);

    // Checks the type's button, fills its defaults, then every edit whose text is not empty.
    void SetzeWerte(int16_t typ, const char* const texte[11]);

    TKoerper** Ziel;
    int16_t Bereit = 0;
    TGroupBox* TypGruppe;
    TRadioButton* TypKnopf[4];
    TEdit* Edit[11]; // in the order of TFunktionsParameter
    TStatic* Name1;
    TStatic* Name2;
    TComboBox* Vorlagen;

    DECLARE_RESPONSE_TABLE(TFunktionskoerperDialog);

private:
    // The pictures of the buttons 300, 301, 302; they illustrate the types and do nothing.
    HBITMAP bilder_[3] = {};

    void FuelleTyp(int16_t typ);
    int16_t GewaehlterTyp();
    void Fehler(const char* text);
};
