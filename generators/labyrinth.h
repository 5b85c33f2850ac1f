#pragma once
// The labyrinth body: a random maze of W x H cells (a spanning tree of the cell grid) with an
// entrance in the first row and an exit in the last, built as low walls, posts at every cell
// corner and a floor slab. Its edit operation asks for the size in "LABYRINTHPARAMETER".

#include <cstdint>

#include "model/netzkoerper.h"

// Wall bits of a cell; 0x10 marks a cell the walk-through has shown.
inline constexpr int16_t kWandNord = 1; // towards row y - 1
inline constexpr int16_t kWandOst = 2;  // towards column x + 1
inline constexpr int16_t kWandSued = 4; // towards row y + 1
inline constexpr int16_t kWandWest = 8; // towards column x - 1
inline constexpr int16_t kZelleGesehen = 0x10;
inline constexpr int16_t kLabyrinthMin = 2;
inline constexpr int16_t kLabyrinthMax = 25;

class TLabyrinthKoerper : public TNetzKoerper {
public:
    // A complete 3 x 3 maze with its mesh.
    TLabyrinthKoerper();
    ~TLabyrinthKoerper() override = default;

    // Runs "LABYRINTHPARAMETER" modally (weiterer: the module, null for the application);
    // 1 when it ended with Ok.
    int16_t EditParameter(TWindowsObject* eltern, void* weiterer = nullptr) override;

    // feld[x][y]: columns 0..W+1 and rows 0..H+1, the maze cells 1..W x 1..H.
    int16_t feld[27][27] = {};
    int16_t xAnzahl = 3;
    int16_t yAnzahl = 3;
    int16_t ausgangX = 1; // column of the opening in row H + 1
};

// A new random maze for the body's W and H (clamped to 2..25 first), the generator seeded with
// startwert; the first form seeds it with the clock.
void ErzeugeLabyrinth(TLabyrinthKoerper& k);
void ErzeugeLabyrinth(TLabyrinthKoerper& k, unsigned startwert);
// Replaces the body's meshes by walls, posts and floor built from feld.
void ErzeugeLabyrinthNetz(TLabyrinthKoerper& k);
