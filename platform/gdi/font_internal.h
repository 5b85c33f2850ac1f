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
    int advance = 0;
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

    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    int height() const { return ascent + descent; }
    const Glyph& glyph(char32_t c);
};

// The Windows character set's meaning of a byte.
char32_t cp1252(unsigned char c);

} // namespace platform::gdi
