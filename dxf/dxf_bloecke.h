#pragma once
// The block definitions of a drawing: per block its base point, one mesh body per layer used
// inside it (the block parts, in block coordinates) and the INSERT records inside it, which
// are expanded only when the block itself is inserted. Also the placement of one INSERT.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/netzkoerper.h"
#include "model/vektor.h"

// An affine map of 3D points: p' = A p + t, held as three rows (A | t).
struct TDxfMatrix {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    TVektor operator()(const TVektor& p) const {
        return {m[0][0] * p.a + m[0][1] * p.b + m[0][2] * p.c + m[0][3],
                m[1][0] * p.a + m[1][1] * p.b + m[1][2] * p.c + m[1][3],
                m[2][0] * p.a + m[2][1] * p.b + m[2][2] * p.c + m[2][3]};
    }
    TDxfMatrix operator*(const TDxfMatrix& o) const;
};

// The groups of one INSERT: block name, insertion point, scale, rotation (degrees), extrusion
// direction, elevation and the array of a multiple insert (columns, rows, spacings).
struct TDxfInsertDaten {
    std::string name;
    TVektor punkt;
    TVektor skalierung{1, 1, 1};
    TVektor extrusion{0, 0, 1};
    double rotation = 0.0;
    double hoehe = 0.0;
    int16_t extrusionGegeben = 0;
    long spalten = 1;
    long zeilen = 1;
    double spaltenAbstand = 0.0;
    double zeilenAbstand = 0.0;

    // The placement of the array cell (zeile, spalte) of a block with that base point:
    // extrusion system * move to the insertion point (elevation as its z) * rotation about z
    // * the cell offset * scale * move of the base point to the origin.
    TDxfMatrix Matrix(const TVektor& basis, long zeile, long spalte) const;
};

// The geometry of one layer inside a block; parts on layer "0" take the layer of the INSERT.
class TDxfBlockPart : public TNetzKoerper {
public:
    TNetzKoerper* layerKoerper = nullptr; // the scene body that receives the triangles
    int16_t erbt = 0;                     // 1 for layer "0"
};

class TDxfBlock {
public:
    TVektor basis;
    std::string name;
    TNetzKoerper* blockLayerKoerper = nullptr; // the BLOCK's own layer; kept, not used
    std::vector<std::unique_ptr<TDxfBlockPart>> teile;
    std::vector<TDxfInsertDaten> inserts;

    TDxfBlockPart* FindPart(const std::string& layer) const;
    void AddPart(std::unique_ptr<TDxfBlockPart> teil);
    void AddInsert(TDxfInsertDaten insert) { inserts.push_back(std::move(insert)); }

private:
    std::unordered_map<std::string, TDxfBlockPart*> nachLayer_;
};

class TDxfBlockList {
public:
    // The first block of that exact name in definition order, nullptr when there is none.
    TDxfBlock* FindBlock(const std::string& name) const;
    TDxfBlock* AddBlock(std::unique_ptr<TDxfBlock> block);
    // Makes the block findable under its name (the first definition of a name wins).
    void Benenne(TDxfBlock* block);

private:
    std::vector<std::unique_ptr<TDxfBlock>> bloecke_;
    std::unordered_map<std::string, TDxfBlock*> nachName_;
};
