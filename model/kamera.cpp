/*
 * Places and aims the camera, converts between picture angle and focal length, and derives the
 * vectors of the picture plane. Two frames are kept in step: pivot, inherited from the body, and
 * blick, whose origin is the viewpoint and whose z axis is the aim, so each movement is applied to
 * both. Both record readers check the values with IstGueltig before this camera is changed.
 * InitBildebene works from the current aim, angle and resolution and has to run again after any of
 * them changes.
 */
#include "model/kamera.h"

#include <cmath>
#include <cstring>

#include "model/binaerdatei.h"
#include "model/dienste.h"
#include "model/lichtquelle.h"

namespace {

// The two exponents are reciprocals of each other, which makes SetBrennweite and GetBrennweite
// inverse; change one constant and the others must follow.
constexpr double kBrennweiteFaktor = 3051.24624232;
constexpr double kWinkelExponent = 0.899817278536648;
constexpr double kBrennweiteExponent = 1.1113367389724689;

bool Endlich(double x) {
    return std::isfinite(x);
}

} // namespace

TKamera::TKamera() {
    SetKameraposition(100.0, 100.0, 100.0);
    SetReferenzvektor(TVektor(-100.0, -100.0, -100.0));
}

// On failure the members keep their initial values; the position and aim set by the default
// constructor are not applied.
TKamera::TKamera(FILE* datei, int16_t& ok) {
    ok = LeseDatensatz(datei);
}

int16_t TKamera::LeseDatensatz(FILE* datei) {
    // Read into a scratch camera first, so a damaged record changes nothing here.
    TKamera neu;
    // The order of the fields here must stay that of Write.
    if (!neu.LeseKopf(datei) || !neu.pivot.Read(datei)) return 0;
    if (!neu.blick.Read(datei) || !LeseDouble(datei, neu.ebenenAbstand) ||
        !LeseDouble(datei, neu.pixelSkalaX) || !LeseDouble(datei, neu.pixelSkalaY) ||
        !LeseDouble(datei, neu.bildwinkel) || !LeseWort(datei, neu.aufloesungX) ||
        !LeseWort(datei, neu.aufloesungY) || !LeseWort(datei, neu.schaerfentiefe) ||
        !LeseDouble(datei, neu.nahGrenze) || !LeseDouble(datei, neu.fernGrenze))
        return 0;
    if (!neu.IstGueltig()) return 0;

    std::memcpy(name, neu.name, sizeof(name));
    // Type and flag are fixed, whatever the record contained.
    typ = kTypBasis;
    flag = 0;
    pivot.Uebernimm(neu.pivot);
    blick.Uebernimm(neu.blick);
    ebenenAbstand = neu.ebenenAbstand;
    pixelSkalaX = neu.pixelSkalaX;
    pixelSkalaY = neu.pixelSkalaY;
    bildwinkel = neu.bildwinkel;
    aufloesungX = neu.aufloesungX;
    aufloesungY = neu.aufloesungY;
    schaerfentiefe = neu.schaerfentiefe;
    nahGrenze = neu.nahGrenze;
    fernGrenze = neu.fernGrenze;
    // These vectors are not in the record and would still describe the previous camera; they stay
    // zero until InitBildebene runs.
    ebenenMitte = pixelSchrittX = pixelSchrittY = TVektor();
    return 1;
}

int16_t TKamera::Read(FILE* datei) {
    TVektor position, mitte, referenz, schrittX, schrittY;
    double abstand = 0.0, winkel = 0.0, skalaX = 0.0, skalaY = 0.0;
    int16_t breite = 0, hoehe = 0;
    if (!LeseVektor(datei, position) || !LeseVektor(datei, mitte) || !LeseVektor(datei, referenz) ||
        !LeseDouble(datei, abstand) || !LeseDouble(datei, winkel) || !LeseVektor(datei, schrittX) ||
        !LeseVektor(datei, schrittY) || !LeseWort(datei, breite) || !LeseWort(datei, hoehe) ||
        !LeseDouble(datei, skalaX) || !LeseDouble(datei, skalaY))
        return 0;

    // The probe carries just the fields that IstGueltig looks at; the position is checked
    // separately beside it.
    TKamera probe;
    probe.bildwinkel = winkel;
    probe.aufloesungX = breite;
    probe.aufloesungY = hoehe;
    probe.pixelSkalaX = skalaX;
    probe.pixelSkalaY = skalaY;
    if (!probe.IstGueltig() || !Endlich(position.a) || !Endlich(position.b) || !Endlich(position.c))
        return 0;

    ebenenMitte = mitte;
    ebenenAbstand = abstand;
    bildwinkel = winkel;
    pixelSchrittX = schrittX;
    pixelSchrittY = schrittY;
    aufloesungX = breite;
    aufloesungY = hoehe;
    pixelSkalaX = skalaX;
    pixelSkalaY = skalaY;
    SetKameraposition(position.a, position.b, position.c);
    // The record has no roll, so the camera keeps the one it had. A stored aim no longer than 1e-5
    // leaves the old aim in place.
    SetReferenzvektor(referenz);
    return 1;
}

int16_t TKamera::Write(FILE* datei) {
    return TKoerper::Write(datei) && blick.Write(datei) && SchreibeDouble(datei, ebenenAbstand) &&
           SchreibeDouble(datei, pixelSkalaX) && SchreibeDouble(datei, pixelSkalaY) &&
           SchreibeDouble(datei, bildwinkel) && SchreibeWort(datei, aufloesungX) &&
           SchreibeWort(datei, aufloesungY) && SchreibeWort(datei, schaerfentiefe) &&
           SchreibeDouble(datei, nahGrenze) && SchreibeDouble(datei, fernGrenze);
}

// A NaN angle fails both comparisons and is refused. InitBildebene divides by resolution times
// pixelSkalaX and takes the tangent of half the angle, which 0 and 180 would spoil.
int16_t TKamera::IstGueltig() const {
    return aufloesungX >= kMinAufloesung && aufloesungX <= kMaxAufloesung &&
           aufloesungY >= kMinAufloesung && aufloesungY <= kMaxAufloesung && bildwinkel > 0.0 &&
           bildwinkel < 180.0 && Endlich(pixelSkalaX) && Endlich(pixelSkalaY) &&
           pixelSkalaX != 0.0 && pixelSkalaY != 0.0;
}

void TKamera::Translate(double dx, double dy, double dz) {
    TKoerper::Translate(dx, dy, dz);
    blick.Translate(dx, dy, dz);
}

void TKamera::Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) {
    TKoerper::Rotate(alpha, beta, gamma, zentrum);
    blick.Rotate(alpha, beta, gamma, zentrum);
}

// The view frame turns about the pivot's origin, so a viewpoint lying elsewhere swings around it.
void TKamera::RotateEigen(double alpha, double beta, double gamma) {
    TKoerper::RotateEigen(alpha, beta, gamma);
    blick.Rotate(alpha, beta, gamma, pivot.ursprung);
}

// The tips of the pivot axes are turned as points, and subtracting the turned origin makes
// directions of them again. All of this must precede the turn of blick, because the turns are made
// in its axes.
void TKamera::Turn(double alpha, double beta, double gamma) {
    const TVektor o = blick.RotatePunktLokal(pivot.ursprung, alpha, beta, gamma);
    const TVektor x = blick.RotatePunktLokal(pivot.ursprung + pivot.xAchse, alpha, beta, gamma);
    const TVektor y = blick.RotatePunktLokal(pivot.ursprung + pivot.yAchse, alpha, beta, gamma);
    const TVektor z = blick.RotatePunktLokal(pivot.ursprung + pivot.zAchse, alpha, beta, gamma);
    pivot.ursprung = o;
    pivot.xAchse = x - o;
    pivot.yAchse = y - o;
    pivot.zAchse = z - o;
    blick.RotateLokal(alpha, beta, gamma);
}

void TKamera::SetBrennweite(double f) {
    // Written as a negation so that NaN is rejected too.
    if (!(f > 1e-5)) return;
    // A focal length of 50 gives 3051.25 / 50 = 61.02, raised to 0.8998 about 40.4 degrees; longer
    // focal lengths give narrower angles.
    bildwinkel = std::pow(kBrennweiteFaktor / f, kWinkelExponent);
}

double TKamera::GetBrennweite() const {
    return kBrennweiteFaktor / std::pow(bildwinkel, kBrennweiteExponent);
}

// The shift is measured from the viewpoint, not from the pivot: going from (100, 100, 100) to
// (110, 100, 100) shifts by (10, 0, 0), whatever the pivot's origin is.
void TKamera::SetKameraposition(double x, double y, double z) {
    const TVektor p = blick.ursprung;
    TranslateHierarchie(x - p.a, y - p.b, z - p.c, modellMarkierungPivot());
}

void TKamera::SetReferenzvektor(const TVektor& v) {
    if (TVektor::Laenge(v) <= 1e-5) return;
    // A point one unit above the viewpoint; its local x and y show where the world's up lies in
    // the picture, before and after aiming.
    const TVektor oben = blick.ursprung + TVektor(0.0, 1.0, 0.0);
    TVektor u = blick.WeltZuLokal(oben);
    double r0 = Winkel2D(TVektor2D(0.0, 1.0), TVektor2D(u.a, u.b));
    RichteBlickAus(blick, v);
    // Keep the angle the world's up direction had in the picture. A turn by g about the
    // frame's z axis changes that angle by -g, so the turn is r1 - r0.
    TVektor w = blick.WeltZuLokal(oben);
    double r1 = Winkel2D(TVektor2D(0.0, 1.0), TVektor2D(w.a, w.b));
    // With r0 at 10 degrees and r1 at 25, the turn by 15 brings the angle back to 10.
    blick.RotateLokal(0.0, 0.0, r1 - r0);
    TVektor z = blick.zAchse;
    TVektor::Normiere(z);
    // The z axis keeps the length of v, so GetReferenzvektor returns v itself; code needing a pure
    // direction has to normalise it first.
    blick.zAchse = z * TVektor::Laenge(v);
}

// By the sign rule in SetReferenzvektor, turning the frame by -winkel increases the angle of the
// world's up in the picture by winkel.
void TKamera::Roll(double winkel) {
    blick.RotateLokal(0.0, 0.0, -winkel);
}

int16_t TKamera::SetAufloesung(int16_t breite, int16_t hoehe) {
    // Both sizes are tested before either is stored, so a bad height cannot leave a new width
    // behind.
    if (breite < kMinAufloesung || breite > kMaxAufloesung || hoehe < kMinAufloesung ||
        hoehe > kMaxAufloesung)
        return 0;
    aufloesungX = breite;
    aufloesungY = hoehe;
    return 1;
}

int16_t TKamera::SetAufloesungMeldung(TWindowsObject* eltern, int16_t breite, int16_t hoehe) {
    if (SetAufloesung(breite, hoehe)) return 1;
    modellMeldung(eltern, kTxtFehler, kTxtAufloesungFalsch, nullptr, kMeldungAusruf);
    return 0;
}

void TKamera::InitBildebene() {
    double theta = bildwinkel / 180.0 * 3.14159265358979323846;
    TVektor z = blick.zAchse;
    TVektor::Normiere(z);
    // Relative to the viewpoint: blick.ursprung is not added.
    ebenenMitte = z * ebenenAbstand;
    // Width of one pixel step: at 46 degrees, 160 columns and scale 1 it is 2 * tan(23 degrees) /
    // 160, about 0.0053. The same step serves the rows, so 120 of them span about 0.637 against
    // 0.849 across.
    double s = 2.0 * std::tan(theta / 2.0) / (aufloesungX * pixelSkalaX);
    TVektor x = blick.xAchse;
    TVektor::Normiere(x);
    TVektor y = blick.yAchse;
    TVektor::Normiere(y);
    pixelSchrittX = x * s;
    pixelSchrittY = y * s;
}
