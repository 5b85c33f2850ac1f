/*
 * Exercises bitmap work in a GDI implementation by drawing into tiny pictures and comparing single
 * pixels with values worked out by hand. It covers block transfers, stretching, DIBs going in and
 * out, bitmap resources and palettes. Most tests fill a Canvas, call one GDI function on its DC
 * and read the result back through at() or GetPixel. DIB data is built in plain byte blocks whose
 * header, colour table and row layout the tests compute themselves. Bitmaps, brushes and palettes
 * are taken out of their DC, or the DC is deleted, before the objects are. The resource test
 * depends on a process-wide lookup callback, which it installs and later clears.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/gdi/test_canvas_internal.h"

using namespace platform::gdi;

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// The mask keeps the unused top byte zero, so results compare equal with RGB() values: inv(black)
// is 0xFFFFFF, not 0xFFFFFFFF.
COLORREF inv(COLORREF c) {
    return ~c & 0xFFFFFF;
}

// A memory DC with a colour bitmap of its own.
struct MemoryPicture {
    // The struct owns dc and bitmap and frees both, so it must not be copied: a second destructor
    // would release the same handles again.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    MemoryPicture(HDC like, int w, int h) {
        dc = CreateCompatibleDC(like);
        // Made compatible with like, not with dc: a fresh memory DC holds a monochrome bitmap, so
        // asking dc would give one bit per pixel.
        bitmap = CreateCompatibleBitmap(like, w, h);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryPicture() {
        // The original object goes back first because a bitmap that is still selected into a DC
        // cannot be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// The formula works on whole COLORREF values, so a single bitwise expression covers red, green and
// blue at once. The name only labels failures.
struct Rop3Case {
    DWORD rop;
    const char* name;
    std::function<COLORREF(COLORREF, COLORREF, COLORREF)> expected; // (pattern, source, dest)
};

// Source colours follow (x + y) % 4 and destination colours follow x, so in each column the four
// rows run through all four sources. The 16 pixels therefore cover every pairing of the two lists,
// for each operation.
TEST(Blit, NamedTernaryOperationsFollowTheirFormulas) {
    // Bits 16 to 23 of a code are its truth table, indexed by pattern * 4 + source * 2 + dest. For
    // 0xB8, binary 10111000, the entries with source 0 (5, 4, 1, 0) read 1, 1, 0, 0, which is the
    // pattern; those with source 1 (7, 6, 3, 2) read 1, 0, 1, 0, which is the destination.
    const std::vector<Rop3Case> cases = {
        {SRCCOPY, "SRCCOPY", [](COLORREF, COLORREF s, COLORREF) { return s; }},
        {SRCPAINT, "SRCPAINT", [](COLORREF, COLORREF s, COLORREF d) { return s | d; }},
        {SRCAND, "SRCAND", [](COLORREF, COLORREF s, COLORREF d) { return s & d; }},
        {SRCINVERT, "SRCINVERT", [](COLORREF, COLORREF s, COLORREF d) { return s ^ d; }},
        {SRCERASE, "SRCERASE", [](COLORREF, COLORREF s, COLORREF d) { return s & inv(d); }},
        {NOTSRCCOPY, "NOTSRCCOPY", [](COLORREF, COLORREF s, COLORREF) { return inv(s); }},
        {NOTSRCERASE, "NOTSRCERASE", [](COLORREF, COLORREF s, COLORREF d) { return inv(s | d); }},
        {MERGECOPY, "MERGECOPY", [](COLORREF p, COLORREF s, COLORREF) { return p & s; }},
        {MERGEPAINT, "MERGEPAINT", [](COLORREF, COLORREF s, COLORREF d) { return inv(s) | d; }},
        {PATCOPY, "PATCOPY", [](COLORREF p, COLORREF, COLORREF) { return p; }},
        {PATPAINT, "PATPAINT", [](COLORREF p, COLORREF s, COLORREF d) { return p | inv(s) | d; }},
        {PATINVERT, "PATINVERT", [](COLORREF p, COLORREF, COLORREF d) { return p ^ d; }},
        {DSTINVERT, "DSTINVERT", [](COLORREF, COLORREF, COLORREF d) { return inv(d); }},
        {BLACKNESS, "BLACKNESS", [](COLORREF, COLORREF, COLORREF) { return COLORREF{0}; }},
        {WHITENESS, "WHITENESS", [](COLORREF, COLORREF, COLORREF) { return COLORREF{0xFFFFFF}; }},
        // Codes without a name work the same way: 0xB8 is "pattern where the source is 0,
        // destination where it is 1" from the truth table.
        {0x00B8074A, "0xB8",
         [](COLORREF p, COLORREF s, COLORREF d) { return (p & inv(s)) | (d & s); }},
    };
    const COLORREF sources[] = {RGB(255, 0, 0), RGB(0x5A, 0xC3, 0x0F), black, white};
    const COLORREF dests[] = {RGB(0, 0, 255), RGB(0x33, 0x99, 0xF0), white, RGB(0x81, 0x42, 0x24)};
    const COLORREF pattern = RGB(0x0F, 0xF0, 0x66);
    for (const Rop3Case& c : cases) {
        // Fresh pictures for each operation, because the blit overwrites the destination colours
        // that the next formula needs as input.
        Canvas target(4, 4);
        Canvas source(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                source.set(x, y, sources[(x + y) % 4]);
                target.set(x, y, dests[x]);
            }
        // A solid brush makes the pattern the same at every pixel, so the expected value does not
        // depend on the brush origin.
        HBRUSH brush = CreateSolidBrush(pattern);
        SelectObject(target.dc, brush);
        EXPECT_TRUE(BitBlt(target.dc, 0, 0, 4, 4, source.dc, 0, 0, c.rop)) << c.name;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.at(x, y), c.expected(pattern, sources[(x + y) % 4], dests[x]))
                    << c.name << " at " << x << "," << y;
        // The stock brush replaces ours in the DC so that ours is no longer selected when it is
        // deleted.
        SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
}

// PATINVERT is an exclusive or, so (d ^ p) ^ p gives d again. With a hatch this holds only if both
// calls line the pattern up at the same origin and agree on the gaps between the lines.
TEST(Blit, PatBltInvertsWithTheCurrentBrushAndTwiceRestores) {
    Canvas canvas(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            canvas.set(x, y, RGB(x * 8, y * 8, 77));
    // A deep copy, so later drawing into the canvas cannot change the reference picture.
    QImage before = canvas.image.copy();
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 10, 10));
    SelectObject(canvas.dc, hatch);
    // The rectangle covers x 3..26 and y 4..23. The two pixels checked next lie just left of it
    // and just below it, where an off-by-one would show.
    EXPECT_TRUE(PatBlt(canvas.dc, 3, 4, 24, 20, PATINVERT));
    EXPECT_EQ(canvas.image.pixel(2, 4), before.pixel(2, 4)); // outside the rectangle
    EXPECT_EQ(canvas.image.pixel(3, 24), before.pixel(3, 24));
    // Without this check, a PATINVERT that draws nothing would also pass the restore test below.
    EXPECT_NE(canvas.image, before);
    EXPECT_TRUE(PatBlt(canvas.dc, 3, 4, 24, 20, PATINVERT));
    EXPECT_EQ(canvas.image, before);
    EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 30, 30, DSTINVERT));
    // Pixel (5, 6) was filled with 5 * 8 = 40 and 6 * 8 = 48, and the two inversions before have
    // cancelled out.
    EXPECT_EQ(canvas.at(5, 6), inv(RGB(40, 48, 77)));
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 3, 3, SRCCOPY)); // needs a source
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(hatch);
}

TEST(Blit, MonochromeAndColourConvertWithTextAndBackgroundColours) {
    Canvas screen(8, 4);
    // Monochrome source: 0 takes the target's text colour, 1 its background colour.
    const BYTE rows[4] = {0xA0, 0, 0x50, 0}; // 1010 and 0101, rows padded to 16 bits
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, rows);
    BITMAP info;
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 2);
    HDC memory = CreateCompatibleDC(screen.dc);
    SelectObject(memory, mono);
    SetTextColor(screen.dc, RGB(255, 0, 0));
    SetBkColor(screen.dc, RGB(0, 0, 255));
    BitBlt(screen.dc, 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
    // Row 0 is 1010: pixel 0 is a 1 and takes the blue background, pixel 1 is a 0 and takes the
    // red text colour. Row 1 is 0101, so the colours swap.
    EXPECT_EQ(screen.at(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(screen.at(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(1, 1), RGB(0, 0, 255));

    // Colour to monochrome: the source's background colour becomes white, all else black.
    screen.set(0, 3, RGB(10, 20, 30));
    // This pixel is nearly white but differs from the background colour, so it must turn black:
    // the match is by equality with the background, not by brightness.
    screen.set(1, 3, RGB(250, 250, 250));
    screen.set(2, 3, RGB(10, 20, 30));
    SetBkColor(screen.dc, RGB(10, 20, 30));
    BitBlt(memory, 0, 0, 3, 1, screen.dc, 0, 3, SRCCOPY);
    BYTE bits[4] = {};
    GetBitmapBits(mono, sizeof bits, bits);
    // Three pixels were copied, giving 1, 0, 1 in the top bits. The mask 0xE0 leaves out the
    // fourth pixel, which the blit did not touch.
    EXPECT_EQ(bits[0] & 0xE0, 0xA0);

    // A fresh memory DC holds the 1 x 1 monochrome bitmap, so bitmaps made compatible with
    // it are monochrome too.
    HDC fresh = CreateCompatibleDC(0);
    HBITMAP fromFresh = CreateCompatibleBitmap(fresh, 5, 5);
    HBITMAP fromScreen = CreateCompatibleBitmap(screen.dc, 5, 5);
    GetObject(fromFresh, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel * info.bmPlanes, 1);
    GetObject(fromScreen, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel * info.bmPlanes, 24);
    EXPECT_EQ(info.bmWidth, 5);
    DeleteDC(fresh);
    // mono is still selected into this DC. Deleting the DC releases it, which is why the
    // DeleteObject calls below are expected to succeed.
    DeleteDC(memory);
    for (HBITMAP b : {mono, fromFresh, fromScreen})
        EXPECT_TRUE(DeleteObject(b));
}

TEST(Blit, ABitmapLivesInOneMemoryDcAtATime) {
    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(2, 2, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(a, bm);
    EXPECT_NE(old, 0);
    // The second selection must fail with 0 while a still holds the bitmap; once a has its old
    // bitmap back, the same call succeeds.
    EXPECT_EQ(SelectObject(b, bm), 0);
    SelectObject(a, old);
    EXPECT_NE(SelectObject(b, bm), 0);
    DeleteDC(b);
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(bm));
}

TEST(Blit, StretchBltScalesMirrorsAndCombinesByMode) {
    Canvas source(4, 2);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), black};
    for (int x = 0; x < 4; ++x) {
        source.set(x, 0, colours[x]);
        source.set(x, 1, white);
    }
    {
        // Doubling repeats every pixel twice in both directions.
        Canvas target(8, 4);
        // Source row 0 fills target rows 0 and 1, and the white source row fills rows 2 and 3.
        StretchBlt(target.dc, 0, 0, 8, 4, source.dc, 0, 0, 4, 2, SRCCOPY);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(target.at(x, 0), colours[x / 2]);
            EXPECT_EQ(target.at(x, 1), colours[x / 2]);
            EXPECT_EQ(target.at(x, 3), white);
        }
    }
    {
        // A negative source width mirrors.
        Canvas target(4, 1);
        // The source starts at column 3 and runs left over four columns, so target x reads column
        // 3 - x and target 0 is black.
        StretchBlt(target.dc, 0, 0, 4, 1, source.dc, 3, 0, -4, 1, SRCCOPY);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.at(x, 0), colours[3 - x]);
    }
    {
        // Halving: COLORONCOLOR keeps one pixel of each pair, BLACKONWHITE ANDs them, so black
        // lines survive; WHITEONBLACK ORs.
        struct Case {
            int mode;
            COLORREF left, right;
        };
        // The pairs are red with green and blue with black. AND gives black for both; OR gives
        // yellow and blue; keeping one pixel is expected to pick the first, red and blue.
        const Case cases[] = {{COLORONCOLOR, colours[0], colours[2]},
                              {BLACKONWHITE, colours[0] & colours[1], colours[2] & colours[3]},
                              {WHITEONBLACK, colours[0] | colours[1], colours[2] | colours[3]}};
        for (const Case& c : cases) {
            Canvas target(2, 1);
            SetStretchBltMode(target.dc, c.mode);
            StretchBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
            EXPECT_EQ(target.at(0, 0), c.left) << c.mode;
            EXPECT_EQ(target.at(1, 0), c.right) << c.mode;
        }
    }
    {
        // A part of the source: columns 1..2 stretched to six pixels.
        Canvas target(6, 1);
        // Each source column becomes three pixels, so the colour changes between target x 2 and 3,
        // exactly the two pixels checked.
        StretchBlt(target.dc, 0, 0, 6, 1, source.dc, 1, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(target.at(2, 0), colours[1]);
        EXPECT_EQ(target.at(3, 0), colours[2]);
    }
}

// The target lies two pixels right of the source in the same row. Copying left to right without a
// buffer would read pixels already overwritten: x = 4 would get 0 from the new pixel 2 instead of
// its original 40.
TEST(Blit, OverlappingCopyWithinOnePicture) {
    Canvas canvas(10, 1);
    for (int x = 0; x < 10; ++x)
        canvas.set(x, 0, RGB(x * 20, 0, 0));
    BitBlt(canvas.dc, 2, 0, 8, 1, canvas.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(canvas.at(x, 0), RGB((x - 2) * 20, 0, 0));
}

// A DIB with its header, colour table and rows in one block.
struct Dib {
    // Holds a 40-byte header, then four bytes per colour table entry, then the rows. info() and
    // bits() point into this vector, so resizing it makes earlier results invalid.
    std::vector<BYTE> block;
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    // The rows begin after the table: at offset 40 + 4 * 256 = 1064 for 8 bits, and at 40 for 24
    // bits, which has no table.
    BYTE* bits() { return block.data() + 40 + 4 * colours; }
    int colours = 0;
    std::size_t stride = 0;

    Dib(int w, int h, int bitCount) {
        colours = bitCount <= 8 ? 1 << bitCount : 0;
        // Rows are rounded up to whole 32-bit units. Five pixels at 24 bits are 120 bits: (120 +
        // 31) / 32 is 4 units, or 16 bytes; at 8 bits the same width takes 8 bytes.
        stride = static_cast<std::size_t>((w * bitCount + 31) / 32 * 4);
        // The size needs colours and stride, so both are set first. Zero filling also makes the
        // padding and unused table entries predictable for byte comparisons.
        block.assign(40 + 4 * colours + stride * h, 0);
        BITMAPINFOHEADER hdr;
        hdr.biWidth = w;
        hdr.biHeight = h;
        hdr.biBitCount = static_cast<WORD>(bitCount);
        hdr.biSizeImage = static_cast<DWORD>(stride * h);
        std::memcpy(block.data(), &hdr, sizeof hdr);
    }
};

TEST(Dibs, SetDIBitsToDeviceAndGetDIBitsRoundTrip) {
    for (int bitCount : {8, 24}) {
        const int w = 5, h = 3; // 5 pixels leave padding in every row at both depths
        Dib dib(w, h, bitCount);
        const COLORREF colours[4] = {RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200),
                                     RGB(1, 2, 3)};
        if (bitCount == 8) {
            // Table entries and 24-bit pixels store blue first, while COLORREF keeps red in its
            // lowest byte, so each channel is picked out by name.
            auto* table = reinterpret_cast<RGBQUAD*>(dib.block.data() + 40);
            for (int i = 0; i < 4; ++i)
                table[i] =
                    RGBQUAD{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
        }
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                // The colour index shifts by one per row, so a picture that comes out upside down
                // or sideways is noticed.
                int c = (row + x) % 4;
                BYTE* p = dib.bits() + row * dib.stride;
                if (bitCount == 8) {
                    p[x] = static_cast<BYTE>(c);
                } else {
                    p[3 * x] = GetBValue(colours[c]);
                    p[3 * x + 1] = GetGValue(colours[c]);
                    p[3 * x + 2] = GetRValue(colours[c]);
                }
            }
        Canvas screen(8, 8);
        MemoryPicture picture(screen.dc, w, h);
        EXPECT_EQ(SetDIBitsToDevice(picture.dc, 0, 0, w, h, 0, 0, 0, h, dib.bits(), dib.info(),
                                    DIB_RGB_COLORS),
                  h);
        // The first row of the DIB is the bottom row of the picture.
        EXPECT_EQ(GetPixel(picture.dc, 0, h - 1), colours[0]);
        EXPECT_EQ(GetPixel(picture.dc, 1, h - 1), colours[1]);
        // With three rows the top of the picture is DIB row 2, whose first pixel has index 2.
        EXPECT_EQ(GetPixel(picture.dc, 0, 0), colours[(h - 1) % 4]);

        // The header filled in here tells GetDIBits which depth to write, and the block has room
        // for a full table of 256 entries at 8 bits.
        Dib back(w, h, bitCount);
        // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out for the
        // call and selected again afterwards.
        SelectObject(picture.dc, picture.old); // as the AVI writer does: through its own DC
        EXPECT_EQ(
            GetDIBits(screen.dc, picture.bitmap, 0, h, back.bits(), back.info(), DIB_RGB_COLORS),
            h);
        SelectObject(picture.dc, picture.bitmap);
        EXPECT_EQ(back.info()->bmiHeader.biSizeImage, dib.stride * h);
        // At 24 bits there is no table to reorder, so whole rows can be compared byte for byte,
        // padding included.
        if (bitCount == 24) {
            EXPECT_EQ(std::vector<BYTE>(back.bits(), back.bits() + dib.stride * h),
                      std::vector<BYTE>(dib.bits(), dib.bits() + dib.stride * h));
        } else {
            // Indices may differ; the colours they stand for must not, and padding stays 0.
            auto* table = reinterpret_cast<RGBQUAD*>(back.block.data() + 40);
            for (int row = 0; row < h; ++row) {
                const BYTE* p = back.bits() + row * back.stride;
                for (int x = 0; x < w; ++x) {
                    const RGBQUAD& q = table[p[x]];
                    EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), colours[(row + x) % 4]);
                }
                for (std::size_t pad = w; pad < back.stride; ++pad)
                    EXPECT_EQ(p[pad], 0);
            }
        }
    }
}

TEST(Dibs, HeaderQueryCreateDIBitmapAndBadHeaders) {
    Canvas screen(4, 4);
    HBITMAP bm = CreateCompatibleBitmap(screen.dc, 7, 3);
    BITMAPINFOHEADER hdr;
    // A bit count of 0 with a null bits pointer asks for the header alone. Nothing may be written
    // past it, as hdr has no room behind it for a colour table.
    hdr.biBitCount = 0;
    EXPECT_NE(GetDIBits(screen.dc, bm, 0, 3, nullptr, reinterpret_cast<BITMAPINFO*>(&hdr),
                        DIB_RGB_COLORS),
              0);
    EXPECT_EQ(hdr.biWidth, 7);
    EXPECT_EQ(hdr.biHeight, 3);
    EXPECT_EQ(hdr.biBitCount, 24);
    // Seven pixels of 24 bits take 21 bytes, rounded up to 24 per row, and there are three rows.
    EXPECT_EQ(hdr.biSizeImage, 24u * 3);

    Dib dib(2, 2, 24);
    dib.bits()[0] = 0xFF; // bottom-left pixel blue
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP made = CreateDIBitmap(display, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(),
                                  DIB_RGB_COLORS);
    ASSERT_NE(made, 0);
    HDC memory = CreateCompatibleDC(display);
    SelectObject(memory, made);
    // DIB row 0 is the bottom row, so its first pixel appears at y = 1 in a picture two pixels
    // high.
    EXPECT_EQ(GetPixel(memory, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 0, 0), black);
    DeleteDC(memory);

    // Headers that cannot describe a picture are refused before any pixel is read.
    struct Bad {
        const char* what;
        std::function<void(BITMAPINFOHEADER&)> spoil;
    };
    // Each entry spoils one aspect of a valid 2 x 2, 24-bit header. The huge one claims 2^40
    // pixels, too many for 32-bit size arithmetic, while the block behind it still holds only two
    // short rows.
    const Bad bad[] = {
        {"bit count", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 1 << 20; }},
        {"compression", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }}, // at 24 bits
        {"header size", [](BITMAPINFOHEADER& h) { h.biSize = 20; }},
    };
    for (const Bad& b : bad) {
        // A new DIB for every case, so that one spoilt field does not carry over and hide whether
        // the next one is detected.
        Dib spoilt(2, 2, 24);
        b.spoil(spoilt.info()->bmiHeader);
        EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 2, 2, 0, 0, 0, 2, spoilt.bits(), spoilt.info(),
                                    DIB_RGB_COLORS),
                  0)
            << b.what;
        EXPECT_EQ(CreateDIBitmap(display, &spoilt.info()->bmiHeader, CBM_INIT, spoilt.bits(),
                                 spoilt.info(), DIB_RGB_COLORS),
                  0)
            << b.what;
    }
    DeleteDC(display);
    DeleteObject(made);
    DeleteObject(bm);
}

// Two source rows become four target rows: green, the upper one, fills y 0 and 1, and red fills y
// 2 and 3. The return value counts source rows, so it is 2 and not 4.
TEST(Dibs, StretchDIBitsDrawsUprightAndScaled) {
    Dib dib(2, 2, 24);
    // Bottom row red, top row green.
    for (int x = 0; x < 2; ++x) {
        dib.bits()[3 * x + 2] = 0xFF;
        dib.bits()[dib.stride + 3 * x + 1] = 0xFF;
    }
    Canvas screen(4, 4);
    EXPECT_EQ(StretchDIBits(screen.dc, 0, 0, 4, 4, 0, 0, 2, 2, dib.bits(), dib.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(screen.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(screen.at(3, 1), RGB(0, 255, 0));
    EXPECT_EQ(screen.at(0, 2), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(3, 3), RGB(255, 0, 0));
}

// Resource lookup standing in for the program's resources.
std::map<std::string, QByteArray>& resourceFiles() {
    // Created on first use and kept until the program ends, so the byte pointers that lookup hands
    // out outlive the call. Replacing an entry would invalidate its pointer.
    static std::map<std::string, QByteArray> files;
    return files;
}

bool lookup(HINSTANCE, LPCSTR name, const void** bytes, std::size_t* size) {
    // A name is either text or a small number carried in the pointer value. The range test must
    // come before any read, since a number such as 263 is no readable address; it becomes the key
    // "#263".
    std::string key = reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF
                          ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                          : std::string(name);
    auto it = resourceFiles().find(key);
    // On a miss the output parameters stay untouched, so callers may use them only after a true
    // result.
    if (it == resourceFiles().end()) return false;
    *bytes = it->second.constData();
    *size = static_cast<std::size_t>(it->second.size());
    return true;
}

TEST(Resources, LoadBitmapDecodesBmpAndXpmBytes) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(2, 1, qRgb(255, 0, 0));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    resourceFiles()["#263"] = bmp;
    resourceFiles()["BMP_STOP"] = QByteArray(
        "/* XPM */\nstatic const char* x[] = {\"2 2 2 1\", \". c #FFFFFF\", \"# c #000000\", "
        "\".#\", \"#.\"};\n");
    // Cut off after 20 bytes, inside the BMP headers: the lookup succeeds and the decoder has to
    // fail.
    resourceFiles()["KAPUTT"] = bmp.left(20);
    SetBitmapResourceLookup(lookup);

    // The number travels in the pointer itself, the way MAKEINTRESOURCE passes it, and reaches the
    // entry stored under "#263".
    HBITMAP numbered = LoadBitmap(1, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(263)));
    ASSERT_NE(numbered, 0);
    BITMAP info;
    GetObject(numbered, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 24);
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, numbered);
    EXPECT_EQ(GetPixel(memory, 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0, 0, 255));

    HBITMAP named = LoadBitmap(1, "BMP_STOP");
    ASSERT_NE(named, 0);
    // Selecting the second bitmap pushes the first one out. Together with the return of old below,
    // this leaves both free to be deleted.
    SelectObject(memory, named);
    // The first XPM row is ".#", where "." is white and "#" is black, so x = 0 is white and x = 1
    // black.
    EXPECT_EQ(GetPixel(memory, 1, 0), black);
    EXPECT_EQ(GetPixel(memory, 0, 0), white);
    SelectObject(memory, old);
    DeleteDC(memory);

    EXPECT_EQ(LoadBitmap(1, "KAPUTT"), 0);
    // No entry has this name, so here the lookup itself reports the failure, unlike the truncated
    // picture above.
    EXPECT_EQ(LoadBitmap(1, "FEHLT"), 0);
    EXPECT_EQ(CreateBitmapFromFileBytes("BM\x10\x00", 4), 0);
    DeleteObject(numbered);
    DeleteObject(named);
    // The callback is shared by the whole process, so it is cleared to keep later tests from
    // seeing these resources.
    SetBitmapResourceLookup(nullptr);
}

TEST(Palettes, TrueColourPalettesKeepTheirEntries) {
    // LOGPALETTE already contains one entry, so room for two more makes three.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
    lp->palPalEntry[1] = PALETTEENTRY{0, 255, 0, 0};
    lp->palPalEntry[2] = PALETTEENTRY{0, 0, 255, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, 0);
    Canvas screen(2, 2);
    HPALETTE old = SelectPalette(screen.dc, pal, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    // On a true-colour target no system palette entries need remapping, so the number of changed
    // entries is 0.
    EXPECT_EQ(RealizePalette(screen.dc), 0u);
    // (10, 240, 3) lies closest to pure green, which is entry 1.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 240, 3)), 1u);
    EXPECT_EQ(GetNearestColor(screen.dc, RGB(1, 2, 3)), RGB(1, 2, 3));
    // PALETTEINDEX(2) is resolved through the palette selected into the DC, where entry 2 is blue.
    SetPixel(screen.dc, 0, 0, PALETTEINDEX(2));
    EXPECT_EQ(screen.at(0, 0), RGB(0, 0, 255));
    PALETTEENTRY sys[256];
    EXPECT_EQ(GetSystemPaletteEntries(screen.dc, 0, 256, sys), 256u);
    EXPECT_EQ(sys[255].peRed, 255);
    EXPECT_EQ(sys[0].peRed, 0);
    WORD entries = 0;
    // For a palette GetObject delivers only the number of entries, as a WORD.
    GetObject(pal, sizeof entries, &entries);
    EXPECT_EQ(entries, 3);
    SelectPalette(screen.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
    // A deleted handle must be recognised as no object at all, which gives type 0.
    EXPECT_EQ(GetObjectType(pal), 0u);
}

} // namespace

namespace {

// In run-length data a non-zero first byte repeats the next one. After a zero, 0 ends the row, 1
// ends the picture, 2 moves the position, and larger values announce that many literal pixels. In
// the 4-bit form each byte holds two indices, so 0x23, 0x20 supplies 2, 3, 2 and one unused half.
TEST(Dibs, RunLengthPicturesAreUnpackedAndBadRunsStayInside) {
    struct Case {
        DWORD compression;
        WORD bits;
        std::vector<BYTE> data;
    };
    // 4 x 2 pixels; bottom row: a run of index 1, then the literal indices 2, 3, 2 (padded to
    // a 16-bit boundary); top row: a run of four 3s.
    const Case cases[] = {
        {BI_RLE8, 8, {1, 1, 0, 3, 2, 3, 2, 0, 0, 0, 4, 3, 0, 1}},
        {BI_RLE4, 4, {1, 0x10, 0, 3, 0x23, 0x20, 0, 0, 4, 0x33, 0, 1}},
    };
    for (const Case& c : cases) {
        // Only header and table live in this block; the compressed rows are passed separately from
        // c.data.
        std::vector<BYTE> block(40 + 4 * 16, 0);
        BITMAPINFOHEADER h;
        h.biWidth = 4;
        h.biHeight = 2;
        h.biBitCount = c.bits;
        h.biCompression = c.compression;
        h.biClrUsed = 4; // the colour table holds four entries
        h.biSizeImage = static_cast<DWORD>(c.data.size());
        std::memcpy(block.data(), &h, sizeof h);
        auto* table = reinterpret_cast<RGBQUAD*>(block.data() + 40);
        // RGBQUAD starts with blue, so entries 1, 2 and 3 are red, green and blue.
        table[1] = RGBQUAD{0, 0, 255, 0};
        table[2] = RGBQUAD{0, 255, 0, 0};
        table[3] = RGBQUAD{255, 0, 0, 0};
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        Canvas screen(4, 2);
        EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 4, 2, 0, 0, 0, 2, c.data.data(), info,
                                    DIB_RGB_COLORS),
                  2);
        EXPECT_EQ(screen.at(0, 1), RGB(255, 0, 0));
        EXPECT_EQ(screen.at(1, 1), RGB(0, 255, 0));
        EXPECT_EQ(screen.at(2, 1), RGB(0, 0, 255));
        EXPECT_EQ(screen.at(3, 1), RGB(0, 255, 0));
        EXPECT_EQ(screen.at(0, 0), RGB(0, 0, 255));
        EXPECT_EQ(screen.at(3, 0), RGB(0, 0, 255));

        // Runs far too long, moves out of the picture and a cut-off end draw only inside.
        std::vector<BYTE> hostile = {255, 1, 0, 2, 200, 200, 0, 200, 1, 2};
        // biSizeImage is the limit for reading the data. The literal run at the end announces 200
        // pixels with two bytes left, so the decoder must stop at this size and not trust the
        // count.
        h.biSizeImage = static_cast<DWORD>(hostile.size());
        // h is a separate copy, so a changed field takes effect only once the header is written
        // into the block that info points to.
        std::memcpy(block.data(), &h, sizeof h);
        EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 4, 2, 0, 0, 0, 2, hostile.data(), info,
                                    DIB_RGB_COLORS),
                  2);
        h.biSizeImage = 0; // run-length data without its size is refused
        std::memcpy(block.data(), &h, sizeof h);
        EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 4, 2, 0, 0, 0, 2, hostile.data(), info,
                                    DIB_RGB_COLORS),
                  0);
    }
}

} // namespace
