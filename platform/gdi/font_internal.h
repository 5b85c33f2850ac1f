#pragma once
// Internal to GDI: a font as the engine uses it, a FreeType face at one size with its
// metrics and rendered glyphs.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

struct Glyph {
    int advance = 0;       // whole pixels (GetCharWidth)
    long advance26 = 0;    // unhinted, in 1/64 pixel: what text layout moves the pen by
    int left = 0, top = 0; // bitmap offset from the pen position on the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits; // one byte per pixel, 1 = ink
};

struct FontFace {
    FT_Face face = nullptr;
    std::string faceName;
    int ascent = 13, descent = 3, internalLeading = 0, externalLeading = 0;
    int aveWidth = 8, maxWidth = 16;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    int underlinePos = 2, underlineThickness = 1, strikePos = 4;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::string family; // the fontconfig family the glyphs come from
    double emPixels = 13;

    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    int height() const { return ascent + descent; }
    const Glyph& glyph(char32_t c);
};

// The one advance rule of text layout: each character moves the pen by its glyph's unhinted
// advance rounded to the pixel (plus the character extra), so a letter is as wide wherever it
// stands and extents add up character by character.
class Pen {
public:
    Pen(FontFace& face, int extra) : face_(face), extra_(extra) {}
    int x() const { return x_; }
    int advance(char32_t c) {
        int a = face_.glyph(c).advance + extra_;
        x_ += a;
        return a;
    }
    // A tab: the pen goes to the stop.
    int advanceTo(int stop) {
        int a = stop - x_;
        x_ = stop;
        return a;
    }

private:
    FontFace& face_;
    int extra_;
    int x_ = 0;
};

// The Windows character set's meaning of a byte.
char32_t cp1252(unsigned char c);

} // namespace platform::gdi
