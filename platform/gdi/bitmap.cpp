// Bitmaps and blits: device-dependent bitmaps (monochrome or true colour), BitBlt, StretchBlt
// and PatBlt with any ternary raster operation, DIB conversion both ways, and bitmap resources.

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource.h"

namespace platform::gdi {
namespace {

// 67,108,864 pixels, which is exactly 8192 by 8192. The limit is shared by new bitmaps, DIB
// headers and decoded pictures; at four bytes a pixel it caps an image at 256 MB.
constexpr long long maxPixels = 1LL << 26;

// The pixels are stored as 32-bit RGB whatever the depth; bitsPixel merely records what the bitmap
// claims to be. The product is formed in 64 bits so that large sides cannot overflow before the
// limit is checked. A new bitmap starts opaque black, and every failure returns 0.
HBITMAP makeBitmap(int width, int height, bool mono, int bitsPixel) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > maxPixels) return 0;
    auto bm = std::make_unique<BitmapObject>();
    bm->image = QImage(width, height, QImage::Format_RGB32);
    if (bm->image.isNull()) return 0;
    bm->image.fill(0xFF000000u);
    bm->bitsPixel = mono ? 1 : bitsPixel;
    bm->planes = 1;
    return addObject(std::move(bm));
}

// The sixteen colours of a 4-bit device bitmap.
const std::uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Colours come back as 0xRRGGBB, the form used for pixels throughout, and not in the byte order of
// COLORREF. Each call opens and closes a display DC, so callers fetch the table once per operation
// and not per pixel.
std::vector<std::uint32_t> systemPalettePixels() {
    PALETTEENTRY e[256];
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    GetSystemPaletteEntries(screen, 0, 256, e);
    DeleteDC(screen);
    std::vector<std::uint32_t> out(256);
    for (int i = 0; i < 256; ++i)
        out[static_cast<std::size_t>(i)] =
            (static_cast<std::uint32_t>(e[i].peRed) << 16) | (e[i].peGreen << 8) | e[i].peBlue;
    return out;
}

// Compares by squared distance in red, green and blue. The strict comparison lets the first of
// several equal entries win: 0xA0A0A0 lies equally far from 0xC0C0C0 (entry 7) and 0x808080 (entry
// 8) of the basic colours and gives 7. An exact match has distance 0, and an empty table gives 0.
int nearestIndex(const std::vector<std::uint32_t>& table, std::uint32_t p) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        long dr = static_cast<long>((table[i] >> 16) & 0xFF) - static_cast<long>((p >> 16) & 0xFF);
        long dg = static_cast<long>((table[i] >> 8) & 0xFF) - static_cast<long>((p >> 8) & 0xFF);
        long db = static_cast<long>(table[i] & 0xFF) - static_cast<long>(p & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A source of pixels for the blit routine, with what the colour conversion needs.
struct SourceView {
    const QImage* image = nullptr;
    QPoint origin;
    bool mono = false;
    std::uint32_t back = 0xFFFFFF; // pixels of this colour become white on a mono target
};

struct Blit {
    QRect dest; // device coordinates of the target, normalized
    bool mirrorX = false, mirrorY = false;
    QRect src; // source device coordinates, normalized
};

// The eight bits of a code are the results for all combinations of pattern, source and target,
// with the source as bit 1 of the bit number. Shifting by 2 lays the results with source 1 over
// those with source 0, and any difference means the source matters. 0xCC gives 0x33, so it does;
// 0xF0 gives 0, so it does not.
bool usesSource(std::uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}
// The same comparison for the pattern, which is bit 2 of the bit number: 0xF0 gives 0x0F and
// depends on the pattern, 0xCC gives 0 and does not.
bool usesPattern(std::uint8_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}

// Runs a ternary raster operation over the target rectangle. With a source, each target pixel
// takes the source pixels its column and row stand for (combined by the stretch mode when the
// picture shrinks); target pixels whose source lies outside the source picture stay as they are.
void runBlit(DcObject* dst, const Blit& b, const SourceView* source, std::uint8_t code) {
    QImage* img = dst->target();
    if (!img || b.dest.isEmpty()) return;
    bool needSource = usesSource(code) && source && source->image;
    // An operation that needs a source but has none draws nothing at all, rather than combining
    // with invented pixels.
    if (usesSource(code) && !needSource) return;
    BrushSampler brush = makeBrushSampler(dst, dst->s.brush);
    bool needPattern = usesPattern(code);
    std::uint32_t hatchBack = devicePixel(dst, dst->s.bkColor);
    bool dstMono = dst->mono();
    std::uint32_t fg = devicePixel(dst, dst->s.textColor), bg = devicePixel(dst, dst->s.bkColor);

    // Copy the source first when it shares the target's pixels.
    QImage copy;
    const QImage* srcImg = needSource ? source->image : nullptr;
    // Overlapping areas of one bitmap, as in scrolling, would otherwise read pixels that this same
    // run has already overwritten.
    if (srcImg && srcImg == img) {
        copy = img->copy();
        srcImg = &copy;
    }

    int dw = b.dest.width(), dh = b.dest.height();
    int sw = b.src.width(), sh = b.src.height();
    int mode = dst->s.stretchMode;
    // From monochrome to colour, white takes the target's background colour and black its text
    // colour. From colour to monochrome, the source's background colour turns white and everything
    // else black. Between equal kinds the pixel passes unchanged, which is what plainCopy relies
    // on.
    auto convert = [&](std::uint32_t p) {
        p &= 0xFFFFFF;
        if (source->mono && !dstMono) return p ? bg : fg;
        if (!source->mono && dstMono) return p == source->back ? 0xFFFFFFu : 0u;
        return p;
    };
    // Source span [first, last] of every target column and row, in source image coordinates;
    // first is -1 where the span leaves the source picture. Without shrinking (or when the
    // mode drops pixels) a span is one pixel.
    auto spans = [&](int n, int sn, bool mirror, int origin, int limit, bool single,
                     std::vector<int>& first, std::vector<int>& last) {
        first.resize(static_cast<std::size_t>(n));
        last.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Shrinking 5 source pixels to 2 gives the spans 0 to 1 and 2 to 4, with no gap or
            // overlap. Stretching 2 to 4 gives 0, 0, 1, 1; there the computed end can fall before
            // the start and is pulled back to it.
            long long a = static_cast<long long>(i) * sn / n;
            long long e = static_cast<long long>(i + 1) * sn / n - 1;
            if (e < a || single) e = a;
            // Mirroring reflects the span about the source extent and swaps its ends so that first
            // stays the smaller one. In the example of 5 to 2, column 0 then covers 3 to 4 and
            // column 1 covers 0 to 2.
            if (mirror) {
                long long fa = sn - 1 - e, fe = sn - 1 - a;
                a = fa;
                e = fe;
            }
            int f = origin + static_cast<int>(a), l = origin + static_cast<int>(e);
            // The span must lie inside the picture as a whole. Only first carries the mark, so
            // last may be used only after first has been checked.
            bool inside = f >= 0 && l < limit;
            first[static_cast<std::size_t>(i)] = inside ? f : -1;
            last[static_cast<std::size_t>(i)] = l;
        }
    };
    // HALFTONE is handled like COLORONCOLOR here: one source pixel is picked and the others in the
    // span are dropped.
    bool drop = mode == COLORONCOLOR || mode == HALFTONE;
    std::vector<int> colFirst, colLast, rowFirst, rowLast;
    if (needSource) {
        // Each axis decides for itself whether it combines pixels, so a picture can shrink across
        // while it grows downwards.
        spans(dw, sw, b.mirrorX, b.src.left() + source->origin.x(), srcImg->width(),
              drop || dw >= sw, colFirst, colLast);
        spans(dh, sh, b.mirrorY, b.src.top() + source->origin.y(), srcImg->height(),
              drop || dh >= sh, rowFirst, rowLast);
    }

    // The short path needs a pure source copy, the same kind of bitmap on both sides and spans of
    // one pixel. If any of these failed, convert or the combining loop would be skipped wrongly.
    bool plainCopy =
        needSource && code == 0xCC && source->mono == dstMono && (drop || (dw >= sw && dh >= sh));

    QPoint o = dst->origin();
    QRect damaged;
    // Clip rectangles are in image coordinates, the target rectangle in device coordinates, hence
    // the shift by the origin; it is taken off again to index the span tables. The rectangles must
    // not overlap: an operation that reads the target, such as an inversion, would run twice on
    // the shared pixels.
    for (const QRect& clip : dst->clipRects()) {
        QRect part = clip & b.dest.translated(o);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(img->scanLine(y));
            auto row = static_cast<std::size_t>(y - o.y() - b.dest.top());
            int sy0 = 0, sy1 = 0;
            if (needSource) {
                sy0 = rowFirst[row];
                sy1 = rowLast[row];
                if (sy0 < 0) continue;
            }
            const auto* srcLine =
                needSource ? reinterpret_cast<const std::uint32_t*>(srcImg->constScanLine(sy0))
                           : nullptr;
            if (plainCopy) {
                // Straight copy: only the column mapping matters.
                for (int x = part.left(); x <= part.right(); ++x) {
                    int sx = colFirst[static_cast<std::size_t>(x - o.x() - b.dest.left())];
                    if (sx >= 0) line[x] = 0xFF000000u | srcLine[sx];
                }
                continue;
            }
            for (int x = part.left(); x <= part.right(); ++x) {
                std::uint32_t s = 0, p = 0;
                if (needSource) {
                    auto col = static_cast<std::size_t>(x - o.x() - b.dest.left());
                    int sx0 = colFirst[col], sx1 = colLast[col];
                    if (sx0 < 0) continue;
                    // Pixels are converted before they are combined, so the stretch mode works on
                    // the target's colours. The first pixel seeds s and is skipped in the loop
                    // below.
                    s = convert(srcLine[sx0]);
                    for (int yy = sy0; yy <= sy1; ++yy) {
                        const auto* l =
                            reinterpret_cast<const std::uint32_t*>(srcImg->constScanLine(yy));
                        for (int xx = sx0; xx <= sx1; ++xx) {
                            if (yy == sy0 && xx == sx0) continue;
                            std::uint32_t v = convert(l[xx]);
                            // OR keeps white and AND keeps black: on monochrome pixels a single
                            // black one darkens the whole span unless the mode is WHITEONBLACK.
                            s = mode == WHITEONBLACK ? (s | v) : (s & v);
                        }
                    }
                }
                // sample returns false where the brush has no pixel of its own. The gaps of a
                // hatch are filled with the background colour, other brushes give black. The
                // coordinates passed are device coordinates, without the image origin.
                if (needPattern && !brush.sample(x - o.x(), y - o.y(), p))
                    p = brush.kind == BrushSampler::Hatch ? hatchBack : 0;
                // applyRop3 works on 24-bit colours, so the target's top byte is masked off before
                // and set to 0xFF again afterwards, as the image format expects.
                line[x] = 0xFF000000u | applyRop3(code, p, s, line[x] & 0xFFFFFF);
            }
        }
        damaged |= part;
    }
    dst->damage(damaged);
}

// The pixels from a towards e: a negative extent starts at a and runs to the left (or up),
// so a itself is included and e left out either way.
QRect spanRect(QPoint a, QPoint e) {
    // With a at 10 and e at 7 the span covers 8 to 10, with e at 13 it covers 10 to 12; both are
    // three pixels wide. Equal points give an empty rectangle.
    int l = e.x() < a.x() ? e.x() + 1 : a.x(), r = e.x() < a.x() ? a.x() + 1 : e.x();
    int t = e.y() < a.y() ? e.y() + 1 : a.y(), b = e.y() < a.y() ? a.y() + 1 : e.y();
    return QRect(QPoint(l, t), QSize(r - l, b - t));
}

// Target rectangle from a logical origin and extent, with its mirror flag.
void mapDest(DcObject* dc, int x, int y, int w, int h, Blit& b) {
    QPoint a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    b.mirrorX = e.x() < a.x();
    b.mirrorY = e.y() < a.y();
    b.dest = spanRect(a, e);
}

// Toggles the flags left by mapDest: when target and source run backwards on the same axis, the
// two reversals cancel and the picture is copied upright.
void mapSource(DcObject* dc, int x, int y, int w, int h, Blit& b) {
    QPoint a = toDevice(dc, x, y), e = toDevice(dc, x + w, y + h);
    if (e.x() < a.x()) b.mirrorX = !b.mirrorX;
    if (e.y() < a.y()) b.mirrorY = !b.mirrorY;
    b.src = spanRect(a, e);
}

// A missing source gives a view without an image, which runBlit accepts as long as the operation
// does not use the source.
SourceView viewOf(DcObject* src) {
    SourceView v;
    if (!src) return v;
    v.image = src->target();
    v.origin = src->origin();
    v.mono = src->mono();
    v.back = pixelFromColor(src->s.bkColor);
    return v;
}

// DIB layout read from a BITMAPINFO, checked before any pixel is touched.
struct DibLayout {
    int width = 0, height = 0;
    bool bottomUp = true;
    int bits = 0;
    // Bytes from one row to the next, including the padding to 32 bits.
    std::size_t stride = 0;
    std::vector<std::uint32_t> colors; // pixels for each index
    DWORD compression = BI_RGB;
    std::size_t compressedSize = 0; // bytes of run-length data
};

// Returns false for a header it cannot read; some fields of out may already be set by then, so a
// caller must not use them. The DC is needed for palette indices in the colour table.
bool readLayout(const BITMAPINFO* info, UINT usage, DcObject* dc, DibLayout& out) {
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const void* table = nullptr;
    int tableEntrySize = 4;
    int bits = 0;
    long long width = 0, height = 0;
    DWORD used = 0;
    // The old core header has unsigned 16-bit sides, so its pictures are always bottom-up, and its
    // colour entries are three bytes long instead of four.
    if (h.biSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER c;
        std::memcpy(static_cast<void*>(&c), info, sizeof c);
        width = c.bcWidth;
        height = c.bcHeight;
        bits = c.bcBitCount;
        table = reinterpret_cast<const BYTE*>(info) + sizeof c;
        tableEntrySize = 3;
    } else if (h.biSize >= sizeof(BITMAPINFOHEADER)) {
        if (h.biPlanes != 1) return false;
        // Run-length data needs its size and an upright picture of its own depth.
        bool rle = (h.biCompression == BI_RLE8 && h.biBitCount == 8) ||
                   (h.biCompression == BI_RLE4 && h.biBitCount == 4);
        if (h.biCompression != BI_RGB && (!rle || h.biSizeImage == 0 || h.biHeight < 0))
            return false;
        out.compression = h.biCompression;
        out.compressedSize = h.biSizeImage;
        width = h.biWidth;
        height = h.biHeight;
        bits = h.biBitCount;
        used = h.biClrUsed;
        // The table starts after the size the header states for itself, which also steps over the
        // extra fields of longer headers.
        table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    } else {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // The sign has to be read before the height is made positive: a negative height means that the
    // top row is stored first.
    out.bottomUp = height > 0;
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || width * height > maxPixels) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bits = bits;
    // Rounds the bits of a row up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, which
    // become 8 units or 32 bytes.
    out.stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    if (bits <= 8) {
        DWORD n = 1u << bits;
        // The table is given an entry for every possible index, so dibPixel can look up any value
        // without a check. Entries beyond those the header declares stay black, and a declared
        // count above the maximum is cut.
        if (used == 0 || used > n) used = n;
        out.colors.assign(n, 0);
        const BYTE* t = static_cast<const BYTE*>(table);
        for (DWORD i = 0; i < used; ++i) {
            if (usage == DIB_PAL_COLORS) {
                // With DIB_PAL_COLORS the table holds 16-bit indices into the DC's palette instead
                // of colours. They are copied out bytewise because the table need not be aligned.
                WORD index;
                std::memcpy(&index, t + 2 * i, 2);
                out.colors[i] = devicePixel(dc, PALETTEINDEX(index));
            } else {
                const BYTE* e = t + tableEntrySize * i;
                out.colors[i] = (static_cast<std::uint32_t>(e[2]) << 16) | (e[1] << 8) | e[0];
            }
        }
    }
    return true;
}

// Unpacks run-length DIB data into plain rows (bottom-up, padded); runs that reach past a row
// or the picture are cut, and reading stops at the end of the data.
std::vector<BYTE> unpackRle(const DibLayout& d, const void* bits) {
    // Starts at zero because skipped pixels are to read as index 0, and because the 4-bit case ORs
    // its half bytes in.
    std::vector<BYTE> out(d.stride * static_cast<std::size_t>(d.height), 0);
    const BYTE* in = static_cast<const BYTE*>(bits);
    std::size_t n = d.compressedSize, i = 0;
    bool four = d.compression == BI_RLE4;
    int x = 0, y = 0;
    // Pixels outside the picture are dropped but still advance x. Positions only move forward in
    // the data, so no half byte is written twice.
    auto put = [&](int index) {
        if (x < d.width && y < d.height) {
            BYTE* row = out.data() + static_cast<std::size_t>(y) * d.stride;
            if (four)
                row[x >> 1] |= static_cast<BYTE>((x & 1) ? (index & 0xF) : (index & 0xF) << 4);
            else
                row[x] = static_cast<BYTE>(index);
        }
        ++x;
    };
    while (i + 1 < n && y < d.height) {
        BYTE count = in[i], value = in[i + 1];
        i += 2;
        // An encoded run. At 4 bits the value holds two colours that alternate, high half first: a
        // count of 5 with 0x12 gives 1, 2, 1, 2, 1. A run does not continue on the next row; only
        // an end-of-line or move code gets there.
        if (count > 0) {
            for (int k = 0; k < count && x < d.width; ++k)
                put(four ? ((k & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // move
            if (i + 1 >= n) break;
            x += in[i];
            y += in[i + 1];
            i += 2;
        } else { // literal pixels, padded to a 16-bit boundary
            // Two pixels share a byte at 4 bits, so 5 pixels take 3 bytes and the position moves
            // on by 4 with the padding. A literal block that reaches past the data ends the
            // picture before any of it is read.
            std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > n) break;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? in[i + k / 2] & 0xF : in[i + k / 2] >> 4) : in[i + k]);
            i += (bytes + 1) & ~std::size_t{1};
        }
    }
    return out;
}

// The plain rows of a DIB: the caller's bits, or unpacked run-length data kept in store.
const void* plainRows(const DibLayout& d, const void* bits, UINT startScan,
                      std::vector<BYTE>& store) {
    // Callers address rows relative to startScan. Plain bits already begin with that row, while
    // unpacked data holds the whole picture and has to be entered at the right row. The result
    // points into store, so store must outlive its use.
    if (d.compression == BI_RGB) return bits;
    store = unpackRle(d, bits);
    return store.data() +
           std::min<std::size_t>(startScan, static_cast<std::size_t>(d.height)) * d.stride;
}

std::uint32_t dibPixel(const DibLayout& d, const BYTE* row, int x) {
    switch (d.bits) {
    case 1:
        return d.colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4:
        return d.colors[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    case 8:
        return d.colors[row[x]];
    case 16: {
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        // Five bits per colour are spread over the full range: 31 becomes 255 and 16 becomes 131.
        // The top bit is ignored.
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    case 24:
        return (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) |
               row[3 * x];
    default:
        return (static_cast<std::uint32_t>(row[4 * x + 2]) << 16) | (row[4 * x + 1] << 8) |
               row[4 * x];
    }
}

// Rows [first, first + count) of the DIB (numbered from its bottom for bottom-up DIBs) as a
// top-down picture of the whole DIB; missing rows are left black.
QImage dibImage(const DibLayout& d, const void* bits, int first, int count) {
    QImage img(d.width, d.height, QImage::Format_RGB32);
    if (img.isNull()) return img;
    img.fill(0xFF000000u);
    const BYTE* base = static_cast<const BYTE*>(bits);
    for (int i = 0; i < count; ++i) {
        int dibRow = first + i;
        if (dibRow < 0 || dibRow >= d.height) continue;
        int y = d.bottomUp ? d.height - 1 - dibRow : dibRow;
        const BYTE* row = base + static_cast<std::size_t>(i) * d.stride;
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < d.width; ++x)
            line[x] = 0xFF000000u | dibPixel(d, row, x);
    }
    return img;
}

// The 1-bit and 4-bit cases OR into the row, so the caller has to clear it first. Up to 8 bits
// only index is used, above that only p.
void putDibPixel(int bits, BYTE* row, int x, std::uint32_t index, std::uint32_t p) {
    switch (bits) {
    case 1:
        if (index) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        break;
    case 4:
        row[x >> 1] |= static_cast<BYTE>((x & 1) ? index : index << 4);
        break;
    case 8:
        row[x] = static_cast<BYTE>(index);
        break;
    case 16: {
        // Keeps the top five bits of each colour: 0xFF0000 becomes 0x7C00, stored low byte first.
        unsigned v = (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31);
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = static_cast<BYTE>(p);
        row[3 * x + 1] = static_cast<BYTE>(p >> 8);
        row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        break;
    default:
        row[4 * x] = static_cast<BYTE>(p);
        row[4 * x + 1] = static_cast<BYTE>(p >> 8);
        row[4 * x + 2] = static_cast<BYTE>(p >> 16);
        row[4 * x + 3] = 0;
        break;
    }
}

// Colour table for a DIB of at most 8 bits made from a bitmap: the bitmap's own colours when
// they fit, else a fixed table (black and white, the sixteen basic colours, or the system
// palette) and the nearest entry.
std::vector<std::uint32_t> tableFor(const BitmapObject& bm, int bits) {
    std::size_t n = std::size_t{1} << bits;
    if (bm.mono())
        return bits == 1 ? std::vector<std::uint32_t>{0, 0xFFFFFF}
                         : std::vector<std::uint32_t>(vga, vga + 16);
    std::vector<std::uint32_t> distinct;
    std::vector<bool> seen;
    std::unordered_map<std::uint32_t, bool> found;
    // Counting stops as soon as one colour more than the table can hold has been found, so a
    // picture with many colours is not scanned to its end.
    for (int y = 0; y < bm.image.height() && found.size() <= n; ++y) {
        auto* line = reinterpret_cast<const std::uint32_t*>(bm.image.constScanLine(y));
        for (int x = 0; x < bm.image.width() && found.size() <= n; ++x)
            found.emplace(line[x] & 0xFFFFFF, true);
    }
    if (found.size() <= n) {
        for (const auto& [p, unused] : found)
            distinct.push_back(p);
        // The map has no fixed order; sorting makes the table the same on every run. The padding
        // with black comes after the sorting, and as nearestIndex takes the first match, the
        // padded entries are never chosen over a real black.
        std::sort(distinct.begin(), distinct.end());
        distinct.resize(n, 0);
        return distinct;
    }
    if (bits == 1) return {0, 0xFFFFFF};
    if (bits == 4) return std::vector<std::uint32_t>(vga, vga + 16);
    return systemPalettePixels();
}

QImage decodeImage(const void* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > (64u << 20)) return QImage();
    // The array refers to the caller's bytes without copying them, so they must stay valid until
    // reading has finished inside this function.
    QByteArray data =
        QByteArray::fromRawData(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize s = reader.size();
    // The size from the picture's header is checked before decoding, so an oversized picture does
    // not get its memory. Formats that cannot tell their size in advance are checked after
    // reading.
    if (s.isValid() && (s.width() > 16384 || s.height() > 16384 ||
                        static_cast<long long>(s.width()) * s.height() > maxPixels))
        return QImage();
    QImage img = reader.read();
    if (!img.isNull() && (img.width() > 16384 || img.height() > 16384)) return QImage();
    return img;
}

// The program's compiled resources, unless a caller installs another lookup.
BitmapResourceLookup bitmapLookup = rc::LookupBitmapBytes;

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes == 0 || bitsPerPixel == 0 || planes * bitsPerPixel > 32) return 0;
    bool mono = planes * bitsPerPixel == 1;
    HBITMAP h = makeBitmap(width, height, mono, static_cast<int>(planes * bitsPerPixel));
    // The row length is taken from GetObject so that it agrees with what SetBitmapBits computes.
    // The caller's buffer has to hold that many bytes for each row.
    if (h && bits) {
        BITMAP info;
        GetObject(h, sizeof info, &info);
        SetBitmapBits(h, static_cast<DWORD>(info.bmWidthBytes * height), bits);
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return 0;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcObject* dc = findDc(hdc);
    if (!dc) return 0;
    // An empty size is no error here: the caller gets a valid monochrome bitmap of one pixel.
    if (width == 0 || height == 0) return makeBitmap(1, 1, true, 1);
    return makeBitmap(width, height, dc->mono(), 24);
}

HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height) {
    return CreateCompatibleBitmap(dc, width, height);
}

// Device-dependent bits: rows top-down, each padded to a 16-bit boundary; monochrome rows hold
// one bit per pixel (1 = white, leftmost pixel in the high bit), colour rows blue, green, red
// bytes (and a fourth byte at 32 bits), 4 and 8 bits index the basic and system colours.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
    auto* bm = find<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm || !bits || size <= 0) return 0;
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    BYTE* out = static_cast<BYTE*>(bits);
    // The whole buffer is cleared, which putDibPixel needs for 1 and 4 bits and which also zeroes
    // the row padding.
    std::memset(out, 0, static_cast<std::size_t>(size));
    std::vector<std::uint32_t> sys =
        bm->bitsPixel == 8 ? systemPalettePixels() : std::vector<std::uint32_t>();
    std::vector<std::uint32_t> basic(vga, vga + 16);
    // Only whole rows are delivered: with rows of 30 bytes, a buffer of 100 bytes receives 3 rows
    // and the result is 90.
    int rows = std::min<LONG>(info.bmHeight, size / std::max(1, info.bmWidthBytes));
    for (int y = 0; y < rows; ++y) {
        BYTE* row = out + static_cast<std::size_t>(y) * info.bmWidthBytes;
        for (int x = 0; x < info.bmWidth; ++x) {
            std::uint32_t p = bm->image.pixel(x, y) & 0xFFFFFF;
            switch (bm->bitsPixel) {
            case 1:
                putDibPixel(1, row, x, p ? 1 : 0, p);
                break;
            case 4:
                putDibPixel(4, row, x, static_cast<std::uint32_t>(nearestIndex(basic, p)), p);
                break;
            case 8:
                putDibPixel(8, row, x, static_cast<std::uint32_t>(nearestIndex(sys, p)), p);
                break;
            case 16:
            case 24:
                putDibPixel(bm->bitsPixel, row, x, 0, p);
                break;
            default:
                putDibPixel(32, row, x, 0, p);
                break;
            }
        }
    }
    return rows * info.bmWidthBytes;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    auto* bm = find<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!bm || !bits || bm->stock) return 0;
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    // Just the fields that dibPixel looks at are filled in. The rows here are padded to 16 bits,
    // so their distance comes from bmWidthBytes and not from a DIB stride.
    DibLayout d;
    d.width = info.bmWidth;
    d.bits = bm->bitsPixel == 1 || bm->bitsPixel == 4 || bm->bitsPixel == 8 ||
                     bm->bitsPixel == 16 || bm->bitsPixel == 24
                 ? bm->bitsPixel
                 : 32;
    if (d.bits == 1)
        d.colors = {0, 0xFFFFFF};
    else if (d.bits == 4)
        d.colors.assign(vga, vga + 16);
    else if (d.bits == 8)
        d.colors = systemPalettePixels();
    const BYTE* in = static_cast<const BYTE*>(bits);
    int rows =
        std::min<LONG>(info.bmHeight, static_cast<LONG>(size / std::max(1, info.bmWidthBytes)));
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = in + static_cast<std::size_t>(y) * info.bmWidthBytes;
        auto* line = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
        for (int x = 0; x < info.bmWidth; ++x)
            line[x] = 0xFF000000u | dibPixel(d, row, x);
    }
    return rows * info.bmWidthBytes;
}

// Equal logical extents do not have to mean equal sizes in pixels: when the two DCs are scaled
// differently, StretchBlt still stretches.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    DcObject* d = findDc(dest);
    if (!d) return FALSE;
    // The operation sits in the third byte of the rop value; SRCCOPY, 0x00CC0020, gives 0xCC.
    std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
    DcObject* s = findDc(src);
    if (usesSource(code) && !s) return FALSE;
    Blit b;
    mapDest(d, x, y, width, height, b);
    if (s) {
        mapSource(s, xSrc, ySrc, srcWidth, srcHeight, b);
        // An empty source would still give every target pixel a span of one pixel, so it is
        // refused. An empty target is accepted and draws nothing.
        if (b.src.isEmpty() && usesSource(code)) return FALSE;
    }
    SourceView view = viewOf(s);
    runBlit(d, b, &view, code);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DcObject* dc = findDc(hdc);
    std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
    // There is no source DC to read from, so codes that depend on one fail here instead of
    // silently drawing nothing in runBlit.
    if (!dc || usesSource(code)) return FALSE;
    Blit b;
    mapDest(dc, x, y, width, height, b);
    runBlit(dc, b, nullptr, code);
    return TRUE;
}

// Replaces the lookup for the whole process, not for one instance. After a null lookup LoadBitmap
// returns 0 for every name.
void SetBitmapResourceLookup(BitmapResourceLookup lookup) {
    bitmapLookup = lookup;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    const void* bytes = nullptr;
    std::size_t size = 0;
    if (!bitmapLookup || !name || !bitmapLookup(instance, name, &bytes, &size)) return 0;
    return CreateBitmapFromFileBytes(bytes, size);
}

HBITMAP CreateBitmapFromFileBytes(const void* bytes, std::size_t size) {
    QImage img = decodeImage(bytes, size);
    if (img.isNull()) return 0;
    // One bit per pixel is not enough to count as monochrome, since such a picture may have two
    // arbitrary colours; those are kept as a colour bitmap.
    bool mono = img.depth() == 1;
    if (mono && img.colorCount() == 2) {
        // Only a black-and-white picture stays monochrome.
        for (QRgb c : img.colorTable())
            if ((c & 0xFFFFFF) != 0 && (c & 0xFFFFFF) != 0xFFFFFF) mono = false;
    }
    // Transparent pixels (XPM "None") take the button face colour.
    if (img.hasAlphaChannel()) {
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(0xFF000000u | pixelFromColor(GetSysColor(COLOR_BTNFACE)));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QRgb c = img.pixel(x, y);
                // Nothing is blended: a pixel with at least half opacity is taken over fully
                // opaque, any other shows the button face.
                if (qAlpha(c) >= 128) flat.setPixel(x, y, 0xFF000000u | (c & 0xFFFFFF));
            }
        img = flat;
    }
    HBITMAP h = makeBitmap(img.width(), img.height(), mono, 24);
    // makeBitmap may have refused the size; then the lookup finds nothing and the function returns
    // 0. Otherwise the blank image it made is replaced below.
    auto* bm = find<BitmapObject>(h, OBJ_BITMAP);
    if (!bm) return 0;
    bm->image = img.convertToFormat(QImage::Format_RGB32);
    if (mono)
        for (int y = 0; y < bm->image.height(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
            for (int x = 0; x < bm->image.width(); ++x)
                line[x] = 0xFF000000u | monoFromPixel(line[x] & 0xFFFFFF);
        }
    return h;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    DcObject* dc = findDc(hdc);
    DibLayout d;
    if (!dc || !bits || !readLayout(info, usage, dc, d)) return 0;
    if (width > static_cast<DWORD>(d.width) || height > static_cast<DWORD>(d.height) ||
        startScan > static_cast<UINT>(d.height))
        return 0;
    UINT lines = std::min<UINT>(scanLines, static_cast<UINT>(d.height) - startScan);
    std::vector<BYTE> store;
    QImage img = dibImage(d, plainRows(d, bits, startScan, store), static_cast<int>(startScan),
                          static_cast<int>(lines));
    if (img.isNull()) return 0;
    // The source rectangle's y counts from the DIB's bottom for bottom-up DIBs.
    int w = static_cast<int>(width), h = static_cast<int>(height);
    int top = d.bottomUp ? d.height - (ySrc + h) : ySrc;
    Blit b;
    // Only the corner passes through the mapping mode. Width and height are taken as device
    // pixels, so this call does not scale.
    QPoint a = toDevice(dc, x, y);
    b.dest = QRect(a, QSize(w, h));
    b.src = QRect(xSrc, top, w, h);
    // The defaults treat the DIB as a colour source with a white background, so on a monochrome
    // target pure white stays white and every other colour turns black.
    SourceView view;
    view.image = &img;
    runBlit(dc, b, &view, 0xCC);
    return static_cast<int>(lines);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DcObject* dc = findDc(hdc);
    DibLayout d;
    if (!dc || !bits || !readLayout(info, usage, dc, d)) return 0;
    std::vector<BYTE> store;
    QImage img = dibImage(d, plainRows(d, bits, 0, store), 0, d.height);
    if (img.isNull()) return 0;
    Blit b;
    mapDest(dc, x, y, width, height, b);
    int sx0 = xSrc, sx1 = xSrc + srcWidth;
    // Both edges are converted to top-down lines. For a bottom-up DIB of height 100 taken whole
    // they are 100 and 0, the expected falling order, and no mirroring results; a negative
    // srcHeight turns the order round and flips the picture.
    int sy0 = d.bottomUp ? d.height - ySrc : ySrc;
    int sy1 = d.bottomUp ? d.height - (ySrc + srcHeight) : ySrc + srcHeight;
    if (sx1 < sx0) b.mirrorX = !b.mirrorX;
    // A bottom-up source counted upwards is the normal orientation.
    if ((sy1 < sy0) != d.bottomUp) b.mirrorY = !b.mirrorY;
    b.src = QRect(QPoint(std::min(sx0, sx1), std::min(sy0, sy1)),
                  QSize(std::abs(sx1 - sx0), std::abs(sy1 - sy0)));
    SourceView view;
    view.image = &img;
    runBlit(dc, b, &view, static_cast<std::uint8_t>(rop >> 16));
    return d.height;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    DcObject* dc = findDc(hdc);
    auto* bm = find<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!dc || !bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    int width = bm->image.width(), height = bm->image.height();
    if (!bits && h.biBitCount == 0) {
        // Only the format is asked for.
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        // Colour bitmaps are reported as 24 bits whatever depth they were created with, since that
        // is what the stored pixels can deliver.
        h.biBitCount = static_cast<WORD>(bm->bitsPixel == 1 ? 1 : 24);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>((width * h.biBitCount + 31) / 32 * 4 * height);
        return height;
    }
    int bitCount = h.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return 0;
    if (h.biCompression != BI_RGB) return 0;
    bool bottomUp = h.biHeight >= 0;
    // A zero side means that the caller leaves the size to the bitmap. The direction was read just
    // before, so a size filled in here counts as bottom-up when the height was zero.
    if (h.biWidth == 0 || h.biHeight == 0) {
        h.biWidth = width;
        h.biHeight = height;
    }
    int dibWidth = std::abs(h.biWidth), dibHeight = std::abs(h.biHeight);
    if (static_cast<long long>(dibWidth) * dibHeight > maxPixels) return 0;
    std::size_t stride = static_cast<std::size_t>((dibWidth * bitCount + 31) / 32 * 4);
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(dibHeight));
    std::vector<std::uint32_t> table;
    if (bitCount <= 8) {
        table = tableFor(*bm, bitCount);
        for (std::size_t i = 0; i < table.size(); ++i) {
            RGBQUAD q;
            q.rgbRed = static_cast<BYTE>(table[i] >> 16);
            q.rgbGreen = static_cast<BYTE>(table[i] >> 8);
            q.rgbBlue = static_cast<BYTE>(table[i]);
            std::memcpy(reinterpret_cast<BYTE*>(info) + h.biSize + 4 * i, &q, 4);
        }
        h.biClrUsed = 0;
    }
    // Without a buffer the call still fills in the header and the colour table, which lets a
    // caller size its memory first.
    if (!bits) return dibHeight;
    if (startScan >= static_cast<UINT>(dibHeight)) return 0;
    UINT lines = std::min<UINT>(scanLines, static_cast<UINT>(dibHeight) - startScan);
    // Remembers the table entry for each colour already met, so the search through up to 256
    // entries runs once per colour and not once per pixel.
    std::unordered_map<std::uint32_t, std::uint32_t> indexOf;
    for (UINT i = 0; i < lines; ++i) {
        int dibRow = static_cast<int>(startScan + i);
        int y = bottomUp ? dibHeight - 1 - dibRow : dibRow;
        BYTE* row = static_cast<BYTE*>(bits) + static_cast<std::size_t>(i) * stride;
        // Clearing comes before the skip below, so rows and columns outside the bitmap come out as
        // zero bytes, and the OR in putDibPixel starts clean.
        std::memset(row, 0, stride);
        if (y >= height) continue;
        auto* line = reinterpret_cast<const std::uint32_t*>(bm->image.constScanLine(y));
        for (int x = 0; x < std::min(dibWidth, width); ++x) {
            std::uint32_t p = line[x] & 0xFFFFFF;
            std::uint32_t index = 0;
            if (bitCount <= 8) {
                auto it = indexOf.find(p);
                if (it == indexOf.end())
                    it = indexOf.emplace(p, static_cast<std::uint32_t>(nearestIndex(table, p)))
                             .first;
                index = it->second;
            }
            putDibPixel(bitCount, row, x, index, p);
        }
    }
    return static_cast<int>(lines);
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    DcObject* dc = findDc(hdc);
    auto* bm = find<BitmapObject>(bitmap, OBJ_BITMAP);
    DibLayout d;
    if (!dc || !bm || bm->stock || !bits || !readLayout(info, usage, dc, d)) return 0;
    if (startScan >= static_cast<UINT>(d.height)) return 0;
    UINT lines = std::min<UINT>(scanLines, static_cast<UINT>(d.height) - startScan);
    std::vector<BYTE> store;
    const BYTE* base = static_cast<const BYTE*>(plainRows(d, bits, startScan, store));
    for (UINT i = 0; i < lines; ++i) {
        int dibRow = static_cast<int>(startScan + i);
        // Rows count from the bottom of the DIB, which lies on the bitmap's bottom row.
        int y = d.bottomUp ? bm->image.height() - 1 - dibRow : dibRow;
        if (y < 0 || y >= bm->image.height()) continue;
        const BYTE* row = base + static_cast<std::size_t>(i) * d.stride;
        auto* line = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
        for (int x = 0; x < std::min(d.width, bm->image.width()); ++x) {
            std::uint32_t p = dibPixel(d, row, x);
            // A monochrome bitmap must hold nothing but its two values, so colours are reduced
            // before they are stored.
            line[x] = 0xFF000000u | (bm->mono() ? monoFromPixel(p) : p);
        }
    }
    return static_cast<int>(lines);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 ||
        header->biHeight == 0)
        return 0;
    // The size comes from header, the pixels and their layout from info. The DC decides whether
    // the bitmap is monochrome, and without CBM_INIT it stays black.
    HBITMAP h = CreateCompatibleBitmap(hdc, header->biWidth, std::abs(header->biHeight));
    if (!h) return 0;
    if ((init & CBM_INIT) && bits && info) {
        DibLayout d;
        // The layout is read here just to learn the full height, so that SetDIBits takes over all
        // rows. If either step fails, the new bitmap is deleted so that no handle is left behind.
        if (!readLayout(info, usage, findDc(hdc), d) ||
            SetDIBits(hdc, h, 0, static_cast<UINT>(d.height), bits, info, usage) == 0) {
            DeleteObject(h);
            return 0;
        }
    }
    return h;
}
