/*
 * Builds a sphere as one mesh of rings along the x axis. The constructor and Read both go through
 * ErzeugeKugelNetz, which discards the body's meshes and builds around the origin; Read then moves
 * the result to the stored centre. RegistriereAltKugel sets the factory pointer through which such
 * bodies can be created.
 */
#include "generators/kugel.h"

#include <cmath>
#include <vector>

#include "generators/grundkoerper.h"
#include "model/binaerdatei.h"
#include "model/material.h"
#include "model/szene.h"

namespace {

constexpr int16_t kAltKugelSchritte = 10;

TNetzKoerper* NeueAltKugel() {
    return new TKugelKoerper();
}

} // namespace

TKugelKoerper::TKugelKoerper(double r, int16_t n) {
    ErzeugeKugelNetz(*this, r, n);
}

void ErzeugeKugelNetz(TKugelKoerper& kugel, double r, int16_t n) {
    kugel.LoescheNetze();
    kugel.zentrum = TVektor(0.0, 0.0, 0.0);
    kugel.radius = r;
    auto* netz = new TNetz();
    kugel.AddNetz(netz);
    // The mesh is already attached, so n < 1 leaves one empty mesh and nothing is divided by n.
    if (n < 1) return;

    // Rings from the pole at +x (i = 0) to the pole at -x (i = n), n points each.
    std::vector<TNetzPunkt*> p(static_cast<size_t>(n + 1) * n);
    TNetzPunkt* letzter = nullptr;
    const TVektor& c = kugel.zentrum;
    for (int i = 0; i <= n; ++i) {
        double t = kKreiszahl * i / n;
        for (int j = 0; j < n; ++j) {
            double w = 2.0 * kKreiszahl * j / n;
            p[static_cast<size_t>(i) * n + j] =
                HaengePunktAn(*netz, letzter,
                              TVektor(c.a + r * std::cos(t), c.b + r * std::sin(t) * std::cos(w),
                                      c.c + r * std::sin(t) * std::sin(w)));
        }
    }
    auto P = [&](int i, int j) { return p[static_cast<size_t>(i) * n + j]; };
    TNetzDreieck* letztes = nullptr;
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            int jm = j == 0 ? n - 1 : j - 1;
            // At i = 1 this triangle has two corners in the pole, and at i = n the next one has,
            // so 2n of the 2n * n triangles have no area.
            HaengeDreieckAn(*netz, letztes, P(i - 1, j), P(i - 1, jm), P(i, j));
            HaengeDreieckAn(*netz, letztes, P(i - 1, jm), P(i, jm), P(i, j));
        }
    }
    netz->SetDirty();
    kugel.SetGeaendert();
}

int16_t TKugelKoerper::Read(FILE* datei) {
    if (!TKoerper::Read(datei)) return 0;
    typ = kTypNetzKoerper;
    TVektor mitte;
    double r = 0.0;
    if (!LeseVektor(datei, mitte) || !LeseDouble(datei, r)) return 0;
    if (!std::isfinite(mitte.a) || !std::isfinite(mitte.b) || !std::isfinite(mitte.c) ||
        !std::isfinite(r))
        return 0;
    // The builder sets zentrum back to the origin, so the move must follow it. It also leaves a
    // first mesh in place for the material read below.
    ErzeugeKugelNetz(*this, r, kAltKugelSchritte);
    Translate(mitte.a, mitte.b, mitte.c);
    return netze->material->ReadAlt(datei);
}

void RegistriereAltKugel() {
    altKugelFabrik = NeueAltKugel;
}
