#pragma once
// The mesh body: a scene object made of a list of meshes, with its cached bounding box, the
// transforms, the deep copy, welding and normals, the shading queries of the ray tracer and the
// body record (also the ".krp" body file).

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/koerper.h"
#include "model/netz.h"

class TNetzKoerper;

// Draws a mesh body into a coordinate window (display modes 175, 176, 177, 199). The views
// install it; until then a mesh body draws nothing.
extern void (*netzKoerperZeichner)(TNetzKoerper& koerper, TKooWindow* fenster, HDC dc,
                                   int16_t modus);

// Magic text of the body file.
inline constexpr char kKrpMagic[9] = "KRP 2.00";
// Default welding tolerance.
inline constexpr double kVerschmelzToleranz = 1e-5;

// Counts and corner numbers of the body record are 16-bit: a mesh record holds at most this
// many points and triangles, a body record at most this many mesh records.
inline constexpr int32_t kMaxNetzAnzahl = 32767;

// One mesh record of the body record: a whole mesh, or a piece of a mesh too large for one.
struct TNetzStueck {
    std::vector<const TNetzPunkt*> punkte;     // in the order written
    std::vector<std::array<int32_t, 3>> ecken; // per triangle, 1-based numbers into punkte
};

// The mesh records a mesh is written as. A mesh of at most `grenze` points and triangles is one
// record with its points in list order. A larger one is split into records of at most `grenze`
// points and triangles each: its triangles in list order, each record with the points its
// triangles use in the order of their first use; points no triangle uses follow in list order.
// False when a corner is not a point of the mesh.
bool ZerlegeNetz(const TNetz& netz, std::vector<TNetzStueck>& stuecke,
                 int32_t grenze = kMaxNetzAnzahl);

class TNetzKoerper : public TKoerper {
public:
    TNetz* netze = nullptr; // first mesh; owned
    TVektor minimum;        // cached bounding box
    TVektor maximum;
    int16_t geaendert = 1; // 1: the cached box must be recomputed

    // Kind 4, no mesh, box zero, all changed.
    TNetzKoerper();
    // The from-stream constructor (TNetzKoerper::TNetzKoerperAusDatei): the base record, then
    // the mesh part. ok is 0 when anything failed; the body can then still be destroyed.
    TNetzKoerper(FILE* datei, int16_t& ok);
    // Frees every mesh, then the base part unlinks the hierarchy.
    ~TNetzKoerper() override;

    // Deep copy into a mesh body (any meshes the target had are freed). 0 when the target is
    // nullptr or not a mesh body.
    int16_t CopyTo(TKoerper* ziel) override;
    // The old body record of "SZN 1.00" scene files.
    int16_t Read(FILE* datei) override;
    // The body record. The points of every mesh are written in list order; a mesh beyond the
    // format's counts is written as several meshes of the body (ZerlegeNetz) with its material.
    int16_t Write(FILE* datei) override;
    void GetGrenzen(TVektor& min, TVektor& max) override;
    TVektor GetMitte() override;
    TVektor GetMinimum() override;
    TVektor GetMaximum() override;
    void GetAusdehnung(double& x, double& y, double& z, double& dx, double& dy,
                       double& dz) override;
    void Translate(double dx, double dy, double dz) override;
    void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) override;
    void RotateEigen(double alpha, double beta, double gamma) override;
    void ScaleMitte(double sx, double sy, double sz) override;
    void Draw(TKooWindow* fenster, HDC dc, int16_t modus) override;
    // Weld, face normals, vertex normals, bounds.
    void InitRender() override;
    // Shading normal at the hit, stored in the hit record (normalValid 1).
    void GetNormale(const TStrahl& strahl, TTreffer& treffer) override;
    TVektor GetFarbe(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetEigenfarbeAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetTransparenzAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetTransparenz(const TStrahl& strahl, const TTreffer& treffer) override;
    double GetBrechungszahl(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetVerspiegelungAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetVerspiegelung(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetEigenfarbe(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetDiffusAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetDiffus(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetFokusAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetFokus(const TStrahl& strahl, const TTreffer& treffer) override;
    int16_t GetSpecularAktiv(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetSpecular(const TStrahl& strahl, const TTreffer& treffer) override;

    // The two operations mesh bodies add.
    virtual void SortDreiecke(int16_t modus, const TVektor* blickpunkt,
                              const TVektor* blickrichtung);
    // Box in the frame's coordinates, stored in the cache, which stays marked changed.
    virtual void GetGrenzenTransformiert(TVektor& min, TVektor& max, TKoordinatensystem f);

    void SetGeaendert() { geaendert = 1; }
    void ClearGeaendert() { geaendert = 0; }
    // Every mesh dirty, then the changed word.
    void SetAlleGeaendert();
    // 1 when the changed word is set or any mesh is dirty.
    int16_t IstGeaendert() const;
    // Appends the mesh (the body takes it over); sets the changed word.
    void AddNetz(TNetz* netz);
    // Frees every mesh; marks the body changed.
    void LoescheNetze();
    int32_t AnzahlNetze() const;
    void OrdneEcken();
    void BerechneAlleGrenzen();
    void BerechneAlleGrenzenTransformiert(const TKoordinatensystem& f);

    // Welding and normals.
    // Merges points within t per axis, drops degenerate, duplicate and collinear triangles and
    // the points of removed collinear triangles no other triangle uses; all changed.
    void VerschmelzePunkte(double t);
    void Verschmelze() { VerschmelzePunkte(kVerschmelzToleranz); }
    // Unit face normal of every triangle (Newell); nothing is marked changed.
    void BerechneNormalen();
    // Vertex normals of the points of every Phong mesh (mean of the face normals around).
    void BerechnePunktnormalen();
    // Both, with one walk of a Phong mesh's triangles.
    void BerechneAlleNormalen();

    // The mesh part of a body record into a body without meshes; ok 0 on any failure (what
    // was read stays, every read count and point number is checked first).
    void ReadDaten(FILE* datei, int16_t& ok);

    // The ".krp" body file: "KRP 2.00" and one body record. Onto a stream the writer stops at
    // the first failure (result 0); to a path it saves through a temporary file, so a failed
    // save leaves the old file as it was.
    int16_t SchreibeKoerperDatei(FILE* datei);
    int16_t SchreibeKoerperDatei(const char* pfad);
    // Loads name, pivot frame and meshes from a body file into this body (flag word 1, all
    // changed). 0 when the magic differs or the record is damaged; then the body is left
    // exactly as it was.
    int16_t LeseKoerperDatei(FILE* datei);
    int16_t LeseKoerperDatei(const char* pfad);

private:
    // Steps 3 to 5 of the bounding box over the meshes' current bounds.
    void SammleGrenzen();
    int16_t LeseNetzteil(FILE* datei, bool alt);
};
