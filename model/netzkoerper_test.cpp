/*
 * Checks the mesh body on small shapes whose boxes, centres and normals can be worked out by hand.
 * The first tests follow the cached box and its change marks through adding, transforming and
 * copying. The fixture tests then shade one triangle through a hand-filled hit record, and the
 * last test runs the whole preparation for rendering on a box. Several steps depend on earlier
 * ones, since asking for a box also clears the change marks.
 */
#include "model/material.h"
#include "model/netzkoerper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void ErwarteNah(const TVektor& v, const TVektor& w, double tol = 1e-12) {
    EXPECT_NEAR(v.a, w.a, tol);
    EXPECT_NEAR(v.b, w.b, tol);
    EXPECT_NEAR(v.c, w.c, tol);
}

// The body takes over the mesh, and the caller owns the body and has to delete it.
TNetzKoerper* Quader(TVektor p, TVektor q) {
    auto* k = new TNetzKoerper();
    auto* n = new TNetz();
    n->AddQuader(p, q, 1);
    k->AddNetz(n);
    return k;
}

TEST(NetzKoerper, LeereKoerperHabenDieNullbox) {
    TNetzKoerper k;
    EXPECT_EQ(k.GetTypWert(), 4);
    EXPECT_STREQ(k.name, "Koerper");
    ErwarteNah(k.GetMinimum(), TVektor());
    ErwarteNah(k.GetMitte(), TVektor());
    // The constructor marks the body changed; the box requests above have cleared that again.
    EXPECT_EQ(k.IstGeaendert(), 0);

    auto* n = new TNetz();
    // A lone point at (4, 5, 6) without a triangle: the body counts as changed, yet the maximum
    // stays zero because such a mesh is left out of the box.
    VorneEinfuegen(n->punkte, new TNetzPunkt(TVektor(4, 5, 6)));
    k.AddNetz(n);
    EXPECT_EQ(k.IstGeaendert(), 1);
    ErwarteNah(k.GetMaximum(), TVektor());
}

TEST(NetzKoerper, GrenzenUeberAlleNetzeUndTransformiert) {
    std::unique_ptr<TNetzKoerper> k(Quader({0, 0, 0}, {1, 2, 3}));
    auto* zweites = new TNetz();
    zweites->AddQuader({-5, 1, 1}, {-4, 1.5, 1.5}, 1);
    k->AddNetz(zweites);
    double x, y, z, dx, dy, dz;
    k->GetAusdehnung(x, y, z, dx, dy, dz);
    EXPECT_EQ(x, -5.0);
    // The box runs from the second mesh's -5 to the first mesh's 1, so dx = 6. Along z the first
    // mesh alone decides, with 3 - 0 = 3.
    EXPECT_EQ(dx, 6.0);
    EXPECT_EQ(dz, 3.0);
    EXPECT_EQ(k->IstGeaendert(), 0);

    TKoordinatensystem f;
    f.SetUrsprung(10, 0, 0);
    TVektor mi, ma;
    k->GetGrenzenTransformiert(mi, ma, f);
    // Seen from a frame with its origin at x = 10, the lower end lies at -5 - 10 = -15.
    EXPECT_EQ(mi.a, -15.0);
    EXPECT_EQ(k->geaendert, 1);
    // The next plain request recomputes although no geometry changed.
    ErwarteNah(k->GetMinimum(), TVektor(-5, 0, 0));
}

TEST(NetzKoerper, TransformeBewegenRahmenUndPunkte) {
    std::unique_ptr<TNetzKoerper> k(Quader({0, 0, 0}, {2, 2, 2}));
    k->Translate(1, 2, 3);
    // The cube's centre (1, 1, 1) moves by (1, 2, 3), and the pivot moves from the origin by the
    // same step.
    ErwarteNah(k->GetMitte(), TVektor(2, 3, 4));
    ErwarteNah(k->pivot.ursprung, TVektor(1, 2, 3));

    // Tiny angles change neither the points nor the changed state.
    k->GetMitte();
    // Positions are saved to be compared without tolerance, as the tiny turn must not rewrite them
    // at all.
    std::vector<TVektor> vorher;
    for (TNetzPunkt* p = k->netze->punkte; p; p = p->Naechster())
        vorher.push_back(p->position);
    k->Rotate(0.000001, 0, 0, TVektor(0, 0, 0));
    EXPECT_EQ(k->IstGeaendert(), 0);
    size_t i = 0;
    for (TNetzPunkt* p = k->netze->punkte; p; p = p->Naechster(), ++i)
        EXPECT_EQ(TVektor::IstGleich(p->position, vorher[i]), 1);

    // A half turn about the origin, then a turn about the body's own pivot
    k->Rotate(0, 0, kPi, TVektor(0, 0, 0));
    // A half turn about z negates x and y: (2, 3, 4) becomes (-2, -3, 4). The wider tolerance
    // absorbs the rounding of kPi.
    ErwarteNah(k->GetMitte(), TVektor(-2, -3, 4), 1e-9);
    ErwarteNah(k->pivot.ursprung, TVektor(-1, -2, 3), 1e-9);
    k->RotateEigen(0, 0, kPi);
    // Now the pivot (-1, -2, 3) is the centre: x = 2 * -1 + 2 = 0 and y = 2 * -2 + 3 = -1. The two
    // half turns together bring the frame's x axis back to its start.
    ErwarteNah(k->GetMitte(), TVektor(0, -1, 4), 1e-9);
    ErwarteNah(k->pivot.xAchse, TVektor(1, 0, 0), 1e-9);

    // Scaling keeps the centre and scales the extents.
    TVektor mitte = k->GetMitte();
    k->ScaleMitte(2, 2, 0.5);
    ErwarteNah(k->GetMitte(), mitte, 1e-9);
    double x, y, z, dx, dy, dz;
    k->GetAusdehnung(x, y, z, dx, dy, dz);
    // The cube's edge of 2 becomes 2 * 2 = 4 along x and 2 * 0.5 = 1 along z.
    EXPECT_NEAR(dx, 4.0, 1e-9);
    EXPECT_NEAR(dz, 1.0, 1e-9);
}

TEST(NetzKoerper, KopieBehaeltReihenfolgenUndLaesstNormalenLeer) {
    std::unique_ptr<TNetzKoerper> quelle(Quader({0, 0, 0}, {1, 1, 1}));
    auto* zweites = new TNetz();
    zweites->AddDreieck({5, 0, 0}, {6, 0, 0}, {5, 1, 0}, 0);
    zweites->material->schattierung = 2;
    quelle->AddNetz(zweites);
    quelle->SetName("Original");
    // Gives the source real face normals, so the zero normals expected in the copy show that they
    // were not carried over.
    quelle->BerechneNormalen();
    TNetzKoerper ziel;
    ziel.AddNetz(new TNetz()); // freed by the copy
    ASSERT_EQ(quelle->CopyTo(&ziel), 1);
    EXPECT_STREQ(ziel.name, "Original");
    EXPECT_EQ(ziel.ereignisse, nullptr);
    ASSERT_EQ(ziel.AnzahlNetze(), 2);
    EXPECT_EQ(MaterialSchattierung(*ziel.netze->Naechstes()->material), 2);
    // The copy must own its material, or both bodies would free the same one.
    EXPECT_NE(ziel.netze->material, quelle->netze->material);

    // Walks both bodies in step. The checks for nullptr inside the loops catch a copy that is too
    // short, those after the loops one that is too long.
    for (TNetz *q = quelle->netze, *z = ziel.netze; q; q = q->Naechstes(), z = z->Naechstes()) {
        TNetzPunkt *p = q->punkte, *r = z->punkte;
        for (; p; p = p->Naechster(), r = r->Naechster()) {
            ASSERT_NE(r, nullptr);
            EXPECT_NE(p, r);
            EXPECT_EQ(TVektor::IstGleich(p->position, r->position), 1);
        }
        EXPECT_EQ(r, nullptr);
        TNetzDreieck *d = q->dreiecke, *e = z->dreiecke;
        for (; d; d = d->Naechster(), e = e->Naechster()) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(TVektor::IstGleich(d->eckeB->position, e->eckeB->position), 1);
            EXPECT_EQ(TVektor::IstGleich(e->normale, TVektor()), 1);
        }
        EXPECT_EQ(e, nullptr);
    }
    EXPECT_EQ(quelle->CopyTo(nullptr), 0);
}

// One right triangle in the plane z = 0 with face normal (0, 0, 1), and a hit record pointing at
// it. The body takes over netz in SetUp and frees it, while the hit holds plain pointers.
struct Treffer : ::testing::Test {
    TNetzKoerper k;
    TNetz* netz = new TNetz();
    TStrahl strahl;
    TTreffer hit;
    void SetUp() override {
        netz->AddDreieck({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1);
        k.AddNetz(netz);
        k.BerechneNormalen();
        hit.mesh = netz;
        hit.triangle = netz->dreiecke;
        hit.point = TVektor(0.25, 0.25, 0);
    }
};

TEST_F(Treffer, GouraudZeigtZumStrahlPhongInterpoliert) {
    // From above the face normal stays, from behind it is turned.
    strahl.direction = TVektor(0, 0, -1);
    k.GetNormale(strahl, hit);
    EXPECT_EQ(hit.normalValid, 1);
    ErwarteNah(hit.normal, TVektor(0, 0, 1));
    strahl.direction = TVektor(0, 0, 1);
    k.GetNormale(strahl, hit);
    ErwarteNah(hit.normal, TVektor(0, 0, -1));

    // Phong: the vertex normals interpolated, not turned towards the ray.
    netz->material->schattierung = 2;
    TNetzDreieck* d = netz->dreiecke;
    d->eckeA->normale = TVektor(0, 0, 1);
    d->eckeB->normale = TVektor(1, 0, 0);
    d->eckeC->normale = TVektor(0, 1, 0);
    // The ray still points along +z here, so the first case would come out as (0, 0, -1) if
    // blended normals were turned. In the last case the weights 0.5, 0.25, 0.25 give (0.25, 0.25,
    // 0.5), which has length sqrt(6) / 4.
    struct Fall {
        TVektor punkt, normale;
    } faelle[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {1, 0, 0}},
        {{0.5, 0.5, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {{0.25, 0.25, 0}, {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), 2 / std::sqrt(6.0)}},
    };
    for (const auto& f : faelle) {
        hit.point = f.punkt;
        k.GetNormale(strahl, hit);
        ErwarteNah(hit.normal, f.normale, 1e-12);
    }
}

TEST_F(Treffer, PhongFaelltBeiEntarteterProjektionAufDieFlaechennormale) {
    // Collinear corners that the plane test lets through (|u(B) - u(A)| <= 1e-5): the
    // interpolation determinant is exactly 0.
    TNetzPunkt a(TVektor(0, 0, 0)), b(TVektor(std::ldexp(1.0, -17), 1, 0)),
        c(TVektor(std::ldexp(1.0, -14), 8, 0));
    // Points and triangle live on the stack and are not linked into the mesh, so the body does not
    // free them. The hit still names netz, whose material selects the blending. In (x, y) the
    // determinant is 8 * 2^-17 - 2^-14 * 1 = 0, exact because the factors are powers of two.
    TNetzDreieck schmal(&a, &b, &c);
    schmal.normale = TVektor(0, 0, 1);
    a.normale = TVektor(0, 1, 0);
    b.normale = TVektor(1, 0, 0);
    c.normale = TVektor(0, 0, -1);
    netz->material->schattierung = 2;
    hit.triangle = &schmal;
    hit.point = TVektor(1e-6, 0.5, 0);
    k.GetNormale(strahl, hit);
    ErwarteNah(hit.normal, TVektor(0, 0, 1));
    EXPECT_NEAR(TVektor::Laenge(hit.normal), 1.0, 1e-9);
}

TEST_F(Treffer, FarbeUndKanaele) {
    auto* zweites = new TNetz();
    zweites->AddDreieck({0, 0, 5}, {1, 0, 5}, {0, 1, 5}, 1);
    k.AddNetz(zweites);
    // The hit names the second mesh, so answers taken from the first mesh's material would be the
    // wrong source.
    hit.mesh = zweites;
    EXPECT_EQ(k.GetDiffusAktiv(strahl, hit), MaterialKanalAktiv(*zweites->material, kKanalDiffus));
    EXPECT_EQ(k.GetEigenfarbeAktiv(strahl, hit), 0);
    ErwarteNah(k.GetSpecular(strahl, hit), MaterialKanalFarbe(*zweites->material, kKanalSpecular));
    EXPECT_EQ(k.GetBrechungszahl(strahl, hit), 1.0);
    ErwarteNah(k.GetFarbe(strahl, hit), MaterialKanalFarbe(*zweites->material, kKanalFarbe));
    // Without a mesh there is no material to ask, so the channel counts as inactive.
    hit.mesh = nullptr;
    EXPECT_EQ(k.GetTransparenzAktiv(strahl, hit), 0);
    // Stored kind 0 or 1 takes the first mesh's colour whatever was hit.
    k.SetTyp(1);
    // The hit still holds no mesh, so this colour can only come from the body's own list.
    ErwarteNah(k.GetFarbe(strahl, hit), MaterialKanalFarbe(*netz->material, kKanalFarbe));
}

TEST(NetzKoerper, InitRenderSchweisstUndRechnetNormalen) {
    TNetzKoerper k;
    auto* n = new TNetz();
    n->material->schattierung = 2;
    for (int i = 0; i < 6; ++i) {
        // Six quads of a box without point reuse
        static const int f[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6},
                                    {4, 0, 3, 7}, {2, 6, 7, 3}, {0, 4, 5, 1}};
        static const TVektor e[8] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                     {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        n->AddViereck(e[f[i][0]], e[f[i][1]], e[f[i][2]], e[f[i][3]], 0);
    }
    k.AddNetz(n);
    // Six quads of two triangles with three corners each make 36 separate points. Welding leaves
    // the box's 8 corners, and none of the 12 triangles is lost.
    EXPECT_EQ(n->AnzahlPunkte(), 36);
    k.InitRender();
    EXPECT_EQ(n->AnzahlPunkte(), 8);
    EXPECT_EQ(n->AnzahlDreiecke(), 12);
    // InitRender ends with the bounds, which clears the dirty flag that welding set.
    EXPECT_EQ(n->IstDirty(), 0);
    // Every corner's vertex normal points away from the centre.
    for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
        // From the centre to a corner is sqrt(0.75), about 0.866, the largest value a unit normal
        // can reach here. The limit of 0.5 leaves room for faces that meet a corner with one
        // triangle or with two.
        EXPECT_GT(Skalarprodukt(p->normale, p->position - TVektor(0.5, 0.5, 0.5)), 0.5);
        EXPECT_NEAR(TVektor::Laenge(p->normale), 1.0, 1e-12);
    }
}

} // namespace
