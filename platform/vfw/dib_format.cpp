/*
 * Turns the raw bytes of a DIB header, and the palette behind it, into a DibFormat. Fields are
 * assembled byte by byte, so neither the block's alignment nor the host's byte order matters. The
 * result is built in a local and assigned after the last check, so a rejected block leaves the
 * caller's format unchanged.
 */
#include "platform/vfw/dib_format.h"

namespace vfw {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgbCompression = 0; // BI_RGB

std::uint32_t readU32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t readU16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

HRESULT parseDibFormat(const void* data, LONG size, DibFormat& format) {
    if (data == nullptr || size <= 0) return AVIERR_BADPARAM;
    const auto* bytes = static_cast<const BYTE*>(data);
    const auto available = static_cast<std::size_t>(size);
    if (available < kInfoHeaderSize) return AVIERR_BADFORMAT;

    const std::uint32_t headerSize = readU32(bytes);
    const auto width = static_cast<LONG>(readU32(bytes + 4));
    // A top-down DIB stores a negative height, which the range check below rejects.
    const auto height = static_cast<LONG>(readU32(bytes + 8));
    const std::uint16_t planes = readU16(bytes + 12);
    const std::uint16_t bitCount = readU16(bytes + 14);
    const std::uint32_t compression = readU32(bytes + 16);
    const std::uint32_t colorsUsed = readU32(bytes + 32);

    // Only uncompressed bottom-up DIBs of a bounded size, with one plane.
    if (headerSize < kInfoHeaderSize || headerSize > available) return AVIERR_BADFORMAT;
    if (width < 1 || width > AVI_MAX_FRAME_SIZE || height < 1 || height > AVI_MAX_FRAME_SIZE)
        return AVIERR_BADFORMAT;
    if (planes != 1 || compression != kRgbCompression) return AVIERR_BADFORMAT;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return AVIERR_BADFORMAT;

    DibFormat result;
    result.width = width;
    result.height = height;
    result.bitCount = bitCount;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes.
    result.stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    result.imageSize = result.stride * static_cast<std::size_t>(height);

    if (bitCount == 8) {
        // The palette follows the header as RGBQUADs (blue, green, red, reserved).
        const std::size_t colors = colorsUsed == 0 ? 256 : colorsUsed;
        // The count is bounded before it is multiplied, and headerSize was checked against
        // available, so neither step can wrap.
        if (colors > 256 || available - headerSize < colors * 4) return AVIERR_BADFORMAT;
        const BYTE* quad = bytes + headerSize;
        for (std::size_t i = 0; i < colors; ++i, quad += 4) {
            result.palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(quad[2]) << 16) |
                                (static_cast<std::uint32_t>(quad[1]) << 8) | quad[0];
        }
        // Pixels can index all 256 entries, so the missing ones become opaque black, not the
        // array's zeros.
        for (std::size_t i = colors; i < 256; ++i)
            result.palette[i] = 0xFF000000u;
    }
    format = result;
    return AVIERR_OK;
}

} // namespace vfw
