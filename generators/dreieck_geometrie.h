#pragma once
// Triangle tests shared by the Boolean operation and the orientation repair.

#include <cstdint>

#include "generators/dreieck_raster.h"
#include "model/vektor.h"

class TNetzDreieck;

// Per-axis minimum and maximum of a triangle's corners.
void DreieckGrenzen(const TNetzDreieck& d, double min[3], double max[3]);
TBox DreieckBox(const TNetzDreieck& d);
// 0 when the boxes are apart by more than 0.01 on any axis, else 1.
int16_t GrenzenUeberlappen(const double min1[3], const double max1[3], const double min2[3],
                           const double max2[3]);
// 1 when segment b1-b2, taken along the line of a1-a2, overlaps a1-a2 in more than a point.
int16_t StreckenUeberlappen(const TVektor& a1, const TVektor& a2, const TVektor& b1,
                            const TVektor& b2);
// The corners of edge i: 0 from the third corner to the first, 1 first to second, 2 second to
// third.
void Kante(const TNetzDreieck& d, int i, TVektor& start, TVektor& ende);
