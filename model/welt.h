#pragma once
// The scene's background (what a ray returns when it hits nothing): a colour and an optional
// bitmap laid over the picture; and the air refraction index of the scene.

#include <cstdint>
#include <cstdio>

#include "model/koerper.h"
#include "model/material.h"

class TWindowsObject;

class TWelt : public TKoerper {
public:
    TVektor hintergrundfarbe;
    TFarbKanal mappingKanal; // its enable word switches the background bitmap on
    TMapping mapping;        // vektor1 holds the picture width and height of the last load

    TWelt();
    TWelt(double r, double g, double b);
    TWelt(FILE* datei, int16_t& ok);
    // Deletes a loaded background bitmap.
    ~TWelt() override;

    // Old scene files: the background colour alone.
    int16_t Read(FILE* datei) override;
    int16_t Write(FILE* datei) override;
    int16_t GetTyp() override { return kTypWeltObjekt; }
    // The background at the picture pixel (imageX, imageY) of the hit record.
    TVektor GetFarbe(const TStrahl& strahl, const TTreffer& treffer) override;

    // The "SZN 2.03" world record; on failure the world is left as it was.
    int16_t ReadFull(FILE* datei);
    void SetHintergrundfarbe(double r, double g, double b) { hintergrundfarbe = TVektor(r, g, b); }
    TVektor GetHintergrundfarbe() const { return hintergrundfarbe; }
    void KopiereFarbe(const TWelt& andere);
    // Opens the background bitmap before rendering: under its stored name, then in the
    // mapping-bitmap directory, then in the current directory. When none opens, a message
    // (with a parent window) and the mapping is switched off.
    virtual void LoadHintergrundbild(TWindowsObject* eltern, int16_t bildBreite, int16_t bildHoehe,
                                     const char* verzeichnis);

private:
    // Fits the loaded bitmap to a picture of this size (tiling y with keep-aspect).
    void LegeHintergrundbildAus(int16_t bildBreite, int16_t bildHoehe);
};

// The air refraction index of a scene.
class TBrechungsindex {
public:
    double wert = 1.000293;

    // Accepted when 1 <= x <= 10; else the value stays and the result is 0.
    int16_t Set(double x);
    double Get() const { return wert; }
};
