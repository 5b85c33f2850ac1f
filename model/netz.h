#pragma once
// The nodes of a triangle mesh (points, triangles, the mesh itself) and the construction
// operations every producer of geometry uses: triangles with coincidence and collinearity
// rejection and optional point reuse, quadrilaterals, pentagon fans, boxes, rotation nets,
// the corner re-ordering of the octree and the per-mesh bounds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/koordinatensystem.h"
#include "model/liste.h"
#include "model/material_fwd.h"
#include "model/vektor.h"

// Coincidence tolerance of the mesh module (also the collinearity limit of welding).
inline constexpr double kNetzEpsilon = 1e-5;

// Whether the corners' angle at a is flat by the collinearity limit: 1 - |cos| <= kNetzEpsilon.
bool Kollinear(const TVektor& a, const TVektor& b, const TVektor& c);
// Loop bound of the rotation net, 2 pi + 1e-5.
inline constexpr double kRotationsGrenze = 6.283195307179586;

// A point of a mesh.
class TNetzPunkt : public TListenKnoten {
public:
    TVektor position;
    TVektor normale; // vertex normal, filled for Phong meshes

    TNetzPunkt() = default;
    explicit TNetzPunkt(const TVektor& p) : position(p) {}

    // Points come from a store of their own (TKnotenVorrat).
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n);

    TNetzPunkt* Naechster() const { return static_cast<TNetzPunkt*>(nachfolger); }
    TNetzPunkt* Voriger() const { return static_cast<TNetzPunkt*>(vorgaenger); }

    // Order by x.
    bool IstKleiner(const TNetzPunkt& o) const { return position.a < o.position.a; }
    bool IstGroesser(const TNetzPunkt& o) const { return position.a > o.position.a; }
};

// A triangle of a mesh; its corners are points of the same mesh. The face normal points to
// the side from which A, B, C run counter-clockwise.
class TNetzDreieck : public TListenKnoten {
public:
    TNetzPunkt* eckeA = nullptr;
    TNetzPunkt* eckeB = nullptr;
    TNetzPunkt* eckeC = nullptr;
    TVektor normale; // face normal
    int16_t marke = 0;

    TNetzDreieck() = default;
    TNetzDreieck(TNetzPunkt* a, TNetzPunkt* b, TNetzPunkt* c) : eckeA(a), eckeB(b), eckeC(c) {}

    // Triangles come from a store of their own (TKnotenVorrat).
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n);

    TNetzDreieck* Naechster() const { return static_cast<TNetzDreieck*>(nachfolger); }
    TNetzDreieck* Voriger() const { return static_cast<TNetzDreieck*>(vorgaenger); }

    // The comparisons of the triangle sort; they follow the program-wide sort mode and view
    // vectors (model/sortierung.h).
    bool IstKleiner(const TNetzDreieck& o) const;
    bool IstGroesser(const TNetzDreieck& o) const;

    // Turns the corners cyclically so that a corner of smallest x comes first.
    void OrdneEcken() {
        TNetzPunkt *A = eckeA, *B = eckeB, *C = eckeC;
        const double a = A->position.a, b = B->position.a, c = C->position.a;
        if (b < a) {
            if (b >= c) {
                eckeA = C, eckeB = A, eckeC = B;
            } else {
                eckeA = B, eckeB = C, eckeC = A;
            }
        } else if (!(c >= a)) {
            eckeA = C, eckeB = A, eckeC = B;
        }
    }
};

// Grid index of a mesh's points for point reuse (internal to the mesh module).
class TNetzPunktRaster;

// One mesh of a mesh body: material, triangle list, point list and bounds with a dirty word.
// The mesh owns its triangles, its points and its material.
class TNetz : public TListenKnoten {
public:
    // 0 no bounds, 1 plain world bounds, 2 bounds in the coordinates of grenzenSystem.
    int16_t grenzenStatus = 0;
    TKoordinatensystem grenzenSystem;
    TMaterial* material = nullptr; // owned, never nullptr after construction
    TNetzDreieck* dreiecke = nullptr;
    TNetzPunkt* punkte = nullptr;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0, minZ = 0.0, maxZ = 0.0;
    int16_t dirty = 1;

    // Empty mesh with the default material.
    TNetz();
    // Frees all triangles, then all points, then the material; does not unlink the mesh.
    ~TNetz() override;

    TNetz* Naechstes() const { return static_cast<TNetz*>(nachfolger); }
    TNetz* Voriges() const { return static_cast<TNetz*>(vorgaenger); }

    // Marks the geometry changed. Code that changes point positions or removes points
    // directly must call it (it also drops the point-reuse index).
    void SetDirty();
    int16_t IstDirty() const { return dirty; }
    void ClearDirty() { dirty = 0; }

    // Adds a triangle at the front of the list; 0 (nothing changed) when two corners coincide
    // within 1e-5 on every axis or the corners are collinear. With reuse, a corner takes the
    // matching point (within 1e-5 per axis) that the walk of the point list meets last before
    // all three corners have a match; other corners get new points pushed to the front in the
    // order a, b, c.
    int16_t AddDreieck(const TVektor& a, const TVektor& b, const TVektor& c, int16_t reuse);
    // (p1, p2, p4), then (p2, p3, p4) unless the first was refused; 1 when both were added.
    int16_t AddViereck(const TVektor& p1, const TVektor& p2, const TVektor& p3, const TVektor& p4,
                       int16_t reuse);
    // Fan about m, stopping at the first refusal; 1 when all five were added.
    int16_t AddFuenfeck(const TVektor& m, const TVektor& p1, const TVektor& p2, const TVektor& p3,
                        const TVektor& p4, const TVektor& p5, int16_t reuse);
    // Axis-aligned box with outward faces. form != 0: six quadrilaterals with reuse (stops at
    // the first refusal, result 0); form 0: eight new points and twelve triangles, no tests.
    int16_t AddQuader(const TVektor& p, const TVektor& q, int16_t form);
    // Surface of revolution of the profile chain (linked by next links, not owned) in n steps
    // about the axis of plane number achse (see DrehePunktAchse) at position h. 0 for fewer
    // than two profile points or fewer than one step.
    int16_t AddRotation(const TNetzPunkt* profil, const TVektor& referenz, int16_t n, double h,
                        int16_t achse);
    // Turns each triangle's corners cyclically so that a corner of smallest x comes first.
    void OrdneEcken();
    // Plain bounds over the triangle corners (all 0 without triangles).
    void BerechneGrenzen();
    // Bounds of the corners mapped into the frame's coordinates.
    void BerechneGrenzenTransformiert(TKoordinatensystem f);
    // Sets the program-wide triangle sort mode (and the view vectors when given), sorts the
    // triangle list ascending and returns the new first triangle.
    TNetzDreieck* SortDreiecke(int16_t modus, const TVektor* blickpunkt = nullptr,
                               const TVektor* blickrichtung = nullptr);

    int32_t AnzahlPunkte() const;
    int32_t AnzahlDreiecke() const;
    // Drops the point-reuse index (SetDirty does this too).
    void VergissPunktRaster();

private:
    std::unique_ptr<TNetzPunktRaster> raster_;
    TNetzPunkt* rasterKopf_ = nullptr; // first point when the index was last brought up to date
};

// Painter-drawing record: two links, a triangle and its mesh.
class TNetzVerweis : public TListenKnoten {
public:
    TNetzDreieck* dreieck = nullptr;
    TNetz* netz = nullptr;

    TNetzVerweis() = default;
    TNetzVerweis* Naechster() const { return static_cast<TNetzVerweis*>(nachfolger); }
};
