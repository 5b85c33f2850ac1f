/*
 * Evaluates chains of cubic Bezier segments at a parameter that follows arc length, with templates
 * shared by the plane and the spatial curves. Points are added first; Update then appends the
 * closing point if one is wanted and fills the arc tables and curve parameters. Evaluation only
 * reads these, so Update must run again after a point or handle changes. A lookup turns the curve
 * parameter into a segment and a share of its length, the table turns that share into the Bezier
 * parameter, and the cubic yields the point. The lookup moves the curve's cursor, so even
 * evaluating changes the curve object.
 */
#include "model/spline.h"

#include <cmath>

namespace {

// Serves both as the shortest usable handle offset and as the tolerance within which a direction
// counts as a unit vector.
constexpr double kGriffGrenze = 1e-5;
// Segment sums at or below this count as a segment of length 0.
constexpr double kNullSumme = 1e-30;

// These overloads let the templates treat both kinds of point alike: plane points are computed in
// space with third coordinate 0.
TVektor Vek(const TVektor2D& v) {
    return {v.a, v.b, 0.0};
}
TVektor Vek(const TVektor& v) {
    return v;
}
TVektor2D Vek2D(const TVektor& v) {
    return {v.a, v.b};
}

// One cubic segment in power form: B(u) = a u^3 + b u^2 + c u + d.
struct Segment {
    TVektor a, b, c, d;

    TVektor Punkt(double u) const { return ((a * u + b) * u + c) * u + d; }
    TVektor Ableitung(double u) const { return (a * (3.0 * u) + b * 2.0) * u + c; }
    TVektor Zweite(double u) const { return a * (6.0 * u) + b * 2.0; }
    // The speed along the curve, which BerechneBogen integrates to get the length.
    double Tempo(double u) const { return Ableitung(u).Laenge(); }
};

// The segment that ends at bis and starts at its previous point von.
template <class P> Segment SegmentVon(const P& von, const P& bis) {
    const TVektor p0 = Vek(von.position);
    // A segment is shaped by handle 2 of its start point and handle 1 of its end point.
    const TVektor p1 = Vek(von.GetBezierpunkt(2));
    const TVektor p2 = Vek(bis.GetBezierpunkt(1));
    const TVektor p3 = Vek(bis.position);
    Segment s;
    // In one coordinate, control values 0, 0, 3, 3 (both handles of length 0) give c = 0, b = 9, a
    // = -6, so B(0.5) = -0.75 + 2.25 = 1.5. The speed is then 0 at both ends although the path is
    // straight, which is why equal steps of u are not equal steps of length.
    s.c = (p1 - p0) * 3.0;
    s.b = (p2 - p1) * 3.0 - s.c;
    s.a = p3 - p0 - s.b - s.c;
    s.d = p0;
    return s;
}

// Curve parameters and arc tables of every point (Simpson's rule over 20 panels per segment).
// A segment of length 0 gets a linear table and no share of the curve; when the whole curve
// has length 0, the points are spread evenly over 0..1.
template <class P> void BerechneBogen(P* erster) {
    if (!erster) return;
    // No segment ends at the first point, so its table is only a linear filler.
    erster->parameter = 0.0;
    for (int i = 0; i < kBogenStuetzen; ++i)
        erster->bogen[i] = i / 20.0;
    double gesamt = 0.0;
    int anzahl = 1;
    // Each segment's table is stored on the point where the segment ends.
    for (P* q = erster->Naechster(); q; q = q->Naechster(), ++anzahl) {
        const Segment s = SegmentVon(*q->Voriger(), *q);
        double summe = 0.0;
        q->bogen[0] = 0.0;
        for (int i = 1; i < kBogenStuetzen; ++i) {
            const double u0 = (i - 1) * 0.05;
            // The Simpson factor 0.05 / 6 is left out because only ratios of these sums are used.
            // A constant speed of 3 adds 18 per panel, 360 in all, and 360 * 0.05 / 6 = 3 is the
            // length.
            summe += s.Tempo(u0) + 4.0 * s.Tempo(u0 + 0.025) + s.Tempo(u0 + 0.05);
            q->bogen[i] = summe;
        }
        for (int i = 0; i < kBogenStuetzen; ++i)
            q->bogen[i] = summe > kNullSumme ? q->bogen[i] / summe : i / 20.0;
        // A segment without length adds nothing, so its end point gets the same parameter as its
        // start point.
        if (summe > kNullSumme) gesamt += summe;
        // Still a raw sum; the last loop divides it by the total, which is known only then.
        q->parameter = gesamt;
    }
    int i = 0;
    // Three points in one place get 0, 0.5 and 1; a single point gets 0.
    for (P* q = erster; q; q = q->Naechster(), ++i)
        q->parameter = gesamt > kNullSumme
                           ? q->parameter / gesamt
                           : (anzahl > 1 ? static_cast<double>(i) / (anzahl - 1) : 0);
}

// Finds the segment of curve parameter t (clamped), leaves the cursor on its end point and
// returns the share x of t within it. Without a segment the cursor becomes none.
template <class P> double FindeSegment(P* erster, P*& cursor, double t) {
    // fmax returns its other argument when t is not a number, so such a t ends up as 0.
    t = std::fmin(1.0, std::fmax(0.0, t));
    P* c = cursor;
    // The remembered segment is reused when t lies above its start and not above its end. With
    // parameters 0, 0.4 and 1, t = 0.4 belongs to the first segment with share 1, and t = 0.5 to
    // the second with share 0.1 / 0.6. A t of 0 never matches and is searched from the front.
    if (!(c && c->Voriger() && c->Voriger()->parameter < t && t <= c->parameter)) {
        c = erster ? erster->Naechster() : nullptr;
        while (c && c->Naechster() && t > c->parameter)
            c = c->Naechster();
    }
    cursor = c;
    if (!c) return 0.0;
    const double d = c->parameter - c->Voriger()->parameter;
    // A segment that takes up no part of the curve gives 0 instead of dividing by zero.
    return d > kLaengenGrenze ? (t - c->Voriger()->parameter) / d : 0.0;
}

// The Bezier parameter u at the share x of a segment's length.
double BezierParameter(const double* bogen, double x) {
    if (x >= 1.0) return 1.0;
    int j = 0;
    // Stops at the first entry above x, so bogen[j - 1] <= x < bogen[j] and the divisor below is
    // positive. With bogen[10] = 0.4 and bogen[11] = 0.5, x = 0.45 gives j = 11 and u = 0.5 + 0.05
    // * 0.05 / 0.1 = 0.525.
    while (j < kBogenStuetzen && !(x < bogen[j]))
        ++j;
    if (j == kBogenStuetzen) return 1.0;
    if (j == 0) return 0.0;
    return 0.05 * (j - 1) + (x - bogen[j - 1]) * 0.05 / (bogen[j] - bogen[j - 1]);
}

// The point at share x of the cursor's segment; a lone point gives its own position.
template <class P> TVektor PunktImSegment(P* erster, P* cursor, double x) {
    if (!cursor || !cursor->Voriger()) return erster ? Vek(erster->position) : TVektor();
    const Segment s = SegmentVon(*cursor->Voriger(), *cursor);
    return s.Punkt(BezierParameter(cursor->bogen, x));
}

template <class P> P* Letzter(P* erster) {
    return static_cast<P*>(LetzterKnoten(erster));
}

// The head is passed by reference because the first point of an empty list becomes the head.
template <class P> void Anhaengen(P*& erster, P* neu) {
    P* letzter = Letzter(erster);
    if (!letzter) {
        erster = neu;
        return;
    }
    letzter->nachfolger = neu;
    neu->vorgaenger = letzter;
}

// Leaves out the links, the curve parameter and the arc table: the copy has its own place in the
// list, and Update computes the rest.
template <class P> void KopiereGriffe(P& ziel, const P& quelle) {
    ziel.position = quelle.position;
    ziel.richtung1 = quelle.richtung1;
    ziel.laenge1 = quelle.laenge1;
    ziel.richtung2 = quelle.richtung2;
    ziel.laenge2 = quelle.laenge2;
    ziel.griffWinkel = quelle.griffWinkel;
}

template <class P> void LoescheAlle(P*& erster) {
    while (erster) {
        // The successor must be read before the point is deleted.
        P* n = erster->Naechster();
        delete erster;
        erster = n;
    }
}

template <class P> int Zaehle(const P* erster) {
    int n = 0;
    for (const P* p = erster; p; p = p->Naechster())
        ++n;
    return n;
}

// Drops the closing point of a curve when one is appended.
template <class K> void EntferneSchluss(K& kurve) {
    // Nothing but this flag marks a closing point, and the last point is then taken to be it.
    if (!kurve.schliessend) return;
    kurve.schliessend = 0;
    auto* letzter = kurve.LetzterPunkt();
    if (!letzter) return;
    if (letzter->vorgaenger)
        letzter->vorgaenger->nachfolger = nullptr;
    else
        kurve.erster = nullptr;
    delete letzter;
    // The cursor may stand on the deleted point.
    kurve.cursor = nullptr;
}

// The sample parameters of InitForm: 0, 1/n, ... while t <= 1 - 1/n (summed step by step,
// with a little slack so that rounding of the sum does not drop the last point).
template <class F> void SammleForm(int16_t n, F anhaengen) {
    // Guards the division, and a negative step would never reach the end of the loop.
    if (n < 1) return;
    const double schritt = 1.0 / n;
    // n = 4 samples 0, 0.25, 0.5 and 0.75. The slack is far smaller than the smallest step,
    // 1/32767, so it cannot let in an extra point.
    for (double t = 0.0; t <= 1.0 - schritt + 1e-9; t += schritt)
        anhaengen(t);
}

TVektor Form3D(double t, int16_t art) {
    const double phi = kZweiPi * t;
    switch (art) {
    case 1:
        return {100.0 * std::sin(phi), 100.0 * std::cos(phi), 0.0};
    case 2:
        return {100.0 * std::sin(2 * phi), 100.0 * std::cos(2 * phi), 20.0 * phi};
    // Four turns while the radius grows steadily from 10 to about 261.
    case 3: {
        const double r = 10.0 * (4.0 * phi + 1.0);
        return {r * std::sin(4 * phi), r * std::cos(4 * phi), 0.0};
    }
    // One turn whose radius factors swing between 90 and 110, while the third coordinate makes 50
    // waves between -10 and 10.
    case 4:
        return {10.0 * (std::sin(10 * phi) + 10.0) * std::sin(phi),
                10.0 * (std::cos(10 * phi) + 10.0) * std::cos(phi), 10.0 * std::cos(50 * phi)};
    default:
        return {};
    }
}

} // namespace

// Points

void TKurvenPunkt2D::SetBezierpunkt(int16_t griff, double x, double y) {
    if (griff != 1 && griff != 2) return;
    TVektor2D versatz{x - position.a, y - position.b};
    TVektor2D& richtung = griff == 1 ? richtung1 : richtung2;
    double& laenge = griff == 1 ? laenge1 : laenge2;
    if (versatz.Laenge() > kGriffGrenze) {
        // The whole offset is stored as the direction, with length 1 as its factor. At position
        // (10, 0), a handle set to (14, 3) gets direction (4, 3), and GetBezierlaenge returns 5.
        richtung = versatz;
        laenge = 1.0;
    } else {
        // The old direction stays, so SetBezierlaenge can pull the handle out again later.
        laenge = 0.0;
    }
}

TVektor2D TKurvenPunkt2D::GetBezierpunkt(int16_t griff) const {
    const TVektor2D& r = griff == 1 ? richtung1 : richtung2;
    const double l = griff == 1 ? laenge1 : laenge2;
    return {position.a + r.a * l, position.b + r.b * l};
}

void TKurvenPunkt2D::SetBezierlaenge(int16_t griff, double laenge) {
    if (griff != 1 && griff != 2) return;
    TVektor2D& r = griff == 1 ? richtung1 : richtung2;
    const double betrag = r.Laenge();
    if (betrag <= kGriffGrenze) return;
    // Only with a unit direction does the stored length equal the distance. Direction (4, 3)
    // becomes (0.8, 0.6), and length 10 then puts the handle of a point at (10, 0) at (18, 6).
    if (std::fabs(betrag - 1.0) > kGriffGrenze) r.Normiere();
    (griff == 1 ? laenge1 : laenge2) = laenge < 0.0 ? 0.0 : laenge;
}

double TKurvenPunkt2D::GetBezierlaenge(int16_t griff) const {
    // The product holds in both forms, whether the direction is a full offset with length 1 or a
    // unit vector with the distance.
    if (griff == 1) return richtung1.Laenge() * laenge1;
    if (griff == 2) return richtung2.Laenge() * laenge2;
    return 0.0;
}

void TKurvenPunkt3D::SetBezierpunkt(int16_t griff, double x, double y, double z) {
    if (griff != 1 && griff != 2) return;
    const TVektor versatz = TVektor(x, y, z) - position;
    TVektor& richtung = griff == 1 ? richtung1 : richtung2;
    double& laenge = griff == 1 ? laenge1 : laenge2;
    if (versatz.Laenge() > kGriffGrenze) {
        // As in the plane, the direction holds the full offset until SetBezierlaenge normalises
        // it.
        richtung = versatz;
        laenge = 1.0;
    } else {
        laenge = 0.0;
    }
}

TVektor TKurvenPunkt3D::GetBezierpunkt(int16_t griff) const {
    return griff == 1 ? position + richtung1 * laenge1 : position + richtung2 * laenge2;
}

void TKurvenPunkt3D::SetBezierlaenge(int16_t griff, double laenge) {
    if (griff != 1 && griff != 2) return;
    TVektor& r = griff == 1 ? richtung1 : richtung2;
    const double betrag = r.Laenge();
    if (betrag <= kGriffGrenze) return;
    if (std::fabs(betrag - 1.0) > kGriffGrenze) r.Normiere();
    (griff == 1 ? laenge1 : laenge2) = laenge < 0.0 ? 0.0 : laenge;
}

double TKurvenPunkt3D::GetBezierlaenge(int16_t griff) const {
    if (griff == 1) return richtung1.Laenge() * laenge1;
    if (griff == 2) return richtung2.Laenge() * laenge2;
    return 0.0;
}

// 2D curves

TKurve2D::~TKurve2D() {
    LoeschePunkte();
}

TVektor2D TKurve2D::Form(double, int16_t) {
    return {};
}

TVektor2D TKurve2D::Segmentpunkt(double) {
    return {};
}

void TKurve2D::Schliessen() {
    // Does not look at schliessend and would append another point on every call; Update makes that
    // check.
    if (!erster) return;
    auto* neu = new TSplinePunkt2D;
    KopiereGriffe<TKurvenPunkt2D>(*neu, *erster);
    Anhaengen(erster, static_cast<TKurvenPunkt2D*>(neu));
    schliessend = 1;
}

void TKurve2D::LoeschePunkte() {
    LoescheAlle(erster);
    cursor = nullptr;
    schliessend = 0;
}

TKurvenPunkt2D* TKurve2D::LetzterPunkt() const {
    return Letzter(erster);
}

int TKurve2D::AnzahlPunkte() const {
    return Zaehle(erster);
}

TVektor2D TSpline2D::Form(double t, int16_t art) {
    // The plane shapes: circle, double circle, spiral.
    if (art == 2) {
        const double phi = kZweiPi * t;
        return {100.0 * std::sin(2 * phi), 100.0 * std::cos(2 * phi)};
    }
    // Both shapes lie in the plane, so dropping the third coordinate loses nothing.
    if (art == 1 || art == 3) return Vek2D(Form3D(t, art));
    return {};
}

void TSpline2D::Update() {
    if (!erster) return;
    // An existing closing point is kept as it is. To carry a changed first point over to it, call
    // RemoveSchlusspunkt before Update.
    if (geschlossen && !schliessend) Schliessen();
    BerechneBogen(erster);
}

TVektor2D TSpline2D::Segmentpunkt(double x) {
    // Works on the segment the cursor stands on, so x has a meaning only after a lookup has set
    // the cursor.
    return Vek2D(PunktImSegment(erster, cursor, x));
}

TVektor2D TSpline2D::GetPunkt(double t) {
    if (!erster) return {};
    // The lookup has to come first, since it moves the cursor that Segmentpunkt reads.
    const double x = FindeSegment(erster, cursor, t);
    return Segmentpunkt(x);
}

void TSpline2D::InitForm(int16_t n, int16_t art) {
    // Also clears the closing flag, while geschlossen stays, so the next Update closes the new
    // shape again.
    LoeschePunkte();
    SammleForm(n, [&](double t) {
        const TVektor2D p = Form(t, art);
        AddPunkt(p.a, p.b);
    });
}

void TSpline2D::RemoveSchlusspunkt() {
    EntferneSchluss(*this);
}

TKurvenPunkt2D* TSpline2D::AddPunkt(double x, double y) {
    auto* p = new TSplinePunkt2D;
    p->SetPosition(x, y);
    Anhaengen(erster, static_cast<TKurvenPunkt2D*>(p));
    return p;
}

void TSpline2D::EntfernePunkt(TKurvenPunkt2D* p) {
    if (!p) return;
    // Must precede the unlinking, while p can still be recognised as the last point. If p was the
    // closing point, the next Update can then append a new one.
    if (p == LetzterPunkt()) schliessend = 0;
    Ausketten(erster, p);
    delete p;
    cursor = nullptr;
}

// 3D curves

TKurve3D::~TKurve3D() {
    LoeschePunkte();
}

TVektor TKurve3D::Form(double, int16_t) {
    return {};
}

TVektor TKurve3D::Segmentpunkt(double) {
    return {};
}

void TKurve3D::Schliessen() {
    if (!erster) return;
    auto* neu = new TSplinePunkt3D;
    KopiereGriffe<TKurvenPunkt3D>(*neu, *erster);
    Anhaengen(erster, static_cast<TKurvenPunkt3D*>(neu));
    schliessend = 1;
}

void TKurve3D::LoeschePunkte() {
    LoescheAlle(erster);
    cursor = nullptr;
    schliessend = 0;
}

TKurvenPunkt3D* TKurve3D::LetzterPunkt() const {
    return Letzter(erster);
}

int TKurve3D::AnzahlPunkte() const {
    return Zaehle(erster);
}

TVektor TSpline3D::Form(double t, int16_t art) {
    return Form3D(t, art);
}

void TSpline3D::Update() {
    if (!erster) return;
    if (geschlossen && !schliessend) Schliessen();
    BerechneBogen(erster);
}

TVektor TSpline3D::Segmentpunkt(double x) {
    return PunktImSegment(erster, cursor, x);
}

TVektor TSpline3D::GetPunkt(double t) {
    if (!erster) return {};
    const double x = FindeSegment(erster, cursor, t);
    return Segmentpunkt(x);
}

void TSpline3D::InitForm(int16_t n, int16_t art) {
    LoeschePunkte();
    SammleForm(n, [&](double t) {
        const TVektor p = Form(t, art);
        AddPunkt(p.a, p.b, p.c);
    });
}

void TSpline3D::RemoveSchlusspunkt() {
    EntferneSchluss(*this);
}

TKurvenPunkt3D* TSpline3D::AddPunkt(double x, double y, double z) {
    // The points are made as TSplinePunkt3D, so each carries the three sweep references, empty at
    // first.
    auto* p = new TSplinePunkt3D(x, y, z);
    Anhaengen(erster, static_cast<TKurvenPunkt3D*>(p));
    return p;
}

void TSpline3D::EntfernePunkt(TKurvenPunkt3D* p) {
    if (!p) return;
    if (p == LetzterPunkt()) schliessend = 0;
    Ausketten(erster, p);
    delete p;
    cursor = nullptr;
}

void TSpline3D::GetPfadSystem(double t, TVektor& seite, TVektor& dritte) {
    // Without a segment the frame uses the first axis as its tangent.
    TVektor tangente{1.0, 0.0, 0.0};
    TVektor zweite;
    const double x = erster ? FindeSegment(erster, cursor, t) : 0.0;
    if (cursor && cursor->Voriger()) {
        const Segment s = SegmentVon(*cursor->Voriger(), *cursor);
        // Keeps u off the ends, where a handle of length 0 makes the derivative vanish and leaves
        // no direction to normalise.
        const double u = std::fmin(0.99999, std::fmax(1e-5, BezierParameter(cursor->bogen, x)));
        tangente = s.Ableitung(u);
        tangente.Normiere();
        zweite = s.Zweite(u);
    }
    // Side: tangent x curvature, with a fixed axis where the path is straight.
    TVektor s = Kreuzprodukt(tangente, zweite);
    if (s.Laenge() < 0.01) {
        // The third axis serves unless the tangent is within about 26 degrees of it; then the
        // second does, so the product stays clear of zero. Tangent (1, 0, 0) gives side (0, -1, 0)
        // and dritte (0, 0, 1).
        s = std::fabs(tangente.c) < 0.9 ? Kreuzprodukt(tangente, {0.0, 0.0, 1.0})
                                        : Kreuzprodukt(tangente, {0.0, 1.0, 0.0});
    }
    s.Normiere();
    // While letzteSeite is still zero the product is 0 and the side keeps its sign. Afterwards the
    // result depends on the previous call, so a path should be walked in order, in small steps.
    if (Skalarprodukt(s, letzteSeite) < -1e-5) s = -s;
    letzteSeite = s;
    seite = s;
    // Side and tangent are perpendicular unit vectors, so the product needs no normalising.
    dritte = Kreuzprodukt(s, tangente);
}
