#pragma once
// Little-endian primitives shared by the program's own binary formats (scene, body, script,
// material library): the small integer, 16-bit words and 8-byte doubles on C streams.
// Every writer returns 1 on success and 0 on failure; readers return 0/1 (or -1 for the small
// integer) and leave their output untouched on failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/vektor.h"

// Small integer: one 16-bit signed little-endian word. Writing refuses values outside
// 0..32767 (the formats store only counts, lengths, kinds and tags there).
int16_t SchreibeKleineZahl(FILE* datei, int wert);
// The stored value, or -1 at the end of the file, on a read error or for a negative value.
int LeseKleineZahl(FILE* datei);

int16_t SchreibeWort(FILE* datei, int16_t wert);
int16_t LeseWort(FILE* datei, int16_t& wert);
int16_t SchreibeDouble(FILE* datei, double wert);
int16_t LeseDouble(FILE* datei, double& wert);
// Reals are finite and at most kGroessterBetrag in magnitude: writing refuses, and reading
// fails on, anything else (an infinity, a NaN, or a value whose squares and products overflow
// the geometry's computations, which no model holds).
inline constexpr double kGroessterBetrag = 1e30;
// Three doubles a, b, c.
int16_t SchreibeVektor(FILE* datei, const TVektor& v);
int16_t LeseVektor(FILE* datei, TVektor& v);
// Passes over n bytes that the format leaves unused; 0 when they are missing.
int16_t UeberspringeBytes(FILE* datei, size_t n);

// Names and texts are Windows-1252 in the files and UTF-8 in the program; their length limits
// count the file's bytes.
// The file's form of a text; a character Windows-1252 lacks becomes "?".
std::string DateiText(const char* text);
// The n file bytes as UTF-8 in ziel (groesse bytes with the terminator), cut so that no
// character is split.
void ProgrammText(char* ziel, size_t groesse, const char* bytes, size_t n);
// Writes the small-integer length and the file bytes of text; 0 when these are more than
// maxBytes (nothing is written then) or a write fails.
int16_t SchreibeNamenText(FILE* datei, const char* text, int maxBytes = 255);
// Reads a small-integer length of 0..maxBytes and that many bytes into ziel (see ProgrammText).
// 0 for another length or a short read, and with ohneNull for a zero byte among the bytes;
// ziel is then left as it was.
int16_t LeseNamenText(FILE* datei, char* ziel, size_t groesse, int maxBytes = 255,
                      bool ohneNull = false);
