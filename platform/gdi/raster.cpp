// Pixel drawing: raster operations, brushes, lines with the platform's Bresenham rule,
// polygons, rectangles, ellipses and their pie/chord/arc parts, fills and single pixels.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// Builds the result from minterms of pen and destination, 32 bits at a time, so each bit of each
// colour channel is handled alike. R2_COPYPEN is 13, so t is 12 (binary 1100): the last two terms
// are taken and their union is the pen itself. R2_NOT is 6, so t is 5 and the result is ~dest
// whatever the pen is.
std::uint32_t applyRop2(int mode, std::uint32_t pen, std::uint32_t dest) {
    // The mode number minus one is the truth table over (pen, destination) bit pairs.
    unsigned t = static_cast<unsigned>(mode - 1) & 0xF;
    std::uint32_t r = 0;
    if (t & 1) r |= ~pen & ~dest;
    if (t & 2) r |= ~pen & dest;
    if (t & 4) r |= pen & ~dest;
    if (t & 8) r |= pen & dest;
    // The complements also set the top byte. It is cut off here, and the callers in this file put
    // the opaque alpha back with 0xFF000000.
    return r & 0xFFFFFF;
}

// Bit i of code tells whether the result is 1 for the input bits p, s, d read as i = 4p + 2s + d.
// For 0x5A the bits 1, 3, 4 and 6 are set, which are the rows where p and d differ, so the result
// is p ^ d and the source drops out.
std::uint32_t applyRop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (code) { // the common codes directly, the rest from the truth table
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    default:
        break;
    }
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i))) continue;
        std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r & 0xFFFFFF;
}

// Returns false where the brush leaves the destination as it is. out is not written in that case,
// so a caller has to test the result before using it. x and y are device coordinates without the
// DC's origin, the same space as org.
bool BrushSampler::sample(int x, int y, std::uint32_t& out) const {
    switch (kind) {
    case None:
        return false;
    case Solid:
        out = color;
        return true;
    case Pattern: {
        // The remainder of a negative number is negative in C++, so 8 is added and the remainder
        // taken again. With x - org.x() = -3 this gives -3, then 5, which keeps the 8x8 tile
        // seamless to the left of and above the brush origin.
        int px = ((x - org.x()) % 8 + 8) % 8, py = ((y - org.y()) % 8 + 8) % 8;
        out = pattern.pixel(px, py) & 0xFFFFFF;
        return true;
    }
    case Hatch: {
        int px = ((x - org.x()) % 8 + 8) % 8, py = ((y - org.y()) % 8 + 8) % 8;
        // The highest bit of a row byte is the leftmost pixel, matching how makeBrushSampler
        // builds the rows.
        if (hatchRows[py] & (0x80 >> px)) {
            out = color;
            return true;
        }
        if (transparentBack) return false;
        out = back;
        return true;
    }
    }
    return false;
}

// Turns a brush handle into something that can be asked pixel by pixel. Colours are converted to
// device pixels here, so the sampler is a snapshot: a later change of the DC's text colour,
// background colour or brush origin needs a new one. An unknown handle or a style without a case
// below returns a sampler whose kind was never set.
BrushSampler makeBrushSampler(DcObject* dc, HBRUSH hbrush) {
    BrushSampler b;
    auto* brush = find<BrushObject>(hbrush, OBJ_BRUSH);
    if (!brush) return b;
    b.org = QPoint(dc->s.brushOrg.x, dc->s.brushOrg.y);
    switch (brush->brush.lbStyle) {
    case BS_SOLID:
        b.kind = BrushSampler::Solid;
        b.color = devicePixel(dc, brush->brush.lbColor);
        break;
    case BS_HATCHED: {
        b.kind = BrushSampler::Hatch;
        b.color = devicePixel(dc, brush->brush.lbColor);
        b.back = devicePixel(dc, dc->s.bkColor);
        b.transparentBack = dc->s.bkMode == TRANSPARENT;
        // Rasterises the hatch once into eight row bytes. HS_VERTICAL gives 0x80 >> 3 = 0x10 in
        // each row; HS_HORIZONTAL gives 0xFF in row 3 and 0 elsewhere.
        for (int y = 0; y < 8; ++y) {
            std::uint8_t row = 0;
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                switch (brush->brush.lbHatch) {
                case HS_HORIZONTAL:
                    on = y == 3;
                    break;
                case HS_VERTICAL:
                    on = x == 3;
                    break;
                case HS_FDIAGONAL:
                    on = x == y;
                    break;
                case HS_BDIAGONAL:
                    on = x + y == 7;
                    break;
                case HS_CROSS:
                    on = x == 3 || y == 3;
                    break;
                // Takes the diagonal cross and also hatch values that have no case of their own.
                default:
                    on = x == y || x + y == 7;
                    break;
                }
                if (on) row |= static_cast<std::uint8_t>(0x80 >> x);
            }
            b.hatchRows[y] = row;
        }
        break;
    }
    case BS_PATTERN: {
        b.kind = BrushSampler::Pattern;
        // The tile is recoloured below for this DC, so it works on a copy and the brush object
        // keeps its own pixels for the next use.
        b.pattern = brush->pattern.copy();
        // A monochrome pattern takes the DC's text colour for 0 and background colour for 1.
        std::uint32_t fg = devicePixel(dc, dc->s.textColor), bg = devicePixel(dc, dc->s.bkColor);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint32_t p = b.pattern.pixel(x, y) & 0xFFFFFF;
                if (brush->patternMono)
                    p = p ? bg : fg;
                else if (dc->mono())
                    p = monoFromPixel(p);
                b.pattern.setPixel(x, y, 0xFF000000u | p);
            }
        break;
    }
    default:
        break;
    }
    return b;
}

// Cuts a box down to what can become visible. The clip rectangles are in image coordinates and the
// box is in device coordinates, hence the shift by the negative origin. The margin widens the clip
// for callers that must look at pixels just outside it, such as the centre of a wide nib whose rim
// reaches in.
QRect reachable(DcObject* dc, const QRect& deviceBox, int margin) {
    QRect all;
    for (const QRect& r : dc->clipRects())
        all |= r;
    // This test has to come before the margin is added: an empty QRect grown by one pixel on each
    // side is no longer empty and would let drawing start with nothing visible.
    if (all.isEmpty()) return QRect();
    all.translate(-dc->origin());
    return deviceBox.intersected(all.adjusted(-margin, -margin, margin, margin));
}

namespace {

// The defaults describe a pen that draws nothing, yet width stays 1 so that nib() and the margins
// computed from it work without a special case.
struct PenInfo {
    bool null = true;
    int width = 1;
    int style = PS_SOLID;
    std::uint32_t pixel = 0;
};

PenInfo penInfo(DcObject* dc) {
    PenInfo info;
    auto* pen = find<PenObject>(dc->s.pen, OBJ_PEN);
    // A handle that is no pen is treated like PS_NULL: shapes lose their outline but are still
    // filled.
    if (!pen || pen->pen.lopnStyle == PS_NULL) return info;
    info.null = false;
    // Wider pens than this are drawn at this width; the nib is stamped pixel by pixel.
    info.width = std::clamp(pen->pen.lopnWidth.x, 1, 64);
    info.style = static_cast<int>(pen->pen.lopnStyle);
    if (info.width > 1 || info.style == PS_INSIDEFRAME)
        info.style = PS_SOLID; // wide pens are always solid
    info.pixel = devicePixel(dc, pen->pen.lopnColor);
    return info;
}

// Dash patterns as alternating on/off runs in pixels.
const std::vector<int>& dashes(int style) {
    // The lists are static, so the returned reference stays valid. An empty list stands for an
    // unbroken line, which dashOn relies on to avoid a remainder by zero.
    static const std::vector<int> solid{};
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return solid;
    }
}

// Reduces the step to a position in the pattern and walks the runs; runs with an even index are
// drawn. For PS_DASHDOT the period is 9 + 6 + 3 + 6 = 24, so step 40 is position 16: minus 9 is 7,
// minus 6 is 1, which falls in run 2 and is drawn. step must not be negative.
bool dashOn(int style, int step) {
    const auto& d = dashes(style);
    if (d.empty()) return true;
    int period = 0;
    for (int v : d)
        period += v;
    int pos = step % period;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (pos < d[i]) return i % 2 == 0;
        pos -= d[i];
    }
    return true;
}

// Whether a device pixel lies in one of the clip's rectangles.
bool inClip(const std::vector<QRect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(),
                       [x, y](const QRect& r) { return r.contains(x, y); });
}

// Writes single device pixels through the clip with a ROP2.
class PixelWriter {
public:
    // The target, the origin and a reference to the DC's clip list are taken once, so neither
    // target nor clip may change while the writer lives.
    explicit PixelWriter(DcObject* dc)
        : dc_(dc), img_(dc->target()), origin_(dc->origin()), rects_(dc->clipRects()) {}
    // Damage is gathered in box_ and reported once at the end of the writer's life, not per pixel.
    // A caller therefore controls the moment of the report by the writer's scope.
    ~PixelWriter() { dc_->damage(box_); }

    // Takes device coordinates and adds the origin itself. The clip is tested before the scan line
    // is touched, and it is the only bounds check here, so the clip rectangles have to lie within
    // the image.
    void put(int x, int y, std::uint32_t value, int rop) {
        if (!img_) return;
        QPoint p(x + origin_.x(), y + origin_.y());
        if (!inClip(rects_, p.x(), p.y())) return;
        auto* line = reinterpret_cast<std::uint32_t*>(img_->scanLine(p.y()));
        line[p.x()] = 0xFF000000u | applyRop2(rop, value, line[p.x()] & 0xFFFFFF);
        box_ |= QRect(p, QSize(1, 1));
    }

private:
    DcObject* dc_;
    QImage* img_;
    QPoint origin_;
    const std::vector<QRect>& rects_;
    QRect box_;
};

// Calls plot(x, y) for the pixels of the line from (x0, y0) towards (x1, y1), the last one
// left out unless asked for.
template <class Plot> void bresenham(int x0, int y0, int x1, int y1, bool includeLast, Plot plot) {
    // err holds the scaled distance from the ideal line to the midpoint between two candidate
    // pixels, and the longer axis drives the loop, so max(dx, dy) pixels are plotted before the
    // optional last one. Two equal points plot nothing unless includeLast is set. The doubled
    // differences must fit an int, which the clamped coordinates guarantee.
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            plot(x, y);
            // On an exact tie the step depends on the direction, so that a line and its reverse
            // share their inner pixels. From (0, 0) to (4, 2) the pixels are (0,0), (1,1), (2,1),
            // (3,2); from (4, 2) back to (0, 0) they are (4,2), (3,2), (2,1), (1,1).
            if (err > 0 || (err == 0 && sx > 0)) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            plot(x, y);
            if (err > 0 || (err == 0 && sy > 0)) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
    if (includeLast) plot(x1, y1);
}

// Offsets of the round nib of a wide pen.
std::vector<QPoint> nib(int width) {
    std::vector<QPoint> out;
    // c is the middle of the width x width grid and r2 the squared radius with a little slack.
    // Width 1 gives the single offset (0, 0). Width 3 has r2 = 2.5, so the corners at squared
    // distance 2 stay and the nib is a full square. Width 4 has r2 = 4.25 and drops the corners at
    // 4.5, leaving 12 pixels.
    double c = (width - 1) / 2.0, r2 = width * width / 4.0 + 0.25;
    for (int j = 0; j < width; ++j)
        for (int i = 0; i < width; ++i) {
            double fx = i - c, fy = j - c;
            // Offsets are relative to the line's pixel. An even width cannot be centred: width 4
            // covers -2 to 1, one pixel more to the left and top.
            if (fx * fx + fy * fy <= r2) out.emplace_back(i - width / 2, j - width / 2);
        }
    return out;
}

// Limits a coordinate to the signed 16-bit range. Each axis is limited on its own. This bounds the
// length of the Bresenham loops and keeps their arithmetic within int.
int clampCoord(int v) {
    return std::clamp(v, -32768, 32767);
}

// A line run in device coordinates with the DC's pen.
void strokeLine(DcObject* dc, QPoint a, QPoint b, const PenInfo& pen) {
    if (pen.null) return;
    int x0 = clampCoord(a.x()), y0 = clampCoord(a.y()), x1 = clampCoord(b.x()),
        y1 = clampCoord(b.y());
    int margin = pen.width;
    QRect box = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                      QPoint(std::max(x0, x1), std::max(y0, y1)))
                    .adjusted(-margin, -margin, margin, margin);
    // Nothing of the line can be seen, so no pixel is walked. The dash counter still advances by
    // the number of pixels the line would have had, for example 10 from (0, 0) to (10, 4), so that
    // the next connected line continues the pattern at the right place.
    if (reachable(dc, box, 0).isEmpty()) {
        dc->styleStep += std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        return;
    }
    int rop = dc->s.rop2;
    // The end pixel is left out. Connected lines thus write their common point once, which matters
    // for ROPs such as R2_XORPEN where a second write would undo the first.
    if (pen.width == 1) {
        PixelWriter w(dc);
        bool opaqueGaps = dc->s.bkMode == OPAQUE;
        std::uint32_t gap = devicePixel(dc, dc->s.bkColor);
        bresenham(x0, y0, x1, y1, false, [&](int x, int y) {
            // The counter moves for clipped pixels too, since the writer clips only inside put.
            // The dash pattern therefore does not shift with the clip.
            if (dashOn(pen.style, dc->styleStep++))
                w.put(x, y, pen.pixel, rop);
            else if (opaqueGaps)
                w.put(x, y, gap, rop);
        });
        return;
    }
    // Wide pens: stamp the nib into a mask so that every pixel is written once.
    Coverage cov(reachable(dc, box, margin));
    if (cov.box.isEmpty()) return;
    const auto offsets = nib(pen.width);
    // The end point is included here, because the nib around it forms the line's rounded end.
    bresenham(x0, y0, x1, y1, true, [&](int x, int y) {
        for (const QPoint& o : offsets)
            if (cov.inside(x + o.x(), y + o.y())) cov.at(x + o.x(), y + o.y()) = 2;
    });
    // The mask holds only 0 and 2, so the brush is never sampled. composite reads the pen from the
    // DC again, so the pen passed to this function has to be the one selected there.
    BrushSampler none;
    composite(dc, cov, none);
}

// Marks the outline of a closed or open point run in a coverage mask (value 2, or 3 for the
// gaps of a styled pen on an opaque background).
void strokeInto(DcObject* dc, Coverage& cov, const QPoint* pts, std::size_t n, bool closed,
                const PenInfo& pen, const std::vector<QPoint>& offsets) {
    // The check for zero points also protects n - 1 below, which would wrap around as an unsigned
    // value.
    if (pen.null || n == 0) return;
    // The dash count is local: an outline starts its pattern at 0 and leaves the DC's styleStep
    // alone, unlike strokeLine.
    int step = 0;
    bool opaqueGaps = dc->s.bkMode == OPAQUE;
    auto mark = [&](int x, int y) {
        if (pen.width == 1) {
            // The step is counted even for pixels outside the mask. A gap on a transparent
            // background yields 0 and is not stored, so a fill marked there earlier stays visible
            // through the gap.
            std::uint8_t v = dashOn(pen.style, step++) ? 2 : (opaqueGaps ? 3 : 0);
            if (v && cov.inside(x, y)) cov.at(x, y) = v;
            return;
        }
        for (const QPoint& o : offsets)
            if (cov.inside(x + o.x(), y + o.y())) cov.at(x + o.x(), y + o.y()) = 2;
    };
    std::size_t segments = closed ? n : n - 1;
    // A single point has no segment with any length, and bresenham would plot nothing for it.
    if (n == 1) {
        mark(pts[0].x(), pts[0].y());
        return;
    }
    for (std::size_t i = 0; i < segments; ++i) {
        QPoint a = pts[i], b = pts[(i + 1) % n];
        // In a closed run, or with a one-pixel pen, the last pixel of a segment is left to the
        // next segment or left out. Only an open run of a wide pen needs the nib stamped on its
        // final point.
        bool last = !closed && i + 1 == segments && pen.width > 1;
        // mark is copied into each call, but it captured step by reference, so the dash pattern
        // runs on around the corners.
        bresenham(a.x(), a.y(), b.x(), b.y(), last, mark);
    }
}

// A polygon side stored from top to bottom, so y0 < y1 holds. dir remembers the original
// direction, 1 for downwards and -1 for upwards, which the winding rule sums.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

void addEdges(std::vector<Edge>& edges, const QPoint* poly, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        QPoint a = poly[i], b = poly[(i + 1) % n];
        // Horizontal sides cross no row centre, and they would make forEachSpan divide by zero
        // when it interpolates x. The last point is joined to the first, so callers need not
        // repeat it.
        if (a.y() == b.y()) continue;
        if (a.y() < b.y())
            edges.push_back({double(a.x()), double(a.y()), double(b.x()), double(b.y()), 1});
        else
            edges.push_back({double(b.x()), double(b.y()), double(a.x()), double(a.y()), -1});
    }
}

// Calls span(y, from, to) for the pixels [from, to) of row y inside the edges with the fill mode,
// over the rows and columns of box; pixel centres on the left and top edges are inside, those
// on the right and bottom edges outside.
template <class Span>
void forEachSpan(const QRect& box, const std::vector<Edge>& edges, int fillMode,
                 std::vector<std::pair<double, int>>& xs, Span span) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // Rows are sampled at their pixel centres. Polygon points are whole numbers, so a centre
        // line never passes exactly through a vertex and a corner shared by two sides is not
        // counted twice.
        double sy = y + 0.5;
        xs.clear();
        for (const Edge& e : edges) {
            if (sy < e.y0 || sy >= e.y1) continue;
            double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            xs.emplace_back(x, e.dir);
        }
        if (xs.size() < 2) continue;
        // The crossings must run from left to right, because the loop below treats each
        // neighbouring pair as an interval.
        std::sort(xs.begin(), xs.end());
        int winding = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            // With WINDING the directions are summed and any nonzero sum is inside; otherwise the
            // crossings are merely counted and odd counts are inside. For two nested squares drawn
            // in the same direction the sums run 1, 2, 1, 0, so WINDING fills the middle, while
            // counting leaves a hole there.
            winding += fillMode == WINDING ? xs[i].second : 1;
            bool inside = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (!inside) continue;
            // Gives the first pixel whose centre is at or right of the crossing. Crossings at 2.0
            // and 2.5 both give pixel 2, whose centre is 2.5, and 2.6 gives 3. The same rounding
            // for the exclusive end makes neighbouring spans meet without overlap, so polygons
            // sharing a side neither overlap nor leave a seam.
            int from = static_cast<int>(std::ceil(xs[i].first - 0.5));
            int to = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
            from = std::max(from, box.left());
            to = std::min(to, box.right() + 1);
            if (from < to) span(y, from, to);
        }
    }
}

// Fills the edges' inside into the mask (value 1) with the fill mode.
void fillEdges(Coverage& cov, const std::vector<Edge>& edges, int fillMode,
               std::vector<std::pair<double, int>>& xs) {
    // The value 1 is stored without looking at the old one, so filling has to come before
    // strokeInto; the other order would erase the outline.
    forEachSpan(cov.box, edges, fillMode, xs, [&cov](int y, int from, int to) {
        for (int x = from; x < to; ++x)
            cov.at(x, y) = 1;
    });
}

// Fills polygons into the mask (value 1) with the DC's fill mode.
void fillPolygons(Coverage& cov, const std::vector<std::vector<QPoint>>& polys, int fillMode) {
    // The sides of all polygons go into one list, so the fill mode acts on them together and an
    // inner polygon can cut a hole into an outer one.
    std::vector<Edge> edges;
    for (const auto& poly : polys)
        addEdges(edges, poly.data(), poly.size());
    std::vector<std::pair<double, int>> xs;
    fillEdges(cov, edges, fillMode, xs);
}

QRect boundsOf(const std::vector<std::vector<QPoint>>& polys) {
    int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
    for (const auto& poly : polys)
        for (const QPoint& p : poly) {
            l = std::min(l, p.x());
            t = std::min(t, p.y());
            r = std::max(r, p.x());
            b = std::max(b, p.y());
        }
    // Without points the limits keep their start values and l > r reports an empty box. The
    // corners are inclusive, so a single point or a flat line still yields a box one pixel thick.
    if (l > r) return QRect();
    return QRect(QPoint(l, t), QPoint(r, b));
}

// count must not be negative, as it is cast to an unsigned size; the callers reject counts below
// 2. Points are clamped after the mapping, so the limit applies to device pixels.
std::vector<QPoint> devicePoints(DcObject* dc, const POINT* pts, int count) {
    std::vector<QPoint> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QPoint p = toDevice(dc, pts[i].x, pts[i].y);
        out.emplace_back(clampCoord(p.x()), clampCoord(p.y()));
    }
    return out;
}

// Fill and outlines meet in one mask and reach the image in a single pass. A pixel touched by
// several sides or polygons is thus combined with the destination once, as a ROP requires. An
// empty or invisible result still counts as success.
BOOL drawPolygons(DcObject* dc, const std::vector<std::vector<QPoint>>& polys) {
    PenInfo pen = penInfo(dc);
    QRect bounds = boundsOf(polys);
    if (bounds.isEmpty()) return TRUE;
    // The box grows by the pen width on each side so that a wide outline, which extends beyond the
    // points, fits into the mask.
    Coverage cov(
        reachable(dc, bounds.adjusted(-pen.width, -pen.width, pen.width, pen.width), pen.width));
    if (cov.box.isEmpty()) return TRUE;
    fillPolygons(cov, polys, dc->s.polyFillMode);
    const auto offsets = nib(pen.width);
    for (const auto& poly : polys)
        strokeInto(dc, cov, poly.data(), poly.size(), true, pen, offsets);
    composite(dc, cov, makeBrushSampler(dc, dc->s.brush));
    return TRUE;
}

// Closed shapes given by an inside test over their box [l, r) x [t, b) in device pixels.
// The pen draws the shape's boundary pixels (those with a 4-neighbour outside); the brush
// fills the rest. For an arc only the boundary pixels the filter accepts are drawn.
template <class Inside, class OutlineFilter>
BOOL drawShape(DcObject* dc, QRect box, Inside inside, bool fill, OutlineFilter keepOutline) {
    PenInfo pen = penInfo(dc);
    if (box.isEmpty()) return TRUE;
    int margin = pen.null ? 0 : pen.width;
    QRect work = reachable(dc, box.adjusted(-margin, -margin, margin, margin), margin + 1);
    if (work.isEmpty()) return TRUE;
    Coverage cov(work);
    // The box test comes first because an inside test may accept everything, as the one for a
    // rectangle does. The box then supplies the edge that onBoundary looks for.
    auto in = [&](int x, int y) { return box.contains(x, y) && inside(x, y); };
    auto onBoundary = [&](int x, int y) {
        return in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
    };
    const auto offsets = nib(pen.width);
    for (int y = work.top(); y <= work.bottom(); ++y)
        for (int x = work.left(); x <= work.right(); ++x) {
            // The boundary pixels are filled too, and the pen overwrites them afterwards. They
            // keep the brush when there is no pen or where a dashed pen leaves a transparent gap.
            if (fill && in(x, y) && cov.at(x, y) == 0) cov.at(x, y) = 1;
        }
    if (!pen.null) {
        // A boundary pixel just outside the work area can still push part of its nib into it, so
        // the search is wider than the mask by the pen width. Boundary pixels lie within the box,
        // hence the intersection.
        QRect scan = work.adjusted(-pen.width, -pen.width, pen.width, pen.width) & box;
        int step = 0;
        for (int y = scan.top(); y <= scan.bottom(); ++y)
            for (int x = scan.left(); x <= scan.right(); ++x) {
                if (!onBoundary(x, y) || !keepOutline(x, y)) continue;
                if (pen.width == 1) {
                    std::uint8_t v = dashOn(pen.style, step++) ? 2 : dc->s.bkMode == OPAQUE ? 3 : 0;
                    if (v && cov.inside(x, y)) cov.at(x, y) = v;
                    continue;
                }
                for (const QPoint& o : offsets)
                    if (cov.inside(x + o.x(), y + o.y())) cov.at(x + o.x(), y + o.y()) = 2;
            }
    }
    composite(dc, cov, fill ? makeBrushSampler(dc, dc->s.brush) : BrushSampler{});
    return TRUE;
}

// The corners may come in either order, also when the mapping flips an axis. The right and bottom
// edges are exclusive: 10 to 20 covers the pixels 10 to 19, or 10 to 18 without a pen. The result
// can have a size of zero or less, which callers have to test with isEmpty.
QRect shapeBox(DcObject* dc, int left, int top, int right, int bottom) {
    QPoint a = toDevice(dc, left, top), b = toDevice(dc, right, bottom);
    int l = clampCoord(std::min(a.x(), b.x())), r = clampCoord(std::max(a.x(), b.x()));
    int t = clampCoord(std::min(a.y(), b.y())), bt = clampCoord(std::max(a.y(), b.y()));
    // A shape without outline is one pixel smaller in both directions.
    if (penInfo(dc).null) {
        r -= 1;
        bt -= 1;
    }
    return QRect(l, t, r - l, bt - t);
}

// Tests pixel positions against an ellipse centred between the outermost pixels of the box. A box
// from 0 with a width and height of 10 gives centre 4.5 and radius 4.75, so pixel 0 in row 4 has
// u² + v² of about 0.91 and is inside. The lower limit of 0.5 prevents a zero or negative radius
// for thin or empty boxes, since this object is built before drawShape checks the box.
struct EllipseTest {
    double cx, cy, ra, rb;
    explicit EllipseTest(const QRect& box)
        : cx(box.left() + (box.width() - 1) / 2.0), cy(box.top() + (box.height() - 1) / 2.0),
          ra(std::max(0.5, box.width() / 2.0 - 0.25)),
          rb(std::max(0.5, box.height() / 2.0 - 0.25)) {}
    bool operator()(int x, int y) const {
        double u = (x - cx) / ra, v = (y - cy) / rb;
        return u * u + v * v <= 1.0;
    }
    // Angle of a point counter-clockwise on screen, 0 towards +x.
    double angle(double x, double y) const { return std::atan2(-(y - cy), x - cx); }
};

// A counter-clockwise range of directions in radians, from start over span. The points given need
// not lie on the ellipse; only their direction from the centre counts.
struct AngleRange {
    double start, span;
    bool full;
    AngleRange(const EllipseTest& e, int xs, int ys, int xe, int ye) {
        start = e.angle(xs, ys);
        double end = e.angle(xe, ye);
        const double twoPi = 2 * std::numbers::pi;
        // atan2 results differ by less than a full turn either way, so adding two turns makes the
        // argument of fmod positive. From 135 to -135 degrees the difference is -270, plus 720 is
        // 450, and the remainder is a span of 90.
        span = std::fmod(end - start + 2 * twoPi, twoPi);
        // Start and end in the same direction mean the whole ellipse, not an empty range.
        full = span == 0.0;
    }
    bool contains(double a) const {
        if (full) return true;
        const double twoPi = 2 * std::numbers::pi;
        return std::fmod(a - start + 2 * twoPi, twoPi) <= span;
    }
};

// Fills a device rectangle without the mask. The ROP is a parameter, not the DC's rop2, since the
// rectangle functions that call this work with a fixed one.
void fillDeviceRect(DcObject* dc, const QRect& r, const BrushSampler& brush, int rop) {
    QImage* img = dc->target();
    if (!img || r.isEmpty()) return;
    QRect damaged;
    QPoint o = dc->origin();
    for (const QRect& clip : dc->clipRects()) {
        QRect part = clip & r.translated(o);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(img->scanLine(y));
            // The one case that needs neither the old pixel nor a sample per position, so the
            // whole row is written at once.
            if (brush.kind == BrushSampler::Solid && rop == R2_COPYPEN) {
                std::fill(line + part.left(), line + part.right() + 1, 0xFF000000u | brush.color);
                continue;
            }
            for (int x = part.left(); x <= part.right(); ++x) {
                std::uint32_t p;
                // Image coordinates are turned back into device coordinates, so the pattern stays
                // aligned to the brush origin wherever the DC sits in the image.
                if (!brush.sample(x - o.x(), y - o.y(), p)) continue;
                line[x] = 0xFF000000u | applyRop2(rop, p, line[x] & 0xFFFFFF);
            }
        }
        damaged |= part;
    }
    dc->damage(damaged);
}

// Orders the corners so that flipped mappings and reversed rectangles work. Unlike shapeBox it
// does not depend on the pen, and right and bottom are exclusive here too.
QRect deviceRect(DcObject* dc, const RECT* rect) {
    QPoint a = toDevice(dc, rect->left, rect->top), b = toDevice(dc, rect->right, rect->bottom);
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bt - t);
}

// The handle is compared as a number. COLOR_BTNHIGHLIGHT is 20, so the values 1 to 21 are read as
// colours: COLOR_WINDOW + 1 is 6 and yields the brush of system colour 5. Ordinary brush handles
// have to lie outside this range.
HBRUSH resolveBrush(HBRUSH brush) {
    // (HBRUSH)(COLOR_xxx + 1) stands for the system colour's brush.
    if (brush > 0 && brush <= COLOR_BTNHIGHLIGHT + 1) return GetSysColorBrush(brush - 1);
    return brush;
}

} // namespace

namespace {

// Writes the covered pixels through the clip; the changed area is added to damaged (image
// coordinates).
void compositeInto(DcObject* dc, Coverage& cov, const BrushSampler& brush, const PenInfo& pen,
                   std::uint32_t gap, QRect& damaged) {
    QImage* img = dc->target();
    if (!img || cov.box.isEmpty()) return;
    int rop = dc->s.rop2;
    QPoint o = dc->origin();
    // bits() is called once before the loops, as it may detach a shared QImage; the row addresses
    // are then plain arithmetic with the stride.
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    // Each rectangle is processed on its own, so the rectangles must not overlap: a ROP that reads
    // the destination would be applied twice to a shared pixel.
    for (const QRect& clip : dc->clipRects()) {
        QRect part = clip & cov.box.translated(o);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            // part lies within the mask's box, so the row's cells can be read through one pointer.
            // This depends on Coverage storing a row contiguously.
            const std::uint8_t* cells = &cov.at(part.left() - o.x(), y - o.y());
            for (int x = part.left(); x <= part.right(); ++x) {
                std::uint8_t c = cells[x - part.left()];
                std::uint32_t p;
                if (c == 0) continue;
                // Mask values: 1 asks the brush, which may decline; 2 is the pen; anything else,
                // in practice 3, is the gap of a dashed pen.
                if (c == 1) {
                    if (!brush.sample(x - o.x(), y - o.y(), p)) continue;
                } else {
                    p = c == 2 ? pen.pixel : gap;
                }
                line[x] = 0xFF000000u | (rop == R2_COPYPEN ? p & 0xFFFFFF
                                                           : applyRop2(rop, p, line[x] & 0xFFFFFF));
            }
        }
        damaged |= part;
    }
}

} // namespace

// Pen and gap colour are read from the DC at this moment, so the DC's pen must not change between
// marking the mask and calling this.
void composite(DcObject* dc, Coverage& cov, const BrushSampler& brush) {
    QRect damaged;
    compositeInto(dc, cov, brush, penInfo(dc), devicePixel(dc, dc->s.bkColor), damaged);
    dc->damage(damaged);
}

} // namespace platform::gdi

using namespace platform::gdi;

// Packs the old position into two 16-bit halves, so larger coordinates are cut. The result 0 means
// failure but is also the old position (0, 0); MoveToEx tells the two apart.
DWORD MoveTo(HDC hdc, int x, int y) {
    POINT old;
    if (!MoveToEx(hdc, x, y, &old)) return 0;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

// The position is kept in logical coordinates and mapped only when a line is drawn, so a change of
// mapping in between affects it.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.cp;
    dc->s.cp = POINT{x, y};
    // A new figure begins its dash pattern from the start. LineTo does not reset the counter, so a
    // chain of LineTo calls carries one continuous pattern.
    dc->styleStep = 0;
    return TRUE;
}

// The position moves to the end point even if nothing was drawn because of the pen or the clip.
BOOL LineTo(HDC hdc, int x, int y) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    strokeLine(dc, toDevice(dc, dc->s.cp.x, dc->s.cp.y), toDevice(dc, x, y), penInfo(dc));
    dc->s.cp = POINT{x, y};
    return TRUE;
}

// Neither reads nor changes the current position. The dash counter is reset once and then runs
// across all segments.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DcObject* dc = findDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    PenInfo pen = penInfo(dc);
    dc->styleStep = 0;
    for (int i = 0; i + 1 < count; ++i)
        strokeLine(dc, toDevice(dc, points[i].x, points[i].y),
                   toDevice(dc, points[i + 1].x, points[i + 1].y), pen);
    return TRUE;
}

// Two points are enough: the closed outline then runs there and back along the same line.
BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DcObject* dc = findDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    return drawPolygons(dc, {devicePoints(dc, points, count)});
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
    DcObject* dc = findDc(hdc);
    if (!dc || !points || !counts || polygons <= 0) return FALSE;
    std::vector<std::vector<QPoint>> polys;
    for (int i = 0; i < polygons; ++i) {
        // The counts are checked while the points are collected, before any drawing, so one bad
        // count makes the whole call fail without touching the image.
        if (counts[i] < 2) return FALSE;
        polys.push_back(devicePoints(dc, points, counts[i]));
        points += counts[i];
    }
    return drawPolygons(dc, polys);
}

namespace platform::gdi {
namespace {

// What a series of polygons on one DC computes once: the pen, its nib, the area the clip lets
// a polygon reach, and the buffers each polygon reuses.
struct PolygonRun {
    DcObject* dc = nullptr;
    PenInfo pen;
    std::vector<QPoint> offsets;
    std::uint32_t gap = 0;
    // Kept separately because reach is grown by the pen width and would look non-empty even with
    // an empty clip.
    bool clipEmpty = true;
    QRect reach; // device coordinates
    Coverage cov{QRect()};
    std::vector<Edge> edges;
    std::vector<std::pair<double, int>> xs;
    std::vector<QPoint> pts;
    QRect damaged;
    QRect clipUnion; // image coordinates
    std::vector<QRect> rects;
    QPoint origin;
    QImage* img = nullptr;
    uchar* bits = nullptr;
    qsizetype stride = 0;
    bool direct = false;

    // Everything here is read once, so the DC's pen, colours, clip, origin and target must stay
    // the same until the last polygon is drawn.
    explicit PolygonRun(DcObject* d) : dc(d), pen(penInfo(d)) {
        offsets = nib(pen.width);
        gap = devicePixel(dc, dc->s.bkColor);
        QRect all;
        for (const QRect& r : dc->clipRects())
            all |= r;
        clipEmpty = all.isEmpty();
        reach =
            all.translated(-dc->origin()).adjusted(-pen.width, -pen.width, pen.width, pen.width);
        clipUnion = all;
        rects = dc->clipRects();
        origin = dc->origin();
        img = dc->target();
        // Copying pixels with a solid one-pixel pen (or none): the brush's spans and then the
        // outline go straight into the image, the outline over the fill as in the mask.
        direct = img && dc->s.rop2 == R2_COPYPEN &&
                 (pen.null || (pen.width == 1 && pen.style == PS_SOLID));
        if (img) {
            bits = img->bits();
            stride = img->bytesPerLine();
        }
    }

    // Only valid when direct is set and the brush is solid or empty. The order replaces the mask:
    // spans first, then the outline over them. Writing a pixel twice does no harm because the
    // pixels are copied and the old value is never read.
    void drawDirect(const QRect& box, const BrushSampler& brush) {
        const int ox = origin.x(), oy = origin.y();
        edges.clear();
        addEdges(edges, pts.data(), pts.size());
        if (brush.kind == BrushSampler::Solid) {
            const std::uint32_t c = 0xFF000000u | (brush.color & 0xFFFFFF);
            forEachSpan(box, edges, dc->s.polyFillMode, xs, [&](int y, int from, int to) {
                const int iy = y + oy;
                for (const QRect& r : rects) {
                    if (iy < r.top() || iy > r.bottom()) continue;
                    // The span's end is exclusive and the rectangle's right edge inclusive, so to
                    // - 1 is compared with it. A span from 2 to 5 covers the pixels 2 to 4.
                    const int a = std::max(from + ox, r.left()),
                              e = std::min(to - 1 + ox, r.right());
                    if (a > e) continue;
                    auto* line = reinterpret_cast<std::uint32_t*>(bits + iy * stride);
                    std::fill(line + a, line + e + 1, c);
                }
            });
        }
        if (!pen.null) {
            const std::uint32_t c = 0xFF000000u | (pen.pixel & 0xFFFFFF);
            const std::size_t n = pts.size();
            auto plot = [&](int x, int y) {
                // Tests go from cheap to costly: the polygon's box, the union of the clip, then
                // the single rectangles. With only one rectangle the union is that rectangle and
                // the last test is not needed.
                if (!box.contains(x, y)) return;
                const int ix = x + ox, iy = y + oy;
                if (!clipUnion.contains(ix, iy)) return;
                if (rects.size() > 1 && !inClip(rects, ix, iy)) return;
                reinterpret_cast<std::uint32_t*>(bits + iy * stride)[ix] = c;
            };
            for (std::size_t i = 0; i < n; ++i) {
                const QPoint a = pts[i], b2 = pts[(i + 1) % n];
                bresenham(a.x(), a.y(), b2.x(), b2.y(), false, plot);
            }
        }
        // The damaged area is the polygon's box, including the pen margin, within the clip's
        // bounds; it may be larger than the pixels written.
        damaged |= box.translated(origin) & clipUnion;
    }

    // One polygon as drawPolygons draws it.
    void draw(const POINT* points, int count, const BrushSampler& brush) {
        // The point buffer keeps its memory between polygons. Bounds are found in the same loop
        // that maps and clamps the points.
        pts.clear();
        int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
        for (int i = 0; i < count; ++i) {
            QPoint p = toDevice(dc, points[i].x, points[i].y);
            QPoint q(clampCoord(p.x()), clampCoord(p.y()));
            pts.push_back(q);
            l = std::min(l, q.x());
            t = std::min(t, q.y());
            r = std::max(r, q.x());
            b = std::max(b, q.y());
        }
        if (clipEmpty || pts.empty()) return;
        const int w = pen.width;
        QRect box = QRect(QPoint(l, t), QPoint(r, b)).adjusted(-w, -w, w, w).intersected(reach);
        if (box.isEmpty()) return;
        // Hatched and patterned brushes go through the mask below, since drawDirect can only write
        // one fill colour.
        if (direct && (brush.kind == BrushSampler::Solid || brush.kind == BrushSampler::None)) {
            drawDirect(box, brush);
            return;
        }
        // The mask is reused by setting box and cells by hand. Both have to match, as cells are
        // addressed through the box, and assign also clears what the previous polygon left behind.
        cov.box = box;
        cov.cells.assign(
            static_cast<std::size_t>(box.width()) * static_cast<std::size_t>(box.height()), 0);
        edges.clear();
        addEdges(edges, pts.data(), pts.size());
        fillEdges(cov, edges, dc->s.polyFillMode, xs);
        strokeInto(dc, cov, pts.data(), pts.size(), true, pen, offsets);
        // The damage is only added up here; the owner of the run has to report it to the DC at the
        // end.
        compositeInto(dc, cov, brush, pen, gap, damaged);
    }
};

} // namespace
} // namespace platform::gdi

// count is the number of segments, so ends holds 2 * count points, with segment i at 2i and 2i +
// 1. The segments are independent of each other. With a count of 0 the call succeeds and leaves
// the current position alone.
BOOL LineSegments(HDC hdc, const POINT* ends, int count) {
    DcObject* dc = findDc(hdc);
    if (!dc || count < 0 || (count > 0 && !ends)) return FALSE;
    if (count == 0) return TRUE;
    const PenInfo pen = penInfo(dc);
    QImage* img = dc->target();
    // Dashed, wide and missing pens take the general path, where resetting styleStep makes each
    // segment start its own dash pattern.
    if (pen.null || pen.width != 1 || pen.style != PS_SOLID || !img) {
        for (int i = 0; i < count; ++i) {
            const POINT& a = ends[2 * i];
            const POINT& b = ends[2 * i + 1];
            dc->styleStep = 0;
            strokeLine(dc, toDevice(dc, a.x, a.y), toDevice(dc, b.x, b.y), pen);
        }
        dc->s.cp = ends[2 * count - 1];
        return TRUE;
    }
    // A solid one-pixel pen: every segment's pixels straight into the image, as strokeLine
    // would put them, and one damaged area for all.
    const std::vector<QRect>& rects = dc->clipRects();
    QRect all;
    for (const QRect& r : rects)
        all |= r;
    const QPoint o = dc->origin();
    const int aL = all.left(), aT = all.top(), aR = all.right(), aB = all.bottom();
    // The same clip bounds in device coordinates, for rejecting a segment before the origin is
    // added.
    const int rL = aL - o.x(), rT = aT - o.y(), rR = aR - o.x(), rB = aB - o.y();
    const bool oneRect = rects.size() == 1;
    const int rop = dc->s.rop2;
    const std::uint32_t pixel = pen.pixel;
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    // Equal positive extents map by the origins alone (as toDevice does), then clampCoord.
    const DcState& st = dc->s;
    const bool shift = st.viewportExt.cx == st.windowExt.cx &&
                       st.viewportExt.cy == st.windowExt.cy && st.windowExt.cx > 0 &&
                       st.windowExt.cy > 0;
    // Calculated in 64 bits because the difference of two origins plus a point can exceed an int.
    // The lambda clamps before it narrows the value back.
    const long long sx = static_cast<long long>(st.viewportOrg.x) - st.windowOrg.x;
    const long long sy = static_cast<long long>(st.viewportOrg.y) - st.windowOrg.y;
    auto device = [&](const POINT& p, int& x, int& y) {
        if (shift) {
            const long long lx = p.x + sx, ly = p.y + sy;
            x = static_cast<int>(lx < -32768 ? -32768 : lx > 32767 ? 32767 : lx);
            y = static_cast<int>(ly < -32768 ? -32768 : ly > 32767 ? 32767 : ly);
            return;
        }
        const QPoint d = toDevice(dc, p.x, p.y);
        x = clampCoord(d.x());
        y = clampCoord(d.y());
    };
    int dl = 1 << 30, dt = 1 << 30, dr = -(1 << 30), db = -(1 << 30);
    int lastSteps = 0;
    const bool none = all.isEmpty();
    for (int i = 0; i < count; ++i) {
        int x0, y0, x1, y1;
        device(ends[2 * i], x0, y0);
        device(ends[2 * i + 1], x1, y1);
        const int sx0 = x1 > x0 ? x1 - x0 : x0 - x1, sy0 = y1 > y0 ? y1 - y0 : y0 - y1;
        // Set before the skips below, since a clipped segment also counts for the styleStep left
        // behind at the end.
        lastSteps = sx0 > sy0 ? sx0 : sy0;
        if (none) continue;
        // strokeLine's test: the segment's box grown by the pen width meets the clip.
        if ((x0 < x1 ? x0 : x1) - 1 > rR || (x0 > x1 ? x0 : x1) + 1 < rL ||
            (y0 < y1 ? y0 : y1) - 1 > rB || (y0 > y1 ? y0 : y1) + 1 < rT)
            continue;
        const int ix0 = x0 + o.x(), iy0 = y0 + o.y(), ix1 = x1 + o.x(), iy1 = y1 + o.y();
        // bresenham stays within the box spanned by its end points, so with both ends inside a
        // single rectangle no pixel can leave it.
        if (oneRect && rop == R2_COPYPEN && ix0 >= aL && ix1 >= aL && ix0 <= aR && ix1 <= aR &&
            iy0 >= aT && iy1 >= aT && iy0 <= aB && iy1 <= aB) {
            // Wholly inside the one clip rectangle: no test per pixel.
            if (ix0 == ix1 && iy0 == iy1) continue;
            const std::uint32_t c = 0xFF000000u | pixel;
            bresenham(ix0, iy0, ix1, iy1, false, [&](int x, int y) {
                reinterpret_cast<std::uint32_t*>(bits + y * stride)[x] = c;
            });
            dl = ix0 < dl ? ix0 : dl;
            dl = ix1 < dl ? ix1 : dl;
            dt = iy0 < dt ? iy0 : dt;
            dt = iy1 < dt ? iy1 : dt;
            dr = ix0 > dr ? ix0 : dr;
            dr = ix1 > dr ? ix1 : dr;
            db = iy0 > db ? iy0 : db;
            db = iy1 > db ? iy1 : db;
            continue;
        }
        bresenham(x0, y0, x1, y1, false, [&](int x, int y) {
            const int ix = x + o.x(), iy = y + o.y();
            // The bounds of the whole clip reject most pixels cheaply; the list of rectangles is
            // searched only if there are several.
            if (ix < aL || ix > aR || iy < aT || iy > aB) return;
            if (!oneRect && !inClip(rects, ix, iy)) return;
            auto* p = reinterpret_cast<std::uint32_t*>(bits + iy * stride) + ix;
            *p = 0xFF000000u | (rop == R2_COPYPEN ? pixel : applyRop2(rop, pixel, *p & 0xFFFFFF));
            dl = std::min(dl, ix);
            dt = std::min(dt, iy);
            dr = std::max(dr, ix);
            db = std::max(db, iy);
        });
    }
    // Leaves the counter where strokeLine would after starting the last segment at 0: the longer
    // of its two extents.
    dc->styleStep = lastSteps;
    dc->s.cp = ends[2 * count - 1];
    // The limits start out crossed, so dl <= dr holds only if some segment was drawn.
    if (dl <= dr) dc->damage(QRect(QPoint(dl, dt), QPoint(dr, db)));
    return TRUE;
}

// Draws independent polygons one after another, later ones over earlier ones, unlike PolyPolygon,
// which fills them together. With fills each polygon has its own solid colour; without it the DC's
// brush is used. Outlines come from the DC's pen in both cases.
BOOL PolygonSeries(HDC hdc, const POINT* points, const int* counts, int polygons,
                   const COLORREF* fills) {
    DcObject* dc = findDc(hdc);
    if (!dc || polygons < 0 || (polygons > 0 && (!points || !counts))) return FALSE;
    PolygonRun run(dc);
    BrushSampler selected = makeBrushSampler(dc, dc->s.brush);
    BrushSampler solid;
    solid.kind = BrushSampler::Solid;
    solid.org = QPoint(dc->s.brushOrg.x, dc->s.brushOrg.y);
    COLORREF last = CLR_INVALID;
    BOOL ok = TRUE;
    for (int i = 0; i < polygons; ++i) {
        const int n = counts[i];
        // A polygon with too few points is skipped and turns the result to FALSE, but the others
        // are still drawn.
        if (n < 2) {
            ok = FALSE;
        } else if (fills) {
            // The colour is converted only when it changes, which saves work for runs of equally
            // coloured polygons.
            if (fills[i] != last) {
                last = fills[i];
                solid.color = devicePixel(dc, last);
            }
            run.draw(points, n, solid);
        } else {
            run.draw(points, n, selected);
        }
        // Skipped polygons still use up their points, so a count of 1 moves on by one. A negative
        // count must not move the pointer backwards.
        points += std::max(n, 0);
    }
    dc->damage(run.damaged);
    return ok;
}

// The direct path is taken under the same conditions as in PolygonRun; other pens, brushes and
// ROPs go through drawShape with an inside test that accepts the whole box.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    const PenInfo pen = penInfo(dc);
    const BrushSampler brush = makeBrushSampler(dc, dc->s.brush);
    QImage* img = dc->target();
    if (img && dc->s.rop2 == R2_COPYPEN &&
        (pen.null || (pen.width == 1 && pen.style == PS_SOLID)) &&
        (brush.kind == BrushSampler::Solid || brush.kind == BrushSampler::None)) {
        // Copying with a solid one-pixel pen (or none): the border rows and columns take the
        // pen, the inside the brush, straight into the image, as the shape's mask would.
        const QRect box = shapeBox(dc, left, top, right, bottom);
        if (box.isEmpty()) return TRUE;
        const QPoint o = dc->origin();
        // The full rectangle in image coordinates. The border is tested against it and not against
        // the clipped part, otherwise an outline would appear along the clip's edge.
        const QRect b = box.translated(o);
        uchar* bits = img->bits();
        const qsizetype stride = img->bytesPerLine();
        const std::uint32_t stift = 0xFF000000u | pen.pixel, pinsel = 0xFF000000u | brush.color;
        QRect damaged;
        for (const QRect& clip : dc->clipRects()) {
            const QRect part = clip & b;
            if (part.isEmpty()) continue;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
                const bool randZeile = y == b.top() || y == b.bottom();
                for (int x = part.left(); x <= part.right(); ++x) {
                    const bool rand = randZeile || x == b.left() || x == b.right();
                    // Without a pen the border pixels fall through to the brush, and without a
                    // brush they keep their old value.
                    if (rand && !pen.null)
                        line[x] = stift;
                    else if (brush.kind == BrushSampler::Solid)
                        line[x] = pinsel;
                }
            }
            damaged |= part;
        }
        dc->damage(damaged);
        return TRUE;
    }
    return drawShape(
        dc, shapeBox(dc, left, top, right, bottom), [](int, int) { return true; }, true,
        [](int, int) { return true; });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    QRect box = shapeBox(dc, left, top, right, bottom);
    // width and height are the full diameters of the corner ellipse and cannot exceed the box. At
    // that limit on both axes the four corners join into an ellipse.
    int w = std::min(std::abs(toDeviceDx(dc, width)), box.width());
    int h = std::min(std::abs(toDeviceDy(dc, height)), box.height());
    // Corners this small have no curve left.
    if (w < 2 || h < 2) return Rectangle(hdc, left, top, right, bottom);
    // Each corner follows the ellipse of the given size placed in that corner.
    EllipseTest tl(QRect(box.left(), box.top(), w, h));
    EllipseTest tr(QRect(box.right() + 1 - w, box.top(), w, h));
    EllipseTest bl(QRect(box.left(), box.bottom() + 1 - h, w, h));
    EllipseTest br(QRect(box.right() + 1 - w, box.bottom() + 1 - h, w, h));
    auto inside = [&](int x, int y) {
        // Each corner zone is half the ellipse wide. With a box from 0 to 19 and w = 6, the left
        // zone is x < 3 and the right one x > 16, three columns each. Pixels outside the corner
        // zones are accepted, and drawShape limits them to the box.
        bool left = x<box.left() + w / 2, right = x> box.right() - w / 2;
        bool top = y<box.top() + h / 2, bottom = y> box.bottom() - h / 2;
        if (left && top) return tl(x, y);
        if (right && top) return tr(x, y);
        if (left && bottom) return bl(x, y);
        if (right && bottom) return br(x, y);
        return true;
    };
    return drawShape(dc, box, inside, true, [](int, int) { return true; });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    QRect box = shapeBox(dc, left, top, right, bottom);
    EllipseTest e(box);
    return drawShape(dc, box, e, true, [](int, int) { return true; });
}

// Uses the ellipse as the shape but keeps only the boundary pixels whose direction lies between
// start and end, counter-clockwise. Nothing is filled, so the DC's brush has no effect.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    QRect box = shapeBox(dc, left, top, right, bottom);
    EllipseTest e(box);
    QPoint s = toDevice(dc, xStart, yStart), t = toDevice(dc, xEnd, yEnd);
    AngleRange range(e, s.x(), s.y(), t.x(), t.y());
    return drawShape(dc, box, e, false,
                     [&](int x, int y) { return range.contains(e.angle(x, y)); });
}

// The sector itself is the inside test, so drawShape finds the two straight sides as boundary
// pixels along with the arc, and no separate lines are drawn.
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    QRect box = shapeBox(dc, left, top, right, bottom);
    EllipseTest e(box);
    QPoint s = toDevice(dc, xStart, yStart), t = toDevice(dc, xEnd, yEnd);
    AngleRange range(e, s.x(), s.y(), t.x(), t.y());
    auto inside = [&](int x, int y) {
        if (!e(x, y)) return false;
        // Near the centre an angle says little about the sector. The limit 0.75 selects one pixel
        // per axis if the centre falls on a pixel, and two if it lies between pixels at a distance
        // of 0.5.
        if (std::abs(x - e.cx) < 0.75 && std::abs(y - e.cy) < 0.75)
            return true; // the centre belongs to every sector
        return range.contains(e.angle(x, y));
    };
    return drawShape(dc, box, inside, true, [](int, int) { return true; });
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) {
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    QRect box = shapeBox(dc, left, top, right, bottom);
    EllipseTest e(box);
    QPoint s = toDevice(dc, xStart, yStart), t = toDevice(dc, xEnd, yEnd);
    AngleRange range(e, s.x(), s.y(), t.x(), t.y());
    // The chord's ends on the ellipse and the side of their line that holds the arc.
    auto onEllipse = [&](double a) {
        // The sine is subtracted because y grows downwards on the screen while the angles run
        // counter-clockwise.
        return std::pair{e.cx + e.ra * std::cos(a), e.cy - e.rb * std::sin(a)};
    };
    const auto start = onEllipse(range.start);
    const auto end = onEllipse(range.start + range.span);
    // A point on the arc shows which side of the chord to keep. For a full range start and end
    // coincide, so the opposite point is taken instead of half of a zero span.
    const auto middle = onEllipse(range.start + (range.full ? std::numbers::pi : range.span / 2));
    const double sx = start.first, sy = start.second, ex = end.first, ey = end.second;
    // A cross product whose sign tells the side of the line from start to end and which is 0 on
    // it. For a circle of radius r around 0 with start (r, 0) and end (-r, 0) it is -2ry; the top
    // of the arc at y = -r gives a positive value, so points with y <= 0 are kept.
    auto side = [&](double x, double y) { return (ex - sx) * (y - sy) - (ey - sy) * (x - sx); };
    double arcSide = side(middle.first, middle.second);
    auto inside = [&](int x, int y) {
        if (!e(x, y)) return false;
        return range.full || side(x, y) * arcSide >= 0;
    };
    return drawShape(dc, box, inside, true, [](int, int) { return true; });
}

// Copies the brush regardless of the DC's rop2 and draws no outline. A brush handle that cannot be
// resolved still returns TRUE.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcObject* dc = findDc(hdc);
    if (!dc || !rect) return FALSE;
    BrushSampler b = makeBrushSampler(dc, resolveBrush(brush));
    fillDeviceRect(dc, deviceRect(dc, rect), b, R2_COPYPEN);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DcObject* dc = findDc(hdc);
    if (!dc || !rect) return FALSE;
    QRect r = deviceRect(dc, rect);
    if (r.isEmpty()) return TRUE;
    BrushSampler b = makeBrushSampler(dc, resolveBrush(brush));
    fillDeviceRect(dc, QRect(r.left(), r.top(), r.width(), 1), b, R2_COPYPEN);
    fillDeviceRect(dc, QRect(r.left(), r.bottom(), r.width(), 1), b, R2_COPYPEN);
    // The side columns leave out the rows already drawn. For heights of 1 and 2 their height is -1
    // or 0, which fillDeviceRect ignores.
    fillDeviceRect(dc, QRect(r.left(), r.top() + 1, 1, r.height() - 2), b, R2_COPYPEN);
    fillDeviceRect(dc, QRect(r.right(), r.top() + 1, 1, r.height() - 2), b, R2_COPYPEN);
    return TRUE;
}

void InvertRect(HDC hdc, const RECT* rect) {
    DcObject* dc = findDc(hdc);
    if (!dc || !rect) return;
    BrushSampler b;
    // R2_NOT ignores the brush colour, but the sampler has to be solid so that sample returns true
    // for each pixel. Calling this twice restores the old pixels.
    b.kind = BrushSampler::Solid;
    fillDeviceRect(dc, deviceRect(dc, rect), b, R2_NOT);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcObject* dc = findDc(hdc);
    if (!dc) return CLR_INVALID;
    QPoint p = toDevice(dc, x, y);
    std::uint32_t v = devicePixel(dc, color);
    // The temporary writer is destroyed at the end of this statement, which reports the damage at
    // once.
    PixelWriter(dc).put(p.x(), p.y(), v, R2_COPYPEN);
    // Returns the colour as the device holds it, which may differ from the one asked for. This
    // happens even if the point was clipped and nothing was written.
    return colorFromPixel(v);
}

// Only pixels within the clip can be read; a point elsewhere gives CLR_INVALID, the same as a bad
// handle or a DC without a target.
COLORREF GetPixel(HDC hdc, int x, int y) {
    DcObject* dc = findDc(hdc);
    if (!dc) return CLR_INVALID;
    QImage* img = dc->target();
    QPoint p = toDevice(dc, x, y) + dc->origin();
    if (!img) return CLR_INVALID;
    for (const QRect& r : dc->clipRects())
        if (r.contains(p)) return colorFromPixel(img->pixel(p) & 0xFFFFFF);
    return CLR_INVALID;
}
