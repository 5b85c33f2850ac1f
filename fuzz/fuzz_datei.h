#pragma once
// The readers that take a path read the fuzz input from one temporary file per process,
// rewritten for every input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The file holding the input; "" when it cannot be written.
inline const char* FuzzDatei(const uint8_t* daten, size_t groesse) {
    static const std::string pfad = [] {
        std::string muster = (std::filesystem::temp_directory_path() / "fuzzXXXXXX").string();
        int fd = mkstemp(muster.data());
        if (fd >= 0) close(fd);
        return muster;
    }();
    FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return "";
    const bool ok = std::fwrite(daten, 1, groesse, f) == groesse;
    if (std::fclose(f) != 0 || !ok) return "";
    return pfad.c_str();
}
