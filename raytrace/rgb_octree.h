#pragma once
// Colour reduction of a 24-bit BMP file to an 8-bit one: every pixel goes into a colour octree
// that keeps at most 255 leaves, each leaf becomes one palette colour.

#include <cstdint>

class TFortschrittsAnzeige;

struct TRGBOctreeKnoten {
    int16_t level = 0;
    int16_t leaf = 0;
    uint32_t count = 0;
    int16_t paletteIndex = 0;
    uint64_t sumR = 0, sumG = 0, sumB = 0;
    TRGBOctreeKnoten* nextReducible = nullptr;
    TRGBOctreeKnoten* children[8] = {};

    ~TRGBOctreeKnoten();
};

class TRGBOctree {
public:
    // Builds the tree from every pixel of the 24-bit file; the progress window may be none.
    TRGBOctree(const char* pfad, TFortschrittsAnzeige* fortschritt);
    ~TRGBOctree();
    TRGBOctree(const TRGBOctree&) = delete;
    TRGBOctree& operator=(const TRGBOctree&) = delete;

    // Computes the palette and writes the 8-bit target from the source; 1 on success.
    int16_t SchreibeBitmap(const char* quelle, const char* ziel);

    TRGBOctreeKnoten* Einfuegen(TRGBOctreeKnoten* knoten, const uint8_t farbe[3], int16_t level);
    void Reduziere();
    void ErzeugePalette(TRGBOctreeKnoten* knoten, int& index);
    int16_t Farbindex(const TRGBOctreeKnoten* knoten, const uint8_t farbe[3]) const;

    int16_t AnzahlBlaetter() const { return leafCount; }

    TRGBOctreeKnoten* root = nullptr;
    int32_t palette[256][3] = {};
    TFortschrittsAnzeige* progress;
    int16_t leafCount = 0;
    int16_t leafLevel = 8;
    TRGBOctreeKnoten* reducible[9] = {};

private:
    void Text(const char* text);
};
