#pragma once
// Orientation repair of a mesh body: neighbouring triangles are made to run their common edge
// in opposite directions, one connected group after the other, and the user decides once per
// group (through the mesh editor's question) which of the two orientations is right. Also the
// reversal of every triangle.

#include <cstdint>

#include "model/liste.h"

class TNetz;
class TNetzDreieck;
class TNetzKoerper;
class TWindowsObject;

// The question for a group: shows the triangle and returns true when its orientation is right.
using TOrientierungsFrage = bool (*)(TWindowsObject* fenster, TNetz* netz, TNetzDreieck* dreieck);

// One working record per triangle.
class TDreieckEintrag : public TListenKnoten {
public:
    TNetzDreieck* dreieck = nullptr;
    TNetz* netz = nullptr;
    int16_t zustand = 0; // 0 not visited, 2 and 3 the group's two classes, 1 finished
    int16_t eingereiht = 0;
};

// 1 when the triangles of p and s share an edge; klasse is then the class s takes in p's
// labelling (p's state when s runs the edge against p).
int16_t GemeinsameKante(const TDreieckEintrag& p, const TDreieckEintrag& s, int16_t& klasse);

// Welds the body, makes every group consistent, asking frage (null: every group keeps its
// seed's orientation) once per group that touches no finished group; the triangles of every
// mesh end in order of their smallest x, with face normals that fit their new corner order.
void KorrigiereOrientierung(TWindowsObject* fenster, TNetzKoerper* koerper,
                            TOrientierungsFrage frage);
// Reverses every triangle of every mesh (nothing for null).
void KehreOrientierungUm(TNetzKoerper* koerper);
