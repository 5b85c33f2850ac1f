// Builds the sample scenes that ship with the programs: the material editor's preview scene
// and a few demo scenes.
//
//   make_samples <directory>          writes the scenes into the directory
//   make_samples --check <directory>  compares the files there with what would be written
//                                     and loads each back (exit status 1 on a difference)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "generators/grundkoerper.h"
#include "generators/kugel.h"
#include "model/ereignis.h"
#include "model/material.h"
#include "model/netz.h"
#include "model/szene.h"

namespace {

// Colours every mesh of a body: diffuse and the plain colour, with a white highlight.
void Faerbe(TNetzKoerper* k, double r, double g, double b, int16_t phong = 1) {
    for (TNetz* n = k->netze; n; n = n->Naechstes()) {
        TMaterial& m = *n->material;
        m.schattierung = phong ? 2 : 1;
        m.kanal[kKanalFarbe] = {1, {r, g, b}};
        m.kanal[kKanalDiffus] = {1, {r, g, b}};
        m.kanal[kKanalSpecular] = {1, {0.8, 0.8, 0.8}};
        m.kanal[kKanalFokus] = {1, {0.6, 0.6, 0.6}};
    }
}

// Puts a body into the scene at a position and gives it a unique name.
TNetzKoerper* Stelle(TSzene& s, TNetzKoerper* k, const char* name, double x, double y, double z) {
    k->Translate(x, y, z);
    k->pivot.SetUrsprung(k->GetMitte());
    s.AddKoerper(k);
    s.EindeutigerName(k, name);
    return k;
}

TLichtquelle* Licht(TSzene& s, double x, double y, double z, double r, double g, double b) {
    auto* l = new TLichtquelle(x, y, z, r, g, b);
    l->an = 1;
    s.AddLicht(l);
    s.EindeutigerName(l, "Lichtquelle");
    return l;
}

void Kamera(TSzene& s, double x, double y, double z, const TVektor& ziel, int16_t breite,
            int16_t hoehe) {
    s.kamera.SetName("Kamera");
    s.kamera.SetKameraposition(x, y, z);
    s.kamera.SetReferenzvektor(ziel - TVektor(x, y, z));
    s.kamera.SetAufloesung(breite, hoehe);
}

// The first light of a new scene, renamed.
void ErstesLicht(TSzene& s, double x, double y, double z) {
    auto* licht = static_cast<TLichtquelle*>(s.lichter);
    licht->SetLichtposition(x, y, z);
    licht->SetReferenzvektor(TVektor(-x, -y, -z));
    s.EindeutigerName(s.lichter, "Lichtquelle");
}

// The material editor's preview: the body named "PREVIEW" takes the edited material.
std::unique_ptr<TSzene> Vorschau() {
    auto s = std::make_unique<TSzene>();
    s->SetName("Preview");
    ErstesLicht(*s, 120, 160, 200);
    auto* kugel = Stelle(*s, new TKugelKoerper(40, 24), "Kugel", 0, 40, 0);
    kugel->SetName("PREVIEW");
    Faerbe(Stelle(*s, new TQuader(0, -5, 0, 240, 10, 240), "Boden", 0, 0, 0), 0.6, 0.6, 0.6, 0);
    Faerbe(Stelle(*s, new TQuader(0, 60, -125, 240, 130, 10), "Wand", 0, 0, 0), 0.3, 0.4, 0.6, 0);
    Kamera(*s, 0, 75, 215, TVektor(0, 38, 0), 80, 60);
    s->welt.SetHintergrundfarbe(0.15, 0.15, 0.2);
    return s;
}

// Boxes and spheres under a spot light, with a small hierarchy: the top box and the sphere on
// it follow the lower box.
std::unique_ptr<TSzene> Kisten() {
    auto s = std::make_unique<TSzene>();
    s->SetName("Kisten");
    ErstesLicht(*s, 150, 200, 150);
    auto* boden = Stelle(*s, new TQuader(0, -5, 0, 400, 10, 400), "Boden", 0, 0, 0);
    Faerbe(boden, 0.5, 0.5, 0.45, 0);
    auto* unten = Stelle(*s, new TQuader(0, 30, 0, 60, 60, 60), "Kiste", -60, 0, 0);
    Faerbe(unten, 0.8, 0.3, 0.2, 0);
    auto* oben = Stelle(*s, new TQuader(0, 80, 0, 40, 40, 40), "Kiste", -60, 0, 0);
    Faerbe(oben, 0.9, 0.7, 0.2, 0);
    auto* kugel = Stelle(*s, new TKugelKoerper(20, 20), "Kugel", -60, 120, 0);
    Faerbe(kugel, 0.2, 0.4, 0.9);
    auto* zweite = Stelle(*s, new TKugelKoerper(35, 24), "Kugel", 70, 35, 30);
    Faerbe(zweite, 0.9, 0.9, 0.9);
    zweite->netze->material->kanal[kKanalVerspiegelung] = {1, {0.6, 0.6, 0.6}};
    Hierarchie::Verknuepfe(&unten->hierarchie, &oben->hierarchie);
    Hierarchie::Verknuepfe(&oben->hierarchie, &kugel->hierarchie);

    auto* spot = Licht(*s, 0, 300, 0, 1.0, 0.95, 0.8);
    spot->spot = 1;
    spot->leuchtwinkel = 0.5;
    spot->SetReferenzvektor(TVektor(0, -300, 0));
    Kamera(*s, 160, 140, 320, TVektor(0, 40, 0), 320, 240);
    s->welt.SetHintergrundfarbe(0.1, 0.1, 0.15);
    return s;
}

// A torus around a cylinder, with a cone and a pyramid, lit by a range light.
std::unique_ptr<TSzene> Torus() {
    auto s = std::make_unique<TSzene>();
    s->SetName("Torus");
    ErstesLicht(*s, -150, 250, 200);
    Faerbe(Stelle(*s, new TQuader(0, -5, 0, 500, 10, 500), "Boden", 0, 0, 0), 0.4, 0.5, 0.4, 0);
    auto* torus = new TTorus(60, 15, 36, 18);
    torus->RotateEigen(1.5707963267948966, 0, 0); // ring in the floor's plane
    Stelle(*s, torus, "Torus", 0, 15, 0);
    Faerbe(torus, 0.9, 0.6, 0.1);
    auto* zylinder = Stelle(*s, new TZylinder(120, 20, 24), "Zylinder", 0, 60, 0);
    Faerbe(zylinder, 0.3, 0.3, 0.8);
    Faerbe(Stelle(*s, new TKegel(80, 30, 30, 24), "Kegel", 140, 0, -40), 0.8, 0.2, 0.2, 0);
    Faerbe(Stelle(*s, new TPyramide(70, 40), "Pyramide", -140, 0, -40), 0.9, 0.85, 0.5, 0);
    Hierarchie::Verknuepfe(&zylinder->hierarchie, &torus->hierarchie);

    auto* nah = Licht(*s, 0, 150, 120, 0.8, 0.8, 1.0);
    nah->reichweiteAktiv = 1;
    nah->reichweite = 250.0;
    Kamera(*s, 0, 180, 380, TVektor(0, 40, 0), 320, 240);
    s->welt.SetHintergrundfarbe(0.05, 0.05, 0.1);
    return s;
}

// The script of the box scene: the mirror sphere rolls forward while the stack of boxes
// turns half a turn, over eight frames.
void KistenScript(TSzene& s) {
    s.bildAnzahl = 8;
    if (TKoerper* kugel = s.FindeObjekt("Kugel 2")) {
        kugel->ereignisse = new TEreignisliste;
        auto* weg = new TTranslationsereignis;
        weg->start = 0;
        weg->ende = 7;
        weg->verschiebung = {-40, 0, 60};
        kugel->ereignisse->translationen.Anhaengen(weg);
    }
    if (TKoerper* kiste = s.FindeObjekt("Kiste 1")) {
        kiste->ereignisse = new TEreignisliste;
        auto* drehung = new TRotationsereignis;
        drehung->start = 0;
        drehung->ende = 7;
        drehung->winkel = {0, 3.141592653589793, 0};
        kiste->ereignisse->rotationen.Anhaengen(drehung);
    }
}

struct Probe {
    const char* datei;
    std::function<std::unique_ptr<TSzene>()> baue;
};

const Probe kProben[] = {
    {"preview.szn", Vorschau},
    {"demo_kisten.szn", Kisten},
    {"demo_torus.szn", Torus},
};

std::vector<char> Inhalt(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    bool pruefen = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !pruefen) {
        std::fprintf(stderr, "usage: make_samples [--check] <directory>\n");
        return 2;
    }
    const std::string verzeichnis = argv[argc - 1];
    RegistriereAltKugel();

    int fehler = 0;
    for (const Probe& p : kProben) {
        const std::string ziel = verzeichnis + "/" + p.datei;
        auto szene = p.baue();
        if (!pruefen) {
            if (!szene->SzeneSpeichern(ziel.c_str())) {
                std::fprintf(stderr, "%s: cannot write\n", ziel.c_str());
                ++fehler;
            }
            continue;
        }
        // The bytes the writer would produce, compared with the file.
        char* puffer = nullptr;
        size_t groesse = 0;
        FILE* speicher = open_memstream(&puffer, &groesse);
        int16_t geschrieben = speicher && szene->SchreibeSzene(speicher);
        if (speicher) std::fclose(speicher);
        bool gleich = geschrieben && std::vector<char>(puffer, puffer + groesse) == Inhalt(ziel);
        std::free(puffer);
        int16_t ok = 0;
        TSzene geladen(ziel.c_str(), ok);
        if (!gleich || !ok) {
            std::fprintf(stderr, "%s: %s\n", ziel.c_str(),
                         !ok ? geladen.LadeFehler() : "differs from the generator's output");
            ++fehler;
        }
    }
    // The box scene's script: written, or read back onto the scene.
    const std::string script = verzeichnis + "/demo_kisten.scr";
    auto kisten = Kisten();
    if (!pruefen) {
        KistenScript(*kisten);
        if (!kisten->ScriptSpeichern(script.c_str())) {
            std::fprintf(stderr, "%s: cannot write\n", script.c_str());
            ++fehler;
        }
    } else if (!kisten->ScriptLaden(script.c_str()) || kisten->bildAnzahl != 8) {
        std::fprintf(stderr, "%s: cannot be read onto its scene\n", script.c_str());
        ++fehler;
    }
    return fehler ? 1 : 0;
}
