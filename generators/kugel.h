#pragma once
// The sphere body: a UV sphere with its poles on the x axis, and the reader of the sphere
// record of "SZN 1.00" scene files, which the old scene reader reaches through the factory
// that RegistriereAltKugel installs.

#include <cstdint>
#include <cstdio>

#include "model/netzkoerper.h"

class TKugelKoerper : public TNetzKoerper {
public:
    TVektor zentrum;
    double radius = 0.0;

    // Empty sphere (no mesh), for reading.
    TKugelKoerper() = default;
    TKugelKoerper(double r, int16_t n);
    ~TKugelKoerper() override = default;

    // The "SZN 1.00" sphere record: kind and name, centre, radius, then the material of the
    // first mesh in the old layout. 0 when a part is missing or a value is not finite.
    int16_t Read(FILE* datei) override;
};

// Replaces the sphere's meshes by a UV sphere of radius r in n steps: (n + 1) * n points and
// 2 n^2 triangles; the triangles next to the poles keep their two corners at the pole.
void ErzeugeKugelNetz(TKugelKoerper& kugel, double r, int16_t n);

// Lets the old scene reader make spheres. Programs and tests that read old scenes call it once.
void RegistriereAltKugel();
