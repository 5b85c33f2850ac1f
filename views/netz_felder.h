#pragma once
// A mesh body as flat arrays for the line displays: its corner positions and, per triangle in
// list order (mesh after mesh), the numbers of its three corners. Reading arrays instead of
// following the lists' links to every corner is what makes a wire frame of a million
// triangles quick. The arrays are kept per body between redraws and made anew when the
// body's meshes changed (checked by a fingerprint of its meshes, points and triangles).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/vektor.h"

class TNetzKoerper;
class TSzene;

struct TNetzFeld {
    std::vector<TVektor> punkte;
    std::vector<uint32_t> ecken;  // three per triangle, into punkte
    std::vector<uint8_t> zaehler; // per triangle its position in its mesh, modulo 3
    std::size_t Dreiecke() const { return zaehler.size(); }
};

// The arrays of the body as it is now.
const TNetzFeld& NetzFeld(TNetzKoerper& k);
// Drops every kept array.
void VergissNetzFelder();

// For one picture, during which no body changes: takes the fingerprints of all the scene's
// mesh bodies at once on the worker pool, and NetzFeld uses them instead of taking each body's
// own while this object lives.
class TNetzFelderGeprueft {
public:
    explicit TNetzFelderGeprueft(TSzene* szene);
    ~TNetzFelderGeprueft();
    TNetzFelderGeprueft(const TNetzFelderGeprueft&) = delete;
    TNetzFelderGeprueft& operator=(const TNetzFelderGeprueft&) = delete;
};

// A fingerprint of everything a copy or the arrays of the body are made from: meshes,
// materials, points (identity and position) and triangles (identity and corners).
uint64_t NetzAbdruck(TNetzKoerper& k);
