#pragma once
// Cubic Bezier curves, segment by segment, through control points in the plane and in space.
// Every control point carries two handles; Update computes an arc-length table per segment, so that
// points are taken at a curve parameter that runs uniformly along the curve's length, 0 at the
// first point and 1 at the last. The animation's speed splines, the spline editor and the
// sweep body use these classes.

#include <cstdint>

#include "model/liste.h"
#include "model/vektor.h"

inline constexpr int kBogenStuetzen = 21; // arc table entries, u = 0, 0.05, ..., 1

// A 2D control point with its two handles (1 towards the previous point, 2 towards the next).
class TKurvenPunkt2D : public TListenKnoten {
public:
    TVektor2D position;
    TVektor2D richtung1{-1.0, 0.0};
    double laenge1 = 0.0;
    TVektor2D richtung2{1.0, 0.0};
    double laenge2 = 0.0;
    double griffWinkel = 3.141592653589793; // kept for the spline editor
    double parameter = 0.0;                 // place on the curve, 0 to 1
    double bogen[kBogenStuetzen] = {};      // share of the ending segment at u = i/20

    TKurvenPunkt2D* Naechster() const { return static_cast<TKurvenPunkt2D*>(nachfolger); }
    TKurvenPunkt2D* Voriger() const { return static_cast<TKurvenPunkt2D*>(vorgaenger); }

    // The handles keep their directions and lengths and so move with the point.
    void SetPosition(double x, double y) { position = {x, y}; }
    TVektor2D GetPosition() const { return position; }
    // Points handle 1 or 2 at (x, y) with length 1; an offset of at most 1e-5 gives length 0.
    // Other handle numbers do nothing.
    void SetBezierpunkt(int16_t griff, double x, double y);
    // The end point of handle 1, or of handle 2 for any other number.
    TVektor2D GetBezierpunkt(int16_t griff) const;
    // Sets the length of handle 1 or 2 (0 for a negative value) when its direction is not
    // (near) zero; the direction is normalised.
    void SetBezierlaenge(int16_t griff, double laenge);
    // |direction| * length; 0 for handle numbers other than 1 and 2.
    double GetBezierlaenge(int16_t griff) const;
};

// The point class the 2D curves create.
class TSplinePunkt2D : public TKurvenPunkt2D {};

// A 3D control point; the twin of TKurvenPunkt2D.
class TKurvenPunkt3D : public TListenKnoten {
public:
    TVektor position;
    TVektor richtung1{-1.0, 0.0, 0.0};
    double laenge1 = 0.0;
    TVektor richtung2{1.0, 0.0, 0.0};
    double laenge2 = 0.0;
    double griffWinkel = 3.141592653589793;
    double parameter = 0.0;
    double bogen[kBogenStuetzen] = {};

    TKurvenPunkt3D* Naechster() const { return static_cast<TKurvenPunkt3D*>(nachfolger); }
    TKurvenPunkt3D* Voriger() const { return static_cast<TKurvenPunkt3D*>(vorgaenger); }

    void SetPosition(double x, double y, double z) { position = {x, y, z}; }
    TVektor GetPosition() const { return position; }
    void SetBezierpunkt(int16_t griff, double x, double y, double z);
    TVektor GetBezierpunkt(int16_t griff) const;
    void SetBezierlaenge(int16_t griff, double laenge);
    double GetBezierlaenge(int16_t griff) const;
};

class TSpline2D;

// The 3D point class; the sweep body hangs its support, scale and twist references on it.
class TSplinePunkt3D : public TKurvenPunkt3D {
public:
    TSpline2D* stuetzSpline = nullptr;
    TKurvenPunkt2D* skalierPunkt = nullptr;
    TKurvenPunkt2D* drehPunkt = nullptr;

    TSplinePunkt3D() = default;
    TSplinePunkt3D(double x, double y, double z) { position = {x, y, z}; }
};

// The 2D curve base: closed setting, closing flag, point list and evaluation cursor. The base
// operations give (0, 0) and do nothing; the curve owns its points and deletes them.
class TKurve2D {
public:
    int16_t geschlossen = 0; // nonzero: Update closes the curve
    int16_t schliessend = 0; // 1 while a closing point is appended
    TKurvenPunkt2D* erster = nullptr;
    TKurvenPunkt2D* cursor = nullptr; // end point of the segment last used, or none

    TKurve2D() = default;
    TKurve2D(const TKurve2D&) = delete;
    TKurve2D& operator=(const TKurve2D&) = delete;
    virtual ~TKurve2D();

    virtual TVektor2D Form(double t, int16_t art);
    virtual void Update() {}
    virtual TVektor2D Segmentpunkt(double x);

    // Appends the closing point: a copy of the first point's position, handles and angle.
    void Schliessen();
    // Deletes every point; the cursor and the closing flag are cleared.
    void LoeschePunkte();
    TKurvenPunkt2D* LetzterPunkt() const;
    int AnzahlPunkte() const;
};

class TSpline2D : public TKurve2D {
public:
    TVektor2D Form(double t, int16_t art) override;
    void Update() override;
    TVektor2D Segmentpunkt(double x) override;

    // The point at curve parameter t (clamped to 0..1); (0, 0) for a curve without points,
    // the point itself for a curve of one point.
    TVektor2D GetPunkt(double t);
    // Replaces all points by n points of a built-in shape at t = 0, 1/n, ..., 1 - 1/n.
    void InitForm(int16_t n, int16_t art);
    // Removes the closing point appended by Update, if any.
    void RemoveSchlusspunkt();
    // Appends a new straight point at (x, y) and returns it.
    TKurvenPunkt2D* AddPunkt(double x, double y);
    // Unlinks and deletes a point of this curve; the cursor is reset.
    void EntfernePunkt(TKurvenPunkt2D* p);
};

// The 3D twins.
class TKurve3D {
public:
    int16_t geschlossen = 0;
    int16_t schliessend = 0;
    TKurvenPunkt3D* erster = nullptr;
    TKurvenPunkt3D* cursor = nullptr;

    TKurve3D() = default;
    TKurve3D(const TKurve3D&) = delete;
    TKurve3D& operator=(const TKurve3D&) = delete;
    virtual ~TKurve3D();

    virtual TVektor Form(double t, int16_t art);
    virtual void Update() {}
    virtual TVektor Segmentpunkt(double x);

    void Schliessen();
    void LoeschePunkte();
    TKurvenPunkt3D* LetzterPunkt() const;
    int AnzahlPunkte() const;
};

class TSpline3D : public TKurve3D {
public:
    TVektor letzteSeite; // side vector of the last path frame, zero at the start

    TVektor Form(double t, int16_t art) override;
    void Update() override;
    TVektor Segmentpunkt(double x) override;

    TVektor GetPunkt(double t);
    void InitForm(int16_t n, int16_t art);
    void RemoveSchlusspunkt();
    TKurvenPunkt3D* AddPunkt(double x, double y, double z);
    void EntfernePunkt(TKurvenPunkt3D* p);
    // The moving frame at t: the unit side vector and side x unit tangent. The side keeps the
    // sign of the previous call's, so the frame does not flip along the path.
    void GetPfadSystem(double t, TVektor& seite, TVektor& dritte);
};
