#include "generators/netz_teilung.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"

namespace {

template <class T> void Verkette(T*& kopf, const std::vector<T*>& knoten) {
    kopf = knoten.empty() ? nullptr : knoten.front();
    for (std::size_t i = 0; i < knoten.size(); ++i) {
        knoten[i]->vorgaenger = i ? knoten[i - 1] : nullptr;
        knoten[i]->nachfolger = i + 1 < knoten.size() ? knoten[i + 1] : nullptr;
    }
}

// One piece of a split mesh: its triangles in order and, per point of the old mesh, the
// point it uses in this piece.
struct TStueck {
    std::vector<TNetzDreieck*> dreiecke;
    std::unordered_map<TNetzPunkt*, TNetzPunkt*> punkte;
};

void Teile(TNetzKoerper& koerper, TNetz* netz, int32_t grenze) {
    std::unordered_map<TNetzPunkt*, std::size_t> rang;
    std::vector<TNetzPunkt*> allePunkte;
    for (TNetzPunkt* p = netz->punkte; p; p = p->Naechster()) {
        rang.emplace(p, allePunkte.size());
        allePunkte.push_back(p);
    }

    // Fill each piece up to the bound, in the order of the triangle list.
    std::vector<TStueck> stuecke(1);
    std::unordered_map<TNetzPunkt*, bool> vergeben;
    for (TNetzDreieck* d = netz->dreiecke; d; d = d->Naechster()) {
        TNetzPunkt* ecken[3] = {d->eckeA, d->eckeB, d->eckeC};
        auto neue = [&](const TStueck& s) {
            int n = 0;
            for (int i = 0; i < 3; ++i)
                if (!s.punkte.count(ecken[i]) && std::find(ecken, ecken + i, ecken[i]) == ecken + i)
                    ++n;
            return n;
        };
        if (static_cast<int32_t>(stuecke.back().dreiecke.size()) >= grenze ||
            static_cast<int32_t>(stuecke.back().punkte.size()) + neue(stuecke.back()) > grenze)
            stuecke.emplace_back();
        TStueck& s = stuecke.back();
        for (TNetzPunkt*& e : ecken) {
            auto [it, neu] = s.punkte.emplace(e, e);
            if (neu) {
                // The first piece that uses a point takes it; the others get copies.
                if (vergeben[e]) {
                    it->second = new TNetzPunkt(e->position);
                    it->second->normale = e->normale;
                }
                vergeben[e] = true;
            }
            e = it->second;
        }
        d->eckeA = ecken[0];
        d->eckeB = ecken[1];
        d->eckeC = ecken[2];
        s.dreiecke.push_back(d);
    }
    for (TNetzPunkt* p : allePunkte)
        if (!vergeben[p]) delete p;

    // The pieces follow each other in the body where the mesh was.
    TNetz* vorher = netz;
    for (std::size_t i = 0; i < stuecke.size(); ++i) {
        TStueck& s = stuecke[i];
        TNetz* ziel = netz;
        if (i) {
            ziel = new TNetz();
            *ziel->material = *netz->material;
            ziel->vorgaenger = vorher;
            ziel->nachfolger = vorher->nachfolger;
            if (vorher->nachfolger) vorher->nachfolger->vorgaenger = ziel;
            vorher->nachfolger = ziel;
            vorher = ziel;
        }
        // Points in the order of the old list.
        std::vector<std::pair<std::size_t, TNetzPunkt*>> geordnet;
        for (auto [alt, neu] : s.punkte)
            geordnet.emplace_back(rang[alt], neu);
        std::sort(geordnet.begin(), geordnet.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TNetzPunkt*> punkte;
        for (auto& [r, p] : geordnet)
            punkte.push_back(p);
        Verkette(ziel->punkte, punkte);
        Verkette(ziel->dreiecke, s.dreiecke);
        ziel->SetDirty();
    }
    koerper.SetGeaendert();
}

} // namespace

void TeileGrosseNetze(TNetzKoerper& koerper, int32_t grenze) {
    if (grenze < 3) return;
    for (TNetz* n = koerper.netze; n;) {
        TNetz* weiter = n->Naechstes();
        if (n->AnzahlPunkte() > grenze || n->AnzahlDreiecke() > grenze) Teile(koerper, n, grenze);
        n = weiter;
    }
}
