#pragma once
// The settings of one rendering: bitmap depth, colour or grey, message priority, the
// complexity switches, the acceleration limits and the picture resolution, read from and
// written back to the profile section "Tessarund".

#include <cstdint>

class TModule;

// Colour depth and priority codes (the control ids of the rendering-options dialog).
inline constexpr int16_t kFarbtiefe8Bit = 102;
inline constexpr int16_t kFarbtiefe24Bit = 103;
inline constexpr int16_t kPrioritaetNiedrig = 106;
inline constexpr int16_t kPrioritaetMittel = 107;
inline constexpr int16_t kPrioritaetHoch = 108;

// Upper bounds of the recursion and octree depths, so that neither a profile nor a file can
// exhaust the stack or the memory.
inline constexpr int16_t kMaxRekursionstiefe = 64;
inline constexpr int16_t kMaxOctreeTiefe = 16;

class TRenderOptionen {
public:
    int16_t colourDepth = kFarbtiefe24Bit;
    int16_t colour = 1;
    int16_t priority = kPrioritaetHoch;
    int16_t shadows = 0;
    int16_t mirrors = 1;
    int16_t transparency = 1;
    int16_t texturing = 1;
    int16_t bumping = 1;
    int16_t maxRecDepth = 8;
    int16_t maxOctDepth = 5;
    int16_t maxIntersections = 3;
    double luminosityLimit = 0.01;
    int16_t resolutionY = 60;
    int16_t resolutionX = 80;

    // The profile owner and the write-back flag of the settings part; the destructor writes
    // the options back only with an owner and the flag set.
    TModule* besitzer = nullptr;
    int16_t zurueckschreiben = 0;

    // Built-in defaults, no owner: nothing is written back.
    TRenderOptionen();
    // TRenderOptionen::Laden: built-in defaults, then the option keys of the profile section
    // "Tessarund" (a missing or invalid value keeps the default); written back at destruction.
    explicit TRenderOptionen(TModule* owner);
    ~TRenderOptionen();
    TRenderOptionen(const TRenderOptionen&) = delete;
    TRenderOptionen& operator=(const TRenderOptionen&) = delete;

    void Standardwerte();
    // Copies every option field, not the owner.
    void Kopieren(const TRenderOptionen& andere);
    // Reads the option keys from the profile (what the loading constructor does after the
    // defaults).
    void LiesProfil();
    // Writes the option keys to the profile, whatever the owner.
    void SchreibeProfil() const;

    // 1..64; else 0 and the old value stays.
    int16_t SetMaxRecDepth(int16_t wert);
    // 1..16.
    int16_t SetMaxOctDepth(int16_t wert);
    // At least 1.
    int16_t SetMaxIntersections(int16_t wert);
    // 0 < value <= 1.
    int16_t SetLuminositylimit(double wert);
    // 2..4096.
    int16_t SetResolutionX(int16_t wert);
    int16_t SetResolutionY(int16_t wert);
};
