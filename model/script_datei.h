#pragma once
// The animation script of a scene: the event lists on its objects and its frame count, stored
// in ".scr" files, and the move of the whole scene from its current frame to another by
// applying the part of every event that lies between the two frames.
//
// "SCR 1.00" is written while every event has the straight default speed spline, else
// "SCR 1.01": the layout of "SCR 1.00" with the point list of each event's speed spline behind
// the event's record. Both versions are read; events of "SCR 1.00" files get the default.

#include <cstdint>

#include "platform/wintypes.h"

class TKoerper;
class TSzene;
class TWindowsObject;
class TEreignisliste;

inline constexpr char kScrMagic[9] = "SCR 1.01";
inline constexpr char kScrMagicAlt[9] = "SCR 1.00";

// Record tags of the script file.
inline constexpr int kTagScriptEnde = 1;
inline constexpr int kTagObjekt = 2;

// Frame count of a scene without a script.
inline constexpr int16_t kStandardBildAnzahl = 15;

// The script window's broadcast of a message to the other views (the view base installs it);
// the default sends nothing.
extern void (*scriptAnsichtenMelden)(TWindowsObject* fenster, UINT nachricht, WPARAM wParam,
                                     LPARAM lParam);
// Repaints the script window entirely; the default does nothing.
extern void (*scriptFensterZeichnen)(TWindowsObject* fenster);

// Reads a script file into the scene: the frame count and, for every stored object, the event
// list that replaces the object's list. A record of an object the scene lacks is read and
// ignored; of two records of one object the later counts. 1 on success. A damaged file, an
// event whose end is not after its start, a scaling factor of 0 or below and overlapping
// events give 0; the scene is then unchanged and ScriptLadeFehler says why.
int16_t ScriptLaden(TSzene& szene, const char* pfad);
// Why the last ScriptLaden failed ("" after success).
const char* ScriptLadeFehler();
// Writes the scene's script with the scene at frame 0 and leaves it at the frame it had.
// 1 when written and closed. With sicherung, the old file is kept under that name (an older
// file of that name is replaced) once the new one is complete.
int16_t ScriptSpeichern(TSzene& szene, const char* pfad, const char* sicherung = nullptr);
// Deletes the event list of every body, light and the camera and sets 15 frames; the current
// frame stays.
void LoescheTracks(TSzene& szene);
// Moves the scene to frame n (0 <= n < frame count, n not the current frame; otherwise nothing).
void SetFrame(TSzene& szene, int16_t n);

// nullptr when the list is fit to be applied, else the German reason: frames out of order,
// overlapping events of one kind, factors of 0 or below, values that are not finite.
const char* PruefeEreignisliste(TEreignisliste& liste);
