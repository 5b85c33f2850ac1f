#pragma once
// The readers that take a path read the fuzz input from one temporary file per process,
// rewritten for every input; what a target saves goes to a second one.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The file a target saves to.
inline const char* FuzzZiel() {
    static const std::string pfad =
        (std::filesystem::temp_directory_path() / ("fuzz_ziel_" + std::to_string(getpid())))
            .string();
    return pfad.c_str();
}

// What the target saved.
inline std::vector<uint8_t> FuzzZielInhalt() {
    std::vector<uint8_t> d;
    if (FILE* f = std::fopen(FuzzZiel(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            d.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return d;
}
