/*
 * Exercises the 2D and 3D splines the way a caller uses them: add control points or build a ready
 * shape, call Update, then query by a parameter from 0 to 1. Points added, removed or re-shaped
 * take effect in the queries only after another Update, so the tests call it again after such
 * changes. GetPunkt leaves a cursor on a control point, which is why the tests that take points
 * away also look at that cursor. Handle arithmetic is checked on a single point without any spline
 * around it.
 */
#include "model/spline.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

double Abstand(const TVektor2D& p, const TVektor2D& q) {
    return std::hypot(p.a - q.a, p.b - q.b);
}

TEST(Spline2D, StraightLineIsEvaluatedAtItsParameterAndClamped) {
    TSpline2D s;
    s.AddPunkt(0, 0);
    s.AddPunkt(100, 100);
    s.Update();
    struct Fall {
        double t, x, y;
    } faelle[] = {{0.5, 50, 50}, {0, 0, 0},     {1, 100, 100},
                  {-3, 0, 0},    {7, 100, 100}, {0.25, 25, 25}};
    // The arc table is interpolated linearly, so off the ends and the middle the points lie
    // within a tenth of a unit.
    for (const Fall& f : faelle) {
        const double toleranz = f.t == 0.25 ? 0.1 : 1e-9;
        const TVektor2D p = s.GetPunkt(f.t);
        EXPECT_NEAR(p.a, f.x, toleranz) << f.t;
        EXPECT_NEAR(p.b, f.y, toleranz) << f.t;
    }
}

TEST(Spline2D, CurveParameterRunsUniformlyAlongTheLength) {
    // An S-shaped curve through three points with long handles.
    TSpline2D s;
    TKurvenPunkt2D* a = s.AddPunkt(0, 0);
    TKurvenPunkt2D* b = s.AddPunkt(100, 0);
    TKurvenPunkt2D* c = s.AddPunkt(100, 100);
    // Handles are given as absolute positions. Those of b lie at offsets (-60, -30) and (60, 30)
    // from (100, 0), exactly opposite each other, so the curve passes b without a kink.
    a->SetBezierpunkt(2, 80, 60);
    b->SetBezierpunkt(1, 40, -30);
    b->SetBezierpunkt(2, 160, 30);
    c->SetBezierpunkt(1, 0, 100);
    s.Update();
    EXPECT_DOUBLE_EQ(a->parameter, 0.0);
    EXPECT_DOUBLE_EQ(c->parameter, 1.0);

    // Equal parameter steps give (nearly) equal steps along the curve.
    const int n = 40;
    // The start values lie outside any real step, so the first distance replaces both.
    double kleinste = 1e300, groesste = 0;
    TVektor2D vorher = s.GetPunkt(0);
    for (int i = 1; i <= n; ++i) {
        const TVektor2D p = s.GetPunkt(static_cast<double>(i) / n);
        const double d = Abstand(p, vorher);
        kleinste = std::fmin(kleinste, d);
        groesste = std::fmax(groesste, d);
        vorher = p;
    }
    // A ratio makes the check independent of the curve's total length.
    EXPECT_LT(groesste / kleinste, 1.2);
    // The end points are the control points, and the curve leaves towards the handle.
    EXPECT_NEAR(s.GetPunkt(1).a, 100, 1e-9);
    EXPECT_NEAR(s.GetPunkt(1).b, 100, 1e-9);
    // The outgoing handle of a lies at (80, 60), so b must already be positive shortly after the
    // start.
    EXPECT_GT(s.GetPunkt(0.02).b, 0.0);
}

TEST(Spline2D, HandleOperations) {
    TSplinePunkt2D p;
    p.SetPosition(10, 20);
    EXPECT_DOUBLE_EQ(p.griffWinkel, 3.141592653589793);

    p.SetBezierpunkt(2, 13, 24); // offset (3, 4)
    EXPECT_DOUBLE_EQ(p.GetBezierlaenge(2), 5.0);
    EXPECT_DOUBLE_EQ(p.GetBezierpunkt(2).a, 13.0);
    EXPECT_DOUBLE_EQ(p.GetBezierpunkt(7).b, 24.0); // any other number reads handle 2

    // (3, 4) has length 5, so the direction is (0.6, 0.8); times 10 and added to (10, 20) this
    // gives (16, 28).
    p.SetBezierlaenge(2, 10); // direction normalised, then length 10
    EXPECT_NEAR(p.GetBezierpunkt(2).a, 16.0, 1e-12);
    EXPECT_NEAR(p.GetBezierpunkt(2).b, 28.0, 1e-12);
    // A negative length becomes 0, but the direction must survive: the last check of this test
    // stretches the same handle to length 1 again.
    p.SetBezierlaenge(2, -4);
    EXPECT_DOUBLE_EQ(p.GetBezierlaenge(2), 0.0);

    p.SetBezierpunkt(1, 10 + 1e-6, 20); // onto its own position
    EXPECT_DOUBLE_EQ(p.GetBezierlaenge(1), 0.0);
    EXPECT_DOUBLE_EQ(p.richtung1.a, -1.0); // direction kept

    // Setters ignore handle numbers other than 1 and 2, while getters read handle 2 for them. Had
    // the first call reached handle 2, its length would no longer be 0.
    p.SetBezierpunkt(3, 0, 0);
    p.SetBezierlaenge(0, 5);
    EXPECT_DOUBLE_EQ(p.GetBezierlaenge(3), 0.0);
    EXPECT_DOUBLE_EQ(p.GetBezierlaenge(1), 0.0);

    // Moving the point takes its handles along.
    p.SetBezierlaenge(2, 1);
    // From (0, 0) with length 1 the handle ends at 0.6, so it is kept relative to its point.
    p.SetPosition(0, 0);
    EXPECT_NEAR(p.GetBezierpunkt(2).a, 0.6, 1e-12);
}

TEST(Spline2D, BuiltInShapes) {
    TSpline2D s;
    s.InitForm(4, 1);
    const double erwartet[4][2] = {{0, 100}, {100, 0}, {0, -100}, {-100, 0}};
    ASSERT_EQ(s.AnzahlPunkte(), 4);
    int i = 0;
    for (TKurvenPunkt2D* p = s.erster; p; p = p->Naechster(), ++i) {
        EXPECT_NEAR(p->position.a, erwartet[i][0], 1e-9);
        EXPECT_NEAR(p->position.b, erwartet[i][1], 1e-9);
        EXPECT_DOUBLE_EQ(p->GetBezierlaenge(1), 0.0);
    }
    // The same spline is refilled each time, so the count equals n only if InitForm drops the
    // earlier points.
    for (int n : {1, 3, 7, 10, 360}) {
        s.InitForm(static_cast<int16_t>(n), 3);
        EXPECT_EQ(s.AnzahlPunkte(), n) << n;
    }
    s.InitForm(0, 1);
    EXPECT_EQ(s.AnzahlPunkte(), 0);
    EXPECT_DOUBLE_EQ(s.Form(0.3, 9).a, 0.0);

    TSpline3D h;
    EXPECT_NEAR(h.Form(0.5, 2).c, 20 * 3.141592653589793, 1e-9);
    EXPECT_NEAR(h.Form(0.25, 2).b, -100, 1e-9);
}

TEST(Spline2D, ClosingPointIsAppendedOnceAndRemovedAgain) {
    TSpline2D s;
    s.InitForm(4, 1);
    s.geschlossen = 1;
    s.Update();
    // The second call must recognise the closing point already there: 4 + 1 stays 5.
    s.Update();
    ASSERT_EQ(s.AnzahlPunkte(), 5);
    EXPECT_EQ(s.schliessend, 1);
    EXPECT_NEAR(s.GetPunkt(1.0).b, 100, 1e-9); // back at the start
    EXPECT_NE(s.cursor, nullptr);
    s.RemoveSchlusspunkt();
    EXPECT_EQ(s.AnzahlPunkte(), 4);
    EXPECT_EQ(s.schliessend, 0);
    EXPECT_EQ(s.cursor, nullptr);
    // geschlossen is still 1, so the next Update closes the curve again.
    s.Update();
    EXPECT_EQ(s.AnzahlPunkte(), 5);
}

TEST(Spline2D, DegenerateCurvesGiveDefinedPoints) {
    TSpline2D leer;
    leer.Update();
    EXPECT_DOUBLE_EQ(leer.GetPunkt(0.5).a, 0.0);

    TSpline2D einzeln;
    einzeln.AddPunkt(3, 4);
    einzeln.Update();
    for (double t : {0.0, 0.5, 1.0}) {
        EXPECT_DOUBLE_EQ(einzeln.GetPunkt(t).a, 3.0);
        EXPECT_DOUBLE_EQ(einzeln.GetPunkt(t).b, 4.0);
    }

    // All points on one spot, and a zero-length segment inside a real curve.
    TSpline2D gleich;
    // The total length is 0 here; dividing by it would give NaN, which fails the comparisons
    // below.
    for (int i = 0; i < 3; ++i)
        gleich.AddPunkt(5, 5);
    gleich.Update();
    TSpline2D gemischt;
    gemischt.AddPunkt(0, 0);
    gemischt.AddPunkt(50, 0);
    // The doubled point adds no length and so takes no share of the parameter: t = 0.75 still
    // gives 75.
    gemischt.AddPunkt(50, 0);
    gemischt.AddPunkt(100, 0);
    gemischt.Update();
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const TVektor2D p = gleich.GetPunkt(t);
        EXPECT_DOUBLE_EQ(p.a, 5.0);
        EXPECT_DOUBLE_EQ(p.b, 5.0);
        const TVektor2D q = gemischt.GetPunkt(t);
        EXPECT_NEAR(q.a, 100 * t, 0.1);
        EXPECT_TRUE(std::isfinite(q.b));
    }
}

TEST(Spline2D, RemovingAPointResetsTheCursor) {
    TSpline2D s;
    s.AddPunkt(0, 0);
    TKurvenPunkt2D* mitte = s.AddPunkt(50, 0);
    s.AddPunkt(100, 0);
    s.Update();
    s.GetPunkt(0.3);
    // At 0.3 the curve is at 30, between 0 and 50, and the cursor rests on the far end of that
    // segment.
    ASSERT_EQ(s.cursor, mitte);
    s.EntfernePunkt(mitte);
    EXPECT_EQ(s.cursor, nullptr);
    s.Update();
    // One segment from 0 to 100 remains, so 0.3 gives 30 again.
    EXPECT_NEAR(s.GetPunkt(0.3).a, 30, 0.1);
}

TEST(Spline3D, PathFrameIsOrthonormalAndDoesNotFlip) {
    TSpline3D s;
    s.InitForm(8, 1); // a circle in the xy plane
    s.geschlossen = 1;
    s.Update();
    TVektor vorher;
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        TVektor seite, dritte;
        s.GetPfadSystem(t, seite, dritte);
        EXPECT_NEAR(seite.Laenge(), 1.0, 1e-9);
        EXPECT_NEAR(dritte.Laenge(), 1.0, 1e-6);
        EXPECT_NEAR(Skalarprodukt(seite, dritte), 0.0, 1e-9);
        if (i > 0) {
            // A positive product means the side vector turned by less than 90 degrees since the
            // previous sample; a flip would make it negative.
            EXPECT_GT(Skalarprodukt(seite, vorher), 0.0) << t;
        }
        vorher = seite;
    }

    // A straight path uses the fixed axis.
    TSpline3D gerade;
    gerade.AddPunkt(0, 0, 0);
    gerade.AddPunkt(10, 0, 0);
    gerade.Update();
    TVektor seite, dritte;
    gerade.GetPfadSystem(0.5, seite, dritte);
    // Only the axis is fixed here, its sign is left open.
    EXPECT_NEAR(std::fabs(seite.b), 1.0, 1e-9);
    EXPECT_NEAR(gerade.GetPunkt(0.5).a, 5.0, 1e-9);
}

} // namespace
