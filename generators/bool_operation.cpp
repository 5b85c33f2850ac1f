// Boolean operations on triangle meshes: cut, classify, assemble.
#include "generators/bool_operation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "generators/dreieck_geometrie.h"
#include "generators/fortschritt.h"
#include "generators/triangulierung.h"
#include "model/material.h"
#include "model/netzkoerper.h"
#include "platform/owl/owl.h"

namespace {

constexpr double kEps = 1e-5;
// Points and triangles a mesh of a body file can hold.
constexpr int32_t kMaxNetzGroesse = 32767;

TVektor Ecke(const TNetzDreieck& d, int i) {
    return i == 0 ? d.eckeA->position : i == 1 ? d.eckeB->position : d.eckeC->position;
}

double MinX(const TNetzDreieck& d) {
    return std::min({d.eckeA->position.a, d.eckeB->position.a, d.eckeC->position.a});
}

double MaxX(const TNetzDreieck& d) {
    return std::max({d.eckeA->position.a, d.eckeB->position.a, d.eckeC->position.a});
}

// A triangle with three new points (owned by the piece that holds it).
TNetzDreieck* NeuesDreieck(const TVektor& a, const TVektor& b, const TVektor& c,
                           const TVektor& normale) {
    auto* d = new TNetzDreieck(new TNetzPunkt(a), new TNetzPunkt(b), new TNetzPunkt(c));
    d->normale = normale;
    return d;
}

void LoescheEigenes(TNetzDreieck* d) {
    delete d->eckeA;
    delete d->eckeB;
    delete d->eckeC;
    delete d;
}

// Crossing of the line S + tD (t in [0, 1]) with the plane of the triangle, and where the
// crossing lies relative to the triangle: 1 outside, 0 on its border, 2 inside.
bool KanteSchneidetDreieck(const TVektor& S, const TVektor& D, const TNetzDreieck& T, TVektor& X,
                           int16_t& lage) {
    const TVektor& N = T.normale;
    double d = Skalarprodukt(D, N);
    if (std::fabs(d) <= kEps) return false;
    const TVektor Q1 = T.eckeA->position;
    double t = Skalarprodukt(Q1 - S, N) / d;
    if (t < -kEps || t - 1 > kEps) return false;
    // An edge that ends in the plane hits it at that end, whichever way rounding went: an edge
    // of a face that bounds a face in this plane must cut there.
    t = std::clamp(t, 0.0, 1.0);
    X = S + D * t;
    TVektor u = T.eckeB->position - Q1, v = T.eckeC->position - Q1, w = X - Q1;
    const double uu[3] = {u.a, u.b, u.c}, vv[3] = {v.a, v.b, v.c}, ww[3] = {w.a, w.b, w.c};
    const int ebene[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    int e = -1;
    double det = 0;
    for (int i = 0; i < 3 && e < 0; ++i) {
        int p = ebene[i][0], q = ebene[i][1];
        det = uu[p] * vv[q] - uu[q] * vv[p];
        if (std::fabs(det) > kEps) e = i;
    }
    if (e < 0) return false;
    int p = ebene[e][0], q = ebene[e][1];
    double s = (ww[p] * vv[q] - ww[q] * vv[p]) / det;
    double r = (uu[p] * ww[q] - uu[q] * ww[p]) / det;
    if (s < -kEps || s - 1 > kEps || r < -kEps || r - 1 > kEps || s + r - 1 > kEps)
        lage = 1;
    else if (s < kEps || s - 1 > -kEps || r < kEps || r - 1 > -kEps || s + r - 1 > -kEps)
        lage = 0;
    else
        lage = 2;
    return true;
}

// The pair of crossed edges by the hits: (0, 1), (2, 0) or (1, 2).
void Kantenpaar(const bool hit[3], int& eA, int& eB) {
    if (hit[0] && hit[1]) {
        eA = 0;
        eB = 1;
    } else if (hit[0]) {
        eA = 2;
        eB = 0;
    } else {
        eA = 1;
        eB = 2;
    }
}

// Where triangle x crosses the plane through q with normal n: the corner alone on its side
// (spitze), the crossing on the edge into it (vor) and on the edge out of it (nach). A corner
// in the plane (within kEps) is a crossing itself, so a cut from that corner across the
// opposite edge is found as such. False when x does not reach both sides.
bool Schnittstrecke(const TNetzDreieck& x, const TVektor& q, const TVektor& n, int& spitze,
                    TVektor& vor, TVektor& nach) {
    TVektor e[3];
    double d[3];
    int seite[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = Ecke(x, i);
        d[i] = Skalarprodukt(e[i] - q, n);
        seite[i] = d[i] > kEps ? 1 : d[i] < -kEps ? -1 : 0;
    }
    spitze = -1;
    for (int i = 0; i < 3 && spitze < 0; ++i)
        if (seite[i] != 0 && seite[(i + 1) % 3] != seite[i] && seite[(i + 2) % 3] != seite[i])
            spitze = i;
    // No corner alone on its side, or the other two both in the plane: no crossing.
    if (spitze < 0 || (seite[(spitze + 1) % 3] == 0 && seite[(spitze + 2) % 3] == 0)) return false;
    auto punkt = [&](int von, int bis) {
        if (seite[von] == 0) return e[von];
        if (seite[bis] == 0) return e[bis];
        return e[von] + (e[bis] - e[von]) * (d[von] / (d[von] - d[bis]));
    };
    vor = punkt((spitze + 2) % 3, spitze);
    nach = punkt(spitze, (spitze + 1) % 3);
    return true;
}

int16_t SchneideTeil(TSchnittTeil* P, const TNetzDreieck& T) {
    TNetzDreieck& D = *P->dreieck;
    double minP[3], maxP[3], minT[3], maxT[3];
    DreieckGrenzen(D, minP, maxP);
    DreieckGrenzen(T, minT, maxT);
    if (!GrenzenUeberlappen(minP, maxP, minT, maxT)) return 0;
    TVektor n = Kreuzprodukt(D.normale, T.normale);
    if (TVektor::Laenge(n) < kEps) return 0;
    // A T that only touches the piece's plane (an edge or a corner in it, not crossing) still
    // cuts, since it bounds a face lying in that plane, but says nothing about the sides: the
    // piece may lie on either side of T's plane and still outside the other body.
    auto kreuzt = [](const TNetzDreieck& x, const TNetzDreieck& ebene) {
        const TVektor& q = ebene.eckeA->position;
        double d[3] = {Skalarprodukt(x.eckeA->position - q, ebene.normale),
                       Skalarprodukt(x.eckeB->position - q, ebene.normale),
                       Skalarprodukt(x.eckeC->position - q, ebene.normale)};
        return std::min({d[0], d[1], d[2]}) < -kEps && std::max({d[0], d[1], d[2]}) > kEps;
    };
    const bool beruehrt = !kreuzt(T, D);

    bool hitA[3], hitB[3];
    TVektor XA[3], XB[3];
    int16_t posA[3] = {1, 1, 1}, posB[3] = {1, 1, 1};
    int nA = 0, kA = 0, nB = 0;
    for (int i = 0; i < 3; ++i) {
        TVektor s, e;
        Kante(T, i, s, e);
        hitA[i] = KanteSchneidetDreieck(s, e - s, D, XA[i], posA[i]);
        Kante(D, i, s, e);
        hitB[i] = KanteSchneidetDreieck(s, e - s, T, XB[i], posB[i]);
        nA += hitA[i];
        kA += hitA[i] && posA[i] == 0;
        nB += hitB[i];
    }
    if (nA < 2 || nB < 2) return 0;

    // P's crossed edges and the apex alone on its side, from the sides of P's corners: the
    // edge hits alone cannot tell which two edges a cut through a corner crosses.
    int spitze;
    TVektor QA, QB;
    if (!Schnittstrecke(D, T.eckeA->position, T.normale, spitze, QA, QB)) return 0;
    TVektor a0 = Ecke(D, spitze), a1 = Ecke(D, (spitze + 1) % 3), a2 = Ecke(D, (spitze + 2) % 3);
    // T's crossing of P's plane the same way; a T that only touches it by an edge gives that
    // edge through the hits of its other two edges.
    TVektor RA, RB;
    int spitzeT;
    if (beruehrt || !Schnittstrecke(T, D.eckeA->position, D.normale, spitzeT, RA, RB)) {
        int tA, tB;
        Kantenpaar(hitA, tA, tB);
        RA = XA[tA];
        RB = XA[tB];
    }
    if (kA != 2 && !StreckenUeberlappen(RA, RB, QA, QB)) return 0;

    TVektor w = Kreuzprodukt(D.normale, a0 * 2.0 - a1 - a2);
    bool spitzeAussen = Skalarprodukt(n, w) > 0;
    int16_t klasseSpitze = spitzeAussen ? 1 : 2;
    int16_t klasseBasis = spitzeAussen ? 2 : 1;
    int16_t klasseDritte = P->klasse ? klasseBasis : 0;
    if (beruehrt) klasseSpitze = klasseBasis = klasseDritte = P->klasse;

    TVektor normale = D.normale;
    TNetzDreieck* t1 = NeuesDreieck(a0, QB, QA, normale);
    TNetzDreieck* t2 = NeuesDreieck(a1, QA, QB, normale);
    TNetzDreieck* t3 = NeuesDreieck(a1, a2, QA, normale);
    if (P->eigenes) LoescheEigenes(P->dreieck);
    P->dreieck = t1;
    P->eigenes = 1;
    P->klasse = klasseSpitze;
    P->schnittkante = 1;
    auto* r2 = new TSchnittTeil(P, t2, P->netz);
    r2->eigenes = 1;
    r2->klasse = klasseBasis;
    r2->schnittkante = 1;
    auto* r3 = new TSchnittTeil(r2, t3, P->netz);
    r3->eigenes = 1;
    r3->klasse = klasseDritte;
    return 1;
}

bool Gleich001(const TVektor& p, const TVektor& q) {
    return std::fabs(p.a - q.a) < 0.01 && std::fabs(p.b - q.b) < 0.01 &&
           std::fabs(p.c - q.c) < 0.01;
}

int16_t TeileBenachbart(const TSchnittTeil& P, const TSchnittTeil& G) {
    double min1[3], max1[3], min2[3], max2[3];
    DreieckGrenzen(*P.dreieck, min1, max1);
    DreieckGrenzen(*G.dreieck, min2, max2);
    if (!GrenzenUeberlappen(min1, max1, min2, max2)) return 0;
    int nP = P.schnittkante ? 2 : 3, nG = G.schnittkante ? 2 : 3;
    for (int i = 0; i < nP; ++i) {
        TVektor sa, ea;
        Kante(*P.dreieck, i, sa, ea);
        for (int j = 0; j < nG; ++j) {
            TVektor sb, eb;
            Kante(*G.dreieck, j, sb, eb);
            if ((Gleich001(sa, sb) && Gleich001(ea, eb)) ||
                (Gleich001(sa, eb) && Gleich001(ea, sb)))
                return 1;
        }
    }
    return 0;
}

TVektor Schwerpunkt(const TNetzDreieck& d) {
    return (d.eckeA->position + d.eckeB->position + d.eckeC->position) / 3.0;
}

// Inside test against a closed body: crossings of three axis rays from the point, counted
// over the triangles the grid finds along each ray, decide by majority.
class TInnenTest {
public:
    explicit TInnenTest(const TNetzKoerper& k) {
        for (TNetz* n = k.netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                dreiecke_.push_back(d);
                boxen_.push_back(DreieckBox(*d));
            }
        for (const TBox& b : boxen_) {
            hoch_ = TVektor(std::max(hoch_.a, b.max.a), std::max(hoch_.b, b.max.b),
                            std::max(hoch_.c, b.max.c));
        }
        raster_ = std::make_unique<TDreieckRaster>(boxen_);
    }

    bool Innen(const TVektor& p) const {
        int stimmen = 0;
        for (int achse = 0; achse < 3; ++achse)
            stimmen += Kreuzungen(p, achse) % 2;
        return stimmen >= 2;
    }

private:
    int Kreuzungen(const TVektor& p, int achse) const {
        // Along an axis, tilted a little: a ray from a point in the plane of some of the body's
        // faces would otherwise run along them and through their edges, where a crossing
        // counts once, twice or not at all.
        double d[3];
        d[achse] = 1;
        d[(achse + 1) % 3] = 0.000123456789;
        d[(achse + 2) % 3] = 0.0000710679;
        const TVektor r(d[0], d[1], d[2]);
        const double von[3] = {p.a, p.b, p.c}, bis[3] = {hoch_.a, hoch_.b, hoch_.c};
        TVektor ende = p + r * (std::max(von[achse], bis[achse]) - von[achse] + 1);
        TBox strahl{TVektor(std::min(p.a, ende.a), std::min(p.b, ende.b), std::min(p.c, ende.c)),
                    TVektor(std::max(p.a, ende.a), std::max(p.b, ende.b), std::max(p.c, ende.c))};
        raster_->Suche(strahl, 0.0, kandidaten_);
        int zahl = 0;
        for (int i : kandidaten_) {
            const TNetzDreieck& d = *dreiecke_[static_cast<size_t>(i)];
            // Moeller-Trumbore, hits in front of the point only.
            TVektor e1 = d.eckeB->position - d.eckeA->position;
            TVektor e2 = d.eckeC->position - d.eckeA->position;
            TVektor q = Kreuzprodukt(r, e2);
            double det = Skalarprodukt(e1, q);
            if (std::fabs(det) < 1e-300) continue;
            TVektor s = p - d.eckeA->position;
            double u = Skalarprodukt(s, q) / det;
            if (u < 0 || u > 1) continue;
            TVektor w = Kreuzprodukt(s, e1);
            double v = Skalarprodukt(r, w) / det;
            if (v < 0 || u + v > 1) continue;
            if (Skalarprodukt(e2, w) / det > 0) ++zahl;
        }
        return zahl;
    }

    std::vector<TNetzDreieck*> dreiecke_;
    std::vector<TBox> boxen_;
    TVektor hoch_{-1e300, -1e300, -1e300};
    std::unique_ptr<TDreieckRaster> raster_;
    mutable std::vector<int> kandidaten_;
};

// Pieces that lie in the other body's surface: the centroid within abstand of a triangle's
// plane and inside it, the piece parallel to it. Such a piece is neither inside nor outside;
// it is classed by whether the two faces point the same way.
class TAufFlaecheTest {
public:
    TAufFlaecheTest(const TNetzKoerper& k, double abstand) : abstand_(abstand) {
        for (TNetz* n = k.netze; n; n = n->Naechstes())
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
                dreiecke_.push_back(d);
                boxen_.push_back(DreieckBox(*d));
            }
        raster_ = std::make_unique<TDreieckRaster>(boxen_);
    }

    // kKlasseGleich or kKlasseGegen for a piece in the surface, else 0.
    int16_t Klasse(const TNetzDreieck& teil) const {
        TVektor c = (teil.eckeA->position + teil.eckeB->position + teil.eckeC->position) / 3.0;
        raster_->Suche(TBox{c, c}, abstand_, kandidaten_);
        for (int i : kandidaten_) {
            const TNetzDreieck& d = *dreiecke_[static_cast<size_t>(i)];
            const TVektor& n = d.normale;
            if (TVektor::Laenge(Kreuzprodukt(n, teil.normale)) > 1e-4) continue;
            if (std::fabs(Skalarprodukt(c - d.eckeA->position, n)) > abstand_) continue;
            if (!ImDreieck(d, c)) continue;
            return Skalarprodukt(n, teil.normale) > 0 ? kKlasseGleich : kKlasseGegen;
        }
        return 0;
    }

private:
    // c (in the triangle's plane) inside the triangle or within abstand of its edges.
    bool ImDreieck(const TNetzDreieck& d, const TVektor& c) const {
        const TVektor* e[3] = {&d.eckeA->position, &d.eckeB->position, &d.eckeC->position};
        for (int i = 0; i < 3; ++i) {
            TVektor kante = *e[(i + 1) % 3] - *e[i];
            TVektor innen = Kreuzprodukt(d.normale, kante);
            double l = TVektor::Laenge(innen);
            if (l <= 0) return false;
            if (Skalarprodukt(c - *e[i], innen) / l < -abstand_) return false;
        }
        return true;
    }

    double abstand_;
    std::vector<TNetzDreieck*> dreiecke_;
    std::vector<TBox> boxen_;
    std::unique_ptr<TDreieckRaster> raster_;
    mutable std::vector<int> kandidaten_;
};

std::vector<TSchnittTeil*> AlsFeld(TSchnittTeil* liste) {
    std::vector<TSchnittTeil*> feld;
    for (TSchnittTeil* t = liste; t; t = t->Naechster())
        feld.push_back(t);
    return feld;
}

TSchnittTeil* AlsListe(const std::vector<TSchnittTeil*>& feld) {
    for (size_t i = 0; i < feld.size(); ++i) {
        feld[i]->vorgaenger = i ? feld[i - 1] : nullptr;
        feld[i]->nachfolger = i + 1 < feld.size() ? feld[i + 1] : nullptr;
    }
    return feld.empty() ? nullptr : feld.front();
}

// The merge sort of the pieces: dealt alternately onto two lists built by pushing at their
// fronts, both sorted, merged taking the first list's head only when strictly smaller.
void Sortiere(std::vector<TSchnittTeil*>& folge) {
    if (folge.size() < 2) return;
    std::vector<TSchnittTeil*> erste, zweite;
    for (size_t i = 0; i < folge.size(); ++i)
        (i % 2 == 0 ? erste : zweite).push_back(folge[i]);
    std::reverse(erste.begin(), erste.end());
    std::reverse(zweite.begin(), zweite.end());
    Sortiere(erste);
    Sortiere(zweite);
    size_t i = 0, j = 0, k = 0;
    while (i < erste.size() && j < zweite.size())
        folge[k++] =
            MinX(*erste[i]->dreieck) < MinX(*zweite[j]->dreieck) ? erste[i++] : zweite[j++];
    while (i < erste.size())
        folge[k++] = erste[i++];
    while (j < zweite.size())
        folge[k++] = zweite[j++];
}

// Weld, face normals, triangles ascending by smallest x.
void Vorbereiten(TNetzKoerper& k) {
    k.Verschmelze();
    k.BerechneNormalen();
    k.SortDreiecke(1, nullptr, nullptr);
}

double GroessteAusdehnung(TNetzKoerper& a, TNetzKoerper& b) {
    TVektor min1, max1, min2, max2;
    a.GetGrenzen(min1, max1);
    b.GetGrenzen(min2, max2);
    return std::max({max1.a, max2.a}) - std::min({min1.a, min2.a}) + std::max({max1.b, max2.b}) -
           std::min({min1.b, min2.b}) + std::max({max1.c, max2.c}) - std::min({min1.c, min2.c});
}

} // namespace

int32_t ZaehleDreiecke(const TNetzKoerper& k) {
    int32_t n = 0;
    for (TNetz* m = k.netze; m; m = m->Naechstes())
        n += m->AnzahlDreiecke();
    return n;
}

TSchnittTeil::TSchnittTeil(TSchnittTeil* vor, TNetzDreieck* d, TNetz* n) : dreieck(d), netz(n) {
    if (!vor) return;
    nachfolger = vor->nachfolger;
    if (nachfolger) nachfolger->vorgaenger = this;
    vor->nachfolger = this;
    vorgaenger = vor;
}

TSchnittTeil::~TSchnittTeil() {
    if (eigenes && dreieck) LoescheEigenes(dreieck);
}

TSchnittTeil* SchneideKoerper(TNetzKoerper* x, TNetzKoerper* y) {
    // The triangles of y in mesh and list order, found through a grid of their boxes: a
    // triangle whose box misses the source triangle's box cuts none of its pieces.
    std::vector<TNetzDreieck*> andere;
    std::vector<TBox> boxen;
    for (TNetz* n = y->netze; n; n = n->Naechstes())
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster()) {
            andere.push_back(d);
            boxen.push_back(DreieckBox(*d));
        }
    TDreieckRaster raster(boxen);
    std::vector<int> kandidaten;

    TSchnittTeil* kopf = nullptr;
    TSchnittTeil* ende = nullptr;
    for (TNetz* m1 = x->netze; m1; m1 = m1->Naechstes()) {
        for (TNetzDreieck* t1 = m1->dreiecke; t1; t1 = t1->Naechster()) {
            auto* erstes = new TSchnittTeil(ende, t1, m1);
            if (!kopf) kopf = erstes;
            ende = erstes;
            double xmax = MaxX(*t1);
            raster.Suche(DreieckBox(*t1), 0.01, kandidaten);
            for (int k : kandidaten) {
                const TNetzDreieck& t2 = *andere[static_cast<size_t>(k)];
                if (MinX(t2) - xmax > 0.01) continue;
                for (TSchnittTeil* r = erstes; r;) {
                    if (SchneideTeil(r, t2))
                        r = r->Naechster()->Naechster()->Naechster();
                    else
                        r = r->Naechster();
                }
            }
            while (ende->nachfolger)
                ende = ende->Naechster();
        }
        m1->SetDirty();
    }
    for (TNetz* n = y->netze; n; n = n->Naechstes())
        n->SetDirty();
    return kopf;
}

void KlassifiziereTeile(TSchnittTeil*& liste, TNetzKoerper* anderer, double abstand) {
    std::vector<TSchnittTeil*> teile = AlsFeld(liste);
    std::unique_ptr<TInnenTest> test; // built when a region meets no classed piece
    const int anzahl = static_cast<int>(teile.size());
    // Pieces in the other body's surface take their class from the faces' directions, whatever
    // a cut gave them; the flood neither starts at them nor passes through them.
    if (anderer) {
        TAufFlaecheTest auf(*anderer, abstand);
        for (TSchnittTeil* t : teile)
            if (int16_t k = auf.Klasse(*t->dreieck)) t->klasse = k;
    }
    auto aufFlaeche = [](const TSchnittTeil& t) {
        return t.klasse == kKlasseGleich || t.klasse == kKlasseGegen;
    };
    std::vector<TBox> boxen;
    std::vector<double> minX, maxX;
    for (TSchnittTeil* t : teile) {
        boxen.push_back(DreieckBox(*t->dreieck));
        minX.push_back(boxen.back().min.a);
        maxX.push_back(boxen.back().max.a);
    }
    // The scans over the whole list meet only pieces whose boxes overlap; the grid hands them
    // out in list order.
    TDreieckRaster raster(boxen);
    std::vector<int> kandidaten;
    std::vector<int> schlange;
    std::vector<int> neue;
    int saat = 0;
    for (;;) {
        while (saat < anzahl && teile[static_cast<size_t>(saat)]->klasse != 0)
            ++saat;
        if (saat >= anzahl) break;
        schlange.assign(1, saat);
        teile[static_cast<size_t>(saat)]->eingereiht = 1;
        int16_t klasse = 1;
        bool gefunden = false;
        int nachbarn = 0;
        for (size_t e = 0; e < schlange.size(); ++e) {
            int p = schlange[e];
            const TSchnittTeil& P = *teile[static_cast<size_t>(p)];
            raster.Suche(boxen[static_cast<size_t>(p)], 0.01, kandidaten);
            neue.clear();
            for (int g : kandidaten) {
                TSchnittTeil& G = *teile[static_cast<size_t>(g)];
                if (minX[static_cast<size_t>(g)] - maxX[static_cast<size_t>(p)] > 0.01) continue;
                if (g == p || G.eingereiht || aufFlaeche(G) || !TeileBenachbart(P, G)) continue;
                ++nachbarn;
                if (G.klasse) {
                    klasse = G.klasse;
                    gefunden = true;
                    break;
                }
                G.eingereiht = 1;
                neue.push_back(g);
            }
            // Each new entry went directly behind e: the last found comes first.
            schlange.insert(schlange.begin() + static_cast<long>(e) + 1, neue.rbegin(),
                            neue.rend());
            if (gefunden || nachbarn == anzahl - 1) break;
        }
        // A region that touches no classed piece lies wholly inside or outside the other body.
        if (!gefunden && anderer) {
            if (!test) test = std::make_unique<TInnenTest>(*anderer);
            if (test->Innen(Schwerpunkt(*teile[static_cast<size_t>(saat)]->dreieck))) klasse = 2;
        }
        for (int q : schlange) {
            teile[static_cast<size_t>(q)]->klasse = klasse;
            teile[static_cast<size_t>(q)]->eingereiht = 0;
        }
        ++saat;
    }
}

TSchnittTeil* SortiereTeile(TSchnittTeil* liste) {
    std::vector<TSchnittTeil*> feld = AlsFeld(liste);
    Sortiere(feld);
    return AlsListe(feld);
}

int16_t IstKeinSplitter(const TNetzDreieck& d, double toleranz) {
    const TVektor& p = d.eckeA->position;
    const TVektor& q = d.eckeB->position;
    const TVektor& r = d.eckeC->position;
    double l[3] = {TVektor::Laenge(p - q), TVektor::Laenge(q - r), TVektor::Laenge(r - p)};
    std::sort(l, l + 3);
    return l[0] + l[1] - l[2] > toleranz ? 1 : 0;
}

TNetzKoerper* BoolscheOperation(TWindowsObject* owner, TNetzKoerper* quelleA, TNetzKoerper* quelleB,
                                int16_t typ, int16_t keep) {
    if (!quelleA || !quelleB) return new TNetzKoerper();
    TFortschritt status(owner, 1420);
    status.Text(1421);
    // Work on copies: the sources stay exactly as they are.
    auto A = std::make_unique<TNetzKoerper>();
    auto B = std::make_unique<TNetzKoerper>();
    quelleA->CopyTo(A.get());
    quelleB->CopyTo(B.get());
    // A is not nudged off B: moving each point by its number of corner references bends A's
    // faces, and faces that lie in one plane are classed as such instead.
    Vorbereiten(*A);
    status.Text(1422);
    Vorbereiten(*B);
    // A piece this close to a face of the other body lies in its surface (judged against the
    // size of the two bodies).
    const double aufFlaeche = 1e-6 * GroessteAusdehnung(*A, *B) / 3.0 + 1e-9;

    status.Text(1423);
    TSchnittTeil* l1 = SortiereTeile(SchneideKoerper(A.get(), B.get()));
    status.Text(1424);
    TSchnittTeil* l2 = SortiereTeile(SchneideKoerper(B.get(), A.get()));
    status.Text(1425);
    KlassifiziereTeile(l1, B.get(), aufFlaeche);
    status.Text(1426);
    KlassifiziereTeile(l2, A.get(), aufFlaeche);

    status.Text(1427);
    // Outside, inside and shared faces: a face that A and B share pointing the same way is
    // kept once (A's) for the union and the intersection; pointing against each other, A's is
    // kept for the difference alone.
    auto gewaehlt = [typ](int liste, int16_t klasse) {
        if (liste == 0) {
            switch (typ) {
            case kBoolAddition:
                return klasse == 1 || klasse == kKlasseGleich;
            case kBoolSubtraktion:
                return klasse == 1 || klasse == kKlasseGegen;
            default:
                return klasse == 2 || klasse == kKlasseGleich;
            }
        }
        return klasse == (typ == kBoolAddition ? 1 : 2);
    };
    auto* C = new TNetzKoerper();
    // Per source mesh the mesh of C it fills now, with its counts: a mesh that could not take
    // another triangle within the body file's limits is followed by a new one.
    struct TZiel {
        TNetz* netz = nullptr;
        int32_t punkte = 0;
        int32_t dreiecke = 0;
    };
    std::map<const TNetz*, TZiel> zuordnung;
    const TVektor versatz(200.0 * keep, 0, 0);
    for (int liste = 0; liste < 2; ++liste) {
        TSchnittTeil* t = liste == 0 ? l1 : l2;
        while (t) {
            TSchnittTeil* naechster = t->Naechster();
            // Thin pieces are kept: each is a part of the surface, and dropping it leaves a gap.
            // Only those without area go.
            if (gewaehlt(liste, t->klasse) && IstKeinSplitter(*t->dreieck, 0.0)) {
                TZiel& z = zuordnung[t->netz];
                if (!z.netz || z.punkte + 3 > kMaxNetzGroesse || z.dreiecke + 1 > kMaxNetzGroesse) {
                    z = TZiel{new TNetz(), 0, 0};
                    *z.netz->material = *t->netz->material;
                    C->AddNetz(z.netz);
                }
                TNetz* ziel = z.netz;
                const TNetzPunkt* vorher = ziel->punkte;
                TVektor c1 = t->dreieck->eckeA->position + versatz;
                TVektor c2 = t->dreieck->eckeB->position + versatz;
                TVektor c3 = t->dreieck->eckeC->position + versatz;
                // A thin piece that the mesh refuses at its first corner is offered turned.
                bool dazu = liste == 1 && typ == kBoolSubtraktion
                                ? FuegeDreieckEin(*ziel, c3, c2, c1)
                                : FuegeDreieckEin(*ziel, c1, c2, c3);
                // New points go to the front of the list.
                for (const TNetzPunkt* p = ziel->punkte; p != vorher; p = p->Naechster())
                    ++z.punkte;
                if (dazu) ++z.dreiecke;
            }
            delete t;
            t = naechster;
        }
    }
    status.Text(1428);
    C->Verschmelze();
    return C;
}
