#pragma once
// Bodies are saved with at most 32,767 points and 32,767 triangles per mesh. A producer that
// may build more splits its meshes: the triangles stay in their order and are spread over
// meshes of the same material that follow the full one in the body.

#include <cstdint>

class TNetzKoerper;

inline constexpr int32_t kNetzGroesseMax = 32767;

// Splits every mesh of the body that holds more than `grenze` points or triangles. A point
// used in several of the new meshes is copied into each; points no triangle uses are dropped
// from a split mesh.
void TeileGrosseNetze(TNetzKoerper& koerper, int32_t grenze = kNetzGroesseMax);
