#pragma once
// The scene: a named document with its bodies, light sources, the world object and the
// camera, the ambient light and the air refraction index, the animation frame state and,
// while a render job runs, the octree. Also the ".szn" scene file: "SZN 2.03" is written and
// read, the older "SZN 1.00" is only read.

#include <cstdint>
#include <cstdio>

#include "model/kamera.h"
#include "model/koerper.h"
#include "model/lichtquelle.h"
#include "model/welt.h"

class TApplication;
class TNetzKoerper;
class TOctree;
class TWindowsObject;

// Frees an octree still hanging on a scene. The ray tracer installs it; while none is
// installed no octree can exist, and the pointer is only cleared.
extern void (*octreeLoescher)(TOctree* octree);

// Makes the empty sphere body that reads the sphere record of "SZN 1.00" files through its
// Read. The generators library installs it (RegistriereAltKugel); without it such files fail.
extern TNetzKoerper* (*altKugelFabrik)();

// The text input dialog: shows the prompt with the text as its start, puts the answer into
// text (groesse bytes) and returns 1 for Ok, 0 for Cancel. The default cancels.
extern int16_t (*modellTextEingabe)(TWindowsObject* eltern, int titelId, int promptId, char* text,
                                    int groesse);

inline constexpr char kSznMagic[9] = "SZN 2.03";
inline constexpr char kSznMagicAlt[9] = "SZN 1.00";

class TSzene {
public:
    TApplication* applikation = nullptr;
    char name[256] = "NoName";
    TOctree* octree = nullptr;
    TKoerper* koerper = nullptr; // first body
    // First entry of the light list: light sources, and mesh bodies that files keep there.
    TKoerper* lichter = nullptr;
    TWelt welt;
    TVektor ambient{0.25, 0.25, 0.25};
    TBrechungsindex brechungsindex;
    TKamera kamera;
    int16_t sortModus = 1;
    int16_t aktuellesBild = 0;
    TWindowsObject* scriptWindow = nullptr;
    int16_t bildAnzahl = 15;

    // The empty scene (TSzeneLeer): one light at (90, 90, 90), switched on, no bodies.
    TSzene();
    // A new scene of the editor: named "Welt", camera "Kamera", the refraction index from the
    // profile, every light uniquely named ("Lichtquelle 1").
    explicit TSzene(TApplication* app);
    // Loads a scene file (SzeneLaden). ok is 1 on success; on failure the scene holds what
    // was read so far and LadeFehler() says why; the caller deletes it.
    TSzene(const char* pfad, int16_t& ok);
    // The same from an open stream (at the magic); the stream stays open.
    TSzene(FILE* datei, int16_t& ok);
    // Writes the refraction index back to the profile when the scene has an application,
    // then deletes octree, bodies and lights.
    ~TSzene();
    TSzene(const TSzene&) = delete;
    TSzene& operator=(const TSzene&) = delete;

    void AddKoerper(TKoerper* k);
    void EntferneKoerper(TKoerper* k);
    TKoerper* FindeKoerper(const char* n) const;
    TKoerper* FindeObjekt(const char* n) const;
    // The n-th object (1-based) over bodies, lights, then the camera; nullptr out of range.
    TKoerper* GetObjekt(int n);
    // The number of an object in that numbering, 0 when it is not in the scene.
    int NummerVon(const TKoerper* o);
    int16_t AnzahlObjekte() const;
    int AnzahlKoerper() const;
    int AnzahlLichter() const;
    // Appends a light (or a body read from the light list) at the tail of the light list.
    void AddLicht(TKoerper* l);

    // Asks the user for a unique name for the object; 0 when cancelled.
    int16_t FrageName(TWindowsObject* eltern, TKoerper* o);
    // Gives the object the first free name "<base> <n>", n = 1, 2, ...
    void EindeutigerName(TKoerper* o, const char* basis);
    // 1 when a body, a light or the camera other than ausser bears the name.
    int16_t NameVergeben(const char* n, const TKoerper* ausser) const;

    void SetScriptWindow(TWindowsObject* w) { scriptWindow = w; }
    // The animation script (model/script_datei.h): load and save, clear all event lists, and
    // apply the events up to frame n.
    int16_t ScriptLaden(const char* pfad);
    int16_t ScriptSpeichern(const char* pfad);
    void LoescheTracks();
    void SetFrame(int16_t n);
    void SetName(const char* n);

    // Writes the scene as "SZN 2.03": into a temporary file beside the target, renamed over it
    // only when every part was written (SaveFileReplacing: the old file's mode stays, a file
    // the user may not write is refused). 1 on success; on failure the target is unchanged.
    int16_t SzeneSpeichern(const char* pfad);
    // The "SZN 2.03" scene onto an open stream; 0 at the first part that failed.
    int16_t SchreibeSzene(FILE* datei);

    // Why the last load failed ("" after success).
    const char* LadeFehler() const { return ladeFehler_; }

private:
    void Init();
    // Reads a scene from an open stream (magic included) into this scene, whose lists are
    // still empty.
    int16_t LeseSzene(FILE* datei);
    int16_t Lese203(FILE* datei);
    int16_t Lese100(FILE* datei);
    int16_t LeseNameUndUmgebung(FILE* datei, bool alt);
    int16_t Fehler(const char* text);
    void SetzeBildzustand();
    void AddKoerperHinten(TKoerper* k);

    char ladeFehler_[96] = "";
};

// Walks the object lists of a scene: the bodies, then the lights, then the camera.
class TSzenenIterator {
public:
    explicit TSzenenIterator(TSzene* s);
    // The first object of the current list (nullptr at the end); the caller walks the list by
    // the objects' next links.
    TKoerper* Current() const { return liste_; }
    void Next();

private:
    TSzene* szene_;
    TKoerper* liste_;
};
