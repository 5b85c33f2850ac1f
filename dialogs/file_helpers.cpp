/*
 * Stores texts in binary files behind a two-byte length and answers whether paths exist. Writer
 * and reader share the 255-character limit, and the allocating reader runs through the buffer
 * reader, so both reject the same input.
 */
#include "dialogs/file_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

int16_t SchreibeZaehlString(FILE* datei, const char* text) {
    if (!datei || !text) return 0;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kZaehlStringMax)) return 0;
    // Low byte first whatever the machine's byte order: 255 becomes FF 00.
    unsigned char laenge[2] = {static_cast<unsigned char>(n & 0xFF),
                               static_cast<unsigned char>(n >> 8)};
    if (std::fwrite(laenge, 1, 2, datei) != 2) return 0;
    return n == 0 || std::fwrite(text, 1, n, datei) == n;
}

int16_t LeseZaehlString(FILE* datei, char* puffer) {
    if (!datei || !puffer) return 0;
    // Terminated before the first read, so the early returns leave an empty text.
    puffer[0] = '\0';
    unsigned char laenge[2];
    if (std::fread(laenge, 1, 2, datei) != 2) return 0;
    size_t n = laenge[0] | (laenge[1] << 8);
    if (n > static_cast<size_t>(kZaehlStringMax)) return 0;
    size_t gelesen = n ? std::fread(puffer, 1, n, datei) : 0;
    puffer[gelesen] = '\0';
    return gelesen == n;
}

char* LeseZaehlStringNeu(FILE* datei) {
    char puffer[kZaehlStringMax + 1];
    if (!LeseZaehlString(datei, puffer)) return nullptr;
    // A zero byte among the characters read ends the copy there.
    size_t n = std::strlen(puffer);
    char* kopie = new char[n + 1];
    std::memcpy(kopie, puffer, n + 1);
    return kopie;
}

int16_t DateiExistiert(const char* pfad) {
    if (!pfad) return 0;
    struct stat st {};
    // Directories are ruled out first because fopen can open one for reading on Linux.
    if (stat(pfad, &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    FILE* datei = std::fopen(pfad, "rb");
    if (!datei) return 0;
    std::fclose(datei);
    return 1;
}

int16_t VerzeichnisExistiert(const char* pfad) {
    // A directory can be entered when it exists and may be searched; the current directory
    // is not touched.
    if (!pfad || !*pfad) return 0;
    struct stat st {};
    if (stat(pfad, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return access(pfad, X_OK) == 0;
}

double Zweierlogarithmus(double x) {
    // 0 gives minus infinity, a negative x NaN.
    return std::log(x) / std::log(2.0);
}
