// DrawDib drawing onto a memory DC: shrinking keeps the picture's own colours whatever the
// DC's stretch mode, and leaves that mode as it was.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vfw/drawdib.h"

namespace {

// A 24-bit bottom-up DIB of one column whose rows have the given grey levels, bottom first.
struct Column {
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
    explicit Column(const std::vector<BYTE>& greys) {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = 1;
        header.biHeight = static_cast<LONG>(greys.size());
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        for (BYTE g : greys)
            bits.insert(bits.end(), {g, g, g, 0});
    }
};

struct ShrinkCase {
    int stretchMode;
    const char* what;
};

class DrawDibShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(DrawDibShrink, KeepsSourceColoursAndTheDcsMode) {
    // Neighbouring levels 127 and 128 share no bit: combining them by AND gives black, by OR
    // white.
    Column column({127, 128, 127, 128, 127, 128, 127, 128});
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 2);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetStretchBltMode(dc, GetParam().stretchMode);
    HDRAWDIB dd = DrawDibOpen();
    ASSERT_TRUE(DrawDibDraw(dd, dc, 0, 0, 1, 2, &column.header, column.bits.data(), 0, 0, 1, 8,
                            DDF_SAME_HDC))
        << GetParam().what;
    for (int y = 0; y < 2; ++y) {
        COLORREF c = GetPixel(dc, 0, y);
        EXPECT_TRUE(c == RGB(127, 127, 127) || c == RGB(128, 128, 128))
            << GetParam().what << ": row " << y << " is " << std::hex << c;
    }
    EXPECT_EQ(GetStretchBltMode(dc), GetParam().stretchMode) << GetParam().what;
    DrawDibClose(dd);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawDibShrink,
                         ::testing::Values(ShrinkCase{BLACKONWHITE, "BLACKONWHITE"},
                                           ShrinkCase{WHITEONBLACK, "WHITEONBLACK"},
                                           ShrinkCase{COLORONCOLOR, "COLORONCOLOR"}));

} // namespace
