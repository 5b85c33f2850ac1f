#pragma once
// The DXF export: the scene written as a drawing with one layer per body and one polyface
// mesh per mesh, every point with the axis swap (x, y, z) -> (x, -z, y) so that the drawing's
// z axis points up. Also the scene's extents, which the import uses as well.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/vektor.h"

class TKoerper;
class TNetz;
class TSzene;
class TWindowsObject;

// Smallest and largest x, y and z over the bounding boxes of all bodies of the scene; a scene
// without bodies gives min (3.37e38, ...) and max (-3.37e38, ...), taken in single precision.
void SceneExtents(TSzene* szene, TVektor& min, TVektor& max);
void KoerperExtents(const std::vector<TKoerper*>& koerper, TVektor& min, TVektor& max);

// The layer name of a body name, in the drawing's Windows character set: at most 30
// characters; every character other than a letter (the umlauts, "ß" and the other letters of
// the set included), a digit, "$", "-" or "_" becomes "_", a blank too; a character the set
// lacks is "?" and so "_"; an empty name gives "Koerper".
std::string DxfLayerName(const char* koerperName);

// The layer names of the scene's bodies in body-list order, made unique without regard to
// case ("_2", "_3", ... appended within the 30 characters); "0" is kept free for layer 0.
std::vector<std::string> DxfLayerNamen(TSzene* szene);

// A coordinate as "%12.6f" in the C locale.
std::string DxfZahl(double wert);

class TDxfExport {
public:
    TSzene* szene = nullptr;
    int16_t achsenTausch = 0;

    // Writes the scene to the path; the messages go to the parent window. The scene check
    // comes first (an empty file is never made), the drawing is written to a temporary file
    // that replaces the target only when complete. 1 when the file was written.
    int Export(TWindowsObject* eltern, TSzene* szene, const char* pfad);

    // The drawing onto an open stream; 0 when a write failed.
    int SchreibeZeichnung(FILE* datei);

private:
    void WriteHeader();
    void WriteTables();
    void WriteLayer(const std::string& name);
    void WriteBlocks();
    void WriteEntities();
    void WritePolyface(const std::string& layer, TNetz* netz);
    void WriteDxfPoint(double x, double y, double z);
    void Paar(int code, const char* wert);
    void Paar(int code, long wert);

    FILE* datei_ = nullptr;
    std::vector<std::string> layer_;
};
