// Fonts and text: LOGFONTs map to the DejaVu TrueType faces found through fontconfig, glyphs
// are rendered with FreeType without antialiasing, and metrics come from the hinted glyphs so
// they are the same on every run.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/gdi/font_internal.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

namespace {

// The system font: a 16-pixel cell, as on the platform, whose letters are drawn at 11 pixels
// in the condensed bold cut so that texts fit where the dialog units of its 8 x 16 average
// character put them.
constexpr int systemCellHeight = 16;
// Goes with a cell of 16; makeFace scales other heights in the same ratio, so a cell of 32 gets
// letters of 22 pixels.
constexpr double systemEmPixels = 11;

// Started on first use and kept for the life of the process. A failed start is kept as well and
// gives null, which makeFace and averageLetterWidth check for.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// Asks fontconfig for the file of a family in a given cut and remembers the answer under a key
// such as "DejaVu Sans/bi". fontconfig picks the closest font it has, so the file can belong to
// another family when the wanted one is not installed.
std::string fontFile(const char* family, bool bold, bool italic) {
    static std::map<std::string, std::string> cache;
    std::string key = std::string(family) + (bold ? "/b" : "/r") + (italic ? "i" : "");
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string file;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions have to come before FcFontMatch, which expects a pattern completed
        // with the configuration's rules and the defaults.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to the match pattern, so it is copied into the string before that
            // pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // An empty result is stored too, so a search that failed is not repeated.
    cache[key] = file;
    return file;
}

// What stands for a requested face. The platform's dialog faces ("System", "Helv", "MS Sans
// Serif") are drawn in the condensed cut, so that texts fit the rectangles the templates give
// them, while their average width (and so the dialog base units) is the normal cut's. The
// system font is bold, as on the platform.
struct FaceChoice {
    const char* family;        // drawn
    const char* metricsFamily; // gives the average character width
    bool bold = false;         // whatever the weight asked
    bool system = false;
};

// The order of the tests decides. "MS Sans Serif" contains "serif", but the word "sans" keeps it
// out of the serif branch and it reaches the dialog faces below; "MS Serif" stays with the serif
// font. Without a face name the low two bits of lfPitchAndFamily (pitch) and its high four bits
// (family) choose.
FaceChoice familyFor(const LOGFONT& lf) {
    QString face = QString::fromUtf8(lf.lfFaceName).trimmed().toLower();
    if (face.startsWith("courier") || face == "fixedsys" || face == "terminal" ||
        face.contains("mono") || (face.isEmpty() && (lf.lfPitchAndFamily & 3) == FIXED_PITCH) ||
        (face.isEmpty() && (lf.lfPitchAndFamily & 0xF0) == FF_MODERN))
        return {"DejaVu Sans Mono", "DejaVu Sans Mono"};
    if (face.startsWith("tms") || face.startsWith("times") || face.contains("roman") ||
        (face.contains("serif") && !face.contains("sans")) ||
        (face.isEmpty() && (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN))
        return {"DejaVu Serif", "DejaVu Serif"};
    if (face == "system") return {"DejaVu Sans Condensed", "DejaVu Sans", true, true};
    if (face.startsWith("helv") || face == "ms sans serif")
        return {"DejaVu Sans Condensed", "DejaVu Sans"};
    return {"DejaVu Sans", "DejaVu Sans"};
}

// The rounded average advance of the 52 letters of a face file at a size, as the platform
// measures the average character; 0 when the file does not load.
int averageLetterWidth(const std::string& file, double emPixels) {
    FT_Face face = nullptr;
    if (file.empty() || !library() || FT_New_Face(library(), file.c_str(), 0, &face) != 0) return 0;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 11 pixels become 704. The width
    // of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72);
    long sum26 = 0;
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        for (char32_t k : {c, static_cast<char32_t>(c + 32)})
            if (FT_Load_Char(face, k, FT_LOAD_NO_HINTING) == 0)
                sum26 += face->glyph->linearHoriAdvance >> 10;
    FT_Done_Face(face);
    // Adding half the divisor rounds to the nearest pixel: an average of 6.5 gives a sum of 21632,
    // and (21632 + 1664) / 3328 is 7.
    return static_cast<int>((sum26 + 26 * 64) / (52 * 64));
}

} // namespace

// Outside 0x80 to 0x9F the Windows character set and Unicode agree, so those bytes pass through
// unchanged. Within that range positions without a character of their own map to themselves.
char32_t cp1252(unsigned char c) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0) return high[c - 0x80];
    return c;
}

namespace {

// UTF-8 text, with bytes that do not form UTF-8 read as the Windows character set.
std::u32string decode(const char* text, int count) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < count) {
        unsigned char c = s[i];
        // The leading bits give the length of the sequence. A length of 0 marks a byte that can't
        // start one, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by count is treated as invalid, so no byte behind the text is read.
        bool ok = len > 0 && i + len <= count;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms and values beyond Unicode. C0 80, for example, would decode to 0,
        // which needs a single byte, so its two bytes are read as Windows characters instead.
        if (ok && len > 1 &&
            (cp < (len == 2   ? 0x80u
                   : len == 3 ? 0x800u
                              : 0x10000u) ||
             cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            out.push_back(cp1252(c));
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Chooses the font file, sets its size from lfHeight and derives the metrics from it. The steps
// depend on one another: glyphs may be loaded only once the size is set, and the average and
// maximum widths need the glyphs.
std::shared_ptr<FontFace> makeFace(const LOGFONT& lf) {
    auto f = std::make_shared<FontFace>();
    f->faceName = lf.lfFaceName[0] ? lf.lfFaceName : "System";
    f->weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    f->italic = lf.lfItalic != 0;
    f->underline = lf.lfUnderline != 0;
    f->strikeOut = lf.lfStrikeOut != 0;
    FaceChoice choice = familyFor(lf);
    const char* family = choice.family;
    // Raises the weight before the cut is chosen, so the system font gets the bold file even when
    // a light weight was asked for. Heavier requests keep their weight.
    if (choice.bold) f->weight = std::max(f->weight, static_cast<int>(FW_BOLD));
    f->family = family;
    f->pitchAndFamily = std::strcmp(family, "DejaVu Sans Mono") == 0 ? (FIXED_PITCH | FF_MODERN)
                        : std::strcmp(family, "DejaVu Serif") == 0   ? (VARIABLE_PITCH | FF_ROMAN)
                                                                     : (VARIABLE_PITCH | FF_SWISS);
    bool bold = f->weight >= FW_SEMIBOLD;
    std::string file = fontFile(family, bold, f->italic);
    FT_Library lib = library();
    if (!lib || file.empty() || FT_New_Face(lib, file.c_str(), 0, &f->face) != 0) {
        f->face = nullptr;
        return f; // no font: fixed metrics, nothing drawn
    }
    FT_Face face = f->face;
    double upem = face->units_per_EM;
    // The descender lies below the baseline and is negative, while descents are counted as
    // positive here.
    double winAscent = face->ascender, winDescent = -face->descender;
    // The Windows ascent and descent define the cell on the platform, so they take precedence when
    // the font has this table. The table belongs to the face and is not freed here.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    // Positive heights are cell heights, negative ones character (em) heights.
    int requested = lf.lfHeight == 0 ? systemCellHeight : lf.lfHeight;
    requested = std::clamp(requested, -1000, 1000);
    // In a face with 2000 units per em whose ascent and descent add up to 2400, a height of 24
    // gives an em of 20 pixels, the same as a height of -20.
    double emPixels = requested > 0 ? requested * upem / (winAscent + winDescent) : -requested;
    // The system font ignores the proportions of the file: a cell of 16 gives 11 pixels. A
    // character height of -13 counts as a cell of 13 * 16 / 13 = 16 and gives 11 as well.
    if (choice.system)
        emPixels = (requested > 0 ? requested : -requested * 16.0 / 13) * systemEmPixels /
                   systemCellHeight;
    emPixels = std::max(1.0, emPixels);
    f->emPixels = emPixels;
    // Must come before the first call of glyph(), which keeps what it renders; glyphs loaded
    // earlier would stay at the wrong size.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72);
    f->ascent = static_cast<int>(std::lround(winAscent * emPixels / upem));
    f->descent = static_cast<int>(std::lround(winDescent * emPixels / upem));
    if (choice.system) {
        // The cell is the platform's; the smaller letters sit on its baseline.
        int cell =
            requested > 0 ? requested : static_cast<int>(std::lround(-requested * 16.0 / 13));
        f->ascent = static_cast<int>(std::lround(cell * winAscent / (winAscent + winDescent)));
        f->descent = std::max(0, cell - f->ascent);
    } else if (requested > 0) {
        // The descent takes up the rounding remainder, so that ascent and descent add up to the
        // requested cell as long as the ascent alone does not exceed it.
        f->descent = std::max(0, requested - f->ascent);
    }
    f->internalLeading = std::max(0, f->height() - static_cast<int>(std::lround(emPixels)));
    // FreeType gives the underline position as negative below the baseline; the sign is turned,
    // and at least one pixel keeps the line off the baseline.
    f->underlinePos =
        std::max(1, static_cast<int>(std::lround(-face->underline_position * emPixels / upem)));
    f->underlineThickness =
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * emPixels / upem)));
    f->strikePos = std::max(1, f->ascent / 3);
    long sum26 = 0;
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        sum26 += f->glyph(c).advance26 + f->glyph(c + 32).advance26;
    f->aveWidth = static_cast<int>((sum26 + 26 * 64) / (52 * 64));
    // Where the drawn cut differs from the one that gives the measure, the average width is taken
    // from the latter at the same size. If its file doesn't load, the result is 0 and the width of
    // the drawn letters stays.
    if (std::strcmp(choice.metricsFamily, family) != 0)
        if (int normal =
                averageLetterWidth(fontFile(choice.metricsFamily, bold, f->italic), emPixels))
            f->aveWidth = normal;
    f->maxWidth = 0;
    for (int c = 0x20; c <= 0xFF; ++c)
        f->maxWidth =
            std::max(f->maxWidth, f->glyph(cp1252(static_cast<unsigned char>(c))).advance);
    return f;
}

// Looks for the face in the font object first, then among the faces other fonts still hold, and
// builds one last. The map holds weak pointers, so it keeps no face alive; an expired entry is
// overwritten. The face stored in the object is not compared with its LOGFONT again, so that must
// not change afterwards.
std::shared_ptr<FontFace> faceFor(FontObject* font) {
    static std::map<std::string, std::weak_ptr<FontFace>> shared;
    if (font->face) return font->face;
    const LOGFONT& lf = font->font;
    // The key is the raw bytes of the LOGFONT. Two fonts that differ just in unused bytes, such as
    // those behind the end of the name, get separate faces, which costs memory but changes no
    // result.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = shared.find(key);
    if (it != shared.end())
        if (auto f = it->second.lock()) return font->face = f;
    font->face = makeFace(lf);
    shared[key] = font->face;
    return font->face;
}

// Holds one advance per character, and width is the sum of the advances. drawRun relies on both.
struct TextLayout {
    std::u32string chars;
    std::vector<int> advances; // device pixels
    int width = 0;
};

// Explicit distances in dx are logical and are read per decoded character. They replace the pen
// completely, so the extra character spacing does not apply to them.
TextLayout layout(DcObject* dc, FontFace& face, const std::u32string& chars, const int* dx) {
    TextLayout t;
    t.chars = chars;
    Pen pen(face, dc->s.charExtra);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        int a = dx ? toDeviceDx(dc, dx[i]) : pen.advance(chars[i]);
        t.advances.push_back(a);
        t.width += a;
    }
    return t;
}

// Draws a laid-out run with its top-left corner at (x, top) in device coordinates.
void drawRun(DcObject* dc, FontFace& face, const TextLayout& t, int x, int top,
             const QRect* clipRect, int underlineIndex, bool opaque) {
    QImage* img = dc->target();
    if (!img) return;
    QPoint o = dc->origin();
    // The clip in image coordinates, narrowed by clipRect when there is one. The pixel writes
    // below have no other bounds check, so they must stay inside these rectangles.
    std::vector<QRect> rects;
    for (QRect r : dc->clipRects()) {
        if (clipRect) r &= clipRect->translated(o);
        if (!r.isEmpty()) rects.push_back(r);
    }
    if (rects.empty()) return;
    QRect damaged;
    // Takes device coordinates and adds the surface origin. The colour is written directly, so the
    // raster operation of the DC has no effect on text. The top byte is set because RGB32 images
    // expect it to be 0xFF.
    auto put = [&](int dx, int dy, std::uint32_t v) {
        QPoint p(dx + o.x(), dy + o.y());
        for (const QRect& r : rects)
            if (r.contains(p)) {
                reinterpret_cast<std::uint32_t*>(img->scanLine(p.y()))[p.x()] = 0xFF000000u | v;
                damaged |= QRect(p, QSize(1, 1));
                return;
            }
    };
    std::uint32_t ink = devicePixel(dc, dc->s.textColor);
    // The background goes first so that the ink lies on top. It covers the advance width and the
    // full height of the run, while parts of glyphs that reach beyond it are still drawn.
    if (opaque) {
        std::uint32_t back = devicePixel(dc, dc->s.bkColor);
        QRect cell(x, top, t.width, face.height());
        for (const QRect& r : rects) {
            QRect part = r & cell.translated(o);
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int xx = part.left(); xx <= part.right(); ++xx)
                    reinterpret_cast<std::uint32_t*>(img->scanLine(y))[xx] = 0xFF000000u | back;
            damaged |= part;
        }
    }
    // Glyph tops are counted upwards from the baseline. With top 10 and an ascent of 12 the
    // baseline is 22, and a glyph with a top of 9 starts in row 13.
    int baseline = top + face.ascent;
    int pen = x;
    for (std::size_t i = 0; i < t.chars.size(); ++i) {
        const Glyph& g = face.glyph(t.chars[i]);
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.bits[static_cast<std::size_t>(gy * g.width + gx)])
                    put(pen + g.left + gx, baseline - g.top + gy, ink);
        // An underlineIndex of -1 matches no character. The lines span the advance, not the glyph,
        // so they run on through blanks.
        bool under = face.underline || static_cast<int>(i) == underlineIndex;
        for (int k = 0; under && k < face.underlineThickness; ++k)
            for (int ux = 0; ux < t.advances[i]; ++ux)
                put(pen + ux, baseline + face.underlinePos + k, ink);
        for (int ux = 0; face.strikeOut && ux < t.advances[i]; ++ux)
            put(pen + ux, baseline - face.strikePos, ink);
        pen += t.advances[i];
    }
    // Reported once for the whole run, in image coordinates, as the rectangle around everything
    // written.
    dc->damage(damaged);
}

int textLength(LPCSTR text, int count) {
    if (!text) return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

} // namespace

// Renders a character on first use and keeps it, including the empty glyph of a character that
// failed to load, so a failure is not tried again. Without a font file it is 8 pixels wide and has
// no bits.
const Glyph& FontFace::glyph(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    if (!face) {
        g.advance = 8;
        g.advance26 = 8 * 64;
    } else if (FT_Load_Char(face, c, FT_LOAD_TARGET_LIGHT) == 0 &&
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        // Hinted vertically only: the shapes keep their design widths and spacing.
        FT_GlyphSlot slot = face->glyph;
        // The unhinted advance in 1/64 pixel, then rounded to whole pixels: 6.6 pixels give 422,
        // and (422 + 32) >> 6 is 7.
        g.advance26 = slot->linearHoriAdvance >> 10;
        g.advance = static_cast<int>((g.advance26 + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.bits.assign(static_cast<std::size_t>(g.width * g.height), 0);
        for (int y = 0; y < g.height; ++y) {
            // Rows are found through the pitch, since FreeType may pad them beyond the width.
            const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
            // Unpacks to one byte per pixel. The highest bit is the leftmost pixel, so x = 10 is
            // read from byte 1 with a shift of 5.
            for (int x = 0; x < g.width; ++x)
                g.bits[static_cast<std::size_t>(y * g.width + x)] =
                    (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return glyphs.emplace(c, std::move(g)).first->second;
}

// Falls back to the stock system font when the DC's handle names no font. The shared pointer lets
// the caller go on using the face for as long as it holds it.
std::shared_ptr<FontFace> currentFace(DcObject* dc) {
    auto* font = find<FontObject>(dc->s.font, OBJ_FONT);
    if (!font) font = find<FontObject>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    return faceFor(font);
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count,
             const int* dx) {
    DcObject* dc = findDc(hdc);
    // No text with a count of 0 is allowed, since the call may be there just to paint the opaque
    // rectangle.
    if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
    auto face = currentFace(dc);
    TextLayout t = layout(dc, *face, decode(text, count), dx);
    UINT align = dc->s.textAlign;
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    QPoint ref = (align & TA_UPDATECP) ? toDevice(dc, dc->s.cp.x, dc->s.cp.y) : toDevice(dc, x, y);
    int left = ref.x();
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal
    // alignment.
    switch (align & TA_CENTER) {
    case TA_RIGHT:
        left -= t.width;
        break;
    case TA_CENTER:
        left -= t.width / 2;
        break;
    default:
        break;
    }
    int top = ref.y();
    // TA_BASELINE contains the bit of TA_BOTTOM, so it has to be compared in full and tested
    // first; otherwise baseline text would be placed like bottom-aligned text.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= face->ascent;
    else if (align & TA_BOTTOM)
        top -= face->height();
    QRect clip;
    if (rect) {
        QPoint a = toDevice(dc, rect->left, rect->top), b = toDevice(dc, rect->right, rect->bottom);
        // A QRect built from two points includes both, whereas a RECT leaves out its right and
        // bottom edge: 10 to 20 becomes the pixels 10 to 19. Normalizing first handles mappings
        // that mirror an axis.
        clip = QRect(a, b).normalized().adjusted(0, 0, -1, -1);
        if (options & ETO_OPAQUE) {
            BrushSampler back;
            back.kind = BrushSampler::Solid;
            back.color = devicePixel(dc, dc->s.bkColor);
            Coverage cov(reachable(dc, clip, 0));
            std::fill(cov.cells.begin(), cov.cells.end(), 1);
            // The rectangle is to replace what lies below it whatever raster operation is
            // selected, so the DC's own operation is set aside for this one call and put back.
            int rop = dc->s.rop2;
            dc->s.rop2 = R2_COPYPEN;
            composite(dc, cov, back);
            dc->s.rop2 = rop;
        }
    }
    bool clipped = rect && (options & ETO_CLIPPED);
    drawRun(dc, *face, t, left, top, clipped ? &clip : nullptr, -1, dc->s.bkMode == OPAQUE);
    // The position moves by the text width in device pixels and is then mapped back: forward for
    // left-aligned text, backward for right-aligned text and not at all for centred text. The old
    // logical y is kept, so the round trip can't shift it.
    if (align & TA_UPDATECP) {
        int move = (align & TA_CENTER) == TA_RIGHT    ? -t.width
                   : (align & TA_CENTER) == TA_CENTER ? 0
                                                      : t.width;
        QPoint d = toDevice(dc, dc->s.cp.x, dc->s.cp.y) + QPoint(move, 0);
        QPoint l = toLogical(dc, d.x(), d.y());
        dc->s.cp = POINT{l.x(), dc->s.cp.y};
    }
    return TRUE;
}

// underline is an index into chars, counted after the prefixes are gone; -1 means no underlined
// character.
struct DrawLine {
    std::u32string chars;
    int underline = -1;
};

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
DrawLine stripPrefix(const std::u32string& s, bool prefix) {
    DrawLine line;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (prefix && s[i] == U'&') {
            if (i + 1 < s.size() && s[i + 1] == U'&') {
                line.chars.push_back(U'&');
                ++i;
            } else if (i + 1 < s.size()) {
                line.underline = static_cast<int>(line.chars.size());
            }
            continue;
        }
        line.chars.push_back(s[i]);
    }
    return line;
}

} // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    return textOut(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    // A count too large for int turns negative here, and textOut refuses it.
    return textOut(dc, x, y, options, rect, text, static_cast<int>(count), dx);
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    DcObject* dc = findDc(hdc);
    if (!dc || !rect) return 0;
    int n = textLength(text, count);
    auto face = currentFace(dc);
    std::u32string all = decode(text ? text : "", n);
    bool prefix = !(format & DT_NOPREFIX);
    int lineHeight = face->height() + ((format & DT_EXTERNALLEADING) ? face->externalLeading : 0);
    // From here on the layout works in device pixels. The box is built from the smaller corner and
    // the absolute size, so a mirrored mapping still gives a proper rectangle.
    QPoint a = toDevice(dc, rect->left, rect->top), b = toDevice(dc, rect->right, rect->bottom);
    QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
              QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));

    // Advance of a character at line position x; tabs go to the next stop every eight
    // average characters.
    int tabStop = std::max(1, 8 * face->aveWidth);
    auto advanceAt = [&](Pen& pen, char32_t c) {
        // With stops every 48 pixels, a tab at 50 goes to (50 / 48 + 1) * 48 = 96. A tab exactly
        // on a stop goes on to the next one.
        if (c == U'\t' && (format & DT_EXPANDTABS))
            return pen.advanceTo((pen.x() / tabStop + 1) * tabStop);
        return pen.advance(c);
    };
    // Measures with the same advanceAt that the drawing loop uses, so wrapping, alignment and
    // output agree on the width.
    auto widthOf = [&](const std::u32string& s) {
        Pen pen(*face, dc->s.charExtra);
        for (char32_t c : s)
            advanceAt(pen, c);
        return pen.x();
    };

    // Split into lines: at line breaks unless single-line, and at blanks when words wrap.
    std::vector<std::u32string> paragraphs;
    // Line breaks are dropped without a blank in their place, so the words on both sides join.
    if (format & DT_SINGLELINE) {
        std::u32string one;
        for (char32_t c : all)
            if (c != U'\r' && c != U'\n') one.push_back(c);
        paragraphs.push_back(one);
    } else {
        std::u32string cur;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == U'\r' || all[i] == U'\n') {
                // A carriage return with a line feed counts as one break. A break at the end of
                // the text leaves an empty last line, which adds to the height.
                if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
                paragraphs.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(all[i]);
            }
        }
        paragraphs.push_back(cur);
    }
    std::vector<DrawLine> lines;
    for (const auto& p : paragraphs) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(stripPrefix(p, prefix));
            continue;
        }
        std::size_t start = 0;
        while (true) {
            // Take words while the line fits; a word wider than the box stands alone.
            std::size_t end = start, lastFit = std::u32string::npos;
            while (end <= p.size()) {
                std::size_t next = p.find(U' ', end);
                if (next == std::u32string::npos) next = p.size();
                // The whole stretch from the line start is measured without its prefixes. At 8
                // pixels a letter and a box of 60, "one two three" takes "one two" (56), refuses
                // the full text (104) and puts "three" on the next line.
                if (widthOf(stripPrefix(p.substr(start, next - start), prefix).chars) <=
                        box.width() ||
                    lastFit == std::u32string::npos)
                    lastFit = next;
                else
                    break;
                if (next == p.size()) break;
                end = next + 1;
            }
            lines.push_back(stripPrefix(p.substr(start, lastFit - start), prefix));
            if (lastFit >= p.size()) break;
            start = lastFit;
            // The blanks at the break belong to neither line. Skipping them also guarantees
            // progress, and blanks at the end of a paragraph produce no further line.
            while (start < p.size() && p[start] == U' ')
                ++start;
            if (start >= p.size()) break;
        }
    }

    int total = lineHeight * static_cast<int>(lines.size());
    int top = box.top();
    // Vertical placement applies to single-line text; other text starts at the top of the box.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = box.bottom() + 1 - lineHeight;
    }
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines)
            widest = std::max(widest, widthOf(l.chars));
        // With word wrapping the width of the rectangle stays, unless a single word is wider than
        // the box. Nothing is drawn in this mode.
        if (!(format & DT_WORDBREAK) || widest > box.width()) rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    QRect clip = box;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DrawLine& l = lines[i];
        std::u32string shown;
        std::vector<int> advances;
        TextLayout t;
        Pen pen(*face, dc->s.charExtra);
        for (char32_t c : l.chars) {
            int w = advanceAt(pen, c);
            // A tab becomes a blank that keeps the width of the tab, so no glyph is drawn for it
            // while background and underline still cover the gap.
            t.chars.push_back(c == U'\t' ? U' ' : c);
            t.advances.push_back(w);
            t.width += w;
        }
        int left = box.left();
        if (format & DT_CENTER)
            left = box.left() + (box.width() - t.width) / 2;
        else if (format & DT_RIGHT)
            left = box.right() + 1 - t.width;
        drawRun(dc, *face, t, left, top + static_cast<int>(i) * lineHeight,
                (format & DT_NOCLIP) ? nullptr : &clip, l.underline, dc->s.bkMode == OPAQUE);
    }
    return total;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    DcObject* dc = findDc(hdc);
    if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
    auto face = currentFace(dc);
    TextLayout t = layout(dc, *face, decode(text, count), nullptr);
    // The size is the distance between two mapped points, so the origins cancel out; the absolute
    // value covers axes that run backwards.
    QPoint o = toLogical(dc, 0, 0), e = toLogical(dc, t.width, face->height());
    *size = SIZE{std::abs(e.x() - o.x()), std::abs(e.y() - o.y())};
    return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE s;
    if (!GetTextExtentPoint(dc, text, count, &s)) return 0;
    // Width in the low word and height in the high word, each cut to 16 bits: 56 x 16 gives
    // 0x00100038. A result of 0 stands for failure, but empty text can't be mistaken for it as
    // long as the height is not 0.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DcObject* dc = findDc(hdc);
    if (!dc || !tm) return FALSE;
    auto f = currentFace(dc);
    *tm = TEXTMETRIC{};
    tm->tmHeight = f->height();
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmInternalLeading = f->internalLeading;
    tm->tmExternalLeading = f->externalLeading;
    tm->tmAveCharWidth = f->aveWidth;
    tm->tmMaxCharWidth = f->maxWidth;
    // The weight as makeFace settled it, so the system font reports at least bold.
    tm->tmWeight = f->weight;
    tm->tmItalic = f->italic;
    tm->tmUnderlined = f->underline;
    tm->tmStruckOut = f->strikeOut;
    tm->tmFirstChar = 0x1E;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    // As on the platform, the "fixed pitch" bit is set for variable-pitch fonts.
    BYTE pitch = (f->pitchAndFamily & 3) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH;
    tm->tmPitchAndFamily =
        static_cast<BYTE>((f->pitchAndFamily & 0xF0) | pitch | TMPF_VECTOR | TMPF_TRUETYPE);
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
    DcObject* dc = findDc(hdc);
    if (!dc) return 0;
    auto f = currentFace(dc);
    int n = static_cast<int>(f->faceName.size());
    // Without a buffer the result is the size needed including the terminator; with one it is the
    // number of characters copied, without it. For "System" that is 7, and a buffer of 4 receives
    // "Sys" and returns 3.
    if (!face || size <= 0) return n + 1;
    int copied = std::min(n, size - 1);
    std::memcpy(face, f->faceName.data(), static_cast<std::size_t>(copied));
    face[copied] = 0;
    return copied;
}

// Both ends are included, so widths needs last - first + 1 entries. The extra character spacing of
// the DC is not added.
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
    DcObject* dc = findDc(hdc);
    if (!dc || !widths || last < first || last - first > 0xFFFF) return FALSE;
    auto f = currentFace(dc);
    for (UINT c = first; c <= last; ++c) {
        // Codes up to 0xFF are bytes of the Windows character set; higher ones are taken as
        // Unicode.
        char32_t ch = c <= 0xFF ? cp1252(static_cast<unsigned char>(c)) : static_cast<char32_t>(c);
        widths[c - first] = f->glyph(ch).advance;
    }
    return TRUE;
}

platform::gdi::FontChoice platform::gdi::fontChoice(HFONT font) {
    auto* object = find<FontObject>(font, OBJ_FONT);
    // An unknown handle gets the system font, as in currentFace; if that is missing too, the
    // defaults of FontChoice are returned.
    if (!object) object = find<FontObject>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    FontChoice c;
    if (!object) return c;
    auto f = faceFor(object);
    c.family = QString::fromStdString(f->family);
    c.emPixels = f->emPixels;
    // The same threshold by which makeFace picks the bold file, so widgets drawn with Qt use the
    // same cut.
    c.bold = f->weight >= FW_SEMIBOLD;
    c.italic = f->italic;
    c.underline = f->underline;
    return c;
}
