// Welding and normals of the mesh body.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/netzkoerper.h"
#include "model/schnelltabelle.h"
#include "model/sortierung.h"

namespace {

bool Nah(const TVektor& p, const TVektor& q, double t) {
    return std::fabs(p.a - q.a) <= t && std::fabs(p.b - q.b) <= t && std::fabs(p.c - q.c) <= t;
}

bool Endlich(const TVektor& v) {
    return std::isfinite(v.a) && std::isfinite(v.b) && std::isfinite(v.c);
}

void EntfernePunkt(TNetz& n, TNetzPunkt* p) {
    Ausketten(n.punkte, p);
    delete p;
}

void EntferneDreieck(TNetz& n, TNetzDreieck* d) {
    Ausketten(n.dreiecke, d);
    delete d;
}

// Redirects every corner that refers to a merged point to its survivor (following chains).
void LenkeEckenUm(TNetz& n, std::unordered_map<TNetzPunkt*, TNetzPunkt*>& ziel) {
    if (ziel.empty()) return;
    auto finde = [&ziel](TNetzPunkt* p) {
        auto it = ziel.find(p);
        while (it != ziel.end()) {
            p = it->second;
            it = ziel.find(p);
        }
        return p;
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        d->eckeA = finde(d->eckeA);
        d->eckeB = finde(d->eckeB);
        d->eckeC = finde(d->eckeC);
    }
}

// Point merging along the sorted list, scanning the x window backwards and forwards from every
// point. Used when a coordinate or the tolerance is not an ordinary number, where the grid
// below cannot stand in for the scans.
void VerschmelzeSchritt(TNetz& n, double t) {
    std::unordered_map<TNetzPunkt*, TNetzPunkt*> ziel;
    std::vector<TNetzPunkt*> weg;
    auto verschmelze = [&](TNetzPunkt* p, TNetzPunkt* q) {
        ziel[q] = p;
        Ausketten(n.punkte, q);
        weg.push_back(q);
    };
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        for (TNetzPunkt* q = p->Voriger(); q;) {
            TNetzPunkt* vor = q->Voriger();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                verschmelze(p, q);
            q = vor;
        }
        for (TNetzPunkt* q = p->Naechster(); q;) {
            TNetzPunkt* nach = q->Naechster();
            if (std::fabs(p->position.a - q->position.a) > t) break;
            if (!(std::fabs(p->position.b - q->position.b) > t ||
                  std::fabs(p->position.c - q->position.c) > t))
                verschmelze(p, q);
            q = nach;
        }
    }
    LenkeEckenUm(n, ziel);
    for (TNetzPunkt* q : weg)
        delete q;
}

// The same result for finite coordinates and a finite tolerance t >= 0: with the list sorted by
// x, the backward scan never finds anything (an earlier survivor's forward scan would have
// taken the point), so every point goes to the first earlier survivor within t, or survives.
// Points only meet within runs of the sorted list whose neighbours lie within t in x; short
// runs are compared pairwise, long ones through a grid of cells of four times t.
void VerschmelzeLauf(const std::vector<TVektor>& pos, double t, int32_t von, int32_t bis,
                     std::vector<int32_t>& ziel) {
    if (bis - von <= 48) {
        for (int32_t j = von + 1; j < bis; ++j)
            for (int32_t i = von; i < j; ++i)
                if (ziel[static_cast<size_t>(i)] < 0 &&
                    Nah(pos[static_cast<size_t>(i)], pos[static_cast<size_t>(j)], t)) {
                    ziel[static_cast<size_t>(j)] = i;
                    break;
                }
        return;
    }
    const double groesse = std::max(4.0 * t, 1e-9);

    // Points of each cell, chained from the cell's first entry
    schnell::Tabelle<schnell::Zelle> zellen(static_cast<size_t>(bis - von));
    std::vector<int32_t> weiter(static_cast<size_t>(bis - von), -1);
    auto w = [&](int32_t j) -> int32_t& { return weiter[static_cast<size_t>(j - von)]; };
    for (int32_t i = bis - 1; i >= von; --i) {
        const TVektor& p = pos[static_cast<size_t>(i)];
        int32_t& kopf = zellen.Hole(schnell::ZelleVon(p.a, p.b, p.c, groesse), -1);
        w(i) = kopf;
        kopf = i;
    }
    for (int32_t i = von; i < bis; ++i) {
        if (ziel[static_cast<size_t>(i)] >= 0) continue;
        const TVektor& p = pos[static_cast<size_t>(i)];
        schnell::FuerNachbarzellen(p.a, p.b, p.c, groesse, [&](const schnell::Zelle& z) {
            const int32_t* kopf = zellen.Finde(z);
            for (int32_t j = kopf ? *kopf : -1; j >= 0; j = w(j)) {
                if (j > i && ziel[static_cast<size_t>(j)] < 0 &&
                    Nah(p, pos[static_cast<size_t>(j)], t))
                    ziel[static_cast<size_t>(j)] = i;
            }
        });
    }
}

void VerschmelzeRaster(TNetz& n, double t, const std::vector<TNetzPunkt*>& pkt) {
    const int32_t anzahl = static_cast<int32_t>(pkt.size());
    std::vector<TVektor> pos(pkt.size());
    for (size_t i = 0; i < pkt.size(); ++i)
        pos[i] = pkt[i]->position;

    std::vector<int32_t> ziel(pkt.size(), -1);
    for (int32_t von = 0; von < anzahl;) {
        int32_t bis = von + 1;
        while (bis < anzahl && !(std::fabs(pos[static_cast<size_t>(bis)].a -
                                           pos[static_cast<size_t>(bis - 1)].a) > t))
            ++bis;
        if (bis - von > 1) VerschmelzeLauf(pos, t, von, bis, ziel);
        von = bis;
    }
    if (std::all_of(ziel.begin(), ziel.end(), [](int32_t z) { return z < 0; })) return;
    schnell::Tabelle<const TNetzPunkt*> nummer(pkt.size());
    for (int32_t i = 0; i < anzahl; ++i)
        nummer.Hole(pkt[static_cast<size_t>(i)], i);
    auto ueberlebender = [&](TNetzPunkt* e) {
        const int32_t* nr = nummer.Finde(e);
        if (!nr || ziel[static_cast<size_t>(*nr)] < 0) return e;
        return pkt[static_cast<size_t>(ziel[static_cast<size_t>(*nr)])];
    };
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        d->eckeA = ueberlebender(d->eckeA);
        d->eckeB = ueberlebender(d->eckeB);
        d->eckeC = ueberlebender(d->eckeC);
    }
    for (int32_t j = 0; j < anzahl; ++j)
        if (ziel[static_cast<size_t>(j)] >= 0) EntfernePunkt(n, pkt[static_cast<size_t>(j)]);
}

void VerschmelzeNetz(TNetz& n, double t) {
    n.VergissPunktRaster();
    n.punkte = ListenSortierung(1, 1).Sortiere(n.punkte);
    std::vector<TNetzPunkt*> pkt;
    bool endlich = std::isfinite(t) && t >= 0.0;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        pkt.push_back(p);
        endlich = endlich && Endlich(p->position);
    }
    if (endlich)
        VerschmelzeRaster(n, t, pkt);
    else
        VerschmelzeSchritt(n, t);
}

// Pass 2: triangles with two corners within t.
void EntferneEntartete(TNetz& n, double t) {
    for (TNetzDreieck* d = n.dreiecke; d;) {
        TNetzDreieck* weiter = d->Naechster();
        const TVektor &a = d->eckeA->position, &b = d->eckeB->position, &c = d->eckeC->position;
        if (Nah(a, b, t) || Nah(a, c, t) || Nah(b, c, t)) EntferneDreieck(n, d);
        d = weiter;
    }
}

bool IstDoppelt(const TNetzDreieck& t, const TNetzDreieck& u) {
    auto hat = [&u](const TNetzPunkt* p) { return p == u.eckeA || p == u.eckeB || p == u.eckeC; };
    return hat(t.eckeA) && hat(t.eckeB) && hat(t.eckeC);
}

bool IstKollinear(const TNetzDreieck& d) {
    return Kollinear(d.eckeA->position, d.eckeB->position, d.eckeC->position);
}

// Pass 3: duplicates standing next to each other in the list.
void EntferneDoppelte(TNetz& n) {
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        while (d->Voriger() && IstDoppelt(*d, *d->Voriger()))
            EntferneDreieck(n, d->Voriger());
        while (d->Naechster() && IstDoppelt(*d, *d->Naechster()))
            EntferneDreieck(n, d->Naechster());
    }
}

// Pass 4: collinear triangles, and their points that no other triangle uses.
void EntferneKollineare(TNetz& n) {
    schnell::Tabelle<const TNetzPunkt*> benutzt;
    bool gezaehlt = false;
    for (TNetzDreieck* d = n.dreiecke; d;) {
        TNetzDreieck* weiter = d->Naechster();
        TNetzPunkt *a = d->eckeA, *b = d->eckeB, *c = d->eckeC;
        if (IstKollinear(*d)) {
            if (!gezaehlt) {
                for (TNetzDreieck* e = n.dreiecke; e; e = e->Naechster()) {
                    ++benutzt.Hole(e->eckeA);
                    ++benutzt.Hole(e->eckeB);
                    ++benutzt.Hole(e->eckeC);
                }
                gezaehlt = true;
            }
            Ausketten(n.dreiecke, d);
            --benutzt.Hole(a);
            --benutzt.Hole(b);
            --benutzt.Hole(c);
            // Test all three first, then remove in the order A, B, C (each point once).
            bool weg[3] = {benutzt.Hole(a) == 0, benutzt.Hole(b) == 0 && b != a,
                           benutzt.Hole(c) == 0 && c != a && c != b};
            TNetzPunkt* ecken[3] = {a, b, c};
            for (int i = 0; i < 3; ++i)
                if (weg[i]) EntfernePunkt(n, ecken[i]);
            delete d;
        }
        d = weiter;
    }
}

// Whether passes 2 to 4 would take anything out of the mesh: a triangle with two corners
// within t, one whose corners all belong to the triangle before or after it, or a collinear
// one. Read in one walk, as the passes find nothing in most meshes.
bool HatEntbehrliche(const TNetz& n, double t) {
    for (const TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        const TVektor &a = d->eckeA->position, &b = d->eckeB->position, &c = d->eckeC->position;
        if (Nah(a, b, t) || Nah(a, c, t) || Nah(b, c, t)) return true;
        const TNetzDreieck* e = d->Naechster();
        if (e && (IstDoppelt(*d, *e) || IstDoppelt(*e, *d))) return true;
        if (IstKollinear(*d)) return true;
    }
    return false;
}

} // namespace

void TNetzKoerper::VerschmelzePunkte(double t) {
    for (TNetz* n = netze; n; n = n->Naechstes())
        if (n->punkte) VerschmelzeNetz(*n, t);
    // Passes 2 to 4 only where they find something.
    std::vector<TNetz*> pruefe;
    for (TNetz* n = netze; n; n = n->Naechstes())
        if (HatEntbehrliche(*n, t)) pruefe.push_back(n);
    for (TNetz* n : pruefe)
        EntferneEntartete(*n, t);
    for (TNetz* n : pruefe)
        EntferneDoppelte(*n);
    for (TNetz* n : pruefe)
        EntferneKollineare(*n);
    SetAlleGeaendert();
}

namespace {

// Unit face normal of a triangle (Newell).
TVektor FlaechenNormale(const TNetzDreieck& d) {
    const TVektor &A = d.eckeA->position, &B = d.eckeB->position, &C = d.eckeC->position;
    TVektor N((A.b - B.b) * (A.c + B.c) + (B.b - C.b) * (B.c + C.c) + (C.b - A.b) * (C.c + A.c),
              (A.c - B.c) * (A.a + B.a) + (B.c - C.c) * (B.a + C.a) + (C.c - A.c) * (C.a + A.a),
              (A.a - B.a) * (A.b + B.b) + (B.a - C.a) * (B.b + C.b) + (C.a - A.a) * (C.b + A.b));
    TVektor::Normiere(N);
    return N;
}

// Every triangle of the mesh gets its face normal.
void SetzeFlaechenNormalen(TNetz& n) {
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster())
        d->normale = FlaechenNormale(*d);
}

bool IstPhong(const TNetz& n) {
    return n.material && MaterialSchattierung(*n.material) == 2;
}

// The vertex normals of a Phong mesh; with flaechen, each triangle's face normal is computed
// as the walk reads it.
void Punktnormalen(TNetz& n, bool flaechen) {
    // Sum the face normals around every point, walking the triangles in list order. Until
    // the normals are written, each point's normal holds its number in the list; a corner
    // whose number does not lead back to it is not in the list and is looked up instead.
    std::vector<TNetzPunkt*> pkt;
    for (TNetzPunkt* p = n.punkte; p; p = p->Naechster()) {
        p->normale.a = static_cast<double>(pkt.size());
        pkt.push_back(p);
    }
    std::unique_ptr<schnell::Tabelle<const TNetzPunkt*>> tabelle;
    const double grenze = static_cast<double>(pkt.size());
    auto nummer = [&](const TNetzPunkt* p) -> int32_t {
        const double v = p->normale.a;
        if (v >= 0.0 && v < grenze && v == std::floor(v)) {
            const auto nr = static_cast<int32_t>(v);
            if (pkt[static_cast<size_t>(nr)] == p) return nr;
        }
        if (!tabelle) {
            tabelle = std::make_unique<schnell::Tabelle<const TNetzPunkt*>>(pkt.size());
            for (size_t i = 0; i < pkt.size(); ++i)
                tabelle->Hole(pkt[i], static_cast<int32_t>(i));
        }
        const int32_t* nr = tabelle->Finde(p);
        return nr ? *nr : -1;
    };
    std::vector<TVektor> summe(pkt.size());
    std::vector<int32_t> anzahl(pkt.size(), 0);
    for (TNetzDreieck* d = n.dreiecke; d; d = d->Naechster()) {
        if (flaechen) d->normale = FlaechenNormale(*d);
        TNetzPunkt* ecken[3] = {d->eckeA, d->eckeB, d->eckeC};
        for (int i = 0; i < 3; ++i) {
            if ((i >= 1 && ecken[i] == ecken[0]) || (i == 2 && ecken[2] == ecken[1])) continue;
            const int32_t nr = nummer(ecken[i]);
            if (nr < 0) continue;
            summe[static_cast<size_t>(nr)] += d->normale;
            ++anzahl[static_cast<size_t>(nr)];
        }
    }
    for (size_t i = 0; i < pkt.size(); ++i) {
        TVektor v = anzahl[i] > 0 ? summe[i] / anzahl[i] : TVektor(1, 0, 0);
        TVektor::Normiere(v);
        pkt[i]->normale = v;
    }
}

} // namespace

void TNetzKoerper::BerechneNormalen() {
    for (TNetz* n = netze; n; n = n->Naechstes())
        SetzeFlaechenNormalen(*n);
}

void TNetzKoerper::BerechnePunktnormalen() {
    for (TNetz* n = netze; n; n = n->Naechstes())
        if (IstPhong(*n)) Punktnormalen(*n, false);
}

void TNetzKoerper::BerechneAlleNormalen() {
    // A mesh's vertex normals read its own triangles only: each mesh on its own.
    for (TNetz* n = netze; n; n = n->Naechstes()) {
        if (IstPhong(*n))
            Punktnormalen(*n, true);
        else
            SetzeFlaechenNormalen(*n);
    }
}
