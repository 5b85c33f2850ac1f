/*
 * Carves a random maze into the body's feld and turns that grid into a mesh of walls, posts and a
 * floor slab. The two steps meet only in feld and the column and row counts, so a maze has to
 * exist before its mesh is built. The constructor runs them in that order; the edit operation
 * leaves both to its dialog. Every wall is held twice, as one bit in the cell on either side of
 * it.
 */
#include "generators/labyrinth.h"

#include <algorithm>
#include <ctime>

#include "generators/labyrinth_dialoge.h"
#include "platform/kernel/crt.h"
#include "platform/owl/owl.h"

namespace {

int16_t Gegenueber(int16_t d) {
    switch (d) {
    case kWandNord:
        return kWandSued;
    case kWandSued:
        return kWandNord;
    case kWandOst:
        return kWandWest;
    default:
        return kWandOst;
    }
}

} // namespace

TLabyrinthKoerper::TLabyrinthKoerper() {
    ErzeugeLabyrinth(*this);
    ErzeugeLabyrinthNetz(*this);
}

// With no module to run the dialog the result is 0, the same as for a dialog that was cancelled.
int16_t TLabyrinthKoerper::EditParameter(TWindowsObject* eltern, void* weiterer) {
    TModule* modul = weiterer ? static_cast<TModule*>(weiterer) : GetApplicationObject();
    if (!modul) return 0;
    return modul->ExecDialog(new TLabyrinthParameterDialog(eltern, this)) == IDOK ? 1 : 0;
}

void ErzeugeLabyrinth(TLabyrinthKoerper& k) {
    ErzeugeLabyrinth(k, static_cast<unsigned>(std::time(nullptr)));
}

void ErzeugeLabyrinth(TLabyrinthKoerper& k, unsigned startwert) {
    k.xAnzahl = std::clamp(k.xAnzahl, kLabyrinthMin, kLabyrinthMax);
    k.yAnzahl = std::clamp(k.yAnzahl, kLabyrinthMin, kLabyrinthMax);
    const int W = k.xAnzahl, H = k.yAnzahl;
    auto& f = k.feld;

    // Every maze cell walled in; the border ring holds the mirrors of the outer walls.
    for (int x = 0; x <= W + 1; ++x)
        for (int y = 0; y <= H + 1; ++y) {
            // No ring cell gets the value 15, which the carving reads as "still walled in", so the
            // walk cannot leave the maze and needs no range checks.
            bool randX = x == 0 || x == W + 1, randY = y == 0 || y == H + 1;
            int16_t m = 15;
            if (randX && randY)
                m = 0;
            else if (x == 0)
                m = kWandOst;
            else if (x == W + 1)
                m = kWandWest;
            else if (y == 0)
                m = kWandSued;
            else if (y == H + 1)
                m = kWandNord;
            f[x][y] = m;
        }

    // Carve a spanning tree: walk to a random walled-in neighbour; at a dead end hunt, in
    // reading order, for the next carved cell (moving at least one cell first).
    crt_srand(startwert);
    // All later draws, down to the exit column, continue this one sequence, so adding or
    // reordering a crt_random call changes the maze that a startwert gives.
    int x = crt_random(W) + 1, y = crt_random(H) + 1;
    int geschnitzt = 1;
    const int16_t richtungen[4] = {kWandNord, kWandOst, kWandSued, kWandWest};
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    while (geschnitzt < W * H) {
        int16_t kandidat[4];
        int nk[4];
        int anzahl = 0;
        for (int r = 0; r < 4; ++r)
            if (f[x + dx[r]][y + dy[r]] == 15) {
                kandidat[anzahl] = richtungen[r];
                nk[anzahl++] = r;
            }
        // As long as cells are left, some carved cell borders one of them, so the hunt, which
        // wraps from the last cell to the first, finds a place to go on.
        if (anzahl == 0) {
            do {
                if (x < W)
                    ++x;
                else if (y < H) {
                    x = 1;
                    ++y;
                } else {
                    x = 1;
                    y = 1;
                }
            } while (f[x][y] == 15);
            continue;
        }
        int wahl = crt_random(anzahl);
        int16_t d = kandidat[wahl];
        // The neighbour is still 15, so the shared wall stands and the subtraction clears just its
        // bit. Going east from an untouched cell leaves 15 - 2 = 13 here and 15 - 8 = 7 in the new
        // cell.
        f[x][y] = static_cast<int16_t>(f[x][y] - d);
        x += dx[nk[wahl]];
        y += dy[nk[wahl]];
        f[x][y] = static_cast<int16_t>(15 - Gegenueber(d));
        ++geschnitzt;
    }

    // Entrance in the first row, exit in the last.
    int x1 = crt_random(W) + 1;
    // An opening has to be cleared on both sides: the mesh reads the ring cell's south bit, the
    // walk-through the maze cell's north bit.
    f[x1][0] = 0;
    f[x1][1] = static_cast<int16_t>(f[x1][1] & ~kWandNord);
    k.ausgangX = static_cast<int16_t>(crt_random(W) + 1);
    f[k.ausgangX][H + 1] = 0;
    f[k.ausgangX][H] = static_cast<int16_t>(f[k.ausgangX][H] & ~kWandSued);
}

void ErzeugeLabyrinthNetz(TLabyrinthKoerper& k) {
    k.LoescheNetze();
    const int W = k.xAnzahl, H = k.yAnzahl;
    // Sizes in single precision, the grid of (W + 2) x (H + 2) cells centred on the origin.
    const float s = 500.0f / static_cast<float>(std::max(W, H) + 2);
    // For 3 x 3 cells s is 100 and the grid runs from -250 to 250 in x and z, with row 0 at the
    // largest z.
    const float x0 = -(static_cast<float>(W) / 2.0f + 1.0f) * s;
    const float z0 = (static_cast<float>(H) / 2.0f + 1.0f) * s;
    const float t = 0.04f * s, u = 0.015f * s;

    auto* waende = new TNetz();
    auto* pfosten = new TNetz();
    auto* boden = new TNetz();
    k.AddNetz(waende);
    k.AddNetz(pfosten);
    k.AddNetz(boden);
    auto V = [](float a, float b, float c) { return TVektor(a, b, c); };
    boden->AddQuader(V(x0, 0.0f, -z0), V(-x0, -3.0f * t, z0), 0);
    for (int x = 0; x <= W; ++x) {
        for (int y = 0; y <= H; ++y) {
            // South and east bits are enough: row 0 and column 0 hold the outer north and west
            // walls as their mirrors, so each wall is built once.
            int16_t m = k.feld[x][y];
            float links = x0 + static_cast<float>(x) * s,
                  rechts = x0 + static_cast<float>(x + 1) * s;
            float oben = z0 - static_cast<float>(y) * s, unten = z0 - static_cast<float>(y + 1) * s;
            if (m & kWandSued)
                waende->AddQuader(V(links + t, 0.2f * s, unten - u),
                                  V(rechts - t, 0.8f * s, unten + u), 0);
            if (m & kWandOst)
                waende->AddQuader(V(rechts - u, 0.2f * s, oben - t),
                                  V(rechts + u, 0.8f * s, unten + t), 0);
            // The foot is lifted a hair so that it does not share the plane y = 0 with the top of
            // the floor.
            pfosten->AddQuader(V(rechts - t, 1e-5f, unten + t), V(rechts + t, s, unten - t), 0);
        }
    }
    k.SetAlleGeaendert();
}
