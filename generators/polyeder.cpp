/*
 * Builds four closed solids around the origin from one or two size parameters. Each constructor
 * derives its corners from closed formulas, fills a single new mesh and hands it over with AddNetz
 * as its last step. The two larger solids place their corners on rings around the y axis, given in
 * degrees and turned into points by Grad and Azimut.
 */
#include "generators/polyeder.h"

#include <cmath>

#include "generators/grundkoerper.h"

namespace {

// The point at distance d from the y axis, height y and azimuth w (0 towards -z, pi/2 to +x).
TVektor Azimut(double d, double y, double w) {
    return TVektor(d * std::sin(w), y, -d * std::cos(w));
}

double Grad(double g) {
    return g * kKreiszahl / 180.0;
}

} // namespace

TTetraeder::TTetraeder(double x) {
    auto* netz = new TNetz();
    // a is the side of the equilateral base and b the height of the pyramid. For x = 100, a is
    // 115.47 and b is 86.07, which puts the apex at z = 57.38 and the base at z = -28.69. Equal
    // edges would need b = a * sqrt(2/3) = 94.28.
    double a = 2.0 * x / std::sqrt(3.0);
    double b = std::sqrt(5.0) * a / 3.0;
    TVektor A(0.0, 0.0, 2.0 * b / 3.0);
    TVektor B(2.0 * x / 3.0, 0.0, -b / 3.0);
    TVektor C(-x / 3.0, a / 2.0, -b / 3.0);
    TVektor D(-x / 3.0, -a / 2.0, -b / 3.0);
    netz->AddDreieck(A, B, C, 1);
    netz->AddDreieck(A, D, B, 1);
    netz->AddDreieck(A, C, D, 1);
    netz->AddDreieck(D, C, B, 1);
    AddNetz(netz);
}

TOktaeder::TOktaeder(double r) {
    auto* netz = new TNetz();
    // The square's corners lie at s * sqrt(2) = r, as far out as the tips; r = 100 gives s =
    // 70.71.
    double s = r / std::sqrt(2.0);
    TVektor q1(-s, 0.0, s), q2(s, 0.0, s), q3(s, 0.0, -s), q4(-s, 0.0, -s);
    TVektor n(0.0, std::sqrt(2.0) * s, 0.0), sued(0.0, -std::sqrt(2.0) * s, 0.0);
    netz->AddDreieck(q1, q2, n, 1);
    netz->AddDreieck(q2, q3, n, 1);
    netz->AddDreieck(q3, q4, n, 1);
    netz->AddDreieck(q4, q1, n, 1);
    netz->AddDreieck(sued, q2, q1, 1);
    netz->AddDreieck(sued, q3, q2, 1);
    netz->AddDreieck(sued, q4, q3, 1);
    netz->AddDreieck(sued, q1, q4, 1);
    AddNetz(netz);
}

TIkosaeder::TIkosaeder(double r) {
    auto* netz = new TNetz();
    // a is the edge length and theta the angle it spans at the centre, 63.43 degrees for any
    // positive r. For r = 100 the upper ring lies at y = 44.72 with radius d = 89.44.
    double a = 4.0 * r / std::sqrt(2.0 * (5.0 + std::sqrt(5.0)));
    double theta = std::acos(1.0 - a * a / (2.0 * r * r));
    double phi = kKreiszahl / 2.0 - theta;
    double y = r * std::sin(phi), d = r * std::cos(phi);
    TVektor N(0.0, r, 0.0), S(0.0, -r, 0.0);
    auto U = [&](double g) { return Azimut(d, y, Grad(g)); };
    auto L = [&](double g) { return Azimut(d, -y, Grad(g)); };
    // L is turned by 36 degrees against U, so each lower corner stands midway between two upper
    // ones.
    const TVektor dreiecke[20][3] = {
        {N, U(-72), U(-144)},      {N, U(-144), U(144)},       {N, U(144), U(72)},
        {N, U(72), U(0)},          {N, U(0), U(-72)},          {S, L(180), L(-108)},
        {S, L(108), L(180)},       {S, L(36), L(108)},         {S, L(-36), L(36)},
        {S, L(-108), L(-36)},      {U(-72), L(-108), U(-144)}, {L(-108), L(180), U(-144)},
        {U(-144), L(180), U(144)}, {L(180), L(108), U(144)},   {L(108), U(72), U(144)},
        {U(72), L(108), L(36)},    {U(0), U(72), L(36)},       {U(0), L(36), L(-36)},
        {U(-72), U(0), L(-36)},    {U(-72), L(-36), L(-108)},
    };
    for (const auto& e : dreiecke)
        netz->AddDreieck(e[0], e[1], e[2], 1);
    AddNetz(netz);
}

TDodekaeder::TDodekaeder(double r, double h) {
    auto* netz = new TNetz();
    double a = 4.0 * r / ((std::sqrt(5.0) + 1.0) * std::sqrt(3.0));
    // rho is the distance of a face from the centre and R the radius of the circle through its
    // corners, so rho * rho + R * R = r * r. For r = 100 they are 79.47 and 60.71.
    double rho = a * std::sqrt(10.0 * (25.0 + 11.0 * std::sqrt(5.0))) / 20.0;
    double R = a * std::sqrt(50.0 + 10.0 * std::sqrt(5.0)) / 10.0;
    double t1 = std::atan(R / rho);
    double t2 = std::acos(1.0 - a * a / (2.0 * r * r));
    double t3 = std::acos((rho * rho + r * r - R * R) / (2.0 * r * rho));
    // Down one meridian from the pole, t1 reaches a top corner, t2 an upper middle corner and t3
    // the centre of a lower face: 37.38 + 41.81 + 37.38 degrees. That leaves beta = 10.81 above
    // the equator and delta = 26.57 below it, and the mirrored rings use the same two angles.
    double beta = kKreiszahl / 2.0 - t1 - t2;
    double delta = t1 + t2 + t3 - kKreiszahl / 2.0;
    double g = rho + h;

    // Corner rings: top, upper middle, lower middle, bottom.
    auto T = [&](double w) { return Azimut(R, rho, Grad(w)); };
    auto U = [&](double w) { return Azimut(r * std::cos(beta), r * std::sin(beta), Grad(w)); };
    auto L = [&](double w) { return Azimut(r * std::cos(beta), -r * std::sin(beta), Grad(w)); };
    auto B = [&](double w) { return Azimut(R, -rho, Grad(w)); };
    // Face centres.
    auto CU = [&](double w) { return Azimut(g * std::cos(delta), g * std::sin(delta), Grad(w)); };
    auto CL = [&](double w) { return Azimut(g * std::cos(delta), -g * std::sin(delta), Grad(w)); };
    const TVektor flaechen[12][6] = {
        {TVektor(0, g, 0), T(-72), T(-144), T(144), T(72), T(0)},
        {TVektor(0, -g, 0), B(180), B(-108), B(-36), B(36), B(108)},
        {CL(-144), B(-108), B(180), L(180), U(-144), L(-108)},
        {CL(144), B(180), B(108), L(108), U(144), L(180)},
        {CL(72), B(108), B(36), L(36), U(72), L(108)},
        {CL(0), B(36), B(-36), L(-36), U(0), L(36)},
        {CL(-72), B(-36), B(-108), L(-108), U(-72), L(-36)},
        {CU(180), T(144), T(-144), U(-144), L(180), U(144)},
        {CU(108), T(72), T(144), U(144), L(108), U(72)},
        {CU(36), T(0), T(72), U(72), L(36), U(0)},
        {CU(-36), T(-72), T(0), U(0), L(-36), U(-72)},
        {CU(-108), T(-144), T(-72), U(-72), L(-108), U(-144)},
    };
    for (const auto& f : flaechen)
        netz->AddFuenfeck(f[0], f[1], f[2], f[3], f[4], f[5], 1);
    AddNetz(netz);
}
