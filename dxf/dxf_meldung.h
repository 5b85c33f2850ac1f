#pragma once
// The message boxes of the DXF import and export, and the string ids they use.

class TWindowsObject;

// Shows the message box (title and text string ids, icon 16 stop or 48 exclamation) over the
// parent window; zusatz, when given, stands for the text's %s. The default runs the dialog
// kit's message box through the parent's application and shows nothing without one; tests
// replace it to see the messages.
extern void (*dxfMeldung)(TWindowsObject* eltern, int titelId, int textId);
void DxfStandardMeldung(TWindowsObject* eltern, int titelId, int textId);

// A string of the program's string table ("" when it has none).
const char* DxfText(int id, char* puffer, int groesse);

inline constexpr int TXT_DXF_IMPORTIEREN = 1400;
inline constexpr int TXT_DXF_EXPORTIEREN = 1401;
inline constexpr int TXT_DXF_SZENE_LEER = 1402;
inline constexpr int TXT_DXF_UNDEFINIERTE_BLOECKE = 1404;
inline constexpr int TXT_DXF_EXTERNE_REFERENZ = 1405;
inline constexpr int TXT_DXF_PHASE_HEADER = 1406;
inline constexpr int TXT_DXF_PHASE_TABLES = 1407;
inline constexpr int TXT_DXF_PHASE_ENTITIES = 1408;
inline constexpr int TXT_DXF_PHASE_LEERE = 1409;
inline constexpr int TXT_DXF_PHASE_KONSISTENZ = 1410;
inline constexpr int TXT_DXF_PHASE_ACHSEN = 1411;
inline constexpr int TXT_DXF_PHASE_ZENTRIERE = 1412;
inline constexpr int TXT_DXF_PHASE_BLOCKS = 1413;
inline constexpr int TXT_DXF_LADEFEHLER = 1414;
inline constexpr int TXT_DXF_SPEICHER = 1415;
inline constexpr int TXT_DXF_FEHLERHAFT = 1417;
inline constexpr int TXT_DXF_DATEIZUGRIFF = 1482;
inline constexpr int TXT_DXF_SCHREIBFEHLER = 1577;
