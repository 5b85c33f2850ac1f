#pragma once
// The fingerprint the views' kept copies compare to tell whether a body changed.

#include <cstdint>
#include <cstring>

#include "model/vektor.h"

// A 64-bit fingerprint built word by word in four interleaved lanes, so that long runs of
// words do not wait for one multiplication after the other.
struct TAbdruck {
    uint64_t spur[4] = {1469598103934665603ull, 0x9E3779B97F4A7C15ull, 0xD6E8FEB86659FD93ull,
                        0xA0761D6478BD642Full};
    uint64_t i = 0;
    void operator()(uint64_t v) {
        uint64_t& s = spur[i++ & 3];
        s = (s ^ v) * 1099511628211ull;
    }
    uint64_t Ende() const {
        uint64_t h = i;
        for (uint64_t s : spur) {
            h ^= s + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xD6E8FEB86659FD93ull;
        }
        return h;
    }
    void operator()(const void* p) { (*this)(reinterpret_cast<uintptr_t>(p)); }
    void operator()(double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        (*this)(u);
    }
    void operator()(const TVektor& v) {
        (*this)(v.a);
        (*this)(v.b);
        (*this)(v.c);
    }
};
