#pragma once
// Generated bodies of the new-body dialog: the box and the bodies of revolution (cone,
// pyramid, cylinder, torus). Each is a mesh body of kind 4 with default materials whose
// triangles run counter-clockwise seen from outside.

#include <cstdint>
#include <functional>

#include "model/netzkoerper.h"

// pi, for the angles of the generated bodies.
inline constexpr double kKreiszahl = 3.14159265358979323846;

// An axis-parallel box: one mesh of 8 points and 12 triangles.
class TQuader : public TNetzKoerper {
public:
    TQuader(double cx, double cy, double cz, double sx, double sy, double sz);
    ~TQuader() override = default;
};

// A cone with its apex at (0, h, 0) over an elliptic base in the plane y = 0: a side mesh of
// n triangles and a base mesh of n triangles.
class TKegel : public TNetzKoerper {
public:
    TKegel(double h, double rx, double rz, int16_t n);
    ~TKegel() override = default;
};

// The cone (h, r, r, 4): a square base with corners on the x and z axes.
class TPyramide : public TNetzKoerper {
public:
    TPyramide(double h, double r);
    ~TPyramide() override = default;
};

// A cylinder about the y axis, centred on the origin, h its whole height: a side mesh of 2n
// triangles and a cap mesh of 2n triangles.
class TZylinder : public TNetzKoerper {
public:
    TZylinder(double h, double r, int16_t n);
    ~TZylinder() override = default;
};

// A torus about the z axis, its ring in the plane z = 0: one mesh of na * nb points and
// 2 * na * nb triangles, every point shared by six triangles.
class TTorus : public TNetzKoerper {
public:
    TTorus(double ringRadius, double rohrRadius, int16_t na, int16_t nb);
    ~TTorus() override = default;
};

// Builds the cone's two meshes into a body without meshes (shared by cone and pyramid).
void ErzeugeKegelNetze(TNetzKoerper& koerper, double h, double rx, double rz, int16_t n);

// Links a point at the tail of a mesh's point list and returns it (the generators that link
// their points directly keep the order of creation).
TNetzPunkt* HaengePunktAn(TNetz& netz, TNetzPunkt*& letzter, const TVektor& p);
// Links a triangle at the tail of a mesh's triangle list.
void HaengeDreieckAn(TNetz& netz, TNetzDreieck*& letztes, TNetzPunkt* a, TNetzPunkt* b,
                     TNetzPunkt* c);

// The grid of the surfaces sampled over two parameters: row 0 of nu + 1 points, then for each
// of the nv further rows its nu + 1 points and the triangles (C[i], P[i+1], C[i+1]) and
// (C[i], P[i], P[i+1]) to the row before. Points and triangles go to the head of their lists,
// linked directly; punkt(i, j) gives the position of column i in row j, rows in order.
void ErzeugeParameterGitter(TNetz& netz, int nu, int nv,
                            const std::function<TVektor(int i, int j)>& punkt);
