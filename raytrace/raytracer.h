#pragma once
// The render job: prepares a scene (bodies, background, camera, mapping bitmaps, octree),
// traces one primary ray per pixel into a temporary 24-bit file beside the target and at the
// end renames it over the target or reduces it to an 8-bit file. Also the tracing and shading
// of single rays and the texture lookups.

#include <cstdint>
#include <memory>
#include <mutex>

#include "model/strahl.h"
#include "model/vektor.h"
#include "raytrace/arbeiter.h"

class TWindowsObject;
class TSzene;
struct TOctreeEintrag;
class TKoerper;
class TNetz;
class TBitmapDatei;
class TRenderOptionen;
class ReplacementFile;
class TFortschrittsAnzeige;
struct TMapping;

class TRaytracer {
public:
    // frame >= 0 renders one frame of an animation: always 24 bit (the options' colour depth
    // is restored at destruction).
    TRaytracer(TWindowsObject* parent, TSzene* scene, TRenderOptionen* options,
               int16_t showProgress, int16_t pumpMessages, const char* outputPath,
               const char* mappingDirectory, int16_t frame);
    ~TRaytracer();
    TRaytracer(const TRaytracer&) = delete;
    TRaytracer& operator=(const TRaytracer&) = delete;

    // Prepares the scene and opens the temporary file; ok 0 after a failure or an abort.
    void Vorbereiten(int16_t& ok);
    void Zwischenschritt() {}
    // Renders and finishes the picture. done 1 when it was completed; ok 0 when writing or
    // finishing failed. An abort gives ok 1 and done 0.
    void BildBerechnen(int16_t& ok, int16_t& done);
    // Asks the job to stop at its next message hand-on (also a running octree build).
    void Abbrechen();

    void ZeigeFortschritt(int percent);
    void BildAbschliessen(int16_t& ok);
    void Aufraeumen();

    // Tracing and shading of one ray.
    void StrahlVerfolgen(TSzene* szene, const TStrahl& strahl, TTreffer& treffer);
    void NaechsterTreffer(const TStrahl& strahl, TTreffer& treffer, TKoerper*& objekt);
    void ObjektFarbe(const TStrahl& strahl, TTreffer& treffer, TKoerper* objekt);
    void Schattiere(const TStrahl& strahl, TTreffer& treffer, TKoerper* koerper);
    static int16_t DreieckSchnitt(const TStrahl& strahl, const TNetzDreieck& dreieck,
                                  TTreffer& treffer) {
        return ::DreieckSchnitt(strahl, dreieck, treffer);
    }

    // Texture mapping.
    void LadeMappingBitmap(int16_t& flag, TMapping& mapping, int16_t& ok, TKoerper* koerper);
    TVektor TexturFarbe(const TStrahl& strahl, const TTreffer& treffer, const TMapping& mapping);

    // The paths the job works with.
    const char* Ausgabepfad() const { return outputPath; }
    const char* Temporaerpfad() const { return tempPath; }
    // Number of mapping bitmaps that the preparation loads for the scene and options.
    static int32_t ZaehleMappingBitmaps(TSzene* szene, const TRenderOptionen& optionen);
    // Rays traced so far (primary, secondary and shadow rays).
    int64_t AnzahlStrahlen() const { return haupt_.strahlen; }
    // Threads that trace the pixels: 0 (the default) every core of the machine. The picture
    // is the same for every number.
    void SetFaeden(int16_t anzahl) { faeden_ = anzahl < 0 ? 0 : anzahl; }
    int16_t Faeden() const;
    // Seconds the last octree build took.
    double OctreeSekunden() const { return octreeSekunden_; }
    int32_t OctreeZellen() const { return octreeZellen_; }
    int16_t OctreeTiefe() const { return octreeTiefe_; }

    TWindowsObject* parent;
    TSzene* scene;
    TRenderOptionen* options;
    int16_t showProgress;
    int16_t pumpMessages;
    TFortschrittsAnzeige* progress = nullptr;
    TVektor planeOrigin;
    int16_t halfWidth = 0, halfHeight = 0;
    int16_t columnEnd = 0, rowEnd = 0;
    int16_t column = 0, row = 0;
    int16_t pumpInterval = 1;
    TBitmapDatei* output = nullptr;
    char outputPath[256] = "";
    char tempPath[256] = "";
    int16_t abortFlag = 0;
    char* mappingDirectory = nullptr;
    int16_t frame;
    int16_t depth = 0;
    int16_t handlesRaised = 0;
    int16_t savedColourDepth = -1;

private:
    void Meldung(int textId, int bildArt);
    void Text(int id);
    void BaueTemporaerpfad();
    void GibMappingsFrei();
    // Hands the finished picture's octree, and the picture it replaced (a descriptor, -1 for
    // none), to the after-work thread, which gives them back; gives them back at once when
    // that thread is missing or another job holds it.
    void OctreeFreigeben(int altesBild);
    // Waits until the after-work thread has given back what it was handed.
    void FreigabeAbwarten();
    // Puts the finished file neu in the target's place in one step (it has the mode of the
    // picture it replaces); false when that failed. The replaced picture is held open in
    // altesBild (-1 for none): it gives its blocks back to the file system only when it is
    // closed, which in the rename took a millisecond or two.
    bool ErsetzeZiel(ReplacementFile& neu, int& altesBild);

    // What each thread tracing rays keeps of its own: the recursion depth (the job's depth
    // field on the job's own thread) and the rays it traced. One cache line each, so that
    // workers do not share one.
    struct alignas(64) TFaden {
        const TRaytracer* job = nullptr;
        int16_t* tiefe = nullptr;
        int16_t eigeneTiefe = 0;
        int64_t strahlen = 0;
        // Of the first lights: the triangle that blocked the last shadow ray to it, tested
        // first by the next (neighbouring pixels mostly lie in the same shadow).
        static constexpr int kWerfer = 8;
        const TOctreeEintrag* werfer[kWerfer] = {};
    };
    TFaden& Faden();
    // Makes f the context of the calling thread (a worker of this job).
    static void FadenSetzen(TFaden* f);
    // Whether a shadow ray meets a body nearer than the light; werfer as TOctree::Beschattet.
    bool Beschattet(const TStrahl& schatten, double abstand, const TOctreeEintrag** werfer);
    // The colour bytes of the pixel at the centred column and row.
    void Pixel(int16_t spalte, int16_t zeile, uint8_t rgb[3]);

    TFaden haupt_;
    int16_t faeden_ = 0;
    std::mutex bitmapSperre_; // the mapping and background bitmaps read through their cache
    double octreeSekunden_ = 0.0;
    int32_t octreeZellen_ = 0;
    int16_t octreeTiefe_ = 0;
    // The temporary picture while it is ours; tempPath reaches it.
    std::unique_ptr<ReplacementFile> temporaer_;
    TArbeiterPool::TAuftrag nachlauf_{TArbeiterPool::Nachlauf()};
};

// A colour channel 0..1 as a byte: truncated toward zero, limited to 0..255, NaN as 0.
uint8_t FarbByte(double wert);
