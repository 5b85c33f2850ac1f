/*
 * Turns the scene's mesh bodies into one list of triangles in painting order, with a colour for
 * each, and redoes only what has changed. Reihenfolge pairs each body with its kept copy, compares
 * fingerprints, rebuilds and sorts copies on the worker pool, then merges the sorted meshes
 * through a heap on the calling thread. Farben shades that list, so Reihenfolge must run first; it
 * also marks the colours as stale whenever it makes a new list. The triangle and mesh pointers in
 * the list belong to the copies and end with them.
 */
#include "views/maler_vorrat.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <thread>
#include <unordered_map>
#include <utility>

#include "model/material.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "model/sortierung.h"
#include "model/szene.h"
#include "raytrace/arbeiter.h"
#include "raytrace/schattierung.h"
#include "views/abdruck.h"
#include "views/netz_felder.h"

// Calls of f may overlap on several threads and come in no fixed order, so each may write only to
// data of its own number. With n of zero or less nothing runs.
void JeNummer(int n, const std::function<void(int)>& f) {
    if (n <= 0) return;
    // Worked out once, on the first call. The calling thread works too, so 8 cores ask the pool
    // for 7 threads; an unknown core count is reported as 0 and asks for none.
    static const int faeden = [] {
        const unsigned kerne = std::thread::hardware_concurrency();
        return TArbeiterPool::Gemeinsam().Bereitstellen(kerne > 1 ? static_cast<int>(kerne) - 1
                                                                  : 0);
    }();
    // Waking the pool's threads costs more than a few chunks of work.
    ParallelFuer(n >= 4 ? faeden + 1 : 1, n, f);
}

// The chunk count is rounded up and the last chunk cut at n: 10 items in chunks of 4 give 0 to 4,
// 4 to 8 and 8 to 10, with the end excluded. stueck must not be 0.
size_t JeStueck(size_t n, size_t stueck, const std::function<void(size_t, size_t, size_t)>& f) {
    const size_t stuecke = (n + stueck - 1) / stueck;
    JeNummer(static_cast<int>(stuecke), [&](int s) {
        const size_t von = static_cast<size_t>(s) * stueck;
        f(static_cast<size_t>(s), von, std::min(n, von + stueck));
    });
    return stuecke;
}

namespace {

double Koordinate(const TVektor& p, int16_t modus) {
    return modus == kSortY ? p.b : modus == kSortZ ? p.c : p.a;
}

// Values beyond 1.0 wrap instead of saturating: 2.0 gives 510, whose low 8 bits are 254. The
// negated range test also catches NaN, and it keeps the cast to int32_t within range.
BYTE Kanal(double wert) {
    const double v = wert * 255.0;
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<BYTE>(static_cast<int32_t>(v) & 0xFF);
}

} // namespace

// Compares the doubles bit by bit, so a NaN equals itself and does not force a new sort on every
// redraw. The view point and direction count only in the depth mode, because the other modes do
// not use them.
bool TMalerVorrat::TOrdnung::operator==(const TOrdnung& o) const {
    auto gleich = [](const TVektor& x, const TVektor& y) {
        return std::memcmp(&x.a, &y.a, sizeof(double)) == 0 &&
               std::memcmp(&x.b, &y.b, sizeof(double)) == 0 &&
               std::memcmp(&x.c, &y.c, sizeof(double)) == 0;
    };
    return modus == o.modus && richtung == o.richtung && spaeterVorn == o.spaeterVorn &&
           (modus != kSortTiefe || (gleich(punkt, o.punkt) && gleich(blick, o.blick)));
}

// One body's welded copy and its sorted triangles. quelle serves only as a key for finding the
// copy again. The pointers in teile lead into koerper, and ecken indexes punkte, so these three
// are replaced or cleared together.
struct TMalerVorrat::TKopie {
    const TKoerper* quelle = nullptr;
    uint64_t abdruck = 0;
    uint64_t fassung = 0;
    // Set on a worker thread and read afterwards on the calling thread, which hands out the
    // version numbers.
    bool neu = false;
    std::unique_ptr<TNetzKoerper> koerper;
    std::vector<TVektor> punkte;
    // A mesh of the copy that has triangles.
    struct TTeil {
        TNetz* netz = nullptr;
        std::vector<TNetzDreieck*> dreiecke; // list order after welding
        std::vector<uint32_t> ecken;         // three per triangle, into punkte
        std::vector<uint32_t> folge;         // positions in the sorted order
        std::vector<double> schluessel;      // their merge keys
    };
    std::vector<TTeil> teile;
    bool sortiert = false;
    TOrdnung sortiertFuer;

    // Must run before Sortiere, which it forces to sort again by clearing sortiert.
    void Baue(TNetzKoerper& k) {
        koerper = std::make_unique<TNetzKoerper>();
        teile.clear();
        punkte.clear();
        sortiert = false;
        // A body without meshes, or one that fails to copy, keeps an empty copy without parts.
        // Since koerper is set, it is not tried again until the fingerprint changes.
        if (!k.netze || !k.CopyTo(koerper.get())) return;
        // Welding comes first, because the normals, the point numbers and the triangle pointers
        // below are all taken from the welded meshes.
        koerper->Verschmelze();
        koerper->BerechneNormalen();
        size_t anzahl = 0;
        for (TNetz* n = koerper->netze; n; n = n->Naechstes())
            for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
                ++anzahl;
        schnell::Tabelle<const TNetzPunkt*> nummer(anzahl);
        punkte.reserve(anzahl);
        for (TNetz* n = koerper->netze; n; n = n->Naechstes())
            for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
                // The number is the index the point gets in the push_back that follows, so the two
                // lines must keep this order.
                nummer.Hole(p, static_cast<int32_t>(punkte.size()));
                punkte.push_back(p->position);
            }
        // A corner missing from the meshes' point lists gets a point of its own at the end. It is
        // not entered in the table, so another triangle using it adds the position again.
        auto ecke = [&](const TNetzPunkt* p) {
            if (const int32_t* i = nummer.Finde(p)) return static_cast<uint32_t>(*i);
            punkte.push_back(p->position);
            return static_cast<uint32_t>(punkte.size() - 1);
        };
        for (TNetz* n = koerper->netze; n; n = n->Naechstes()) {
            // Parts are never empty; the merge relies on this when it reads the first key of each
            // one.
            if (!n->dreiecke) continue;
            TTeil t;
            t.netz = n;
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                t.dreiecke.push_back(d);
                t.ecken.push_back(ecke(d->eckeA));
                t.ecken.push_back(ecke(d->eckeB));
                t.ecken.push_back(ecke(d->eckeC));
            }
            teile.push_back(std::move(t));
        }
    }

    // Each mesh's triangles in the order the list sort gives for the ordering, and their keys
    // for the merge.
    void Sortiere(const TOrdnung& o) {
        if (sortiert && sortiertFuer == o) return;
        std::vector<TSchluesselPlatz> feld, puffer;
        for (TTeil& t : teile) {
            const size_t m = t.dreiecke.size();
            feld.resize(m);
            for (size_t i = 0; i < m; ++i) {
                const TVektor& a = punkte[t.ecken[3 * i]];
                const TVektor& b = punkte[t.ecken[3 * i + 1]];
                const TVektor& c = punkte[t.ecken[3 * i + 2]];
                // Corners at 1, 4 and 2 along the axis give the key 1, or 4 with richtung 2. The
                // depth mode measures from punkt along blick and takes the mean, or the smallest
                // with richtung 2. In other modes each key stays 0, so the merge goes by mesh rank
                // alone.
                double s = 0.0;
                if (o.modus >= kSortX && o.modus <= kSortZ) {
                    const double x = Koordinate(a, o.modus), y = Koordinate(b, o.modus),
                                 z = Koordinate(c, o.modus);
                    s = o.richtung == 2 ? std::max({x, y, z}) : std::min({x, y, z});
                } else if (o.modus == kSortTiefe) {
                    const double x = Skalarprodukt(a - o.punkt, o.blick),
                                 y = Skalarprodukt(b - o.punkt, o.blick),
                                 z = Skalarprodukt(c - o.punkt, o.blick);
                    s = o.richtung == 2 ? std::min({x, y, z}) : (x + y + z) / 3.0;
                }
                feld[i] = {s, static_cast<uint32_t>(i)};
            }
            puffer.resize(m);
            const int16_t richtung = o.modus >= kSortX && o.modus <= kSortZ && o.richtung != 2 ? 1
                                     : o.modus >= kSortX && o.modus <= kSortTiefe              ? 2
                                                                                               : 0;
            SortiereWieDieListe(feld.data(), puffer.data(), m, richtung);
            t.folge.resize(m);
            t.schluessel.resize(m);
            // The merge takes the smallest key first: the sort's order along the axis, the
            // largest first where the sort runs downwards.
            const bool umkehren = o.modus == kSortTiefe ||
                                  (o.modus >= kSortX && o.modus <= kSortZ && o.richtung == 2);
            // Negating turns a falling order into a rising one: sorted keys 7 and 3 become -7 and
            // -3, so the triangle with 7 still comes first.
            for (size_t i = 0; i < m; ++i) {
                t.folge[i] = feld[i].platz;
                t.schluessel[i] = umkehren ? -feld[i].schluessel : feld[i].schluessel;
            }
        }
        sortiert = true;
        sortiertFuer = o;
    }
};

// Constructor and destructor stand here because the vector of unique_ptr needs the complete
// TKopie, which only this file defines.
TMalerVorrat::TMalerVorrat() = default;
TMalerVorrat::~TMalerVorrat() = default;

// The entry stays but loses its koerper, which makes the next Reihenfolge build it anew even with
// an unchanged fingerprint. The drawing order is emptied because its pointers lead into the
// deleted copy.
void TMalerVorrat::Vergiss(const TKoerper* k) {
    for (auto& c : kopien_)
        if (c->quelle == k && c->koerper) {
            c->koerper.reset();
            c->teile.clear();
            c->punkte.clear();
            reihenfolge_.clear();
            reihenfolgeGueltig_ = false;
            farbenGueltig_ = false;
        }
}

// naechsteFassung_ is not reset, so copies made later do not repeat earlier version numbers.
void TMalerVorrat::VergissAlle() {
    kopien_.clear();
    reihenfolge_.clear();
    punkte_.clear();
    farben_.clear();
    fassungen_.clear();
    reihenfolgeGueltig_ = false;
    farbenGueltig_ = false;
}

const std::vector<TMalerVorrat::TDreieck>& TMalerVorrat::Reihenfolge(TSzene& szene,
                                                                     const TOrdnung& ordnung) {
    // The scene's mesh bodies in list order, each with its copy (kept or new).
    std::vector<TNetzKoerper*> koerper;
    for (TKoerper* k = szene.koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k)) koerper.push_back(nk);
    // Copies are found again by the body's address; the fingerprint check below decides whether
    // they still fit. What remains in alt belongs to bodies no longer in the scene and is freed.
    std::unordered_map<const TKoerper*, std::unique_ptr<TKopie>> alt;
    for (auto& c : kopien_)
        alt.emplace(c->quelle, std::move(c));
    kopien_.clear();
    for (TNetzKoerper* k : koerper) {
        auto it = alt.find(k);
        if (it != alt.end()) {
            kopien_.push_back(std::move(it->second));
            alt.erase(it);
        } else {
            kopien_.push_back(std::make_unique<TKopie>());
            kopien_.back()->quelle = k;
        }
    }
    alt.clear();

    // Check, copy, weld and sort body by body.
    JeNummer(static_cast<int>(koerper.size()), [&](int i) {
        TKopie& c = *kopien_[static_cast<size_t>(i)];
        const uint64_t a = NetzAbdruck(*koerper[static_cast<size_t>(i)]);
        c.neu = !c.koerper || a != c.abdruck;
        if (c.neu) {
            c.abdruck = a;
            c.Baue(*koerper[static_cast<size_t>(i)]);
        }
        c.Sortiere(ordnung);
    });
    std::vector<uint64_t> fassungen;
    // Numbered on one thread after the parallel part, so the shared counter needs no lock and the
    // versions follow list order.
    for (auto& c : kopien_) {
        if (c->neu) c->fassung = naechsteFassung_++;
        fassungen.push_back(c->fassung);
    }
    // The version list is in body order, so an added, removed, moved or rebuilt body makes it
    // differ.
    if (reihenfolgeGueltig_ && fassungen == fassungen_ && ordnung == ordnung_) return reihenfolge_;

    // All corners in one list, then the meshes merged.
    punkte_.clear();
    struct TEintrag {
        const TKopie::TTeil* teil;
        uint32_t versatz; // of the body's points in punkte_
        size_t pos = 0;
    };
    std::vector<TEintrag> eintraege;
    size_t gesamt = 0;
    for (auto& c : kopien_) {
        // Shifts a body's own point numbers into the common list: behind a body with 8 points,
        // corner 3 becomes 11.
        const auto versatz = static_cast<uint32_t>(punkte_.size());
        punkte_.insert(punkte_.end(), c->punkte.begin(), c->punkte.end());
        for (const TKopie::TTeil& t : c->teile) {
            eintraege.push_back({&t, versatz});
            gesamt += t.dreiecke.size();
        }
    }
    reihenfolge_.clear();
    reihenfolge_.reserve(gesamt);
    using TKopf = std::pair<double, size_t>;
    // With std::greater the smallest pair is on top: first by key, then by rank on a tie.
    std::priority_queue<TKopf, std::vector<TKopf>, std::greater<TKopf>> schlange;
    const size_t n = eintraege.size();
    // The mapping is its own inverse, which is why it also turns a rank back into an index below.
    // With three meshes and spaeterVorn, 0, 1, 2 become 2, 1, 0, so the later mesh wins a tie.
    auto rang = [&](size_t i) { return ordnung.spaeterVorn ? n - 1 - i : i; };
    for (size_t i = 0; i < n; ++i)
        schlange.push({eintraege[i].teil->schluessel[0], rang(i)});
    // The heap holds at most one triangle per mesh. Taking one puts the next of the same mesh in
    // its place, which gives the right order only because each mesh's keys already rise.
    while (!schlange.empty()) {
        const size_t i = rang(schlange.top().second);
        schlange.pop();
        TEintrag& e = eintraege[i];
        const TKopie::TTeil& t = *e.teil;
        const uint32_t d = t.folge[e.pos];
        reihenfolge_.push_back({{t.ecken[3 * d] + e.versatz, t.ecken[3 * d + 1] + e.versatz,
                                 t.ecken[3 * d + 2] + e.versatz},
                                t.dreiecke[d],
                                t.netz});
        if (++e.pos < t.dreiecke.size()) schlange.push({t.schluessel[e.pos], rang(i)});
    }
    // Points renumbered in the order the drawing first meets them, so that a redraw reads
    // them nearly in sequence.
    std::vector<uint32_t> neu(punkte_.size(), UINT32_MAX);
    std::vector<TVektor> geordnet;
    geordnet.reserve(punkte_.size());
    // If the first triangle has corners 7, 2 and 9, they become 0, 1 and 2, and later triangles
    // reuse these numbers. Points that no triangle uses drop out.
    for (TDreieck& d : reihenfolge_)
        for (uint32_t& e : d.ecke) {
            if (neu[e] == UINT32_MAX) {
                neu[e] = static_cast<uint32_t>(geordnet.size());
                geordnet.push_back(punkte_[e]);
            }
            e = neu[e];
        }
    punkte_ = std::move(geordnet);
    ordnung_ = ordnung;
    fassungen_ = std::move(fassungen);
    reihenfolgeGueltig_ = true;
    farbenGueltig_ = false;
    return reihenfolge_;
}

// The fingerprint covers only what is added here. Changes to meshes or drawing order arrive
// through farbenGueltig_, which Reihenfolge clears.
const std::vector<COLORREF>& TMalerVorrat::Farben(TSzene& szene) {
    // The colours follow the camera position, the lights and the ambient light.
    TAbdruck a;
    a(szene.kamera.GetKameraposition());
    a(szene.ambient);
    for (TKoerper* l = szene.lichter; l; l = l->Naechster()) {
        // With the address and the list order included, a light that was swapped or moved in the
        // list also counts as a change.
        a(static_cast<const void*>(l));
        a(static_cast<uint64_t>(l->IstLichtAn()));
        a(l->GetPosition());
        a(l->GetLichtfarbe());
    }
    const uint64_t abdruck = a.Ende();
    if (farbenGueltig_ && abdruck == farbAbdruck_ && farben_.size() == reihenfolge_.size())
        return farben_;
    // Sized before the work is shared out, so each chunk writes to its own slots and the vector is
    // not reallocated meanwhile. 40000 triangles make 3 chunks, which JeNummer still runs on the
    // calling thread; from 4 chunks on it uses the pool.
    farben_.resize(reihenfolge_.size());
    constexpr size_t kStueck = 1 << 14;
    const size_t stuecke = (reihenfolge_.size() + kStueck - 1) / kStueck;
    JeNummer(static_cast<int>(stuecke), [&](int s) {
        const size_t von = static_cast<size_t>(s) * kStueck;
        const size_t bis = std::min(reihenfolge_.size(), von + kStueck);
        for (size_t i = von; i < bis; ++i) {
            const TVektor c = ShadeTriangle(szene, *reihenfolge_[i].netz, *reihenfolge_[i].dreieck);
            farben_[i] = RGB(Kanal(c.a), Kanal(c.b), Kanal(c.c));
        }
    });
    farbAbdruck_ = abdruck;
    farbenGueltig_ = true;
    return farben_;
}
