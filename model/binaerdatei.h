#pragma once
// Little-endian primitives shared by the program's own binary formats (scene, body, script,
// material library): the small integer, 16-bit words and 8-byte doubles on C streams.
// Every writer returns 1 on success and 0 on failure; readers return 0/1 (or -1 for the small
// integer) and leave their output untouched on failure.

#include <cstdint>
#include <cstdio>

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
// Three doubles a, b, c.
int16_t SchreibeVektor(FILE* datei, const TVektor& v);
int16_t LeseVektor(FILE* datei, TVektor& v);
