/*
 * Computes where an INSERT places the points of its block and stores the block definitions with
 * their parts. Vectors own the blocks and parts, while the maps beside them hold plain pointers
 * for lookup by name; these stay valid when a vector grows, because the objects themselves do not
 * move. A block is added first and becomes findable only when Benenne is called, so its name must
 * be set by then.
 */
#include "dxf/dxf_bloecke.h"

#include <cmath>

#include "dxf/dxf_import.h"

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

// The right operand acts first: (A * B)(p) = A(B(p)). The missing fourth row counts as (0, 0, 0,
// 1), so this matrix's own shift enters only in column 3.
TDxfMatrix TDxfMatrix::operator*(const TDxfMatrix& o) const {
    TDxfMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = j == 3 ? m[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

TDxfMatrix TDxfInsertDaten::Matrix(const TVektor& basis, long zeile, long spalte) const {
    const double r = rotation * kPi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const TVektor& k = skalierung;
    // Rotation * (cell offset + scale * (p - base)) + insertion point, in the object system.
    TDxfMatrix lokal;
    const double ox = spalte * spaltenAbstand, oy = zeile * zeilenAbstand;
    // The base point is scaled, the cell offset is not. With base x 1 and scale 2, tx is -2, so
    // the base point lands exactly on the insertion point.
    const double tx = ox - k.a * basis.a, ty = oy - k.b * basis.b, tz = -k.c * basis.c;
    lokal.m[0][0] = c * k.a;
    lokal.m[0][1] = -s * k.b;
    lokal.m[0][2] = 0;
    lokal.m[0][3] = c * tx - s * ty + punkt.a;
    lokal.m[1][0] = s * k.a;
    lokal.m[1][1] = c * k.b;
    lokal.m[1][2] = 0;
    lokal.m[1][3] = s * tx + c * ty + punkt.b;
    lokal.m[2][0] = 0;
    lokal.m[2][1] = 0;
    lokal.m[2][2] = k.c;
    lokal.m[2][3] = tz + punkt.c + hoehe;
    if (!extrusionGegeben) return lokal;
    TVektor n = extrusion;
    // A zero vector has no direction to normalise, so it counts as straight up.
    if (TVektor::LaengeQuadrat(n) <= kLaengenGrenze) n = TVektor(0, 0, 1);
    TVektor::Normiere(n);
    TVektor ax, ay;
    OcsAchsen(n, ax, ay);
    TDxfMatrix ocs;
    const TVektor* achsen[3] = {&ax, &ay, &n};
    // The axes become the columns, so object x maps to ax, y to ay and z to n.
    for (int spalteA = 0; spalteA < 3; ++spalteA) {
        ocs.m[0][spalteA] = achsen[spalteA]->a;
        ocs.m[1][spalteA] = achsen[spalteA]->b;
        ocs.m[2][spalteA] = achsen[spalteA]->c;
    }
    return ocs * lokal;
}

TDxfBlockPart* TDxfBlock::FindPart(const std::string& layer) const {
    auto it = nachLayer_.find(layer);
    return it == nachLayer_.end() ? nullptr : it->second;
}

void TDxfBlock::AddPart(std::unique_ptr<TDxfBlockPart> teil) {
    // The name and pointer must be taken before the move empties teil. emplace keeps an existing
    // entry, so the first part of a layer stays the one found.
    nachLayer_.emplace(teil->name, teil.get());
    teile.push_back(std::move(teil));
}

TDxfBlock* TDxfBlockList::FindBlock(const std::string& name) const {
    auto it = nachName_.find(name);
    return it == nachName_.end() ? nullptr : it->second;
}

TDxfBlock* TDxfBlockList::AddBlock(std::unique_ptr<TDxfBlock> block) {
    bloecke_.push_back(std::move(block));
    return bloecke_.back().get();
}

void TDxfBlockList::Benenne(TDxfBlock* block) {
    nachName_.emplace(block->name, block);
}
