/*
 * Turns the linked lists of a mesh body into flat arrays and keeps them per body, so that an
 * unchanged body is not converted again. NetzFeld takes a fingerprint of the body, compares it
 * with the one kept beside the arrays and rebuilds them when the two differ. A TNetzFelderGeprueft
 * object takes these fingerprints beforehand on the worker pool, and while it lives NetzFeld uses
 * them instead. The kept arrays, the running triangle total and the number of the trusted pass are
 * shared by the whole program.
 */
#include "views/netz_felder.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "model/szene.h"
#include "views/abdruck.h"
#include "views/maler_vorrat.h"

uint64_t NetzAbdruck(TNetzKoerper& k) {
    TAbdruck a;
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        a(static_cast<const void*>(n));
        if (const TMaterial* m = n->material) {
            a(static_cast<uint64_t>(m->schattierung));
            for (const TFarbKanal& c : m->kanal) {
                a(static_cast<uint64_t>(c.aktiv));
                a(c.farbe);
            }
        }
        // The count closes the list in the fingerprint: a point moved from the end of one mesh to
        // the start of the next changes the sequence, though the positions stay in order.
        uint64_t zahl = 0;
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster(), ++zahl)
            a(p->position);
        a(zahl);
        zahl = 0;
        // The corners name the points: a triangle of other points changes the fingerprint.
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster(), ++zahl) {
            a(static_cast<const void*>(d->eckeA));
            a(static_cast<const void*>(d->eckeB));
            a(static_cast<const void*>(d->eckeC));
        }
        a(zahl);
    }
    return a.Ende();
}

namespace {

struct TEintrag {
    uint64_t abdruck = 0;
    TNetzFeld feld;
    bool gebaut = false;
    // The fingerprint taken by the check of the picture `durchgang`.
    uint64_t vorAbdruck = 0;
    // A new entry has 0 here, and so never matches a pass in progress, which is numbered from 1.
    uint64_t durchgang = 0;
};

// The picture whose check NetzFeld trusts (0: none).
uint64_t vertrauen = 0;
uint64_t durchgaenge = 0;

// Kept arrays by body; emptied when they hold more triangles than this.
constexpr size_t kHoechstensDreiecke = size_t{4} << 20;
// The entries are held by pointer so that they stay in place when the map grows: references from
// NetzFeld and the pointers gathered by the check depend on it.
std::unordered_map<const TNetzKoerper*, std::unique_ptr<TEintrag>>& Felder() {
    static std::unordered_map<const TNetzKoerper*, std::unique_ptr<TEintrag>> felder;
    return felder;
}
// Sum of Dreiecke() over the kept entries; whoever replaces or drops arrays must adjust it.
size_t gehalten = 0;

// Numbers the points of all meshes before reading any triangle, since a corner may belong to
// another mesh. With meshes of 3 and 4 points the numbers run 0 to 2 and 3 to 6.
void Baue(TNetzKoerper& k, TNetzFeld& f) {
    f = TNetzFeld{};
    size_t anzahl = 0;
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            ++anzahl;
    schnell::Tabelle<const TNetzPunkt*> nummer(anzahl);
    f.punkte.reserve(anzahl);
    for (TNetz* n = k.netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
            nummer.Hole(p, static_cast<int32_t>(f.punkte.size()));
            f.punkte.push_back(p->position);
        }
    // A corner outside the point lists still draws at its position.
    auto ecke = [&](const TNetzPunkt* p) {
        if (const int32_t* i = nummer.Finde(p)) return static_cast<uint32_t>(*i);
        // The stray point gets the next free index and is entered in the table, so further
        // triangles using it find the same number.
        const auto neu = static_cast<int32_t>(f.punkte.size());
        nummer.Hole(p, neu);
        f.punkte.push_back(p->position);
        return static_cast<uint32_t>(neu);
    };
    for (TNetz* n = k.netze; n; n = n->Naechstes()) {
        // Starts anew for each mesh: five triangles get 0, 1, 2, 0, 1.
        uint8_t z = 0;
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            f.ecken.push_back(ecke(d->eckeA));
            f.ecken.push_back(ecke(d->eckeB));
            f.ecken.push_back(ecke(d->eckeC));
            f.zaehler.push_back(z);
            z = static_cast<uint8_t>((z + 1) % 3);
        }
    }
}

} // namespace

const TNetzFeld& NetzFeld(TNetzKoerper& k) {
    auto& felder = Felder();
    std::unique_ptr<TEintrag>& e = felder[&k];
    const uint64_t a = e && vertrauen && e->durchgang == vertrauen ? e->vorAbdruck : NetzAbdruck(k);
    if (e && e->gebaut && e->abdruck == a) return e->feld;
    // The old count must go before Baue overwrites the arrays: from 100 to 120 triangles the total
    // changes by 20.
    if (e) gehalten -= e->feld.Dreiecke();
    if (!e) e = std::make_unique<TEintrag>();
    e->abdruck = a;
    e->gebaut = true;
    Baue(k, e->feld);
    gehalten += e->feld.Dreiecke();
    if (gehalten > kHoechstensDreiecke && !vertrauen) {
        // Too much kept: only this body's arrays stay. (During a checked picture the arrays
        // handed out stay; the check drops what is too much.)
        std::unique_ptr<TEintrag> dieser = std::move(e);
        // Ends the references handed out earlier for other bodies. It also destroys the slot that
        // e refers to, which is why the entry is looked up again below.
        felder.clear();
        gehalten = dieser->feld.Dreiecke();
        return (felder[&k] = std::move(dieser))->feld;
    }
    return e->feld;
}

void VergissNetzFelder() {
    Felder().clear();
    gehalten = 0;
}

TNetzFelderGeprueft::TNetzFelderGeprueft(TSzene* szene) {
    vertrauen = 0;
    if (!szene) return;
    std::vector<TNetzKoerper*> koerper;
    std::vector<TEintrag*> eintraege;
    auto& felder = Felder();
    for (TKoerper* k = szene->koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k)) {
            // All entries are made here, before the parallel part, so the workers never touch the
            // map.
            std::unique_ptr<TEintrag>& e = felder[nk];
            if (!e) e = std::make_unique<TEintrag>();
            koerper.push_back(nk);
            eintraege.push_back(e.get());
        }
    if (gehalten > kHoechstensDreiecke) {
        // Too much kept: the arrays of bodies outside this scene go first, then all.
        std::unordered_map<const TNetzKoerper*, std::unique_ptr<TEintrag>> behalten;
        gehalten = 0;
        for (TNetzKoerper* k : koerper) {
            auto it = felder.find(k);
            gehalten += it->second->feld.Dreiecke();
            behalten.emplace(k, std::move(it->second));
        }
        felder = std::move(behalten);
        if (gehalten > kHoechstensDreiecke) {
            // The scene alone exceeds the limit: its bodies keep empty entries, and NetzFeld
            // rebuilds their arrays when asked.
            for (auto& [k, e] : felder)
                e = std::make_unique<TEintrag>();
            gehalten = 0;
        }
        // The entries may have been replaced just above, so the pointers are gathered again.
        eintraege.clear();
        for (TNetzKoerper* k : koerper)
            eintraege.push_back(felder[k].get());
    }
    const uint64_t durchgang = ++durchgaenge;
    // Each worker writes only to the entry of its own body, so no lock is needed.
    JeNummer(static_cast<int>(koerper.size()), [&](int i) {
        TEintrag& e = *eintraege[static_cast<size_t>(i)];
        e.vorAbdruck = NetzAbdruck(*koerper[static_cast<size_t>(i)]);
        e.durchgang = durchgang;
    });
    // Set last, so that NetzFeld relies on the pass only when its fingerprints are there.
    vertrauen = durchgang;
}

TNetzFelderGeprueft::~TNetzFelderGeprueft() {
    vertrauen = 0;
}
