#include "raytrace/raytracer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "model/bitmap_datei.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/save_file.h"
#include "raytrace/arbeiter.h"
#include "raytrace/dienste.h"
#include "raytrace/octree.h"
#include "raytrace/render_optionen.h"
#include "raytrace/rgb_octree.h"

namespace {

bool Existiert(const char* pfad) {
    struct stat st;
    return ::stat(pfad, &st) == 0 || errno != ENOENT;
}

// The n-th temporary name beside vorlage: "tmp0000n" + its extension; false when too long.
bool Temporaername(const char* vorlage, int n, char* pfad) {
    char laufwerk[MAXDRIVE] = "", dir[MAXDIR] = "", ext[MAXEXT] = "";
    fnsplit(vorlage, laufwerk, dir, nullptr, ext);
    char name[16];
    crt_snprintf(name, sizeof(name), "tmp%05d", n);
    char kandidat[MAXPATH];
    fnmerge(kandidat, laufwerk, dir, name, ext);
    if (std::strlen(kandidat) >= 255) return false;
    std::strcpy(pfad, kandidat);
    return true;
}

// The picture at the path opened for reading, -1 when none is there or it is no plain file.
int OeffneAltesBild(const char* pfad) {
    struct stat st;
    if (::lstat(pfad, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return ::open(pfad, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

// The mappings a preparation loads: texture and bump bitmaps need Texturing on and their
// channel on.
template <typename F> void FuerAlleMappings(TSzene* szene, F f) {
    for (TKoerper* k = szene->koerper; k; k = k->Naechster()) {
        auto* nk = dynamic_cast<TNetzKoerper*>(k);
        if (!nk) continue;
        for (TNetz* n = nk->netze; n; n = n->Naechstes())
            f(nk, *n->material);
    }
}

void LoescheOctree(TOctree* octree) {
    delete octree;
}

} // namespace

uint8_t FarbByte(double wert) {
    double p = wert * 255.0;
    if (!(p > 0.0)) return 0;
    if (p >= 255.0) return 255;
    return static_cast<uint8_t>(p);
}

TRaytracer::TRaytracer(TWindowsObject* eltern, TSzene* szene, TRenderOptionen* optionen,
                       int16_t zeigeFortschritt, int16_t nachrichten, const char* ausgabe,
                       const char* verzeichnis, int16_t bild)
    : parent(eltern), scene(szene), options(optionen), showProgress(zeigeFortschritt),
      pumpMessages(nachrichten), frame(bild) {
    octreeLoescher = LoescheOctree;
    const char* v = verzeichnis ? verzeichnis : "";
    mappingDirectory = new char[std::strlen(v) + 1];
    std::strcpy(mappingDirectory, v);
    if (frame >= 0) {
        savedColourDepth = options->colourDepth;
        options->colourDepth = kFarbtiefe24Bit;
    }
    // Paths of 256 characters or more are refused: the temporary file then cannot be made.
    if (ausgabe && std::strlen(ausgabe) < sizeof(outputPath)) {
        std::strcpy(outputPath, ausgabe);
        if (!Temporaername(outputPath, 1, tempPath)) tempPath[0] = '\0';
    }
}

TRaytracer::~TRaytracer() {
    FreigabeAbwarten();
    Aufraeumen();
    if (savedColourDepth >= 0) options->colourDepth = savedColourDepth;
    delete[] mappingDirectory;
    if (scene->octree) {
        delete scene->octree;
        scene->octree = nullptr;
    }
}

void TRaytracer::Text(int id) {
    if (progress) progress->Text(raytraceText(id));
}

void TRaytracer::Meldung(int textId, int bildArt) {
    raytraceMeldung(parent, kTxtRtFehler, raytraceText(textId), bildArt);
}

int32_t TRaytracer::ZaehleMappingBitmaps(TSzene* szene, const TRenderOptionen& optionen) {
    int32_t anzahl = 0;
    FuerAlleMappings(szene, [&](TNetzKoerper*, TMaterial& m) {
        if (optionen.texturing == 1 && m.textur.aktiv) ++anzahl;
        if (optionen.texturing == 1 && m.bump.aktiv) ++anzahl;
    });
    return anzahl;
}

void TRaytracer::OctreeFreigeben(int altesBild) {
    TOctree* octree = scene->octree;
    scene->octree = nullptr;
    // A large tree takes tens of milliseconds to give back; the picture does not wait for it.
    auto freigeben = [octree, altesBild](int) {
        delete octree;
        if (altesBild >= 0) ::close(altesBild);
    };
    nachlauf_.Abschliessen();
    if (!nachlauf_.Starte(1, freigeben)) freigeben(0);
}

void TRaytracer::FreigabeAbwarten() {
    nachlauf_.Abschliessen();
}

bool TRaytracer::ErsetzeZiel(ReplacementFile& neu, int& altesBild) {
    altesBild = OeffneAltesBild(outputPath);
    return neu.Commit() && Existiert(outputPath);
}

void TRaytracer::Vorbereiten(int16_t& ok) {
    FreigabeAbwarten();
    ok = 1;
    // The threads start now, so that the picture does not wait for them.
    if (Faeden() > 1) TArbeiterPool::Gemeinsam().Bereitstellen(Faeden());
    TArbeiterPool::Nachlauf().Bereitstellen(1);
    if (showProgress) {
        progress = raytraceFortschrittOeffnen(parent);
        Text(kTxtInitKoerper);
    }
    // Each body welds and computes normals and bounds of its own meshes alone, so the bodies
    // are prepared side by side.
    std::vector<TKoerper*> koerper;
    for (TKoerper* k = scene->koerper; k; k = k->Naechster())
        koerper.push_back(k);
    ParallelFuer(Faeden(), static_cast<int>(koerper.size()),
                 [&koerper](int i) { koerper[static_cast<size_t>(i)]->InitRender(); });

    unsigned summe = static_cast<unsigned>(ZaehleMappingBitmaps(scene, *options)) + 10;
    if (summe >= 256) {
        ok = 0;
        Meldung(kTxtFilehandles, kRtMeldungStopp);
        Aufraeumen();
        return;
    }
    if (summe > 20) {
        if (raytraceHandleAnzahl(summe) < summe) {
            ok = 0;
            Meldung(kTxtFilehandles, kRtMeldungStopp);
            Aufraeumen();
            return;
        }
        handlesRaised = 1;
    }

    scene->welt.LoadHintergrundbild(parent, options->resolutionX, options->resolutionY,
                                    mappingDirectory);

    Text(kTxtKameraparameter);
    scene->kamera.SetAufloesung(options->resolutionX, options->resolutionY);
    scene->kamera.InitBildebene();

    Text(kTxtLadeMappingbitmaps);
    if (options->texturing == 1 || options->bumping == 1) {
        FuerAlleMappings(scene, [&](TNetzKoerper* k, TMaterial& m) {
            int16_t geladen = 0;
            if (m.textur.aktiv) LadeMappingBitmap(m.textur.aktiv, m.texturMapping, geladen, k);
            if (m.bump.aktiv) LadeMappingBitmap(m.bump.aktiv, m.bumpMapping, geladen, k);
        });
    }

    Text(kTxtGeneriereOctree);
    delete scene->octree;
    auto* octree = new TOctree(scene, options, pumpMessages);
    octree->SetFaeden(Faeden());
    scene->octree = octree;
    const auto beginn = std::chrono::steady_clock::now();
    octree->Aufbauen();
    octreeSekunden_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
    octreeZellen_ = octree->AnzahlZellen();
    octreeTiefe_ = octree->Tiefe();
    if (abortFlag) {
        Aufraeumen();
        ok = 0;
        return;
    }

    planeOrigin = scene->kamera.GetKameraposition() + scene->kamera.ebenenMitte;
    halfWidth = options->resolutionX / 2;
    halfHeight = options->resolutionY / 2;
    columnEnd = halfWidth + (options->resolutionX % 2);
    rowEnd = halfHeight + (options->resolutionY % 2);
    column = -halfWidth;
    row = -halfHeight;
    depth = 0;
    pumpInterval = options->priority == kPrioritaetNiedrig  ? 1
                   : options->priority == kPrioritaetMittel ? 10
                                                            : options->resolutionX;

    int16_t b = options->resolutionX, h = options->resolutionY, tiefe = 24, geoeffnet = 0;
    // The temporary file has no name of its own until it replaces the target, so that a
    // killed job leaves nothing behind; the job reaches it through its path under /proc.
    auto temporaer = std::make_unique<ReplacementFile>();
    if (outputPath[0] && temporaer->Create(outputPath) &&
        std::strlen(temporaer->Path()) < sizeof(tempPath)) {
        std::strcpy(tempPath, temporaer->Path());
        temporaer_ = std::move(temporaer);
        output = new TBitmapDatei(tempPath, "w", b, h, tiefe, geoeffnet);
    }
    if (!geoeffnet) {
        ok = 0;
        Meldung(kTxtSchreibfehler, kRtMeldungStopp);
        Aufraeumen();
        return;
    }
    ZeigeFortschritt(0);
}

int16_t TRaytracer::Faeden() const {
    if (faeden_ > 0) return faeden_;
    const unsigned kerne = std::thread::hardware_concurrency();
    return static_cast<int16_t>(kerne == 0 ? 1 : kerne > 256 ? 256 : kerne);
}

void TRaytracer::Pixel(int16_t spalte, int16_t zeile, uint8_t rgb[3]) {
    const TKamera& kamera = scene->kamera;
    TTreffer treffer;
    treffer.Reset();
    treffer.column = spalte;
    treffer.row = zeile;
    treffer.imageX = static_cast<int16_t>(spalte + halfWidth);
    treffer.imageY = static_cast<int16_t>(zeile + halfHeight);
    TStrahl strahl;
    strahl.start = planeOrigin + kamera.pixelSchrittX * kamera.pixelSkalaX * spalte +
                   kamera.pixelSchrittY * kamera.pixelSkalaY * zeile;
    strahl.direction = strahl.start - kamera.GetKameraposition();
    strahl.medium = nullptr;
    strahl.inAir = 1;
    StrahlVerfolgen(scene, strahl, treffer);
    TVektor f = treffer.colour;
    if (options->colour == 0) {
        float g = static_cast<float>((f.a + f.b + f.c) / 3.0);
        f = TVektor(g, g, g);
    }
    rgb[0] = FarbByte(f.a);
    rgb[1] = FarbByte(f.b);
    rgb[2] = FarbByte(f.c);
}

namespace {

// The rows are traced in bands of this many, each band in squares of this size from left to
// right: rays traced one after the other pass the same cells of the tree, which are then still
// in the cache. The pixels do not depend on the order. Rows are written, and their progress
// shown, a band at a time, so bands stay small (squares of 32 were only a few per cent faster).
constexpr int kBand = 8;

// Workers take a band in pieces of this many columns, so that the last bands are shared out.
constexpr int kStueck = 64;

// Traces the pixels of rows y0 to y1 and columns xa to xe (exclusive) into bytes, which holds
// rows y0 to y1 of the picture of the given width; false when weiter, asked before each pixel,
// says to stop.
template <typename P, typename W>
bool BandBerechnen(int y0, int y1, int xa, int xe, int breite, uint8_t* bytes, P pixel, W weiter) {
    for (int x0 = xa; x0 < xe; x0 += kBand)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < std::min(xe, x0 + kBand); ++x) {
                if (!weiter()) return false;
                pixel(x, y, bytes + (size_t(y - y0) * breite + x) * 3);
            }
    return true;
}

// The rows of a picture traced by the pool's workers band by band, each row handed to the
// job's thread when it is complete, so that the job writes the pixels in their order.
class TZeilenArbeit {
public:
    TZeilenArbeit(int zeilen, int breite)
        : breite_(breite), stuecke_((breite + kStueck - 1) / kStueck),
          bytes_(new uint8_t[size_t(zeilen) * breite * 3]), fertig_(zeilen),
          offen_((zeilen + kBand - 1) / kBand, stuecke_), auftrag_(TArbeiterPool::Gemeinsam()) {}
    ~TZeilenArbeit() { Beende(); }

    // Has n of the pool's threads trace pieces of bands until none is left, the i-th with
    // rechne(i, ...); false when the pool has no thread free for them.
    template <typename F> bool Starte(int n, F rechne) {
        return auftrag_.Starte(n, [this, rechne](int i) {
            const int zeilen = static_cast<int>(fertig_.size());
            for (;;) {
                const int stueck = naechste_.fetch_add(1);
                const int b = stueck / stuecke_, xa = stueck % stuecke_ * kStueck;
                const int y0 = b * kBand;
                if (y0 >= zeilen || halt_.load()) return;
                const int y1 = std::min(zeilen, y0 + kBand);
                if (!rechne(i, y0, y1, xa, std::min(breite_, xa + kStueck),
                            &bytes_[size_t(y0) * breite_ * 3], halt_))
                    return;
                {
                    // The band's rows are complete with its last piece.
                    std::lock_guard<std::mutex> l(m_);
                    if (--offen_[b] != 0) continue;
                    for (int z = y0; z < y1; ++z)
                        fertig_[z] = 1;
                }
                cv_.notify_all();
            }
        });
    }
    // Waits at most the given time for the row; true when it is complete.
    bool Warte(int z, std::chrono::milliseconds zeit) {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, zeit, [&] { return fertig_[z] != 0; });
    }
    const uint8_t* Zeile(int z) const { return &bytes_[size_t(z) * breite_ * 3]; }
    // Stops the workers and waits until they have returned.
    void Beende() {
        halt_ = true;
        auftrag_.Warte();
    }

private:
    int breite_;
    int stuecke_;                      // pieces a band
    std::unique_ptr<uint8_t[]> bytes_; // filled by the workers
    std::vector<uint8_t> fertig_;
    std::vector<int> offen_; // pieces of each band not yet traced
    std::atomic<int> naechste_{0};
    std::atomic<bool> halt_{false};
    std::mutex m_;
    std::condition_variable cv_;
    TArbeiterPool::TAuftrag auftrag_; // last, so that it waits before the rest goes
};

} // namespace

void TRaytracer::BildBerechnen(int16_t& ok, int16_t& done) {
    ok = 1;
    done = 0;
    if (abortFlag) return;
    if (!output) {
        ok = 0;
        return;
    }
    const int resX = options->resolutionX, resY = options->resolutionY;
    const int zeilen = rowEnd + halfHeight, breite = columnEnd + halfWidth;
    // The blocking triangles of an earlier picture belong to its octree.
    std::fill(std::begin(haupt_.werfer), std::end(haupt_.werfer), nullptr);

    // With more than one thread the rows are traced ahead on workers while this thread hands
    // on messages and writes the finished pixels in order, exactly as it would trace them.
    const int faeden = std::min<int>(Faeden(), zeilen);
    const int arbeiter = faeden > 1 ? TArbeiterPool::Gemeinsam().Bereitstellen(faeden) : 0;
    // The colour bytes of the pixel at picture column x and row y.
    auto pixel = [this](int x, int y, uint8_t* p) {
        Pixel(static_cast<int16_t>(x - halfWidth), static_cast<int16_t>(y - halfHeight), p);
    };
    const int auftraege = std::min(faeden, arbeiter);
    // Declared before the work, so that they outlive its workers.
    std::vector<TFaden> kontexte(auftraege > 1 ? auftraege : 0);
    std::unique_ptr<TZeilenArbeit> arbeit;
    for (TFaden& k : kontexte) {
        k.job = this;
        k.tiefe = &k.eigeneTiefe;
    }
    if (auftraege > 1) {
        arbeit = std::make_unique<TZeilenArbeit>(zeilen, breite);
        const bool gestartet =
            arbeit->Starte(auftraege, [this, &kontexte, breite,
                                       pixel](int i, int y0, int y1, int xa, int xe, uint8_t* rgb,
                                              const std::atomic<bool>& halt) {
                FadenSetzen(&kontexte[i]);
                return BandBerechnen(y0, y1, xa, xe, breite, rgb, pixel,
                                     [&halt] { return !halt.load(std::memory_order_relaxed); });
            });
        // Without workers the job traces the rows itself.
        if (!gestartet) arbeit.reset();
    }
    auto beende = [&] {
        if (!arbeit) return;
        arbeit->Beende();
        for (const TFaden& k : kontexte)
            haupt_.strahlen += k.strahlen;
        arbeit.reset();
    };

    int zaehler = 0;
    // Hands messages on every pumpInterval pixels; false when the job has been stopped.
    auto pumpe = [&] {
        if (!pumpMessages || ++zaehler < pumpInterval) return true;
        if (abortFlag) return false;
        raytraceNachricht();
        zaehler = 0;
        return true;
    };
    // Alone, the job traces each band before it writes the band's rows.
    std::vector<uint8_t> band(arbeit ? 0 : size_t(kBand) * breite * 3);
    for (row = -halfHeight; row < rowEnd; ++row) {
        const int zeile = row + halfHeight;
        if (!arbeit && zeile % kBand == 0) {
            const bool weiter = BandBerechnen(zeile, std::min(zeilen, zeile + kBand), 0, breite,
                                              breite, band.data(), pixel, pumpe);
            if (!weiter) {
                Aufraeumen();
                return;
            }
        }
        for (column = -halfWidth; column < columnEnd; ++column) {
            if (arbeit && !pumpe()) {
                beende();
                Aufraeumen();
                return;
            }
            // While the row is not done, messages are handed on now and then, so that a Stop
            // is seen.
            while (arbeit && column == -halfWidth &&
                   !arbeit->Warte(zeile, std::chrono::milliseconds(50))) {
                if (!pumpMessages) continue;
                raytraceNachricht();
                if (abortFlag) {
                    beende();
                    Aufraeumen();
                    return;
                }
            }
        }
        // The row goes into the file in one pass, byte for byte what writing its pixels in
        // turn gives.
        if (zeile < resY) {
            const uint8_t* rgb =
                arbeit ? arbeit->Zeile(zeile) : band.data() + size_t(zeile % kBand) * breite * 3;
            int16_t geschrieben = 0;
            output->SchreibePixelZeile(0, zeile, std::min(breite, resX), rgb, geschrieben);
            if (!geschrieben) ok = 0;
        }
        if (!ok) {
            beende();
            Meldung(kTxtSchreibfehler, kRtMeldungStopp);
            Aufraeumen();
            return;
        }
        ZeigeFortschritt(static_cast<int>((row + halfHeight) / 2.0 / halfHeight * 100.0));
    }
    beende();

    // Closing writes back what the file object still caches; a failure there is a write
    // failure too.
    const int16_t gesichert = output->Schliesse();
    delete output;
    output = nullptr;
    if (!gesichert) {
        ok = 0;
        Meldung(kTxtSchreibfehler, kRtMeldungStopp);
        Aufraeumen();
        return;
    }
    done = 1;
    BildAbschliessen(ok);
    Aufraeumen();
    abortFlag = 0;
}

void TRaytracer::BildAbschliessen(int16_t& ok) {
    int altesBild = -1;
    if (options->colourDepth == kFarbtiefe8Bit) {
        // The colour tree wants the memory of the octree.
        OctreeFreigeben(-1);
        Text(kTxtErzeuge8Bit);
        raytraceWarteCursor(1);
        // The 8-bit picture goes into a second temporary file that replaces the target only
        // when it was written whole.
        ReplacementFile ziel;
        bool geschrieben = false;
        if (ziel.Create(outputPath)) {
            auto* baum = new TRGBOctree(tempPath, progress);
            geschrieben = baum->SchreibeBitmap(tempPath, ziel.Path()) == 1;
            delete baum;
            if (geschrieben && !ErsetzeZiel(ziel, altesBild)) geschrieben = false;
            ziel.Discard();
        }
        if (altesBild >= 0) ::close(altesBild);
        raytraceWarteCursor(0);
        if (!geschrieben) {
            Meldung(kTxtSchreibfehler, kRtMeldungStopp);
            ok = 0;
        }
        return;
    }
    const bool ersetzt = temporaer_ && ErsetzeZiel(*temporaer_, altesBild);
    temporaer_.reset();
    OctreeFreigeben(altesBild);
    if (!ersetzt) {
        Meldung(kTxtSchreibfehler, kRtMeldungStopp);
        ok = 0;
    }
}

void TRaytracer::GibMappingsFrei() {
    FuerAlleMappings(scene, [](TNetzKoerper*, TMaterial& m) {
        if (m.texturMapping.bitmap) m.texturMapping.SchliesseBitmap();
        if (m.bumpMapping.bitmap) m.bumpMapping.SchliesseBitmap();
    });
}

void TRaytracer::Aufraeumen() {
    raytraceWarteCursor(1);
    Text(kTxtBeenden);
    if (scene->octree) {
        delete scene->octree;
        scene->octree = nullptr;
    }
    GibMappingsFrei();
    if (output) {
        delete output;
        output = nullptr;
    }
    temporaer_.reset();
    delete progress;
    progress = nullptr;
    if (handlesRaised) {
        raytraceHandleAnzahl(20);
        handlesRaised = 0;
    }
    raytraceWarteCursor(0);
}

void TRaytracer::Abbrechen() {
    if (scene->octree) scene->octree->Abbrechen();
    abortFlag = 1;
}

void TRaytracer::ZeigeFortschritt(int percent) {
    if (!progress) return;
    char kopf[256];
    if (frame < 0)
        crt_snprintf(kopf, sizeof(kopf), "%s", raytraceText(kTxtGeneriereBild));
    else
        crt_snprintf(kopf, sizeof(kopf), raytraceText(kTxtGeneriereBildNr), frame);
    char text[300];
    crt_snprintf(text, sizeof(text), "%s: %d%%", kopf, percent);
    progress->Text(text);
}
