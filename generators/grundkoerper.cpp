/*
 * Samples closed-form surfaces into triangle meshes and attaches them to a body. The box, cone,
 * pyramid and cylinder pass corner positions to the mesh's own Add methods, whose last argument of
 * 1 lets equal corners share a point. The torus and the parameter grid link points and triangles
 * into the mesh's doubly linked lists directly, at the tail or at the head, and call SetDirty once
 * both lists are complete. In both ways the corner order decides which side of a triangle is
 * outside.
 */
#include "generators/grundkoerper.h"

#include <cmath>
#include <vector>

// letzter is the caller's tail pointer and moves on to the new point, so appending needs no walk
// through the list. It may be null only while the list is empty, because a null tail makes the new
// point the head.
TNetzPunkt* HaengePunktAn(TNetz& netz, TNetzPunkt*& letzter, const TVektor& p) {
    auto* punkt = new TNetzPunkt(p);
    punkt->vorgaenger = letzter;
    if (letzter)
        letzter->nachfolger = punkt;
    else
        netz.punkte = punkt;
    letzter = punkt;
    return punkt;
}

void HaengeDreieckAn(TNetz& netz, TNetzDreieck*& letztes, TNetzPunkt* a, TNetzPunkt* b,
                     TNetzPunkt* c) {
    auto* d = new TNetzDreieck(a, b, c);
    d->vorgaenger = letztes;
    if (letztes)
        letztes->nachfolger = d;
    else
        netz.dreiecke = d;
    letztes = d;
}

// Each new node becomes the head, so on an empty mesh both lists end up in reverse order of
// creation, with punkt(0, 0) at the tail. With nu = 2 and nv = 1 there are 6 points and 4
// triangles; nv = 0 gives row 0 without triangles.
void ErzeugeParameterGitter(TNetz& netz, int nu, int nv,
                            const std::function<TVektor(int i, int j)>& punkt) {
    auto neuerPunkt = [&](int i, int j) {
        auto* p = new TNetzPunkt(punkt(i, j));
        p->nachfolger = netz.punkte;
        if (netz.punkte) netz.punkte->vorgaenger = p;
        netz.punkte = p;
        return p;
    };
    auto neuesDreieck = [&](TNetzPunkt* a, TNetzPunkt* b, TNetzPunkt* c) {
        auto* d = new TNetzDreieck(a, b, c);
        d->nachfolger = netz.dreiecke;
        if (netz.dreiecke) netz.dreiecke->vorgaenger = d;
        netz.dreiecke = d;
    };
    std::vector<TNetzPunkt*> vorige(static_cast<size_t>(nu) + 1), neue(vorige.size());
    for (int i = 0; i <= nu; ++i)
        vorige[static_cast<size_t>(i)] = neuerPunkt(i, 0);
    for (int j = 1; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i)
            neue[static_cast<size_t>(i)] = neuerPunkt(i, j);
        for (size_t i = 0; i < static_cast<size_t>(nu); ++i) {
            neuesDreieck(neue[i], vorige[i + 1], neue[i + 1]);
            neuesDreieck(neue[i], vorige[i], vorige[i + 1]);
        }
        // The finished row becomes the previous one; the older pointers now in neue are all
        // overwritten at the start of the next pass.
        std::swap(vorige, neue);
    }
    netz.SetDirty();
}

// ---- Box -------------------------------------------------------------------------------------

TQuader::TQuader(double cx, double cy, double cz, double sx, double sy, double sz) {
    auto* netz = new TNetz();
    netz->AddQuader(TVektor(cx + sx / 2, cy + sy / 2, cz + sz / 2),
                    TVektor(cx - sx / 2, cy - sy / 2, cz - sz / 2), 1);
    AddNetz(netz);
}

// ---- Cone and pyramid ------------------------------------------------------------------------

void ErzeugeKegelNetze(TNetzKoerper& koerper, double h, double rx, double rz, int16_t n) {
    auto* seite = new TNetz();
    auto* boden = new TNetz();
    const TVektor spitze(0.0, h, 0.0);
    const TVektor mitte(0.0, 0.0, 0.0);
    auto ring = [&](int k) {
        double w = 2.0 * kKreiszahl * k / n;
        return TVektor(rx * std::sin(w), 0.0, rz * std::cos(w));
    };
    // The base takes the same ring edge in reverse, so it faces down while the side faces outwards
    // (for h > 0). For n = 3 the 9 corners of each mesh come down to 4 points, since ring(3) falls
    // on ring(0).
    for (int k = 1; k <= n; ++k) {
        seite->AddDreieck(ring(k - 1), ring(k), spitze, 1);
        boden->AddDreieck(ring(k), ring(k - 1), mitte, 1);
    }
    koerper.AddNetz(seite);
    koerper.AddNetz(boden);
}

TKegel::TKegel(double h, double rx, double rz, int16_t n) {
    if (n >= 1) ErzeugeKegelNetze(*this, h, rx, rz, n);
}

TPyramide::TPyramide(double h, double r) {
    ErzeugeKegelNetze(*this, h, r, r, 4);
}

// ---- Cylinder --------------------------------------------------------------------------------

TZylinder::TZylinder(double h, double r, int16_t n) {
    if (n < 1) return;
    auto* seite = new TNetz();
    auto* deckel = new TNetz();
    auto oben = [&](int k) {
        double w = 2.0 * kKreiszahl * k / n;
        return TVektor(r * std::sin(w), h / 2, r * std::cos(w));
    };
    auto unten = [&](int k) {
        double w = 2.0 * kKreiszahl * k / n;
        return TVektor(r * std::sin(w), -h / 2, r * std::cos(w));
    };
    const TVektor mitteOben(0.0, h / 2, 0.0);
    const TVektor mitteUnten(0.0, -h / 2, 0.0);
    for (int k = 1; k <= n; ++k) {
        seite->AddViereck(oben(k - 1), unten(k - 1), unten(k), oben(k), 1);
        deckel->AddDreieck(oben(k - 1), oben(k), mitteOben, 1);
        deckel->AddDreieck(unten(k), unten(k - 1), mitteUnten, 1);
    }
    AddNetz(seite);
    AddNetz(deckel);
}

// ---- Torus -----------------------------------------------------------------------------------

TTorus::TTorus(double ringRadius, double rohrRadius, int16_t na, int16_t nb) {
    if (na < 1 || nb < 1) return;
    auto* netz = new TNetz();
    // Points ring by ring; p[i * nb + j] is the point at ring angle i and tube angle j.
    std::vector<TNetzPunkt*> p(static_cast<size_t>(na) * nb);
    TNetzPunkt* letzter = nullptr;
    for (int i = 0; i < na; ++i) {
        double u = 2.0 * kKreiszahl * i / na;
        for (int j = 0; j < nb; ++j) {
            double v = 2.0 * kKreiszahl * j / nb;
            double abstand = ringRadius + rohrRadius * std::cos(v);
            p[static_cast<size_t>(i) * nb + j] = HaengePunktAn(
                *netz, letzter,
                TVektor(abstand * std::cos(u), abstand * std::sin(u), rohrRadius * std::sin(v)));
        }
    }
    // Indices wrap, so the last ring joins the first through the same point objects and no
    // positions need comparing: with na = 24 and nb = 12, P(24, 3) is p[3].
    auto P = [&](int i, int j) { return p[static_cast<size_t>(i % na) * nb + (j % nb)]; };
    TNetzDreieck* letztes = nullptr;
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            // The two triangles of a cell run along their common diagonal in opposite directions;
            // reversing one alone would turn it inwards.
            HaengeDreieckAn(*netz, letztes, P(i, j), P(i + 1, j), P(i, j + 1));
            HaengeDreieckAn(*netz, letztes, P(i + 1, j + 1), P(i, j + 1), P(i + 1, j));
        }
    }
    netz->SetDirty();
    AddNetz(netz);
}
