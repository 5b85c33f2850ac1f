#pragma once
// The mountain dialog "GEBIRGSKOERPER": six parameters, a preview in an oblique view and, on
// Ok, the mountain generated into the caller's body variable.

#include <cstdint>

#include "model/vektor.h"
#include "platform/owl/owl.h"

class TKoerper;
class TNetzKoerper;
class TGebirgsDialog;

// The preview: an oblique front view (depth drawn up and to the right by half its length)
// with a zoom and the view-plane point at its centre, drawing the dialog's preview body as
// edges (display mode 175) or as painter-filled triangles (199).
class TGebirgsVorschau : public TWindow {
public:
    TGebirgsVorschau(TWindowsObject* parent, TGebirgsDialog* dialog);
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // The view-plane point under a client point, and the screen point of a 3D point.
    void BildschirmZuEbene(int x, int y, double& u, double& v) const;
    POINT RaumZuBildschirm(const TVektor& p) const;
    // Puts the view-plane point (u, v) at the window centre.
    void Zentriere(double u, double v);

    TGebirgsDialog* Dialog;
    float zoom = 1.0f;
    double schraeg = 0.5; // oblique factor
    double mitteU = 0.0, mitteV = 0.0;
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
