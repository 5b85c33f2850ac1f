/*
 * Checks a GDI drawing layer by painting on small in-memory images and comparing pixels with
 * expected colours, counts or boxes. A drawing test builds a Canvas, draws through its dc, then
 * reads the picture back with at, count, inkBox or a whole-image comparison. Other tests skip the
 * pixels and look at handles, saved state, regions or device figures. State set on a DC stays
 * there, so loops build a new Canvas per case to start from the defaults. Pens and brushes made by
 * a test are normally deselected before deletion, because deleting a selected object is put off
 * until then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/test_canvas_internal.h"

using namespace platform::gdi;

namespace {

// Also the colour a Canvas starts with when no other is passed, so a white pixel in a check means
// that nothing was drawn there.
constexpr COLORREF white = RGB(255, 255, 255);
// The colour of the default pen, so tests that draw without choosing a pen look for black.
constexpr COLORREF black = RGB(0, 0, 0);

// Bitwise helpers on the 24 colour bits.
COLORREF inv(COLORREF c) {
    // The mask clears the top byte that ~ would set, so results compare equal to RGB values. For
    // RGB(255, 0, 0), which is 0x0000FF, this gives 0xFFFF00 and not 0xFFFFFF00.
    return ~c & 0xFFFFFF;
}

// Pairs a raster mode with an independent model of its result. The formula works on all 24 bits at
// once, since a raster operation treats every bit alike.
struct Rop2Case {
    int mode;
    const char* name;
    std::function<COLORREF(COLORREF, COLORREF)> expected; // (pen, destination)
};

// Built on the first call and shared by reference afterwards. The sixteen entries cover every
// possible boolean function of one pen bit and one destination bit.
const std::vector<Rop2Case>& rop2Cases() {
    // For example, R2_MASKPENNOT with a red pen (0x0000FF) on blue (0xFF0000) computes 0x0000FF &
    // 0x00FFFF, which leaves red.
    static const std::vector<Rop2Case> cases = {
        {R2_BLACK, "R2_BLACK", [](COLORREF, COLORREF) { return COLORREF{0}; }},
        {R2_NOTMERGEPEN, "R2_NOTMERGEPEN", [](COLORREF p, COLORREF d) { return inv(p | d); }},
        {R2_MASKNOTPEN, "R2_MASKNOTPEN", [](COLORREF p, COLORREF d) { return inv(p) & d; }},
        {R2_NOTCOPYPEN, "R2_NOTCOPYPEN", [](COLORREF p, COLORREF) { return inv(p); }},
        {R2_MASKPENNOT, "R2_MASKPENNOT", [](COLORREF p, COLORREF d) { return p & inv(d); }},
        {R2_NOT, "R2_NOT", [](COLORREF, COLORREF d) { return inv(d); }},
        {R2_XORPEN, "R2_XORPEN", [](COLORREF p, COLORREF d) { return p ^ d; }},
        {R2_NOTMASKPEN, "R2_NOTMASKPEN", [](COLORREF p, COLORREF d) { return inv(p & d); }},
        {R2_MASKPEN, "R2_MASKPEN", [](COLORREF p, COLORREF d) { return p & d; }},
        {R2_NOTXORPEN, "R2_NOTXORPEN", [](COLORREF p, COLORREF d) { return inv(p ^ d); }},
        {R2_NOP, "R2_NOP", [](COLORREF, COLORREF d) { return d; }},
        {R2_MERGENOTPEN, "R2_MERGENOTPEN", [](COLORREF p, COLORREF d) { return inv(p) | d; }},
        {R2_COPYPEN, "R2_COPYPEN", [](COLORREF p, COLORREF) { return p; }},
        {R2_MERGEPENNOT, "R2_MERGEPENNOT", [](COLORREF p, COLORREF d) { return p | inv(d); }},
        {R2_MERGEPEN, "R2_MERGEPEN", [](COLORREF p, COLORREF d) { return p | d; }},
        {R2_WHITE, "R2_WHITE", [](COLORREF, COLORREF) { return COLORREF{0xFFFFFF}; }},
    };
    return cases;
}

TEST(Rop2, EveryModeFollowsItsFormulaOnRealPixels) {
    // Saturated colours, bytes with mixed bits, and plain black and white are combined, so two
    // modes that agree on one pair differ on another.
    const COLORREF pens[] = {RGB(255, 0, 0), RGB(0x5A, 0xC3, 0x0F), black, white};
    const COLORREF dests[] = {RGB(0, 0, 255), RGB(0x33, 0x99, 0xF0), white, black};
    for (const Rop2Case& c : rop2Cases()) {
        for (COLORREF pen : pens) {
            // Columns 0 to 3 each get one destination colour, so a single line tests four
            // destinations. Columns 4 to 7 stay white to reveal a line that runs too far.
            Canvas canvas(8, 4);
            for (int i = 0; i < 4; ++i)
                for (int y = 0; y < 4; ++y)
                    canvas.set(i, y, dests[i]);
            HPEN hpen = CreatePen(PS_SOLID, 1, pen);
            HGDIOBJ old = SelectObject(canvas.dc, hpen);
            // The setter returns the previous mode. This holds for every pass because the DC is
            // new each time.
            EXPECT_EQ(SetROP2(canvas.dc, c.mode), R2_COPYPEN);
            MoveTo(canvas.dc, 0, 1);
            // The end point is excluded, so x = 4 paints exactly columns 0 to 3.
            LineTo(canvas.dc, 4, 1);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(canvas.at(i, 1), c.expected(pen, dests[i]))
                    << c.name << " pen " << std::hex << pen << " dest " << dests[i];
            EXPECT_EQ(canvas.at(4, 1), white) << c.name << ": the end point stays untouched";
            EXPECT_EQ(GetROP2(canvas.dc), c.mode);
            // The old pen must go back first: a pen that is still selected is not freed at once by
            // DeleteObject.
            SelectObject(canvas.dc, old);
            DeleteObject(hpen);
        }
    }
}

// A picture with many colours, so that restoring it is a real check.
void paintNoise(Canvas& c) {
    // The channels depend on x, y and their product and wrap at 256, so neighbours differ. Pixel
    // (10, 20) becomes RGB(70, 4, 200), as 20 * 13 = 260 wraps to 4.
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            c.set(x, y, RGB(x * 7 % 256, y * 13 % 256, (x * y) % 256));
}

// Inverting twice, or applying the same XOR twice, gives back the old bits. A pixel that one pass
// touches n times is touched 2n times in total, so overlapping shapes cancel too, provided both
// passes hit exactly the same pixels.
TEST(Rop2, DrawingTwiceWithNotOrXorRestoresThePicture) {
    for (int mode : {R2_NOT, R2_XORPEN}) {
        for (int width : {1, 3}) {
            Canvas canvas(60, 50);
            paintNoise(canvas);
            // A deep copy, so drawing on the canvas cannot change the reference picture.
            QImage before = canvas.image.copy();
            HPEN pen = CreatePen(PS_SOLID, width, RGB(0x12, 0x80, 0xF0));
            HBRUSH brush = CreateSolidBrush(RGB(0xA0, 0x0F, 0x33));
            SelectObject(canvas.dc, pen);
            SelectObject(canvas.dc, brush);
            SetROP2(canvas.dc, mode);
            // The edges cross each other, so the fill has to handle a self-intersecting outline
            // the same way in both passes.
            const POINT star[] = {{30, 2}, {40, 45}, {5, 15}, {55, 15}, {20, 45}};
            // The last point equals the first, so the start pixel is a place where a closed path
            // could be hit twice.
            const POINT run[] = {{2, 2}, {50, 10}, {10, 40}, {2, 2}};
            for (int pass = 0; pass < 2; ++pass) {
                // LineTo moves the current position, so each pass has to return to the start.
                // Otherwise the second line would begin at (59, 49) and erase nothing.
                MoveTo(canvas.dc, 0, 0);
                LineTo(canvas.dc, 59, 49);
                Polyline(canvas.dc, run, 4);
                Rectangle(canvas.dc, 5, 5, 30, 20);
                Ellipse(canvas.dc, 20, 10, 50, 40);
                Polygon(canvas.dc, star, 5);
                RoundRect(canvas.dc, 3, 25, 40, 48, 10, 8);
                Pie(canvas.dc, 10, 10, 40, 40, 40, 25, 25, 10);
                // Guards against a false success: if nothing were drawn at all, the final
                // comparison would also hold.
                if (pass == 0) {
                    EXPECT_NE(canvas.image, before);
                }
            }
            EXPECT_EQ(canvas.image, before) << "mode " << mode << " width " << width;
            SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
            SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

TEST(Lines, LineToLeavesOutTheLastPixel) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // Covers both directions along each axis, two diagonals, a shallow slope and a steep one,
    // since leaving out the end pixel must not depend on direction.
    const Case cases[] = {{2, 5, 12, 5},  {12, 5, 2, 5},  {5, 2, 5, 12}, {5, 12, 5, 2},
                          {1, 1, 11, 11}, {11, 1, 1, 11}, {0, 0, 13, 4}, {3, 14, 7, 0}};
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        MoveTo(canvas.dc, c.x0, c.y0);
        LineTo(canvas.dc, c.x1, c.y1);
        // A thin line sets one pixel per step along its longer axis. From (0, 0) to (13, 4) that
        // is 13 pixels; with the end point it would be 14.
        int expected = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(canvas.count(black), expected)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(canvas.at(c.x0, c.y0), black);
        EXPECT_EQ(canvas.at(c.x1, c.y1), white);
        // The position moves to the end point although that pixel is not painted, so a following
        // LineTo starts there and fills it. MAKELONG puts x in the low word and y in the high
        // word.
        EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(c.x1, c.y1)));
    }
    // A 1-pixel line as the program draws grid dots: (X-1, Y-1) to (X, Y) sets one pixel.
    Canvas dot(8, 8);
    MoveTo(dot.dc, 3, 3);
    LineTo(dot.dc, 4, 4);
    EXPECT_EQ(dot.count(black), 1);
    EXPECT_EQ(dot.at(3, 3), black);
}

TEST(Lines, DashedPenFillsGapsOnlyOnOpaqueBackground) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        // The green surface differs from both the pen and the background colour, so a gap shows
        // whether it was painted blue or left alone.
        Canvas canvas(60, 3, RGB(0, 255, 0));
        HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
        SelectObject(canvas.dc, pen);
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        MoveTo(canvas.dc, 0, 1);
        LineTo(canvas.dc, 60, 1);
        int red = 0, gap = 0;
        for (int x = 0; x < 60; ++x) {
            red += canvas.at(x, 1) == RGB(255, 0, 0);
            gap += canvas.at(x, 1) == (mode == OPAQUE ? RGB(0, 0, 255) : RGB(0, 255, 0));
        }
        // Loose lower bounds prove that dashes and gaps both exist without fixing their exact
        // lengths.
        EXPECT_GT(red, 20);
        EXPECT_GT(gap, 5);
        // The two counts must add up to the full width, which rules out a third colour such as a
        // blended edge.
        EXPECT_EQ(red + gap, 60);
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

// Box of the pixels that are not the background.
QRect inkBox(const Canvas& c, COLORREF background = white) {
    // A default QRect is null, and uniting it with a pixel yields just that pixel. If nothing was
    // drawn, the null box is returned.
    QRect box;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (c.at(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Shapes, RightAndBottomEdgesAreLeftOut) {
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        QRect expected;
    };
    // Two of the lambdas below capture this by reference, so it has to live as long as the case
    // list.
    const RECT fill{3, 4, 9, 12};
    // Expected boxes are given as x, y, width, height, while the drawing calls take edges.
    // Rectangle from 3 to 9 and 4 to 12 therefore covers 6 by 8 pixels, ending at (8, 11).
    const std::vector<Case> cases = {
        {"Rectangle", [](HDC dc) { Rectangle(dc, 3, 4, 9, 12); }, QRect(3, 4, 6, 8)},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 3, 4, 12, 13); }, QRect(3, 4, 9, 9)},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 3, 4, 15, 12, 4, 4); }, QRect(3, 4, 12, 8)},
        {"FillRect", [&](HDC dc) { FillRect(dc, &fill, (HBRUSH)GetStockObject(BLACK_BRUSH)); },
         QRect(3, 4, 6, 8)},
        {"FrameRect", [&](HDC dc) { FrameRect(dc, &fill, (HBRUSH)GetStockObject(BLACK_BRUSH)); },
         QRect(3, 4, 6, 8)},
        {"null pen Rectangle",
         [](HDC dc) {
             // Without a pen the shape loses one more pixel at the right and bottom: 5 by 7
             // instead of 6 by 8.
             SelectObject(dc, GetStockObject(NULL_PEN));
             // The default white brush would not show on the white canvas, so the fill needs
             // another colour.
             SelectObject(dc, GetStockObject(GRAY_BRUSH));
             Rectangle(dc, 3, 4, 9, 12);
         },
         QRect(3, 4, 5, 7)},
        {"Polygon keeps its outline",
         [](HDC dc) {
             // Polygon vertices are themselves painted, so x from 3 to 9 is 7 pixels and y from 4
             // to 12 is 9.
             const POINT p[] = {{3, 4}, {9, 4}, {9, 12}, {3, 12}};
             Polygon(dc, p, 4);
         },
         QRect(3, 4, 7, 9)},
    };
    for (const Case& c : cases) {
        // Each case gets its own DC, so the null pen chosen by one does not affect the next.
        Canvas canvas(20, 20);
        c.draw(canvas.dc);
        EXPECT_EQ(inkBox(canvas), c.expected) << c.name;
    }
}

TEST(Shapes, PenOutlinesAndBrushFills) {
    Canvas canvas(20, 20);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(canvas.dc, brush);
    // The outline runs through x = 2 and 9 and y = 2 and 7. The brush fills what lies between,
    // from (3, 3) to (8, 6), and the checks below probe those corners.
    Rectangle(canvas.dc, 2, 2, 10, 8);
    EXPECT_EQ(canvas.at(2, 2), black);
    EXPECT_EQ(canvas.at(9, 7), black);
    EXPECT_EQ(canvas.at(9, 4), black);
    EXPECT_EQ(canvas.at(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(8, 6), RGB(0, 0, 255));
    // The hollow brush leaves the inside alone.
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    // Covers x 11 to 19 and y 2 to 10, so the centre is (15, 6), the leftmost point (11, 6) and
    // the top (15, 2).
    Ellipse(canvas.dc, 11, 2, 20, 11);
    EXPECT_EQ(canvas.at(15, 6), white);
    EXPECT_EQ(canvas.at(11, 6), black);
    EXPECT_EQ(canvas.at(15, 2), black);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Shapes, PolygonFillModes) {
    // A pentagram: its centre is inside twice, so ALTERNATE leaves it empty.
    const POINT star[] = {{20, 1}, {32, 38}, {1, 14}, {39, 14}, {8, 38}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas canvas(40, 40);
        // No outline is drawn, so black pixels can come from the fill alone.
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(SetPolyFillMode(canvas.dc, mode), ALTERNATE);
        Polygon(canvas.dc, star, 5);
        // WINDING fills wherever the winding number is not zero, and here it is two; ALTERNATE
        // needs an odd number of crossings.
        EXPECT_EQ(canvas.at(20, 21), mode == WINDING ? black : white) << mode;
        EXPECT_EQ(canvas.at(20, 8), black); // a tip
        EXPECT_EQ(canvas.at(2, 30), white); // outside
    }
}

TEST(Shapes, ArcRunsCounterClockwise) {
    Canvas canvas(40, 40);
    // From the right (0 degrees) to the top (90 degrees): only the upper right quarter.
    Arc(canvas.dc, 0, 0, 39, 39, 39, 19, 19, 0);
    QRect box = inkBox(canvas);
    // The quarter starts near the middle column 19. The limits here and below allow one pixel for
    // rounding.
    EXPECT_GE(box.left(), 18);
    EXPECT_LE(box.bottom(), 20);
    // A quarter circle of this radius takes about 27 pixels, so a mere fragment fails.
    EXPECT_GT(canvas.count(black), 20);
    Canvas other(40, 40);
    // The other way round covers the remaining three quarters.
    Arc(other.dc, 0, 0, 39, 39, 19, 0, 39, 19);
    // Three quarters must reach the left and bottom edges, which the first arc stays away from.
    EXPECT_LT(inkBox(other).left(), 2);
    EXPECT_GT(inkBox(other).bottom(), 35);
}

TEST(Clipping, RegionsAndExcludedRectsLimitDrawing) {
    Canvas canvas(30, 30);
    HRGN region = CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(SelectClipRgn(canvas.dc, region), SIMPLEREGION);
    DeleteObject(region); // the DC keeps its own copy
    // Right and bottom are exclusive, so this removes the four pixels (8, 8) to (9, 9). A
    // rectangle with a hole is no longer a simple region.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 8, 8, 10, 10), COMPLEXREGION);
    RECT all{0, 0, 30, 30};
    FillRect(canvas.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // The hole lies inside, so the bounding box stays 10 by 10 and the missing pixels show up in
    // the count below.
    EXPECT_EQ(inkBox(canvas), QRect(5, 5, 10, 10));
    EXPECT_EQ(canvas.count(black), 100 - 4);
    EXPECT_EQ(canvas.at(8, 8), white);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);
    // (9, 9) is in the hole, while (5, 14) is on the last row that the region still includes.
    EXPECT_FALSE(PtVisible(canvas.dc, 9, 9));
    EXPECT_TRUE(PtVisible(canvas.dc, 5, 14));
    // Removing the clip region opens the whole surface again.
    SelectClipRgn(canvas.dc, 0);
    SetPixel(canvas.dc, 29, 29, black);
    EXPECT_EQ(canvas.at(29, 29), black);
    // The new clip keeps columns 0 to 2, so the 30-pixel line below adds just three pixels.
    IntersectClipRect(canvas.dc, 0, 0, 3, 3);
    MoveTo(canvas.dc, 0, 1);
    LineTo(canvas.dc, 30, 1);
    // 96 from the clipped fill, one from SetPixel and three from the line. None of them overlap.
    EXPECT_EQ(canvas.count(black), 100 - 4 + 1 + 3);
}

TEST(Clipping, SurfaceOriginAndClipPlaceTheClientArea) {
    Canvas canvas(40, 30, white, QPoint(10, 5));
    // The surface is changed between releasing the old DC and creating a new one, so that the new
    // DC is set up from the changed values.
    ReleaseSurfaceDC(canvas.dc);
    // The clip is in client coordinates. With the origin at (10, 5) it lands on x 10 to 17 and y 5
    // to 12 of the image.
    canvas.surface.clip = QRegion(0, 0, 8, 8);
    canvas.dc = CreateSurfaceDC(canvas.surface);
    // Starts at negative coordinates so that clipping at the left and top is tested as well.
    RECT r{-5, -5, 20, 20};
    FillRect(canvas.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(inkBox(canvas), QRect(10, 5, 8, 8));
    // Stops the test here if nothing was reported, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(canvas.damaged.empty());
    // Damage is reported in image coordinates and after clipping, not as the larger rectangle that
    // was asked for.
    EXPECT_EQ(canvas.damaged.back(), QRect(10, 5, 8, 8));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), black);
    EXPECT_EQ(GetPixel(canvas.dc, 9, 0), CLR_INVALID); // outside the clip

    // Without a clip the client area is the limit: nothing lands in the frame around it.
    Canvas framed(40, 30, white, QPoint(10, 5));
    ReleaseSurfaceDC(framed.dc);
    framed.surface.client = QSize(20, 10);
    framed.dc = CreateSurfaceDC(framed.surface);
    FillRect(framed.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Row 12 lies below the client height of 10, so the whole line must vanish.
    MoveTo(framed.dc, -3, 12);
    LineTo(framed.dc, 50, 12);
    EXPECT_EQ(inkBox(framed), QRect(10, 5, 20, 10));
    EXPECT_EQ(WindowFromDC(framed.dc), 0);
}

TEST(Coordinates, OriginsMoveDrawingAndConvertPoints) {
    Canvas canvas(30, 30);
    // Device = logical - window origin + viewport origin. Logical (2, 3) thus lands on device (10,
    // 10).
    SetViewportOrg(canvas.dc, 10, 10);
    EXPECT_EQ(SetWindowOrg(canvas.dc, 2, 3), 0u);
    SetPixel(canvas.dc, 2, 3, black);
    EXPECT_EQ(canvas.at(10, 10), black);
    POINT p[] = {{10, 10}, {0, 0}};
    // The reverse formula turns device (0, 0) into 0 - 10 + 2 = -8 and 0 - 10 + 3 = -7. Converting
    // back must return the original zeros.
    DPtoLP(canvas.dc, p, 2);
    EXPECT_EQ(p[0].x, 2);
    EXPECT_EQ(p[0].y, 3);
    EXPECT_EQ(p[1].x, -8);
    LPtoDP(canvas.dc, p, 2);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
    // An anisotropic mapping scales.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    // Both origins go back to zero so that the results below depend on the extents alone: 4 * 2 /
    // 1 = 8 and 5 * 3 / 1 = 15.
    SetWindowOrg(canvas.dc, 0, 0);
    SetViewportOrg(canvas.dc, 0, 0);
    SetWindowExt(canvas.dc, 1, 1);
    SetViewportExt(canvas.dc, 2, 3);
    POINT q{4, 5};
    LPtoDP(canvas.dc, &q, 1);
    EXPECT_EQ(q.x, 8);
    EXPECT_EQ(q.y, 15);
}

TEST(Objects, FreshDcDefaultsAndSelectObjectReturnsThePrevious) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc;
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), white);
    EXPECT_EQ(GetTextColor(dc), black);
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);

    HPEN red = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, blue), red);
    LOGPEN lp;
    // The return value is the number of bytes stored.
    EXPECT_EQ(GetObject(blue, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 255));

    // Deleting a selected pen waits until it is deselected.
    EXPECT_TRUE(DeleteObject(blue));
    // The handle remains valid after the successful delete because the DC still uses the pen.
    EXPECT_EQ(GetObjectType(blue), static_cast<DWORD>(OBJ_PEN));
    // Even a pen marked for deletion is returned as the previous object. This call drops its last
    // use, so the handle is dead right after.
    EXPECT_EQ(SelectObject(dc, red), blue);
    EXPECT_EQ(GetObjectType(blue), 0u);
    EXPECT_EQ(SelectObject(dc, blue), 0); // gone
    // Deselects red first, so that the delete below takes effect immediately.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), 0u);

    LOGBRUSH lb{BS_HOLLOW, RGB(255, 255, 255), 0};
    HBRUSH hollow = CreateBrushIndirect(&lb);
    LOGBRUSH back;
    GetObject(hollow, sizeof back, &back);
    EXPECT_EQ(back.lbStyle, static_cast<UINT>(BS_HOLLOW));
    DeleteObject(hollow);
}

TEST(Objects, SaveDcAndRestoreDcBringBackSelectionsAndModes) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    int saved = SaveDC(dc);
    // The return value is the level of the saved state, counted from 1, and can later be passed to
    // RestoreDC.
    EXPECT_EQ(saved, 1);
    SelectObject(dc, pen);
    SetROP2(dc, R2_NOT);
    SetPolyFillMode(dc, WINDING);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_XORPEN);
    // A negative level counts back from the newest state. This one undoes R2_XORPEN and leaves
    // level 1 on the stack.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    DeleteObject(pen); // still selected
    // A positive level names a saved state directly. It brings back the defaults from before the
    // pen was selected, which releases the pen deleted above.
    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetObjectType(pen), 0u); // freed once no state holds it
    // Level 1 was used up by the restore before, so the stack is empty and the call fails.
    EXPECT_FALSE(RestoreDC(dc, 1));
}

TEST(Objects, RegionQueries) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 20, 20);
    // CombineRgn writes into an existing region, so an empty one is created to receive the
    // results.
    HRGN c = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(c, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(c, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    // The two overlapping squares form a stepped shape, which a single rectangle cannot describe.
    // The earlier contents of c are replaced.
    EXPECT_EQ(CombineRgn(c, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(c, 19, 19));
    // Column 20 is the excluded right edge. The point (15, 2) below is inside the bounding box but
    // in neither square.
    EXPECT_FALSE(PtInRegion(c, 20, 19));
    EXPECT_FALSE(PtInRegion(c, 15, 2));
    // Lies in the empty corner to the right of a and above b. With the bottom moved to 6 it
    // includes row 5, the first row of b.
    RECT r{12, 0, 14, 4};
    EXPECT_FALSE(RectInRegion(c, &r));
    r.bottom = 6;
    EXPECT_TRUE(RectInRegion(c, &r));
    for (HRGN h : {a, b, c})
        DeleteObject(h);
}

TEST(Device, ScreenCapabilitiesAreTrueColour) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, 0);
    // Colour depth may be split between bits per pixel and planes, so the product is what counts.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES), 24);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHBLT, 0);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
    EXPECT_GE(GetDeviceCaps(screen, NUMCOLORS), 3);
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(DeleteDC(screen));
    // The handle is gone after the first call, so a second delete must report failure.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    LOGBRUSH lb;
    GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

} // namespace

namespace {

TEST(Brushes, SolidHatchedAndPatternFills) {
    // Bitmap rows are padded to 16 bits, so each row of eight pixels takes two bytes.
    const BYTE checker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                              0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    // The brushes are created while the table is filled, and each is deleted at the end of its own
    // pass.
    struct Case {
        const char* name;
        HBRUSH brush;
        int bkMode;
        COLORREF at00, at10; // pixels (0,0) and (1,0) of the filled area
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    const Case cases[] = {
        {"solid", CreateSolidBrush(red), OPAQUE, red, red},
        // The vertical hatch is one column in eight; the rest shows the background.
        {"hatch opaque", CreateHatchBrush(HS_VERTICAL, red), OPAQUE, blue, blue},
        {"hatch transparent", CreateHatchBrush(HS_VERTICAL, red), TRANSPARENT, white, white},
        // A monochrome pattern: 1 bits take the background colour, 0 bits the text colour.
        {"pattern", CreatePatternBrush(pattern), OPAQUE, blue, green},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 8);
        // The mode and both colours belong to the DC, not to the brush, so they are set before the
        // fill that uses them.
        SetBkMode(canvas.dc, c.bkMode);
        SetBkColor(canvas.dc, blue);
        SetTextColor(canvas.dc, green);
        RECT r{0, 0, 16, 8};
        FillRect(canvas.dc, &r, c.brush);
        EXPECT_EQ(canvas.at(0, 0), c.at00) << c.name;
        EXPECT_EQ(canvas.at(1, 0), c.at10) << c.name;
        if (std::string(c.name).starts_with("hatch")) {
            int redPixels = canvas.count(red);
            EXPECT_EQ(redPixels, 16) << c.name; // two columns of eight
        }
        DeleteObject(c.brush);
    }
    DeleteObject(pattern);
}

TEST(Lines, PolyPolygonAndUpdatingTextPosition) {
    Canvas canvas(40, 20);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    // A flat list holding a square and then a triangle. The counts below split it, so they must
    // add up to the seven points given.
    const POINT pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {30, 10}};
    const int counts[] = {4, 3};
    EXPECT_TRUE(PolyPolygon(canvas.dc, pts, counts, 2));
    EXPECT_EQ(canvas.at(5, 5), black);
    EXPECT_EQ(canvas.at(28, 2), black);
    EXPECT_EQ(canvas.at(15, 5), white);
    // With no pen the square fills 10 by 10 pixels, its right and bottom edges left out.
    EXPECT_EQ(canvas.count(black), 100 + 55); // the triangle: rows of 10, 9, ... 1

    // With TA_UPDATECP text starts at the current position and moves it on.
    Canvas text(200, 20);
    SetTextAlign(text.dc, TA_UPDATECP);
    MoveTo(text.dc, 7, 0);
    // The coordinates passed here are ignored in this mode; the text starts at x = 7 from MoveTo.
    TextOut(text.dc, 0, 0, "ab", 2);
    SIZE s;
    GetTextExtentPoint(text.dc, "ab", 2, &s);
    POINT cp;
    GetCurrentPositionEx(text.dc, &cp);
    // The position advances by the measured width of the string, so text output and
    // GetTextExtentPoint have to agree.
    EXPECT_EQ(cp.x, 7 + s.cx);
}

} // namespace
