// Polygon triangulation by recursive splitting along diagonals.
#include "generators/triangulierung.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "model/netz.h"

namespace {

constexpr double kEps = 1e-5;

template <class T> void HaengeAn(T* vor, T* neu) {
    if (!vor) return;
    vor->nachfolger = neu;
    neu->vorgaenger = vor;
}

std::vector<TEckenVerweis*> AlsFeld(TEckenVerweis* liste) {
    std::vector<TEckenVerweis*> feld;
    for (TEckenVerweis* r = liste; r; r = r->Naechster())
        feld.push_back(r);
    return feld;
}

TEckenVerweis* Nachfolger(const TEckenVerweis* r, TEckenVerweis* liste) {
    return r->nachfolger ? r->Naechster() : liste;
}

TEckenVerweis* Vorgaenger(const TEckenVerweis* r, TEckenVerweis* liste) {
    return r->vorgaenger ? r->Voriger() : static_cast<TEckenVerweis*>(LetzterKnoten(liste));
}

bool Gleich(const TPolygonEcke& p, const TPolygonEcke& q) {
    return std::fabs(p.u - q.u) <= kEps && std::fabs(p.v - q.v) <= kEps;
}

double Laenge2D(const TPolygonEcke& p, const TPolygonEcke& q) {
    return TVektor2D::Laenge(TVektor2D(q.u - p.u, q.v - p.v));
}

// Error-free transformations for the exact sign of a 2D determinant.
void ZweiSumme(double a, double b, double& s, double& fehler) {
    s = a + b;
    double bv = s - a;
    fehler = (a - (s - bv)) + (b - bv);
}

void ZweiProdukt(double a, double b, double& p, double& fehler) {
    p = a * b;
    fehler = std::fma(a, b, -p);
}

// Sign of (b - a) x (c - a): 1 when c lies to the left of the line from a to b, -1 to its
// right, 0 exactly on it. Exact for every finite input: the fast estimate is trusted only
// outside its error bound, otherwise the determinant is summed without rounding.
int Orientierung(const TPolygonEcke& a, const TPolygonEcke& b, const TPolygonEcke& c) {
    double links = (b.u - a.u) * (c.v - a.v);
    double rechts = (b.v - a.v) * (c.u - a.u);
    double det = links - rechts;
    double grenze = 3.3306690738754716e-16 * (std::fabs(links) + std::fabs(rechts));
    if (det > grenze) return 1;
    if (-det > grenze) return -1;
    // Each difference as a sum of two doubles, each product of those as four exact products.
    double d[4][2];
    ZweiSumme(b.u, -a.u, d[0][0], d[0][1]);
    ZweiSumme(c.v, -a.v, d[1][0], d[1][1]);
    ZweiSumme(b.v, -a.v, d[2][0], d[2][1]);
    ZweiSumme(c.u, -a.u, d[3][0], d[3][1]);
    double summe[32];
    int n = 0;
    auto dazu = [&](double x) {
        // Grow the expansion by x, dropping zero parts; its parts stay non-overlapping and
        // ascending in magnitude, so the last one carries the sign.
        int m = 0;
        for (int i = 0; i < n; ++i) {
            double s, f;
            ZweiSumme(x, summe[i], s, f);
            x = s;
            if (f != 0) summe[m++] = f;
        }
        if (x != 0) summe[m++] = x;
        n = m;
    };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            double p, f;
            ZweiProdukt(d[0][i], d[1][j], p, f);
            dazu(p);
            dazu(f);
            ZweiProdukt(-d[2][i], d[3][j], p, f);
            dazu(p);
            dazu(f);
        }
    return n == 0 ? 0 : summe[n - 1] > 0 ? 1 : -1;
}

// The mesh refuses a triangle with corners within its point tolerance or whose first corner's
// angle is flat by its collinearity limit; offered in every turn, it is lost only when all
// three are refused.
bool WirdVerworfen(const TVektor& a, const TVektor& b, const TVektor& c) {
    auto abgelehnt = [](const TVektor& p, const TVektor& q, const TVektor& r) {
        auto gleich = [](const TVektor& x, const TVektor& y) {
            return std::fabs(x.a - y.a) <= kNetzEpsilon && std::fabs(x.b - y.b) <= kNetzEpsilon &&
                   std::fabs(x.c - y.c) <= kNetzEpsilon;
        };
        if (gleich(p, q) || gleich(p, r) || gleich(q, r)) return true;
        return Kollinear(p, q, r);
    };
    return abgelehnt(a, b, c) && abgelehnt(b, c, a) && abgelehnt(c, a, b);
}

} // namespace

int16_t LiegtInGeraderFlucht(const TPolygonEcke& e, const TPolygonEcke& a, const TPolygonEcke& b) {
    double au = a.u - e.u, av = a.v - e.v, bu = b.u - e.u, bv = b.v - e.v;
    double la = std::hypot(au, av), lb = std::hypot(bu, bv);
    if (la <= 0 || lb <= 0) return 1;
    return 1 - std::fabs((au * bu + av * bv) / (la * lb)) <= kEps ? 1 : 0;
}

int16_t StehtInFlucht(const TEckenVerweis* p, const TEckenVerweis* q, TEckenVerweis* liste) {
    const TPolygonEcke& e = *p->ecke;
    return (LiegtInGeraderFlucht(e, *q->ecke, *Vorgaenger(p, liste)->ecke) ||
            LiegtInGeraderFlucht(e, *q->ecke, *Nachfolger(p, liste)->ecke))
               ? 1
               : 0;
}

TPunktKnoten::TPunktKnoten(TPunktKnoten* vor, double x, double y, double z) : position(x, y, z) {
    HaengeAn<TListenKnoten>(vor, this);
}

TPolygonEcke::TPolygonEcke(TPolygonEcke* vor, const TVektor* p, double u_, double v_)
    : position(p), u(u_), v(v_) {
    HaengeAn<TListenKnoten>(vor, this);
}

TEckenVerweis::TEckenVerweis(TEckenVerweis* vor, TPolygonEcke* e) : ecke(e) {
    HaengeAn<TListenKnoten>(vor, this);
}

void LoescheListe(TListenKnoten* kopf) {
    if (!kopf) return;
    LoescheNachfolger(kopf);
    delete kopf;
}

TPolygonEcke* ErzeugeEcken(TPunktKnoten* kette, TVektor& n) {
    n = TVektor(0, 0, 0);
    for (TPunktKnoten* p = kette; p; p = p->Naechster()) {
        const TVektor& i = p->position;
        const TVektor& j = p->nachfolger ? p->Naechster()->position : kette->position;
        n.a += (i.c - j.c) * (i.b + j.b);
        n.b += (i.a - j.a) * (i.c + j.c);
        n.c += (i.b - j.b) * (i.a + j.a);
    }
    // 0 drops x, 1 drops y, 2 drops z.
    int weg;
    if (std::fabs(n.a) > std::fabs(n.b) && std::fabs(n.a) > std::fabs(n.c))
        weg = 0;
    else if (std::fabs(n.c) >= std::fabs(n.b))
        weg = 2;
    else
        weg = 1;
    TPolygonEcke* erste = nullptr;
    TPolygonEcke* letzte = nullptr;
    for (TPunktKnoten* p = kette; p; p = p->Naechster()) {
        const TVektor& q = p->position;
        double u = weg == 0 ? q.b : q.a;
        double v = weg == 2 ? q.b : q.c;
        letzte = new TPolygonEcke(letzte, &q, u, v);
        if (!erste) erste = letzte;
    }
    return erste;
}

TEckenVerweis* ErzeugeVerweise(TPolygonEcke* ecken) {
    TEckenVerweis* erste = nullptr;
    TEckenVerweis* letzte = nullptr;
    for (TPolygonEcke* e = ecken; e; e = e->Naechste()) {
        letzte = new TEckenVerweis(letzte, e);
        if (!erste) erste = letzte;
    }
    return erste;
}

int16_t StreckenSchneiden(const TPolygonEcke& A, const TPolygonEcke& B, const TPolygonEcke& C,
                          const TPolygonEcke& D) {
    bool gemeinsam = Gleich(A, C) || Gleich(A, D) || Gleich(B, C) || Gleich(B, D);
    auto mn = [](double x, double y) { return x < y ? x : y; };
    auto mx = [](double x, double y) { return x > y ? x : y; };
    if (mn(A.u, B.u) - mx(C.u, D.u) > kEps || mn(A.v, B.v) - mx(C.v, D.v) > kEps ||
        mn(C.u, D.u) - mx(A.u, B.u) > kEps || mn(C.v, D.v) - mx(A.v, B.v) > kEps)
        return 0;
    // Which side of each segment the other's ends lie on, decided exactly: a corner a little
    // off a nearly parallel edge is on the side it really is.
    int c = Orientierung(A, B, C), d = Orientierung(A, B, D);
    int a = Orientierung(C, D, A), b = Orientierung(C, D, B);
    // In one line: crossing exactly when they share an end (one runs on along the other). A
    // corner inside the other segment is met through its other edge, which crosses there.
    if (c == 0 && d == 0) return gemeinsam ? 1 : 0;
    // Segments that meet at an end do not cross.
    if (gemeinsam) return 0;
    // Touching counts: an end lying on the other segment.
    return (c * d <= 0 && a * b <= 0) ? 1 : 0;
}

int16_t SchneidetKante(const TEckenVerweis* a, const TEckenVerweis* b, TEckenVerweis* liste) {
    for (TEckenVerweis* r = liste; r; r = r->Naechster()) {
        TEckenVerweis* n = Nachfolger(r, liste);
        if (r == a || r == b || n == a || n == b) continue;
        if (StreckenSchneiden(*a->ecke, *b->ecke, *r->ecke, *n->ecke)) return 1;
    }
    return 0;
}

int16_t UeberschneidetSich(TEckenVerweis* liste) {
    for (TEckenVerweis* r = liste; r; r = r->Naechster())
        if (SchneidetKante(r, Nachfolger(r, liste), liste)) return 1;
    return 0;
}

int16_t IstInnenwinkel(const TEckenVerweis* p, const TEckenVerweis* q, TEckenVerweis* liste,
                       int16_t orientierung) {
    // The inside runs counter-clockwise from the edge 'von' to the edge 'bis'.
    const TPolygonEcke& e = *p->ecke;
    const TPolygonEcke* von = Nachfolger(p, liste)->ecke;
    const TPolygonEcke* bis = Vorgaenger(p, liste)->ecke;
    if (orientierung != 0) std::swap(von, bis);
    const TPolygonEcke& d = *q->ecke;
    if (d.u == e.u && d.v == e.v) return 0;
    int vonD = Orientierung(e, *von, d); // d counter-clockwise of 'von'
    int dBis = Orientierung(e, d, *bis); // 'bis' counter-clockwise of d
    int winkel = Orientierung(e, *von, *bis);
    // Along an edge counts as inside.
    auto laengs = [&](const TPolygonEcke& k) {
        return Orientierung(e, k, d) == 0 &&
               (k.u - e.u) * (d.u - e.u) + (k.v - e.v) * (d.v - e.v) > 0;
    };
    if (laengs(*von) || laengs(*bis)) return 1;
    if (winkel > 0) return vonD > 0 && dBis > 0 ? 1 : 0;
    if (winkel < 0) return vonD > 0 || dBis > 0 ? 1 : 0;
    // Both edges in one line: a straight corner has the half-plane to the left of 'von'; a
    // spike (both edges the same way) has no inside.
    bool gerade = (von->u - e.u) * (bis->u - e.u) + (von->v - e.v) * (bis->v - e.v) < 0;
    return gerade && vonD > 0 ? 1 : 0;
}

int16_t FlaechenOrientierung(TEckenVerweis* liste) {
    double flaeche = 0.0;
    for (TEckenVerweis* r = liste; r; r = r->Naechster()) {
        const TPolygonEcke& i = *r->ecke;
        const TPolygonEcke& j = *Nachfolger(r, liste)->ecke;
        flaeche += i.u * j.v - j.u * i.v;
    }
    return flaeche < 0 ? 1 : 0;
}

TEckenVerweis* Teilkette(TEckenVerweis* a, TEckenVerweis* b, TEckenVerweis* liste) {
    TEckenVerweis* erste = new TEckenVerweis(nullptr, a->ecke);
    TEckenVerweis* letzte = erste;
    for (TEckenVerweis* r = a; r != b;) {
        r = Nachfolger(r, liste);
        letzte = new TEckenVerweis(letzte, r->ecke);
    }
    return erste;
}

void TeilePolygon(TEckenVerweis* liste, TEckenVerweis*& erste, TEckenVerweis*& zweite,
                  int16_t& orientierung) {
    erste = zweite = nullptr;
    std::vector<TEckenVerweis*> r = AlsFeld(liste);
    int n = static_cast<int>(r.size());
    if (n < 4) return;
    int k = (n + 1) / 2;
    for (int versuch = 0; versuch < 2; ++versuch) {
        TEckenVerweis* wahlR = nullptr;
        TEckenVerweis* wahlS = nullptr;
        double beste = 1e10;
        // The most even splits first; within one offset the shortest diagonal.
        for (int abstand = k; abstand <= n - 2 && !wahlR; ++abstand) {
            for (int i = 0; i < n; ++i) {
                TEckenVerweis* p = r[i];
                TEckenVerweis* q = r[(i + abstand) % n];
                if (!IstInnenwinkel(p, q, liste, orientierung) ||
                    !IstInnenwinkel(q, p, liste, orientierung) || SchneidetKante(p, q, liste))
                    continue;
                double l = Laenge2D(*p->ecke, *q->ecke);
                if (l < beste) {
                    beste = l;
                    wahlR = p;
                    wahlS = q;
                }
            }
        }
        if (wahlR) {
            erste = Teilkette(wahlR, wahlS, liste);
            zweite = Teilkette(wahlS, wahlR, liste);
            return;
        }
        if (versuch == 0) orientierung = static_cast<int16_t>(orientierung ? 0 : 1);
    }
}

namespace {

// A triangle of the split, its corners in chain order.
struct TEckenDreieck {
    TPolygonEcke* e[3];
};

bool Verworfen(const TEckenDreieck& d) {
    return WirdVerworfen(*d.e[0]->position, *d.e[1]->position, *d.e[2]->position);
}

// The cosine of the triangle's widest corner: -1 for a flat one.
double WeitesterWinkel(const TEckenDreieck& d) {
    double kleinster = 1.0;
    for (int i = 0; i < 3; ++i) {
        const TPolygonEcke& p = *d.e[i];
        const TPolygonEcke& q = *d.e[(i + 1) % 3];
        const TPolygonEcke& r = *d.e[(i + 2) % 3];
        double au = q.u - p.u, av = q.v - p.v, bu = r.u - p.u, bv = r.v - p.v;
        double l = std::hypot(au, av) * std::hypot(bu, bv);
        if (l > 0) kleinster = std::min(kleinster, (au * bu + av * bv) / l);
    }
    return kleinster;
}

// 1 when d lies inside the circle through a, b and c (in either winding), by a margin that
// keeps rounding from swapping a diagonal back and forth.
bool ImUmkreis(const TPolygonEcke& a, const TPolygonEcke& b, const TPolygonEcke& c,
               const TPolygonEcke& d) {
    double au = a.u - d.u, av = a.v - d.v, bu = b.u - d.u, bv = b.v - d.v;
    double cu = c.u - d.u, cv = c.v - d.v;
    double a2 = au * au + av * av, b2 = bu * bu + bv * bv, c2 = cu * cu + cv * cv;
    double t1 = a2 * (bu * cv - bv * cu), t2 = b2 * (cu * av - cv * au);
    double t3 = c2 * (au * bv - av * bu);
    double det = t1 + t2 + t3;
    double groesse = std::fabs(t1) + std::fabs(t2) + std::fabs(t3);
    int windung = Orientierung(a, b, c);
    return windung != 0 && det * windung > 1e-10 * groesse;
}

// Triangles whose widest corner is this close to flat take part in the last swaps below.
constexpr double kFastFlach = 1e-3;

// When the split left triangles too flat for the mesh (it would refuse them, and the outline
// edges they hold would have no face), the diagonals are swapped: first towards the
// constrained Delaunay triangulation, which avoids flat triangles wherever there is room,
// then, next to triangles that are still nearly flat, wherever that makes the widest corner
// of the two smaller. Outline edges stay; a split without flat triangles is kept as it is.
void TauscheFlacheDreiecke(std::vector<TEckenDreieck>& dreiecke) {
    if (std::none_of(dreiecke.begin(), dreiecke.end(), Verworfen)) return;
    using Kante = std::pair<const TPolygonEcke*, const TPolygonEcke*>;
    std::map<Kante, std::pair<size_t, int>> kanten; // directed edge -> triangle, edge's start
    auto eintragen = [&](size_t t, bool dazu) {
        for (int i = 0; i < 3; ++i) {
            Kante k{dreiecke[t].e[i], dreiecke[t].e[(i + 1) % 3]};
            if (dazu)
                kanten[k] = {t, i};
            else
                kanten.erase(k);
        }
    };
    for (size_t t = 0; t < dreiecke.size(); ++t)
        eintragen(t, true);
    std::vector<double> weite(dreiecke.size());
    for (size_t t = 0; t < dreiecke.size(); ++t)
        weite[t] = WeitesterWinkel(dreiecke[t]);
    for (int stufe = 0; stufe < 2; ++stufe) {
        bool weiter = true;
        for (size_t runde = 0; weiter && runde < 4 * dreiecke.size() + 4; ++runde) {
            weiter = false;
            for (size_t t = 0; t < dreiecke.size(); ++t) {
                for (int i = 0; i < 3; ++i) {
                    // The edge a -> c of t, the triangle s on its other side with corner d.
                    TPolygonEcke* a = dreiecke[t].e[i];
                    TPolygonEcke* c = dreiecke[t].e[(i + 1) % 3];
                    TPolygonEcke* b = dreiecke[t].e[(i + 2) % 3];
                    auto gegen = kanten.find({c, a});
                    if (gegen == kanten.end()) continue; // an edge of the outline
                    size_t s = gegen->second.first;
                    TPolygonEcke* d = dreiecke[s].e[(gegen->second.second + 2) % 3];
                    double vorher = std::min(weite[t], weite[s]);
                    if (stufe == 0 ? !ImUmkreis(*a, *c, *b, *d) : vorher > -1 + kFastFlach)
                        continue;
                    // The new diagonal b-d must lie inside the quadrilateral a, d, c, b.
                    if (Orientierung(*b, *d, *a) * Orientierung(*b, *d, *c) >= 0) continue;
                    if (Orientierung(*a, *c, *b) * Orientierung(*a, *c, *d) > 0) continue;
                    TEckenDreieck neu1{{a, d, b}}, neu2{{d, c, b}};
                    double w1 = WeitesterWinkel(neu1), w2 = WeitesterWinkel(neu2);
                    if (stufe == 1 && std::min(w1, w2) <= vorher) continue;
                    eintragen(t, false);
                    eintragen(s, false);
                    dreiecke[t] = neu1;
                    dreiecke[s] = neu2;
                    weite[t] = w1;
                    weite[s] = w2;
                    eintragen(t, true);
                    eintragen(s, true);
                    weiter = true;
                    break;
                }
            }
        }
    }
}

} // namespace

void Trianguliere(TEckenVerweis* liste, TNetz& netz, const TVektor& versatz, int16_t eckenfolge,
                  int16_t orientierung) {
    // Split until triangles remain; the halves wait on a stack, the first half first.
    struct Stueck {
        TEckenVerweis* liste;
        int16_t orientierung;
    };
    std::vector<TEckenDreieck> dreiecke;
    std::vector<Stueck> stapel{{liste, orientierung}};
    while (!stapel.empty()) {
        Stueck s = stapel.back();
        stapel.pop_back();
        if (!s.liste) continue;
        int n = 0;
        for (TEckenVerweis* r = s.liste; r && n < 4; r = r->Naechster())
            ++n;
        if (n > 3) {
            TEckenVerweis* a = nullptr;
            TEckenVerweis* b = nullptr;
            TeilePolygon(s.liste, a, b, s.orientierung);
            LoescheListe(s.liste);
            stapel.push_back({b, s.orientierung});
            stapel.push_back({a, s.orientierung});
            continue;
        }
        if (n == 3) {
            TEckenVerweis* r1 = s.liste;
            TEckenVerweis* r2 = r1->Naechster();
            dreiecke.push_back({{r1->ecke, r2->ecke, r2->Naechster()->ecke}});
        }
        LoescheListe(s.liste);
    }
    TauscheFlacheDreiecke(dreiecke);
    for (const TEckenDreieck& d : dreiecke) {
        TVektor p0 = *d.e[0]->position + versatz;
        TVektor p1 = *d.e[1]->position + versatz;
        TVektor p2 = *d.e[2]->position + versatz;
        if (eckenfolge == 1) std::swap(p0, p2);
        FuegeDreieckEin(netz, p0, p1, p2);
    }
}

int16_t FuegeDreieckEin(TNetz& netz, const TVektor& a, const TVektor& b, const TVektor& c) {
    // The mesh judges collinearity at the first corner alone: a thin triangle that it refuses
    // in this order is offered turned, so that only a flat one is dropped.
    if (netz.AddDreieck(a, b, c, 1) || netz.AddDreieck(b, c, a, 1) || netz.AddDreieck(c, a, b, 1))
        return 1;
    return 0;
}

namespace {

// Steps 1 to 4 shared by polygon and prism; false when the chain is refused.
bool BereiteVor(TPunktKnoten* kette, TVektor& normale, TPolygonEcke*& ecken,
                TEckenVerweis*& verweise, int16_t& orientierung) {
    int n = 0;
    for (TPunktKnoten* p = kette; p && n < 3; p = p->Naechster())
        ++n;
    if (n < 3) return false;
    ecken = ErzeugeEcken(kette, normale);
    verweise = ErzeugeVerweise(ecken);
    if (UeberschneidetSich(verweise)) {
        LoescheListe(verweise);
        LoescheListe(ecken);
        return false;
    }
    // The winding in the projection plane decides which side is inside.
    orientierung = FlaechenOrientierung(verweise);
    return true;
}

} // namespace

int16_t ErzeugePolygon(TNetz& netz, TPunktKnoten* kette, const TVektor& /*referenz*/) {
    TVektor normale;
    TPolygonEcke* ecken = nullptr;
    TEckenVerweis* verweise = nullptr;
    int16_t orientierung = 0;
    if (!BereiteVor(kette, normale, ecken, verweise, orientierung)) return 0;
    Trianguliere(verweise, netz, TVektor(0, 0, 0), 1, orientierung);
    LoescheListe(ecken);
    return 1;
}

int16_t ErzeugePrisma(TPunktKnoten* kette, const TVektor& /*referenz*/, const TVektor& e,
                      TNetz& boden, TNetz& seiten, TNetz& deckel) {
    TVektor normale;
    TPolygonEcke* ecken = nullptr;
    TEckenVerweis* verweise = nullptr;
    int16_t orientierung = 0;
    if (!BereiteVor(kette, normale, ecken, verweise, orientierung)) return 0;
    bool gegen = Skalarprodukt(e, normale) < 0;
    Trianguliere(verweise, boden, TVektor(0, 0, 0), gegen ? 1 : 0, orientierung);
    Trianguliere(ErzeugeVerweise(ecken), deckel, e, gegen ? 0 : 1, orientierung);
    for (TPunktKnoten* p = kette; p; p = p->Naechster()) {
        const TVektor& P = p->position;
        const TVektor& Q = p->nachfolger ? p->Naechster()->position : kette->position;
        TVektor P2 = P + e, Q2 = Q + e;
        if (gegen) {
            seiten.AddDreieck(P, Q, Q2, 1);
            seiten.AddDreieck(P, Q2, P2, 1);
        } else {
            seiten.AddDreieck(Q, P, Q2, 1);
            seiten.AddDreieck(Q2, P, P2, 1);
        }
    }
    LoescheListe(ecken);
    return 1;
}
