#pragma once
// Boolean operations on mesh bodies: every triangle of each body is cut along the triangles of
// the other, every piece is classed as lying outside (1) or inside (2) the other body or in its
// surface, and the new body is made of the pieces the operation keeps. The operation works on
// copies, so the two source bodies stay exactly as they were.

#include <cstdint>

#include "model/liste.h"

class TNetz;
class TNetzDreieck;
class TNetzKoerper;
class TWindowsObject;

enum : int16_t { kBoolAddition = 1, kBoolSubtraktion = 2, kBoolSchnittmenge = 3 };
// Classes of a piece lying in the other body's surface, its face pointing the same way as the
// other's or against it.
enum : int16_t { kKlasseGleich = 3, kKlasseGegen = 4 };

// A piece of a triangle.
class TSchnittTeil : public TListenKnoten {
public:
    TNetzDreieck* dreieck = nullptr; // the source triangle, or one made by a cut (eigenes)
    TNetz* netz = nullptr;           // the source mesh
    int16_t klasse = 0; // 0 unclassed, 1 outside, 2 inside the other body, or kKlasseGleich,
                        // kKlasseGegen
    int16_t eingereiht = 0;
    int16_t eigenes = 0;      // the record owns its triangle and the triangle's points
    int16_t schnittkante = 0; // edge 2 (second to third corner) lies on a cutting plane

    TSchnittTeil() = default;
    // Inserted behind vor (when given).
    TSchnittTeil(TSchnittTeil* vor, TNetzDreieck* d, TNetz* n);
    ~TSchnittTeil() override;

    TSchnittTeil* Naechster() const { return static_cast<TSchnittTeil*>(nachfolger); }
};

// The new body C (owned by the caller, not in a scene; possibly without meshes). owner: the
// parent of the progress window (null: none is shown). typ: kBoolAddition, kBoolSubtraktion
// or kBoolSchnittmenge. keep 1 places C 200 units further along x. Each mesh of C holds at
// most 32,767 points and 32,767 triangles; a source mesh's pieces fill as many as they need.
TNetzKoerper* BoolscheOperation(TWindowsObject* owner, TNetzKoerper* a, TNetzKoerper* b,
                                int16_t typ, int16_t keep);

// The number of triangles over all meshes of the body.
int32_t ZaehleDreiecke(const TNetzKoerper& k);

// The steps, for the tests.
// Cuts the triangles of x by those of y; the piece list of x (the caller frees it).
TSchnittTeil* SchneideKoerper(TNetzKoerper* x, TNetzKoerper* y);
// Classes the pieces in the other body's surface (within abstand) by their faces' directions,
// then gives every unclassed piece the class of the first classed neighbour its flood meets
// (pieces in the surface are not passed); a region that meets none is classed by whether it
// lies inside the other body.
void KlassifiziereTeile(TSchnittTeil*& liste, TNetzKoerper* anderer, double abstand);
// Stable-as-specified merge sort ascending by each piece's smallest x; returns the new head.
TSchnittTeil* SortiereTeile(TSchnittTeil* liste);
// 1 when the two shorter edges exceed the longest by more than toleranz.
int16_t IstKeinSplitter(const TNetzDreieck& d, double toleranz);
