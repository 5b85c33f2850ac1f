#pragma once
// The labyrinth's dialogs: the size dialog "LABYRINTHPARAMETER" and the walk-through
// "LABYRINTH", a first-person view of the corridors (or a map of the cells seen so far) with
// buttons to step and turn and a compass that turns with the walker.

#include <cstdint>

#include "platform/owl/owl.h"

class TLabyrinthKoerper;
class TLabyrinthDialog;

class TLabyrinthParameterDialog : public TDialog {
public:
    TLabyrinthParameterDialog(TWindowsObject* parent, TLabyrinthKoerper* koerper,
                              TModule* module = nullptr);
    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void CmBetreten(RTMessage msg);

    TLabyrinthKoerper* Koerper;
    TEdit* BreiteEdit;
    TEdit* HoeheEdit;
    TButton* BetretenKnopf;

    DECLARE_RESPONSE_TABLE(TLabyrinthParameterDialog);

private:
    // Steps 1 and 2 of both buttons: read, clamp, a new maze when the size changed. False
    // (after "EINGABEFEHLER1") when a field is empty or holds no number.
    bool UebernehmeGroesse();
};

// The view window over control 222; its paint draws the walk-through.
class TLabyrinthAnsicht : public TWindow {
public:
    TLabyrinthAnsicht(TLabyrinthDialog* dialog, int x, int y, int breite, int hoehe, LPCSTR titel);
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    TLabyrinthDialog* Dialog;
};

class TLabyrinthDialog : public TDialog {
public:
    TLabyrinthDialog(TWindowsObject* parent, TLabyrinthKoerper* koerper, TModule* module = nullptr);
    void SetupWindow() override;

    void Vorwaerts(RTMessage msg);
    void Zurueck(RTMessage msg);
    void DreheLinks(RTMessage msg);
    void DreheRechts(RTMessage msg);
    void CmAnsicht(RTMessage msg);

    // Draws the view (map or first person) into the device context of the view window, whose
    // client area is breite x hoehe.
    void Zeichne(HDC dc, int breite, int hoehe);
    void Kompass();

    TLabyrinthKoerper* Koerper;
    int16_t xAnzahl, yAnzahl;
    int16_t posX, posY, richtung;
    int16_t modus = 2; // 2 first person, 1 map
    int16_t blick[11][21] = {};
    int16_t tiefeMitte = 0, tiefeLinks = 0, tiefeRechts = 0;
    int16_t kleinsteSpur = 5, groessteSpur = 5, zeilenGrenze = 0;
    int w = 0, h = 0, cx = 0, cy = 0;

    TStatic* Rahmen;
    TStatic* Oben;
    TStatic* Unten;
    TStatic* Links;
    TStatic* Rechts;
    TGroupBox* Gruppe;
    TRadioButton* Knopf3D;
    TRadioButton* KnopfKarte;
    TLabyrinthAnsicht* Ansicht = nullptr;

    DECLARE_RESPONSE_TABLE(TLabyrinthDialog);

private:
    void Bewegt();
    void ZeichneKarte(HDC dc);
    void Zeichne3D(HDC dc);
    // The visibility walk of a side lane (BlickLinks, BlickRechts).
    void BlickSeite(int x, int y, int spur, int d, bool links);
    bool ImFeld(int x, int y) const;
    void Hintergrund(HDC dc);
    POINT Projiziere(double x, double y, double z) const;
    void Viereck(HDC dc, const double p[4][3], COLORREF farbe);
    void Bodenlinie(HDC dc, double xa, double za, double xb, double zb);
    void Wand(HDC dc, double xa, double za, double xb, double zb);
    void Pfosten(HDC dc, double x, double z);
};

// Heading tables of the walk-through.
int16_t LabyrinthLinks(int16_t r);
int16_t LabyrinthRechts(int16_t r);
int16_t LabyrinthGegenueber(int16_t r);
