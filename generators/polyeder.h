#pragma once
// The polyhedra of the new-body dialog: tetrahedron, octahedron, icosahedron and dodecahedron.
// Each is a mesh body of kind 4 with one mesh of the default material whose faces run
// counter-clockwise seen from outside; corners at the same place share one point.

#include "model/netzkoerper.h"

// A flattened triangular pyramid about the z axis; x is the height of its base triangle.
class TTetraeder : public TNetzKoerper {
public:
    explicit TTetraeder(double x);
    ~TTetraeder() override = default;
};

// Eight faces, the tips on the y axis, all six corners at distance r from the origin.
class TOktaeder : public TNetzKoerper {
public:
    explicit TOktaeder(double r);
    ~TOktaeder() override = default;
};

// Twenty faces, the poles on the y axis, all twelve corners at distance r.
class TIkosaeder : public TNetzKoerper {
public:
    explicit TIkosaeder(double r);
    ~TIkosaeder() override = default;
};

// Twelve pentagons, each a fan of five triangles about a centre raised h above the face
// (h = 0: the regular dodecahedron); the twenty corners lie at distance r.
class TDodekaeder : public TNetzKoerper {
public:
    TDodekaeder(double r, double h);
    ~TDodekaeder() override = default;
};
