/*
 * Keeps a body's list of meshes and its cached box, moves the mesh points, and answers what a ray
 * tracer asks at a hit. Edits leave two kinds of mark, the body's changed word and a dirty flag
 * per mesh; GetGrenzen reacts to either, has the meshes compute their bounds, gathers them into
 * the cache and clears the word. Centre, extents and scaling go through GetGrenzen and so see the
 * current geometry. InitRender has to run before shading, because GetNormale reads the normals it
 * fills in. The remaining shading queries look up the material of the mesh named in the hit
 * record.
 */
#include "model/netzkoerper.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/schnelltabelle.h"

void (*netzKoerperZeichner)(TNetzKoerper& koerper, TKooWindow* fenster, HDC dc,
                            int16_t modus) = nullptr;

namespace {

// Start values of the box search: the single-precision value nearest 3.37e38.
constexpr double kGrenzeStart = static_cast<double>(3.37e38f);

// The limit itself still counts as small, and one angle above it is enough to make the turn
// happen. The sign of an angle plays no part.
bool AlleKlein(double alpha, double beta, double gamma) {
    return std::fabs(alpha) <= kWinkelGrenze && std::fabs(beta) <= kWinkelGrenze &&
           std::fabs(gamma) <= kWinkelGrenze;
}

} // namespace

TNetzKoerper::TNetzKoerper() {
    typ = kTypNetzKoerper;
    SetAlleGeaendert();
}

// The mesh part is read only after the base record succeeded, because both come from the same
// stream position by position. The kind is set last, so it holds whatever the base part left in
// typ, and also after a failed read.
TNetzKoerper::TNetzKoerper(FILE* datei, int16_t& ok) : TKoerper(datei, ok) {
    if (ok) ReadDaten(datei, ok);
    typ = kTypNetzKoerper;
    SetAlleGeaendert();
}

TNetzKoerper::~TNetzKoerper() {
    LoescheNetze();
}

// The head moves on before the node is deleted, so the successor is never read from freed memory.
// The changed word makes the next GetGrenzen drop the old box, which becomes zero for the empty
// list.
void TNetzKoerper::LoescheNetze() {
    while (netze) {
        TNetz* n = netze;
        netze = n->Naechstes();
        delete n;
    }
    geaendert = 1;
}

int32_t TNetzKoerper::AnzahlNetze() const {
    int32_t n = 0;
    for (TNetz* m = netze; m; m = m->Naechstes())
        ++n;
    return n;
}

// Both marks are needed: the dirty flags make the meshes recompute their bounds, and the word
// makes an empty body gather its box again too.
void TNetzKoerper::SetAlleGeaendert() {
    for (TNetz* n = netze; n; n = n->Naechstes())
        n->SetDirty();
    geaendert = 1;
}

// A mesh edited directly sets its own dirty flag without the body knowing, so the word alone is
// not enough and the meshes are asked as well.
int16_t TNetzKoerper::IstGeaendert() const {
    if (geaendert) return 1;
    for (TNetz* n = netze; n; n = n->Naechstes())
        if (n->IstDirty()) return 1;
    return 0;
}

// The mesh must not be in a list already: its forward link is cut here and its back link
// overwritten. Finding the end walks the whole list, so each append costs time in proportion to
// the meshes present. nullptr is ignored.
void TNetzKoerper::AddNetz(TNetz* netz) {
    if (!netz) return;
    netz->nachfolger = nullptr;
    if (!netze) {
        netz->vorgaenger = nullptr;
        netze = netz;
    } else {
        TListenKnoten* letztes = LetzterKnoten(netze);
        letztes->nachfolger = netz;
        netz->vorgaenger = letztes;
    }
    geaendert = 1;
}

void TNetzKoerper::OrdneEcken() {
    for (TNetz* n = netze; n; n = n->Naechstes())
        n->OrdneEcken();
}

// Does not clear the changed word, since the body's own box has not been gathered yet; GetGrenzen
// does that after SammleGrenzen.
void TNetzKoerper::BerechneAlleGrenzen() {
    if (!IstGeaendert()) return;
    for (TNetz* n = netze; n; n = n->Naechstes())
        n->BerechneGrenzen();
}

void TNetzKoerper::BerechneAlleGrenzenTransformiert(const TKoordinatensystem& f) {
    for (TNetz* n = netze; n; n = n->Naechstes())
        n->BerechneGrenzenTransformiert(f);
}

// Reads the bounds the meshes hold at this moment, plain or transformed, so one of the two
// BerechneAlleGrenzen methods has to run before it.
void TNetzKoerper::SammleGrenzen() {
    // The box starts inside out, so the first mesh with triangles replaces the start values. An
    // axis still holding its start value afterwards was never reached, and the exact comparison
    // below works because that value is copied without arithmetic.
    TVektor mi(kGrenzeStart, kGrenzeStart, kGrenzeStart);
    TVektor ma(-kGrenzeStart, -kGrenzeStart, -kGrenzeStart);
    for (TNetz* n = netze; n; n = n->Naechstes()) {
        // A mesh with points but no triangles adds nothing to the box, not even when its points
        // lie far outside the others.
        if (!n->dreiecke) continue;
        if (n->minX < mi.a) mi.a = n->minX;
        if (n->minY < mi.b) mi.b = n->minY;
        if (n->minZ < mi.c) mi.c = n->minZ;
        if (n->maxX > ma.a) ma.a = n->maxX;
        if (n->maxY > ma.b) ma.b = n->maxY;
        if (n->maxZ > ma.c) ma.c = n->maxZ;
    }
    // Axes that no corner reached become 0.
    if (mi.a == kGrenzeStart) mi.a = 0.0;
    if (mi.b == kGrenzeStart) mi.b = 0.0;
    if (mi.c == kGrenzeStart) mi.c = 0.0;
    if (ma.a == -kGrenzeStart) ma.a = 0.0;
    if (ma.b == -kGrenzeStart) ma.b = 0.0;
    if (ma.c == -kGrenzeStart) ma.c = 0.0;
    minimum = mi;
    maximum = ma;
}

// The order matters: mesh bounds first, then the gathering, and the word is cleared last.
// BerechneAlleGrenzen tests the same marks, so clearing the word earlier could make it return
// without work.
void TNetzKoerper::GetGrenzen(TVektor& min, TVektor& max) {
    if (IstGeaendert()) {
        BerechneAlleGrenzen();
        SammleGrenzen();
        geaendert = 0;
    }
    min = minimum;
    max = maximum;
}

void TNetzKoerper::GetGrenzenTransformiert(TVektor& min, TVektor& max, TKoordinatensystem f) {
    BerechneAlleGrenzenTransformiert(f);
    SammleGrenzen();
    min = minimum;
    max = maximum;
    // The cache now holds a box in the coordinates of f. Leaving the word set keeps a later
    // GetGrenzen from handing it out as the plain box.
    geaendert = 1;
}

// The middle of the box, not the mean of the points: a box from -5 to 1 along x gives -2, however
// the points are spread.
TVektor TNetzKoerper::GetMitte() {
    TVektor mi, ma;
    GetGrenzen(mi, ma);
    return {(mi.a + ma.a) / 2.0, (mi.b + ma.b) / 2.0, (mi.c + ma.c) / 2.0};
}

TVektor TNetzKoerper::GetMinimum() {
    TVektor mi, ma;
    GetGrenzen(mi, ma);
    return mi;
}

TVektor TNetzKoerper::GetMaximum() {
    TVektor mi, ma;
    GetGrenzen(mi, ma);
    return ma;
}

// Gives the lower corner and the edge lengths: a box from -5 to 1 along x yields x = -5 and dx =
// 6.
void TNetzKoerper::GetAusdehnung(double& x, double& y, double& z, double& dx, double& dy,
                                 double& dz) {
    TVektor mi, ma;
    GetGrenzen(mi, ma);
    x = mi.a;
    y = mi.b;
    z = mi.c;
    dx = ma.a - mi.a;
    dy = ma.b - mi.b;
    dz = ma.c - mi.c;
}

// The base call moves the pivot and the loop moves the points by the same amount, so the body
// keeps its place relative to its frame.
void TNetzKoerper::Translate(double dx, double dy, double dz) {
    TKoerper::Translate(dx, dy, dz);
    const TVektor d(dx, dy, dz);
    for (TNetz* n = netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            p->position += d;
    SetAlleGeaendert();
}

void TNetzKoerper::Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) {
    // Copied before the base call, because the caller may pass a reference to this body's own
    // pivot origin, which that call moves. Frame and points must turn about the same centre.
    const TVektor c = zentrum;
    TKoerper::Rotate(alpha, beta, gamma, c);
    // Tiny angles leave points and change marks alone, so the cached box stays valid. The base
    // class has received the call by then and decides for itself about the frame.
    if (AlleKlein(alpha, beta, gamma)) return;
    for (TNetz* n = netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            p->position =
                DrehePunkt(p->position.a, p->position.b, p->position.c, alpha, beta, gamma, c);
    SetAlleGeaendert();
}

void TNetzKoerper::RotateEigen(double alpha, double beta, double gamma) {
    TKoerper::RotateEigen(alpha, beta, gamma);
    if (AlleKlein(alpha, beta, gamma)) return;
    // The pivot's origin is the centre of this turn, so the points go round it while the base call
    // turns the frame's axes.
    const TVektor c = pivot.ursprung;
    for (TNetz* n = netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster())
            p->position =
                DrehePunkt(p->position.a, p->position.b, p->position.c, alpha, beta, gamma, c);
    SetAlleGeaendert();
}

void TNetzKoerper::ScaleMitte(double sx, double sy, double sz) {
    TKoerper::ScaleMitte(sx, sy, sz);
    TVektor mi, ma;
    GetGrenzen(mi, ma);
    // The centre is fixed before the first point moves, so the whole body scales about one spot.
    // With a box from 0 to 2 and sx = 2 the centre is 1, and the ends go to 1 + 2 * (0 - 1) = -1
    // and 1 + 2 * (2 - 1) = 3.
    const TVektor c((mi.a + ma.a) / 2.0, (mi.b + ma.b) / 2.0, (mi.c + ma.c) / 2.0);
    for (TNetz* n = netze; n; n = n->Naechstes())
        for (TNetzPunkt* p = n->punkte; p; p = p->Naechster()) {
            TVektor& v = p->position;
            v = TVektor(c.a + sx * (v.a - c.a), c.b + sy * (v.b - c.b), c.c + sz * (v.c - c.c));
        }
    SetAlleGeaendert();
}

void TNetzKoerper::Draw(TKooWindow* fenster, HDC dc, int16_t modus) {
    if (netzKoerperZeichner) netzKoerperZeichner(*this, fenster, dc, modus);
}

// Welding comes first, because a vertex normal can average the faces around a point only once
// those faces share it. Bounds come last, over the points that are left.
void TNetzKoerper::InitRender() {
    Verschmelze();
    BerechneAlleNormalen();
    BerechneAlleGrenzen();
}

// Triangles are ordered within each mesh; the meshes themselves keep their order in the list.
void TNetzKoerper::SortDreiecke(int16_t modus, const TVektor* blickpunkt,
                                const TVektor* blickrichtung) {
    for (TNetz* n = netze; n; n = n->Naechstes())
        n->SortDreiecke(modus, blickpunkt, blickrichtung);
}

int16_t TNetzKoerper::CopyTo(TKoerper* ziel) {
    auto* z = dynamic_cast<TNetzKoerper*>(ziel);
    // Copying onto itself is refused, since freeing the target's meshes would free the source. The
    // cast also yields nullptr for a nullptr target.
    if (!z || z == this) return 0;

    z->LoescheNetze();
    z->minimum = minimum;
    z->maximum = maximum;
    z->geaendert = geaendert;
    TKoerper::CopyTo(z);

    // Meshes from the last to the first, each pushed to the front, keep their order.
    TNetz* letztes = netze ? static_cast<TNetz*>(LetzterKnoten(netze)) : nullptr;
    for (TNetz* q = letztes; q; q = q->Voriges()) {
        auto* n = new TNetz();
        n->grenzenStatus = q->grenzenStatus;
        n->minX = q->minX, n->maxX = q->maxX;
        n->minY = q->minY, n->maxY = q->maxY;
        n->minZ = q->minZ, n->maxZ = q->maxZ;
        n->dirty = q->dirty;
        n->grenzenSystem.Uebernimm(q->grenzenSystem);
        if (q->material) {
            // A new mesh already has a material, which is released before the copy takes its
            // place. If the source mesh has none, the new mesh keeps the one it was created with.
            LoescheMaterial(n->material);
            n->material = KopiereMaterial(*q->material);
        }

        // Points, order kept; the corner of a triangle is the point at the same position
        std::vector<TNetzPunkt*> quellPunkte;
        for (TNetzPunkt* p = q->punkte; p; p = p->Naechster())
            quellPunkte.push_back(p);
        // Maps each source point to its place in the list, so a triangle's corner pointers can be
        // turned into the matching new points without searching the list for each corner.
        schnell::Tabelle<const TNetzPunkt*> nummer(quellPunkte.size());
        std::vector<TNetzPunkt*> zielPunkte(quellPunkte.size());
        // Counts down because VorneEinfuegen puts each point at the front. The test happens before
        // the decrement, so the unsigned index ends at 0 and an empty list is skipped.
        for (size_t i = quellPunkte.size(); i-- > 0;) {
            auto* p = new TNetzPunkt(quellPunkte[i]->position);
            p->normale = quellPunkte[i]->normale;
            VorneEinfuegen(n->punkte, p);
            zielPunkte[i] = p;
            nummer.Hole(quellPunkte[i], static_cast<int32_t>(i));
        }

        TNetzDreieck* letzter =
            q->dreiecke ? static_cast<TNetzDreieck*>(LetzterKnoten(q->dreiecke)) : nullptr;
        for (TNetzDreieck* d = letzter; d; d = d->Voriger()) {
            const int32_t *a = nummer.Finde(d->eckeA), *b = nummer.Finde(d->eckeB),
                          *c = nummer.Finde(d->eckeC);
            // A corner outside the mesh's points cannot be copied.
            if (!a || !b || !c) continue;
            // The new triangle gets its corners but not the source's face normal, which has to be
            // computed again on the copy. Vertex normals, in contrast, were copied with the
            // points.
            VorneEinfuegen(n->dreiecke, new TNetzDreieck(zielPunkte[static_cast<size_t>(*a)],
                                                         zielPunkte[static_cast<size_t>(*b)],
                                                         zielPunkte[static_cast<size_t>(*c)]));
        }
        VorneEinfuegen(z->netze, n);
    }
    z->SetAlleGeaendert();
    return 1;
}

// Shading queries

void TNetzKoerper::GetNormale(const TStrahl& strahl, TTreffer& treffer) {
    // Without a mesh or triangle the hit record stays untouched, including normalValid. With
    // shading 2 the three vertex normals are blended and the result is not turned towards the ray;
    // in other cases, also without a material, the face normal is used and turned against the ray.
    TNetz* netz = treffer.mesh;
    TNetzDreieck* d = treffer.triangle;
    if (!netz || !d) return;

    TVektor normale = d->normale;
    if (netz->material && MaterialSchattierung(*netz->material) == 2) {
        constexpr double eps = 1e-5;
        const TNetzPunkt* ecke[3] = {d->eckeA, d->eckeB, d->eckeC};
        // Coordinate planes in the order (x, y), (x, z), (y, z)
        static const int ebenen[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        auto koord = [](const TVektor& v, int i) { return i == 0 ? v.a : i == 1 ? v.b : v.c; };
        // Looks for the first coordinate plane in which the triangle keeps an area, so the blend
        // can be solved in two dimensions. A triangle with constant x collapses to a line in (x,
        // y) and (x, z), so (y, z) is taken. If no plane fits, the face normal stays.
        int gewaehlt = -1;
        for (int e = 0; e < 3 && gewaehlt < 0; ++e) {
            double u[3], v[3];
            for (int i = 0; i < 3; ++i) {
                u[i] = koord(ecke[i]->position, ebenen[e][0]);
                v[i] = koord(ecke[i]->position, ebenen[e][1]);
            }
            // Corners must spread along both axes, and no two may fall together in the projection.
            bool ok = (std::fabs(u[1] - u[0]) > eps || std::fabs(u[2] - u[0]) > eps) &&
                      (std::fabs(v[1] - v[0]) > eps || std::fabs(v[2] - v[0]) > eps);
            static const int paare[3][2] = {{0, 1}, {0, 2}, {1, 2}};
            for (const auto& p : paare)
                ok = ok &&
                     (std::fabs(u[p[0]] - u[p[1]]) > eps || std::fabs(v[p[0]] - v[p[1]]) > eps);
            // Equal ratios along u and v mean the corners lie on one line. The ratios are compared
            // only if both divisors exceed eps, so some thin triangles pass and are caught by the
            // determinant below.
            ok = ok &&
                 (std::fabs(u[1] - u[0]) <= eps || std::fabs(v[1] - v[0]) <= eps ||
                  std::fabs((v[2] - v[0]) / (v[1] - v[0]) - (u[2] - u[0]) / (u[1] - u[0])) > eps);
            if (ok) gewaehlt = e;
        }

        if (gewaehlt >= 0) {
            int iu = ebenen[gewaehlt][0], iv = ebenen[gewaehlt][1];
            // Coordinates and normal are swapped as one unit, so sorting cannot pair a corner with
            // another corner's normal.
            struct Ecke {
                double u, v;
                TVektor n;
            };
            Ecke A{koord(ecke[0]->position, iu), koord(ecke[0]->position, iv), ecke[0]->normale};
            Ecke B{koord(ecke[1]->position, iu), koord(ecke[1]->position, iv), ecke[1]->normale};
            Ecke C{koord(ecke[2]->position, iu), koord(ecke[2]->position, iv), ecke[2]->normale};
            // Corners by ascending v
            if (A.v > C.v) std::swap(A, C);
            if (A.v > B.v) std::swap(A, B);
            if (B.v > C.v) std::swap(B, C);
            const TVektor& h = treffer.point;
            // Solves hit - A = s * (B - A) + t * (C - A) by Cramer's rule. For corners (0, 0), (1,
            // 0), (0, 1) and hit (0.25, 0.25), det is 1 and s = t = 0.25, which leaves weight 0.5
            // for A.
            double du = koord(h, iu) - A.u, dv = koord(h, iv) - A.v;
            double bu = B.u - A.u, bv = B.v - A.v, cu = C.u - A.u, cv = C.v - A.v;
            double det = cv * bu - cu * bv;
            if (det != 0.0) {
                double s = (du * cv - dv * cu) / det;
                double t = (dv * bu - du * bv) / det;
                TVektor n = A.n + (B.n - A.n) * s + (C.n - A.n) * t;
                // A degenerate projection keeps the face normal.
                if (std::isfinite(n.a) && std::isfinite(n.b) && std::isfinite(n.c)) {
                    TVektor::Normiere(n);
                    normale = n;
                }
            }
        }
    } else if (CosWinkel(strahl.direction, normale) > 0.0) {
        // A positive cosine means the ray runs the same way as the normal and meets the face from
        // behind.
        normale = -normale;
    }
    treffer.normal = normale;
    treffer.normalValid = 1;
}

namespace {

// The material belongs to the mesh that was hit, so meshes of one body can differ. nullptr when
// the hit names no mesh or the mesh has no material; the helpers below then answer 0 or a zero
// vector.
const TMaterial* TrefferMaterial(const TTreffer& t) {
    return t.mesh ? t.mesh->material : nullptr;
}

int16_t Aktiv(const TTreffer& t, MaterialKanal k) {
    const TMaterial* m = TrefferMaterial(t);
    return m ? MaterialKanalAktiv(*m, k) : 0;
}

TVektor Farbe(const TTreffer& t, MaterialKanal k) {
    const TMaterial* m = TrefferMaterial(t);
    return m ? MaterialKanalFarbe(*m, k) : TVektor();
}

} // namespace

TVektor TNetzKoerper::GetFarbe(const TStrahl&, const TTreffer& treffer) {
    // These kinds ignore the hit and take the first mesh's colour, or zero without one. Both
    // constructors set another kind, so this applies only after typ was changed.
    if (typ == 0 || typ == 1) {
        if (netze && netze->material) return MaterialKanalFarbe(*netze->material, kKanalFarbe);
        return {};
    }
    return Farbe(treffer, kKanalFarbe);
}

int16_t TNetzKoerper::GetEigenfarbeAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalEigenfarbe);
}
int16_t TNetzKoerper::GetTransparenzAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalTransparenz);
}
TVektor TNetzKoerper::GetTransparenz(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalTransparenz);
}
double TNetzKoerper::GetBrechungszahl(const TStrahl&, const TTreffer& t) {
    const TMaterial* m = TrefferMaterial(t);
    // Without a material the index is 1.0, which does not bend a ray, instead of the zero the
    // other queries give.
    return m ? MaterialBrechungszahl(*m) : 1.0;
}
int16_t TNetzKoerper::GetVerspiegelungAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalVerspiegelung);
}
TVektor TNetzKoerper::GetVerspiegelung(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalVerspiegelung);
}
TVektor TNetzKoerper::GetEigenfarbe(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalEigenfarbe);
}
int16_t TNetzKoerper::GetDiffusAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalDiffus);
}
TVektor TNetzKoerper::GetDiffus(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalDiffus);
}
int16_t TNetzKoerper::GetFokusAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalFokus);
}
TVektor TNetzKoerper::GetFokus(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalFokus);
}
int16_t TNetzKoerper::GetSpecularAktiv(const TStrahl&, const TTreffer& t) {
    return Aktiv(t, kKanalSpecular);
}
TVektor TNetzKoerper::GetSpecular(const TStrahl&, const TTreffer& t) {
    return Farbe(t, kKanalSpecular);
}
