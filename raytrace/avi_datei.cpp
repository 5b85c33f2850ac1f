/*
 * Turns drawn bitmaps and BMP files into packed DIBs in global memory and writes them as numbered
 * frames of a compressed AVI stream. The constructor opens file, stream and compressed stream in
 * that order; only when the last one exists does the writer count as open. A frame drawn by the
 * caller needs ErzeugeBildspeicher first and SchreibeBildAusDC afterwards, with the same device
 * context. Both ways of delivering a frame end in SchreibeDIB, which sets the stream format once
 * and then appends. Schliessen releases in the reverse order of opening, and the destructor calls
 * it as well.
 */
#include "raytrace/avi_datei.h"

#include <cstdio>
#include <cstring>

#include "raytrace/dienste.h"

namespace {

// High byte 1 and low byte 10, which is how the version word holds 1.10.
constexpr DWORD kVfwMindestVersion = 0x010A;
constexpr int kInfoKopf = 40;
constexpr int kCoreKopf = 12;
constexpr int kGroessterKopf = 124; // the version 5 info header

uint32_t U32(const uint8_t* p) {
    // The top byte is widened before the shift, because a value of 0x80 or more would run into the
    // sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool GroesseGueltig(long breite, long hoehe) {
    return breite >= 1 && breite <= AVI_MAX_FRAME_SIZE && hoehe >= 1 && hoehe <= AVI_MAX_FRAME_SIZE;
}

DWORD Zeilenbytes(long breite, int bits) {
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, rounded up to 128,
    // so 16 bytes.
    return static_cast<DWORD>(((breite * bits + 31) & ~31) / 8);
}

// Colour table entries of a DIB of that bit count.
DWORD Farben(int bits) {
    // 8 bits give 256 entries and 1 bit gives 2; deeper pixels hold their colour directly and need
    // no table.
    return bits <= 8 ? (1u << bits) : 0;
}

// A packed DIB in a new moveable block: header, palette (zero) and room for the rows.
HGLOBAL NeuerDIB(const BITMAPINFOHEADER& kopf, DWORD farben) {
    const DWORD groesse = kInfoKopf + 4 * farben + kopf.biSizeImage;
    // GHND clears the block, so palette bytes that nobody fills later stay zero. The caller owns
    // the block and releases it with GlobalFree.
    HGLOBAL block = GlobalAlloc(GHND, groesse);
    if (!block) return 0;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    std::memcpy(p, &kopf, sizeof kopf);
    GlobalUnlock(block);
    return block;
}

// Closes the file on every return path of LadeDIB; a null pointer is allowed.
struct Datei {
    FILE* f;
    ~Datei() {
        if (f) std::fclose(f);
    }
};

} // namespace

TAviDatei::TAviDatei(const char* pfad, int16_t breite, int16_t hoehe, int16_t bitsProPixel,
                     int16_t ebenen, TWindowsObject* eltern)
    : width(breite), height(hoehe), bitsPerPixel(bitsProPixel), planes(ebenen) {
    // Keeps at most 255 characters; AVIFileOpen below still gets the full path.
    lstrcpyn(fileName, pfad ? pfad : "", sizeof fileName);

    if (HIWORD(VideoForWindowsVersion()) < kVfwMindestVersion) {
        MessageBeep(16);
        const char* text = raytraceText(kTxtVfwZuAlt);
        if (!text || !*text) text = "Die installierte Version von Video für Windows ist zu alt!";
        raytraceMeldung(eltern, kTxtRtFehler, text, kRtMeldungStopp);
        return;
    }
    // Only sizes and bit counts the stream can take.
    const int bits = bitsProPixel * ebenen;
    // Leaves before AVIFileInit and without a message; initialisiert_ stays false, so the
    // destructor makes no AVIFileExit call.
    if (!pfad || !GroesseGueltig(breite, hoehe) || ebenen < 1 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return;

    AVIFileInit();
    // Set before the calls that can fail, so that the destructor balances AVIFileInit on those
    // paths too.
    initialisiert_ = true;
    // A file that cannot be made (a folder without write access, a full disk) is said here:
    // the callers only see that the writer is not open.
    auto meldeZugriff = [eltern] {
        const char* text = raytraceText(kTxtDateizugriff);
        if (!text || !*text) text = "Fehler bei Dateizugriff!";
        MessageBeep(16);
        raytraceMeldung(eltern, kTxtRtFehler, text, kRtMeldungStopp);
    };
    if (AVIFileOpen(&file, pfad, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        file = nullptr;
        meldeZugriff();
        return;
    }

    streamInfo = AVISTREAMINFO();
    streamInfo.fccType = streamtypeVIDEO;
    streamInfo.fccHandler = 0;
    // The frame rate is dwRate / dwScale, here 15 / 1.
    streamInfo.dwScale = 1;
    streamInfo.dwRate = kAviBilderProSekunde;
    streamInfo.dwSuggestedBufferSize = static_cast<DWORD>(breite) * hoehe * bits / 8;
    streamInfo.rcFrame = RECT{0, 0, breite, hoehe};
    if (AVIFileCreateStream(file, &stream, &streamInfo) != AVIERR_OK) {
        stream = nullptr;
        // The file is released and cleared here, otherwise Schliessen would go on to close it.
        AVIFileRelease(file);
        file = nullptr;
        meldeZugriff();
        return;
    }

    options = AVICOMPRESSOPTIONS();
    options.fccType = streamtypeVIDEO;
    // Selects the Microsoft Video 1 compressor; the plain stream above names no handler.
    options.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
    options.dwKeyFrameEvery = 7;
    options.dwQuality = 10000;
    options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
    // Frames go through this second stream, which compresses them and passes them on to the plain
    // one. Both pointers are kept because each holds a reference of its own.
    if (AVIMakeCompressedStream(&compressed, stream, &options, nullptr) != AVIERR_OK) {
        compressed = nullptr;
        AVIStreamRelease(stream);
        AVIFileRelease(file);
        stream = nullptr;
        file = nullptr;
        meldeZugriff();
    }
}

TAviDatei::~TAviDatei() {
    if (frameBitmap) DeleteObject(frameBitmap);
    // Has to come before AVIFileExit, since it still calls the library. After an explicit
    // Schliessen the pointers are null and this call does nothing.
    Schliessen();
    if (initialisiert_) AVIFileExit();
}

int16_t TAviDatei::Schliessen() {
    // The compressed stream sits on top of the plain one, and both belong to the file, hence this
    // order.
    if (compressed) AVIStreamRelease(compressed);
    if (stream) AVIStreamRelease(stream);
    compressed = nullptr;
    stream = nullptr;
    // Also taken by a second call, which therefore returns 0 even if the first one succeeded.
    if (!file) return 0;
    const HRESULT rc = AVIFileClose(file);
    file = nullptr;
    return rc == AVIERR_OK ? 1 : 0;
}

void TAviDatei::ErzeugeBildspeicher(HDC dc) {
    if (frameBitmap) {
        // A bitmap cannot be deleted while it is selected, so the old one goes back first. This
        // relies on dc being the context of the previous call.
        SelectObject(dc, previousBitmap);
        DeleteObject(frameBitmap);
        frameBitmap = 0;
        previousBitmap = 0;
    }
    // The screen's context is used because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    HDC bildschirm = GetDC(0);
    frameBitmap = CreateCompatibleBitmap(bildschirm, width, height);
    ReleaseDC(0, bildschirm);
    if (frameBitmap) previousBitmap = static_cast<HBITMAP>(SelectObject(dc, frameBitmap));
}

int16_t TAviDatei::SchreibeDIB(HGLOBAL dib, int32_t n) {
    if (!IstOffen() || n < 0 || n >= AVI_MAX_FRAMES) return 0;
    auto* p = static_cast<uint8_t*>(GlobalLock(dib));
    if (!p) return 0;
    BITMAPINFOHEADER kopf;
    std::memcpy(&kopf, p, sizeof kopf);
    // Header plus palette is what the stream takes as format, and also the offset of the rows: 40
    // + 4 * 256 = 1064 for a full 8-bit palette, 40 for 24 bits without one.
    const DWORD formatGroesse = kopf.biSize + 4 * kopf.biClrUsed;
    // The first frame fixes the stream's format: the renderer's frames are 24-bit pictures
    // whatever depth the writer was opened for.
    const int bits = kopf.biBitCount;
    // A writer opened for 8 bits in 1 plane that gets a 24-bit first frame becomes 24 bits in 1
    // plane, so Bittiefe matches in the check below.
    if (!formatWritten && bits != Bittiefe() &&
        (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        bitsPerPixel = static_cast<int16_t>(bits);
        planes = 1;
    }
    // Every frame has the stream's size and bit count.
    int16_t ok = kopf.biWidth == width && kopf.biHeight == height &&
                 kopf.biBitCount == Bittiefe() &&
                 formatGroesse + kopf.biSizeImage <= GlobalSize(dib);
    // When setting the format fails, formatWritten stays 0 and the next frame tries again.
    if (ok && !formatWritten) {
        ok = AVIStreamSetFormat(compressed, 0, p, static_cast<LONG>(formatGroesse)) == AVIERR_OK;
        if (ok) formatWritten = 1;
    }
    if (ok)
        ok = AVIStreamWrite(compressed, n, 1, p + formatGroesse,
                            static_cast<LONG>(kopf.biSizeImage), 0, nullptr, nullptr) == AVIERR_OK;
    GlobalUnlock(dib);
    return ok;
}

int16_t TAviDatei::SchreibeBildAusDC(HDC dc, int32_t n) {
    if (!frameBitmap) return 0;
    HGLOBAL dib = BitmapZuDIB(this, frameBitmap);
    if (!dib) return 0;
    const int16_t ok = SchreibeDIB(dib, n);
    // The DIB is only a carrier for this one write and is freed whether or not it succeeded.
    GlobalFree(dib);
    if (!ok) return 0;
    SelectObject(dc, previousBitmap);
    DeleteObject(frameBitmap);
    frameBitmap = 0;
    previousBitmap = 0;
    return 1;
}

int16_t TAviDatei::SchreibeBildAusDatei(const char* pfad, int32_t n) {
    GlobalCompact(0xFFFFFFFF);
    HGLOBAL dib = LadeDIB(pfad);
    if (!dib) return 0;
    const int16_t ok = SchreibeDIB(dib, n);
    GlobalFree(dib);
    return ok;
}

HGLOBAL BitmapZuDIB(TAviDatei* writer, HBITMAP bitmap) {
    BITMAP bm;
    if (!writer || !bitmap || !GetObject(bitmap, sizeof bm, &bm)) return 0;
    if (!GroesseGueltig(bm.bmWidth, bm.bmHeight)) return 0;
    // The DIB gets the writer's depth, not the bitmap's; GetDIBits converts between them.
    const int bits = writer->Bittiefe();
    if (bits < 1 || bits > 32) return 0;

    BITMAPINFOHEADER kopf;
    kopf.biWidth = bm.bmWidth;
    kopf.biHeight = bm.bmHeight;
    kopf.biPlanes = 1;
    kopf.biBitCount = static_cast<WORD>(bits);
    kopf.biClrUsed = kopf.biClrImportant = Farben(bits);
    kopf.biSizeImage = Zeilenbytes(bm.bmWidth, bits) * bm.bmHeight;
    HGLOBAL block = NeuerDIB(kopf, kopf.biClrUsed);
    if (!block) return 0;

    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    HDC speicher = CreateCompatibleDC(0);
    // Reads the wanted format from the header at p and puts the rows behind the palette space that
    // NeuerDIB reserved.
    const int zeilen = GetDIBits(speicher, bitmap, 0, static_cast<UINT>(bm.bmHeight),
                                 p + kInfoKopf + 4 * kopf.biClrUsed,
                                 reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
    DeleteDC(speicher);
    // The call may have changed the colour counts.
    auto* k = reinterpret_cast<BITMAPINFOHEADER*>(p);
    // SchreibeDIB finds the rows through biClrUsed, so the count has to match the layout allocated
    // above.
    k->biClrUsed = k->biClrImportant = Farben(bits);
    k->biSizeImage = kopf.biSizeImage;
    GlobalUnlock(block);
    if (zeilen <= 0) {
        GlobalFree(block);
        return 0;
    }
    return block;
}

HGLOBAL LadeDIB(const char* pfad) {
    Datei datei{pfad ? std::fopen(pfad, "rb") : nullptr};
    FILE* f = datei.f;
    if (!f) return 0;

    // File header; without "BM" the file is a bare DIB read from its first byte.
    uint8_t dateiKopf[14];
    long kopfStart = 14;
    // 0 means no offset is known; the rows are then read straight after the palette.
    uint32_t bitsOffset = 0;
    if (std::fread(dateiKopf, 1, 14, f) == 14 && dateiKopf[0] == 'B' && dateiKopf[1] == 'M') {
        bitsOffset = U32(dateiKopf + 10);
    } else {
        kopfStart = 0;
    }
    if (std::fseek(f, kopfStart, SEEK_SET) != 0) return 0;

    uint8_t info[kInfoKopf] = {};
    const size_t gelesen = std::fread(info, 1, kInfoKopf, f);
    // The first four bytes hold the header's size, which decides between the two layouts below.
    if (gelesen < 4) return 0;
    const uint32_t kopfGroesse = U32(info);
    BITMAPINFOHEADER kopf;
    const bool core = kopfGroesse == kCoreKopf && gelesen >= kCoreKopf;
    if (core) {
        kopf.biWidth = U16(info + 4);
        kopf.biHeight = U16(info + 6);
        kopf.biPlanes = U16(info + 8);
        kopf.biBitCount = U16(info + 10);
    } else if (gelesen == kInfoKopf && kopfGroesse >= kInfoKopf && kopfGroesse <= kGroessterKopf) {
        // The casts to a signed type turn a top-down file's height into a negative number, which
        // GroesseGueltig then refuses.
        kopf.biWidth = static_cast<LONG>(U32(info + 4));
        kopf.biHeight = static_cast<LONG>(U32(info + 8));
        kopf.biPlanes = U16(info + 12);
        kopf.biBitCount = U16(info + 14);
        kopf.biCompression = U32(info + 16);
        kopf.biClrUsed = U32(info + 32);
        kopf.biClrImportant = U32(info + 36);
    } else {
        return 0;
    }
    // Only uncompressed bottom-up DIBs of a bounded size.
    const int bits = kopf.biBitCount;
    if (!GroesseGueltig(kopf.biWidth, kopf.biHeight) || kopf.biPlanes != 1 ||
        kopf.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return 0;
    // A stored count of 0 stands for the full table: 256 entries at 8 bits, none at 24.
    if (kopf.biClrUsed == 0) kopf.biClrUsed = Farben(bits);
    // Deeper pictures may still carry a palette of up to 256 entries; a 4-bit one may have at most
    // 16.
    if (kopf.biClrUsed > 256 || (bits <= 8 && kopf.biClrUsed > Farben(bits))) return 0;
    if (core) kopf.biClrUsed = Farben(bits);
    kopf.biSizeImage = Zeilenbytes(kopf.biWidth, bits) * static_cast<DWORD>(kopf.biHeight);
    // The palette follows the stored header.
    if (std::fseek(f, kopfStart + static_cast<long>(kopfGroesse), SEEK_SET) != 0) return 0;

    HGLOBAL block = NeuerDIB(kopf, kopf.biClrUsed);
    if (!block) return 0;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    bool ok = true;
    uint8_t* farbe = p + kInfoKopf;
    // Core files store three bytes per colour. The target still advances by four, and the fourth
    // byte keeps the zero from the allocation.
    for (DWORD i = 0; ok && i < kopf.biClrUsed; ++i, farbe += 4)
        ok = std::fread(farbe, 1, core ? 3 : 4, f) == (core ? 3u : 4u);
    if (ok && bitsOffset && std::fseek(f, static_cast<long>(bitsOffset), SEEK_SET) != 0) ok = false;
    // A file that ends before the last row is refused as a whole.
    if (ok)
        ok = std::fread(p + kInfoKopf + 4 * kopf.biClrUsed, 1, kopf.biSizeImage, f) ==
             kopf.biSizeImage;
    GlobalUnlock(block);
    if (!ok) {
        GlobalFree(block);
        return 0;
    }
    return block;
}
