/*
 * Sweeps cross-section curves along a 3D path and turns the result into a triangle mesh. Erzeuge
 * drops the old mesh, lets Vorbereiten bring the curves up to date, and then samples Flaechenpunkt
 * on a grid of both parameters. Flaechenpunkt relies on that preparation and on the path's cursor.
 * The dialog at the end edits the caller's step counts and keep flag by reference.
 */
#include "generators/sor_koerper.h"

#include <algorithm>
#include <cmath>

#include "generators/grundkoerper.h"
#include "generators/netz_teilung.h"

namespace {

constexpr int kSorSchritteMax = 200;

TSplinePunkt3D* AlsPfadpunkt(TKurvenPunkt3D* p) {
    return dynamic_cast<TSplinePunkt3D*>(p);
}

} // namespace

TSORKoerper::TSORKoerper() : pfad(new TSpline3D()) {
    auto* a = new TSplinePunkt3D(-50, 0, 0);
    auto* b = new TSplinePunkt3D(50, 0, 0);
    a->nachfolger = b;
    b->vorgaenger = a;
    pfad->erster = a;
    a->SetBezierpunkt(2, -40, 30, 0);
    b->SetBezierpunkt(1, 40, -30, 0);
}

TSORKoerper::~TSORKoerper() {
    // The support splines are reached through the path points, so they have to go before the path
    // does.
    if (pfad) {
        for (TKurvenPunkt3D* p = pfad->erster; p; p = p->Naechster())
            if (TSplinePunkt3D* sp = AlsPfadpunkt(p)) delete sp->stuetzSpline;
        delete pfad;
    }
    delete skalierung;
    delete verdrehung;
}

// Builds a flat curve with one point per path point, at the path point's parameter and height y,
// and stores each new point in the path point through verweis. The parameters are read here, so
// the path is updated first.
TSpline2D* TSORKoerper::ErzeugeHilfsspline(double y, TKurvenPunkt2D* TSplinePunkt3D::*verweis) {
    auto* spline = new TSpline2D();
    for (TKurvenPunkt3D* p = pfad->erster; p; p = p->Naechster()) {
        TKurvenPunkt2D* neu = spline->AddPunkt(p->parameter, y);
        neu->parameter = p->parameter;
        if (TSplinePunkt3D* sp = AlsPfadpunkt(p)) sp->*verweis = neu;
    }
    spline->Update();
    return spline;
}

void TSORKoerper::Vorbereiten() {
    pfad->Update();
    for (TKurvenPunkt3D* p = pfad->erster; p; p = p->Naechster())
        if (TSplinePunkt3D* sp = AlsPfadpunkt(p); sp && sp->stuetzSpline)
            sp->stuetzSpline->Update();
    // A helper spline that already exists is kept, so a rebuild does not reset it to the constant
    // 1 or 0.
    if (!skalierung) skalierung = ErzeugeHilfsspline(1.0, &TSplinePunkt3D::skalierPunkt);
    if (!verdrehung) verdrehung = ErzeugeHilfsspline(0.0, &TSplinePunkt3D::drehPunkt);
}

TVektor TSORKoerper::Flaechenpunkt(double s, double t) {
    const double d = verdrehung ? verdrehung->GetPunkt(t).b : 0.0;
    const TVektor p = pfad->GetPunkt(t);

    // The nearest support splines behind and ahead of the segment that holds t.
    TKurvenPunkt3D* ende = pfad->cursor ? pfad->cursor : pfad->erster;
    TKurvenPunkt3D* anfang = ende && ende->Voriger() ? ende->Voriger() : ende;
    TVektor2D s0(0.0, 0.0), s1(0.0, 0.0);
    double t0 = 0.0, t1 = 1.0;
    for (TKurvenPunkt3D* q = anfang; q; q = q->Voriger())
        if (TSplinePunkt3D* sp = AlsPfadpunkt(q); sp && sp->stuetzSpline) {
            s0 = sp->stuetzSpline->GetPunkt(s);
            t0 = sp->parameter;
            break;
        }
    bool vorne = false;
    for (TKurvenPunkt3D* q = ende; q; q = q->Naechster())
        if (TSplinePunkt3D* sp = AlsPfadpunkt(q); sp && sp->stuetzSpline) {
            s1 = sp->stuetzSpline->GetPunkt(s);
            t1 = sp->parameter;
            vorne = true;
            break;
        }
    // Without a support ahead the section shrinks to a point at t = 1 unless the keep flag holds
    // it. A radius of 10 at t = 0 becomes 7.5 at t = 0.25, or stays 10 with the flag.
    if (!vorne) s1 = letztenBeibehalten ? s0 : TVektor2D(0.0, 0.0);
    // When both searches end at the same parameter, f = 1 takes the section ahead and avoids a
    // division by zero.
    const double f = t1 - t0 > 1e-37 ? (t - t0) / (t1 - t0) : 1.0;
    const TVektor2D quer{s0.a + f * (s1.a - s0.a), s0.b + f * (s1.b - s0.b)};

    const double laenge = TVektor2D::Laenge(quer);
    double a = s * 2.0 * kKreiszahl;
    if (laenge > 1e-5) {
        // The section point becomes an angle and a length, so the twist can simply be added. acos
        // covers only the upper half, hence the mirroring: (0, -5) gives 3 pi / 2. The clamp keeps
        // a quotient rounded past 1 from yielding NaN.
        double w = std::acos(std::clamp(quer.a / laenge, -1.0, 1.0));
        a = quer.b >= 0 ? w : 2.0 * kKreiszahl - w;
    }
    a += d;
    TVektor seite, dritte;
    pfad->GetPfadSystem(t, seite, dritte);
    return p + (seite * std::cos(a) + dritte * std::sin(a)) * laenge;
}

void TSORKoerper::Erzeuge(int16_t pfadSchritte, int16_t querSchritte) {
    LoescheNetze();
    auto* netz = new TNetz();
    AddNetz(netz);
    Vorbereiten();
    const int nt = std::clamp<int>(pfadSchritte, 1, kSorSchritteMax);
    const int ns = std::clamp<int>(querSchritte, 1, kSorSchritteMax);
    const double ds = 1.0 / ns, dt = 1.0 / nt;
    // The grid has (ns + 1) * (nt + 1) points and two triangles per cell: 10 path steps and 6
    // across give 77 points and 120 triangles. The closing points must still be in place while it
    // is sampled.
    ErzeugeParameterGitter(*netz, ns, nt,
                           [&](int i, int j) { return Flaechenpunkt(i * ds, j * dt); });
    // The closing points the updates appended go again.
    pfad->RemoveSchlusspunkt();
    for (TKurvenPunkt3D* p = pfad->erster; p; p = p->Naechster())
        if (TSplinePunkt3D* sp = AlsPfadpunkt(p); sp && sp->stuetzSpline)
            sp->stuetzSpline->RemoveSchlusspunkt();
    TeileGrosseNetze(*this);
    SetGeaendert();
}

// ---- The grid dialog --------------------------------------------------------------------------

TSORDialog::TSORDialog(TWindowsObject* parent, int16_t& gesamtSchritte, int16_t& stuetzSchritte,
                       int16_t& letztenBeibehalten, TModule* module)
    : TDialog(parent, "SOR_GENERIERUNG", module), Gesamt(gesamtSchritte), Stuetz(stuetzSchritte),
      Behalten(letztenBeibehalten), GesamtRegler(this, 101, 103, 102, 104, 3, 99),
      StuetzRegler(this, 111, 113, 112, 114, 3, 99),
      BehaltenKnopf(new TCheckBox(this, 120, nullptr)) {}

void TSORDialog::SetupWindow() {
    TDialog::SetupWindow();
    GesamtRegler.SetWert(Gesamt);
    StuetzRegler.SetWert(Stuetz);
    BehaltenKnopf->SetCheck(Behalten ? TCheckBox::BF_CHECKED : TCheckBox::BF_UNCHECKED);
}

void TSORDialog::Ok(RTMessage msg) {
    // The caller's values change only here. The sliders run from 3 to 99, so a count of 150 comes
    // back as 99 even if the user touches nothing.
    Gesamt = static_cast<int16_t>(GesamtRegler.GetWert());
    Stuetz = static_cast<int16_t>(StuetzRegler.GetWert());
    Behalten = BehaltenKnopf->GetCheck() == TCheckBox::BF_CHECKED ? 1 : 0;
    TDialog::Ok(msg);
}
