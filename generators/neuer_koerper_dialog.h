#pragma once
// The new-body dialog "NEUERKOERPER": one of sixteen body kinds with up to two values and two
// step counts. Ok checks the values, builds the body (or runs the kind's own dialog), names it
// with the first free number, asks the user to confirm a unique name, inserts it into the
// scene and moves its centre to the given position.

#include <cstdint>

#include "dialogs/real_edit.h"
#include "dialogs/wert_regler.h"
#include "model/vektor.h"
#include "platform/owl/owl.h"

class TKoerper;
class TSzene;

// The text body dialog, run modally with this parent and result address; its return code.
// Installed by the text body's library; while null, the kind "Textkörper" does nothing.
extern int (*textKoerperDialogAusfuehren)(TWindowsObject* eltern, TKoerper** ergebnis);
// A mesh editor window on a new empty mesh body; null (or a null result) makes nothing.
extern TWindowsObject* (*netzEditorFuerNeuenKoerper)(TWindowsObject* eltern, TSzene* szene,
                                                     TKoerper* koerper);
// Scrolls a coordinate window so that the 3D point lies at its centre; null does nothing.
extern void (*fensterZentrieren)(TWindowsObject* fenster, const TVektor& punkt);

class TNeuerKoerperDialog : public TDialog {
public:
    TNeuerKoerperDialog(TWindowsObject* parent, TSzene* szene, TKoerper** ergebnis, double x,
                        double y, double z, TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void TypGeaendert(RTMessage msg);

    TSzene* Szene;
    TVektor Position;
    TKoerper** Ergebnis;
    TGroupBox* Gruppe;
    TRadioButton* Knopf[16]; // ids 102 to 117
    TStatic* Titel[4];       // 181, 185, 145, 155
    TRealEdit* Wert1;
    TRealEdit* Wert2;
    TWertRegler Schritte1;
    TWertRegler Schritte2;

    DECLARE_RESPONSE_TABLE(TNeuerKoerperDialog);

private:
    void Grundstellung();
    bool Gewaehlt(int id);
    // Message 1480 with the text and the stop icon; returns false for the caller to stop.
    bool Fehler(int textId);
};
