// The labyrinth: the maze is a spanning tree with two openings, the mesh's sizes, the size
// dialog, and the walk-through's steps, turns, map and exit.
#include "generators/labyrinth.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "dialogs/dialog_test_fixture.h"
#include "generators/labyrinth_dialoge.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;
using platform::testing::pump;

// Index r names one direction in both tables and in kBit: 0 north, 1 east, 2 south, 3 west. y
// grows to the south, so r = 0 lowers y by one.
const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
const int16_t kBit[4] = {kWandNord, kWandOst, kWandSued, kWandWest};

// The cells reachable from (x, y) through open walls, inside the maze.
int Erreichbar(const TLabyrinthKoerper& k, int x, int y) {
    std::vector<std::vector<bool>> gesehen(27, std::vector<bool>(27));
    std::queue<std::pair<int, int>> offen;
    offen.push({x, y});
    // A cell is marked when it is queued, not when it is taken out, so it enters the queue once
    // and n counts it once.
    gesehen[x][y] = true;
    int n = 0;
    while (!offen.empty()) {
        auto [cx, cy] = offen.front();
        offen.pop();
        ++n;
        for (int r = 0; r < 4; ++r) {
            int nx = cx + kDx[r], ny = cy + kDy[r];
            if (k.feld[cx][cy] & kBit[r]) continue;
            // The range check keeps the search from leaving through the openings, whose wall bits
            // are clear too.
            if (nx < 1 || nx > k.xAnzahl || ny < 1 || ny > k.yAnzahl || gesehen[nx][ny]) continue;
            gesehen[nx][ny] = true;
            offen.push({nx, ny});
        }
    }
    return n;
}

// A connected graph of w * h cells with w * h - 1 passages has no cycle, so the count of open
// inner walls and the flood fill together prove a spanning tree. For 25 x 25 that is 624 passages
// and 625 reached cells.
TEST(Labyrinth, EveryMazeIsASpanningTreeWithTwoOpeningsOverManySeeds) {
    TLabyrinthKoerper k;
    const std::array<std::pair<int, int>, 6> groessen = {
        {{2, 2}, {3, 3}, {25, 25}, {25, 2}, {2, 25}, {7, 11}}};
    for (auto [w, h] : groessen) {
        for (unsigned seed = 0; seed < 60; ++seed) {
            k.xAnzahl = static_cast<int16_t>(w);
            k.yAnzahl = static_cast<int16_t>(h);
            ErzeugeLabyrinth(k, seed * 7919u + static_cast<unsigned>(w));
            int offeneInnenwaende = 0, eingaenge = 0;
            for (int x = 1; x <= w; ++x)
                for (int y = 1; y <= h; ++y) {
                    int16_t m = k.feld[x][y];
                    // Walls are held on both sides.
                    if (x < w) {
                        // The two masks are different bits, so ! turns both into true or false
                        // before they are compared.
                        EXPECT_EQ(!(m & kWandOst), !(k.feld[x + 1][y] & kWandWest));
                    }
                    if (y < h) {
                        EXPECT_EQ(!(m & kWandSued), !(k.feld[x][y + 1] & kWandNord));
                    }
                    // Looking only east and south counts each inner wall once, from its left or
                    // its upper cell.
                    if (x < w && !(m & kWandOst)) ++offeneInnenwaende;
                    if (y < h && !(m & kWandSued)) ++offeneInnenwaende;
                    EXPECT_TRUE(x != 1 || (m & kWandWest));
                    EXPECT_TRUE(x != w || (m & kWandOst));
                    if (y == 1 && !(m & kWandNord)) ++eingaenge;
                    EXPECT_TRUE(y != h || (m & kWandSued) || x == k.ausgangX);
                }
            ASSERT_EQ(offeneInnenwaende, w * h - 1) << w << "x" << h << " seed " << seed;
            ASSERT_EQ(Erreichbar(k, k.ausgangX, h), w * h) << w << "x" << h << " seed " << seed;
            EXPECT_EQ(eingaenge, 1);
            EXPECT_EQ(k.feld[k.ausgangX][h + 1], 0);
        }
    }
}

TEST(Labyrinth, SizesAreClampedAndTheMeshHasItsMeasures) {
    TLabyrinthKoerper k;
    EXPECT_EQ(k.xAnzahl, 3);
    EXPECT_EQ(k.AnzahlNetze(), 3);
    // The test relies on the order of the meshes in the body: walls, posts, floor.
    TNetz* waende = k.netze;
    TNetz* pfosten = waende->Naechstes();
    TNetz* boden = pfosten->Naechstes();
    // 3 x 3: cell size 100, walls 20..80 high, posts 8 wide and 100 high, floor +-250.
    EXPECT_EQ(pfosten->AnzahlDreiecke(), 16 * 12);
    EXPECT_EQ(boden->AnzahlDreiecke(), 12);
    boden->BerechneGrenzen();
    // Three cells of 100 reach from -150 to 150; the floor extends 100 further on each side.
    EXPECT_FLOAT_EQ(static_cast<float>(boden->minX), -250);
    EXPECT_FLOAT_EQ(static_cast<float>(boden->maxX), 250);
    EXPECT_FLOAT_EQ(static_cast<float>(boden->minZ), -250);
    EXPECT_FLOAT_EQ(static_cast<float>(boden->maxY), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(boden->minY), -12);
    waende->BerechneGrenzen();
    EXPECT_FLOAT_EQ(static_cast<float>(waende->minY), 20);
    EXPECT_FLOAT_EQ(static_cast<float>(waende->maxY), 80);
    pfosten->BerechneGrenzen();
    EXPECT_NEAR(pfosten->maxY, 100, 1e-4);
    // One wall box for every bit 4 and 2 of columns 0..W and rows 0..H.
    int kasten = 0;
    // Column 0 and row 0 count too: their east and south bits stand for the outer west and north
    // walls.
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y)
            kasten += ((k.feld[x][y] & kWandSued) != 0) + ((k.feld[x][y] & kWandOst) != 0);
    EXPECT_EQ(waende->AnzahlDreiecke(), kasten * 12);

    // Sizes outside 2 to 25 are not refused but written back clamped: 1 becomes 2 and 30 becomes
    // 25.
    k.xAnzahl = 1;
    k.yAnzahl = 30;
    ErzeugeLabyrinth(k, 5);
    EXPECT_EQ(k.xAnzahl, 2);
    EXPECT_EQ(k.yAnzahl, 25);
}

class LabyrinthDialogTest : public DialogTest {};

TEST_F(LabyrinthDialogTest, SizeDialogClampsRefusesBadTextAndRebuildsOnOk) {
    TLabyrinthKoerper k;
    int16_t alt[27][27];
    std::memcpy(alt, k.feld, sizeof alt);
    // Unchanged sizes keep the maze; Ok rebuilds the same mesh.
    std::string x, y;
    // The handler is registered first, because EditParameter returns only after the dialog has
    // closed.
    onDialog("LABYRINTHPARAMETER", [&](HWND d) {
        x = itemText(d, 101);
        y = itemText(d, 102);
        clickButton(d, IDOK);
    });
    EXPECT_EQ(k.EditParameter(nullptr, app.get()), 1);
    EXPECT_EQ(x, "3");
    EXPECT_EQ(y, "3");
    EXPECT_EQ(std::memcmp(alt, k.feld, sizeof alt), 0);

    // An empty field shows EINGABEFEHLER1 and keeps the dialog open; "1" and "30ab" clamp.
    bool fehler = false, offen = false;
    // This message opens while the size dialog is still up, so both handlers must be in place
    // before EditParameter runs.
    onDialog("EINGABEFEHLER1", [&](HWND d) {
        fehler = true;
        clickButton(d, IDOK);
    });
    onDialog("LABYRINTHPARAMETER", [&](HWND d) {
        SetDlgItemText(d, 101, "");
        clickButton(d, IDOK);
        // Pending messages run first, so a dialog that had closed itself would no longer be a
        // window when IsWindow asks.
        pump();
        offen = IsWindow(d) != FALSE;
        SetDlgItemText(d, 101, "1");
        SetDlgItemText(d, 102, "30ab");
        clickButton(d, IDOK);
    });
    EXPECT_EQ(k.EditParameter(nullptr, app.get()), 1);
    EXPECT_TRUE(fehler);
    EXPECT_TRUE(offen);
    EXPECT_EQ(k.xAnzahl, 2);
    EXPECT_EQ(k.yAnzahl, 25);
    // 2 x 25 cells have 3 x 26 = 78 posts of 12 triangles, 936 in all.
    EXPECT_EQ(k.netze->Naechstes()->AnzahlDreiecke(), 3 * 26 * 12); // posts of the new maze

    onDialog("LABYRINTHPARAMETER", [&](HWND d) { clickButton(d, IDCANCEL); });
    EXPECT_EQ(k.EditParameter(nullptr, app.get()), 0);
}

// A way from the walker's start to the top opening, as headings (1, 2, 4, 8).
std::vector<int16_t> Weg(const TLabyrinthKoerper& k) {
    int W = k.xAnzahl, H = k.yAnzahl;
    // von holds for each cell the direction r by which the search entered it; -1 marks a cell not
    // yet reached.
    std::vector<std::vector<int>> von(27, std::vector<int>(27, -1));
    std::queue<std::pair<int, int>> offen;
    offen.push({k.ausgangX, H});
    // 4 lies outside the directions 0 to 3 and only marks the start as reached; the walk back
    // stops before reading it.
    von[k.ausgangX][H] = 4;
    std::pair<int, int> ziel{-1, -1};
    while (!offen.empty()) {
        auto [x, y] = offen.front();
        offen.pop();
        // The goal is a top-row cell whose north wall is open. In a spanning tree there is only
        // one way to it without turning back.
        if (y == 1 && !(k.feld[x][y] & kWandNord)) {
            ziel = {x, y};
            break;
        }
        for (int r = 0; r < 4; ++r) {
            int nx = x + kDx[r], ny = y + kDy[r];
            if ((k.feld[x][y] & kBit[r]) || nx < 1 || nx > W || ny < 1 || ny > H) continue;
            if (von[nx][ny] >= 0) continue;
            von[nx][ny] = r;
            offen.push({nx, ny});
        }
    }
    std::vector<int16_t> weg{kWandNord}; // out through the opening
    // The loop undoes one step at a time, from the goal to the start: a cell entered with r = 1
    // adds kWandOst and leads back to x - 1.
    for (auto [x, y] = ziel; !(x == k.ausgangX && y == H);) {
        int r = von[x][y];
        weg.push_back(kBit[r]);
        x -= kDx[r];
        y -= kDy[r];
    }
    // A way over n cells gives n + 1 headings: n - 1 between cells, one in and one out. This one
    // is added last because the list is reversed on return.
    weg.push_back(kWandNord); // into the maze from the outer cell
    return {weg.rbegin(), weg.rend()};
}

TEST_F(LabyrinthDialogTest, WalkThroughStepsTurnsShowsTheMapAndEndsAtTheTopOpening) {
    TLabyrinthKoerper k;
    k.xAnzahl = 6;
    k.yAnzahl = 5;
    ErzeugeLabyrinth(k, 1234);
    std::vector<int16_t> weg = Weg(k);
    TLabyrinthDialog* dialog = new TLabyrinthDialog(nullptr, &k);
    bool beendet = false;
    onDialog("LABYRINTH", [&](HWND d) {
        platform::testing::MessageLog log({d});
        pump();
        EXPECT_EQ(itemText(d, 110), "N");
        EXPECT_EQ(itemText(d, 113), "o");
        // Outside the bottom opening: no turn, no step back.
        clickButton(d, 103);
        clickButton(d, 104);
        clickButton(d, 102);
        EXPECT_EQ(dialog->richtung, kWandNord);
        EXPECT_EQ(dialog->posY, 6);
        // The first-person view is drawn: the sky's red bands and the wall colours.
        auto bild = platform::testing::capture(dialog->Ansicht->HWindow);
        int pfosten = 0, waende = 0, himmel = 0;
        for (COLORREF c : bild.pixels) {
            int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // The ratio of the channels is tested, not one colour, so posts of different
            // brightness count: g = 200 with b = 100 fits.
            pfosten += r == 0 && g > 100 && std::abs(b * 2 - g) <= 2;
            // r and b must be close to the ratio 164 to 240: r = 82 with b = 120 gives 19680 for
            // both products.
            waende += r > 80 && b > r && g > r && std::abs(r * 240 - b * 164) < 800;
            himmel += r > 100 && g == 0 && b == 0;
        }
        EXPECT_GT(pfosten, 200);
        EXPECT_GT(waende, 200);
        EXPECT_GT(himmel, 200);
        // The map shows the cells seen so far; a step switches back to 3D.
        SendMessage(GetDlgItem(d, 109), BM_SETCHECK, 1, 0);
        SendMessage(GetDlgItem(d, 108), BM_SETCHECK, 0, 0);
        clickButton(d, 109);
        pump();
        EXPECT_EQ(dialog->modus, 1);
        auto karte = platform::testing::capture(dialog->Ansicht->HWindow);
        EXPECT_GT(platform::testing::countColor(karte, RGB(192, 192, 192)),
                  karte.width * karte.height / 2);
        EXPECT_GT(platform::testing::countColor(karte, RGB(255, 0, 0)), 10);

        int16_t r = kWandNord;
        int schritte = 0;
        for (int16_t ziel : weg) {
            // The test turns right only, at most three times for a heading; from north to west
            // takes three clicks.
            while (r != ziel) {
                clickButton(d, 104);
                r = LabyrinthRechts(r);
                pump();
                EXPECT_EQ(dialog->richtung, r);
                EXPECT_EQ(dialog->modus, 2);
            }
            // Into a wall first where there is one: refused, nothing moves.
            int16_t links = LabyrinthLinks(r);
            // Row 6 is outside the maze, where turning is refused, so the wall test is left out
            // there.
            if ((k.feld[dialog->posX][dialog->posY] & links) && dialog->posY <= 5) {
                clickButton(d, 103);
                pump();
                int px = dialog->posX, py = dialog->posY;
                clickButton(d, 101);
                EXPECT_EQ(dialog->posX, px);
                EXPECT_EQ(dialog->posY, py);
                clickButton(d, 104);
                pump();
            }
            clickButton(d, 101);
            ++schritte;
            pump();
            if (dialog->posY <= 0) {
                // Drawn once more, then the dialog closes itself.
                beendet = log.count(WM_CLOSE, d) == 1;
                break;
            }
            EXPECT_EQ(itemText(d, 110), r == 1 ? "N" : r == 2 ? "o" : r == 4 ? "s" : "w");
        }
        EXPECT_EQ(schritte, static_cast<int>(weg.size()));
        // If the exit was not reached, cancel ends the modal dialog, so that the test fails
        // instead of waiting for it.
        if (!beendet) SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    app->ExecDialog(dialog);
    EXPECT_TRUE(beendet);
    // The walk marked the cells it showed.
    int gesehen = 0;
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 5; ++y)
            gesehen += (k.feld[x][y] & kZelleGesehen) != 0;
    // weg holds one heading more than the way has cells, so size - 2 asks for all but one of them:
    // 10 cells, 11 headings, at least 9 marked.
    EXPECT_GE(gesehen, static_cast<int>(weg.size()) - 2);
}

} // namespace
