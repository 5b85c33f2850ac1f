#include "model/binaerdatei.h"

#include <cstring>

namespace {

int16_t SchreibeBytes(FILE* datei, const unsigned char* p, size_t n) {
    return datei && std::fwrite(p, 1, n, datei) == n;
}

int16_t LeseBytes(FILE* datei, unsigned char* p, size_t n) {
    return datei && std::fread(p, 1, n, datei) == n;
}

} // namespace

int16_t SchreibeKleineZahl(FILE* datei, int wert) {
    if (wert < 0 || wert > 32767) return 0;
    return SchreibeWort(datei, static_cast<int16_t>(wert));
}

int LeseKleineZahl(FILE* datei) {
    int16_t w = 0;
    if (!LeseWort(datei, w) || w < 0) return -1;
    return w;
}

int16_t SchreibeWort(FILE* datei, int16_t wert) {
    auto u = static_cast<uint16_t>(wert);
    unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    return SchreibeBytes(datei, b, 2);
}

int16_t LeseWort(FILE* datei, int16_t& wert) {
    unsigned char b[2];
    if (!LeseBytes(datei, b, 2)) return 0;
    wert = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return 1;
}

int16_t SchreibeDouble(FILE* datei, double wert) {
    uint64_t u;
    std::memcpy(&u, &wert, 8);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    return SchreibeBytes(datei, b, 8);
}

int16_t LeseDouble(FILE* datei, double& wert) {
    unsigned char b[8];
    if (!LeseBytes(datei, b, 8)) return 0;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<uint64_t>(b[i]) << (8 * i);
    std::memcpy(&wert, &u, 8);
    return 1;
}

int16_t SchreibeVektor(FILE* datei, const TVektor& v) {
    return SchreibeDouble(datei, v.a) && SchreibeDouble(datei, v.b) && SchreibeDouble(datei, v.c);
}

int16_t LeseVektor(FILE* datei, TVektor& v) {
    TVektor t;
    if (!LeseDouble(datei, t.a) || !LeseDouble(datei, t.b) || !LeseDouble(datei, t.c)) return 0;
    v = t;
    return 1;
}
