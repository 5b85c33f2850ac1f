#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

// A store of nodes of one size in blocks of 1 MB: a node costs its size and no heap header
// (a mesh triangle 80 bytes where the heap takes 96), and a block goes back to the heap as soon
// as its last node is freed. Safe to use from several threads.
class TKnotenVorrat {
public:
    static constexpr size_t kBlock = size_t{1} << 20;

    explicit TKnotenVorrat(size_t groesse);
    TKnotenVorrat(const TKnotenVorrat&) = delete;
    TKnotenVorrat& operator=(const TKnotenVorrat&) = delete;
    ~TKnotenVorrat();

    void* Hole();
    void Gib(void* knoten);

    size_t Groesse() const { return groesse_; }
    // The blocks held, the one kept empty included.
    size_t Bloecke() const;

private:
    struct Block;

    void Aushaengen(Block* b);
    void Einhaengen(Block* b);

    const size_t groesse_;
    const uint32_t proBlock_;
    mutable std::mutex mutex_;
    Block* offen_ = nullptr; // blocks with a free place
    Block* leer_ = nullptr;  // one empty block kept, so that a node freed and made again
                             // does not hand a block back and forth
    size_t bloecke_ = 0;
};

// What a node type's operator new and delete do with its store: nodes of exactly the type's
// size come from it, those of a derived type from the heap. Under AddressSanitizer every node
// comes from the heap, so that a node used after its free is still reported.
inline void* NeuerKnoten(TKnotenVorrat& vorrat, size_t n) {
#if !defined(__SANITIZE_ADDRESS__)
    if (n == vorrat.Groesse()) return vorrat.Hole();
#endif
    return ::operator new(n);
}

inline void KnotenFrei(TKnotenVorrat& vorrat, void* knoten, size_t n) {
    if (!knoten) return;
#if !defined(__SANITIZE_ADDRESS__)
    if (n == vorrat.Groesse()) {
        vorrat.Gib(knoten);
        return;
    }
#endif
    ::operator delete(knoten);
}
