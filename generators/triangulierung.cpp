// Polygon triangulation by recursive splitting along diagonals.
#include "generators/triangulierung.h"

#include <cmath>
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

// 1 when a corner of the list other than the ends lies on the segment a-b: a diagonal through
// a corner would leave a degenerate triangle that the mesh refuses, and a gap.
bool BeruehrtEcke(const TEckenVerweis* a, const TEckenVerweis* b, TEckenVerweis* liste) {
    const TPolygonEcke& p = *a->ecke;
    const TPolygonEcke& q = *b->ecke;
    double du = q.u - p.u, dv = q.v - p.v;
    double l2 = du * du + dv * dv;
    if (l2 <= 0) return false;
    for (TEckenVerweis* r = liste; r; r = r->Naechster()) {
        if (r == a || r == b) continue;
        const TPolygonEcke& e = *r->ecke;
        double t = ((e.u - p.u) * du + (e.v - p.v) * dv) / l2;
        if (t <= 0 || t >= 1) continue;
        double abstand = std::fabs((e.u - p.u) * dv - (e.v - p.v) * du) / std::sqrt(l2);
        if (abstand <= kEps) return true;
        // So nearly on it that the triangle over the diagonal at e would count as collinear.
        double au = p.u - e.u, av = p.v - e.v, bu = q.u - e.u, bv = q.v - e.v;
        double la = std::hypot(au, av), lb = std::hypot(bu, bv);
        if (la > 0 && lb > 0 && (au * bu + av * bv) / (la * lb) < -1 + kEps) return true;
    }
    return false;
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

namespace {

TVektor2D Differenz(const TPolygonEcke& p, const TPolygonEcke& q) {
    return TVektor2D(p.u - q.u, p.v - q.v);
}

} // namespace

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
    double dcu = D.u - C.u, dcv = D.v - C.v;
    double abu = A.u - B.u, abv = A.v - B.v;
    double det = dcu * abv - dcv * abu;
    if (std::fabs(det) < kEps) return gemeinsam ? 1 : 0;
    if (gemeinsam) return 0;
    double acu = A.u - C.u, acv = A.v - C.v;
    double t = (acu * abv - acv * abu) / det;
    double s = (dcu * acv - dcv * acu) / det;
    return (t >= 0 && t <= 1 && s >= 0 && s <= 1) ? 1 : 0;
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
    const TPolygonEcke& e = *p->ecke;
    TVektor2D vor = Differenz(*Vorgaenger(p, liste)->ecke, e);
    TVektor2D nach = Differenz(*Nachfolger(p, liste)->ecke, e);
    TVektor2D diag = Differenz(*q->ecke, e);
    double w;
    if (orientierung == 0)
        w = Winkel2D(nach, vor) - (Winkel2D(nach, diag) + Winkel2D(diag, vor));
    else
        w = Winkel2D(vor, nach) - (Winkel2D(diag, nach) + Winkel2D(vor, diag));
    return std::fabs(w) < kEps ? 1 : 0;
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
    // Diagonals that would leave a flat triangle (through a corner, or along an edge) are not
    // taken: the mesh would refuse it and leave a gap.
    for (int versuch = 0; versuch < 2; ++versuch) {
        const bool streng = true;
        TEckenVerweis* wahlR = nullptr;
        TEckenVerweis* wahlS = nullptr;
        double beste = 1e10;
        for (int abstand = k; abstand <= n - 2 && !wahlR; ++abstand) {
            for (int i = 0; i < n; ++i) {
                TEckenVerweis* p = r[i];
                TEckenVerweis* q = r[(i + abstand) % n];
                if (!IstInnenwinkel(p, q, liste, orientierung) ||
                    !IstInnenwinkel(q, p, liste, orientierung) || SchneidetKante(p, q, liste))
                    continue;
                if (streng && (BeruehrtEcke(p, q, liste) || StehtInFlucht(p, q, liste) ||
                               StehtInFlucht(q, p, liste)))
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

void Trianguliere(TEckenVerweis* liste, TNetz& netz, const TVektor& versatz, int16_t eckenfolge,
                  int16_t orientierung) {
    // Split until triangles remain; the halves wait on a stack, the first half first.
    struct Stueck {
        TEckenVerweis* liste;
        int16_t orientierung;
    };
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
            TEckenVerweis* r3 = r2->Naechster();
            TVektor p0 = *r1->ecke->position + versatz;
            TVektor p1 = *r2->ecke->position + versatz;
            TVektor p2 = *r3->ecke->position + versatz;
            if (eckenfolge == 1) std::swap(p0, p2);
            // The mesh judges collinearity at the first corner alone: a thin triangle that it
            // refuses in this order is offered turned, so that only a flat one is dropped.
            if (!netz.AddDreieck(p0, p1, p2, 1) && !netz.AddDreieck(p1, p2, p0, 1))
                netz.AddDreieck(p2, p0, p1, 1);
        }
        LoescheListe(s.liste);
    }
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
