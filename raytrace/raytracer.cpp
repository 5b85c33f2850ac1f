#include "raytrace/raytracer.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/bitmap_datei.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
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

// The first temporary name that no file has yet (what the job will most likely take).
bool FreierTemporaername(const char* vorlage, char* pfad) {
    for (int n = 1; n <= 99999; ++n) {
        char kandidat[MAXPATH];
        if (!Temporaername(vorlage, n, kandidat)) return false;
        if (!Existiert(kandidat)) {
            std::strcpy(pfad, kandidat);
            return true;
        }
    }
    return false;
}

// Takes a temporary name by creating its file exclusively, the next number while one exists,
// so that two jobs writing into one folder never share a file.
bool NimmTemporaerdatei(const char* vorlage, char* pfad) {
    for (int n = 1; n <= 99999; ++n) {
        char kandidat[MAXPATH];
        if (!Temporaername(vorlage, n, kandidat)) return false;
        const int fd = ::open(kandidat, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::strcpy(pfad, kandidat);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives the new file the mode of the file it is about to replace.
void UebernimmModus(const char* neu, const char* alt) {
    struct stat st;
    if (::stat(alt, &st) == 0 && S_ISREG(st.st_mode)) ::chmod(neu, st.st_mode & 07777);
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
        if (!FreierTemporaername(outputPath, tempPath)) tempPath[0] = '\0';
    }
}

TRaytracer::~TRaytracer() {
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

void TRaytracer::Vorbereiten(int16_t& ok) {
    ok = 1;
    if (showProgress) {
        progress = raytraceFortschrittOeffnen(parent);
        Text(kTxtInitKoerper);
    }
    for (TKoerper* k = scene->koerper; k; k = k->Naechster())
        k->InitRender();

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
    if (outputPath[0] && NimmTemporaerdatei(outputPath, tempPath)) {
        tempErzeugt_ = 1;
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

void TRaytracer::BildBerechnen(int16_t& ok, int16_t& done) {
    ok = 1;
    done = 0;
    if (abortFlag) return;
    if (!output) {
        ok = 0;
        return;
    }
    const TKamera& kamera = scene->kamera;
    const TVektor schrittX = kamera.pixelSchrittX * kamera.pixelSkalaX;
    const TVektor schrittY = kamera.pixelSchrittY * kamera.pixelSkalaY;
    const TVektor auge = kamera.GetKameraposition();
    const int resX = options->resolutionX, resY = options->resolutionY;
    const bool grau = options->colour == 0;

    int zaehler = 0;
    TTreffer treffer;
    TStrahl strahl;
    for (row = -halfHeight; row < rowEnd; ++row) {
        for (column = -halfWidth; column < columnEnd; ++column) {
            if (pumpMessages) {
                if (++zaehler >= pumpInterval) {
                    if (abortFlag) {
                        Aufraeumen();
                        return;
                    }
                    raytraceNachricht();
                    zaehler = 0;
                }
            }
            treffer.Reset();
            treffer.column = column;
            treffer.row = row;
            const int x = column + halfWidth, y = row + halfHeight;
            treffer.imageX = static_cast<int16_t>(x);
            treffer.imageY = static_cast<int16_t>(y);
            strahl.start = planeOrigin + schrittX * column + schrittY * row;
            strahl.direction = strahl.start - auge;
            strahl.medium = nullptr;
            strahl.inAir = 1;
            StrahlVerfolgen(scene, strahl, treffer);
            TVektor f = treffer.colour;
            if (grau) {
                float g = static_cast<float>((f.a + f.b + f.c) / 3.0);
                f = TVektor(g, g, g);
            }
            if (x < resX && y < resY) {
                int16_t geschrieben = 0;
                output->SchreibePixel(x, y, FarbByte(f.a), FarbByte(f.b), FarbByte(f.c),
                                      geschrieben);
                if (!geschrieben) ok = 0;
            }
        }
        if (!ok) {
            Meldung(kTxtSchreibfehler, kRtMeldungStopp);
            Aufraeumen();
            return;
        }
        ZeigeFortschritt(static_cast<int>((row + halfHeight) / 2.0 / halfHeight * 100.0));
    }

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
    delete scene->octree;
    scene->octree = nullptr;
    done = 1;
    BildAbschliessen(ok);
    Aufraeumen();
    abortFlag = 0;
}

void TRaytracer::BildAbschliessen(int16_t& ok) {
    if (options->colourDepth == kFarbtiefe8Bit) {
        Text(kTxtErzeuge8Bit);
        raytraceWarteCursor(1);
        // The 8-bit picture goes into a second temporary file that replaces the target only
        // when it was written whole.
        char ziel[256] = "";
        bool geschrieben = false;
        if (NimmTemporaerdatei(outputPath, ziel)) {
            auto* baum = new TRGBOctree(tempPath, progress);
            geschrieben = baum->SchreibeBitmap(tempPath, ziel) == 1;
            delete baum;
            UebernimmModus(ziel, outputPath);
            if (geschrieben && std::rename(ziel, outputPath) != 0) geschrieben = false;
            if (!geschrieben) std::remove(ziel);
        }
        raytraceWarteCursor(0);
        if (!geschrieben) {
            Meldung(kTxtSchreibfehler, kRtMeldungStopp);
            ok = 0;
        }
        return;
    }
    // The rename replaces a picture already at the target in one step.
    UebernimmModus(tempPath, outputPath);
    if (std::rename(tempPath, outputPath) != 0 || !Existiert(outputPath)) {
        Meldung(kTxtSchreibfehler, kRtMeldungStopp);
        ok = 0;
        return;
    }
    tempErzeugt_ = 0;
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
    if (tempErzeugt_) {
        std::remove(tempPath);
        tempErzeugt_ = 0;
    }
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
