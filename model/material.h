#pragma once
// The material record of a mesh: shading kind, seven colour channels, refraction index, and a
// texture and a bump channel, each with the mapping that puts its bitmap on the mesh. The
// world object uses the channel and mapping records for its background as well.

#include <cstdint>
#include <cstdio>

#include "model/koordinatensystem.h"
#include "model/material_fwd.h"
#include "model/vektor.h"

class TBitmapDatei;

// A colour channel: an enable word and an RGB colour.
struct TFarbKanal {
    int16_t aktiv = 0;
    TVektor farbe{0.5, 0.5, 0.5};

    TFarbKanal() = default;
    TFarbKanal(int16_t an, const TVektor& f) : aktiv(an), farbe(f) {}

    // Enable word, then red, green, blue: 26 bytes.
    int16_t Read(FILE* datei);
    int16_t Write(FILE* datei) const;
};

// Position and orientation of a mapping (188 bytes on file).
struct TMappingSystem {
    TPivotSystem system;
    int16_t richtung = 1; // plane projection: 1 xy, 2 yz, 3 xz
    TVektor platzierung1{0.0, 0.0, 0.0};
    TVektor platzierung2{0.0, 1.0, 0.0};
    TVektor platzierung3{1.0, 0.0, 0.0};
    double breite = 0.0;
    double hoehe = 0.0;

    int16_t Read(FILE* datei);
    int16_t Write(FILE* datei) const;
};

inline constexpr int kMappingSystemRecordGroesse = 188;

// A texture, bump or background mapping.
struct TMapping {
    int16_t projektion = 1; // 1 plane, 2 sphere, 3 cylinder
    char bitmapName[256] = "";
    TBitmapDatei* bitmap = nullptr; // loaded while rendering; not owned by the record
    double kachelungX = 1.0;
    double kachelungY = 1.0;
    int16_t verhaeltnistreu = 1;
    TMappingSystem system;
    TVektor vektor1;
    TVektor ausdehnung;

    // Reads the mapping record. After the bitmap name a loaded bitmap is closed and the
    // reference emptied. Tilings below 1 on file come back as 1.
    int16_t Read(FILE* datei);
    // Tilings are stored as 16-bit integers: truncated, and kept between 1 and 32767.
    int16_t Write(FILE* datei) const;
    // Closes a loaded bitmap (deletes it) and empties the reference.
    void SchliesseBitmap();
    void SetBitmapName(const char* n);
};

// Converts a tiling factor to its stored integer and back.
int16_t KachelungAufDatei(double kachelung);
double KachelungVonDatei(int16_t wert);

class TMaterial {
public:
    int16_t schattierung = 1; // 1 Gouraud, 2 Phong
    // Channel 0, Eigenfarbe, Diffus, Specular, Fokus, Verspiegelung, Transparenz
    // (indexed by MaterialKanal).
    TFarbKanal kanal[7] = {
        {1, {0.5, 0.5, 0.5}}, {0, {0.0, 0.0, 0.0}}, {1, {0.5, 0.5, 0.5}}, {1, {0.5, 0.5, 0.5}},
        {1, {0.5, 0.5, 0.5}}, {0, {0.5, 0.5, 0.5}}, {0, {0.5, 0.5, 0.5}},
    };
    double brechungszahl = 1.0;
    TFarbKanal textur;
    TMapping texturMapping;
    TFarbKanal bump;
    TMapping bumpMapping;

    TMaterial() = default;
    TMaterial(const TMaterial&) = default;
    TMaterial& operator=(const TMaterial&) = default;
    virtual ~TMaterial() = default;

    // The old layout of "SZN 1.00" scene files (158 bytes); fields it lacks keep their values.
    virtual int16_t ReadAlt(FILE* datei);

    // The material record in the current layout; 0 at the first part not transferred (what
    // was read before stays).
    int16_t Read(FILE* datei);
    int16_t Write(FILE* datei) const;

    TFarbKanal& Kanal(MaterialKanal k) { return kanal[k]; }
    const TFarbKanal& Kanal(MaterialKanal k) const { return kanal[k]; }
};

// Size of the record of a material with empty bitmap names.
inline constexpr int kMaterialRecordGroesseLeer = 736;
inline constexpr int kMaterialAltRecordGroesse = 158;
