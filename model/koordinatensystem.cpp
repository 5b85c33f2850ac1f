/*
 * Keeps an origin and three axes and maps points between world and frame coordinates. Axis lengths
 * may differ from 1 and the frame may be left-handed, so the mappings and the local turn work on
 * normalised copies and treat handedness on its own. RotatePunktLokal chains WeltZuLokal, a turn
 * and LokalZuWelt. The two derived classes share all of this and differ in the frame their Reset
 * sets.
 */
#include "model/koordinatensystem.h"

#include <cmath>

#include "model/binaerdatei.h"

namespace {

// Single-precision limit of the frame operations, as a double.
constexpr double kDetGrenze = static_cast<double>(8.43e-37f);

// A length within 1e-5 of 1 is left bit for bit as it is, so an axis of length 1.000001 keeps its
// value.
void NormiereWennNoetig(TVektor& v) {
    if (std::fabs(TVektor::Laenge(v) - 1.0) > 1e-5) TVektor::Normiere(v);
}

// Takes its argument by value, so the caller's axis keeps its length.
TVektor Normiert(TVektor v) {
    TVektor::Normiere(v);
    return v;
}

// Determinant of the matrix with the columns a, b, c (rule of Sarrus).
double Determinante(const TVektor& a, const TVektor& b, const TVektor& c) {
    return a.a * b.b * c.c + b.a * c.b * a.c + c.a * a.b * b.c - c.a * b.b * a.c - a.a * c.b * b.c -
           b.a * a.b * c.c;
}

bool Orthogonal(const TVektor& x, const TVektor& y, const TVektor& z) {
    return Skalarprodukt(x, y) <= kDetGrenze && Skalarprodukt(x, z) <= kDetGrenze &&
           Skalarprodukt(y, z) <= kDetGrenze;
}

} // namespace

TKoordinatensystem::TKoordinatensystem() {
    // A virtual call in a constructor reaches no derived class; the qualified name makes that
    // plain.
    TKoordinatensystem::Reset();
}

TKoordinatensystem::TKoordinatensystem(const TVektor& o, const TVektor& x, const TVektor& y,
                                       const TVektor& z)
    : ursprung(o), xAchse(x), yAchse(y), zAchse(z) {
    NormiereWennNoetig(xAchse);
    NormiereWennNoetig(yAchse);
    NormiereWennNoetig(zAchse);
}

void TKoordinatensystem::Reset() {
    ursprung = TVektor(0, 0, 0);
    xAchse = TVektor(1, 0, 0);
    yAchse = TVektor(0, 1, 0);
    zAchse = TVektor(0, 0, 1);
}

void TKoordinatensystem::Uebernimm(const TKoordinatensystem& f) {
    ursprung = f.ursprung;
    xAchse = f.xAchse;
    yAchse = f.yAchse;
    zAchse = f.zAchse;
}

int16_t TKoordinatensystem::IstGleich(const TKoordinatensystem& f) const {
    const TVektor* mein[4] = {&ursprung, &xAchse, &yAchse, &zAchse};
    const TVektor* sein[4] = {&f.ursprung, &f.xAchse, &f.yAchse, &f.zAchse};
    for (int i = 0; i < 4; ++i) {
        // The negated <= also catches NaN: a comparison with NaN is false, so such a frame equals
        // nothing, not even itself. A difference of 0.000005 passes, 0.0001 does not.
        if (!(std::fabs(mein[i]->a - sein[i]->a) <= 1e-5) ||
            !(std::fabs(mein[i]->b - sein[i]->b) <= 1e-5) ||
            !(std::fabs(mein[i]->c - sein[i]->c) <= 1e-5))
            return 0;
    }
    return 1;
}

bool TKoordinatensystem::IstRechtshaendig() const {
    // Axis lengths scale the triple product but not its sign. The identity gives 1, the reset view
    // frame -1; axes in one plane give 0 and count as not right-handed.
    return Skalarprodukt(xAchse, Kreuzprodukt(yAchse, zAchse)) > 0.0;
}

void TKoordinatensystem::Translate(double dx, double dy, double dz) {
    ursprung += TVektor(dx, dy, dz);
}

void TKoordinatensystem::Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) {
    // The axis tips are turned as points and the turned origin is subtracted again, which cancels
    // the centre. With origin (1,0,0) and x axis (1,0,0), a quarter turn about z through 0 takes
    // the tip (2,0,0) to (0,2,0) and the origin to (0,1,0), leaving the axis (0,1,0).
    TVektor tx = ursprung + xAchse, ty = ursprung + yAchse, tz = ursprung + zAchse;
    TVektor o = DrehePunkt(ursprung.a, ursprung.b, ursprung.c, alpha, beta, gamma, zentrum);
    tx = DrehePunkt(tx.a, tx.b, tx.c, alpha, beta, gamma, zentrum);
    ty = DrehePunkt(ty.a, ty.b, ty.c, alpha, beta, gamma, zentrum);
    tz = DrehePunkt(tz.a, tz.b, tz.c, alpha, beta, gamma, zentrum);
    ursprung = o;
    xAchse = tx - o;
    yAchse = ty - o;
    zAchse = tz - o;
}

void TKoordinatensystem::RotateAchsen(double alpha, double beta, double gamma) {
    const TVektor null;
    xAchse = DrehePunkt(xAchse.a, xAchse.b, xAchse.c, alpha, beta, gamma, null);
    yAchse = DrehePunkt(yAchse.a, yAchse.b, yAchse.c, alpha, beta, gamma, null);
    zAchse = DrehePunkt(zAchse.a, zAchse.b, zAchse.c, alpha, beta, gamma, null);
}

void TKoordinatensystem::Scale(double, double, double) {}

void TKoordinatensystem::RotateLokal(double alpha, double beta, double gamma) {
    // Handedness and lengths are noted first, because the steps below work with unit axes and lose
    // both.
    bool rechts = IstRechtshaendig();
    double lx = TVektor::Laenge(xAchse), ly = TVektor::Laenge(yAchse), lz = TVektor::Laenge(zAchse);

    // Turn the unit vectors of the frame's own handedness
    const TVektor null;
    TVektor r1 = DrehePunkt(1, 0, 0, alpha, beta, gamma, null);
    TVektor r2 = DrehePunkt(0, 1, 0, alpha, beta, gamma, null);
    TVektor r3 = DrehePunkt(0, 0, rechts ? 1.0 : -1.0, alpha, beta, gamma, null);

    // Express them in the frame's unit axes
    TVektor ex = Normiert(xAchse), ey = Normiert(yAchse), ez = Normiert(zAchse);
    // With z flipped the basis is right-handed; r3 started from -1 in that case, so the two signs
    // cancel and zero angles give back the old z axis.
    if (!rechts) ez = -ez;
    TVektor x = ex * r1.a + ey * r1.b + ez * r1.c;
    TVektor y = ex * r2.a + ey * r2.b + ez * r2.c;
    TVektor z = ex * r3.a + ey * r3.b + ez * r3.c;
    TVektor::Normiere(x);
    TVektor::Normiere(y);
    TVektor::Normiere(z);

    // Rebuild axes that drifted from orthogonality
    if (!Orthogonal(x, y, z)) {
        // The order of the factors keeps the handedness: for the reset view frame x cross z is
        // (1,0,0) x (0,0,-1) = (0,1,0), the old y axis, while z cross x would reverse it.
        y = rechts ? Kreuzprodukt(z, x) : Kreuzprodukt(x, z);
        if (!Orthogonal(x, y, z)) z = rechts ? Kreuzprodukt(x, y) : Kreuzprodukt(y, x);
    }
    // A cross product of unit vectors that are not perpendicular is shorter than 1, which would
    // falsify the lengths multiplied in below.
    NormiereWennNoetig(x);
    NormiereWennNoetig(y);
    NormiereWennNoetig(z);

    xAchse = x * lx;
    yAchse = y * ly;
    zAchse = z * lz;
}

TVektor TKoordinatensystem::LokalZuWelt(double u, double v, double w) const {
    // With unit axes u, v and w are world distances: a z axis of (0,0,-50) and w = 5 lead to
    // (0,0,-5) from the zero origin.
    return ursprung + Normiert(xAchse) * u + Normiert(yAchse) * v + Normiert(zAchse) * w;
}

TVektor TKoordinatensystem::WeltZuLokal(const TVektor& p) const {
    TVektor ex = Normiert(xAchse), ey = Normiert(yAchse), ez = Normiert(zAchse);
    bool links = Skalarprodukt(Kreuzprodukt(ey, ez), ex) < 0.0;
    if (links) ez = -ez;
    TVektor d = p - ursprung;

    double det = Determinante(ex, ey, ez);
    // Keeps the division finite when the axes lie in one plane; the sign of the determinant is
    // kept. Perpendicular unit axes give about 1 here and are not affected.
    if (std::fabs(det) < kDetGrenze) det = det < 0.0 ? -kDetGrenze : kDetGrenze;

    // Inverse matrix (adjugate over the determinant) applied to d
    TVektor l(Determinante(d, ey, ez) / det, Determinante(ex, d, ez) / det,
              Determinante(ex, ey, d) / det);
    // Takes back the flip of ez, so the third coordinate counts along the frame's own z axis. In
    // the reset view frame (0,0,-5) first gives -5, then 5.
    if (links) l.c = -l.c;
    return l;
}

TVektor TKoordinatensystem::RotatePunktLokal(const TVektor& p, double alpha, double beta,
                                             double gamma) const {
    TVektor l = WeltZuLokal(p);
    TVektor g = DrehePunkt(l.a, l.b, l.c, alpha, beta, gamma, TVektor());
    return LokalZuWelt(g);
}

int16_t TKoordinatensystem::Read(FILE* datei) {
    int16_t leer = 0;
    // The reads go to locals and the members are set after the last one, so a short record cannot
    // leave a half-replaced frame. Axes are stored as read, without normalising, since their
    // length can carry meaning.
    TVektor o, x, y, z;
    if (!LeseWort(datei, leer) || !LeseVektor(datei, o) || !LeseVektor(datei, x) ||
        !LeseVektor(datei, y) || !LeseVektor(datei, z))
        return 0;
    ursprung = o;
    xAchse = x;
    yAchse = y;
    zAchse = z;
    return 1;
}

int16_t TKoordinatensystem::Write(FILE* datei) const {
    // One word and four vectors of three doubles: 2 + 4 * 24 = 98 bytes, in the order Read
    // expects.
    return SchreibeWort(datei, 0) && SchreibeVektor(datei, ursprung) &&
           SchreibeVektor(datei, xAchse) && SchreibeVektor(datei, yAchse) &&
           SchreibeVektor(datei, zAchse);
}

TPivotSystem::TPivotSystem() {
    TPivotSystem::Reset();
}

TPivotSystem::TPivotSystem(const TVektor& o, const TVektor& x, const TVektor& y, const TVektor& z)
    : TKoordinatensystem(o, x, y, z) {}

void TPivotSystem::Reset() {
    TKoordinatensystem::Reset();
}

TBlickSystem::TBlickSystem() {
    // The base constructor has already set the identity; without this call the frame would stay
    // right-handed.
    TBlickSystem::Reset();
}

TBlickSystem::TBlickSystem(const TVektor& o, const TVektor& x, const TVektor& y, const TVektor& z)
    : TKoordinatensystem(o, x, y, z) {}

void TBlickSystem::Reset() {
    ursprung = TVektor(0, 0, 0);
    xAchse = TVektor(1, 0, 0);
    yAchse = TVektor(0, 1, 0);
    zAchse = TVektor(0, 0, -1);
}
