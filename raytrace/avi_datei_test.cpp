/*
 * Checks the AVI writer and the DIB loader against real files in a temporary folder. The fixture
 * draws small BMP pictures, the tests feed them or device context drawings to a writer, and
 * ffprobe, where installed, reads the finished film back. Writers live in an inner block where the
 * film is examined afterwards, because the destructor is what completes the file. Further tests
 * capture the writer's messages through the global hook and build DIB files byte by byte to reach
 * the loader's refusals.
 */
#include "raytrace/avi_datei.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "model/bitmap_datei.h"
#include "model/ereignis.h"
#include "model/script_datei.h"
#include "raytrace/dienste.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"
#include "raytrace/testszene_test.h"

namespace {

// Gives each test a folder of its own, so equal file names in different tests do not collide.
class AviTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string muster = (std::filesystem::temp_directory_path() / "aviXXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so dir may only be taken
        // from it afterwards.
        ASSERT_NE(mkdtemp(muster.data()), nullptr);
        dir = muster;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Datei(const std::string& name) const { return dir + "/" + name; }

    // A picture like a rendered frame: a gradient with a square that moves with i.
    std::string Bild(const std::string& name, int breite, int hoehe, int bits, int i) {
        const std::string pfad = Datei(name);
        int16_t b = static_cast<int16_t>(breite), h = static_cast<int16_t>(hoehe);
        int16_t t = static_cast<int16_t>(bits), ok = 0;
        TBitmapDatei bmp(pfad.c_str(), "w", b, h, t, ok);
        EXPECT_EQ(ok, 1);
        // The depth test in the loop condition skips the palette for 24-bit pictures. Entry p
        // becomes red p and blue 255 - p.
        for (int p = 0; p < 256 && bits == 8; ++p)
            bmp.SchreibePalette(p, static_cast<uint8_t>(p), 0, static_cast<uint8_t>(255 - p), ok);
        for (int y = 0; y < hoehe; ++y)
            for (int x = 0; x < breite; ++x) {
                // The square is 20 pixels wide and moves 10 per step: with i = 3 it covers x from
                // 30 to 49, in rows 30 to 49.
                const bool quadrat = x >= 10 * i && x < 10 * i + 20 && y >= 30 && y < 50;
                // The gradient runs from 0 at the left edge to just under 255: at x = 80 of 160 it
                // is 127. At 8 bits the same value serves as palette index.
                const auto r = static_cast<uint8_t>(quadrat ? 255 : x * 255 / breite);
                if (bits == 8)
                    bmp.SchreibeIndex(x, y, r, ok);
                else
                    bmp.SchreibePixel(x, y, r, static_cast<uint8_t>(y * 2), 40, ok);
            }
        // The picture has to be closed here, since the callers hand its path to LadeDIB right
        // away.
        EXPECT_EQ(bmp.Schliesse(), 1);
        return pfad;
    }

    std::string dir;
};

// What ffprobe says about the video stream (key=value pairs), empty when it cannot run.
std::map<std::string, std::string> Probe(const std::string& pfad) {
    std::map<std::string, std::string> werte;
    const std::string befehl =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" +
        pfad + "' 2>/dev/null";
    FILE* p = popen(befehl.c_str(), "r");
    // An empty map makes the later comparisons fail, because a missing key reads as an empty
    // string.
    if (!p) return werte;
    char zeile[256];
    while (fgets(zeile, sizeof zeile, p)) {
        std::string z(zeile);
        // The line end has to go, or the value would be "15/1\n" and not equal "15/1".
        while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
            z.pop_back();
        const size_t gleich = z.find('=');
        // Splits at the first equals sign: "width=160" becomes the key "width" with the value
        // "160".
        if (gleich != std::string::npos) werte[z.substr(0, gleich)] = z.substr(gleich + 1);
    }
    pclose(p);
    return werte;
}

// The positions of the video packets that hold data.
std::vector<std::string> PacketZeiten(const std::string& pfad) {
    std::vector<std::string> zeiten;
    const std::string befehl = "ffprobe -v error -select_streams v:0 -show_entries "
                               "packet=pts,size -of csv=p=0 '" +
                               pfad + "' 2>/dev/null";
    FILE* p = popen(befehl.c_str(), "r");
    if (!p) return zeiten;
    char zeile[128];
    while (fgets(zeile, sizeof zeile, p)) {
        const std::string z(zeile);
        const size_t komma = z.find(',');
        // A line such as "5,1234" holds position and size. Packets of size 0, which stand for
        // positions without a picture, are left out.
        if (komma != std::string::npos && std::atol(z.c_str() + komma + 1) > 0)
            zeiten.push_back(z.substr(0, komma));
    }
    pclose(p);
    return zeiten;
}

bool FfprobeDa() {
    // The shell's lookup returns 0 only when the program is found, so tests can skip the film
    // checks on machines without it.
    return std::system("command -v ffprobe >/dev/null 2>&1") == 0;
}

TEST_F(AviTest, FramesFromFilesAndFromADcMakeAnMsvideo1File) {
    const std::string avi = Datei("film.avi");
    {
        TAviDatei film(avi.c_str(), 160, 120, 24, 1, nullptr);
        ASSERT_EQ(film.IstOffen(), 1);
        // 160 * 120 pixels of 24 bits: 19200 * 3 = 57600 bytes.
        EXPECT_EQ(film.streamInfo.dwSuggestedBufferSize, 57600u);
        EXPECT_EQ(film.streamInfo.dwRate, 15u);
        for (int i = 0; i < 4; ++i) {
            const std::string bild = Bild("f" + std::to_string(i) + ".bmp", 160, 120, 24, i);
            EXPECT_EQ(film.SchreibeBildAusDatei(bild.c_str(), i), 1) << i;
        }
        // Two frames drawn into a memory context, as the preview does.
        HDC dc = CreateCompatibleDC(0);
        for (int i = 4; i < 6; ++i) {
            // Holds in the second round too, because a successful write has freed the bitmap of
            // the round before.
            EXPECT_EQ(film.SchreibeBildAusDC(dc, i), 0); // no frame bitmap yet
            film.ErzeugeBildspeicher(dc);
            HBRUSH pinsel = CreateSolidBrush(RGB(0, 0, 40 * i));
            RECT r{0, 0, 160, 120};
            FillRect(dc, &r, pinsel);
            DeleteObject(pinsel);
            EXPECT_EQ(film.SchreibeBildAusDC(dc, i), 1) << i;
            // Shows that the writer gave the bitmap up, which also lets DeleteDC run below with
            // nothing of the writer's still selected.
            EXPECT_EQ(film.frameBitmap, 0);
        }
        DeleteDC(dc);

        // Frames of another size or bit count, positions that go back and missing files fail.
        EXPECT_EQ(film.SchreibeBildAusDatei(Bild("klein.bmp", 80, 60, 24, 0).c_str(), 6), 0);
        EXPECT_EQ(film.SchreibeBildAusDatei(Bild("acht.bmp", 160, 120, 8, 0).c_str(), 6), 0);
        // f0.bmp itself fits, so only the position is at fault: frame 5 is already written, and 2
        // lies before it.
        EXPECT_EQ(film.SchreibeBildAusDatei(Datei("f0.bmp").c_str(), 2), 0);
        EXPECT_EQ(film.SchreibeBildAusDatei(Datei("fehlt.bmp").c_str(), 6), 0);
        // Stopped by SchreibeDIB's own range check before the stream is asked.
        EXPECT_EQ(film.SchreibeBildAusDatei(Datei("f0.bmp").c_str(), -1), 0);
    }
    // Checked ahead of the skip, so that a machine without ffprobe still confirms that a file was
    // produced.
    ASSERT_GT(std::filesystem::file_size(avi), 0u);
    if (!FfprobeDa()) GTEST_SKIP() << "ffprobe is not installed";
    auto werte = Probe(avi);
    EXPECT_EQ(werte["codec_name"], "msvideo1");
    EXPECT_EQ(werte["r_frame_rate"], "15/1");
    EXPECT_EQ(werte["width"], "160");
    EXPECT_EQ(werte["height"], "120");
    // Four frames from files and two from the context; the five refused ones left no trace.
    EXPECT_EQ(werte["nb_read_frames"], "6");
}

TEST_F(AviTest, RayTracedAnimationFrames) {
    // A glowing box that a script moves across the view, rendered frame by frame.
    TSzene szene;
    OhneLichter(szene);
    TNetz* netz = nullptr;
    TNetzKoerper* kiste = Quader(szene, {-5, -5, -5}, {5, 5, 5}, &netz);
    Kanal(netz, kKanalEigenfarbe, {1, 0.5, 0});
    Licht(szene, {0, 50, 80});
    Kamera(szene, {0, 0, 80}, {0, 0, 0});
    kiste->ereignisse = new TEreignisliste;
    auto* t = new TTranslationsereignis;
    // The shift of 20 units along x is spread over frames 0 to 4, which matches the five frames
    // rendered below.
    t->start = 0;
    t->ende = 4;
    t->verschiebung = {20, 0, 0};
    kiste->ereignisse->translationen.Anhaengen(t);
    szene.bildAnzahl = 5;
    TRenderOptionen optionen;
    optionen.SetResolutionX(64);
    optionen.SetResolutionY(48);

    const std::string avi = Datei("animation.avi");
    std::vector<uint8_t> vorher;
    {
        TAviDatei film(avi.c_str(), 64, 48, 24, 1, nullptr);
        ASSERT_EQ(film.IstOffen(), 1);
        for (int16_t n = 0; n < szene.bildAnzahl; ++n) {
            // Brings the scene to frame n before the job is created, as the picture depends on
            // where the box stands then.
            SetFrame(szene, n);
            // One name serves all frames, so each picture has to be in the film before the next
            // job overwrites it.
            const std::string bild = Datei("frame.bmp");
            TRaytracer job(nullptr, &szene, &optionen, 0, 0, bild.c_str(), "", n);
            int16_t ok = 0, fertig = 0;
            job.Vorbereiten(ok);
            // The assertion ends the test here, since computing a picture needs a successful
            // preparation.
            ASSERT_EQ(ok, 1);
            job.BildBerechnen(ok, fertig);
            ASSERT_EQ(fertig, 1);
            std::ifstream f(bild, std::ios::binary);
            std::vector<uint8_t> jetzt{std::istreambuf_iterator<char>(f), {}};
            // In the first round vorher is empty, so there it only shows that the file has
            // content; from the second on it compares neighbouring frames.
            EXPECT_NE(jetzt, vorher) << n; // the box moved
            vorher = jetzt;
            EXPECT_EQ(film.SchreibeBildAusDatei(bild.c_str(), n), 1) << n;
        }
    }
    if (!FfprobeDa()) GTEST_SKIP() << "ffprobe is not installed";
    auto werte = Probe(avi);
    EXPECT_EQ(werte["codec_name"], "msvideo1");
    EXPECT_EQ(werte["r_frame_rate"], "15/1");
    EXPECT_EQ(werte["width"], "64");
    EXPECT_EQ(werte["height"], "48");
    EXPECT_EQ(werte["nb_read_frames"], "5");
}

TEST_F(AviTest, EightBitFramesStartingAtALaterPosition) {
    const std::string avi = Datei("vorschau.avi");
    {
        TAviDatei film(avi.c_str(), 64, 48, 8, 1, nullptr);
        ASSERT_EQ(film.IstOffen(), 1);
        for (int i = 5; i < 8; ++i) {
            // The picture's square counts from 0 while the stream position starts at 5.
            const std::string bild = Bild("b.bmp", 64, 48, 8, i - 5);
            EXPECT_EQ(film.SchreibeBildAusDatei(bild.c_str(), i), 1) << i;
        }
        // The format is set by the first frame delivered, whatever its position; here that is
        // frame 5.
        EXPECT_EQ(film.formatWritten, 1);
    }
    if (!FfprobeDa()) GTEST_SKIP() << "ffprobe is not installed";
    auto werte = Probe(avi);
    EXPECT_EQ(werte["codec_name"], "msvideo1");
    EXPECT_EQ(werte["width"], "64");
    EXPECT_EQ(werte["r_frame_rate"], "15/1");
    // Only the written frames are counted; the gap from 0 to 4 adds none.
    EXPECT_EQ(werte["nb_read_frames"], "3");
    // The frames sit at stream positions 5 to 7.
    EXPECT_EQ(PacketZeiten(avi), (std::vector<std::string>{"5", "6", "7"}));
}

TEST_F(AviTest, AWriterOpenedForEightBitsTakesTheTwentyFourBitFramesOfARender) {
    // The renderer opens its animation for 8 bits when the options ask for them, but every
    // frame job renders 24 bits: the first frame fixes the stream's format.
    const std::string avi = Datei("acht.avi");
    {
        TAviDatei film(avi.c_str(), 64, 48, 8, 1, nullptr);
        ASSERT_EQ(film.IstOffen(), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(film.SchreibeBildAusDatei(Bild("f.bmp", 64, 48, 24, i).c_str(), i), 1) << i;
        // The writer has taken over the first frame's depth: bitsPerPixel is now 24 and planes 1.
        EXPECT_EQ(film.Bittiefe(), 24);
        // Once fixed, the format stays.
        EXPECT_EQ(film.SchreibeBildAusDatei(Bild("g.bmp", 64, 48, 8, 0).c_str(), 4), 0);
    }
    if (!FfprobeDa()) GTEST_SKIP() << "ffprobe is not installed";
    auto werte = Probe(avi);
    EXPECT_EQ(werte["width"], "64");
    EXPECT_EQ(werte["nb_read_frames"], "4");
}

TEST_F(AviTest, WriterRefusesSizesAndBitCountsItCannotTake) {
    // The cases lie on both sides of the limits: 8 bits in 3 planes count as 24 and open, 4097 is
    // one above the largest width, and 0 planes make the product 0.
    struct Fall {
        int breite, hoehe, bits, ebenen;
        bool offen;
    } faelle[] = {
        {160, 120, 24, 1, true}, {160, 120, 8, 1, true},  {160, 120, 8, 3, true},
        {0, 120, 24, 1, false},  {160, -5, 24, 1, false}, {4097, 10, 24, 1, false},
        {16, 16, 12, 1, false},  {16, 16, 4, 1, false},   {16, 16, 24, 0, false},
    };
    for (const Fall& f : faelle) {
        TAviDatei film(Datei("x.avi").c_str(), static_cast<int16_t>(f.breite),
                       static_cast<int16_t>(f.hoehe), static_cast<int16_t>(f.bits),
                       static_cast<int16_t>(f.ebenen), nullptr);
        EXPECT_EQ(film.IstOffen(), f.offen ? 1 : 0) << f.breite << "x" << f.hoehe << " " << f.bits;
        if (!f.offen) {
            // The picture exists and can be read, so the 0 comes from the writer not being open.
            EXPECT_EQ(film.SchreibeBildAusDatei(Bild("y.bmp", 16, 16, 24, 0).c_str(), 0), 0);
        }
    }
    // Size and depth are fine here; the missing folder makes AVIFileOpen fail, which is a later
    // exit of the constructor.
    TAviDatei ohneOrdner(Datei("fehlt/x.avi").c_str(), 16, 16, 24, 1, nullptr);
    EXPECT_EQ(ohneOrdner.IstOffen(), 0);
}

// What the writer said through the message hook.
struct Gesagt {
    int titel, bild;
    std::string text;
};
// Has to be a global, because the hook is a plain function without room for a context. It is
// cleared before each case.
std::vector<Gesagt> gesagt;
void MerkeMeldung(TWindowsObject*, int titel, const char* text, int bild) {
    // A null text is stored as an empty string, since std::string must not be built from null.
    gesagt.push_back({titel, bild, text ? text : ""});
}

TEST_F(AviTest, AFileThatCannotBeMadeIsReportedOnceAndOpenWritersSayNothing) {
    std::filesystem::create_directory(Datei("nurlesen"));
    std::filesystem::permissions(Datei("nurlesen"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec);
    // Removing the write permission does not bind a privileged user, so the folder is tried and
    // the case only added when writing is really barred.
    const bool schreibgeschuetzt = access(Datei("nurlesen").c_str(), W_OK) != 0;
    struct Fall {
        std::string pfad;
        bool offen;
    };
    std::vector<Fall> faelle = {{Datei("gut.avi"), true}, {Datei("fehlt/x.avi"), false}};
    if (schreibgeschuetzt) faelle.push_back({Datei("nurlesen/x.avi"), false});
    raytraceMeldung = MerkeMeldung;
    for (const Fall& f : faelle) {
        // Drops the messages of the previous case, so the count below belongs to this writer
        // alone.
        gesagt.clear();
        {
            TAviDatei film(f.pfad.c_str(), 16, 16, 24, 1, nullptr);
            EXPECT_EQ(film.IstOffen(), f.offen ? 1 : 0) << f.pfad;
        }
        if (f.offen) {
            EXPECT_TRUE(gesagt.empty()) << f.pfad;
        } else {
            // Exactly one message per failure; the assertion also protects the access to gesagt[0]
            // below.
            ASSERT_EQ(gesagt.size(), 1u) << f.pfad;
            EXPECT_EQ(gesagt[0].titel, kTxtRtFehler);
            EXPECT_EQ(gesagt[0].text, "Fehler bei Dateizugriff!");
            EXPECT_EQ(gesagt[0].bild, kRtMeldungStopp);
        }
    }
    // The hook outlives the test, so it is put back before other tests run.
    RaytraceDiensteZuruecksetzen();
    // A size the stream cannot take is the caller's to check; nothing is said.
    gesagt.clear();
    // Hooked again because the reset above removed it; without this the empty list below would
    // prove nothing.
    raytraceMeldung = MerkeMeldung;
    { TAviDatei film(Datei("x.avi").c_str(), 0, 16, 24, 1, nullptr); }
    RaytraceDiensteZuruecksetzen();
    EXPECT_TRUE(gesagt.empty());
    // Gives the permissions back so that TearDown can remove the folder.
    std::filesystem::permissions(Datei("nurlesen"), std::filesystem::perms::owner_all);
}

// Little-endian bytes of a hand-made DIB file.
struct Roh {
    std::vector<uint8_t> v;
    Roh& W(uint16_t w) {
        // Low byte first: 0x1234 is stored as 34 12. D follows the same rule with its two halves.
        v.push_back(w & 0xFF);
        v.push_back(w >> 8);
        return *this;
    }
    Roh& D(uint32_t d) { return W(d & 0xFFFF).W(d >> 16); }
    Roh& B(uint8_t b, size_t n = 1) {
        v.insert(v.end(), n, b);
        return *this;
    }
    Roh& Info(int32_t breite, int32_t hoehe, uint16_t bits, uint32_t kompression = 0,
              uint32_t farben = 0, uint32_t groesse = 40, uint16_t ebenen = 1) {
        // Writes 40 bytes whatever groesse says, so a wrong header size can be claimed without
        // changing the rest of the layout.
        return D(groesse)
            .D(static_cast<uint32_t>(breite))
            .D(static_cast<uint32_t>(hoehe))
            .W(ebenen)
            .W(bits)
            .D(kompression)
            .D(0)
            .D(0)
            .D(0)
            .D(farben)
            .D(0);
    }
    // A file header whose bits start at offset.
    static Roh Kopf(uint32_t offset) { return Roh().B('B').B('M').D(0).D(0).D(offset); }
};

TEST_F(AviTest, LoadingDibFiles) {
    auto lade = [&](const std::vector<uint8_t>& daten) {
        const std::string pfad = Datei("d.bmp");
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before LadeDIB opens the file.
        std::ofstream(pfad, std::ios::binary)
            .write(reinterpret_cast<const char*>(daten.data()), static_cast<long>(daten.size()));
        return LadeDIB(pfad.c_str());
    };
    auto kopfVon = [](HGLOBAL dib) {
        BITMAPINFOHEADER k;
        // Copies the header out, so that the result stays valid after the block is unlocked or
        // freed.
        std::memcpy(&k, GlobalLock(dib), sizeof k);
        GlobalUnlock(dib);
        return k;
    };

    // Core header with a 256-entry palette of three-byte colours: widened to the 40-byte form.
    Roh core = Roh::Kopf(14 + 12 + 768).D(12).W(4).W(2).W(1).W(8);
    for (int i = 0; i < 256; ++i)
        core.B(static_cast<uint8_t>(i)).B(1).B(2);
    core.B(7, 8); // two rows of 4 bytes
    HGLOBAL dib = lade(core.v);
    ASSERT_NE(dib, 0);
    BITMAPINFOHEADER k = kopfVon(dib);
    EXPECT_EQ(k.biSize, 40u);
    EXPECT_EQ(k.biWidth, 4);
    EXPECT_EQ(k.biHeight, 2);
    EXPECT_EQ(k.biClrUsed, 256u);
    EXPECT_EQ(k.biSizeImage, 8u);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    // Entry 200 now sits at 40 + 800 = 840: its three bytes were copied, and the fourth is the
    // zero the loader left.
    EXPECT_EQ(p[40 + 4 * 200 + 0], 200);
    EXPECT_EQ(p[40 + 4 * 200 + 2], 2);
    EXPECT_EQ(p[40 + 4 * 200 + 3], 0);
    // The last of the 8 row bytes, so the rows begin right after the widened palette of 1024
    // bytes.
    EXPECT_EQ(p[40 + 1024 + 7], 7);
    GlobalUnlock(dib);
    GlobalFree(dib);

    // A headerless DIB is read from its first byte.
    Roh nackt = Roh().Info(2, 2, 24).B(9, 16);
    dib = lade(nackt.v);
    ASSERT_NE(dib, 0);
    EXPECT_EQ(kopfVon(dib).biSizeImage, 16u);
    EXPECT_EQ(static_cast<const uint8_t*>(GlobalLock(dib))[40 + 15], 9);
    GlobalUnlock(dib);
    GlobalFree(dib);

    // Each entry breaks one rule. "Zeilen kurz" has 20 of the 48 bytes needed, "Palette kurz" has
    // 100 of 1024, and size 20 is neither 12 nor within 40 to 124. "zu breit" brings its full
    // 15000 bytes, so that the width is what gets refused.
    struct Fall {
        const char* name;
        std::vector<uint8_t> daten;
    } faelle[] = {
        {"leer", {}},
        {"Zeilen kurz", Roh::Kopf(54).Info(4, 4, 24).B(0, 20).v},
        {"Breite 0", Roh::Kopf(54).Info(0, 4, 24).B(0, 64).v},
        {"zu breit", Roh::Kopf(54).Info(5000, 1, 24).B(0, 15000).v},
        {"kopfueber", Roh::Kopf(54).Info(4, -4, 24).B(0, 64).v},
        {"komprimiert", Roh::Kopf(54).Info(4, 4, 8, 1).B(0, 1024 + 16).v},
        {"12 Bit", Roh::Kopf(54).Info(4, 4, 12).B(0, 64).v},
        {"zwei Ebenen", Roh::Kopf(54).Info(4, 4, 24, 0, 0, 40, 2).B(0, 64).v},
        {"zu viele Farben", Roh::Kopf(54).Info(4, 4, 8, 0, 300).B(0, 2000).v},
        {"Palette kurz", Roh::Kopf(54).Info(4, 4, 8).B(0, 100).v},
        {"Kopfgroesse 20", Roh::Kopf(54).Info(4, 4, 24, 0, 0, 20).B(0, 64).v},
        {"Kopf kurz", Roh::Kopf(54).D(40).D(4).v},
    };
    for (const Fall& f : faelle) {
        HGLOBAL d = lade(f.daten);
        EXPECT_EQ(d, 0) << f.name;
        // Frees a block that came back against expectation, so one failed case does not leak into
        // the next.
        if (d) GlobalFree(d);
    }
    EXPECT_EQ(LadeDIB(Datei("fehlt.bmp").c_str()), 0);
}

} // namespace
