// Times the profile calls on a large section: listing its keys, reading its last key and
// writing one more key.
//
//     profile_bench [keys]        (20,000 keys by default)
//
// The profile is a temporary file of its own.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

double seit(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (keys < 1) {
        std::fprintf(stderr, "usage: %s [keys]\n", argv[0]);
        return 2;
    }
    // mkdtemp overwrites the six X in place, so the string must be writable and ends up holding
    // the real folder name.
    std::string ordner = (std::filesystem::temp_directory_path() / "profile-bench-XXXXXX").string();
    if (!::mkdtemp(ordner.data())) return 1;
    const std::string profil = ordner + "/win.ini";
    {
        // The inner block closes the stream, so the file is complete before the first profile call
        // reads it.
        std::ofstream out(profil, std::ios::binary);
        out << "[Tessarund]\n";
        for (int i = 0; i < keys; ++i)
            out << "Schluessel" << i << "=" << i << "\n";
    }
    ::setenv("TESSARUND_PROFILE", profil.c_str(), 1);

    // A listed name takes at most 10 letters, 10 digits and its null, 21 characters, so 24 a key
    // is enough; the 2 leave room for the end of the list.
    std::vector<char> puffer(static_cast<std::size_t>(keys) * 24 + 2);
    auto start = std::chrono::steady_clock::now();
    // A null key asks for the names of all keys in the section, each ended by a null, instead of
    // one value.
    const int laenge =
        GetProfileString("Tessarund", nullptr, "", puffer.data(), static_cast<int>(puffer.size()));
    const double liste = seit(start);

    char wert[32];
    const std::string letzter = "Schluessel" + std::to_string(keys - 1);
    start = std::chrono::steady_clock::now();
    GetProfileString("Tessarund", letzter.c_str(), "", wert, sizeof wert);
    const double lesen = seit(start);

    start = std::chrono::steady_clock::now();
    // "Neu" is not among the generated keys, so this adds an entry instead of replacing one.
    const BOOL geschrieben = WriteProfileString("Tessarund", "Neu", "1");
    const double schreiben = seit(start);

    std::printf("%d keys: list %.4f s (%d characters), read last %.4f s, write %.4f s%s\n", keys,
                liste, laenge, lesen, schreiben, geschrieben ? "" : " (write failed)");
    std::filesystem::remove_all(ordner);
    return 0;
}
