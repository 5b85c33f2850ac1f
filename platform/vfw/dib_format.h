#pragma once
// The frame format a video stream is given: a DIB header in the 40-byte BITMAPINFOHEADER
// layout, read field by field (little-endian), with the palette of an 8-bit DIB after it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vfw/vfw.h"

namespace vfw {

struct DibFormat {
    int width = 0;
    int height = 0; // rows are stored bottom-up
    int bitCount = 0;
    std::size_t stride = 0;    // bytes per row, padded to 4
    std::size_t imageSize = 0; // stride * height
    // 8 bits: the colours as 0xAARRGGBB; entries past the DIB's palette are black.
    std::array<std::uint32_t, 256> palette{};
};

// Checks and reads a format block of size bytes; AVIERR_OK or AVIERR_BADFORMAT/BADPARAM.
HRESULT parseDibFormat(const void* data, LONG size, DibFormat& format);

} // namespace vfw
