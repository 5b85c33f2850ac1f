#pragma once
// The flat shading helpers: a direction mirrored at a normal, and the one colour of a whole
// triangle as the camera sees it (the shaded display mode of the views).

#include "model/vektor.h"

class TSzene;
class TNetz;
class TNetzDreieck;

// r := 2 n (n . l) - l; r may be the same vector as l. n and l are used as passed.
void ReflectVector(const TVektor& n, const TVektor& l, TVektor& r);

// The flat colour of the triangle of the mesh, lit at its centre by every switched-on light and
// the scene's ambient light (no shadows, mirrors or transparency); each channel 0..1.
TVektor ShadeTriangle(TSzene& szene, TNetz& netz, TNetzDreieck& dreieck);
