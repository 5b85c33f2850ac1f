#pragma once
// Small open-addressing hash tables for the mesh operations that look nodes up by identity or
// grid cell over millions of entries (welding, copying, writing, point reuse).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace schnell {

inline uint64_t Mische(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A grid cell of three integer coordinates.
struct Zelle {
    int64_t x, y, z;
    bool operator==(const Zelle& o) const { return x == o.x && y == o.y && z == o.z; }
};

inline uint64_t Streuwert(const Zelle& z) {
    return Mische(static_cast<uint64_t>(z.x) ^
                  Mische(static_cast<uint64_t>(z.y) ^ Mische(static_cast<uint64_t>(z.z))));
}
inline uint64_t Streuwert(const void* p) {
    return Mische(reinterpret_cast<uintptr_t>(p));
}

// Maps keys to 32-bit values; linear probing, at most half full.
template <class K> class Tabelle {
public:
    explicit Tabelle(size_t erwartet = 16) { Reserviere(erwartet); }

    // The value of the key, or nullptr.
    const int32_t* Finde(const K& k) const {
        for (size_t i = Streuwert(k) & maske_;; i = (i + 1) & maske_) {
            if (!belegt_[i]) return nullptr;
            if (schluessel_[i] == k) return &werte_[i];
        }
    }
    int32_t* Finde(const K& k) {
        return const_cast<int32_t*>(static_cast<const Tabelle*>(this)->Finde(k));
    }
    // The value of the key, inserted with `start` when new.
    int32_t& Hole(const K& k, int32_t start = 0) {
        if (2 * (anzahl_ + 1) > belegt_.size()) Wachse();
        size_t i = Streuwert(k) & maske_;
        for (; belegt_[i]; i = (i + 1) & maske_)
            if (schluessel_[i] == k) return werte_[i];
        belegt_[i] = 1;
        schluessel_[i] = k;
        werte_[i] = start;
        ++anzahl_;
        return werte_[i];
    }
    size_t Anzahl() const { return anzahl_; }

private:
    void Reserviere(size_t n) {
        size_t kap = 16;
        while (kap < 2 * n)
            kap *= 2;
        schluessel_.assign(kap, K{});
        werte_.assign(kap, 0);
        belegt_.assign(kap, 0);
        maske_ = kap - 1;
        anzahl_ = 0;
    }
    void Wachse() {
        std::vector<K> s = std::move(schluessel_);
        std::vector<int32_t> w = std::move(werte_);
        std::vector<uint8_t> b = std::move(belegt_);
        Reserviere(b.size());
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i]) Hole(s[i], w[i]);
    }

    std::vector<K> schluessel_;
    std::vector<int32_t> werte_;
    std::vector<uint8_t> belegt_;
    size_t maske_ = 0;
    size_t anzahl_ = 0;
};

// Grid index of a coordinate for cells of size h; far-out values share the outermost cells.
inline int64_t ZellIndex(double v, double h) {
    return static_cast<int64_t>(std::clamp(std::floor(v / h), -4e18, 4e18));
}

// The cells along one axis that hold every coordinate within h / 4 of v: the cell of v and
// the neighbour on the nearer side (all three where v / h is too large for that to be sure).
inline void ZellBereich(double v, double h, int64_t& von, int64_t& bis) {
    double q = v / h;
    int64_t c = ZellIndex(v, h);
    if (!(std::fabs(q) <= 0x1p40)) {
        von = c - 1;
        bis = c + 1;
    } else if (q - std::floor(q) < 0.5) {
        von = c - 1;
        bis = c;
    } else {
        von = c;
        bis = c + 1;
    }
}

inline Zelle ZelleVon(double x, double y, double z, double h) {
    return {ZellIndex(x, h), ZellIndex(y, h), ZellIndex(z, h)};
}

// Calls f(cell) for every cell that may hold a point within h / 4 of (x, y, z) per axis.
template <class F> void FuerNachbarzellen(double x, double y, double z, double h, const F& f) {
    int64_t x0, x1, y0, y1, z0, z1;
    ZellBereich(x, h, x0, x1);
    ZellBereich(y, h, y0, y1);
    ZellBereich(z, h, z0, z1);
    for (int64_t i = x0; i <= x1; ++i)
        for (int64_t j = y0; j <= y1; ++j)
            for (int64_t k = z0; k <= z1; ++k)
                f(Zelle{i, j, k});
}

} // namespace schnell
