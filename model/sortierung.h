#pragma once
// The merge sort of the intrusive point and triangle lists and the program-wide triangle sort
// parameters. The sort relinks next links only, rebuilds the previous links at the end, and is
// not stable: a tie takes the node of the second half first, and the split reverses.

#include <cstddef>
#include <cstdint>

#include "model/liste.h"
#include "model/vektor.h"

class TNetzPunkt;
class TNetzDreieck;

// Triangle sort mode: 1 x, 2 y, 3 z (smallest/largest corner), 4 depth along the view.
inline constexpr int16_t kSortX = 1;
inline constexpr int16_t kSortY = 2;
inline constexpr int16_t kSortZ = 3;
inline constexpr int16_t kSortTiefe = 4;

// One set for the whole program: mode, view point V and view direction D; the depth of a
// corner P is (P - V) . D.
struct TDreieckSortierParameter {
    int16_t modus = kSortX;
    TVektor blickpunkt;
    TVektor blickrichtung;
};
extern TDreieckSortierParameter dreieckSortierung;

// A node's key with the node's place in its list.
struct TSchluesselPlatz {
    double schluessel;
    uint32_t platz;
};
// Puts n keys in the order the list sort gives their nodes when a node's comparison is its
// key's: richtung 1 ascending (a node less than those of greater keys, as IstKleiner orders by
// the smallest x), 2 descending, 0 no order (every comparison false); puffer holds n as well.
void SortiereWieDieListe(TSchluesselPlatz* feld, TSchluesselPlatz* puffer, size_t n,
                         int16_t richtung);

struct ListenSortierung {
    int16_t richtung = 1;   // 1 ascending (IstKleiner), 2 descending (IstGroesser)
    int16_t schluessel = 1; // 1 the nodes' comparisons, 2 node identity (address)

    ListenSortierung() = default;
    ListenSortierung(int16_t r, int16_t s) : richtung(r), schluessel(s) {}

    // Sorts in place and returns the new first node (nullptr for an empty list).
    TNetzPunkt* Sortiere(TNetzPunkt* erster) const;
    TNetzDreieck* Sortiere(TNetzDreieck* erster) const;
};
