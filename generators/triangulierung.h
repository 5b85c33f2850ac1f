#pragma once
// Polygon triangulation: a closed chain of points in one plane is projected onto a coordinate
// plane and split recursively along the shortest admissible of the most even diagonals; every
// remaining triangle goes to the mesh. Sides and crossings are decided exactly, and when the
// split left triangles too flat for the mesh, diagonals are swapped away from them first. Also
// the prism over such a chain. The text body uses the lower-level corner and reference lists
// directly.

#include <cstdint>

#include "model/liste.h"
#include "model/vektor.h"

class TNetz;

// One point of a chain, closed implicitly (the first point is not repeated at the end).
class TPunktKnoten : public TListenKnoten {
public:
    TVektor position;

    TPunktKnoten() = default;
    // Appends the new node behind vor (when given).
    TPunktKnoten(TPunktKnoten* vor, double x, double y, double z);

    TPunktKnoten* Naechster() const { return static_cast<TPunktKnoten*>(nachfolger); }
};

// A corner: the source position (not owned) and its projection (u, v).
class TPolygonEcke : public TListenKnoten {
public:
    const TVektor* position = nullptr;
    double u = 0.0;
    double v = 0.0;

    TPolygonEcke() = default;
    // Appended behind vor (when given); vor's former successor is not kept.
    TPolygonEcke(TPolygonEcke* vor, const TVektor* p, double u, double v);

    TPolygonEcke* Naechste() const { return static_cast<TPolygonEcke*>(nachfolger); }
};

// A reference to a corner (not owned); a polygon is a list of references.
class TEckenVerweis : public TListenKnoten {
public:
    TPolygonEcke* ecke = nullptr;

    TEckenVerweis() = default;
    TEckenVerweis(TEckenVerweis* vor, TPolygonEcke* e);

    TEckenVerweis* Naechster() const { return static_cast<TEckenVerweis*>(nachfolger); }
    TEckenVerweis* Voriger() const { return static_cast<TEckenVerweis*>(vorgaenger); }
};

// Frees a whole list held by its first node (nothing for nullptr).
void LoescheListe(TListenKnoten* kopf);

// The chain's (reversed) Newell normal and one corner per chain point, projected onto the
// plane that drops the normal's largest axis; nullptr for an empty chain.
TPolygonEcke* ErzeugeEcken(TPunktKnoten* kette, TVektor& normale);
// One reference per corner, in order.
TEckenVerweis* ErzeugeVerweise(TPolygonEcke* ecken);

// 2D test whether segment ab crosses segment cd, an end lying on the other segment included
// (segments meeting at an end do not cross unless they lie in one line); sides are decided
// exactly.
int16_t StreckenSchneiden(const TPolygonEcke& a, const TPolygonEcke& b, const TPolygonEcke& c,
                          const TPolygonEcke& d);
// 1 when the segment between the corners of a and b crosses an edge of the list that does not
// start or end at a or b.
int16_t SchneidetKante(const TEckenVerweis* a, const TEckenVerweis* b, TEckenVerweis* liste);
// 1 when an edge of the polygon crosses another.
int16_t UeberschneidetSich(TEckenVerweis* liste);
// 1 when the direction from p to q lies inside the polygon's angle at p or along one of its
// edges (orientation 0: counter-clockwise in (u, v), 1: clockwise); decided exactly.
int16_t IstInnenwinkel(const TEckenVerweis* p, const TEckenVerweis* q, TEckenVerweis* liste,
                       int16_t orientierung);
// 1 when the directions from e to a and from e to b are parallel by the mesh's collinearity
// limit (or one of them has no length).
int16_t LiegtInGeraderFlucht(const TPolygonEcke& e, const TPolygonEcke& a, const TPolygonEcke& b);
// 1 when the segment from p to q runs along the line of one of the polygon's edges at p: a
// split there would leave a flat triangle that the mesh refuses.
int16_t StehtInFlucht(const TEckenVerweis* p, const TEckenVerweis* q, TEckenVerweis* liste);
// The orientation word of a reference list from its signed area in (u, v): 1 clockwise.
int16_t FlaechenOrientierung(TEckenVerweis* liste);
// New list from a forward to b (wrapping), both included.
TEckenVerweis* Teilkette(TEckenVerweis* a, TEckenVerweis* b, TEckenVerweis* liste);
// Chooses a diagonal and returns both halves (both nullptr when none is admissible, even with
// the orientation flipped; the flip stays in the caller's variable).
void TeilePolygon(TEckenVerweis* liste, TEckenVerweis*& erste, TEckenVerweis*& zweite,
                  int16_t& orientierung);
// Triangulates the polygon into the mesh (positions plus versatz; eckenfolge 1 reverses each
// triangle's corners) and frees the reference list. A split that holds triangles the mesh
// would refuse as flat has its diagonals swapped before anything is added.
void Trianguliere(TEckenVerweis* liste, TNetz& netz, const TVektor& versatz, int16_t eckenfolge,
                  int16_t orientierung);

// Adds the triangle with point reuse, turned (same orientation) when the mesh refuses the
// first order as collinear at its first corner; 0 when it refuses every turn (a flat one).
int16_t FuegeDreieckEin(TNetz& netz, const TVektor& a, const TVektor& b, const TVektor& c);

// The polygon of the chain into the mesh; 0 for fewer than three points or a chain that
// crosses itself (nothing added).
int16_t ErzeugePolygon(TNetz& netz, TPunktKnoten* kette, const TVektor& referenz);
// Base, top (moved by extrusion) and side walls; the three meshes may be one.
int16_t ErzeugePrisma(TPunktKnoten* kette, const TVektor& referenz, const TVektor& extrusion,
                      TNetz& boden, TNetz& seiten, TNetz& deckel);
