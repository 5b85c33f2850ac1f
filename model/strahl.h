#pragma once
// The ray and the hit record of the ray tracer, also used by the mesh body's shading queries,
// the octree and the camera display, and the ray/triangle test.

#include <cstdint>

#include "model/vektor.h"

class TKoerper;
class TNetz;
class TNetzDreieck;

// A ray or a line segment: start point and direction (not necessarily of length 1).
struct TStrahl {
    TVektor start;
    TVektor direction;
    // The body in whose material the ray travels, or the body last entered or left.
    TKoerper* medium = nullptr;
    // 1: the ray travels in air; 0: inside medium.
    int16_t inAir = 1;
};

// The hit record that travels with a ray.
struct TTreffer {
    double distance = 0.0; // ray parameter t of the hit
    TKoerper* body = nullptr;
    TNetz* mesh = nullptr;
    TNetzDreieck* triangle = nullptr;
    int16_t normalValid = 0;
    TVektor normal;
    TVektor point;
    TVektor mirrorWeight{1.0, 1.0, 1.0};
    TVektor transparencyWeight{1.0, 1.0, 1.0};
    TVektor colour;
    int16_t column = 0;
    int16_t row = 0;
    int16_t imageX = 0;
    int16_t imageY = 0;

    // Distance 0, no body, mesh or triangle, normalValid 0, both weights (1, 1, 1); the other
    // fields stay.
    void Reset();
};

// Ray against one triangle (its corners and its face normal, which must be computed): 1 and
// hit.distance and hit.point set on a hit, else 0. hit.distance is set whenever the ray is
// not parallel to the plane, even without a hit. Edges and corners count as hits; hits at
// t <= 1e-5 are ignored. The render job's TRaytracer::DreieckSchnitt is this test.
int16_t DreieckSchnitt(const TStrahl& strahl, const TNetzDreieck& dreieck, TTreffer& treffer);
