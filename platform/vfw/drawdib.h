#pragma once
// DrawDib of Video for Windows: drawing packed DIBs stretched onto a device context. The
// display is true colour, so realising a palette changes no entries.

#include "platform/gdi/gdi.h"

using HDRAWDIB = WORD;

constexpr UINT DDF_SAME_HDC = 0x0004;
constexpr UINT DDF_SAME_DRAW = 0x0008;

// A new drawing handle; 0 when none is left.
HDRAWDIB DrawDibOpen();
// FALSE for a handle that is not open.
BOOL DrawDibClose(HDRAWDIB hdd);
// The number of palette entries that changed (always 0 on a true-colour display).
UINT DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL background);
// Draws the source rectangle of the DIB into the destination rectangle (a width or height of
// -1 takes the DIB's own). FALSE for a closed handle, a missing header or bits, a compressed
// or unknown format, or a failed draw.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* header, const void* bits, int xSrc, int ySrc, int dxSrc,
                 int dySrc, UINT flags);
