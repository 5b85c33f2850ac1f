#pragma once
// The mountain dialog "GEBIRGSKOERPER": six parameters, a preview in an oblique view and, on
// Ok, the mountain generated into the caller's body variable.

#include <cstdint>

#include "platform/owl/owl.h"
#include "views/koo_window.h"

class TKoerper;
class TNetzKoerper;
class TGebirgsDialog;

// The preview: a coordinate window in the oblique 3D view inside the dialog's frame, without
// broadcasting; it paints its grid and then the dialog's preview body through the body's own
// draw operation in the dialog's display mode (175 edges, 199 painter).
class TGebirgsVorschau : public TKooWindow {
public:
    TGebirgsVorschau(TWindowsObject* parent, TGebirgsDialog* dialog);
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    TGebirgsDialog* Dialog;
};

class TGebirgsDialog : public TDialog {
public:
    TGebirgsDialog(TWindowsObject* parent, TKoerper** ziel, TModule* module = nullptr);
    ~TGebirgsDialog() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;
    void Preview(RTMessage msg);
    void DarstellungGeaendert(RTMessage msg);
    // Reads and checks the six fields in order; 0 after the first failure's message (that
    // field then shows its default again).
    int16_t PruefeEingaben();

    TKoerper** Ziel;
    TEdit* Edits[6];
    TGroupBox* Darstellung;
    TRadioButton* KnopfNetz;
    TRadioButton* KnopfPainter;
    TStatic* Rahmen;
    TGebirgsVorschau* Vorschau = nullptr;

    int16_t unterteilungen = 5;
    int16_t meereshoehe = 0;
    int16_t schneegrenze = 30;
    double steilheit = 5.0;
    double hoehenverteilung = 0.5;
    long startzahl = 42;
    int16_t modus = 175;
    TNetzKoerper* vorschauKoerper = nullptr; // owned

    DECLARE_RESPONSE_TABLE(TGebirgsDialog);

private:
    void LoescheVorschau();
};
