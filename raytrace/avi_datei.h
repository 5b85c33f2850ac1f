#pragma once
// Writes an animation as an AVI file: one video stream of 15 frames per second compressed
// with Microsoft Video 1 ("MSVC"). Frames come from a memory device context into which the
// caller has drawn (the preview animation) or from BMP files (the renderer's frames); both are
// turned into packed DIBs in global memory first, the form the stream calls take.

#include <cstdint>

#include "platform/vfw/vfw.h"
#include "platform/windows.h"

class TWindowsObject;

inline constexpr DWORD kAviBilderProSekunde = 15;
inline constexpr int kTxtVfwZuAlt = 1571;
inline constexpr int kTxtFrameSchreibfehler = 1246;

class TAviDatei {
public:
    // Opens the AVI file and its compressed stream. The frames' bit count is bitsProPixel *
    // ebenen and must be 8, 16, 24 or 32; the size must lie in 1..4096. Anything else, a video
    // layer older than 1.10 (with a message over eltern) or a failing call leaves the writer
    // not open.
    TAviDatei(const char* pfad, int16_t breite, int16_t hoehe, int16_t bitsProPixel, int16_t ebenen,
              TWindowsObject* eltern);
    // Closes the file when Schliessen has not, and ends the use of the library.
    ~TAviDatei();
    TAviDatei(const TAviDatei&) = delete;
    TAviDatei& operator=(const TAviDatei&) = delete;

    int16_t IstOffen() const { return compressed != nullptr; }
    // Creates a screen-compatible bitmap of the frame size and selects it into dc. A frame
    // bitmap made before and not written yet is freed first.
    void ErzeugeBildspeicher(HDC dc);
    // Writes the frame bitmap as frame n, then selects the previous bitmap back into dc and
    // frees the frame bitmap. 1 on success; 0 without a frame bitmap or when the write fails
    // (the frame bitmap then stays selected).
    int16_t SchreibeBildAusDC(HDC dc, int32_t n);
    // Writes a BMP file as frame n; its size must be the writer's, and its bit count too once
    // the first frame has fixed the stream's format (the first frame's bit count wins). 1 or 0.
    int16_t SchreibeBildAusDatei(const char* pfad, int32_t n);

    // Releases the streams and finishes the file: it replaces an older file of its name only
    // when every frame, the index and the close were written. 1 when the animation now stands
    // under its name; 0 when writing failed (the older file stays) or the writer was not open.
    // The writer is not open afterwards.
    int16_t Schliessen();

    // The frame bit count (bitsPerPixel * planes).
    int16_t Bittiefe() const { return static_cast<int16_t>(bitsPerPixel * planes); }

    AVISTREAMINFO streamInfo;
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS options;
    HBITMAP frameBitmap = 0;
    HBITMAP previousBitmap = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t bitsPerPixel = 0;
    int16_t planes = 0;
    char fileName[256] = "";
    int16_t formatWritten = 0;

private:
    // Sets the stream format with the first frame, then writes the DIB as frame n.
    int16_t SchreibeDIB(HGLOBAL dib, int32_t n);

    bool initialisiert_ = false;
};

// The packed DIB (40-byte header, palette, rows) of a bitmap in the writer's bit count, or 0.
HGLOBAL BitmapZuDIB(TAviDatei* writer, HBITMAP bitmap);
// The packed DIB of a BMP file (a 12-byte core header is widened to the 40-byte form), or a
// headerless DIB file read from its first byte; 0 for a file that cannot be read or is not an
// uncompressed DIB of at most 4096 x 4096 pixels.
HGLOBAL LadeDIB(const char* pfad);
