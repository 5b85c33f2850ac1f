// Texture mapping: loading and fitting the mapping bitmaps, and the texture lookup.

#include <cmath>
#include <cstring>

#include "model/bitmap_datei.h"
#include "model/material.h"
#include "model/netzkoerper.h"
#include "platform/kernel/crt.h"
#include "raytrace/dienste.h"
#include "raytrace/raytracer.h"
#include "raytrace/render_optionen.h"

namespace {

// Extents up to this size count as flat, and vector components up to it as zero.
constexpr double kEps = 1e-5;
constexpr double kPi = 3.14159265358979323846;

// Keeps arguments of acos in its domain: rounding can push the dot product of two unit vectors
// slightly past 1, and acos would then return NaN.
double Begrenze1(double x) {
    return x < -1.0 ? -1.0 : x > 1.0 ? 1.0 : x;
}

// p / e, 0 for an extent of (almost) zero: the coordinate then sits in the middle of the bitmap.
double Anteil(double p, double e) {
    return std::fabs(e) > kEps ? p / e : 0.0;
}

// The fractional part in [0, 1); NaN and infinity give 0.
double Wickle(double x) {
    // fmod keeps the sign, so -0.25 stays -0.25 and becomes 0.75 by adding 1. A tiny negative
    // value such as -1e-20 rounds to exactly 1.0 in that addition, which the last check turns into
    // 0.
    double r = std::fmod(x, 1.0);
    if (!(r == r)) return 0.0;
    if (r < 0.0) r += 1.0;
    if (r >= 1.0) r = 0.0;
    return r;
}

// Success is known only through ok, so a failed object is deleted here and the caller gets null. A
// returned object belongs to the caller.
TBitmapDatei* Oeffne(const char* pfad) {
    int16_t b = 0, h = 0, t = 0, ok = 0;
    auto* bild = new TBitmapDatei(pfad, "r", b, h, t, ok);
    if (ok) return bild;
    delete bild;
    return nullptr;
}

// Clearing the flag makes later calls of LadeMappingBitmap return at once, and the null bitmap
// makes TexturFarbe return its default colour.
void SchalteAus(int16_t& flag, TMapping& mapping) {
    mapping.SchliesseBitmap();
    mapping.bitmap = nullptr;
    flag = 0;
}

} // namespace

// Opens the bitmap of one material channel and fits its projection to the body. The early return
// leaves ok untouched, so a bitmap already loaded is neither opened nor fitted again. ok becomes 0
// only when no file could be opened; a mapping switched off for lack of extent still leaves it at
// 1.
void TRaytracer::LadeMappingBitmap(int16_t& flag, TMapping& mapping, int16_t& ok,
                                   TKoerper* koerper) {
    if (options->texturing == 0 || flag == 0 || mapping.bitmap) return;

    char name[MAXFILE] = "", ext[MAXEXT] = "";
    fnsplit(mapping.bitmapName, nullptr, nullptr, name, ext);

    // The bitmap's own name in the mapping directory, the name as stored, the name alone.
    char laufwerk[MAXDRIVE] = "", dir[MAXDIR] = "", vname[MAXFILE] = "", vext[MAXEXT] = "";
    fnsplit(mappingDirectory, laufwerk, dir, vname, vext);
    char ganz[MAXPATH * 3];
    crt_snprintf(ganz, sizeof(ganz), "%s%s%s", dir, vname, vext);
    char imVerzeichnis[MAXPATH] = "";
    // A directory too long for MAXDIR leaves this path empty, and the search starts with the
    // stored name.
    if (std::strlen(ganz) < MAXDIR) fnmerge(imVerzeichnis, laufwerk, ganz, name, ext);
    char allein[MAXPATH * 2];
    crt_snprintf(allein, sizeof(allein), "%s%s", name, ext);

    TBitmapDatei* bild = imVerzeichnis[0] ? Oeffne(imVerzeichnis) : nullptr;
    if (!bild) bild = Oeffne(mapping.bitmapName);
    if (!bild) bild = Oeffne(allein);
    if (!bild) {
        ok = 0;
        // Without a parent window no message appears, and ok alone tells the caller.
        if (parent) {
            char text[600];
            crt_snprintf(text, sizeof(text), raytraceText(kTxtRtBitmapNichtLadbar), allein);
            raytraceMeldung(parent, kTxtRtFehler, text, kRtMeldungAusruf);
        }
        mapping.bitmap = nullptr;
        flag = 0;
        return;
    }
    ok = 1;
    mapping.bitmap = bild;

    // Fitting to the body: a frame at the centre of its bounds with the axes of its pivot.
    TVektor mn, mx;
    koerper->GetGrenzen(mn, mx);
    // With the origin at the centre, local coordinates run from about minus half to plus half the
    // extent, which is why the lookup adds 0.5 or half the height.
    TKoordinatensystem f((mn + mx) / 2.0, koerper->pivot.xAchse, koerper->pivot.yAchse,
                         koerper->pivot.zAchse);
    mapping.system.system.Uebernimm(f);

    if (mapping.projektion == 1) {
        TVektor a, b;
        if (auto* nk = dynamic_cast<TNetzKoerper*>(koerper)) nk->GetGrenzenTransformiert(a, b, f);
        const TVektor e = b - a;
        const int16_t richtung = mapping.system.richtung;
        // The extents u and v divide by (along the direction's first and second axis), and the
        // one both fall back to where the hit normal lies along their axis.
        const double eu = richtung == 2 ? e.b : e.a;
        const double ev = richtung == 1 ? e.b : e.c;
        const double ersatz = richtung == 2 ? e.a : richtung == 3 ? e.b : e.c;
        if (mapping.verhaeltnistreu) {
            // Tiles keep the body's proportions: tilingY / tilingX = (v extent) / (u extent).
            if (!(std::fabs(eu) > kEps && std::fabs(ev) > kEps)) {
                SchalteAus(flag, mapping);
                return;
            }
            // For a u extent of 4, a v extent of 2 and kachelungX = 2 this gives 2 * (2 / 4) = 1.
            mapping.kachelungY = mapping.kachelungX * (ev / eu);
        }
        mapping.ausdehnung = e;
        // Off only where a coordinate has no extent to divide by at all; a flat body (a floor
        // under an xy projection) is mapped through the fallback.
        if (!(std::fabs(ersatz) > kEps) && !(std::fabs(eu) > kEps && std::fabs(ev) > kEps))
            SchalteAus(flag, mapping);
    } else if (mapping.projektion == 2) {
        if (mapping.verhaeltnistreu) mapping.kachelungY = mapping.kachelungX;
    } else if (mapping.projektion == 3) {
        const TVektor a = f.WeltZuLokal(mn), b = f.WeltZuLokal(mx);
        mapping.system.breite = b.a - a.a;
        mapping.system.hoehe = b.b - a.b;
        if (!(std::fabs(mapping.system.breite) > kEps && std::fabs(mapping.system.hoehe) > kEps)) {
            SchalteAus(flag, mapping);
            return;
        }
        if (mapping.verhaeltnistreu)
            mapping.kachelungY =
                mapping.kachelungX * 2.0 * kPi * mapping.system.hoehe / mapping.system.breite;
    }
}

// Turns the hit point into u and v by the chosen projection, applies the tiling and reads the one
// pixel found there, without blending neighbours. The ray is not used.
TVektor TRaytracer::TexturFarbe(const TStrahl&, const TTreffer& treffer, const TMapping& mapping) {
    TBitmapDatei* bild = mapping.bitmap;
    if (!bild) return {};
    const TKoordinatensystem& f = mapping.system.system;
    double u = 0.0, v = 0.0;

    if (mapping.projektion == 2) {
        TVektor d = treffer.point - f.ursprung;
        d.Normiere();
        // The angle is measured from the negative y axis, so v runs from 0 at that pole to 1 at
        // the other.
        const double phi = std::acos(Begrenze1(Skalarprodukt(f.yAchse, -d)));
        v = phi / kPi;
        // Near the poles sin(phi) approaches 0 and the longitude loses its meaning, so u simply
        // takes the value of v.
        if (v > 0.99 || v < 0.01) {
            u = v;
        } else {
            const double theta =
                std::acos(Begrenze1(Skalarprodukt(f.xAchse, d) / std::sin(phi))) / (2.0 * kPi);
            // acos covers only half a turn, so theta lies in 0..0.5; the side of the cross product
            // decides which half the point is in. A point along -xAchse gives u = 0.5 and v = 0.5.
            const TVektor c = Kreuzprodukt(f.yAchse, f.xAchse);
            u = Skalarprodukt(c, d) > 0.0 ? theta : 1.0 - theta;
        }
    } else if (mapping.projektion == 3) {
        const TVektor p = f.WeltZuLokal(treffer.point);
        TVektor q(p.a, 0.0, p.c);
        q.Normiere();
        const double breite = mapping.system.breite, hoehe = mapping.system.hoehe;
        // The width cancels out again in u, which depends only on the direction around the y axis.
        // With a positive width, a hit towards -z gives acos(0) / 2 pi = 0.25 and one towards +z
        // gives 0.75.
        const TVektor pp(breite * q.a, p.b, breite * q.c);
        v = Anteil(hoehe / 2.0 + pp.b, hoehe);
        u = std::acos(Begrenze1(Anteil(pp.a, breite))) / (2.0 * kPi);
        if (pp.c >= 0.0) u = 1.0 - u;
    } else {
        const TVektor p = f.WeltZuLokal(treffer.point);
        const TVektor q = f.WeltZuLokal(treffer.normal);
        const TVektor& e = mapping.ausdehnung;
        // Where q lies along the axis that u or v runs on, a flat face would have one constant
        // coordinate and smear a single line of the bitmap. The third axis steps in there,
        // mirrored by the minus sign.
        const bool langsX = std::fabs(q.b) <= kEps && std::fabs(q.c) <= kEps;
        const bool langsY = std::fabs(q.a) <= kEps && std::fabs(q.c) <= kEps;
        const bool langsZ = std::fabs(q.a) <= kEps && std::fabs(q.b) <= kEps;
        switch (mapping.system.richtung) {
        case 2:
            u = langsY ? -Anteil(p.a, e.a) + 0.5 : Anteil(p.b, e.b) + 0.5;
            v = langsZ ? -Anteil(p.a, e.a) + 0.5 : Anteil(p.c, e.c) + 0.5;
            break;
        case 3:
            u = langsX ? -Anteil(p.b, e.b) + 0.5 : Anteil(p.a, e.a) + 0.5;
            // Mirrors u after either branch: 0.75 becomes 0.25.
            u = 1.0 - u;
            v = langsZ ? -Anteil(p.b, e.b) + 0.5 : Anteil(p.c, e.c) + 0.5;
            break;
        default:
            u = langsX ? -Anteil(p.c, e.c) + 0.5 : Anteil(p.a, e.a) + 0.5;
            v = langsY ? -Anteil(p.c, e.c) + 0.5 : Anteil(p.b, e.b) + 0.5;
            break;
        }
    }

    // The fractional part repeats the bitmap: u = 0.75 with a tiling of 3 gives 2.25 and so 0.25.
    u = Wickle(u * mapping.kachelungX);
    v = Wickle(v * mapping.kachelungY);
    const int w = bild->Breite(), hh = bild->Hoehe();
    int x = static_cast<int>((w - 1) * u);
    int y = static_cast<int>((hh - 1) * v);
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= hh ? hh - 1 : y;

    uint8_t r = 0, g = 0, b = 0;
    int16_t ok = 0;
    // Held until the return, so the index and its palette entry are read as one step and lookups
    // from several threads take turns on the bitmap object.
    std::lock_guard<std::mutex> sperre(bitmapSperre_);
    if (bild->Bittiefe() == 8) {
        uint8_t index = 0;
        bild->LiesIndex(x, y, index, ok);
        if (ok) bild->LiesPalette(index, r, g, b, ok);
    } else {
        bild->LiesPixel(x, y, r, g, b, ok);
    }
    if (!ok) return {};
    return {r / 255.0, g / 255.0, b / 255.0};
}
