#pragma once
// Text bodies: the TrueType outlines of a text are read in the system's native form, their
// quadratic splines flattened into contours, each letter's outer outlines (with their holes
// joined by bridges) triangulated into the base at z = 0, a reversed copy moved by the
// extrusion gives the top, and two triangles per contour edge close the sides.

#include <cstdint>
#include <string>
#include <vector>

#include "model/netzkoerper.h"
#include "model/vektor.h"
#include "platform/windows.h"

class TWindowsObject;

// The raw outline: per character its polygon records with their curve records, in the glyph's
// own coordinates, and the character's pen position (added to every x when flattened).
struct TRohPunkt {
    POINTFX punkt;
};
struct TRohKurve {
    WORD typ = 0; // TT_PRIM_LINE or TT_PRIM_QSPLINE
    std::vector<TRohPunkt> punkte;
};
struct TRohPolygon {
    TRohPunkt start;
    std::vector<TRohKurve> kurven;
};
struct TRohGlyph {
    uint32_t code = 0;
    std::string zeichen; // the character as UTF-8, for the progress text
    double versatz = 0.0;
    std::vector<TRohPolygon> polygone;
};
struct TRohUmriss {
    std::string text;
    std::vector<TRohGlyph> glyphen;
};

// The flattened outline: contours closed implicitly (the last point differs from the first).
struct TKonturPunkt {
    double x = 0.0;
    double y = 0.0;
};
using TKontur = std::vector<TKonturPunkt>;
struct TGlyphUmriss {
    uint32_t code = 0;
    std::string zeichen;
    std::vector<TKontur> konturen;
};
struct TTextUmriss {
    std::string text;
    std::vector<TGlyphUmriss> glyphen;
};

// Reads the outlines of every character of the UTF-8 text with the font selected into dc.
// Each glyph is moved right by the sum of the A + B + C widths of the characters before it
// plus its own A.
TRohUmriss LeseGlyphUmrisse(HDC dc, const std::string& text);

// (x, y) of a 16.16 fixed-point point.
TKonturPunkt FixedPunkt(const POINTFX& p);
// Appends one quadratic Bezier segment in n steps (1 to 5), dropping points within 1e-5 of
// the contour's last point.
void ZerlegeSpline(TKontur& kontur, int16_t n, TKonturPunkt p0, TKonturPunkt p1, TKonturPunkt p2);
// Flattens the raw outline with subdivision n.
TTextUmriss GlaetteUmriss(const TRohUmriss& roh, int16_t n);

class TTextKoerper : public TNetzKoerper {
public:
    // Meshes: base (z = 0), sides, top (moved by extrusion). owner: parent of the progress
    // window (may be null).
    TTextKoerper(TWindowsObject* owner, const TTextUmriss& umriss, const TVektor& extrusion);
    ~TTextKoerper() override = default;
};

// Flattens, builds the body with extrusion (0, 0, -tiefe) under the wait cursor and sets its
// pivot origin to the centre of its box.
TTextKoerper* ErzeugeTextkoerper(TWindowsObject* owner, const TRohUmriss& roh, int16_t unterteilung,
                                 double tiefe);
// The same from a face name and height through a memory device context (no window).
TTextKoerper* ErzeugeTextkoerperAusSchrift(const std::string& text, const char* schrift, int hoehe,
                                           int16_t unterteilung, double tiefe);
