#pragma once
// The scene's one camera: viewpoint and aim in a view frame, the horizontal picture angle
// (also offered as a focal length), the resolution, and the picture-plane vectors the ray
// tracer steps through pixel by pixel.

#include <cstdint>
#include <cstdio>

#include "model/koerper.h"

class TWindowsObject;

inline constexpr int16_t kMinAufloesung = 2;
inline constexpr int16_t kMaxAufloesung = 4096;

class TKamera : public TKoerper {
public:
    double bildwinkel = 46.0; // degrees
    TBlickSystem blick;
    TVektor ebenenMitte;
    double ebenenAbstand = 1.0;
    TVektor pixelSchrittX;
    TVektor pixelSchrittY;
    int16_t aufloesungX = 160;
    int16_t aufloesungY = 120;
    double pixelSkalaX = 1.0;
    double pixelSkalaY = 1.0;
    int16_t schaerfentiefe = 1;
    double nahGrenze = 25.0;
    double fernGrenze = 50.0;

    // At (100, 100, 100), aimed along (-100, -100, -100), 46 degrees, 160 x 120.
    TKamera();
    // The camera record of "SZN 2.03" scene files; ok 0 when any part is missing or a value
    // would make the picture plane undefined (see IstGueltig).
    TKamera(FILE* datei, int16_t& ok);

    // The camera record of "SZN 1.00" scene files (no base record).
    int16_t Read(FILE* datei) override;
    int16_t Write(FILE* datei) override;
    void Translate(double dx, double dy, double dz) override;
    void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) override;
    void RotateEigen(double alpha, double beta, double gamma) override;
    // Turns the whole camera about its position in its own axes.
    virtual void Turn(double alpha, double beta, double gamma);

    // Reads the "SZN 2.03" camera record (base record included) into this camera; on failure
    // the camera is left as it was.
    int16_t LeseDatensatz(FILE* datei);

    TBlickSystem GetBlickSystem() const { return blick; }
    void SetBildwinkel(double grad) { bildwinkel = grad; }
    double GetBildwinkel() const { return bildwinkel; }
    void SetBrennweite(double f);
    double GetBrennweite() const;
    TVektor GetKameraposition() const { return blick.ursprung; }
    void SetKameraposition(double x, double y, double z);
    TVektor GetReferenzvektor() const { return blick.zAchse; }
    // Aims at position + v keeping the roll; nothing for |v| <= 1e-5.
    void SetReferenzvektor(const TVektor& v);
    void Roll(double winkel);
    void GetAufloesung(int16_t& breite, int16_t& hoehe) const {
        breite = aufloesungX;
        hoehe = aufloesungY;
    }
    // Both in 2..4096, else nothing changes and the result is 0.
    int16_t SetAufloesung(int16_t breite, int16_t hoehe);
    // As SetAufloesung, with a message box on failure.
    int16_t SetAufloesungMeldung(TWindowsObject* eltern, int16_t breite, int16_t hoehe);
    void InitBildebene();

    // 1 when resolution, picture angle and pixel scales allow a picture plane: resolution in
    // 2..4096, angle strictly between 0 and 180 degrees, pixel scales finite and not 0.
    int16_t IstGueltig() const;
};
