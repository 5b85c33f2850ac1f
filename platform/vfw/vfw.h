#pragma once
// Video for Windows: writing AVI files. One video stream per file, compressed with
// Microsoft Video 1 ("MSVC"); frames are packed DIB rows (bottom-up, rows padded to 4 bytes).
//
// Handles are reference counted: a stream keeps its file alive and a compressed stream keeps
// its source stream alive, so the release order does not matter. The file is finished and
// closed when the last of them is released, or at once by AVIFileClose, which tells whether it
// succeeded. Frames go to a file beside the target that replaces it only when every write,
// the index and the close succeeded; otherwise the target stays as it was.

#include "platform/wintypes.h"

using HRESULT = LONG;

struct AviFileObject;
struct AviStreamObject;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;

// Class ids select a file or compressor handler; only the default (null) is supported.
struct CLSID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};
using LPCLSID = CLSID*;

constexpr DWORD mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) |
           (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

constexpr DWORD streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');

// Result codes: 0 is success, errors are negative.
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT MAKE_AVIERR(int error) {
    return static_cast<HRESULT>(0x80044000u + static_cast<DWORD>(error));
}
constexpr HRESULT AVIERR_UNSUPPORTED = MAKE_AVIERR(101);
constexpr HRESULT AVIERR_BADFORMAT = MAKE_AVIERR(102);
constexpr HRESULT AVIERR_MEMORY = MAKE_AVIERR(103);
constexpr HRESULT AVIERR_INTERNAL = MAKE_AVIERR(104);
constexpr HRESULT AVIERR_BADFLAGS = MAKE_AVIERR(105);
constexpr HRESULT AVIERR_BADPARAM = MAKE_AVIERR(106);
constexpr HRESULT AVIERR_BADSIZE = MAKE_AVIERR(107);
constexpr HRESULT AVIERR_BADHANDLE = MAKE_AVIERR(108);
constexpr HRESULT AVIERR_FILEREAD = MAKE_AVIERR(109);
constexpr HRESULT AVIERR_FILEWRITE = MAKE_AVIERR(110);
constexpr HRESULT AVIERR_FILEOPEN = MAKE_AVIERR(111);
constexpr HRESULT AVIERR_COMPRESSOR = MAKE_AVIERR(112);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MAKE_AVIERR(113);
constexpr HRESULT AVIERR_READONLY = MAKE_AVIERR(114);
constexpr HRESULT AVIERR_NODATA = MAKE_AVIERR(115);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = MAKE_AVIERR(116);
constexpr HRESULT AVIERR_CANTCOMPRESS = MAKE_AVIERR(117);
constexpr HRESULT AVIERR_USERABORT = MAKE_AVIERR(198);
constexpr HRESULT AVIERR_ERROR = MAKE_AVIERR(199);

// AVIStreamWrite flags.
constexpr DWORD AVIIF_KEYFRAME = 0x00000010;

// AVICOMPRESSOPTIONS flags.
constexpr DWORD AVICOMPRESSF_INTERLEAVE = 0x00000001;
constexpr DWORD AVICOMPRESSF_DATARATE = 0x00000002;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x00000004;
constexpr DWORD AVICOMPRESSF_VALID = 0x00000008;

struct AVISTREAMINFO {
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwFlags = 0;
    DWORD dwCaps = 0;
    WORD wPriority = 0;
    WORD wLanguage = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0; // dwRate / dwScale samples per second
    DWORD dwStart = 0;
    DWORD dwLength = 0;
    DWORD dwInitialFrames = 0;
    DWORD dwSuggestedBufferSize = 0;
    DWORD dwQuality = 0;
    DWORD dwSampleSize = 0;
    RECT rcFrame;
    DWORD dwEditCount = 0;
    DWORD dwFormatChangeCount = 0;
    char szName[64] = {};
};
using LPAVISTREAMINFO = AVISTREAMINFO*;

struct AVICOMPRESSOPTIONS {
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwKeyFrameEvery = 0;
    DWORD dwQuality = 0;
    DWORD dwBytesPerSecond = 0;
    DWORD dwFlags = 0;
    LPVOID lpFormat = nullptr;
    DWORD cbFormat = 0;
    LPVOID lpParms = nullptr;
    DWORD cbParms = 0;
    DWORD dwInterleaveEvery = 0;
};
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;

// Largest frame width or height, and the largest stream position a frame may be written at.
constexpr LONG AVI_MAX_FRAME_SIZE = 4096;
constexpr LONG AVI_MAX_FRAMES = 100000;

// Version of the video layer: high word 0x010A is version 1.10.
DWORD VideoForWindowsVersion();

void AVIFileInit();
void AVIFileExit();

// Creates the AVI file at path. uMode takes the kernel's file-open flags and must contain
// OF_CREATE (0x1000) and OF_WRITE (0x0001) or OF_READWRITE (0x0002); reading is not supported.
HRESULT AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
// One video stream ("vids") per file; dwScale/dwRate give the frame rate.
HRESULT AVIFileCreateStream(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFO* psi);
// A stream that compresses what is written to it with Microsoft Video 1 ("MSVC" or "CRAM").
HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                AVICOMPRESSOPTIONS* lpOptions, LPCLSID pclsidHandler);
// lpFormat is a DIB header in the 40-byte BITMAPINFOHEADER layout, for 8 bits followed by its
// palette of RGBQUADs. The first call fixes size and bit count; later calls may only change
// the palette.
HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat);
// Writes one frame of DIB rows at stream position lStart (positions never go back; skipped
// positions become empty frames).
HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                       DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten);
// Both return the remaining reference count.
ULONG AVIStreamRelease(PAVISTREAM pavi);
ULONG AVIFileRelease(PAVIFILE pfile);
// Finishes the file now (the encoder's last frames, the index, the close) and puts it in the
// target's place, then releases the caller's reference like AVIFileRelease. Streams of the
// file take no more frames afterwards. AVIERR_OK when the file now stands under its name;
// AVIERR_FILEWRITE when a write failed anywhere and AVIERR_NODATA when no frame was written,
// both leaving the target as it was.
HRESULT AVIFileClose(PAVIFILE pfile);
