#pragma once
// The services of the dialog kit and the window system that the ray tracer calls: the progress
// window, the message box, the hand-on of one window message, the wait cursor, the file handle
// count and the string table. Each is one replaceable function with a harmless default, so the
// ray tracer runs (and is tested) without windows; the programs connect the real ones at start.

#include <cstdint>

class TWindowsObject;

// The progress window "STATUS" of a render job: shows one line of text at a time.
class TFortschrittsAnzeige {
public:
    virtual ~TFortschrittsAnzeige() = default;
    virtual void Text(const char* text);
};

// Opens the progress window as a child of the parent; the job owns and deletes it. The default
// makes an invisible one that drops every text.
extern TFortschrittsAnzeige* (*raytraceFortschrittOeffnen)(TWindowsObject* eltern);
// A modal message box over the parent with the title string id, the text and the icon kind
// (16 stop, 48 exclamation). The default shows nothing.
extern void (*raytraceMeldung)(TWindowsObject* eltern, int titelId, const char* text, int bildArt);
// Takes at most one message of any window from the queue (removing it), translates and
// dispatches it. The default uses the window layer's queue.
extern void (*raytraceNachricht)();
// Wait cursor on (1) or off (0). The default does nothing.
extern void (*raytraceWarteCursor)(int16_t an);
// Asks for a number of file handles and returns the number granted.
extern unsigned (*raytraceHandleAnzahl)(unsigned anzahl);
// A string of the renderer's string table; the default gives the built-in German texts.
extern const char* (*raytraceText)(int id);

// The built-in texts of the string ids the ray tracer uses ("" for others).
const char* StandardRaytraceText(int id);
// The defaults of the hooks above, for a test or a program that wants them back.
void RaytraceDiensteZuruecksetzen();

// String ids.
inline constexpr int kTxtFilehandles = 1154;
inline constexpr int kTxtLadeMappingbitmaps = 1302;
inline constexpr int kTxtGeneriereBild = 1305;
inline constexpr int kTxtGeneriereOctree = 1306;
inline constexpr int kTxtErzeuge8Bit = 1307;
inline constexpr int kTxtInitKoerper = 1308;
inline constexpr int kTxtKameraparameter = 1309;
inline constexpr int kTxtBeenden = 1310;
inline constexpr int kTxtGeneriereBildNr = 1316;
inline constexpr int kTxtRtFehler = 1480;
inline constexpr int kTxtDateizugriff = 1482;
inline constexpr int kTxtRtBitmapNichtLadbar = 1492;
inline constexpr int kTxtSchreibfehler = 1577;

// Icon kinds of the message box.
inline constexpr int kRtMeldungStopp = 16;
inline constexpr int kRtMeldungAusruf = 48;
