// AVI file writing over FFmpeg: the AVI muxer, the Microsoft Video 1 encoder and libswscale
// for turning DIB rows into the encoder's RGB555 frames. The muxer writes into a file beside
// the target through our own I/O callbacks, so that every failed write is seen; the file
// replaces the target only when it was finished without error.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/save_file.h"
#include "platform/vfw/dib_format.h"
#include "platform/vfw/vfw.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr UINT kOpenWrite = 0x0001;     // OF_WRITE
constexpr UINT kOpenReadWrite = 0x0002; // OF_READWRITE
constexpr UINT kOpenCreate = 0x1000;    // OF_CREATE
constexpr DWORD kLargestRate = 1000000;
constexpr std::size_t kConverterSlack = 64;
constexpr DWORD kHandlerMsvc = mmioFOURCC('M', 'S', 'V', 'C');
constexpr DWORD kHandlerCram = mmioFOURCC('C', 'R', 'A', 'M');
constexpr int kIoBufferSize = 64 * 1024;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoBytes = const uint8_t*;
#else
using IoBytes = uint8_t*;
#endif

int initCount = 0;

} // namespace

struct AviStreamObject;

// An AVI file being written: the muxer with its output file and its one video stream.
struct AviFileObject {
    ULONG refs = 1;
    std::string path;
    ReplacementFile out; // takes the target's place once finished whole
    AVFormatContext* muxer = nullptr;
    AVStream* video = nullptr;
    AviStreamObject* encoding = nullptr; // the compressed stream, while it exists
    bool headerWritten = false;
    bool broken = false; // a write failed; the target stays as it was
    bool finished = false;
    HRESULT result = AVIERR_OK; // of finishing
};

// A stream of a file. The plain stream only describes the video; the compressed stream made
// from it holds the encoder and takes the frames.
struct AviStreamObject {
    ULONG refs = 1;
    AviFileObject* file = nullptr;     // referenced
    AviStreamObject* source = nullptr; // referenced, for a compressed stream
    AviStreamObject* compressedChild = nullptr;
    AVISTREAMINFO info;
    AVRational timeBase{1, 15};
    bool compressed = false;

    DWORD keyFrameEvery = 0; // 0: key frames only at the start and when asked for
    bool formatSet = false;
    vfw::DibFormat format;
    int codedWidth = 0;
    int codedHeight = 0;
    AVCodecContext* encoder = nullptr;
    long framesSinceOpen = 0;
    SwsContext* scaler = nullptr;
    std::vector<BYTE> rows; // the DIB rows top-down, with slack for the converter's reads
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    LONG nextPosition = 0;
    DWORD framesSinceKey = 0;
};

namespace {

std::unordered_set<const AviFileObject*> liveFiles;
std::unordered_set<const AviStreamObject*> liveStreams;

bool isLive(const AviFileObject* f) {
    return f != nullptr && liveFiles.count(f) != 0;
}
bool isLive(const AviStreamObject* s) {
    return s != nullptr && liveStreams.count(s) != 0;
}

// Writes all of buf, or fails with the system's error (a full disk, a file-size limit).
int writeOut(void* opaque, IoBytes buf, int size) {
    auto* f = static_cast<AviFileObject*>(opaque);
    const int fd = f->out.Descriptor();
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buf + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f->broken = true;
            return AVERROR(n < 0 ? errno : EIO);
        }
        done += static_cast<int>(n);
    }
    return done;
}

int64_t seekOut(void* opaque, int64_t offset, int whence) {
    auto* f = static_cast<AviFileObject*>(opaque);
    const int fd = f->out.Descriptor();
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

void freeIo(AVFormatContext* muxer) {
    if (muxer->pb == nullptr) return;
    av_freep(&muxer->pb->buffer);
    avio_context_free(&muxer->pb);
}

int roundUpTo4(int v) {
    return (v + 3) & ~3;
}

AVPixelFormat sourcePixelFormat(int bitCount) {
    switch (bitCount) {
    case 8:
        return AV_PIX_FMT_PAL8;
    case 16:
        return AV_PIX_FMT_RGB555LE; // BI_RGB 16 bits: x1r5g5b5
    case 24:
        return AV_PIX_FMT_BGR24;
    default:
        return AV_PIX_FMT_BGR0;
    }
}

// A fresh encoder; its first frame is always a key frame, which is how key frames are forced.
AVCodecContext* openEncoder(const AviStreamObject& s) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
    if (codec == nullptr) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (ctx == nullptr) return nullptr;
    ctx->width = s.codedWidth;
    ctx->height = s.codedHeight;
    ctx->pix_fmt = AV_PIX_FMT_RGB555;
    ctx->time_base = s.timeBase;
    ctx->framerate = av_inv_q(s.timeBase);
    ctx->codec_tag = kHandlerMsvc;
    // Key frames are placed here, not by the encoder's own interval.
    ctx->keyint_min = INT_MAX;
    ctx->gop_size = INT_MAX;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

bool writePacket(AviStreamObject& s, AVPacket* pkt) {
    AviFileObject& f = *s.file;
    pkt->stream_index = f.video->index;
    av_packet_rescale_ts(pkt, s.timeBase, f.video->time_base);
    const int rc = av_write_frame(f.muxer, pkt);
    av_packet_unref(pkt);
    if (rc < 0) f.broken = true;
    return rc >= 0;
}

// An empty chunk keeps a skipped stream position: players show the previous frame again.
bool writeEmptyFrame(AviStreamObject& s, LONG position) {
    s.packet->data = nullptr;
    s.packet->size = 0;
    s.packet->flags = 0;
    s.packet->pts = position;
    s.packet->dts = position;
    return writePacket(s, s.packet);
}

// Passes what the encoder has ready to the muxer; *bytes gets the size of the last packet.
HRESULT drainEncoder(AviStreamObject& s, LONG* bytes, bool* key) {
    for (;;) {
        const int rc = avcodec_receive_packet(s.encoder, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return AVIERR_OK;
        if (rc < 0) return AVIERR_COMPRESSOR;
        if (bytes != nullptr) *bytes = s.packet->size;
        if (key != nullptr) *key = (s.packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (!writePacket(s, s.packet)) return AVIERR_FILEWRITE;
    }
}

void closeEncoder(AviStreamObject& s, bool flush) {
    if (s.encoder == nullptr) return;
    if (flush && !s.file->broken && avcodec_send_frame(s.encoder, nullptr) >= 0)
        drainEncoder(s, nullptr, nullptr);
    avcodec_free_context(&s.encoder);
}

// Opens encoder and converter for the format just set and writes the file's header.
HRESULT startCompression(AviStreamObject& s) {
    AviFileObject& f = *s.file;
    s.codedWidth = roundUpTo4(s.format.width);
    s.codedHeight = roundUpTo4(s.format.height);
    s.encoder = openEncoder(s);
    if (s.encoder == nullptr) return AVIERR_COMPRESSOR;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr) return AVIERR_MEMORY;
    s.frame->width = s.codedWidth;
    s.frame->height = s.codedHeight;
    s.frame->format = AV_PIX_FMT_RGB555;
    if (av_frame_get_buffer(s.frame, 0) < 0) return AVIERR_MEMORY;
    s.scaler = sws_getContext(s.format.width, s.format.height, sourcePixelFormat(s.format.bitCount),
                              s.format.width, s.format.height, AV_PIX_FMT_RGB555, SWS_POINT,
                              nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return AVIERR_MEMORY;
    try {
        s.rows.assign(s.format.imageSize + kConverterSlack, 0);
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }

    if (avcodec_parameters_from_context(f.video->codecpar, s.encoder) < 0) return AVIERR_MEMORY;
    f.video->codecpar->codec_tag = kHandlerMsvc;
    f.video->time_base = s.timeBase;
    f.video->avg_frame_rate = av_inv_q(s.timeBase);
    if (avformat_write_header(f.muxer, nullptr) < 0) {
        f.broken = true;
        return AVIERR_FILEWRITE;
    }
    f.headerWritten = true;
    return AVIERR_OK;
}

// DIB rows (bottom-up) into the top-down RGB555 frame; a frame larger than the DIB (sizes
// rounded up to the encoder's 4 x 4 blocks) repeats the last column and the last row.
HRESULT convertFrame(AviStreamObject& s, const BYTE* bits) {
    if (av_frame_make_writable(s.frame) < 0) return AVIERR_MEMORY;
    const vfw::DibFormat& fmt = s.format;
    // The rows go top-down into our own buffer: the converter may read a little past the last
    // row, which must not touch the caller's memory.
    for (int y = 0; y < fmt.height; ++y) {
        const BYTE* from = bits + fmt.stride * static_cast<std::size_t>(fmt.height - 1 - y);
        std::copy(from, from + fmt.stride,
                  s.rows.data() + fmt.stride * static_cast<std::size_t>(y));
    }
    const BYTE* planes[4] = {s.rows.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(fmt.stride), 0, 0, 0};
    if (fmt.bitCount == 8) {
        planes[1] = reinterpret_cast<const BYTE*>(fmt.palette.data());
        strides[1] = 4;
    }
    if (sws_scale(s.scaler, planes, strides, 0, fmt.height, s.frame->data, s.frame->linesize) !=
        fmt.height)
        return AVIERR_INTERNAL;

    BYTE* base = s.frame->data[0];
    const int pitch = s.frame->linesize[0];
    for (int y = 0; y < fmt.height; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = fmt.width; x < s.codedWidth; ++x)
            row[x] = row[fmt.width - 1];
    }
    const BYTE* lastRow = base + static_cast<std::ptrdiff_t>(fmt.height - 1) * pitch;
    for (int y = fmt.height; y < s.codedHeight; ++y)
        std::copy(lastRow, lastRow + s.codedWidth * 2,
                  base + static_cast<std::ptrdiff_t>(y) * pitch);
    return AVIERR_OK;
}

void destroyStream(AviStreamObject* s);
void destroyFile(AviFileObject* f);

ULONG releaseFile(AviFileObject* f) {
    if (--f->refs != 0) return f->refs;
    destroyFile(f);
    return 0;
}

ULONG releaseStream(AviStreamObject* s) {
    if (--s->refs != 0) return s->refs;
    destroyStream(s);
    return 0;
}

void destroyStream(AviStreamObject* s) {
    liveStreams.erase(s);
    if (s->compressed) {
        if (s->file->encoding == s) s->file->encoding = nullptr;
        closeEncoder(*s, true);
        sws_freeContext(s->scaler);
        av_frame_free(&s->frame);
        av_packet_free(&s->packet);
        s->source->compressedChild = nullptr;
        releaseStream(s->source);
    }
    AviFileObject* f = s->file;
    delete s;
    releaseFile(f);
}

// Finishes the file: the encoder's last frames, the index and the final lengths, then the
// file goes to the disk and takes the target's place. A file that never got a format holds no
// video, and one whose writing failed anywhere is dropped; the target then stays as it was.
HRESULT finishFile(AviFileObject* f) {
    if (f->finished) return f->result;
    f->finished = true;
    if (f->encoding != nullptr) closeEncoder(*f->encoding, true);
    if (f->headerWritten && !f->broken && av_write_trailer(f->muxer) < 0) f->broken = true;
    if (f->muxer->pb != nullptr) {
        avio_flush(f->muxer->pb);
        if (f->muxer->pb->error < 0) f->broken = true;
        freeIo(f->muxer);
    }
    if (!f->headerWritten) {
        f->result = AVIERR_NODATA;
    } else if (f->broken || ::fsync(f->out.Descriptor()) != 0 || !f->out.Commit()) {
        f->result = AVIERR_FILEWRITE;
    }
    if (f->result != AVIERR_OK) f->out.Discard();
    return f->result;
}

void destroyFile(AviFileObject* f) {
    liveFiles.erase(f);
    finishFile(f);
    avformat_free_context(f->muxer);
    delete f;
}

bool isVideo1Handler(DWORD handler) {
    // Four-character codes compare without regard to case ("msvc", "cram").
    const DWORD upper = handler & ~0x20202020u;
    return upper == kHandlerMsvc || upper == kHandlerCram;
}

} // namespace

DWORD VideoForWindowsVersion() {
    return 0x010A0000;
}

void AVIFileInit() {
    if (initCount++ == 0) av_log_set_level(AV_LOG_ERROR);
}

void AVIFileExit() {
    if (initCount > 0) --initCount;
}

HRESULT AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler) {
    if (ppfile == nullptr) return AVIERR_BADPARAM;
    *ppfile = nullptr;
    if (szFile == nullptr || *szFile == '\0') return AVIERR_BADPARAM;
    if (lpHandler != nullptr) return AVIERR_UNSUPPORTED;
    if ((uMode & kOpenCreate) == 0 || (uMode & (kOpenWrite | kOpenReadWrite)) == 0)
        return AVIERR_UNSUPPORTED; // only new files are written

    // What a plain create would refuse is refused: a folder, a file the user may not write.
    struct stat old;
    if (::stat(szFile, &old) == 0 && (!S_ISREG(old.st_mode) || ::access(szFile, W_OK) != 0))
        return AVIERR_FILEOPEN;

    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, "avi", nullptr) < 0 || muxer == nullptr)
        return AVIERR_MEMORY;
    auto* f = new AviFileObject;
    f->path = szFile;
    f->muxer = muxer;
    if (!f->out.Create(szFile)) {
        avformat_free_context(muxer);
        delete f;
        return AVIERR_FILEOPEN;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    muxer->pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, f, nullptr, writeOut, seekOut)
                       : nullptr;
    if (muxer->pb == nullptr) {
        av_free(buffer);
        avformat_free_context(muxer);
        delete f;
        return AVIERR_MEMORY;
    }
    liveFiles.insert(f);
    *ppfile = f;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStream(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFO* psi) {
    if (ppavi != nullptr) *ppavi = nullptr;
    if (!isLive(pfile)) return AVIERR_BADHANDLE;
    if (ppavi == nullptr || psi == nullptr) return AVIERR_BADPARAM;
    if (psi->fccType != streamtypeVIDEO || pfile->video != nullptr)
        return AVIERR_UNSUPPORTED; // one video stream per file
    if (psi->dwScale == 0 || psi->dwRate == 0 || psi->dwScale > kLargestRate ||
        psi->dwRate > kLargestRate)
        return AVIERR_BADPARAM;

    AVStream* st = avformat_new_stream(pfile->muxer, nullptr);
    if (st == nullptr) return AVIERR_MEMORY;
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    pfile->video = st;

    auto* s = new AviStreamObject;
    s->file = pfile;
    ++pfile->refs;
    s->info = *psi;
    av_reduce(&s->timeBase.num, &s->timeBase.den, psi->dwScale, psi->dwRate, kLargestRate);
    liveStreams.insert(s);
    *ppavi = s;
    return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                AVICOMPRESSOPTIONS* lpOptions, LPCLSID pclsidHandler) {
    if (ppsCompressed != nullptr) *ppsCompressed = nullptr;
    if (!isLive(psSource)) return AVIERR_BADHANDLE;
    if (ppsCompressed == nullptr || lpOptions == nullptr) return AVIERR_BADPARAM;
    if (pclsidHandler != nullptr || psSource->compressed || psSource->compressedChild != nullptr)
        return AVIERR_UNSUPPORTED;
    if (lpOptions->fccType != 0 && lpOptions->fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;
    if (!isVideo1Handler(lpOptions->fccHandler) ||
        avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1) == nullptr)
        return AVIERR_NOCOMPRESSOR;

    auto* s = new AviStreamObject;
    s->compressed = true;
    s->source = psSource;
    ++psSource->refs;
    s->file = psSource->file;
    ++s->file->refs;
    s->info = psSource->info;
    s->info.fccHandler = kHandlerMsvc;
    s->timeBase = psSource->timeBase;
    if ((lpOptions->dwFlags & AVICOMPRESSF_KEYFRAMES) != 0)
        s->keyFrameEvery = lpOptions->dwKeyFrameEvery;
    psSource->compressedChild = s;
    s->file->encoding = s;
    liveStreams.insert(s);
    *ppsCompressed = s;
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat) {
    if (!isLive(pavi)) return AVIERR_BADHANDLE;
    if (!pavi->compressed)
        return AVIERR_UNSUPPORTED; // frames are taken by the compressed stream only
    if (lPos < 0) return AVIERR_BADPARAM;
    vfw::DibFormat format;
    if (HRESULT rc = vfw::parseDibFormat(lpFormat, cbFormat, format); rc != AVIERR_OK) return rc;

    AviStreamObject& s = *pavi;
    if (s.formatSet) {
        // Size and bit count stay; a new palette applies to the following frames.
        if (format.width != s.format.width || format.height != s.format.height ||
            format.bitCount != s.format.bitCount)
            return AVIERR_BADFORMAT;
        s.format.palette = format.palette;
        return AVIERR_OK;
    }
    if (s.file->broken || s.file->finished) return AVIERR_FILEWRITE;
    s.format = format;
    s.formatSet = true;
    const HRESULT rc = startCompression(s);
    if (rc != AVIERR_OK) s.file->broken = true;
    return rc;
}

HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                       DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten) {
    if (plSampWritten != nullptr) *plSampWritten = 0;
    if (plBytesWritten != nullptr) *plBytesWritten = 0;
    if (!isLive(pavi)) return AVIERR_BADHANDLE;
    if (!pavi->compressed) return AVIERR_UNSUPPORTED;
    AviStreamObject& s = *pavi;
    if (!s.formatSet) return AVIERR_BADFORMAT;
    if (s.file->broken || s.file->finished) return AVIERR_FILEWRITE;
    if (lSamples != 1 || lpBuffer == nullptr || lStart < 0 || lStart >= AVI_MAX_FRAMES)
        return AVIERR_BADPARAM;
    if (lStart < s.nextPosition) return AVIERR_UNSUPPORTED; // frames are appended, never replaced
    if (cbBuffer < 0 || static_cast<std::size_t>(cbBuffer) < s.format.imageSize)
        return AVIERR_BADSIZE;

    if (HRESULT rc = convertFrame(s, static_cast<const BYTE*>(lpBuffer)); rc != AVIERR_OK)
        return rc;

    // Skipped positions first, so the frame lands at its own position.
    for (; s.nextPosition < lStart; ++s.nextPosition) {
        if (!writeEmptyFrame(s, s.nextPosition)) return AVIERR_FILEWRITE;
    }

    const bool wantKey = (dwFlags & AVIIF_KEYFRAME) != 0 ||
                         (s.keyFrameEvery > 0 && s.framesSinceKey >= s.keyFrameEvery);
    if (wantKey && s.framesSinceOpen > 0) {
        closeEncoder(s, true);
        s.encoder = openEncoder(s);
        s.framesSinceOpen = 0;
        if (s.encoder == nullptr) {
            s.file->broken = true;
            return AVIERR_COMPRESSOR;
        }
    }

    s.frame->pts = lStart;
    if (avcodec_send_frame(s.encoder, s.frame) < 0) return AVIERR_COMPRESSOR;
    ++s.framesSinceOpen;
    LONG bytes = 0;
    bool key = false;
    if (HRESULT rc = drainEncoder(s, &bytes, &key); rc != AVIERR_OK) return rc;
    s.nextPosition = lStart + 1;
    s.framesSinceKey = key ? 1 : s.framesSinceKey + 1;
    if (plSampWritten != nullptr) *plSampWritten = 1;
    if (plBytesWritten != nullptr) *plBytesWritten = bytes;
    return AVIERR_OK;
}

ULONG AVIStreamRelease(PAVISTREAM pavi) {
    if (!isLive(pavi)) return 0;
    return releaseStream(pavi);
}

ULONG AVIFileRelease(PAVIFILE pfile) {
    if (!isLive(pfile)) return 0;
    return releaseFile(pfile);
}

HRESULT AVIFileClose(PAVIFILE pfile) {
    if (!isLive(pfile)) return AVIERR_BADHANDLE;
    const HRESULT rc = finishFile(pfile);
    releaseFile(pfile);
    return rc;
}
