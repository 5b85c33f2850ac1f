// TrueType glyph outlines in the platform's native record form, A/B/C widths, and the font
// families the engine offers.

#include "platform/gdi/font_internal.h"
#include FT_OUTLINE_H

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

// Codes up to 0xFF are read as Windows-1252 bytes, so 0x80 goes through the table; larger values
// are taken as code points unchanged.
char32_t codeOf(UINT ch) {
    return ch <= 0xFF ? cp1252(static_cast<unsigned char>(ch)) : static_cast<char32_t>(ch);
}

double fixedValue(FIXED f) {
    return f.value + f.fract / 65536.0;
}

// Rounds to the nearest 1/65536 and clamps to the 32-bit range before splitting. The fraction is
// unsigned and counts upwards from value, so -1.5 becomes raw -98304, bits 0xFFFE8000, value -2
// and fract 0x8000; fixedValue adds them back to -1.5.
FIXED toFixed(double v) {
    long long raw = std::llround(v * 65536.0);
    raw = std::clamp(raw, -0x80000000LL, 0x7FFFFFFFLL);
    auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(raw));
    FIXED f;
    f.fract = static_cast<WORD>(bits & 0xFFFF);
    f.value = static_cast<std::int16_t>(bits >> 16);
    return f;
}

// Loads the hinted outline of a character; false when the face has no such glyph outline.
bool loadOutline(FontFace& face, char32_t c) {
    if (!face.face) return false;
    // Embedded bitmaps are excluded so that a scalable glyph arrives as points. The result stays
    // in the face's single glyph slot, and the next load overwrites it.
    if (FT_Load_Char(face.face, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return false;
    return face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// Appends the native records of a FreeType outline: per contour a polygon header, then line
// records for runs of on-curve points and spline records for off-curve runs ending on the
// curve; every contour is closed back to its start point.
void nativeRecords(const FT_Outline& outline, const MAT2& m, std::vector<BYTE>& out) {
    // FreeType coordinates are 26.6 fixed point, so 96 means 1.5 pixels. The matrix is applied
    // after that conversion, with x taking eM11 and eM21 and y taking eM12 and eM22.
    auto point = [&](const FT_Vector& v) {
        double x = v.x / 64.0, y = v.y / 64.0;
        POINTFX p;
        p.x = toFixed(fixedValue(m.eM11) * x + fixedValue(m.eM21) * y);
        p.y = toFixed(fixedValue(m.eM12) * x + fixedValue(m.eM22) * y);
        return p;
    };
    auto append = [&](const void* data, std::size_t n) {
        const BYTE* b = static_cast<const BYTE*>(data);
        out.insert(out.end(), b, b + n);
    };
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of each contour's last point, inclusive, so the next contour
        // starts at last + 1, even after an empty one.
        int last = outline.contours[c];
        int n = last - first + 1;
        if (n <= 0) {
            first = last + 1;
            continue;
        }
        auto on = [&](int i) { return FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON; };
        // Start on the curve: the first on-curve point, or the middle of two control points.
        struct Pt {
            FT_Vector v;
            bool on;
        };
        // Holds the points that follow start, in contour order and with start itself appended. A
        // rectangle of four on-curve points thus gives the header's start plus one line record of
        // four points.
        std::vector<Pt> seq;
        FT_Vector start;
        if (on(first)) {
            start = outline.points[first];
            for (int i = first + 1; i <= last; ++i)
                seq.push_back({outline.points[i], on(i)});
        } else if (on(last)) {
            start = outline.points[last];
            for (int i = first; i < last; ++i)
                seq.push_back({outline.points[i], on(i)});
        } else {
            // With control points at both ends, the curve passes through their midpoint: x values
            // 100 and 200 start it at 150. Both points stay in seq as controls.
            start.x = (outline.points[first].x + outline.points[last].x) / 2;
            start.y = (outline.points[first].y + outline.points[last].y) / 2;
            for (int i = first; i <= last; ++i)
                seq.push_back({outline.points[i], on(i)});
        }
        seq.push_back({start, true});

        std::size_t headerAt = out.size();
        TTPOLYGONHEADER header;
        header.dwType = TT_POLYGON_TYPE;
        header.pfxStart = point(start);
        append(&header, sizeof header);
        std::size_t i = 0;
        // An on-curve point that ends a spline belongs to that spline's record, and a following
        // line run begins with the point after it. On, off, off, on, on yields a line of one
        // point, a spline of three and a line of one.
        while (i < seq.size()) {
            std::vector<POINTFX> pts;
            WORD type;
            if (seq[i].on) {
                type = TT_PRIM_LINE;
                while (i < seq.size() && seq[i].on)
                    pts.push_back(point(seq[i++].v));
            } else {
                type = TT_PRIM_QSPLINE;
                while (i < seq.size() && !seq[i].on)
                    pts.push_back(point(seq[i++].v));
                pts.push_back(point(seq[i++].v)); // the closing point is always on the curve
            }
            WORD head[2] = {type, static_cast<WORD>(pts.size())};
            append(head, sizeof head);
            append(pts.data(), pts.size() * sizeof(POINTFX));
        }
        DWORD cb = static_cast<DWORD>(out.size() - headerAt);
        // The byte count is known only once the contour's records are written. It is patched
        // through an offset because appending may have moved the vector's storage, and it lands on
        // cb, the header's first member.
        std::memcpy(out.data() + headerAt, &cb, sizeof cb);
        first = last + 1;
    }
}

// Passing haveOutline as false keeps a null face.face from being touched. Glyphs without points
// get a 1 by 1 box at the origin but keep their advance.
GLYPHMETRICS metricsOf(FontFace& face, char32_t c, bool haveOutline) {
    GLYPHMETRICS gm;
    gm.gmCellIncX = static_cast<std::int16_t>(face.glyph(c).advance);
    if (!haveOutline || face.face->glyph->outline.n_points == 0) {
        gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
        gm.gmptGlyphOrigin = POINT{0, 0};
        return gm;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face.face->glyph->outline, &box);
    // Rounds the box outwards to whole pixels: 26.6 bounds of -10 and 130 become -1 and 3, a width
    // of 4. The origin is the top left corner, so it takes yMax.
    long xMin = box.xMin >> 6, xMax = (box.xMax + 63) >> 6;
    long yMin = box.yMin >> 6, yMax = (box.yMax + 63) >> 6;
    gm.gmBlackBoxX = static_cast<UINT>(std::max(1L, xMax - xMin));
    gm.gmBlackBoxY = static_cast<UINT>(std::max(1L, yMax - yMin));
    gm.gmptGlyphOrigin = POINT{static_cast<int>(xMin), static_cast<int>(yMax)};
    return gm;
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

// A null buffer or zero size asks for the byte count, and a blank glyph answers 0, which differs
// from GDI_ERROR. Metrics are filled before the buffer is checked, so a size query delivers them
// too.
DWORD GetGlyphOutline(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size,
                      void* buffer, const MAT2* matrix) {
    DcObject* dc = findDc(hdc);
    if (!dc || !matrix || (format != GGO_NATIVE && format != GGO_METRICS)) return GDI_ERROR;
    auto face = currentFace(dc);
    char32_t c = codeOf(ch);
    bool have = loadOutline(*face, c);
    // Only a real face that fails to yield an outline is an error; without a FreeType face the
    // call goes on with no records and the blank box.
    if (!have && face->face) return GDI_ERROR;
    std::vector<BYTE> records;
    if (have) nativeRecords(face->face->glyph->outline, *matrix, records);
    if (metrics) *metrics = metricsOf(*face, c, have);
    if (format == GGO_METRICS) return 1;
    if (!buffer || size == 0) return static_cast<DWORD>(records.size());
    if (size < records.size()) return GDI_ERROR;
    std::memcpy(buffer, records.data(), records.size());
    return static_cast<DWORD>(records.size());
}

// The caller's array needs last - first + 1 entries, as results are indexed from first.
BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* widths) {
    DcObject* dc = findDc(hdc);
    if (!dc || !widths || last < first || last - first > 0xFFFF) return FALSE;
    auto face = currentFace(dc);
    for (UINT ch = first; ch <= last; ++ch) {
        char32_t c = codeOf(ch);
        GLYPHMETRICS gm = metricsOf(*face, c, loadOutline(*face, c));
        ABC& abc = widths[ch - first];
        abc.abcA = gm.gmptGlyphOrigin.x;
        abc.abcB = gm.gmBlackBoxX;
        // C is the remainder, so A + B + C equals the advance and C may be negative. A blank with
        // advance 16 gives 0, 1 and 15.
        abc.abcC = gm.gmCellIncX - abc.abcA - static_cast<int>(abc.abcB);
    }
    return TRUE;
}

namespace {

const char* const families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};

// Describes one style to the callback, measuring it by selecting a temporary font into the
// caller's DC, or into a memory DC when hdc is null. lf and tm are locals, so the callback must
// copy what it wants to keep.
int offer(HDC hdc, const char* family, int weight, bool italic, FONTENUMPROC proc, LPARAM data) {
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfHeight = 16;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    bool mono = std::strstr(family, "Mono") != nullptr;
    bool serif = std::strstr(family, "Serif") != nullptr;
    lf.lfPitchAndFamily = static_cast<BYTE>(
        mono ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS)));
    HFONT font = CreateFontIndirect(&lf);
    HDC probe = hdc ? hdc : CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(probe, font);
    TEXTMETRIC tm;
    GetTextMetrics(probe, &tm);
    // The previous font goes back before the temporary one is deleted, since a font must not be
    // deleted while selected into a DC.
    SelectObject(probe, old);
    if (!hdc) DeleteDC(probe);
    DeleteObject(font);
    return proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
}

bool sameName(const char* a, const char* b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Without a family name, each family is offered once in its regular style; with one, the match is
// offered in four styles. A zero from the callback ends the enumeration, and an unknown name
// returns 1 without any callback.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
    if (!proc) return 0;
    int result = 1;
    for (const char* f : families) {
        if (!family) {
            result = offer(dc, f, FW_NORMAL, false, proc, data);
        } else if (sameName(family, f)) {
            for (auto [weight, italic] : {std::pair{FW_NORMAL, false}, std::pair{FW_BOLD, false},
                                          std::pair{FW_NORMAL, true}, std::pair{FW_BOLD, true}}) {
                result = offer(dc, f, weight, italic, proc, data);
                if (!result) return 0;
            }
        }
        if (!result) return 0;
    }
    return result;
}

int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
    return EnumFontFamilies(dc, face, proc, data);
}
