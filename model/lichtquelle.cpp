/*
 * Keeps a light's view frame in step with its pivot frame and stores the light in two record
 * formats. Moves and turns go to the base class first and then to the view frame. Aiming changes
 * only the view frame, by two local turns towards a fixed world point.
 */
#include "model/lichtquelle.h"

#include "model/binaerdatei.h"
#include "model/dienste.h"

void RichteBlickAus(TBlickSystem& blick, const TVektor& v) {
    double laenge = TVektor::Laenge(v);
    // The target is fixed in world coordinates; its local coordinates change with each turn and
    // are computed anew.
    const TVektor ziel = blick.ursprung + v;

    // Turn about the frame's y axis until the target lies in its y-z plane.
    TVektor l = blick.WeltZuLokal(ziel);
    // A target on the z axis, say local (0,0,5), gives (5,0), parallel to the reference vector, so
    // no turn remains.
    double beta = Winkel2D(TVektor2D(1.0, 0.0), TVektor2D(l.c, -l.a));
    blick.RotateLokal(0.0, beta, 0.0);

    // Then about its x axis until the z axis points at the target.
    TVektor m = blick.WeltZuLokal(ziel);
    // The first turn brought the local x coordinate to about 0, so this angle covers all that is
    // left.
    double alpha = Winkel2D(TVektor2D(1.0, 0.0), TVektor2D(m.c, m.b));
    blick.RotateLokal(alpha, 0.0, 0.0);

    // RotateLokal kept the old length of the axis; the distance to the new target replaces it.
    TVektor z = blick.zAchse;
    TVektor::Normiere(z);
    blick.zAchse = z * laenge;
}

TLichtquelle::TLichtquelle() : TLichtquelle(90.0, 90.0, 90.0, 1.0, 1.0, 1.0) {}

TLichtquelle::TLichtquelle(double x, double y, double z, double r, double g, double b) {
    farbe = TVektor(0.0, 0.0, 0.0);
    SetLichtposition(x, y, z);
    SetReferenzvektor(TVektor(-40.0, -40.0, -40.0));
    farbe = TVektor(r, g, b);
    typ = kTypBasis;
}

TLichtquelle::TLichtquelle(FILE* datei, int16_t& ok) : TKoerper(datei, ok) {
    // The rest is read only when the base part succeeded, so its failure is not overwritten.
    if (ok) ok = LeseRest(datei);
}

int16_t TLichtquelle::LeseRest(FILE* datei) {
    // The order must match Write after the base record. A failure stops the chain and leaves the
    // fields already read changed.
    return blick.Read(datei) && LeseWort(datei, spot) && LeseDouble(datei, leuchtwinkel) &&
           LeseWort(datei, reichweiteAktiv) && LeseDouble(datei, reichweite) &&
           LeseVektor(datei, farbe) && LeseWort(datei, an);
}

int16_t TLichtquelle::Read(FILE* datei) {
    if (!TKoerper::Read(datei)) return 0;
    typ = kTypBasis;
    TVektor position;
    if (!LeseVektor(datei, position)) return 0;
    blick.SetUrsprung(position);
    // This format has no aim, spot or range, so these keep their values.
    return LeseVektor(datei, farbe) && LeseWort(datei, an);
}

int16_t TLichtquelle::Write(FILE* datei) {
    return TKoerper::Write(datei) && blick.Write(datei) && SchreibeWort(datei, spot) &&
           SchreibeDouble(datei, leuchtwinkel) && SchreibeWort(datei, reichweiteAktiv) &&
           SchreibeDouble(datei, reichweite) && SchreibeVektor(datei, farbe) &&
           SchreibeWort(datei, an);
}

void TLichtquelle::Translate(double dx, double dy, double dz) {
    TKoerper::Translate(dx, dy, dz);
    blick.Translate(dx, dy, dz);
}

void TLichtquelle::Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) {
    TKoerper::Rotate(alpha, beta, gamma, zentrum);
    blick.Rotate(alpha, beta, gamma, zentrum);
}

void TLichtquelle::RotateEigen(double alpha, double beta, double gamma) {
    TKoerper::RotateEigen(alpha, beta, gamma);
    // Turns about the pivot's origin, so a light placed away from it circles around it.
    blick.Rotate(alpha, beta, gamma, pivot.ursprung);
}

TVektor TLichtquelle::GetFarbe(const TStrahl&, const TTreffer&) {
    return farbe;
}

TVektor TLichtquelle::GetSpotRichtung() {
    TVektor z = blick.zAchse;
    TVektor::Normiere(z);
    return z;
}

void TLichtquelle::SetLichtposition(double x, double y, double z) {
    const TVektor& p = blick.ursprung;
    // p refers to the origin that is about to move; the differences are computed before the call.
    // From (91,92,93) to (0,0,10) the shift is (-91,-92,-83).
    TranslateHierarchie(x - p.a, y - p.b, z - p.c, modellMarkierungPivot());
}

void TLichtquelle::SetReferenzvektor(const TVektor& v) {
    // So short a vector gives no usable direction.
    if (TVektor::Laenge(v) <= 1e-5) return;
    RichteBlickAus(blick, v);
}
