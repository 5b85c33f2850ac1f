/*
 * Hands out drawing handles and draws DIBs through StretchDIBits. A handle carries no drawing
 * state: it is a number in a set guarded by one mutex, and realising and drawing merely check that
 * it is there. The lock is held for that check alone, not while GDI draws.
 */
#include "platform/vfw/drawdib.h"

#include <mutex>
#include <set>

namespace {

std::mutex handleMutex;
std::set<HDRAWDIB> openHandles;
HDRAWDIB nextHandle = 1;

bool isOpen(HDRAWDIB hdd) {
    std::lock_guard<std::mutex> lock(handleMutex);
    return openHandles.count(hdd) != 0;
}

} // namespace

HDRAWDIB DrawDibOpen() {
    std::lock_guard<std::mutex> lock(handleMutex);
    if (openHandles.size() >= 0xFFFE) return 0;
    // The 16-bit counter wraps from 65535 to 0, which means failure and is skipped. The limit
    // above leaves a number free, so the search ends.
    while (nextHandle == 0 || openHandles.count(nextHandle))
        ++nextHandle;
    HDRAWDIB hdd = nextHandle++;
    openHandles.insert(hdd);
    return hdd;
}

BOOL DrawDibClose(HDRAWDIB hdd) {
    std::lock_guard<std::mutex> lock(handleMutex);
    return openHandles.erase(hdd) ? TRUE : FALSE;
}

UINT DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL) {
    if (!isOpen(hdd) || !hdc) return 0;
    return 0;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* header, const void* bits, int xSrc, int ySrc, int dxSrc,
                 int dySrc, UINT) {
    if (!isOpen(hdd) || !hdc || !header || !bits) return FALSE;
    if (header->biCompression != BI_RGB || header->biWidth <= 0 || header->biHeight == 0)
        return FALSE;
    const int bitCount = header->biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return FALSE;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The source size is settled first because the destination falls back on it: with -1 for all
    // four, a 320 by 200 DIB is drawn at 320 by 200.
    if (dxSrc < 0) dxSrc = header->biWidth;
    if (dySrc < 0) dySrc = height;
    if (dxDst < 0) dxDst = dxSrc;
    if (dyDst < 0) dyDst = dySrc;
    // DrawDib shrinks by dropping pixels: the DC's AND or OR modes would mix colours of
    // neighbouring pixels into others (grey 127 beside 128 turning black).
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    // Up to 8 bits, GDI reads the colour table right behind the header, so the caller must keep
    // the two together.
    const int lines =
        StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, bits,
                      reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    if (oldMode) SetStretchBltMode(hdc, oldMode);
    return lines > 0 ? TRUE : FALSE;
}
