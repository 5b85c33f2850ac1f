/*
 * Draws a scene as its camera sees it into a Windows device context, as wire lines, extent boxes
 * or depth-sorted filled triangles. Points in space are projected centrally to truncated picture
 * coordinates, scaled to the device rectangle by BildZuGeraet, and clipped before rounding and
 * drawing. Setup has to run before Draw, because resolution and picture-plane origin are copied
 * from the camera there and not refreshed while drawing. Draw stores the rectangle, resets the
 * counters, sets the clip region and then branches on modus. Wire and painter drawing share one
 * buffer of device points, so its contents last only until the next body or pass.
 */
#include "views/kamout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/kamera.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "model/sortierung.h"
#include "model/szene.h"
#include "platform/kernel/crt.h"
#include "raytrace/schattierung.h"
#include "views/maler_vorrat.h"
#include "views/netz_felder.h"

namespace {

// One tolerance for rays parallel to the picture plane, for hits just behind the start and for
// picking a coordinate pair. The dot product compared with it grows with the ray's length, so it
// is not an angle.
constexpr double kEpsilon = 1e-5;
constexpr double kDetMin = 8.43e-37;
// Device coordinates beyond this are cut off before they reach the drawing calls.
constexpr double kGeraetGrenze = 5000.0;

// A colour channel 0..1 as the low 8 bits of its 0..255 value.
BYTE Kanal(double wert) {
    // NaN, infinities and values outside the int32 range fail the comparison below and give 0,
    // because casting them would be undefined. Other values wrap instead of saturating: 0.5 gives
    // 127.5 and so 127, while 1.1 gives 280 and its low byte 24.
    const double v = wert * 255.0;
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<BYTE>(static_cast<int32_t>(v) & 0xFF);
}

COLORREF Farbe(const TVektor& f) {
    return RGB(Kanal(f.a), Kanal(f.b), Kanal(f.c));
}

// Adds a half and cuts toward zero, so 2.5 becomes 3 but -1.7 becomes -1. The value must already
// fit in 32 bits, which is why callers clip or clamp first.
int32_t GeraetRunden(double v) {
    return static_cast<int32_t>(std::trunc(v + 0.5));
}

// Cuts the segment to the square |x|, |y| <= kGeraetGrenze (Liang-Barsky); false when nothing
// of it is left.
bool Beschneide(double& x0, double& y0, double& x1, double& y1) {
    // Short path for the common case. The end is still rebuilt as start plus difference, because
    // floating point can change its last bit and both paths should yield the same pixels.
    if (std::fabs(x0) <= kGeraetGrenze && std::fabs(y0) <= kGeraetGrenze &&
        std::fabs(x1) <= kGeraetGrenze && std::fabs(y1) <= kGeraetGrenze) {
        // Inside the square the cut keeps t0 = 0 and t1 = 1.
        x1 = x0 + 1.0 * (x1 - x0);
        y1 = y0 + 1.0 * (y1 - y0);
        return true;
    }
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    // p is the direction against each side and q the start's distance from it. From x = -10000 to
    // 10000 at y = 0, the first side gives -5000 / -20000 = 0.25 and the second 15000 / 20000 =
    // 0.75, which leaves -5000 to 5000.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + kGeraetGrenze, kGeraetGrenze - x0, y0 + kGeraetGrenze,
                         kGeraetGrenze - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side has no crossing to divide for; it is either wholly
        // outside or not limited by this side.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // With a negative p the line enters through this side, which can only raise t0; with a
        // positive one it leaves, which can only lower t1. Once t0 passes t1 nothing is left
        // inside.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both ends are computed from the original start before the references are overwritten.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}

// Cuts a polygon to the same square (Sutherland-Hodgman), one edge of the square at a time.
std::vector<std::pair<double, double>> BeschneidePolygon(std::vector<std::pair<double, double>> p) {
    // Each pass hands its result to the next. Cutting a convex polygon at one side adds at most
    // one corner, so a triangle ends with seven at most.
    for (int kante = 0; kante < 4 && !p.empty(); ++kante) {
        auto innen = [kante](const std::pair<double, double>& q) {
            switch (kante) {
            case 0:
                return q.first >= -kGeraetGrenze;
            case 1:
                return q.first <= kGeraetGrenze;
            case 2:
                return q.second >= -kGeraetGrenze;
            default:
                return q.second <= kGeraetGrenze;
            }
        };
        // Used only for an edge with one end inside and one outside, so the divisor cannot be
        // zero. The coordinate across the side is set to the limit itself, so rounding cannot push
        // it past.
        auto schnitt = [kante](const std::pair<double, double>& a,
                               const std::pair<double, double>& b) {
            const double grenze = (kante == 0 || kante == 2) ? -kGeraetGrenze : kGeraetGrenze;
            if (kante < 2) {
                const double t = (grenze - a.first) / (b.first - a.first);
                return std::pair<double, double>{grenze, a.second + t * (b.second - a.second)};
            }
            const double t = (grenze - a.second) / (b.second - a.second);
            return std::pair<double, double>{a.first + t * (b.first - a.first), grenze};
        };
        std::vector<std::pair<double, double>> aus;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const auto& a = p[i];
            const auto& b = p[(i + 1) % p.size()];
            // An inside corner is kept, and a crossing is added where the edge to the next corner
            // changes sides. Edges wholly outside add nothing.
            if (innen(a)) {
                aus.push_back(a);
                if (!innen(b)) aus.push_back(schnitt(a, b));
            } else if (innen(b)) {
                aus.push_back(schnitt(a, b));
            }
        }
        p = std::move(aus);
    }
    return p;
}

} // namespace

TKamOut::TKamOut(TSzene* s, TKamera* k) : szene(s), kamera(k) {}

// Defined here because the header only declares TMalerVorrat, and the unique_ptr needs the
// complete type to delete it.
TKamOut::~TKamOut() = default;

void TKamOut::SetSzene(TSzene* neu) {
    // The painter's copies belong to one scene, so they go when the scene changes and stay when
    // the same one is set again. Setup must follow for a new camera, since the old resolution and
    // plane origin are still held here.
    if (neu != szene) vorrat_.reset();
    szene = neu;
    kamera = neu ? &neu->kamera : nullptr;
}

void TKamOut::Setup() {
    if (!kamera) return;
    kamera->GetAufloesung(bildBreite, bildHoehe);
    // ebenenMitte is relative to the camera position. Without a camera the earlier values are
    // kept.
    ebenenUrsprung = kamera->GetKameraposition() + kamera->ebenenMitte;
}

// Intersects the ray with the plane, then solves D = alpha v + beta w by Cramer's rule in two of
// the three coordinates. With v = (2, 0, 0), w = (0, 2, 0) and D = (6, 4, 0), det is 4, a is 12
// and b is 8, so alpha is 3 and beta 2. The outputs are left alone when an early test returns 0.
int16_t TKamOut::SchneideEbene(const TStrahl& strahl, const TVektor& ursprung, const TVektor& v,
                               const TVektor& w, double& alpha, double& beta) {
    const TVektor n = Kreuzprodukt(v, w);
    const TVektor& d = strahl.direction;
    const double dn = Skalarprodukt(d, n);
    // Too small means the ray runs along the plane or has almost no length, and the division below
    // would blow up.
    if (std::fabs(dn) <= kEpsilon) return 0;
    const double t = Skalarprodukt(ursprung - strahl.start, n) / dn;
    if (t < -kEpsilon) return 0;
    const TVektor h = strahl.start + d * t;
    const TVektor D = h - ursprung;

    // The first pair of coordinates whose 2 x 2 system is safe.
    double det, a, b;
    // A pair qualifies when at least one product of its determinant has two usable factors. The
    // two products can still cancel, so det is tested again before dividing. projektion makes the
    // same choice and has to be changed together with this.
    if ((std::fabs(v.a) >= kEpsilon && std::fabs(w.b) >= kEpsilon) ||
        (std::fabs(v.b) >= kEpsilon && std::fabs(w.a) >= kEpsilon)) {
        det = v.a * w.b - v.b * w.a;
        a = w.b * D.a - w.a * D.b;
        b = v.a * D.b - v.b * D.a;
    } else if ((std::fabs(v.b) > kEpsilon && std::fabs(w.c) > kEpsilon) ||
               (std::fabs(v.c) > kEpsilon && std::fabs(w.b) > kEpsilon)) {
        det = v.b * w.c - v.c * w.b;
        a = w.c * D.b - w.b * D.c;
        b = v.b * D.c - v.c * D.b;
    } else if ((std::fabs(v.a) > kEpsilon && std::fabs(w.c) > kEpsilon) ||
               (std::fabs(v.c) > kEpsilon && std::fabs(w.a) > kEpsilon)) {
        det = v.a * w.c - v.c * w.a;
        a = w.c * D.a - w.a * D.c;
        b = v.a * D.c - v.c * D.a;
    } else {
        return 0;
    }
    if (std::fabs(det) <= kDetMin) return 0;
    alpha = a / det;
    beta = b / det;
    return std::isfinite(alpha) && std::isfinite(beta) ? 1 : 0;
}

int16_t TKamOut::ProjiziereStrecke(const TVektor& p0, const TVektor& p1, TBildPunkt& b0,
                                   TBildPunkt& b1) {
    if (!kamera) return 0;
    const TVektor c = kamera->GetKameraposition();
    TBildPunkt* ziel[2] = {&b0, &b1};
    const TVektor* ende[2] = {&p0, &p1};
    for (int i = 0; i < 2; ++i) {
        TStrahl strahl;
        strahl.start = c;
        // The direction is not normalised, so t = 1 in SchneideEbene is the point itself. Points
        // between eye and plane have t above 1 and project; points behind the eye have a negative
        // t and fail. If only the second end fails, b0 has already been written.
        strahl.direction = *ende[i] - c;
        double alpha, beta;
        if (!SchneideEbene(strahl, ebenenUrsprung, kamera->pixelSchrittX, kamera->pixelSchrittY,
                           alpha, beta))
            return 0;
        ziel[i]->x = std::trunc(alpha);
        ziel[i]->y = std::trunc(beta);
    }
    return 1;
}

// Works out the parts of SchneideEbene that depend on the camera alone. The result is a snapshot
// and must be made anew after the camera or ebenenUrsprung changes. Without a camera paar stays 0,
// and Projiziere then rejects the point.
TKamOut::TProjektion TKamOut::projektion() const {
    TProjektion p;
    if (!kamera) return p;
    p.auge = kamera->GetKameraposition();
    p.ursprung = ebenenUrsprung;
    p.v = kamera->pixelSchrittX;
    p.w = kamera->pixelSchrittY;
    p.n = Kreuzprodukt(p.v, p.w);
    p.zaehler = Skalarprodukt(p.ursprung - p.auge, p.n);
    const TVektor &v = p.v, &w = p.w;
    if ((std::fabs(v.a) >= kEpsilon && std::fabs(w.b) >= kEpsilon) ||
        (std::fabs(v.b) >= kEpsilon && std::fabs(w.a) >= kEpsilon)) {
        p.paar = 1;
        p.det = v.a * w.b - v.b * w.a;
    } else if ((std::fabs(v.b) > kEpsilon && std::fabs(w.c) > kEpsilon) ||
               (std::fabs(v.c) > kEpsilon && std::fabs(w.b) > kEpsilon)) {
        p.paar = 2;
        p.det = v.b * w.c - v.c * w.b;
    } else if ((std::fabs(v.a) > kEpsilon && std::fabs(w.c) > kEpsilon) ||
               (std::fabs(v.c) > kEpsilon && std::fabs(w.a) > kEpsilon)) {
        p.paar = 3;
        p.det = v.a * w.c - v.c * w.a;
    }
    return p;
}

// The steps of SchneideEbene for a ray from the eye through the point, then truncated.
bool TKamOut::TProjektion::Projiziere(const TVektor& p, TBildPunkt& b) const {
    // The arithmetic follows SchneideEbene step for step, so that single lines and whole meshes
    // land on the same pixels. b is written only on success.
    const TVektor d = p - auge;
    const double dn = Skalarprodukt(d, n);
    if (std::fabs(dn) <= kEpsilon) return false;
    const double t = zaehler / dn;
    if (t < -kEpsilon) return false;
    const TVektor h = auge + d * t;
    const TVektor D = h - ursprung;
    double a, c;
    switch (paar) {
    case 1:
        a = w.b * D.a - w.a * D.b;
        c = v.a * D.b - v.b * D.a;
        break;
    case 2:
        a = w.c * D.b - w.b * D.c;
        c = v.b * D.c - v.c * D.b;
        break;
    case 3:
        a = w.c * D.a - w.a * D.c;
        c = v.a * D.c - v.c * D.a;
        break;
    default:
        return false;
    }
    if (std::fabs(det) <= kDetMin) return false;
    const double alpha = a / det, beta = c / det;
    if (!std::isfinite(alpha) || !std::isfinite(beta)) return false;
    b.x = std::trunc(alpha);
    b.y = std::trunc(beta);
    return true;
}

void TKamOut::geraetePunkte(const TProjektion& pr, const TVektor* punkte, size_t anzahl,
                            std::vector<TGeraetePunkt>& aus) const {
    aus.resize(anzahl);
    // Each index writes its own element of the already resized vector, so chunks can run side by
    // side without locking. Where gut is false, x and y hold nothing usable and must not be read.
    JeStueck(anzahl, size_t{1} << 15, [&](size_t, size_t von, size_t bis) {
        for (size_t i = von; i < bis; ++i) {
            TBildPunkt b;
            TGeraetePunkt& g = aus[i];
            g.gut = pr.Projiziere(punkte[i], b);
            if (g.gut) BildZuGeraet(b.x, b.y, g.x, g.y);
        }
    });
}

void TKamOut::BildZuGeraet(double x, double y, double& gx, double& gy) const {
    const int32_t wd = std::abs(geraet.right - geraet.left);
    const int32_t hd = std::abs(geraet.bottom - geraet.top);
    const double sx = bildBreite > 0 ? static_cast<double>(wd) / bildBreite : 0.0;
    const double sy = bildHoehe > 0 ? static_cast<double>(hd) / bildHoehe : 0.0;
    // The smaller factor keeps the aspect ratio and leaves margins on the other axis. A 160 x 120
    // picture in 200 x 120 has factors 1.25 and 1, so s is 1 and x = -80 lands at 20, x = 80 at
    // 180. A zero resolution gives factor 0 and puts every point at the centre.
    const double s = std::min(sx, sy);
    gx = s * x + wd / 2;
    gy = -s * y + hd / 2;
}

POINT TKamOut::BildZuGeraet(double x, double y) const {
    double gx, gy;
    BildZuGeraet(x, y, gx, gy);
    // Limits the values so that the cast in GeraetRunden stays within 32 bits.
    gx = std::clamp(gx, -1e9, 1e9);
    gy = std::clamp(gy, -1e9, 1e9);
    return POINT{GeraetRunden(gx), GeraetRunden(gy)};
}

void TKamOut::ZeichneLinie(HDC dc, double x0, double y0, double x1, double y1) {
    double ax, ay, bx, by;
    BildZuGeraet(x0, y0, ax, ay);
    BildZuGeraet(x1, y1, bx, by);
    // Clipping comes before rounding because the ends may be far beyond what an int32 holds. A
    // line with nothing left is neither drawn nor counted.
    if (!Beschneide(ax, ay, bx, by)) return;
    MoveToEx(dc, GeraetRunden(ax), GeraetRunden(ay), nullptr);
    LineTo(dc, GeraetRunden(bx), GeraetRunden(by));
    ++linien_;
}

void TKamOut::ZeichneKoerper(HDC dc, TKoerper* koerper) {
    auto* nk = dynamic_cast<TNetzKoerper*>(koerper);
    // A null body, a body of another kind or one without meshes draws nothing.
    if (!nk || !nk->netze) return;
    // An edge with one end that does not project is dropped whole, not shortened.
    auto kante = [&](const TVektor& p, const TVektor& q) {
        TBildPunkt a, b;
        if (ProjiziereStrecke(p, q, a, b)) ZeichneLinie(dc, a.x, a.y, b.x, b.y);
    };
    if (modus == 177) {
        double x, y, z, dx, dy, dz;
        nk->GetAusdehnung(x, y, z, dx, dy, dz);
        TVektor e[8];
        for (int i = 0; i < 8; ++i)
            e[i] = TVektor(x + (i & 1 ? dx : 0.0), y + (i & 2 ? dy : 0.0), z + (i & 4 ? dz : 0.0));
        // Bits 1, 2 and 4 of a corner's index add dx, dy and dz, so corner 5 is (x + dx, y, z +
        // dz). Each pair listed here differs in exactly one bit, which makes it an edge of the
        // box.
        static constexpr int kKanten[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                               {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& k : kKanten)
            kante(e[k[0]], e[k[1]]);
        return;
    }
    zeichneStrecken(dc, projektion(), NetzFeld(*nk));
}

void TKamOut::zeichneStrecken(HDC dc, const TProjektion& pr, const TNetzFeld& feld) {
    // Every corner projected once, each edge clipped as ZeichneLinie clips it, chunk by chunk
    // on the worker pool when it is free; the segments drawn in the triangles' order. The
    // chunks' buffers are kept from body to body.
    geraetePunkte(pr, feld.punkte.data(), feld.punkte.size(), geraetePunkte_);
    const std::vector<TGeraetePunkt>& g = geraetePunkte_;
    constexpr size_t kStueck = 8192;
    // Rounds up, so 8193 triangles make two chunks and none make zero. The count must match how
    // JeStueck numbers its chunks, because nr indexes both teile_ and laengen.
    const size_t stuecke = (feld.Dreiecke() + kStueck - 1) / kStueck;
    // Grown before the chunks start, since a reallocation while they write would pull the buffers
    // away. It never shrinks here, so entries beyond stuecke may hold points of an earlier body.
    if (teile_.size() < stuecke) teile_.resize(stuecke);
    std::vector<size_t> laengen(stuecke);
    JeStueck(feld.Dreiecke(), kStueck, [&](size_t nr, size_t von, size_t bis) {
        std::vector<POINT>& enden = teile_[nr];
        // Upper bound for this chunk: two points per edge, one edge per triangle in mode 176 and
        // three otherwise. It lets z advance without a bounds check.
        const size_t noetig = (modus == 176 ? 2 : 6) * (bis - von);
        if (enden.size() < noetig) enden.resize(noetig);
        POINT* z = enden.data();
        auto strecke = [&](uint32_t p, uint32_t q) {
            const TGeraetePunkt &a = g[p], &b = g[q];
            if (!a.gut || !b.gut) return;
            double ax = a.x, ay = a.y, bx = b.x, by = b.y;
            if (!Beschneide(ax, ay, bx, by)) return;
            *z++ = POINT{GeraetRunden(ax), GeraetRunden(ay)};
            *z++ = POINT{GeraetRunden(bx), GeraetRunden(by)};
        };
        for (size_t i = von; i < bis; ++i) {
            const uint32_t* e = &feld.ecken[3 * i];
            strecke(e[0], e[1]);
            if (modus == 176) continue;
            strecke(e[1], e[2]);
            strecke(e[2], e[0]);
        }
        laengen[nr] = static_cast<size_t>(z - enden.data());
    });
    // Device calls and the line counter stay out of the chunks, so they happen in one place and in
    // triangle order. laengen counts points, hence the halving.
    for (size_t nr = 0; nr < stuecke; ++nr) {
        const int n = static_cast<int>(laengen[nr] / 2);
        LineSegments(dc, teile_[nr].data(), n);
        linien_ += n;
    }
}

// punkte must have room for 16 points. A triangle wholly inside the square skips the vectors,
// which matters because this runs once per projected triangle.
int TKamOut::dreieckPolygon(const double* gx, const double* gy, POINT* punkte) const {
    bool innen = true;
    for (int i = 0; i < 3; ++i)
        innen = innen && gx[i] >= -kGeraetGrenze && gx[i] <= kGeraetGrenze &&
                gy[i] >= -kGeraetGrenze && gy[i] <= kGeraetGrenze;
    if (innen) {
        for (int i = 0; i < 3; ++i)
            punkte[i] = POINT{GeraetRunden(gx[i]), GeraetRunden(gy[i])};
        return 3;
    }
    std::vector<std::pair<double, double>> p{{gx[0], gy[0]}, {gx[1], gy[1]}, {gx[2], gy[2]}};
    p = BeschneidePolygon(std::move(p));
    if (p.size() < 3) return 0;
    const int n = static_cast<int>(std::min<size_t>(p.size(), 16));
    for (int i = 0; i < n; ++i)
        punkte[i] = POINT{GeraetRunden(p[static_cast<size_t>(i)].first),
                          GeraetRunden(p[static_cast<size_t>(i)].second)};
    return n;
}

void TKamOut::zeichneDreieck(HDC dc, const TBildPunkt (&ecken)[3]) {
    std::vector<std::pair<double, double>> p(3);
    for (int i = 0; i < 3; ++i)
        BildZuGeraet(ecken[i].x, ecken[i].y, p[static_cast<std::size_t>(i)].first,
                     p[static_cast<std::size_t>(i)].second);
    p = BeschneidePolygon(std::move(p));
    if (p.size() < 3) return;
    std::vector<POINT> punkte;
    punkte.reserve(p.size());
    for (const auto& q : p)
        punkte.push_back(POINT{GeraetRunden(q.first), GeraetRunden(q.second)});
    Polygon(dc, punkte.data(), static_cast<int>(punkte.size()));
    ++dreiecke_;
}

void TKamOut::ZeichnePainter(HDC dc) {
    if (!szene || !kamera) return;
    // Zero marks an object that was not made; the restore at the end tests for it. Mode 200 hides
    // outlines with a null pen, while the other mode keeps the device's pen and fills white.
    HPEN nullStift = 0;
    HBRUSH weiss = 0;
    HGDIOBJ alterStift = 0, alterPinsel = 0;
    const int alterModus = GetPolyFillMode(dc);
    if (modus == 200) {
        nullStift = CreatePen(PS_NULL, 1, 0);
        alterStift = SelectObject(dc, nullStift);
    } else {
        weiss = CreateSolidBrush(RGB(255, 255, 255));
        alterPinsel = SelectObject(dc, weiss);
        SetPolyFillMode(dc, WINDING);
    }

    // Weld, face normals and depth order on copies of the bodies kept between passes: the
    // display never changes the scene's own meshes. The merge takes the deepest head triangle,
    // the later mesh on a tie.
    const TVektor blickpunkt = kamera->GetKameraposition();
    const TVektor blickrichtung = kamera->GetReferenzvektor();
    for (TKoerper* k = szene->koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k); nk && nk->netze) {
            // The program-wide sort parameters as the depth sort leaves them.
            dreieckSortierung.modus = kSortTiefe;
            dreieckSortierung.blickpunkt = blickpunkt;
            dreieckSortierung.blickrichtung = blickrichtung;
            // The sort parameters are the same for every body, so one body with meshes is enough
            // to set them.
            break;
        }
    if (!vorrat_) vorrat_ = std::make_unique<TMalerVorrat>();
    TMalerVorrat::TOrdnung ordnung;
    ordnung.modus = kSortTiefe;
    ordnung.richtung = 1;
    ordnung.punkt = blickpunkt;
    ordnung.blick = blickrichtung;
    ordnung.spaeterVorn = true;
    const std::vector<TMalerVorrat::TDreieck>& folge = vorrat_->Reihenfolge(*szene, ordnung);
    const std::vector<TVektor>& punkte = vorrat_->Punkte();
    geraetePunkte(projektion(), punkte.data(), punkte.size(), geraetePunkte_);
    const std::vector<TGeraetePunkt>& g = geraetePunkte_;
    // The colours run parallel to folge, so they are asked for after Reihenfolge and read with the
    // same index i.
    const std::vector<COLORREF>* alleFarben = modus == 200 ? &vorrat_->Farben(*szene) : nullptr;
    std::vector<POINT>& ecken = vorrat_->puffer.ecken;
    std::vector<int>& anzahlen = vorrat_->puffer.anzahlen;
    std::vector<COLORREF>& farben = vorrat_->puffer.farben;
    ecken.clear();
    anzahlen.clear();
    farben.clear();
    for (size_t i = 0; i < folge.size(); ++i) {
        const uint32_t* e = folge[i].ecke;
        // A triangle is left out when one of its corners does not project.
        const TGeraetePunkt &a = g[e[0]], &b = g[e[1]], &c = g[e[2]];
        if (!a.gut || !b.gut || !c.gut) continue;
        const double x[3] = {a.x, b.x, c.x};
        const double y[3] = {a.y, b.y, c.y};
        POINT p[16];
        const int n = dreieckPolygon(x, y, p);
        // Skipping happens before anything is appended, which keeps the point counts and colours
        // in step for PolygonSeries.
        if (n < 3) continue;
        ecken.insert(ecken.end(), p, p + n);
        anzahlen.push_back(n);
        if (alleFarben) farben.push_back((*alleFarben)[i]);
    }
    dreiecke_ += static_cast<int32_t>(anzahlen.size());
    if (alleFarben) {
        // Each triangle with a solid brush of its colour and the fill mode WINDING.
        const int fuellung = SetPolyFillMode(dc, WINDING);
        PolygonSeries(dc, ecken.data(), anzahlen.data(), static_cast<int>(anzahlen.size()),
                      farben.data());
        SetPolyFillMode(dc, fuellung);
    } else {
        PolygonSeries(dc, ecken.data(), anzahlen.data(), static_cast<int>(anzahlen.size()));
    }

    // The old objects go back into the device first, because a pen or brush that is still selected
    // cannot be deleted.
    if (alterStift) SelectObject(dc, alterStift);
    if (alterPinsel) SelectObject(dc, alterPinsel);
    SetPolyFillMode(dc, alterModus);
    if (nullStift) DeleteObject(nullStift);
    if (weiss) DeleteObject(weiss);
}

void TKamOut::Draw(HDC dc, PAINTSTRUCT*, const RECT& rechteck) {
    // Must be stored before the frame is computed, since BildZuGeraet reads it.
    geraet = rechteck;
    linien_ = 0;
    dreiecke_ = 0;
    HBRUSH hintergrund = 0;
    HGDIOBJ alterPinsel = 0;
    if (modus == 200 && szene) {
        hintergrund = CreateSolidBrush(Farbe(szene->welt.GetHintergrundfarbe()));
        alterPinsel = SelectObject(dc, hintergrund);
    }

    // The picture frame, then everything clipped to it.
    const POINT a = BildZuGeraet(-bildBreite / 2, -bildHoehe / 2);
    const POINT b = BildZuGeraet(bildBreite / 2, bildHoehe / 2);
    // The y axis flips on the way to the device, so the corners are sorted before they are used as
    // a rectangle.
    const int32_t l = std::min(a.x, b.x), r = std::max(a.x, b.x);
    const int32_t o = std::min(a.y, b.y), u = std::max(a.y, b.y);
    Rectangle(dc, l, o, r, u);
    HRGN region = CreateRectRgn(l, o, r, u);
    // Stops here because selecting a zero region would lift the clipping instead of setting it.
    if (!region) AssertFailed("region", "KAMOUT", 903);
    SelectClipRgn(dc, region);
    // The device keeps its own copy of the region, so this handle can go at once. The clipping
    // itself is still in force when Draw returns.
    DeleteObject(region);
    if (hintergrund) {
        SelectObject(dc, alterPinsel);
        DeleteObject(hintergrund);
    }

    if (!szene) return;
    if (modus == 199 || modus == 200) {
        ZeichnePainter(dc);
        return;
    }
    // Wire modes do not use the painter's copies, so their memory is released; the next painter
    // pass builds them again.
    vorrat_.reset();
    if (modus != 175 && modus != 176) {
        for (TKoerper* k = szene->koerper; k; k = k->Naechster())
            ZeichneKoerper(dc, k);
        return;
    }
    // The wire frames, with every body's fingerprint taken at once.
    const TNetzFelderGeprueft geprueft(szene);
    // One projection serves all bodies, as the camera does not change during the loop.
    const TProjektion pr = projektion();
    for (TKoerper* k = szene->koerper; k; k = k->Naechster())
        if (auto* nk = dynamic_cast<TNetzKoerper*>(k); nk && nk->netze)
            zeichneStrecken(dc, pr, NetzFeld(*nk));
}

int16_t TKamOut::BildschirmGrenzen(TKoerper* koerper, double& xMin, double& xMax, double& yMin,
                                   double& yMax) {
    if (!koerper) return 0;
    double x, y, z, dx, dy, dz;
    koerper->GetAusdehnung(x, y, z, dx, dy, dz);
    // The four space diagonals together touch all eight corners, so four calls of
    // ProjiziereStrecke cover the box. When 0 is returned, the outputs may hold a partial box.
    const TVektor diagonalen[4][2] = {
        {{x, y, z}, {x + dx, y + dy, z + dz}},
        {{x + dx, y, z}, {x, y + dy, z + dz}},
        {{x, y, z + dz}, {x + dx, y + dy, z}},
        {{x + dx, y, z + dz}, {x, y + dy, z}},
    };
    bool erster = true;
    for (const auto& d : diagonalen) {
        TBildPunkt a, b;
        if (!ProjiziereStrecke(d[0], d[1], a, b)) return 0;
        for (const TBildPunkt& p : {a, b}) {
            if (erster) {
                // The first point sets the limits, so callers need not initialise them.
                xMin = xMax = p.x;
                yMin = yMax = p.y;
                erster = false;
            } else {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
                yMin = std::min(yMin, p.y);
                yMax = std::max(yMax, p.y);
            }
        }
    }
    return 1;
}
