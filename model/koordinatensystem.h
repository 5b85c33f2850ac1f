#pragma once
// Coordinate frames: an origin and three axes in world coordinates. Every scene object, mesh
// bounds request and mapping carries one; lights and the camera carry a left-handed view frame.

#include <cstdint>
#include <cstdio>

#include "model/vektor.h"

class TKoordinatensystem {
public:
    TVektor ursprung;
    TVektor xAchse;
    TVektor yAchse;
    TVektor zAchse;

    // Identity frame.
    TKoordinatensystem();
    // Stores the vectors; every axis whose length differs from 1 by more than 1e-5 is
    // normalised.
    TKoordinatensystem(const TVektor& o, const TVektor& x, const TVektor& y, const TVektor& z);
    virtual ~TKoordinatensystem() = default;
    TKoordinatensystem(const TKoordinatensystem&) = default;
    TKoordinatensystem& operator=(const TKoordinatensystem&) = default;

    // Sets the class's reset frame (identity here).
    virtual void Reset();

    void SetUrsprung(const TVektor& v) { ursprung = v; }
    void SetUrsprung(double x, double y, double z) { ursprung = TVektor(x, y, z); }
    // Copies origin and axes of another frame (the class and its Reset stay).
    void Uebernimm(const TKoordinatensystem& f);

    // 1 when each of the twelve components differs by at most 1e-5.
    int16_t IstGleich(const TKoordinatensystem& f) const;
    // Sign of x . (y x z) > 0.
    bool IstRechtshaendig() const;

    void Translate(double dx, double dy, double dz);
    // Rigid rotation about the centre with DrehePunkt (origin and axis tips turned).
    void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum);
    // Origin stays, axes turn as directions.
    void RotateAchsen(double alpha, double beta, double gamma);
    // A frame carries no scale: does nothing.
    void Scale(double sx, double sy, double sz);
    // Rotation about the frame's own axes, keeping axis lengths and handedness.
    void RotateLokal(double alpha, double beta, double gamma);

    TVektor LokalZuWelt(double u, double v, double w) const;
    TVektor LokalZuWelt(const TVektor& l) const { return LokalZuWelt(l.a, l.b, l.c); }
    TVektor WeltZuLokal(const TVektor& p) const;
    // P turned about the origin by angles measured in the frame's own axes.
    TVektor RotatePunktLokal(const TVektor& p, double alpha, double beta, double gamma) const;

    // The 98-byte frame record: one word without meaning (written as 0, skipped when read),
    // then origin, x, y and z axis as doubles. 1 on success, 0 on a short read or write; a
    // failed read leaves the frame unchanged.
    int16_t Read(FILE* datei);
    int16_t Write(FILE* datei) const;
};

// Pivot frame of scene objects, meshes, mappings and selections; resets to the identity.
class TPivotSystem : public TKoordinatensystem {
public:
    TPivotSystem();
    TPivotSystem(const TVektor& o, const TVektor& x, const TVektor& y, const TVektor& z);
    void Reset() override;
};

// View frame of lights and the camera; resets to a left-handed frame looking along -z.
class TBlickSystem : public TKoordinatensystem {
public:
    TBlickSystem();
    TBlickSystem(const TVektor& o, const TVektor& x, const TVektor& y, const TVektor& z);
    void Reset() override;
};

inline constexpr int kKoordinatensystemRecordGroesse = 98;
