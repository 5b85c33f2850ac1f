#pragma once
// The editor's MDI frame: it owns the current scene, its file name and modified flag, the
// status line and the speed bar of the current mode. Children tell it their mode when they
// become active; it then loads the mode's menu and bar. Every menu command reaches the frame
// first and is posted on to the active child and to the bar before the frame's own response.

#include <cstdint>

#include "model/vektor.h"
#include "platform/owl/owl.h"

class TAnsichtWindow;
class TKamera;
class TKoerper;
class TSpeedBar;
class TStatuszeile;
class TSzene;
class THauptWindow;

// Windows and dialogs of later subsystems, installed by them at start. A missing one leaves
// its command greyed in the menu and the speed bar.
struct TRahmenDienste {
    // A scene window on the scene (24339, New, Open); not yet made.
    TWindowsObject* (*szenenFenster)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    // The camera window on the scene's camera (178); not yet made.
    TAnsichtWindow* (*kameraFenster)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    // The scene dialog (258), modal; 1 for Ok.
    int (*szeneninfo)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    // The body choice (284), modal; the chosen body or null.
    TKoerper* (*koerperWahl)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    // The new-body dialog (109), modal; the body it made and inserted, or null.
    TKoerper* (*neuerKoerper)(THauptWindow* rahmen, TSzene* szene, const TVektor& ort) = nullptr;
    // The 3D point at the centre of a coordinate view; 0 for a window that is none.
    int (*mitteRaum)(TWindowsObject* fenster, TVektor& punkt) = nullptr;
    // The light-sources (151) and ambient-light (150) dialogs, modal.
    int (*lichtquellen)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    int (*ambient)(THauptWindow* rahmen, TSzene* szene) = nullptr;
    // The camera dialog (152), modal; 1 for Ok.
    int (*kameraParameter)(THauptWindow* rahmen, TKamera* kamera) = nullptr;
    // DXF import into the frame's scene (made when there is none) and export (114, 148).
    void (*dxfImport)(THauptWindow* rahmen, TSzene*& szene, const char* pfad) = nullptr;
    void (*dxfExport)(THauptWindow* rahmen, TSzene* szene, const char* pfad) = nullptr;
    // The script window on the scene (195); not yet made.
    TWindowsObject* (*scriptFenster)(THauptWindow* rahmen, TSzene* szene) = nullptr;
};
extern TRahmenDienste rahmenDienste;

// Sends the message with wParam 0 to every child object of the window, in the order of its
// child list; a child destroyed by an earlier receiver is skipped.
void AnKinderSenden(TWindowsObject* fenster, UINT message, LPARAM lParam);

class THauptFrame : public TMDIFrame {
public:
    THauptFrame(LPCSTR title, TModule* module = nullptr);
    void WMCommand(RTMessage msg) override;
    void DefCommandProc(RTMessage msg) override;
};

class THauptWindow : public THauptFrame {
public:
    explicit THauptWindow(LPCSTR title, TModule* module = nullptr);
    ~THauptWindow() override;

    BOOL CanClose() override;
    void DefWndProc(RTMessage msg) override;
    void GetWindowClass(WNDCLASS& wndClass) override;
    LPCSTR GetClassName() override { return "VelorinRahmen"; }
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    TWindowsObject* InitChild() override;
    virtual void SetStatusText(const char* text);

    void WMCommand(RTMessage msg) override;
    void WMSize(RTMessage msg) override;
    void MenuModusWechseln(RTMessage msg);
    void WMBefehlGrau(RTMessage msg);
    void WMBefehlAktiv(RTMessage msg);
    void WMRastknopfGeloest(RTMessage msg);
    void WMKamerafensterZu(RTMessage msg);
    void WMKoordinatenText(RTMessage msg);
    void WMKoordinaten(RTMessage msg);

    void CmNeu(RTMessage msg);
    void CmOeffnen(RTMessage msg);
    void CmSpeichern(RTMessage msg);
    void CmSpeichernUnter(RTMessage msg);
    void CmSchliessen(RTMessage msg);
    void CmDxfImport(RTMessage msg);
    void CmDxfExport(RTMessage msg);
    void CmSzeneninfo(RTMessage msg);
    void CmKoerperwahl(RTMessage msg);
    void CmNeuerKoerper(RTMessage msg);
    void CmEditieren(RTMessage msg);
    void CmLichtquellen(RTMessage msg);
    void CmAmbient(RTMessage msg);
    void CmKameraParameter(RTMessage msg);
    void CmKamerafenster(RTMessage msg);
    void CmDarstellung(RTMessage msg);
    void CmMarkierung(RTMessage msg);
    void CmVerzeichnisse(RTMessage msg);
    void CmUrsprung(RTMessage msg);
    void CmAnimationsmodus(RTMessage msg);
    void CmUeber(RTMessage msg);
    void CmNichtImplementiert(RTMessage msg);

    // Loads the scene file; 1 when it was read (the frame's scene), else 0 with message 1482.
    int LadeSzene(const char* pfad);
    // Writes the scene to the file name (".szn" added when it has no extension) through a
    // temporary file; the old file becomes the backup only after a good write. keepBackup:
    // an existing backup stays (Save as). 1 when written; otherwise message 1577.
    int SchreibeSzene(const char* pfad, bool alteSicherungBehalten);
    // Puts the check marks of the marking-mode items.
    void SetzeMarkierungsHaken();

    TSpeedBar* SpeedBar = nullptr;
    TStatuszeile* Statuszeile = nullptr;
    char Dateiname[256] = "";
    int16_t Geaendert = 0;
    TSzene* Szene = nullptr;
    TAnsichtWindow* Kamerafenster = nullptr;
    int16_t Modus = 0; // the last mode switched to

    DECLARE_RESPONSE_TABLE(THauptWindow);

private:
    bool abbau = false; // the destructor runs
    // Asks "Szene verwerfen?" when a changed scene exists; 0 when the user cancels.
    int szeneVerwerfen();
    int meldung(int titelId, int textId, int bild);
    void titelSetzen();
    bool dienstFehlt(int befehl) const;
    void graueFehlendeDienste();
    // Closes every MDI child and deletes the scene; 0 when a child refused (nothing changed).
    int szeneSchliessen();
};
