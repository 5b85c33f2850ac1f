#pragma once
// The body hierarchy dialog "KOERPERHIERARCHIE" (three levels of the object hierarchy side
// by side; hang a free object under another, move one a level up, detach it) and the body
// choice dialog "KOERPERWAHL" (one object by name). Both work on the live scene.

#include "platform/owl/owl.h"

class TKoerper;
class TSzene;

// A level list that remembers the object selected in it.
class THierarchieListBox : public TListBox {
public:
    THierarchieListBox(TWindowsObject* parent, int id) : TListBox(parent, id) {}
    TKoerper* gezeigt = nullptr;
};

class TKoerperHierarchieDialog : public TDialog {
public:
    TKoerperHierarchieDialog(TWindowsObject* parent, TSzene* szene, TModule* module = nullptr);

    void SetupWindow() override;
    void Ebene1(RTMessage msg) { ebeneGeklickt(0, msg); }
    void Ebene2(RTMessage msg) { ebeneGeklickt(1, msg); }
    void Ebene3(RTMessage msg) { ebeneGeklickt(2, msg); }
    void KandidatGeklickt(RTMessage msg);
    void CmEinfuegen(RTMessage msg);
    void CmZurueckstufen(RTMessage msg);
    void CmAushaengen(RTMessage msg);

    void FuelleEbene(int a);
    void FuelleKandidaten(int a);

    int16_t eingerichtet = 0;
    TStatic* titel[3];
    THierarchieListBox* ebenen[3];
    TListBox* kandidaten;
    int16_t ebene = -1;
    TSzene* szene;
    TButton* einfuegen;
    TButton* zurueckstufen;
    TButton* aushaengen;

    DECLARE_RESPONSE_TABLE(TKoerperHierarchieDialog);

private:
    void ebeneGeklickt(int k, RTMessage msg);
    TKoerper* ausgewaehlt(TListBox* liste) const;
    // Empties list i, forgets its object and clears its selection.
    void leereAuswahl(int i);
    // The object shown in the current level leaves its parent: one level up, or free.
    void loeseGezeigtes(bool hoeher);
};

class TKoerperWahlDialog : public TDialog {
public:
    // alle 0: bodies only; otherwise bodies, lights and the camera.
    TKoerperWahlDialog(TWindowsObject* parent, TSzene* szene, TKoerper** ergebnis, int alle,
                       TModule* module = nullptr);

    void SetupWindow() override;
    void Ok(RTMessage msg) override;

    TSzene* szene;
    TKoerper** ergebnis;
    int16_t alle;
    TComboBox* liste;
};

// The depth of an object in the hierarchy: 1 without parent.
int Tiefe(const TKoerper* k);
