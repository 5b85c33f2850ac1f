// The BLOCKS section and INSERT: block definitions are read into the block list; an INSERT in
// ENTITIES places its block at once, an INSERT inside a block is recorded and placed whenever
// that block is. Nested placements compose their whole transforms.
#include "dxf/dxf_bloecke.h"
#include "dxf/dxf_import.h"
#include "model/netz.h"

namespace {

// Deeper nesting than this is taken for a broken drawing.
constexpr std::size_t kMaxTiefe = 64;
// Flags of a block that is an external reference.
constexpr long kExterneReferenz = 0xBC;

} // namespace

int16_t TDxfImport::ReadBlocks() {
    if (!LesePaar()) return 0;
    for (;;) {
        if (Ist("ENDSEC")) return 1;
        if (Ist("BLOCK") && !ReadBlock()) return 0;
        if (!LesePaar()) return 0;
    }
}

int16_t TDxfImport::ReadBlock() {
    TDxfBlock* block = bloecke_->AddBlock(std::make_unique<TDxfBlock>());
    for (;;) {
        if (!LesePaar()) return 0;
        if (code_ == 0) break;
        switch (code_) {
        case 2:
            block->name = wert_;
            break;
        case 8:
            block->blockLayerKoerper = LayerKoerper(wert_);
            break;
        case 10:
            block->basis.a = Zahl();
            break;
        case 20:
            block->basis.b = Zahl();
            break;
        case 30:
        case 38:
            block->basis.c = Zahl();
            break;
        case 70:
            if (Ganzzahl() & kExterneReferenz) {
                // Its geometry is in another file: the block stays without parts.
                externeReferenz = 1;
                bloecke_->Benenne(block);
                return BisCodeNull();
            }
            break;
        default:
            break;
        }
    }
    bloecke_->Benenne(block);
    for (;;) {
        if (Ist("ENDBLK")) return 1;
        if (code_ != 0) {
            if (!LesePaar()) return 0;
            continue;
        }
        if (!ReadEntity(block)) return 0;
    }
}

int16_t TDxfImport::ReadInsert(TDxfBlock* block) {
    TDxfInsertDaten d;
    std::string layer;
    bool hatLayer = false, hatName = false, attribute = false;
    for (;;) {
        if (!LesePaar()) return 0;
        if (code_ == 0) break;
        switch (code_) {
        case 2:
            d.name = wert_;
            hatName = true;
            break;
        case 8:
            layer = wert_;
            hatLayer = true;
            break;
        case 10:
            d.punkt.a = Zahl();
            break;
        case 20:
            d.punkt.b = Zahl();
            break;
        case 30:
            d.punkt.c = Zahl();
            break;
        case 38:
            d.hoehe = Zahl();
            break;
        case 41:
            d.skalierung.a = Zahl();
            break;
        case 42:
            d.skalierung.b = Zahl();
            break;
        case 43:
            d.skalierung.c = Zahl();
            break;
        case 44:
            d.spaltenAbstand = Zahl();
            break;
        case 45:
            d.zeilenAbstand = Zahl();
            break;
        case 50:
            d.rotation = Zahl();
            break;
        case 66:
            attribute = Ganzzahl() == 1;
            break;
        case 70:
            d.spalten = Ganzzahl();
            break;
        case 71:
            d.zeilen = Ganzzahl();
            break;
        case 210:
            d.extrusion.a = Zahl(), d.extrusionGegeben = 1;
            break;
        case 220:
            d.extrusion.b = Zahl(), d.extrusionGegeben = 1;
            break;
        case 230:
            d.extrusion.c = Zahl(), d.extrusionGegeben = 1;
            break;
        default:
            break;
        }
    }
    if (d.spalten < 1) d.spalten = 1;
    if (d.zeilen < 1) d.zeilen = 1;
    if (block) {
        if (hatName) block->AddInsert(std::move(d));
    } else if (hatName) {
        TDxfBlock* ziel = bloecke_->FindBlock(d.name);
        if (!ziel) {
            undefinierteBloecke = 1;
        } else {
            TNetzKoerper* koerper = hatLayer ? LayerKoerper(layer) : nullptr;
            for (long i = 0; i < d.zeilen && !fehler; ++i)
                for (long j = 0; j < d.spalten && Verbrauche(1); ++j)
                    ExpandInsert(koerper, ziel, d.Matrix(ziel->basis, i, j));
        }
    }
    if (fehler) return 0;
    // The ATTRIB entities and their SEQEND add nothing. A flag without attributes behind it
    // leaves the next entity to the dispatcher.
    if (!attribute || !(Ist("ATTRIB") || Ist("SEQEND"))) return 1;
    if (!Ist("SEQEND") && !UeberspringeBis("SEQEND")) return 0;
    return BisCodeNull();
}

void TDxfImport::ExpandInsert(TNetzKoerper* ziel, TDxfBlock* block, const TDxfMatrix& m) {
    // A block that places itself, directly or through others, is not followed again; nor is
    // nesting beyond all reason.
    for (TDxfBlock* b : expansion_)
        if (b == block) {
            undefinierteBloecke = 1;
            return;
        }
    if (expansion_.size() >= kMaxTiefe) {
        undefinierteBloecke = 1;
        return;
    }
    expansion_.push_back(block);
    // Every part and record visited counts against the bound, so that no drawing keeps the
    // expansion busy without end.
    for (const auto& teil : block->teile) {
        if (!Verbrauche(1)) break;
        TNetzKoerper* wohin = teil->erbt ? ziel : teil->layerKoerper;
        if (!wohin || !teil->netze) continue;
        TNetz schmier;
        for (TNetzDreieck* d = teil->netze->dreiecke; d && !fehler; d = d->Naechster())
            Dreieck(&schmier, m(d->eckeA->position), m(d->eckeB->position), m(d->eckeC->position),
                    1);
        if (fehler) break;
        Uebertrage(&schmier, ErstesNetz(wohin));
    }
    for (const TDxfInsertDaten& n : block->inserts) {
        if (!Verbrauche(1)) break;
        TDxfBlock* innen = bloecke_->FindBlock(n.name);
        if (!innen) {
            undefinierteBloecke = 1;
            continue;
        }
        for (long i = 0; i < n.zeilen && !fehler; ++i)
            for (long j = 0; j < n.spalten && Verbrauche(1); ++j)
                ExpandInsert(ziel, innen, m * n.Matrix(innen->basis, i, j));
    }
    expansion_.pop_back();
}
