/*
 * Exercises the text calls of the GDI layer: metrics, font creation, extents, TextOut, ExtTextOut
 * and DrawText. Tests that draw do so on a small Canvas and then search its pixels for an exact
 * colour, so they judge where the ink landed. Most expected positions come from extents measured
 * with the same font, which keeps them valid if glyph widths change. A font is selected into the
 * canvas for measuring, and another one has to take its place before it is deleted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/test_canvas_internal.h"

using namespace platform::gdi;

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// Unites a 1 x 1 rectangle for each pixel that equals ink exactly; blended shades don't count. The
// result is empty when there are none. QRect's right() and bottom() are inclusive, so ink in
// columns 10 to 12 gives right() == 12, which is why the tests compare edges with "less than".
QRect inkBox(const Canvas& c, COLORREF ink) {
    QRect box;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (c.at(x, y) == ink) box |= QRect(x, y, 1, 1);
    return box;
}

// The length passed is in bytes, so an umlaut in UTF-8 counts as 2 here although it measures as
// one character.
SIZE extent(HDC dc, const char* text) {
    SIZE s;
    EXPECT_TRUE(GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s));
    return s;
}

TEST(Text, SystemFontIsAboutEightBySixteenAndDeterministic) {
    Canvas canvas(4, 4);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmAveCharWidth, 7);
    EXPECT_LE(tm.tmAveCharWidth, 9);
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);

    // Extents add up character by character and do not depend on the DC.
    SIZE wiyg = extent(canvas.dc, "WIyg");
    EXPECT_EQ(wiyg.cy, 16);
    // 'W' to 'Z' is an inclusive range of four characters, and widths[0] belongs to 'W'.
    int widths[4];
    ASSERT_TRUE(GetCharWidth(canvas.dc, 'W', 'Z', widths));
    EXPECT_EQ(extent(canvas.dc, "W").cx, widths[0]);
    // Holds only if no kerning or rounding depends on neighbouring characters.
    EXPECT_EQ(extent(canvas.dc, "WIyg").cx,
              extent(canvas.dc, "WI").cx + extent(canvas.dc, "yg").cx);
    EXPECT_LT(extent(canvas.dc, "i").cx, extent(canvas.dc, "W").cx);
    HDC other = CreateCompatibleDC(0);
    // The result packs the width into the low word and the height into the high word, so one
    // comparison covers both.
    EXPECT_EQ(GetTextExtent(other, "Netz 888", 8), GetTextExtent(canvas.dc, "Netz 888", 8));
    EXPECT_EQ(LOWORD(GetTextExtent(other, "", 0)), 0);
    DeleteDC(other);
    // Umlauts in UTF-8 are one character each.
    EXPECT_EQ(extent(canvas.dc, "\xC3\xA4").cx, extent(canvas.dc, "\xE4").cx);
    // Two zero widths would satisfy the equality above, so this rules them out.
    EXPECT_GT(extent(canvas.dc, "\xC3\xA4").cx, 0);
}

TEST(Text, DialogFacesDrawNarrowerThanTheAverageTheirUnitsComeFrom) {
    Canvas canvas(4, 4);
    // The system font is bold with the platform's 8 x 16 average character.
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmHeight, 16);
    struct Case {
        const char* face;
        int height;
        const char* text;
        int room; // pixels the platform's templates give the text
    };
    const Case cases[] = {
        {"System", 0, "Initialisieren der K\xC3\xB6rper", 134},
        {"Helv", -11, "Szenen-Modellierer f\xC3\xBCr den Raytracer Quastrel", 245},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // A height of 0 asks for the default size, and -11 for an em height of 11 pixels.
        HFONT font = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        EXPECT_LE(extent(canvas.dc, c.text).cx, c.room);
        // A letter is as wide wherever it stands.
        EXPECT_EQ(extent(canvas.dc, "MoMo").cx, 2 * extent(canvas.dc, "Mo").cx);
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
}

TEST(Text, FontsFollowTheirLogFont) {
    Canvas canvas(4, 4);
    TEXTMETRIC system;
    GetTextMetrics(canvas.dc, &system);
    struct Case {
        const char* face;
        int height, weight;
        BYTE pitch;
    };
    // Covers both signs of the height, a face name that stands for no real font, and a fixed-pitch
    // face.
    const Case cases[] = {{"Helv", -11, FW_NORMAL, 0},
                          {"MS Sans Serif", -11, FW_NORMAL, 0},
                          {"Gibt es nicht", 24, FW_NORMAL, 0},
                          {"Arial", 24, FW_BOLD, 0},
                          {"Courier", 24, FW_NORMAL, FIXED_PITCH | FF_MODERN},
                          {"Times New Roman", 24, FW_NORMAL, VARIABLE_PITCH | FF_ROMAN}};
    for (const Case& c : cases) {
        HFONT font = CreateFont(c.height, 0, 0, 0, c.weight, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                PROOF_QUALITY, c.pitch, c.face);
        // Ends the test at once, since the checks below would otherwise measure whichever font was
        // still selected.
        ASSERT_NE(font, 0);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        // Each pass puts the old font back, so the stock font must come out every time.
        EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        if (c.height > 0) {
            EXPECT_EQ(tm.tmHeight, c.height) << c.face; // a cell height
        } else {
            // For -11, a cell height of 13 would need an internal leading of 2.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << c.face; // em height
        }
        // Only the Courier row has this bit set; VARIABLE_PITCH is a different bit.
        if (c.pitch & FIXED_PITCH) {
            EXPECT_EQ(extent(canvas.dc, "iiii").cx, extent(canvas.dc, "WWWW").cx);
        }
        char face[LF_FACESIZE];
        GetTextFace(canvas.dc, sizeof face, face);
        // The requested name is reported even when another face has to stand in for it.
        EXPECT_STREQ(face, c.face);
        LOGFONT lf;
        GetObject(font, sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, c.height);
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
    HFONT normal = CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    HFONT bold = CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    SelectObject(canvas.dc, normal);
    int normalWidth = extent(canvas.dc, "Szene").cx;
    SelectObject(canvas.dc, bold);
    EXPECT_GT(extent(canvas.dc, "Szene").cx, normalWidth);
    // Takes bold out of the device context before both fonts are deleted.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(normal);
    DeleteObject(bold);
}

TEST(Text, TextOutAlignsAtTheReferencePoint) {
    for (UINT align : {TA_LEFT, TA_RIGHT, TA_CENTER}) {
        Canvas canvas(200, 40);
        SetTextAlign(canvas.dc, align | TA_TOP);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOut(canvas.dc, 100, 10, "123,45", 6);
        QRect ink = inkBox(canvas, black);
        int w = extent(canvas.dc, "123,45").cx;
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), 10);
        // 26 is the top at 10 plus the system font's height of 16.
        EXPECT_LT(ink.bottom(), 26);
        if (align == TA_LEFT) {
            EXPECT_GE(ink.left(), 100);
            EXPECT_LE(ink.left(), 102);
        } else if (align == TA_RIGHT) {
            // The text cell ends at column 99, and up to three blank columns are allowed for the
            // last glyph's side bearing.
            EXPECT_LT(ink.right(), 100);
            EXPECT_GE(ink.right(), 96);
        } else {
            EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 100, 2);
        }
        EXPECT_LE(ink.width(), w);
    }
    // The baseline sits at the reference point with TA_BASELINE.
    Canvas canvas(100, 40);
    SetTextAlign(canvas.dc, TA_BASELINE);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 5, 30, "H", 1);
    // The baseline at y = 30 is the edge below the letter, so the last inked row of "H" is 29.
    EXPECT_EQ(inkBox(canvas, black).bottom(), 29);
}

TEST(Text, OpaqueBackgroundFillsTheCellTransparentLeavesIt) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas canvas(100, 30, RGB(0, 255, 0));
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        SetTextColor(canvas.dc, RGB(255, 0, 0));
        TextOut(canvas.dc, 10, 5, "Abc", 3);
        SIZE s = extent(canvas.dc, "Abc");
        // Red glyph pixels inside the cell don't shrink this box, because blue only has to reach
        // all four edges.
        QRect blue = inkBox(canvas, RGB(0, 0, 255));
        EXPECT_FALSE(inkBox(canvas, RGB(255, 0, 0)).isEmpty());
        if (mode == OPAQUE)
            EXPECT_EQ(blue, QRect(10, 5, s.cx, s.cy));
        else
            EXPECT_TRUE(blue.isEmpty());
    }
    // ExtTextOut fills and clips to its rectangle.
    Canvas canvas(100, 30);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    RECT r{5, 5, 20, 25};
    ExtTextOut(canvas.dc, 8, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
    // RECT excludes its right and bottom edges: 20 - 5 gives width 15 and 25 - 5 gives height 20.
    // Adding the black text to the box proves that the glyphs were clipped too.
    EXPECT_EQ(inkBox(canvas, RGB(0, 0, 255)) | inkBox(canvas, black), QRect(5, 5, 15, 20));
}

TEST(Text, DrawTextLayout) {
    Canvas canvas(200, 100);
    HDC dc = canvas.dc;
    int line = extent(dc, "X").cy;

    // Word wrapping: a measure-only call grows the rectangle downwards.
    RECT calc{0, 0, 90, 0};
    int h =
        DrawText(dc, "Die Szene wurde nicht gespeichert", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    // More than one line shows that wrapping took place, and the remainder of 0 that the height is
    // made of whole lines.
    EXPECT_GT(h, line);
    EXPECT_EQ(h % line, 0);
    EXPECT_EQ(calc.bottom, h);
    EXPECT_EQ(calc.right, 90);
    EXPECT_EQ(inkBox(canvas, black), QRect()); // nothing drawn

    // Line breaks make lines; single-line centring puts the text in the middle.
    RECT two{0, 0, 200, 0};
    EXPECT_EQ(DrawText(dc, "a\nb", -1, &two, DT_CALCRECT), 2 * line);
    RECT box{0, 0, 200, 100};
    DrawText(dc, "Mitte", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The calls so far only measured, so all black ink here belongs to "Mitte".
    QRect ink = inkBox(canvas, black);
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, 50, 4);

    // '&' underlines the next character and is not shown; "&&" shows one '&'.
    RECT one{0, 0, 200, 0};
    DrawText(dc, "&Datei", -1, &one, DT_CALCRECT);
    // Measuring a single line pulls the right edge in from 200 to the width of the text, so the
    // hidden '&' must add nothing.
    EXPECT_EQ(one.right, extent(dc, "Datei").cx);
    RECT noPrefix{0, 0, 200, 0};
    DrawText(dc, "&Datei", -1, &noPrefix, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(noPrefix.right, extent(dc, "&Datei").cx);
    RECT amp{0, 0, 200, 0};
    DrawText(dc, "a&&b", -1, &amp, DT_CALCRECT);
    EXPECT_EQ(amp.right, extent(dc, "a&b").cx);

    Canvas plain(100, 30), marked(100, 30);
    RECT r{0, 0, 100, 30};
    DrawText(plain.dc, "Datei", -1, &r, DT_LEFT);
    DrawText(marked.dc, "&Datei", -1, &r, DT_LEFT);
    EXPECT_GT(marked.count(black), plain.count(black)); // the underline under "D"
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Starts at the first row below the baseline. "Datei" has no descenders, so black pixels there
    // can only be the underline.
    QRect underline;
    for (int y = tm.tmAscent; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (marked.at(x, y) == black) underline |= QRect(x, y, 1, 1);
    EXPECT_EQ(underline.left(), 0);
    EXPECT_EQ(underline.right(), extent(dc, "D").cx - 1);

    // Right alignment ends at the right edge.
    Canvas right(100, 20);
    RECT rr{0, 0, 80, 20};
    DrawText(right.dc, "0%", -1, &rr, DT_RIGHT | DT_SINGLELINE);
    EXPECT_LT(inkBox(right, black).right(), 80);
    // With the right edge at 80, ink may end in columns 76 to 79.
    EXPECT_GE(inkBox(right, black).right(), 76);
}

} // namespace
