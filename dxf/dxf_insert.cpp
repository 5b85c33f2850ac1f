// The BLOCKS section and INSERT: block definitions are read into the block list; an INSERT in
// ENTITIES places its block at once, an INSERT inside a block is recorded and placed whenever
// that block is. Nested placements compose their whole transforms.
#include <algorithm>
#include <climits>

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
    // A new block may be the one an earlier count found undefined.
    zaehlung_[0].clear();
    zaehlung_[1].clear();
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
            // The whole array is counted first: a drawing beyond the bound is refused before
            // anything of it is made.
            if (!PruefeExpansion(ziel, koerper != nullptr, int64_t{d.zeilen} * d.spalten)) return 0;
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

namespace {

int64_t Summe(int64_t a, int64_t b) {
    int64_t s = 0;
    return __builtin_add_overflow(a, b, &s) ? INT64_MAX : s;
}

} // namespace

int16_t TDxfImport::PruefeExpansion(TDxfBlock* block, bool hatZiel, int64_t zellen) {
    if (fehler) return 0;
    // Each cell counts 1 and its expansion, as the loops of the expansion count them.
    const int64_t jeZelle = grenze / zellen;
    if (jeZelle < 1 || ZaehleExpansion(block, hatZiel, jeZelle - 1) > jeZelle - 1) {
        fehler = 1;
        return 0;
    }
    return 1;
}

int64_t TDxfImport::ZaehleExpansion(TDxfBlock* block, bool hatZiel, int64_t rest) {
    bool vomStapel = false;
    return ZaehleExpansion(block, hatZiel, rest, vomStapel);
}

int64_t TDxfImport::ZaehleExpansion(TDxfBlock* block, bool hatZiel, int64_t rest, bool& vomStapel) {
    // A block that the expansion would not follow adds nothing; the count then depends on the
    // blocks around it and is not kept.
    if (expansion_.size() >= kMaxTiefe ||
        std::find(expansion_.begin(), expansion_.end(), block) != expansion_.end()) {
        vomStapel = true;
        return 0;
    }
    auto& gezaehlt = zaehlung_[hatZiel ? 1 : 0];
    if (auto it = gezaehlt.find(block); it != gezaehlt.end()) return it->second;

    expansion_.push_back(block);
    bool abhaengig = false;
    int64_t summe = 0;
    for (const auto& teil : block->teile) {
        if (summe > rest) break;
        const bool hatWohin = teil->erbt ? hatZiel : teil->layerKoerper != nullptr;
        summe = Summe(summe, 1);
        if (hatWohin && teil->netze) summe = Summe(summe, teil->netze->AnzahlDreiecke());
    }
    for (const TDxfInsertDaten& n : block->inserts) {
        if (summe > rest) break;
        summe = Summe(summe, 1);
        TDxfBlock* innen = bloecke_->FindBlock(n.name);
        if (!innen) continue;
        // Cells of at most INT_MAX rows and columns: the product fits.
        const int64_t zellen = int64_t{n.zeilen} * n.spalten;
        const int64_t frei = summe > rest ? 0 : rest - summe;
        const int64_t jeZelle = frei / zellen;
        if (jeZelle < 1) {
            summe = Summe(rest, 1);
            break;
        }
        const int64_t innere = ZaehleExpansion(innen, hatZiel, jeZelle - 1, abhaengig);
        if (innere > jeZelle - 1) {
            summe = Summe(rest, 1);
            break;
        }
        summe = Summe(summe, zellen * (innere + 1));
    }
    expansion_.pop_back();
    if (abhaengig)
        vomStapel = true;
    else if (summe <= rest)
        gezaehlt[block] = summe;
    return summe;
}
