#pragma once
// Small scenes for the ray tracer's tests: flat quads and boxes with chosen materials, a scene
// without the default light, a camera aimed at a point, and a recorder for the job's hooks.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/bitmap_datei.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "model/testverzeichnis_test.h"
#include "raytrace/dienste.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"

// A material that only shows what a test switches on.
inline void LeeresMaterial(TMaterial& m) {
    for (auto& k : m.kanal)
        k.aktiv = 0;
}

inline TNetz* NeuesNetz(TNetzKoerper* k) {
    auto* n = new TNetz;
    LeeresMaterial(*n->material);
    k->AddNetz(n);
    return n;
}

// A quad p1..p4 (counter-clockwise seen from the side its normal points to) as one body.
inline TNetzKoerper* Viereck(TSzene& s, const TVektor& p1, const TVektor& p2, const TVektor& p3,
                             const TVektor& p4, TNetz** netz = nullptr) {
    auto* k = new TNetzKoerper;
    TNetz* n = NeuesNetz(k);
    n->AddViereck(p1, p2, p3, p4, 1);
    s.AddKoerper(k);
    if (netz) *netz = n;
    return k;
}

// A square of side 2 r in the plane z = h, centred at (cx, cy), normal +z.
inline TNetzKoerper* BodenQuadrat(TSzene& s, double cx, double cy, double h, double r,
                                  TNetz** netz = nullptr) {
    return Viereck(s, {cx - r, cy - r, h}, {cx + r, cy - r, h}, {cx + r, cy + r, h},
                   {cx - r, cy + r, h}, netz);
}

inline TNetzKoerper* Quader(TSzene& s, const TVektor& p, const TVektor& q, TNetz** netz = nullptr) {
    auto* k = new TNetzKoerper;
    TNetz* n = NeuesNetz(k);
    n->AddQuader(p, q, 0);
    s.AddKoerper(k);
    if (netz) *netz = n;
    return k;
}

inline void OhneLichter(TSzene& s) {
    while (TKoerper* l = s.lichter) {
        Ausketten(s.lichter, l);
        delete l;
    }
}

inline TLichtquelle* Licht(TSzene& s, const TVektor& p, const TVektor& farbe = {1, 1, 1}) {
    auto* l = new TLichtquelle(p.a, p.b, p.c, farbe.a, farbe.b, farbe.c);
    l->an = 1;
    s.AddLicht(l);
    return l;
}

inline void Kamera(TSzene& s, const TVektor& position, const TVektor& ziel, double winkel = 46) {
    s.kamera.SetKameraposition(position.a, position.b, position.c);
    s.kamera.SetReferenzvektor(ziel - position);
    s.kamera.SetBildwinkel(winkel);
}

inline void Kanal(TNetz* n, MaterialKanal k, const TVektor& farbe) {
    n->material->kanal[k].aktiv = 1;
    n->material->kanal[k].farbe = farbe;
}

// Writes a 24-bit BMP whose pixel (x, y) has the colour f(x, y).
template <typename F> bool SchreibeBmp(const std::string& pfad, int b, int h, F f) {
    int16_t bb = static_cast<int16_t>(b), hh = static_cast<int16_t>(h), t = 24, ok = 0;
    TBitmapDatei d(pfad.c_str(), "w", bb, hh, t, ok);
    if (!ok) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < b; ++x) {
            uint8_t rgb[3];
            f(x, y, rgb);
            d.SchreibePixel(x, y, rgb[0], rgb[1], rgb[2], ok);
        }
    return d.Schliesse() == 1;
}

struct Bild {
    int breite = 0, hoehe = 0, tiefe = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, row 0 first (the file's first row)
    std::vector<uint8_t> index;

    const uint8_t* Pixel(int x, int y) const { return &rgb[3 * (y * breite + x)]; }
};

// Reads a BMP through the file object; an 8-bit file gives its indices and the palette colours.
inline bool LiesBmp(const std::string& pfad, Bild& bild) {
    int16_t b = 0, h = 0, t = 0, ok = 0;
    TBitmapDatei d(pfad.c_str(), "r", b, h, t, ok);
    if (!ok) return false;
    bild.breite = b;
    bild.hoehe = h;
    bild.tiefe = t;
    bild.rgb.assign(3 * b * h, 0);
    bild.index.assign(b * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < b; ++x) {
            uint8_t* p = &bild.rgb[3 * (y * b + x)];
            if (t == 8) {
                uint8_t i = 0;
                d.LiesIndex(x, y, i, ok);
                bild.index[y * b + x] = i;
                d.LiesPalette(i, p[0], p[1], p[2], ok);
            } else {
                d.LiesPixel(x, y, p[0], p[1], p[2], ok);
            }
            if (!ok) return false;
        }
    return true;
}

// Records what the job shows through its hooks; the hooks go back to their defaults with it.
class DiensteProtokoll {
public:
    DiensteProtokoll() {
        aktiv_ = this;
        raytraceFortschrittOeffnen = [](TWindowsObject*) -> TFortschrittsAnzeige* {
            ++aktiv_->fensterGeoeffnet;
            return new Anzeige;
        };
        raytraceMeldung = [](TWindowsObject*, int, const char* text, int art) {
            aktiv_->meldungen.push_back(text);
            aktiv_->icons.push_back(art);
        };
        raytraceNachricht = [] {
            ++aktiv_->nachrichten;
            if (aktiv_->beiNachricht) aktiv_->beiNachricht(aktiv_->nachrichten);
        };
        raytraceHandleAnzahl = [](unsigned n) {
            aktiv_->handleWuensche.push_back(n);
            return n;
        };
    }
    ~DiensteProtokoll() {
        RaytraceDiensteZuruecksetzen();
        aktiv_ = nullptr;
    }

    std::vector<std::string> texte;
    std::vector<std::string> meldungen;
    std::vector<int> icons;
    std::vector<unsigned> handleWuensche;
    int fensterGeoeffnet = 0;
    int nachrichten = 0;
    void (*beiNachricht)(int anzahl) = nullptr;

    static DiensteProtokoll* aktiv_;

private:
    class Anzeige : public TFortschrittsAnzeige {
    public:
        void Text(const char* t) override { aktiv_->texte.push_back(t); }
    };
};

inline DiensteProtokoll* DiensteProtokoll::aktiv_ = nullptr;

// A scene without lights, options, a job and a folder of its own for every test.
struct RaytracerTest : ::testing::Test {
    TestVerzeichnis dir;
    TSzene szene;
    TRenderOptionen optionen;
    DiensteProtokoll protokoll;
    std::unique_ptr<TRaytracer> job;

    void SetUp() override { OhneLichter(szene); }
    void TearDown() override { job.reset(); }

    std::string Ziel() const { return dir.Datei("bild.bmp"); }

    TRaytracer& Job(int16_t frame = -1, int16_t pumpe = 0, const std::string& ziel = "") {
        job = std::make_unique<TRaytracer>(nullptr, &szene, &optionen, 1, pumpe,
                                           (ziel.empty() ? Ziel() : ziel).c_str(), "", frame);
        return *job;
    }
    TRaytracer& Vorbereitet() {
        TRaytracer& j = Job();
        int16_t ok = 0;
        j.Vorbereiten(ok);
        EXPECT_EQ(ok, 1);
        return j;
    }
    // The colour seen along one ray of a prepared job.
    TVektor Farbe(const TVektor& start, const TVektor& richtung) {
        TTreffer t;
        TStrahl s;
        s.start = start;
        s.direction = richtung;
        job->StrahlVerfolgen(&szene, s, t);
        return t.colour;
    }
    void Rendere(int16_t& ok, int16_t& done, int16_t frame = -1) {
        TRaytracer& j = Job(frame);
        j.Vorbereiten(ok);
        ASSERT_EQ(ok, 1);
        j.Zwischenschritt();
        j.BildBerechnen(ok, done);
    }
    // A red glowing wall filling the view of a camera looking down at it.
    void RoteWand() {
        TNetz* n = nullptr;
        BodenQuadrat(szene, 0, 0, 0, 100, &n);
        Kanal(n, kKanalEigenfarbe, {1, 0, 0});
        Kamera(szene, {0, 0, 10}, {0, 0, 0});
    }
};

inline void ErwarteFarbe(const TVektor& f, const TVektor& e, double tol = 1e-9) {
    EXPECT_NEAR(f.a, e.a, tol);
    EXPECT_NEAR(f.b, e.b, tol);
    EXPECT_NEAR(f.c, e.c, tol);
}
