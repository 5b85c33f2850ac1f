#pragma once
// What the DXF tests share: drawings written compactly ("0|SECTION|2|ENTITIES|..." with "|"
// between the lines), an import of such text into a scene with the messages it showed, and
// the triangles of a body as sorted corner lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dxf/dxf_import.h"
#include "dxf/dxf_meldung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/szene.h"

namespace dxf_test {

// The lines of the compact form, each ended by a line feed.
inline std::string Zeilen(const std::string& kompakt) {
    std::string aus;
    std::size_t anfang = 0;
    for (;;) {
        std::size_t ende = kompakt.find('|', anfang);
        aus += kompakt.substr(anfang, ende - anfang) + "\n";
        if (ende == std::string::npos) break;
        anfang = ende + 1;
    }
    return aus;
}

// A whole drawing around the given ENTITIES content (compact form, without the section).
inline std::string Zeichnung(const std::string& entities, const std::string& vorher = "") {
    std::string s = vorher.empty() ? "" : vorher + "|";
    return Zeilen(s + "0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF");
}

inline std::vector<int>& Meldungen() {
    static std::vector<int> liste;
    return liste;
}

// Records the text id of every message instead of showing it.
class DxfTest : public ::testing::Test {
protected:
    void SetUp() override {
        Meldungen().clear();
        dxfMeldung = [](TWindowsObject*, int, int text) { Meldungen().push_back(text); };
    }
    void TearDown() override {
        dxfMeldung = DxfStandardMeldung;
        delete szene;
    }

    // Imports the text into the test's scene (made by the first import); the result of Import.
    int16_t Importiere(const std::string& text, int64_t grenze = 0) {
        std::string kopie = text;
        FILE* f = kopie.empty() ? std::tmpfile() : fmemopen(kopie.data(), kopie.size(), "rb");
        TDxfImport import(nullptr, nullptr);
        if (grenze) import.grenze = grenze;
        int16_t ok = import.Import(szene, f);
        std::fclose(f);
        return ok;
    }

    TNetzKoerper* Koerper(const char* name) const {
        return szene ? dynamic_cast<TNetzKoerper*>(szene->FindeKoerper(name)) : nullptr;
    }
    int AnzahlKoerper() const { return szene ? szene->AnzahlKoerper() : 0; }

    TSzene* szene = nullptr;
};

using Ecke = std::array<double, 3>;
using Flaeche = std::array<Ecke, 3>;

inline Ecke Gerundet(const TVektor& v) {
    auto r = [](double x) {
        double y = std::round(x * 1e6) / 1e6;
        return y == 0.0 ? 0.0 : y;
    };
    return {r(v.a), r(v.b), r(v.c)};
}

// Every triangle of the body's meshes, each turned so that its smallest corner comes first
// (orientation kept), the list sorted.
inline std::vector<Flaeche> Dreiecke(TNetzKoerper* k) {
    std::vector<Flaeche> aus;
    if (!k) return aus;
    for (TNetz* n = k->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            Flaeche f = {Gerundet(d->eckeA->position), Gerundet(d->eckeB->position),
                         Gerundet(d->eckeC->position)};
            std::size_t kleinste = std::min_element(f.begin(), f.end()) - f.begin();
            std::rotate(f.begin(), f.begin() + kleinste, f.end());
            aus.push_back(f);
        }
    std::sort(aus.begin(), aus.end());
    return aus;
}

inline int AnzahlDreiecke(TNetzKoerper* k) {
    int n = 0;
    for (TNetz* m = k ? k->netze : nullptr; m; m = m->Naechstes())
        n += m->AnzahlDreiecke();
    return n;
}

} // namespace dxf_test

namespace dxf_test {

// A reference triangle on layer REF with the DXF corners (0, 0, 0), (1, 0, 0), (0, 1, 0). The
// import swaps the axes and centres the drawing; with it in the drawing, RefDreiecke gives a
// body's triangles back in DXF coordinates.
inline const char* kRef = "0|3DFACE|8|REF|10|0|20|0|30|0|11|1|21|0|31|0|12|0|22|1|32|0|13|0|23|"
                          "1|33|0";

class RefTest : public DxfTest {
protected:
    // Imports the entities (compact form) with the reference triangle in front.
    int16_t ImportiereMitRef(const std::string& entities, const std::string& vorher = "") {
        return Importiere(Zeichnung(std::string(kRef) + "|" + entities, vorher));
    }
    // The body of the layer (first import: "<layer> 1").
    TNetzKoerper* Layer(const std::string& layer) const { return Koerper((layer + " 1").c_str()); }
    // The body's triangles in DXF coordinates.
    std::vector<Flaeche> RefDreiecke(const std::string& layer) const {
        TNetzKoerper* ref = Layer("REF");
        TNetzKoerper* k = Layer(layer);
        if (!ref || !k) return {};
        TVektor min, max;
        ref->GetGrenzen(min, max);
        // The reference box in scene axes before the move: x 0..1, y 0, z -1..0.
        const TVektor t = min - TVektor(0, 0, -1);
        std::vector<Flaeche> aus;
        for (TNetz* n = k->netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                Flaeche f;
                TNetzPunkt* ecken[3] = {d->eckeA, d->eckeB, d->eckeC};
                for (int i = 0; i < 3; ++i) {
                    TVektor p = ecken[i]->position - t;
                    f[i] = Gerundet(TVektor(p.a, -p.c, p.b));
                }
                std::size_t kleinste = std::min_element(f.begin(), f.end()) - f.begin();
                std::rotate(f.begin(), f.begin() + kleinste, f.end());
                aus.push_back(f);
            }
        std::sort(aus.begin(), aus.end());
        return aus;
    }
    // The body's bounding box in DXF coordinates.
    void RefGrenzen(const std::string& layer, Ecke& min, Ecke& max) const {
        min = {1e300, 1e300, 1e300};
        max = {-1e300, -1e300, -1e300};
        for (const Flaeche& f : RefDreiecke(layer))
            for (const Ecke& e : f)
                for (int i = 0; i < 3; ++i) {
                    min[i] = std::min(min[i], e[i]);
                    max[i] = std::max(max[i], e[i]);
                }
    }
};

} // namespace dxf_test
