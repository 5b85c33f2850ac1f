#pragma once
// The editor's private window messages (WM_USER + n) and its command ids. A message whose
// lParam names a scene object carries a pointer to that object. One number may mean different
// things to different receivers (WMU_BEFEHL_GRAU and WMU_TITEL_SETZEN share WM_USER + 72).

#include "platform/windows.h"

// ---- Private messages ----------------------------------------------------------------------
constexpr UINT WMU_URSPRUNG = WM_USER + 2;               // scroll the view to the world origin
constexpr UINT WMU_KOORDINATENTEXT = WM_USER + 9;        // text into the coordinate area
constexpr UINT WMU_KOORDINATEN = WM_USER + 10;           // lParam: three doubles x, y, z
constexpr UINT WMU_MODUS = WM_USER + 11;                 // lParam: the frame's mode
constexpr UINT WMU_KOERPER_WAEHLEN = WM_USER + 20;       // select the body lParam
constexpr UINT WMU_AUSWAHL_LOESCHEN = WM_USER + 21;      // clear the selection
constexpr UINT WMU_KOERPER_ERSETZEN = WM_USER + 22;      // a body is about to be replaced
constexpr UINT WMU_OBJEKT_VORHER = WM_USER + 25;         // object about to change (old area)
constexpr UINT WMU_OBJEKT_NACHHER = WM_USER + 26;        // object changed (new area)
constexpr UINT WMU_KAMERA_IMMER = WM_USER + 27;          // camera window follows while inactive
constexpr UINT WMU_KAMERA_NUR_AKTIV = WM_USER + 28;      // camera window follows while active
constexpr UINT WMU_KAMERA_GEAENDERT = WM_USER + 40;      // lParam: the camera
constexpr UINT WMU_KAMERA_ANFRAGE = WM_USER + 41;        // camera window request
constexpr UINT WMU_DARSTELLUNG_GEAENDERT = WM_USER + 42; // display mode changed
constexpr UINT WMU_NETZ_ERSTER_PUNKT = WM_USER + 50;     // mesh editor: mark the first point
constexpr UINT WMU_NETZ_ZEICHNEN = WM_USER + 54;         // mesh editor: redraw one mesh
constexpr UINT WMU_BEFEHL_GRAU = WM_USER + 72;           // to frame and bars: grey command lParam
constexpr UINT WMU_TITEL_SETZEN = WM_USER + 72;          // to a view: title from scene and view
constexpr UINT WMU_BEFEHL_AKTIV = WM_USER + 73;          // enable command lParam
constexpr UINT WMU_KNOPF_LOESEN = WM_USER + 74;          // release the button of lParam
constexpr UINT WMU_KNOPF_DRUECKEN = WM_USER + 75;        // press lParam's button, release others
constexpr UINT WMU_RASTKNOPF_GELOEST = WM_USER + 76;     // a latching button was released
constexpr UINT WMU_EDIT_BEENDET = WM_USER + 77;          // an interactive edit ended
constexpr UINT WMU_KAMERA_SCHNELL = WM_USER + 78;        // camera being edited: draw quickly
constexpr UINT WMU_KAMERA_EDIT_ENDE = WM_USER + 79;      // camera editing ended
constexpr UINT WMU_FARBE_GEAENDERT = WM_USER + 81;       // a colour changed
constexpr UINT WMU_REGLER_GEAENDERT = WM_USER + 82;      // a slider's value changed
constexpr UINT WMU_LICHTER_NEU = WM_USER + 83;           // rebuild the light handles
constexpr UINT WMU_RENDER_ENDE = WM_USER + 84;           // a render job ended or was stopped
constexpr UINT WMU_MARKIERUNG_GEAENDERT = WM_USER + 85;  // the marking mode changed
constexpr UINT WMU_KAMERAFENSTER_ZU = WM_USER + 86;      // the camera window is being destroyed
constexpr UINT WMU_NETZEDITOR_ZU = WM_USER + 87;         // close the mesh editor of lParam (0: all)
constexpr UINT WMU_EDITS_BEENDEN = WM_USER + 88;         // end every interactive edit
constexpr UINT WMU_ZENTRIEREN = WM_USER + 89;            // centre the view on the body lParam
constexpr UINT WMU_KAMERAFENSTER_AUF = WM_USER + 90;     // the camera window was opened
constexpr UINT WMU_OBJEKT_VORHER_ALLE = WM_USER + 91;    // 25 for the object and its descendants
constexpr UINT WMU_OBJEKT_NACHHER_ALLE = WM_USER + 92;   // 26 for the object and its descendants
constexpr UINT WMU_KAMERAPARAMETER = WM_USER + 94;       // the camera parameters changed

// Names of the registered messages (numbers in programm.h).
inline constexpr const char* kShowHint = "ShowHint";
inline constexpr const char* kShowLineNo = "ShowLineNo";
inline constexpr const char* kShowSel = "ShowSel";

// ---- Frame modes ---------------------------------------------------------------------------
constexpr int MODUS_KEIN_DOKUMENT = 1;
constexpr int MODUS_SZENE = 2;
constexpr int MODUS_NETZ = 3;
constexpr int MODUS_SPLINE2D = 4;
constexpr int MODUS_SPLINE3D = 5;
constexpr int MODUS_KAMERA = 6;
constexpr int MODUS_SCRIPT = 8;
constexpr int MODUS_SZENE_SCRIPT = 9;

// ---- Commands the shell answers or forwards ------------------------------------------------
constexpr int CM_NEUES_PROJEKT = 105;
constexpr int CM_NICHT_IMPLEMENTIERT = 106;
constexpr int CM_SPEICHERN = 107;
constexpr int CM_SPEICHERN_UNTER = 108;
constexpr int CM_NEUER_KOERPER = 109;
constexpr int CM_SCHLIESSEN = 113;
constexpr int CM_DXF_IMPORT = 114;
constexpr int CM_EDITIEREN = 125;
constexpr int CM_OEFFNEN = 131;
constexpr int CM_URSPRUNG = 132;
constexpr int CM_DXF_EXPORT = 148;
constexpr int CM_AMBIENT = 150;
constexpr int CM_LICHTQUELLEN = 151;
constexpr int CM_KAMERAPARAMETER = 152;
constexpr int CM_MARKIERUNG_STANDARD = 171;
constexpr int CM_VOLLSTAENDIG = 175;
constexpr int CM_DRITTEL = 176;
constexpr int CM_UMGEBUNGSRAHMEN = 177;
constexpr int CM_KAMERAFENSTER = 178;
constexpr int CM_MARKIERUNG_PIVOT = 191;
constexpr int CM_NEUZEICHNEN = 193;
constexpr int CM_ANIMATIONSMODUS = 195;
constexpr int CM_PAINTER_WEISS = 199;
constexpr int CM_PAINTER_SCHATTIERT = 200;
constexpr int CM_VERZEICHNISSE = 212;
constexpr int CM_SZENENPARAMETER = 258;
constexpr int CM_KOERPERWAHL = 284;
constexpr int CM_UEBER = 399;
