// Feeds arbitrary bytes to the script reader ("SCR 1.01" and "SCR 1.00") against a fixed
// scene: the boxes "Kiste" and "Deckel", the light "Licht", a mesh body "Lampe" in the light
// list and the camera "Kamera". A refused script leaves the scene untouched; a script that
// loads must run through all its frames and back, and save to bytes that load and save again
// unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_datei.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/script_datei.h"
#include "model/szene.h"

namespace {

TNetzKoerper* NeueKiste(const char* name, const TVektor& p, const TVektor& q) {
    auto* k = new TNetzKoerper;
    auto* netz = new TNetz;
    netz->AddQuader(q, p, 1);
    k->AddNetz(netz);
    k->SetName(name);
    return k;
}

void Aufbauen(TSzene& szene) {
    TNetzKoerper* kiste = NeueKiste("Kiste", {0, 0, 0}, {10, 20, 30});
    TNetzKoerper* deckel = NeueKiste("Deckel", {0, 30, 0}, {10, 35, 30});
    szene.AddKoerper(deckel);
    szene.AddKoerper(kiste);
    Hierarchie::Verknuepfe(&kiste->hierarchie, &deckel->hierarchie);
    szene.lichter->SetName("Licht");
    szene.AddLicht(NeueKiste("Lampe", {40, 40, 40}, {42, 42, 42}));
    szene.kamera.SetName("Kamera");
    szene.bildAnzahl = 30;
}

bool OhneEreignisse(TSzene& szene) {
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (k->ereignisse) return false;
    for (TKoerper* l = szene.lichter; l; l = l->Naechster())
        if (l->ereignisse) return false;
    return !szene.kamera.ereignisse && szene.bildAnzahl == 30;
}

std::vector<uint8_t> Gespeichert(TSzene& szene) {
    if (ScriptSpeichern(szene, FuzzZiel()) != 1) __builtin_trap();
    return FuzzZielInhalt();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    TSzene szene;
    Aufbauen(szene);
    const char* pfad = FuzzDatei(daten, groesse);
    if (!*pfad) return 0;
    if (!ScriptLaden(szene, pfad)) {
        if (!*ScriptLadeFehler() || !OhneEreignisse(szene)) __builtin_trap();
        return 0;
    }
    // Every frame forward, then straight back to the first.
    for (int16_t n = 1; n < szene.bildAnzahl && n < 400; ++n)
        SetFrame(szene, n);
    SetFrame(szene, 0);

    const std::vector<uint8_t> erste = Gespeichert(szene);
    TSzene zweite;
    Aufbauen(zweite);
    if (!ScriptLaden(zweite, FuzzZiel())) __builtin_trap();
    if (Gespeichert(zweite) != erste) __builtin_trap();
    return 0;
}
