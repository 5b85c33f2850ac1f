#pragma once
// File and string helpers: counted strings in binary files (a 16-bit little-endian length,
// then the characters, no terminator) and tests whether a file or a directory exists.

#include <cstdint>
#include <cstdio>

// Longest text a counted string may hold; buffers hold it and a terminator.
inline constexpr int kZaehlStringMax = 255;

// Writes strlen(text) as two bytes, then the characters. 0 when a write failed or the text is
// longer than 255 characters (nothing is written then).
int16_t SchreibeZaehlString(FILE* datei, const char* text);
// Reads the length and exactly that many characters into puffer (at least 256 bytes) and
// terminates it. 0 when the length cannot be read, is above 255, or the characters are short
// (the buffer then holds what was read, terminated).
int16_t LeseZaehlString(FILE* datei, char* puffer);
// The same read into a new text that the caller frees with delete[]; nullptr on failure.
char* LeseZaehlStringNeu(FILE* datei);
// 1 when the path is a file that can be opened for reading (directories give 0).
int16_t DateiExistiert(const char* pfad);
// 1 when the path is a directory that can be entered; the current directory is unchanged.
int16_t VerzeichnisExistiert(const char* pfad);
double Zweierlogarithmus(double x);
