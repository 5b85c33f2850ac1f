#pragma once
// The body clipboard of the editor: one list of body copies for the whole program run, shared
// by every scene window and kept when scenes are closed or opened. It owns the bodies.

#include <cstdint>

class TKoerper;

class TZwischenablage {
public:
    TZwischenablage() = default;
    ~TZwischenablage() { Clear(); }
    TZwischenablage(const TZwischenablage&) = delete;
    TZwischenablage& operator=(const TZwischenablage&) = delete;

    // Appends the body; the clipboard takes it over.
    void Add(TKoerper* koerper);
    // The n-th body (1-based), or null.
    TKoerper* At(uint32_t n);
    // Deletes every body.
    void Clear();
    uint32_t Anzahl() const { return anzahl; }

    TKoerper* erster = nullptr;
    TKoerper* letzter = nullptr;
    uint32_t anzahl = 0;
    TKoerper* zeiger = nullptr;
    uint32_t zeigerIndex = 0;
};

// The program's one clipboard.
TZwischenablage& Zwischenablage();
