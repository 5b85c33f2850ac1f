#include "model/knotenvorrat.h"

#include <cstdlib>
#include <new>

// A block's head, at its start: the block is aligned to its size, so a node finds it by its
// address. Its places are handed out from the front first, then from the list of those freed.
struct TKnotenVorrat::Block {
    Block* vor = nullptr; // in the list of open blocks
    Block* nach = nullptr;
    void* frei = nullptr; // freed places, each holding the next
    uint32_t lebend = 0;  // nodes handed out
    uint32_t neu = 0;     // places handed out from the front
    bool offen = false;   // in the list of open blocks
};

namespace {

constexpr size_t kKopf = 64; // the head's room, so that the places keep their alignment
static_assert(sizeof(void*) <= kKopf);

} // namespace

TKnotenVorrat::TKnotenVorrat(size_t groesse)
    : groesse_((groesse + alignof(void*) - 1) / alignof(void*) * alignof(void*)),
      proBlock_(static_cast<uint32_t>((kBlock - kKopf) / groesse_)) {
    static_assert(sizeof(Block) <= kKopf);
}

TKnotenVorrat::~TKnotenVorrat() {
    // Only blocks without nodes are given back: a node still in use keeps its block.
    if (leer_) std::free(leer_);
}

size_t TKnotenVorrat::Bloecke() const {
    std::lock_guard<std::mutex> sperre(mutex_);
    return bloecke_;
}

void TKnotenVorrat::Einhaengen(Block* b) {
    b->vor = nullptr;
    b->nach = offen_;
    if (offen_) offen_->vor = b;
    offen_ = b;
    b->offen = true;
}

void TKnotenVorrat::Aushaengen(Block* b) {
    if (b->vor)
        b->vor->nach = b->nach;
    else
        offen_ = b->nach;
    if (b->nach) b->nach->vor = b->vor;
    b->vor = b->nach = nullptr;
    b->offen = false;
}

void* TKnotenVorrat::Hole() {
    std::lock_guard<std::mutex> sperre(mutex_);
    Block* b = offen_;
    if (!b) {
        if (leer_) {
            b = leer_;
            leer_ = nullptr;
        } else {
            void* raum = std::aligned_alloc(kBlock, kBlock);
            if (!raum) throw std::bad_alloc();
            b = ::new (raum) Block;
            ++bloecke_;
        }
        Einhaengen(b);
    }
    void* knoten;
    if (b->frei) {
        knoten = b->frei;
        b->frei = *static_cast<void**>(knoten);
    } else {
        knoten = reinterpret_cast<char*>(b) + kKopf + size_t{b->neu} * groesse_;
        ++b->neu;
    }
    ++b->lebend;
    if (!b->frei && b->neu == proBlock_) Aushaengen(b);
    return knoten;
}

void TKnotenVorrat::Gib(void* knoten) {
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(knoten) & ~(kBlock - 1));
    std::lock_guard<std::mutex> sperre(mutex_);
    *static_cast<void**>(knoten) = b->frei;
    b->frei = knoten;
    if (!b->offen) Einhaengen(b);
    if (--b->lebend > 0) return;
    // The block is empty: one is kept, a second goes back to the heap.
    Aushaengen(b);
    b->frei = nullptr;
    b->neu = 0;
    if (!leer_) {
        leer_ = b;
        return;
    }
    b->~Block();
    std::free(b);
    --bloecke_;
}
