#pragma once
// The script window: the animation timeline of the scene. One column per frame, one row per
// scene object (bodies, the camera, the lights) with the object's translation, scaling and
// rotation events as bars. The ruler picks the current frame; the commands create, edit and
// delete events, load and save ".scr" files and write the preview animation. While it is
// open the views record moves, scalings and rotations as key events through it.

#include <cstdint>

#include "model/liste.h"
#include "model/vektor.h"
#include "shell/ansicht_window.h"

class TAnimationsereignis;
struct TEreignisKette;
class TKoerper;
class TSzene;

// One row of the timeline: a scene object and its name button.
class TScriptZeile : public TListenKnoten {
public:
    TScriptZeile(TKoerper* objekt) : Objekt(objekt) {}
    ~TScriptZeile() override;

    TScriptZeile* Naechste() const { return static_cast<TScriptZeile*>(nachfolger); }
    // The number of non-empty kind lists of the object (0 without an event list).
    int AnzahlArten() const;
    // The line of kind 0 (translation), 1 (scaling) or 2 (rotation); -1 when that list is empty.
    int ArtZeile(int art, int ersteZeile) const;
    // Lines the row takes: more than one only expanded with events of two or more kinds.
    int Hoehe() const;

    TKoerper* Objekt;
    TButton* Knopf = nullptr;
    int16_t Offen = 0;
};

class TSCRWindow : public TAnsichtWindow {
public:
    TSCRWindow(TWindowsObject* parent, TSzene* szene, TModule* module = nullptr);
    ~TSCRWindow() override;

    LPCSTR GetClassName() override { return "TSCRWindow"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;
    BOOL CanClose() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void WMMDIActivate(RTMessage msg) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonDblClk(RTMessage msg);
    void WMNichts(RTMessage msg);
    // Scrolling moves the name buttons with the timeline.
    void WMHScroll(RTMessage msg) override;
    void WMVScroll(RTMessage msg) override;

    // Commands.
    void CmNeuesSkript(RTMessage msg);
    void CmSkriptOeffnen(RTMessage msg);
    void CmSkriptSpeichern(RTMessage msg);
    void CmSkriptSpeichernUnter(RTMessage msg);
    void CmSzenenmodus(RTMessage msg);
    void CmParameter(RTMessage msg);
    void CmPreview(RTMessage msg);
    void CmNeueAktion(RTMessage msg);
    void CmLoeschen(RTMessage msg);
    void CmEditieren(RTMessage msg);

    // Key-frame recording at the current frame; 1 recorded, 0 refused.
    int16_t AufzeichnenTranslation(TKoerper* objekt, TVektor v);
    int16_t AufzeichnenSkalierung(TKoerper* objekt, double x, double y, double z);
    int16_t AufzeichnenRotation(TKoerper* objekt, double x, double y, double z);

    // List upkeep.
    static int16_t EntferneAktion(TEreignisKette& kette, TAnimationsereignis* e);
    void LoescheAktion(TScriptZeile* zeile, TAnimationsereignis* e);
    static void ListeNeuBestimmen(TEreignisKette& kette, TAnimationsereignis* e);

    // Timeline geometry and rebuilding.
    void Neuaufbau();
    void ZeilenAufbauen();
    void Spaltenbreiten();
    void KnoepfeAnlegen();
    void SetScrollbereich();
    void SetTitel();
    int Zeilenanzahl() const;
    int ErsteZeile(const TScriptZeile* zeile) const;
    TScriptZeile* ZeileVon(const TKoerper* objekt) const;
    // The line on which the event's bar is drawn (-1 when the row does not show it).
    int AktionsZeile(const TScriptZeile* zeile, const TAnimationsereignis* e) const;
    void InvalidiereAktion(TScriptZeile* zeile, TAnimationsereignis* e);
    void InvalidiereZelle(int spalte, int zeile);
    // Pixel rectangle of cells from column c0 to c1 (exclusive), line l, shifted by dx pixels.
    RECT ZellenRechteck(int c0, int c1, int l, int dx = 0) const;
    // The cell under a client point; bar cells are shifted half a cell.
    void ZelleBei(int x, int y, int& spalte, int& zeile, int halb) const;

    int16_t Namensbreite = 1;
    int16_t Zeilenhoehe = 1;
    int16_t Knopfanzahl = 0;
    int16_t Zellbreite = 24;
    int16_t Zellhoehe = 24;
    HBITMAP Bilder[10] = {};
    TScriptZeile* Zeilen = nullptr;
    char Dateiname[256] = "";
    TSzene* Szene;
    int16_t Geaendert = 0;
    TScriptZeile* GewaehlteZeile = nullptr;
    TAnimationsereignis* GewaehltesEreignis = nullptr;

    DECLARE_RESPONSE_TABLE(TSCRWindow);

private:
    int16_t Aufzeichnen(TKoerper* objekt, int art, const TVektor& werte);
    int16_t Verwerfen();
    void ZeilenLoeschen();
    int16_t Speichere();
    void ZeichneSymbol(HDC dc, TScriptZeile* z, int zeile);
    void ZeichneBild(HDC dc, int bild, int x, int y, DWORD rop = SRCCOPY) const;
};

// The window the frame's command 195 opens.
TWindowsObject* NeuesScriptfenster(TWindowsObject* rahmen, TSzene* szene);
