/*
 * Stores numbers and texts byte by byte on C streams, so the file form does not depend on the
 * host's byte order. Values pass through shifts into small byte arrays, and SchreibeBytes and
 * LeseBytes move these in full or report 0, also for a null stream. Vectors are built from
 * doubles, and texts from a small integer plus converted bytes. A failed read does not move the
 * stream back, so reading cannot simply go on after it.
 */
#include "model/binaerdatei.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"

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
    // Low byte first: 258 (0x0102) is stored as 02 01. The unsigned copy keeps the right shift
    // free of sign bits.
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
    if (!(std::fabs(wert) <= kGroessterBetrag)) return 0; // also NaN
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
    double gelesen = 0.0;
    std::memcpy(&gelesen, &u, 8);
    // Checked on a local copy, so that wert keeps its old value when the stored number is refused.
    if (!(std::fabs(gelesen) <= kGroessterBetrag)) return 0; // also NaN
    wert = gelesen;
    return 1;
}

int16_t SchreibeVektor(FILE* datei, const TVektor& v) {
    return SchreibeDouble(datei, v.a) && SchreibeDouble(datei, v.b) && SchreibeDouble(datei, v.c);
}

int16_t LeseVektor(FILE* datei, TVektor& v) {
    // Reading into t first leaves v whole if the second or third number fails.
    TVektor t;
    if (!LeseDouble(datei, t.a) || !LeseDouble(datei, t.b) || !LeseDouble(datei, t.c)) return 0;
    v = t;
    return 1;
}

int16_t UeberspringeBytes(FILE* datei, size_t n) {
    // Reading the bytes, rather than seeking over them, shows when they are missing: a seek past
    // the end of a file can succeed.
    std::vector<unsigned char> rest(n);
    return LeseBytes(datei, rest.data(), n);
}

std::string DateiText(const char* text) {
    return Utf8ToWindows(text ? text : "");
}

void ProgrammText(char* ziel, size_t groesse, const char* bytes, size_t n) {
    CopyUtf8(ziel, groesse, WindowsToUtf8(std::string_view(bytes, n)));
}

int16_t SchreibeNamenText(FILE* datei, const char* text, int maxBytes) {
    const std::string bytes = DateiText(text);
    // The limit applies after conversion: "ä" takes two bytes in UTF-8 but counts as one here. It
    // is tested before the length goes out, so a refused text leaves no stray length in the file.
    if (bytes.size() > static_cast<size_t>(maxBytes)) return 0;
    return SchreibeKleineZahl(datei, static_cast<int>(bytes.size())) &&
           SchreibeBytes(datei, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

int16_t LeseNamenText(FILE* datei, char* ziel, size_t groesse, int maxBytes, bool ohneNull) {
    const int n = LeseKleineZahl(datei);
    if (n < 0 || n > maxBytes) return 0;
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    if (!LeseBytes(datei, bytes.data(), bytes.size())) return 0;
    if (ohneNull && std::memchr(bytes.data(), 0, bytes.size())) return 0;
    // A zero byte ends the name, as it ends the program's text.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Without a zero byte, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    ProgrammText(ziel, groesse, text.data(), text.size());
    return 1;
}
