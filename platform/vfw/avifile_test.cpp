// Writes AVI files through the AVIFile calls and reads them back with FFmpeg's demuxer and
// decoder: container, stream header, frame positions, key frames and the decoded pixels.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/file_trials.h"
#include "platform/vfw/vfw.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr UINT kCreateWrite = 0x1001; // OF_WRITE | OF_CREATE

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

using Picture = std::function<Rgb(int x, int y)>; // y = 0 is the top row

// A DIB format block: 40-byte header, for 8 bits followed by the palette.
std::vector<BYTE> dibHeader(LONG width, LONG height, int bitCount,
                            const std::vector<Rgb>& palette = {}) {
    // The block starts zeroed, so the fields not set below stay 0, among them the compression at
    // offset 16 and the fourth byte of each palette entry. With the 256 colours of testPalette it
    // is 40 + 1024 = 1064 bytes long.
    std::vector<BYTE> h(40 + palette.size() * 4, 0);
    // Stores the lowest byte first on any host, as the DIB header needs it: 160 becomes A0 00 00
    // 00.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    // A positive height declares bottom-up rows, which is the order dibBits lays them out in. The
    // two must stay in step or the pictures come out upside down.
    put32(8, static_cast<std::uint32_t>(height));
    // Planes and bit count are 16-bit fields. Only their low bytes are set, which is enough for
    // values up to 255.
    h[12] = 1;
    h[14] = static_cast<BYTE>(bitCount);
    put32(32, static_cast<std::uint32_t>(palette.size()));
    // DIB palette entries run blue, green, red, reserved, the reverse of the order in Rgb.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        h[40 + 4 * i] = static_cast<BYTE>(palette[i].b);
        h[41 + 4 * i] = static_cast<BYTE>(palette[i].g);
        h[42 + 4 * i] = static_cast<BYTE>(palette[i].r);
    }
    return h;
}

// Rows are padded to a multiple of four bytes. Ten pixels of 24 bits are 240 bits: (240 + 31) / 32
// = 8 words, so 32 bytes, of which the last two are padding.
std::size_t dibStride(int width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// DIB rows of a picture, bottom-up; an 8-bit DIB takes the nearest palette entry.
std::vector<BYTE> dibBits(int width, int height, int bitCount, const Picture& picture,
                          const std::vector<Rgb>& palette = {}) {
    const std::size_t stride = dibStride(width, bitCount);
    std::vector<BYTE> bits(stride * height, 0xAB); // the padding must not matter
    for (int y = 0; y < height; ++y) {
        // Turns the picture's top-down y into a bottom-up row: y = 0 goes to the last row of the
        // buffer and y = height - 1 to the first.
        BYTE* row = bits.data() + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = picture(x, y);
            switch (bitCount) {
            case 8: {
                int best = 0;
                // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so
                // the first palette entry is always taken as a start.
                int bestDistance = 1 << 30;
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    const Rgb& p = palette[i];
                    const int d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) +
                                  (p.b - c.b) * (p.b - c.b);
                    // The strict comparison keeps the lowest index when several entries are
                    // equally near. An empty palette leaves index 0.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = static_cast<int>(i);
                    }
                }
                row[x] = static_cast<BYTE>(best);
                break;
            }
            case 16: {
                // Packs RGB555 by dropping the low three bits of each channel. {40, 120, 216}
                // becomes 5, 15 and 27, so 5120 + 480 + 27 = 0x15FB, stored as FB 15.
                const int v = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                row[2 * x] = static_cast<BYTE>(v);
                row[2 * x + 1] = static_cast<BYTE>(v >> 8);
                break;
            }
            default: {
                // Serves 24 and 32 bits. With 32 bits the fourth byte of each pixel keeps the 0xAB
                // fill, so a reader that gave it a meaning would show up in the decoded colours.
                BYTE* p = row + x * (bitCount / 8);
                p[0] = static_cast<BYTE>(c.b);
                p[1] = static_cast<BYTE>(c.g);
                p[2] = static_cast<BYTE>(c.r);
                break;
            }
            }
        }
    }
    return bits;
}

Picture flat(Rgb c) {
    return [c](int, int) { return c; };
}

// Four coloured quarters: shows rows and columns in their place.
Picture quarters(int width, int height) {
    return [=](int x, int y) {
        // The sizes the tests pass put both borders on multiples of four (80 and 60 for 160 x 120,
        // 16 for 32 x 32). No 4 x 4 coding block then holds two colours, and each quarter can be
        // compared as a flat area.
        const bool right = x >= width / 2;
        const bool bottom = y >= height / 2;
        if (!bottom) return right ? Rgb{0, 200, 0} : Rgb{200, 0, 0};
        return right ? Rgb{248, 248, 248} : Rgb{0, 0, 200};
    };
}

// Red runs from 0 to 255 across and green from 0 to 255 down. Dividing by the size minus one makes
// the last column and row reach 255 exactly, and requires both sizes to be at least 2.
Picture gradient(int width, int height) {
    return [=](int x, int y) { return Rgb{x * 255 / (width - 1), y * 255 / (height - 1), 128}; };
}

// What FFmpeg makes of a file.
struct DecodedFrame {
    // Counted in the stream's time base. With the scale of 1 and rate of 15 that AviWriter sets,
    // one tick is one frame, so the tests compare it directly with the position written.
    std::int64_t pts = 0;
    std::vector<BYTE> rgb; // top-down RGB24
};

struct AviContents {
    std::string container;
    unsigned streams = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::uint32_t codecTag = 0;
    AVRational frameRate{0, 1};
    std::int64_t frameCount = 0;
    int width = 0;
    int height = 0;
    std::vector<std::int64_t> keyPositions;      // from the index
    std::vector<std::int64_t> nonEmptyPositions; // positions of packets with data
    std::vector<DecodedFrame> frames;
};

// Copies the properties of the first stream, then decodes it to the end. A file that cannot be
// opened is reported as a test failure and yields the default contents, so callers check the
// number of frames before indexing them.
AviContents readAvi(const std::string& path) {
    AviContents out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    // Reads ahead to fill in what the headers alone may not give. The packets it consumes are
    // buffered by FFmpeg, so the av_read_frame loop below still starts with the first one.
    avformat_find_stream_info(fmt, nullptr);
    out.container = fmt->iformat->name;
    out.streams = fmt->nb_streams;
    AVStream* st = fmt->streams[0];
    out.codec = st->codecpar->codec_id;
    out.codecTag = st->codecpar->codec_tag;
    out.frameRate = st->avg_frame_rate;
    out.frameCount = st->nb_frames;
    out.width = st->codecpar->width;
    out.height = st->codecpar->height;

    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    EXPECT_GE(avcodec_open2(dec, codec, nullptr), 0);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // Empties the decoder: a packet may yield no frame or several, so this asks until the decoder
    // wants more input or has ended. It runs after each packet sent and once more after the final
    // flush.
    auto takeFrames = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            // The cached context is rebuilt only when size or pixel format changes. Source and
            // target sizes are equal, so this converts colours without blending neighbouring
            // pixels, which would blur the comparison.
            sws = sws_getCachedContext(sws, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                       nullptr);
            DecodedFrame d;
            d.pts = frame->pts;
            d.rgb.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
            // RGB24 is one packed plane, so the other three entries stay empty. The stride is
            // exactly width * 3 with no padding, and compare relies on that when it computes pixel
            // offsets.
            BYTE* dst[4] = {d.rgb.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {frame->width * 3, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            out.frames.push_back(std::move(d));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        // The flag is looked at before the size, so an empty chunk wrongly marked as a key frame
        // would still appear in keyPositions.
        if (pkt->flags & AV_PKT_FLAG_KEY) out.keyPositions.push_back(pkt->pts);
        // Positions without data arrive as empty packets. They must not reach the decoder, because
        // avcodec_send_packet takes an empty packet as the end of the stream and would refuse the
        // frames after it.
        if (pkt->size > 0) {
            out.nonEmptyPositions.push_back(pkt->pts);
            avcodec_send_packet(dec, pkt);
            takeFrames();
        }
        av_packet_unref(pkt);
    }
    // A null packet starts draining, after which takeFrames collects whatever the decoder still
    // holds back.
    avcodec_send_packet(dec, nullptr);
    takeFrames();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

// Spells the code from its lowest byte up, so 0x4356534D gives "MSVC".
std::string fourcc(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// The type and handler of the first stream header, straight from the file's bytes.
std::string streamHeaderTypeAndHandler(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = bytes.find("strh");
    // After the four bytes "strh" come a four-byte chunk size, the type and the handler. The
    // wanted eight bytes therefore start at offset 8 and end at 16. A missing or cut-off header
    // gives an empty string, which fails the caller's comparison.
    if (at == std::string::npos || at + 16 > bytes.size()) return {};
    return bytes.substr(at + 8, 8);
}

// The largest difference of any channel between a decoded frame and a picture, and the mean.
struct Difference {
    int largest = 0;
    double mean = 0;
};

// Compares the width x height area at the top left. frameWidth is the row length of the decoded
// frame, which can differ from the picture's because the codec stores whole blocks, and it must be
// at least width or rows would run into each other.
Difference compare(const DecodedFrame& frame, int width, int height, const Picture& picture,
                   int frameWidth) {
    Difference d;
    long sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const BYTE* p = frame.rgb.data() + (static_cast<std::size_t>(y) * frameWidth + x) * 3;
            const Rgb c = picture(x, y);
            for (int diff : {std::abs(p[0] - c.r), std::abs(p[1] - c.g), std::abs(p[2] - c.b)}) {
                d.largest = std::max(d.largest, diff);
                sum += diff;
            }
        }
    }
    // The mean is taken over single channel values, three for each pixel, not over pixels.
    d.mean = static_cast<double>(sum) / (3.0 * width * height);
    return d;
}

// Opens a file with one compressed stream the way the animation writer does.
struct AviWriter {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PAVISTREAM compressed = nullptr;

    // Goes from file to plain stream to compressed stream and stops at the first error. Handles
    // obtained before the error stay in the members, where close() releases them.
    HRESULT open(const std::string& path, int width, int height, int bitCount,
                 DWORD keyFrameEvery = 7) {
        HRESULT rc = AVIFileOpen(&file, path.c_str(), kCreateWrite, nullptr);
        if (rc != AVIERR_OK) return rc;
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        // Rate divided by scale is the frame rate, here 15 frames a second, so a stream position
        // is a frame number.
        info.dwScale = 1;
        info.dwRate = 15;
        info.dwSuggestedBufferSize = static_cast<DWORD>(width * height * bitCount / 8);
        info.rcFrame = RECT{0, 0, width, height};
        if ((rc = AVIFileCreateStream(file, &stream, &info)) != AVIERR_OK) return rc;
        AVICOMPRESSOPTIONS options{};
        options.fccType = streamtypeVIDEO;
        options.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
        options.dwKeyFrameEvery = keyFrameEvery;
        options.dwQuality = 10000;
        // The key frame flag is what makes dwKeyFrameEvery count; without it the interval in the
        // options would not be asked for.
        options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
        return AVIMakeCompressedStream(&compressed, stream, &options, nullptr);
    }

    // The format is taken by value: callers can pass a temporary, and the call gets a writable
    // pointer without reaching the caller's own bytes. The same holds for the bits in write().
    HRESULT setFormat(std::vector<BYTE> format) {
        return AVIStreamSetFormat(compressed, 0, format.data(), static_cast<LONG>(format.size()));
    }

    // Hands over one frame per call. The size passed is the whole buffer, row padding included.
    HRESULT write(LONG position, std::vector<BYTE> bits, DWORD flags = 0) {
        return AVIStreamWrite(compressed, position, 1, bits.data(), static_cast<LONG>(bits.size()),
                              flags, nullptr, nullptr);
    }

    // Releases in the reverse order of creation. Clearing the handles makes a second call
    // harmless, so a test that releases one itself must set the member to null to keep the
    // destructor from releasing it again.
    void close() {
        if (compressed != nullptr) AVIStreamRelease(compressed);
        if (stream != nullptr) AVIStreamRelease(stream);
        if (file != nullptr) AVIFileRelease(file);
        compressed = stream = nullptr;
        file = nullptr;
    }

    // Leaving the scope finishes the file, also when a failed ASSERT returns early. That is why
    // several tests keep the writer in an inner block and call readAvi after it. The results of
    // the releases are dropped here; tests that need them use AVIFileClose.
    ~AviWriter() { close(); }
};

// Gives each test a new directory of its own. Tests that list the directory with namesIn depend on
// nothing else being written there.
class AviFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // real name can be copied to dir_ only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "avifile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        AVIFileInit();
    }
    void TearDown() override {
        AVIFileExit();
        std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// A palette of a grey ramp plus the pure colours the pictures use.
std::vector<Rgb> testPalette() {
    std::vector<Rgb> palette;
    for (int i = 0; i < 248; ++i)
        palette.push_back({i * 255 / 247, i * 255 / 247, i * 255 / 247});
    for (Rgb c : {Rgb{200, 0, 0}, Rgb{0, 200, 0}, Rgb{0, 0, 200}, Rgb{248, 248, 248},
                  Rgb{40, 120, 216}, Rgb{232, 176, 16}, Rgb{8, 8, 8}, Rgb{96, 96, 96}})
        palette.push_back(c);
    return palette;
}

struct RoundTripCase {
    const char* name;
    int bitCount;
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class AviRoundTrip : public AviFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(AviRoundTrip, WritesVideo1AviThatDecodesToTheFrames) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    const int bits = GetParam().bitCount;
    const std::vector<Rgb> palette = bits == 8 ? testPalette() : std::vector<Rgb>{};
    // An 8-bit DIB shows the grey ramp; the others a colour gradient.
    const Picture smooth = bits == 8 ? Picture([](int x, int) {
        // Uses the formula of the grey ramp in testPalette, so each value is an exact palette
        // entry. For x = 80, 80 * 247 / 159 = 124 and 124 * 255 / 247 = 128, which is the grey at
        // index 124.
        const int v = (x * 247 / (kWidth - 1)) * 255 / 247;
        return Rgb{v, v, v};
    })
                                     : gradient(kWidth, kHeight);
    // The order matters: the checks at the end treat the first three pictures as flat areas and
    // the one at index 3 as the smooth one.
    const std::vector<Picture> pictures = {flat({40, 120, 216}), flat({232, 176, 16}),
                                           quarters(kWidth, kHeight), smooth};

    const std::string file = path(std::string("roundtrip-") + GetParam().name + ".avi");
    {
        AviWriter w;
        ASSERT_EQ(w.open(file, kWidth, kHeight, bits), AVIERR_OK);
        ASSERT_EQ(w.setFormat(dibHeader(kWidth, kHeight, bits, palette)), AVIERR_OK);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            LONG written = 0;
            LONG bytes = 0;
            std::vector<BYTE> frame = dibBits(kWidth, kHeight, bits, pictures[i], palette);
            // Calls the API directly rather than through w.write, which passes null for the two
            // result counters checked here.
            ASSERT_EQ(AVIStreamWrite(w.compressed, static_cast<LONG>(i), 1, frame.data(),
                                     static_cast<LONG>(frame.size()), 0, &written, &bytes),
                      AVIERR_OK);
            EXPECT_EQ(written, 1);
            EXPECT_GT(bytes, 0);
        }
    }

    const AviContents avi = readAvi(file);
    EXPECT_EQ(avi.container, "avi");
    EXPECT_EQ(avi.streams, 1u);
    EXPECT_EQ(avi.codec, AV_CODEC_ID_MSVIDEO1);
    EXPECT_EQ(fourcc(avi.codecTag), "MSVC");
    // The two codes follow each other in the header with nothing in between: type "vids", then
    // handler "MSVC".
    EXPECT_EQ(streamHeaderTypeAndHandler(file), "vidsMSVC");
    EXPECT_EQ(av_cmp_q(avi.frameRate, AVRational{15, 1}), 0);
    EXPECT_EQ(avi.frameCount, 4);
    EXPECT_EQ(avi.width, kWidth);
    EXPECT_EQ(avi.height, kHeight);
    // Stops the test when frames are missing, since the checks below index avi.frames up to 3.
    ASSERT_EQ(avi.frames.size(), pictures.size());

    // Flat areas come out within one RGB555 step; the gradient only close on average.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(avi.frames[i].pts, static_cast<std::int64_t>(i));
        // Five bits per channel cannot hold all 8-bit values: 248 is stored as 31, the highest
        // level, and comes back as 255, 7 away. Hence a limit of 8.
        EXPECT_LE(compare(avi.frames[i], kWidth, kHeight, pictures[i], kWidth).largest, 8);
    }
    // Video 1 stores only a few colours for each 4 x 4 block, so a block of the gradient cannot
    // keep all its shades and single pixels may be further off.
    const Difference d = compare(avi.frames[3], kWidth, kHeight, smooth, kWidth);
    EXPECT_LE(d.mean, 6.0);
    EXPECT_LE(d.largest, 48);
}

// The case name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BitCounts, AviRoundTrip,
                         ::testing::Values(RoundTripCase{"8bit", 8}, RoundTripCase{"16bit", 16},
                                           RoundTripCase{"24bit", 24}, RoundTripCase{"32bit", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AviFileTest, FramesLandAtTheirPositionsWithKeyFramesEverySeventhFrame) {
    constexpr int kSize = 32;
    const std::string file = path("positions.avi");
    // The same picture goes out at positions 5 to 20. The check on nonEmptyPositions thus also
    // shows that an unchanged frame is still stored with data.
    const std::vector<BYTE> still = dibBits(kSize, kSize, 24, quarters(kSize, kSize));
    {
        AviWriter w;
        ASSERT_EQ(w.open(file, kSize, kSize, 24), AVIERR_OK);
        ASSERT_EQ(w.setFormat(dibHeader(kSize, kSize, 24)), AVIERR_OK);
        // Frames 5 to 20 of an animation; frame 9 asks for a key frame of its own.
        for (LONG n = 5; n <= 20; ++n)
            ASSERT_EQ(w.write(n, still, n == 9 ? AVIIF_KEYFRAME : 0), AVIERR_OK) << n;
        // A gap: positions 21 and 22 stay empty.
        ASSERT_EQ(w.write(23, dibBits(kSize, kSize, 24, flat({8, 8, 8}))), AVIERR_OK);
        // The file goes first; the streams keep it open until they are released.
        EXPECT_EQ(AVIFileRelease(w.file), 2u);
        // The handle was already released above; clearing it keeps the destructor from doing so
        // again.
        w.file = nullptr;
    }

    const AviContents avi = readAvi(file);
    // Counts positions 0 to 23, including 0 to 4 and 21 to 22, where nothing was written.
    EXPECT_EQ(avi.frameCount, 24);
    std::vector<std::int64_t> expected;
    for (std::int64_t n = 5; n <= 20; ++n)
        expected.push_back(n);
    expected.push_back(23);
    EXPECT_EQ(avi.nonEmptyPositions, expected);
    // The first frame, 5, is a key frame, and the next would be due at 12. The requested one at 9
    // restarts the count, giving 9 + 7 = 16 and 16 + 7 = 23. The empty positions 21 and 22 count
    // towards the interval, as only five frames are written after 16.
    EXPECT_EQ(avi.keyPositions, (std::vector<std::int64_t>{5, 9, 16, 23}));
    ASSERT_EQ(avi.frames.size(), expected.size());
    EXPECT_EQ(avi.frames.front().pts, 5);
    EXPECT_EQ(avi.frames.back().pts, 23);
    // Index 10 is position 15, the last one before the key frame at 16, so its picture has come
    // through the six frames that follow the key frame at 9.
    EXPECT_LE(compare(avi.frames[10], kSize, kSize, quarters(kSize, kSize), kSize).largest, 8);
    EXPECT_LE(compare(avi.frames.back(), kSize, kSize, flat({8, 8, 8}), kSize).largest, 8);
}

TEST_F(AviFileTest, SizesOffTheEncoderBlocksAreWidenedByRepeatingTheEdge) {
    // Video 1 codes 4 x 4 blocks: a 10 x 6 frame is stored as 12 x 8. With its last two
    // columns red and last two rows blue, repeating the edge makes every block one colour.
    constexpr int kWidth = 10;
    constexpr int kHeight = 6;
    // The column is tested first, so the corner block is red. Both conditions are open-ended, so
    // the function also gives the repeated edge for x = 10, 11 and y = 6, 7, and the check can
    // compare all 12 x 8 stored pixels.
    const Picture picture = [](int x, int y) {
        return x >= 8 ? Rgb{200, 0, 0} : y >= 4 ? Rgb{0, 0, 200} : Rgb{0, 200, 0};
    };
    const std::string file = path("odd.avi");
    {
        AviWriter w;
        ASSERT_EQ(w.open(file, kWidth, kHeight, 24), AVIERR_OK);
        ASSERT_EQ(w.setFormat(dibHeader(kWidth, kHeight, 24)), AVIERR_OK);
        // Each row has 30 bytes of pixels and 2 of padding. An encoder that read on into the
        // padding instead of repeating the edge would bring 0xAB into the last blocks.
        ASSERT_EQ(w.write(0, dibBits(kWidth, kHeight, 24, picture)), AVIERR_OK);
    }
    const AviContents avi = readAvi(file);
    ASSERT_EQ(avi.width, 12);
    ASSERT_EQ(avi.height, 8);
    ASSERT_EQ(avi.frames.size(), 1u);
    EXPECT_LE(compare(avi.frames[0], 12, 8, picture, 12).largest, 8);
}

// Frame rows placed right before an inaccessible page: a read past them would crash.
class GuardedBuffer {
public:
    explicit GuardedBuffer(const std::vector<BYTE>& bytes) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds the data up to whole pages and adds one for the guard. For 2160 bytes and pages
        // of 4096 this maps 8192, and the data starts at 8192 - 4096 - 2160 = 1936.
        mappedSize_ = (bytes.size() + page - 1) / page * page + page;
        void* p =
            mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping leaves data() null, which the user of the class has to check.
        if (p == MAP_FAILED) return;
        mapped_ = static_cast<BYTE*>(p);
        mprotect(mapped_ + mappedSize_ - page, page, PROT_NONE);
        // The data ends exactly where the guard page begins, so even one byte read past the end
        // faults. The slack lies before the data, where a read goes unnoticed.
        data_ = mapped_ + mappedSize_ - page - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
    }
    ~GuardedBuffer() {
        if (mapped_ != nullptr) munmap(mapped_, mappedSize_);
    }
    BYTE* data() const { return data_; }

private:
    BYTE* mapped_ = nullptr;
    BYTE* data_ = nullptr;
    std::size_t mappedSize_ = 0;
};

TEST_F(AviFileTest, ReadsNothingPastTheFrameRows) {
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::vector<Rgb> palette = bits == 8 ? testPalette() : std::vector<Rgb>{};
        const std::vector<BYTE> frame = dibBits(36, 20, bits, gradient(36, 20), palette);
        // Declared before the writer, so it is destroyed after it and the rows stay mapped until
        // the file is finished. A read past them ends the whole test program rather than failing
        // one expectation.
        GuardedBuffer guarded(frame);
        ASSERT_NE(guarded.data(), nullptr);
        AviWriter w;
        ASSERT_EQ(w.open(path("guarded.avi"), 36, 20, bits), AVIERR_OK);
        ASSERT_EQ(w.setFormat(dibHeader(36, 20, bits, palette)), AVIERR_OK);
        EXPECT_EQ(AVIStreamWrite(w.compressed, 0, 1, guarded.data(),
                                 static_cast<LONG>(frame.size()), 0, nullptr, nullptr),
                  AVIERR_OK);
    }
}

// spoil changes a valid 16 x 16 header of 24 bits in place, so that the named defect is the reason
// for the refusal.
struct BadFormatCase {
    const char* what;
    std::function<void(std::vector<BYTE>&)> spoil;
};

// Writes a little-endian value at a byte offset of the header: 0 is the header size, 4 the width,
// 8 the height, 16 the compression and 32 the number of colours. The block must reach at least to
// at + 4.
void put32(std::vector<BYTE>& h, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        h[at + i] = static_cast<BYTE>(v >> (8 * i));
}

TEST_F(AviFileTest, RejectsBadFormatsAndKeepsTheStreamUsable) {
    const std::vector<BadFormatCase> cases = {
        {"zero width", [](auto& h) { put32(h, 4, 0); }},
        {"zero height", [](auto& h) { put32(h, 8, 0); }},
        {"negative width", [](auto& h) { put32(h, 4, static_cast<std::uint32_t>(-16)); }},
        {"top-down rows", [](auto& h) { put32(h, 8, static_cast<std::uint32_t>(-16)); }},
        {"too wide", [](auto& h) { put32(h, 4, AVI_MAX_FRAME_SIZE + 1); }},
        {"4 bits", [](auto& h) { h[14] = 4; }},
        {"1 bit", [](auto& h) { h[14] = 1; }},
        {"15 bits", [](auto& h) { h[14] = 15; }},
        {"two planes", [](auto& h) { h[12] = 2; }},
        {"run-length compressed", [](auto& h) { put32(h, 16, 1); }},
        {"core header size", [](auto& h) { put32(h, 0, 12); }},
        {"header larger than the block", [](auto& h) { put32(h, 0, 2000); }},
        {"block shorter than a header", [](auto& h) { h.resize(30); }},
        {"8 bits with a short palette", [](auto& h) { h[14] = 8; }},
        {"8 bits with 300 colours",
         [](auto& h) {
             // The block is enlarged to hold all 300 entries, so the refusal comes from the count
             // itself and not from a palette that is too short.
             h[14] = 8;
             put32(h, 32, 300);
             h.resize(40 + 300 * 4);
         }},
    };
    AviWriter w;
    ASSERT_EQ(w.open(path("formats.avi"), 16, 16, 24), AVIERR_OK);
    std::vector<BYTE> frame = dibBits(16, 16, 24, flat({232, 176, 16}));
    EXPECT_EQ(w.write(0, frame), AVIERR_BADFORMAT) << "a frame before the format";
    // Every case starts from a fresh header but goes to the same stream. A refused format must
    // therefore leave nothing behind, or the valid one set after the loop would fail.
    for (const BadFormatCase& c : cases) {
        std::vector<BYTE> header = dibHeader(16, 16, 24);
        c.spoil(header);
        EXPECT_EQ(w.setFormat(header), AVIERR_BADFORMAT) << c.what;
    }
    // Goes past w.setFormat, which always passes the address of a vector's bytes, to try a null
    // pointer with a plausible size.
    EXPECT_EQ(AVIStreamSetFormat(w.compressed, 0, nullptr, 40), AVIERR_BADPARAM);
    EXPECT_EQ(w.setFormat(dibHeader(16, 16, 24)), AVIERR_OK);
    // Once set, size and bit count stay.
    EXPECT_EQ(w.setFormat(dibHeader(32, 16, 24)), AVIERR_BADFORMAT);
    EXPECT_EQ(w.setFormat(dibHeader(16, 16, 32)), AVIERR_BADFORMAT);
    // Setting the same format again is accepted; only a change is refused.
    EXPECT_EQ(w.setFormat(dibHeader(16, 16, 24)), AVIERR_OK);
    // Position 0 was refused before the format was set. That it works now shows that a refused
    // frame does not use up its position.
    EXPECT_EQ(w.write(0, frame), AVIERR_OK);
    w.close();

    const AviContents avi = readAvi(path("formats.avi"));
    EXPECT_EQ(avi.frameCount, 1);
    ASSERT_EQ(avi.frames.size(), 1u);
    EXPECT_LE(compare(avi.frames[0], 16, 16, flat({232, 176, 16}), 16).largest, 8);
}

TEST_F(AviFileTest, RejectsBadWritesWithoutSpoilingTheFile) {
    AviWriter w;
    ASSERT_EQ(w.open(path("writes.avi"), 16, 8, 24), AVIERR_OK);
    ASSERT_EQ(w.setFormat(dibHeader(16, 8, 24)), AVIERR_OK);
    std::vector<BYTE> frame = dibBits(16, 8, 24, flat({40, 120, 216}));
    const LONG size = static_cast<LONG>(frame.size());
    // Starts at -1 so that the check for 0 below proves the failing call stored the count itself.
    LONG written = -1;

    // The frame has 8 rows of 48 bytes, 384 in all, and one byte less is already refused.
    EXPECT_EQ(AVIStreamWrite(w.compressed, 0, 1, frame.data(), size - 1, 0, &written, nullptr),
              AVIERR_BADSIZE);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(AVIStreamWrite(w.compressed, 0, 2, frame.data(), size, 0, nullptr, nullptr),
              AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(w.compressed, 0, 1, nullptr, size, 0, nullptr, nullptr),
              AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(w.compressed, -1, 1, frame.data(), size, 0, nullptr, nullptr),
              AVIERR_BADPARAM);
    EXPECT_EQ(
        AVIStreamWrite(w.compressed, AVI_MAX_FRAMES, 1, frame.data(), size, 0, nullptr, nullptr),
        AVIERR_BADPARAM);
    // The plain stream only describes the video; frames go through the compressed one.
    EXPECT_EQ(AVIStreamWrite(w.stream, 0, 1, frame.data(), size, 0, nullptr, nullptr),
              AVIERR_UNSUPPORTED);
    EXPECT_EQ(w.write(3, frame), AVIERR_OK);
    EXPECT_EQ(w.write(3, frame), AVIERR_UNSUPPORTED) << "a position already written";
    EXPECT_EQ(w.write(2, frame), AVIERR_UNSUPPORTED) << "a position before the last";
    // The stream goes on after the refused writes, and the next higher position is taken as usual.
    EXPECT_EQ(w.write(4, frame), AVIERR_OK);
    w.close();

    const AviContents avi = readAvi(path("writes.avi"));
    // Positions 0 to 4 are counted, although only 3 and 4 hold data; none of the refused writes
    // may add to either number.
    EXPECT_EQ(avi.frameCount, 5);
    EXPECT_EQ(avi.nonEmptyPositions, (std::vector<std::int64_t>{3, 4}));
}

TEST_F(AviFileTest, OpeningAndStreamErrorsReturnCodes) {
    // Starts as a value that is not null, so the check below shows that a failed open clears the
    // handle.
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    const std::string missing = path("no-such-dir/film.avi");
    EXPECT_EQ(AVIFileOpen(&file, missing.c_str(), kCreateWrite, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(AVIFileOpen(&file, nullptr, kCreateWrite, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileOpen(&file, path("read.avi").c_str(), 0x0000, nullptr), AVIERR_UNSUPPORTED);

    // A folder is no file to replace.
    std::filesystem::create_directory(path("ordner.avi"));
    EXPECT_EQ(AVIFileOpen(&file, path("ordner.avi").c_str(), kCreateWrite, nullptr),
              AVIERR_FILEOPEN);

    // The file appears under its name only once it is finished.
    const std::string colon = path("take:1.avi");
    ASSERT_EQ(AVIFileOpen(&file, colon.c_str(), kCreateWrite, nullptr), AVIERR_OK);
    EXPECT_FALSE(std::filesystem::exists(colon));

    PAVISTREAM stream = nullptr;
    AVISTREAMINFO info{};
    // The checks that follow spoil one field at a time and restore it, so each error code belongs
    // to a single cause.
    info.fccType = mmioFOURCC('a', 'u', 'd', 's');
    info.dwScale = 1;
    info.dwRate = 15;
    EXPECT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_UNSUPPORTED);
    info.fccType = streamtypeVIDEO;
    info.dwRate = 0;
    EXPECT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_BADPARAM);
    info.dwRate = 15;
    ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
    PAVISTREAM second = nullptr;
    EXPECT_EQ(AVIFileCreateStream(file, &second, &info), AVIERR_UNSUPPORTED);

    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = mmioFOURCC('I', 'V', '3', '2');
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(compressed, nullptr);
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, nullptr, &options, nullptr), AVIERR_BADHANDLE);
    // The lower-case code "cram" is accepted as well as the "MSVC" that AviWriter uses.
    options.fccHandler = mmioFOURCC('c', 'r', 'a', 'm');
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);

    // Released without a format the file holds no video and is removed.
    EXPECT_EQ(AVIStreamRelease(compressed), 0u);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_FALSE(std::filesystem::exists(colon));
    // Released handles are no longer taken.
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_BADHANDLE);
}

// Writes frames of one colour to path and finishes the file; the result of finishing, or the
// first failing write's.
HRESULT writeFilm(const std::string& path, int frames, Rgb colour, int size = 64) {
    AviWriter w;
    HRESULT rc = w.open(path, size, size, 24);
    if (rc == AVIERR_OK) rc = w.setFormat(dibHeader(size, size, 24));
    const std::vector<BYTE> bits = dibBits(size, size, 24, gradient(size, size));
    const std::vector<BYTE> plain = dibBits(size, size, 24, flat(colour));
    // Even frames are flat and odd ones a gradient, so each frame differs from the one before it.
    for (int n = 0; rc == AVIERR_OK && n < frames; ++n)
        rc = w.write(n, n % 2 ? bits : plain);
    // The streams go first so that AVIFileClose drops the last reference and its result covers
    // finishing the file. AviWriter::close() would lose that result.
    AVIStreamRelease(w.compressed);
    AVIStreamRelease(w.stream);
    w.compressed = w.stream = nullptr;
    const HRESULT closed = AVIFileClose(w.file);
    w.file = nullptr;
    // A failed write takes precedence, but the file has been closed in either case.
    return rc != AVIERR_OK ? rc : closed;
}

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty string, so a missing old film also fails the
// comparison with its text.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AviFileTest, AFailedWriteAnywhereFailsTheCloseAndKeepsTheOldFile) {
    const std::string full = path("full.avi");
    // A first run without a limit measures the finished size, from which the limits below are
    // derived. The file is then removed so that the directory listings hold the film alone.
    ASSERT_EQ(writeFilm(full, 30, {200, 0, 0}), AVIERR_OK);
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(full));
    std::filesystem::remove(full);

    const std::string film = path("take:1.avi");
    // The disk fills up in the header, among the frames, and in the index at the end.
    for (rlim_t limit : {rlim_t{2048}, size / 2, size - 16}) {
        SCOPED_TRACE(limit);
        std::ofstream(film, std::ios::binary) << "the old film";
        // The limit is applied in a child process, so the parent can go on writing files without
        // it. The child leaves through _exit, which keeps it from running the fixture's cleanup on
        // the shared directory.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::testing::FileSizeLimit capped(limit);
            AVIFileInit();
            ::_exit(writeFilm(film, 30, {200, 0, 0}) == AVIERR_OK ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Passing a file size limit raises SIGXFSZ, which by default ends the process. Such a
        // death must not pass for an error that was returned, so a normal exit is required before
        // the code is read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the failure was reported as success";
        EXPECT_EQ(contentOf(film), "the old film");
        EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"take:1.avi"});
    }
    // Without a limit the same film replaces the old one whole.
    ASSERT_EQ(writeFilm(film, 30, {200, 0, 0}), AVIERR_OK);
    EXPECT_EQ(readAvi(film).frames.size(), 30u);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"take:1.avi"});
}

TEST_F(AviFileTest, AWriterKilledMidwayLeavesTheOldFileAndNothingElse) {
    const std::string film = path("film.avi");
    std::ofstream(film, std::ios::binary) << "the old film";
    // The pipe tells the parent when ten frames have been written, so the kill is sure to come
    // after them and before the file is finished.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AVIFileInit();
        AviWriter w;
        w.open(film, 64, 64, 24);
        w.setFormat(dibHeader(64, 64, 24));
        for (int n = 0; n < 10; ++n)
            w.write(n, dibBits(64, 64, 24, gradient(64, 64)));
        (void)::write(ready[1], "x", 1);
        // Keeps the writer open until the kill. SIGKILL runs no destructors or exit handlers, so
        // nothing in the child can tidy up afterwards.
        for (;;)
            ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(contentOf(film), "the old film");
    // Lists the whole directory, so an unfinished film left under any other name would be found
    // too.
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"film.avi"});
}

TEST_F(AviFileTest, TwoWritersOfOneFileLeaveTheWholeFilmOfOne) {
    const std::string film = path("film.avi");
    for (bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst);
        // Both writers have the same target open at once, so their unfinished data must not mix.
        AviWriter a, b;
        ASSERT_EQ(a.open(film, 32, 32, 24), AVIERR_OK);
        ASSERT_EQ(b.open(film, 32, 32, 24), AVIERR_OK);
        ASSERT_EQ(a.setFormat(dibHeader(32, 32, 24)), AVIERR_OK);
        ASSERT_EQ(b.setFormat(dibHeader(32, 32, 24)), AVIERR_OK);
        const std::vector<BYTE> red = dibBits(32, 32, 24, flat({200, 0, 0}));
        const std::vector<BYTE> blue = dibBits(32, 32, 24, flat({0, 0, 200}));
        // Frames of both go out in turn: three of a, five of b.
        for (LONG n = 0; n < 5; ++n) {
            if (n < 3) ASSERT_EQ(a.write(n, red), AVIERR_OK);
            ASSERT_EQ(b.write(n, blue), AVIERR_OK);
        }
        // The writer that closes last replaces the other's film. If a closes first, the five blue
        // frames of b remain; otherwise the three red ones of a do. The different lengths and
        // colours reveal a mixture.
        AviWriter& first = firstClosesFirst ? a : b;
        AviWriter& last = firstClosesFirst ? b : a;
        for (AviWriter* w : {&first, &last}) {
            AVIStreamRelease(w->compressed);
            AVIStreamRelease(w->stream);
            w->compressed = w->stream = nullptr;
            EXPECT_EQ(AVIFileClose(w->file), AVIERR_OK);
            w->file = nullptr;
        }
        const AviContents avi = readAvi(film);
        const std::size_t frames = firstClosesFirst ? 5 : 3;
        const Rgb colour = firstClosesFirst ? Rgb{0, 0, 200} : Rgb{200, 0, 0};
        ASSERT_EQ(avi.frames.size(), frames);
        EXPECT_EQ(avi.frameCount, static_cast<std::int64_t>(frames));
        for (const DecodedFrame& f : avi.frames)
            EXPECT_LE(compare(f, 32, 32, flat(colour), 32).largest, 8);
        EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"film.avi"});
    }
}

TEST(AviConstants, FourCharacterCodesAndVersion) {
    // The first character is the lowest byte, as in the file.
    EXPECT_EQ(mmioFOURCC('M', 'S', 'V', 'C'), 0x4356534Du);
    // Reads 76 69 64 73 from the lowest byte up, which is "vids".
    EXPECT_EQ(streamtypeVIDEO, 0x73646976u);
    EXPECT_GE(HIWORD(VideoForWindowsVersion()), 0x010A);
    // Error codes are negative, so callers can tell them by sign.
    EXPECT_LT(AVIERR_BADFORMAT, 0);
}

} // namespace
