#pragma once
// The few services of the dialog kit and the profile that the light, camera, world and scene
// call: each is one replaceable function with a harmless default, so the model runs (and is
// tested) without windows, and the programs connect the real ones at start.

#include <cstdint>

class TWindowsObject;

// Icons of the message box.
inline constexpr unsigned kMeldungStopp = 0x0010;
inline constexpr unsigned kMeldungAusruf = 0x0030;

// A message box over the parent window with the title and text string ids; zusatz, when
// given, is formatted into the text's %s. The default shows nothing.
extern void (*modellMeldung)(TWindowsObject* eltern, int titelId, int textId, const char* zusatz,
                             unsigned stil);
// A string from the program's string table; the default returns the built-in German text of
// the ids the model uses ("" for others).
extern const char* (*modellText)(int id);
// Reads and writes a value of the profile section named after the running program. The
// defaults keep nothing: reading gives the default, writing does nothing.
extern void (*modellProfilLesen)(const char* schluessel, const char* standard, char* puffer,
                                 int groesse);
extern void (*modellProfilSchreiben)(const char* schluessel, const char* wert);
// 1 when the settings' marking mode is "Pivot" (moves of lights and the camera then take
// their descendants along). The default is 0.
extern int16_t (*modellMarkierungPivot)();

// The built-in texts of the string ids the model uses.
const char* StandardModellText(int id);

// String ids.
inline constexpr int kTxtKoerper = 1465;
inline constexpr int kTxtKamera = 1468;
inline constexpr int kTxtLichtquelle = 1469;
inline constexpr int kTxtWelt = 1470;
inline constexpr int kTxtFehler = 1480;
inline constexpr int kTxtBitmapNichtLadbar = 1492;
inline constexpr int kTxtAufloesungFalsch = 1555;
