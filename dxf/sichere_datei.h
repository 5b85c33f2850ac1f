#pragma once
// A text file written beside its target: created exclusively in the target's folder with the
// old file's mode, and renamed over the target only when every write, the flush and the close
// succeeded. Until then the target stays as it was; an unfinished file is removed.

#include <cstdio>
#include <string>

class TSichereDatei {
public:
    explicit TSichereDatei(const char* ziel);
    ~TSichereDatei();
    TSichereDatei(const TSichereDatei&) = delete;
    TSichereDatei& operator=(const TSichereDatei&) = delete;

    // The stream to write to; nullptr when the temporary file could not be made.
    FILE* Datei() const { return datei_; }
    // Flushes, closes and renames over the target; 1 when all of it succeeded (otherwise the
    // temporary file is removed and the target is untouched).
    int Abschliessen();

private:
    std::string ziel_;
    std::string temp_;
    FILE* datei_ = nullptr;
};
