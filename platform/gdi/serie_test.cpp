// Many segments or polygons in one call draw exactly what one call each draws, in every DC
// state that matters: pens, raster operations, brushes, fill modes, clipping and origins.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/test_canvas_internal.h"

using namespace platform::gdi;

namespace {

// The DC states the cases cover.
struct Zustand {
    std::string name;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    int rop = R2_COPYPEN;
    int bkMode = OPAQUE;
    int brush = 0; // 0 solid, 1 hatched, 2 none
    int fillMode = WINDING;
    int clip = 0; // 0 none, 1 a rectangle, 2 two rectangles, 3 nothing visible
    // Handed to Canvas as the surface origin: the place in the image where client (0,0) lies.
    QPoint origin;
    POINT viewport{0, 0};
    SIZE window{1, 1}, view{1, 1}; // extents of an anisotropic mapping unless 1:1
};

const std::vector<Zustand>& zustaende() {
    // The entries are filled by position, so a field added in the middle of Zustand shifts the
    // values behind it. Fields left off at the end keep the defaults of the struct; "wide pen",
    // for example, gives three values and stays R2_COPYPEN, opaque, solid and unclipped.
    static const std::vector<Zustand> z = {
        {"plain"},
        {"xor pen", PS_SOLID, 1, R2_XORPEN},
        {"inverting", PS_SOLID, 1, R2_NOT},
        {"mask pen", PS_SOLID, 1, R2_MASKPEN, OPAQUE, 1},
        {"dashed opaque", PS_DASH, 1, R2_COPYPEN, OPAQUE},
        {"dotted transparent", PS_DOT, 1, R2_XORPEN, TRANSPARENT},
        {"wide pen", PS_SOLID, 3},
        {"null pen", PS_NULL, 1, R2_COPYPEN, OPAQUE, 1},
        {"hollow brush", PS_SOLID, 1, R2_COPYPEN, OPAQUE, 2},
        {"alternate fill", PS_SOLID, 1, R2_COPYPEN, OPAQUE, 0, ALTERNATE},
        {"clipped to a rectangle", PS_SOLID, 1, R2_XORPEN, OPAQUE, 0, WINDING, 1},
        {"clipped to two rectangles", PS_SOLID, 1, R2_NOT, OPAQUE, 1, WINDING, 2},
        {"nothing visible", PS_SOLID, 1, R2_COPYPEN, OPAQUE, 0, WINDING, 3},
        {"surface origin and viewport",
         PS_SOLID,
         1,
         R2_XORPEN,
         OPAQUE,
         0,
         WINDING,
         1,
         {7, 4},
         {-5, 9}},
    };
    return z;
}

// The old runtime's generator, for figures that do not change between runs.
struct Zufall {
    // The start value is fixed, so two generators give the same sequence, and the two tests that
    // call strecken() get the same segments.
    std::uint32_t s = 12345;
    int naechste(int lo, int hi) {
        // The product wraps modulo 2^32, which unsigned arithmetic defines. From 12345 the first
        // state is 1002789326; its upper bits give 15301, and naechste(-20, 110) returns -20 +
        // 15301 % 131 = 85. Both bounds can be returned, and hi must not lie below lo.
        s = s * 22695477u + 1u;
        return lo + static_cast<int>((s >> 16) & 0x7FFF) % (hi - lo + 1);
    }
};

// A canvas whose DC is put into one Zustand. It owns the pen and the brush it creates; since
// Canvas can't be copied, neither can this.
struct Leinwand {
    Canvas canvas;
    HPEN pen = 0;
    HBRUSH brush = 0;
    explicit Leinwand(const Zustand& z) : canvas(90, 70, RGB(40, 160, 90), z.origin) {
        pen = CreatePen(z.penStyle, z.penWidth, RGB(200, 30, 120));
        SelectObject(canvas.dc, pen);
        if (z.brush == 0) brush = CreateSolidBrush(RGB(20, 60, 230));
        if (z.brush == 1) brush = CreateHatchBrush(HS_DIAGCROSS, RGB(250, 250, 0));
        // For brush state 2 no brush was created, so the handle is still 0 and the stock null
        // brush is selected, which leaves interiors unpainted.
        SelectObject(canvas.dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
        SetROP2(canvas.dc, z.rop);
        SetBkMode(canvas.dc, z.bkMode);
        // Black appears neither in the canvas ground nor in the pen or brush colours, so gaps
        // filled in opaque mode can be told from both.
        SetBkColor(canvas.dc, RGB(0, 0, 0));
        SetPolyFillMode(canvas.dc, z.fillMode);
        SetViewportOrg(canvas.dc, z.viewport.x, z.viewport.y);
        if (z.window.cx != 1 || z.view.cx != 1 || z.window.cy != 1 || z.view.cy != 1) {
            SetMapMode(canvas.dc, MM_ANISOTROPIC);
            SetWindowExt(canvas.dc, z.window.cx, z.window.cy);
            SetViewportExt(canvas.dc, z.view.cx, z.view.cy);
        }
        if (z.clip == 1 || z.clip == 2) {
            HRGN r = CreateRectRgn(10, 8, 60, 50);
            // The second rectangle overlaps the first between (40,30) and (60,50). The union is a
            // stepped shape, which a single rectangle can't describe, so drawing has to cope with
            // a clip made of several parts.
            if (z.clip == 2) {
                HRGN b = CreateRectRgn(40, 30, 85, 66);
                CombineRgn(r, r, b, RGN_OR);
                DeleteObject(b);
            }
            SelectClipRgn(canvas.dc, r);
            // SelectClipRgn works with a copy of the region, so the handle can go at once.
            DeleteObject(r);
        } else if (z.clip == 3) {
            // An intersection with an empty rectangle leaves an empty clip, which is not the same
            // as having no clip.
            IntersectClipRect(canvas.dc, 0, 0, 0, 0);
        }
    }
    ~Leinwand() {
        // GDI objects must not be deleted while a DC has them selected, so stock objects take
        // their places first. The DC still exists here: the canvas member is destroyed after this
        // body has run.
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        if (brush) DeleteObject(brush);
    }
};

// Gives the number of differing pixels, 0 for equal pictures, so that a failure also shows its
// extent. The loops follow the size of a; b must be at least as large.
int unterschiede(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.image.height(); ++y)
        for (int x = 0; x < a.image.width(); ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// Segments of every length and direction, some leaving the canvas, some far outside it,
// a few of them single points.
std::vector<POINT> strecken() {
    Zufall z;
    std::vector<POINT> e;
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate from left to right, so x takes its random number before y. With a plain
        // function call the order would be open and the figures could differ between compilers.
        POINT a{z.naechste(-20, 110), z.naechste(-20, 90)};
        POINT b = i % 7 == 0 ? a : POINT{a.x + z.naechste(-40, 40), a.y + z.naechste(-40, 40)};
        e.push_back(a);
        e.push_back(b);
    }
    // A nearly level segment whose ends exceed 16-bit coordinates. It crosses the canvas at about
    // y = 11, so it must be drawn even though both ends are far away. As the last segment it also
    // leaves the current position at (40000, 12).
    e.push_back({-40000, 10});
    e.push_back({40000, 12});
    return e;
}

TEST(Series, LineSegmentsDrawWhatMoveToAndLineToDraw) {
    const std::vector<POINT> e = strecken();
    const int n = static_cast<int>(e.size() / 2);
    for (const Zustand& z : zustaende()) {
        // Two canvases in the same state: one gets a pair of calls per segment, the other gets the
        // whole list of 301 segments at once.
        Leinwand einzeln(z), zusammen(z);
        for (int i = 0; i < n; ++i) {
            MoveTo(einzeln.canvas.dc, e[2 * i].x, e[2 * i].y);
            LineTo(einzeln.canvas.dc, e[2 * i + 1].x, e[2 * i + 1].y);
        }
        EXPECT_TRUE(LineSegments(zusammen.canvas.dc, e.data(), n));
        EXPECT_EQ(unterschiede(einzeln.canvas, zusammen.canvas), 0) << z.name;
        // Some of the ground must remain, since two completely covered pictures would compare
        // equal without telling much about the segments.
        EXPECT_GT(einzeln.canvas.count(RGB(40, 160, 90)), 0) << z.name;
        // The current position and the dash pattern go on from the last segment alike.
        for (Leinwand* l : {&einzeln, &zusammen})
            LineTo(l->canvas.dc, 3, 66);
        EXPECT_EQ(unterschiede(einzeln.canvas, zusammen.canvas), 0) << z.name << ", after";
        // Damage is expected just where visible pixels must have changed: no clip, a copying pen
        // and a solid line. With the empty clip, for instance, there is nothing to report.
        if (z.clip == 0 && z.rop == R2_COPYPEN && z.penStyle == PS_SOLID) {
            EXPECT_FALSE(zusammen.canvas.damaged.empty()) << z.name;
        }
    }
}

TEST(Series, PolygonSeriesDrawsWhatOnePolygonCallEachDraws) {
    Zufall z;
    std::vector<POINT> punkte;
    std::vector<int> anzahlen;
    std::vector<COLORREF> farben;
    for (int i = 0; i < 160; ++i) {
        // Mostly triangles, small and large, overlapping; some with more corners, some
        // degenerate, some reaching far out.
        const int k = i % 11 == 0 ? 5 : 3;
        // Corners lie up to r away from the centre m on either axis: 60 for every ninth polygon,
        // 12 otherwise.
        const int r = i % 9 == 0 ? 60 : 12;
        const POINT m{z.naechste(-10, 100), z.naechste(-10, 80)};
        for (int j = 0; j < k; ++j)
            punkte.push_back(i % 13 == 0 ? m
                                         : POINT{m.x + z.naechste(-r, r), m.y + z.naechste(-r, r)});
        // Polygon 77 has five corners (77 % 11 is 0) that do not coincide (77 % 13 is 12), so
        // moving its last corner far out gives a huge figure that crosses the clip limits.
        if (i == 77) punkte.back() = POINT{50000, -50000};
        anzahlen.push_back(k);
        farben.push_back(RGB(z.naechste(0, 255), z.naechste(0, 255), z.naechste(0, 255)));
    }
    const int n = static_cast<int>(anzahlen.size());
    for (const Zustand& zu : zustaende())
        for (bool mitFarben : {false, true}) {
            Leinwand einzeln(zu), zusammen(zu);
            const POINT* p = punkte.data();
            for (int i = 0; i < n; ++i) {
                HBRUSH b = 0;
                HGDIOBJ vorher = 0;
                // The reference for own colours: a solid brush for this polygon replaces whatever
                // brush the state selected, even the hatched or the null one. The former brush
                // goes back before the new one is deleted.
                if (mitFarben) {
                    b = CreateSolidBrush(farben[static_cast<size_t>(i)]);
                    vorher = SelectObject(einzeln.canvas.dc, b);
                }
                Polygon(einzeln.canvas.dc, p, anzahlen[static_cast<size_t>(i)]);
                if (b) {
                    SelectObject(einzeln.canvas.dc, vorher);
                    DeleteObject(b);
                }
                // The corners of the polygons follow one another without gaps, so the next polygon
                // starts right behind the corners just used.
                p += anzahlen[static_cast<size_t>(i)];
            }
            EXPECT_TRUE(PolygonSeries(zusammen.canvas.dc, punkte.data(), anzahlen.data(), n,
                                      mitFarben ? farben.data() : nullptr));
            EXPECT_EQ(unterschiede(einzeln.canvas, zusammen.canvas), 0)
                << zu.name << (mitFarben ? ", own colours" : "");
        }
}

// Equal positive extents map like no scaling at all; unequal ones scale and round.
TEST(Series, MappingOfEqualAndUnequalExtents) {
    struct Fall {
        SIZE window, view;
        POINT in, out;
    } faelle[] = {
        {{1, 1}, {1, 1}, {-7, 9}, {-7, 9}},
        {{5, 5}, {5, 5}, {-7, 9}, {-7, 9}},
        {{3, 7}, {3, 7}, {13, -11}, {13, -11}},
        {{2, 2}, {3, 3}, {3, -3}, {5, -5}},
    };
    for (const Fall& f : faelle) {
        Canvas c(4, 4);
        SetMapMode(c.dc, MM_ANISOTROPIC);
        SetWindowExt(c.dc, f.window.cx, f.window.cy);
        SetViewportExt(c.dc, f.view.cx, f.view.cy);
        POINT p = f.in;
        // In the last case the factor is 3/2: 3 becomes 4.5 and -3 becomes -4.5, and the expected
        // 5 and -5 ask for halves to be rounded away from zero. In the third case the extents
        // differ between the axes, but each axis still maps 1:1.
        LPtoDP(c.dc, &p, 1);
        EXPECT_EQ(p.x, f.out.x) << f.window.cx << " " << f.view.cx;
        EXPECT_EQ(p.y, f.out.y) << f.window.cy << " " << f.view.cy;
    }
}

// On a black picture "merge pen" gives what "copy pen" gives, but through the general path:
// the quick copying paths must draw the same pixels. One figure at a time, since merging over
// an earlier figure would mix the colours.
TEST(Series, CopyingDrawsWhatTheGeneralPathDraws) {
    struct Figur {
        const char* name;
        bool flaeche; // drawn by the brush as well as by the pen
        std::function<void(HDC)> zeichne;
    };
    // Static, because the lambdas below keep references into this array after the loop that makes
    // them has ended. The third triangle has two equal corners and so no area.
    static const POINT dreiecke[][3] = {{{5, 5}, {40, 12}, {20, 50}},
                                        {{-20, 30}, {95, 40}, {50, 80}},
                                        {{60, 10}, {60, 10}, {61, 30}}};
    static const int drei[] = {3};
    // The "segments" lambda refers to this list, so it must outlive the calls through figuren.
    const std::vector<POINT> e = strecken();
    std::vector<Figur> figuren = {
        {"rectangle", true, [](HDC dc) { Rectangle(dc, 3, 4, 50, 40); }},
        {"rectangle with swapped corners", true, [](HDC dc) { Rectangle(dc, 70, 60, 20, 30); }},
        {"one-pixel rectangle", true, [](HDC dc) { Rectangle(dc, 80, 5, 81, 6); }},
        {"thin rectangle", true, [](HDC dc) { Rectangle(dc, 10, 50, 11, 68); }},
        {"rectangle over everything", true, [](HDC dc) { Rectangle(dc, -10, -10, 200, 200); }},
        {"segments", false,
         [&](HDC dc) { LineSegments(dc, e.data(), static_cast<int>(e.size() / 2)); }},
    };
    for (const auto& d : dreiecke)
        figuren.push_back({"triangle", true, [&d](HDC dc) { PolygonSeries(dc, d, drei, 1); }});
    for (const Figur& f : figuren)
        for (int stift : {PS_SOLID, PS_NULL})
            for (bool pinsel : {true, false})
                for (int clip : {0, 1, 2}) {
                    Zustand z;
                    z.penStyle = stift;
                    z.brush = pinsel ? 0 : 2;
                    z.clip = clip;
                    // A shifted origin makes client and image coordinates differ, so a path that
                    // forgot to add it would show up.
                    z.origin = QPoint(2, 3);
                    Leinwand kopiert(z), allgemein(z);
                    // Black must replace the ground before anything is drawn, because merging ORs
                    // the colours. On black, the pen (200,30,120) stays as it is; on the ground
                    // (40,160,90) it would become (232,190,122). Segments that cross in one colour
                    // do no harm, as c | c is c.
                    for (Leinwand* l : {&kopiert, &allgemein})
                        l->canvas.image.fill(Qt::black);
                    SetROP2(allgemein.canvas.dc, R2_MERGEPEN);
                    f.zeichne(kopiert.canvas.dc);
                    f.zeichne(allgemein.canvas.dc);
                    EXPECT_EQ(unterschiede(kopiert.canvas, allgemein.canvas), 0)
                        << f.name << ", pen " << stift << ", brush " << pinsel << ", clip " << clip;
                }
}

// A count of 0 succeeds even with null pointers, while a positive count needs its arrays, a DC and
// polygons of more than one point.
TEST(Series, EmptyAndBadSeries) {
    Canvas c(10, 10);
    const POINT p[2] = {{1, 1}, {5, 5}};
    const int eins[1] = {1};
    struct Fall {
        const char* name;
        std::function<BOOL()> aufruf;
        BOOL erwartet;
    } faelle[] = {
        {"no segments", [&] { return LineSegments(c.dc, nullptr, 0); }, TRUE},
        {"segments without points", [&] { return LineSegments(c.dc, nullptr, 2); }, FALSE},
        {"no DC", [&] { return LineSegments(0, p, 1); }, FALSE},
        {"no polygons", [&] { return PolygonSeries(c.dc, nullptr, nullptr, 0); }, TRUE},
        {"polygons without counts", [&] { return PolygonSeries(c.dc, p, nullptr, 1); }, FALSE},
        {"a one-point polygon", [&] { return PolygonSeries(c.dc, p, eins, 1); }, FALSE},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.aufruf(), f.erwartet) << f.name;
    // All 100 pixels of the 10 x 10 canvas are still white: neither the empty nor the rejected
    // calls drew anything.
    EXPECT_EQ(c.count(RGB(255, 255, 255)), 100);
}

} // namespace
