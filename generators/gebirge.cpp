/*
 * Turns a seed and a few shape parameters into a triangulated landscape. The height grid is filled
 * first: four random corners, then midpoints displaced by random amounts that shrink with the cell
 * size, and last the sea level as a lower limit. The finished grid is then cut into two triangles
 * per cell, each going to the sea, land or snow mesh by its three heights. All random numbers come
 * from one generator seeded at the start, so the number and order of draws are part of the result.
 * The caller receives a new body and has to delete it.
 */
#include "generators/gebirge.h"

#include <cmath>
#include <new>

#include "dialogs/meldung_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/material.h"
#include "platform/kernel/crt.h"
#include "platform/owl/owl.h"

namespace {

constexpr int kTxtFehlerAusruf = 1430;
constexpr int kTxtZuWenigSpeicher = 1432;

// trunc((a + b) / 2 + (r / 32768 - verteilung) * scale), the sum and the result as 16-bit
// words: the result keeps the low 16 bits of the integer, however large the steepness made it
// (a value beyond every number gives 0).
int16_t Mitte(int16_t a, int16_t b, double verteilung, double skala) {
    // The sum wraps at 16 bits before it is halved: 30000 + 10000 becomes -25536 and gives -12768.
    // With a = 10, b = 20, a draw of 24576 (0.75), verteilung 0.5 and skala 160 the result is 15 +
    // 40 = 55.
    auto summe = static_cast<int16_t>(a + b);
    double wert = std::trunc(summe / 2.0 + (crt_rand() / 32768.0 - verteilung) * skala);
    // The remainder is exact and leaves the low 16 bits as they are.
    wert = std::isfinite(wert) ? std::fmod(wert, 65536.0) : 0.0;
    // The remainder is below 65536 in size, so it fits the 32-bit step. 70000 was reduced to 4464,
    // and 40000 becomes -25536 as a signed word.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(wert)));
}

void SetzeFarben(TNetz& netz, const TVektor& eigen, const TVektor& diffus, const TVektor& glanz,
                 int16_t schattierung) {
    TMaterial& m = *netz.material;
    m.Kanal(kKanalEigenfarbe).farbe = eigen;
    m.Kanal(kKanalDiffus).farbe = diffus;
    m.Kanal(kKanalSpecular).farbe = glanz;
    m.schattierung = schattierung;
}

} // namespace

THoehenRaster::THoehenRaster(int proZeile, int zeilen) {
    try {
        zeilen_.resize(static_cast<size_t>(zeilen));
        for (auto& z : zeilen_)
            z.assign(static_cast<size_t>(proZeile), 0);
    } catch (const std::bad_alloc&) {
        // Rows allocated so far are released. H must not be called on such a grid, so callers ask
        // Gueltig first.
        zeilen_.clear();
        gueltig_ = false;
    }
}

// The grid needs groesse + 1 columns and rows, and groesse must be 2^unterteilungen, so that the
// halving ends at step 1 with no point left out.
void BerechneHoehen(const TGebirgsParameter& p, THoehenRaster& raster) {
    const int s = p.groesse;
    crt_srand(p.startzahl);
    // The corners, one draw each.
    raster.H(0, 0) = static_cast<int16_t>(crt_rand() * 16 / 32768);
    // Maps a draw of 0..32767 to 0..15, for example 20000 to 9.
    raster.H(s, 0) = static_cast<int16_t>(crt_rand() * 16 / 32768);
    raster.H(0, s) = static_cast<int16_t>(crt_rand() * 16 / 32768);
    raster.H(s, s) = static_cast<int16_t>(crt_rand() * 16 / 32768);

    int step = s;
    for (int pass = 0; pass < p.unterteilungen; ++pass) {
        // The displacement halves with each pass: steilheit 5 and size 32 give 160, 80, 40, 20 and
        // 10.
        const double skala = p.steilheit * step;
        const int half = step >> 1;
        const double v = p.hoehenverteilung;
        for (int j = 0; j < s; j += step) {
            for (int i = 0; i < s; i += step) {
                // Fixed draw order: edge at column i, edge at row j, centre, then the extra
                // edges of the last column and the last row.
                raster.H(i, j + half) = Mitte(raster.H(i, j), raster.H(i, j + step), v, skala);
                raster.H(i + half, j) = Mitte(raster.H(i, j), raster.H(i + step, j), v, skala);
                // The centre is the middle of the diagonal from (i, j) to (i + step, j + step),
                // the same diagonal along which the cells are later split into triangles.
                raster.H(i + half, j + half) =
                    Mitte(raster.H(i, j), raster.H(i + step, j + step), v, skala);
                if (i + step == s)
                    raster.H(s, j + half) = Mitte(raster.H(s, j), raster.H(s, j + step), v, skala);
                if (j + step == s)
                    raster.H(i + half, s) = Mitte(raster.H(i, s), raster.H(i + step, s), v, skala);
            }
        }
        step >>= 1;
    }
    // Applied after the last pass, so midpoints are computed from the unlimited heights. It also
    // lets the mesh choice recognise sea by equality.
    for (int j = 0; j <= s; ++j)
        for (int i = 0; i <= s; ++i)
            if (raster.H(i, j) < p.meereshoehe) raster.H(i, j) = p.meereshoehe;
}

TNetzKoerper* GenerateMountain(const TGebirgsParameter& p, int16_t reuse) {
    const int s = p.groesse;
    THoehenRaster raster(s + 1, s + 1);
    // Leaves before the wait cursor is switched on, so there is nothing to switch back.
    if (!raster.Gueltig()) {
        MessageBeep(0);
        if (TApplication* app = GetApplicationObject())
            app->ExecDialog(
                new TMeldungDialog(p.dialog, kTxtFehlerAusruf, kTxtZuWenigSpeicher, MELDUNG_STOP));
        return nullptr;
    }
    WarteCursorEin();
    BerechneHoehen(p, raster);

    auto* koerper = new TNetzKoerper();
    auto* meer = new TNetz();
    auto* land = new TNetz();
    auto* schnee = new TNetz();
    SetzeFarben(*meer, {0, 0, 0.3}, {0, 0, 0.8}, {0, 0, 0.5}, 1);
    SetzeFarben(*land, {0.3, 0.3, 0.3}, {0.8, 0.8, 0.8}, {0.5, 0.5, 0.5}, 2);
    SetzeFarben(*schnee, {0.5, 0.5, 0.5}, {1, 1, 1}, {0.5, 0.5, 0.5}, 2);
    koerper->AddNetz(meer);
    koerper->AddNetz(land);
    koerper->AddNetz(schnee);

    // Sea is tested first, so a flat triangle at sea level stays sea even if the snow line is not
    // above it. With sea 0 and snow 30, (0, 0, 5) is land, (30, 31, 40) snow and (29, 31, 40) land
    // again.
    auto netzFuer = [&](int16_t a, int16_t b, int16_t c) -> TNetz* {
        if (a == p.meereshoehe && b == p.meereshoehe && c == p.meereshoehe) return meer;
        if (a >= p.schneegrenze && b >= p.schneegrenze && c >= p.schneegrenze) return schnee;
        return land;
    };
    // Grid points are 4 apart and rows run towards negative z: size 32 covers 128 x 128 with 2048
    // triangles.
    for (int j = 0; j < s; ++j) {
        for (int i = 0; i < s; ++i) {
            int16_t h0 = raster.H(i, j), h1 = raster.H(i + 1, j);
            int16_t h2 = raster.H(i + 1, j + 1), h3 = raster.H(i, j + 1);
            TVektor p0(4.0 * i, h0, -4.0 * j), p1(4.0 * (i + 1), h1, -4.0 * j);
            TVektor p2(4.0 * (i + 1), h2, -4.0 * (j + 1)), p3(4.0 * i, h3, -4.0 * (j + 1));
            netzFuer(h0, h1, h2)->AddDreieck(p0, p1, p2, reuse);
            netzFuer(h0, h2, h3)->AddDreieck(p0, p2, p3, reuse);
        }
    }
    WarteCursorAus();
    return koerper;
}
