#pragma once
// The DXF import: every layer of a drawing becomes a mesh body with one mesh. The driver reads
// the file pair by pair (a group-code line, then a value line), dispatches the sections
// HEADER, TABLES, BLOCKS and ENTITIES to their readers, and post-processes the bodies it made:
// weld, axis swap, removal of empty bodies, centring, unique names and pivot.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/vektor.h"

class TDxfBlock;
class TDxfBlockList;
class TDxfLadeDialog;
class TKoerper;
class TNetz;
class TNetzDreieck;
class TNetzKoerper;
class TNetzPunkt;
class TSzene;
class TWindowsObject;
struct TDxfInsertDaten;
struct TDxfMatrix;

// Fills the colour (r, g, b in 0..1) of a DXF colour number 0..255.
void AciToRgb(TVektor& farbe, int nummer);
// Eigenfarbe 0.3, Diffus 0.8, Specular 0.5 times the colour on the body's first mesh.
void SetLayerColour(TNetzKoerper* koerper, const TVektor& farbe);
// (x, y, z) -> (x, z, -y) for every point of the body's first mesh.
void SwapYZ(TNetzKoerper* koerper);
// The arbitrary-axis step: every point of the mesh from object to world coordinates of the
// extrusion direction n (normalised first; a zero direction means (0, 0, 1)).
void ApplyOcs(TNetz* netz, TVektor n);
// The axes of the object coordinate system of the (normalised) extrusion direction.
void OcsAchsen(const TVektor& n, TVektor& ax, TVektor& ay);
// 1 when the quadrilateral can be split into two triangles along a diagonal.
int16_t QuadIsSplittable(const TVektor& p1, const TVektor& p2, const TVektor& p3,
                         const TVektor& p4);

class TDxfImport {
public:
    TDxfImport(TWindowsObject* besitzer, TDxfLadeDialog* dialog);
    ~TDxfImport();
    TDxfImport(const TDxfImport&) = delete;
    TDxfImport& operator=(const TDxfImport&) = delete;

    // Imports the file into the scene (an empty one is made when there is none); 1 on
    // success, 0 after a reported failure (the bodies of this import are then removed).
    int16_t Import(TSzene*& szene, const char* pfad);
    // The same on an open stream (the caller closes it).
    int16_t Import(TSzene*& szene, FILE* datei);

    // Error state: 0 none, 1 memory (or the drawing too large), 2 damaged file.
    int16_t fehler = 0;
    int16_t undefinierteBloecke = 0;
    int16_t externeReferenz = 0;
    uint32_t zeilen = 0;
    // Upper bound of the triangles and block placements one import may make; beyond it the
    // import stops with "Nicht genügend Speicher!".
    int64_t grenze = 20'000'000;

    // The bodies this import made, in the order they were made (after the import: the ones
    // that remain).
    const std::vector<TNetzKoerper*>& NeueKoerper() const { return neue_; }

private:
    friend struct TDxfLeser;

    // Reading.
    int16_t ReadDxfLine(std::string& zeile);
    int16_t LesePaar();
    // The value is the keyword when it equals it, trailing blanks aside.
    int16_t IstWert(const char* wort) const;
    int16_t Ist(const char* wort) const { return code_ == 0 && IstWert(wort); }
    int16_t BisCodeNull();
    int16_t UeberspringeBis(const char* wort);
    double Zahl() const;
    long Ganzzahl() const;

    // Sections.
    int16_t ReadHeader();
    int16_t ReadTables();
    int16_t ReadLayerTable();
    int16_t ReadLayer();
    int16_t ReadBlocks();
    int16_t ReadBlock();
    int16_t ReadEntities();
    // One entity whose name is the current value; the block or nullptr for ENTITIES. Ends
    // with the next code-0 pair current.
    int16_t ReadEntity(TDxfBlock* block);
    int16_t ReadLineEntity(TDxfBlock* block);
    int16_t ReadArcEntity(TDxfBlock* block, bool kreis);
    int16_t ReadFaceEntity(TDxfBlock* block, int art);
    int16_t ReadPolylineEntity(TDxfBlock* block);
    int16_t ReadInsert(TDxfBlock* block);

    // Targets.
    TNetzKoerper* CreateLayerBody(const std::string& name);
    TNetzKoerper* LayerKoerper(const std::string& name);
    // The first mesh that receives an entity's triangles: the layer body's in ENTITIES, the
    // block part's in a block; nullptr when the entity named no layer.
    TNetz* ZielNetz(TDxfBlock* block, const std::string& layer, bool hatLayer);
    TNetz* ErstesNetz(TNetzKoerper* koerper);
    // Adds the triangle (finite corners only) and counts it against the bound.
    int16_t Dreieck(TNetz* netz, const TVektor& a, const TVektor& b, const TVektor& c,
                    int16_t reuse);
    int16_t Viereck(TNetz* netz, const TVektor& p1, const TVektor& p2, const TVektor& p3,
                    const TVektor& p4, int16_t reuse);
    // Moves points and triangles of the scratch mesh to the end of the target's lists.
    void Uebertrage(TNetz* von, TNetz* ziel);
    // Adds the triangles of the scratch mesh to the target one by one (no point reuse).
    void KopiereDreiecke(TNetz* von, TNetz* ziel);
    int16_t Verbrauche(int64_t n);

    // INSERT expansion.
    void ExpandInsert(TNetzKoerper* ziel, TDxfBlock* block, const TDxfMatrix& m);
    // What one expansion of the block counts against the bound, nested blocks included; a
    // value above rest when it would be more than rest. hatZiel: the INSERT named a layer.
    int64_t ZaehleExpansion(TDxfBlock* block, bool hatZiel, int64_t rest);
    int64_t ZaehleExpansion(TDxfBlock* block, bool hatZiel, int64_t rest, bool& vomStapel);
    // Refuses (error state 1) an array of that many cells of the block when its expansion would
    // pass the bound; 1 when it fits.
    int16_t PruefeExpansion(TDxfBlock* block, bool hatZiel, int64_t zellen);

    void PostProcess();
    void Phase(int textId, const char* zusatz = nullptr);
    void EntferneNeue();

    TWindowsObject* besitzer_;
    TDxfLadeDialog* dialog_;
    std::unique_ptr<TDxfBlockList> bloecke_;
    TSzene* szene_ = nullptr;
    FILE* datei_ = nullptr;
    int code_ = 0;
    std::string wert_;
    std::string zeile_;
    std::vector<TNetzKoerper*> neue_;
    std::unordered_map<std::string, TNetzKoerper*> layer_;
    struct TEnden {
        TNetzPunkt* punkt = nullptr;
        TNetzDreieck* dreieck = nullptr;
    };
    std::unordered_map<TNetz*, TEnden> enden_;
    std::vector<TDxfBlock*> expansion_; // the blocks being expanded, outermost first
    // Counted expansions of blocks, with and without an INSERT layer; dropped when a block is
    // defined.
    std::unordered_map<const TDxfBlock*, int64_t> zaehlung_[2];
};
