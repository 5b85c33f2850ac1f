// Fuzz target for the body record reader: the input is taken as a ".krp" body file, as a bare
// body record and as an old record. A body that reads back must write, read and write again to
// the same bytes, hold only finite reals, and survive the render preparation.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/endlich.h"
#include "model/netzkoerper.h"

namespace {

std::vector<unsigned char> Schreibe(TNetzKoerper& k) {
    std::vector<unsigned char> b;
    FILE* d = std::tmpfile();
    if (!d) return b;
    if (!k.Write(d)) std::abort();
    long n = std::ftell(d);
    b.resize(static_cast<size_t>(n));
    std::rewind(d);
    if (n > 0 && std::fread(b.data(), 1, b.size(), d) != b.size()) std::abort();
    std::fclose(d);
    return b;
}

FILE* Oeffne(const uint8_t* data, size_t size) {
    if (size == 0) return std::tmpfile();
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

void Pruefe(TNetzKoerper& k) {
    PruefeEndlich(k);
    std::vector<unsigned char> erst = Schreibe(k);
    FILE* d = Oeffne(erst.data(), erst.size());
    int16_t ok = 0;
    TNetzKoerper zweit(d, ok);
    std::fclose(d);
    if (!ok || Schreibe(zweit) != erst) std::abort();
    TVektor mi, ma;
    k.GetGrenzen(mi, ma);
    k.InitRender();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (FILE* d = Oeffne(data, size)) {
        TNetzKoerper k;
        if (k.LeseKoerperDatei(d)) Pruefe(k);
        std::fclose(d);
    }
    if (FILE* d = Oeffne(data, size)) {
        int16_t ok = 0;
        TNetzKoerper k(d, ok);
        if (ok) Pruefe(k);
        std::fclose(d);
    }
    if (FILE* d = Oeffne(data, size)) {
        TNetzKoerper k;
        if (k.Read(d)) {
            PruefeEndlich(k);
            TVektor mi, ma;
            k.GetGrenzen(mi, ma);
            k.InitRender();
        }
        std::fclose(d);
    }
    return 0;
}
