#pragma once
// Test helpers for the file formats: a temporary directory that is removed with its files at
// the end of the test, and whole-file reads and writes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

class TestVerzeichnis {
public:
    TestVerzeichnis() {
        std::string muster = (std::filesystem::temp_directory_path() / "szeneXXXXXX").string();
        std::vector<char> puffer(muster.begin(), muster.end());
        puffer.push_back('\0');
        if (mkdtemp(puffer.data())) pfad_ = puffer.data();
    }
    ~TestVerzeichnis() {
        std::error_code fehler;
        if (!pfad_.empty()) std::filesystem::remove_all(pfad_, fehler);
    }
    TestVerzeichnis(const TestVerzeichnis&) = delete;
    TestVerzeichnis& operator=(const TestVerzeichnis&) = delete;

    std::string Datei(const std::string& name) const { return pfad_ + "/" + name; }
    const std::string& Pfad() const { return pfad_; }
    // The names of the files in the directory, sorted.
    std::vector<std::string> Dateien() const {
        std::vector<std::string> namen;
        std::error_code fehler;
        for (const auto& e : std::filesystem::directory_iterator(pfad_, fehler))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

private:
    std::string pfad_;
};

inline std::vector<uint8_t> LiesDatei(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void SchreibeDatei(const std::string& pfad, const std::vector<uint8_t>& daten) {
    std::ofstream f(pfad, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(daten.data()),
            static_cast<std::streamsize>(daten.size()));
}

// A stream over bytes in memory (an empty input is an empty temporary file), closed by the
// owner.
class Speicherdatei {
public:
    explicit Speicherdatei(std::vector<uint8_t> daten) : daten_(std::move(daten)) {
        datei_ = daten_.empty() ? std::tmpfile() : fmemopen(daten_.data(), daten_.size(), "rb");
    }
    ~Speicherdatei() {
        if (datei_) std::fclose(datei_);
    }
    Speicherdatei(const Speicherdatei&) = delete;
    Speicherdatei& operator=(const Speicherdatei&) = delete;
    FILE* get() const { return datei_; }

private:
    std::vector<uint8_t> daten_;
    FILE* datei_ = nullptr;
};

// Appends little-endian values to a byte vector (records built by hand in tests).
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& Wort(int16_t w) {
        v.push_back(static_cast<uint8_t>(w & 0xFF));
        v.push_back(static_cast<uint8_t>((static_cast<uint16_t>(w) >> 8) & 0xFF));
        return *this;
    }
    Bytes& Double(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            v.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Vektor(double a, double b, double c) { return Double(a).Double(b).Double(c); }
    Bytes& Text(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // Small integer length, then the characters.
    Bytes& Name(const std::string& s) { return Wort(static_cast<int16_t>(s.size())).Text(s); }
    // The 98-byte frame record of the identity frame moved to o.
    Bytes& Rahmen(double ox = 0, double oy = 0, double oz = 0) {
        return Wort(0).Vektor(ox, oy, oz).Vektor(1, 0, 0).Vektor(0, 1, 0).Vektor(0, 0, 1);
    }
};
