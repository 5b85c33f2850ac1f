#pragma once
// A point light of the scene, optionally limited to a cone (spot) and a range. Its view frame
// holds the position (origin) and the aim (z axis, with the distance to the aimed point as
// its length).

#include <cstdint>
#include <cstdio>

#include "model/koerper.h"

class TLichtquelle : public TKoerper {
public:
    TBlickSystem blick;
    TVektor farbe{1.0, 1.0, 1.0};
    int16_t spot = 0;
    double leuchtwinkel = 1.5707963267948966; // half angle of the spot, radians
    int16_t reichweiteAktiv = 0;
    double reichweite = 30.0;
    int16_t an = 0;

    // Off, white, at (90, 90, 90), aimed along (-40, -40, -40).
    TLichtquelle();
    TLichtquelle(double x, double y, double z, double r, double g, double b);
    // The light record of "SZN 2.03" scene files; ok 0 when any part is missing.
    TLichtquelle(FILE* datei, int16_t& ok);

    // The light record of "SZN 1.00" scene files.
    int16_t Read(FILE* datei) override;
    // The light record of "SZN 2.03" scene files.
    int16_t Write(FILE* datei) override;
    int16_t GetTyp() override { return kTypLicht; }
    void Translate(double dx, double dy, double dz) override;
    void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) override;
    void RotateEigen(double alpha, double beta, double gamma) override;
    TVektor GetFarbe(const TStrahl& strahl, const TTreffer& treffer) override;
    TVektor GetPosition() override { return blick.ursprung; }
    TVektor GetLichtfarbe() override { return farbe; }
    int16_t IstLichtAn() override { return an; }

    virtual int16_t IstReichweiteAktiv() { return reichweiteAktiv; }
    virtual double GetReichweite() { return reichweite; }
    virtual int16_t IstSpot() { return spot; }
    virtual double GetLeuchtwinkel() { return leuchtwinkel; }
    // The z axis of the view frame, normalised.
    virtual TVektor GetSpotRichtung();

    TVektor GetLichtposition() const { return blick.ursprung; }
    // Moves the light (and with the "Pivot" marking mode its descendants) to the position.
    void SetLichtposition(double x, double y, double z);
    TVektor GetReferenzvektor() const { return blick.zAchse; }
    // Aims the light at position + v; nothing for |v| <= 1e-5.
    void SetReferenzvektor(const TVektor& v);
    void SetLichtfarbe(double r, double g, double b) { farbe = TVektor(r, g, b); }

    // The "SZN 2.03" light record after the base record; shared by the reader and the copy.
    int16_t LeseRest(FILE* datei);
};

// Aims a view frame at its origin + v with the light's two turns (about y, then x); the z
// axis then has the length of v. The camera adds its roll correction around this.
void RichteBlickAus(TBlickSystem& blick, const TVektor& v);
