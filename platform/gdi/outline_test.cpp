/*
 * Exercises glyph outlines, character widths and font enumeration through the public GDI calls.
 * The outline tests select a large font with BigFont, ask for the buffer size, fetch the bytes and
 * decode them with parse into Polygon values. The sign of a polygon's area then separates outer
 * contours from holes, while curve types and coordinates show splines and matrix scaling.
 * Enumeration results are gathered by a callback that receives its vector through the LPARAM.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/test_canvas_internal.h"

using namespace platform::gdi;

namespace {

double value(FIXED f) {
    return f.value + f.fract / 65536.0;
}

struct Polygon {
    std::vector<std::pair<double, double>> points; // start, then every curve point
    std::vector<WORD> curveTypes;
    // The sum is twice the signed area: the unit square (0,0), (0,1), (1,1), (1,0) gives 2.
    // Control points count as corners, so curved shapes are approximate, but only the sign is
    // used. The repeated closing point adds nothing, as it equals the start.
    double area() const { // positive when clockwise with y upwards
        double a = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[(i + 1) % points.size()];
            a += (yi - yj) * (xi + xj);
        }
        return a;
    }
};

// Walks the native records the way a reader of them does, checking every size on the way.
std::vector<Polygon> parse(const std::vector<BYTE>& buffer) {
    std::vector<Polygon> out;
    std::size_t at = 0;
    while (at < buffer.size()) {
        TTPOLYGONHEADER h;
        EXPECT_LE(at + sizeof h, buffer.size());
        std::memcpy(&h, buffer.data() + at, sizeof h);
        EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
        EXPECT_LE(at + h.cb, buffer.size());
        Polygon p;
        p.points.emplace_back(value(h.pfxStart.x), value(h.pfxStart.y));
        // The header's cb counts the header itself, so curve records fill the range from at +
        // sizeof h up to at + h.cb.
        std::size_t c = at + sizeof h;
        while (c < at + h.cb) {
            WORD head[2];
            std::memcpy(head, buffer.data() + c, sizeof head);
            EXPECT_TRUE(head[0] == TT_PRIM_LINE || head[0] == TT_PRIM_QSPLINE);
            EXPECT_GT(head[1], 0);
            p.curveTypes.push_back(head[0]);
            for (int i = 0; i < head[1]; ++i) {
                POINTFX pt;
                std::memcpy(&pt, buffer.data() + c + 4 + 8 * i, sizeof pt);
                p.points.emplace_back(value(pt.x), value(pt.y));
            }
            // A curve record is a 4-byte head, type and count, plus 8 bytes for each point, so a
            // line of four points takes 36 bytes. The walk must land exactly on the polygon's end.
            c += 4 + 8u * head[1];
        }
        EXPECT_EQ(c, at + h.cb);
        out.push_back(p);
        at += h.cb;
    }
    return out;
}

MAT2 identity() {
    MAT2 m;
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

// Keeps a font selected for the length of a test. The destructor body runs before the canvas
// member is destroyed, so its DC still exists when the old font is put back and the new one
// deleted.
struct BigFont {
    Canvas canvas{4, 4};
    HFONT font;
    HGDIOBJ old;
    BigFont() {
        // A negative height asks for the em size rather than the cell height, here 64 pixels.
        font = CreateFont(-64, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                          VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
        old = SelectObject(canvas.dc, font);
    }
    ~BigFont() {
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
};

TEST(Outline, NativeRecordsDescribeOuterOutlinesAndHoles) {
    BigFont f;
    const MAT2 m = identity();
    struct Case {
        UINT ch;
        int outer, holes;
    };
    // Expected contours by shape: B has two holes, i has a stem and a dot, and 0xC4 is Ä in
    // Windows-1252, whose letter and two dots make three outer contours with one hole in the A.
    const Case cases[] = {{'O', 1, 1}, {'B', 1, 2}, {'i', 2, 0}, {'l', 1, 0}, {0xC4, 3, 1}};
    for (const Case& c : cases) {
        GLYPHMETRICS gm;
        // The first call, with no buffer, returns the size; the second must write exactly that
        // many bytes.
        DWORD size = GetGlyphOutline(f.canvas.dc, c.ch, GGO_NATIVE, &gm, 0, nullptr, &m);
        ASSERT_NE(size, GDI_ERROR);
        ASSERT_GT(size, 0u);
        std::vector<BYTE> buffer(size);
        ASSERT_EQ(GetGlyphOutline(f.canvas.dc, c.ch, GGO_NATIVE, &gm, size, buffer.data(), &m),
                  size);
        auto polys = parse(buffer);
        int outer = 0, holes = 0;
        // TrueType outer contours run clockwise and holes the other way, so a non-negative area
        // counts as outer.
        for (const Polygon& p : polys) {
            (p.area() >= 0 ? outer : holes) += 1;
            for (auto [x, y] : p.points) {
                // Points lie in the black box; control points may stand a little outside.
                EXPECT_GE(x, gm.gmptGlyphOrigin.x - 2.0);
                EXPECT_LE(x, gm.gmptGlyphOrigin.x + gm.gmBlackBoxX + 2.0);
                // The origin is the top of the box with y upwards, so the bottom lies gmBlackBoxY
                // below it.
                EXPECT_LE(y, gm.gmptGlyphOrigin.y + 2.0);
                EXPECT_GE(y, gm.gmptGlyphOrigin.y - static_cast<double>(gm.gmBlackBoxY) - 2.0);
            }
        }
        EXPECT_EQ(outer, c.outer) << static_cast<char>(c.ch);
        EXPECT_EQ(holes, c.holes) << static_cast<char>(c.ch);
        EXPECT_GT(gm.gmBlackBoxY, 30u);
    }
    // A round letter has spline records.
    GLYPHMETRICS gm;
    std::vector<BYTE> buffer(GetGlyphOutline(f.canvas.dc, 'O', GGO_NATIVE, &gm, 0, nullptr, &m));
    GetGlyphOutline(f.canvas.dc, 'O', GGO_NATIVE, &gm, static_cast<DWORD>(buffer.size()),
                    buffer.data(), &m);
    bool spline = false;
    for (const Polygon& p : parse(buffer))
        for (WORD t : p.curveTypes)
            spline |= t == TT_PRIM_QSPLINE;
    EXPECT_TRUE(spline);
    // Too small a buffer is refused.
    EXPECT_EQ(GetGlyphOutline(f.canvas.dc, 'O', GGO_NATIVE, &gm, 8, buffer.data(), &m), GDI_ERROR);
}

TEST(Outline, BlanksHaveNoOutlineAndWidthsAddUpToTheAdvance) {
    BigFont f;
    const MAT2 m = identity();
    GLYPHMETRICS gm;
    // A blank succeeds with zero bytes instead of GDI_ERROR, and its metrics are filled although
    // no buffer is passed.
    EXPECT_EQ(GetGlyphOutline(f.canvas.dc, ' ', GGO_NATIVE, &gm, 0, nullptr, &m), 0u);
    EXPECT_GT(gm.gmCellIncX, 0);
    const char* text = "Szene 3D";
    int total = 0;
    for (const char* p = text; *p; ++p) {
        ABC abc;
        auto ch = static_cast<UINT>(static_cast<unsigned char>(*p));
        ASSERT_TRUE(GetCharABCWidths(f.canvas.dc, ch, ch, &abc));
        int width;
        GetCharWidth(f.canvas.dc, ch, ch, &width);
        // Holds for the space in the text too, where the box is one pixel wide and C takes up the
        // rest of the advance.
        EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, width) << *p;
        total += width;
    }
    SIZE s;
    GetTextExtentPoint(f.canvas.dc, text, static_cast<int>(std::strlen(text)), &s);
    // The text extent has to be the plain sum of the character widths, with nothing added or
    // removed between neighbours.
    EXPECT_EQ(s.cx, total);
    // Scaling by the matrix doubles the outline.
    MAT2 twice = identity();
    twice.eM11.value = 2;
    twice.eM22.value = 2;
    GLYPHMETRICS a, b;
    std::vector<BYTE> one(GetGlyphOutline(f.canvas.dc, 'l', GGO_NATIVE, &a, 0, nullptr, &m));
    std::vector<BYTE> two(GetGlyphOutline(f.canvas.dc, 'l', GGO_NATIVE, &b, 0, nullptr, &twice));
    // The matrix moves points but does not change how they are grouped into records, so both
    // buffers have the same length.
    ASSERT_EQ(one.size(), two.size());
    GetGlyphOutline(f.canvas.dc, 'l', GGO_NATIVE, &a, static_cast<DWORD>(one.size()), one.data(),
                    &m);
    GetGlyphOutline(f.canvas.dc, 'l', GGO_NATIVE, &b, static_cast<DWORD>(two.size()), two.data(),
                    &twice);
    auto p1 = parse(one), p2 = parse(two);
    ASSERT_EQ(p1.size(), p2.size());
    // Doubling is exact because the 1/64 pixel steps of the outline fit into 16.16 values without
    // rounding. Index 1 is the first curve point after the start.
    EXPECT_DOUBLE_EQ(p2[0].points[1].first, 2 * p1[0].points[1].first);
    EXPECT_DOUBLE_EQ(p2[0].points[1].second, 2 * p1[0].points[1].second);
}

int collect(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM data) {
    auto* seen = reinterpret_cast<std::vector<std::string>*>(data);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(tm->tmHeight, 0);
    seen->push_back(std::string(lf->lfFaceName) + (lf->lfWeight >= FW_BOLD ? " B" : "") +
                    (lf->lfItalic ? " I" : ""));
    return seen->size() < 10 ? 1 : 0;
}

TEST(Outline, FontFamiliesCanBeEnumerated) {
    Canvas canvas(4, 4);
    std::vector<std::string> families;
    // The result is the last callback's return value, 1 here because the list stays short.
    EXPECT_EQ(EnumFontFamilies(canvas.dc, nullptr, collect, reinterpret_cast<LPARAM>(&families)),
              1);
    ASSERT_EQ(families.size(), 3u);
    EXPECT_EQ(families[0], "DejaVu Sans");
    std::vector<std::string> styles;
    // The lower-case name checks that matching ignores case, and the comparison below also fixes
    // the order of the styles.
    EnumFontFamilies(canvas.dc, "dejavu serif", collect, reinterpret_cast<LPARAM>(&styles));
    EXPECT_EQ(styles, (std::vector<std::string>{"DejaVu Serif", "DejaVu Serif B", "DejaVu Serif I",
                                                "DejaVu Serif B I"}));
    std::vector<std::string> none;
    // A family that is not offered produces no callback at all, rather than a substitute.
    EnumFontFamilies(canvas.dc, "Wingdings", collect, reinterpret_cast<LPARAM>(&none));
    EXPECT_TRUE(none.empty());
}

} // namespace
