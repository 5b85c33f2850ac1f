#pragma once
// For tests that start the bitmap viewer: a script standing for it that writes its arguments,
// one a line, and a reader of what it wrote.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace dialogs_test {

// Writes ordner/viewer.sh and returns the file it writes its arguments into
// (ordner/viewer_args.txt, which appears whole once the script ran).
inline std::filesystem::path ViewerAttrappe(const std::filesystem::path& ordner,
                                            std::string& skriptPfad) {
    const std::filesystem::path skript = ordner / "viewer.sh";
    const std::filesystem::path aus = ordner / "viewer_args.txt";
    std::ofstream(skript) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << aus.string()
                          << ".part'\nmv '" << aus.string() << ".part' '" << aus.string() << "'\n";
    ::chmod(skript.c_str(), 0755);
    skriptPfad = skript.string();
    return aus;
}

// The lines of the file, waiting up to warten x 10 ms for it to appear.
inline std::vector<std::string> ViewerZeilen(const std::filesystem::path& datei, int warten = 500) {
    for (int i = 0; i < warten && !std::filesystem::exists(datei); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> z;
    std::ifstream f(datei);
    for (std::string zeile; std::getline(f, zeile);)
        z.push_back(zeile);
    return z;
}

} // namespace dialogs_test
