#pragma once
// How a mesh body draws itself into a coordinate view: its box (177), every edge (175), one
// edge per triangle (176) or white filled triangles in list order (199).

#include <cstdint>

#include "platform/windows.h"

class TNetzKoerper;
class TKooWindow;

void NetzKoerperZeichnen(TNetzKoerper& koerper, TKooWindow* fenster, HDC dc, int16_t modus);
