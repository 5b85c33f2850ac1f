#pragma once
// Starts the bitmap viewer (the "Bitmapviewer" setting) on a picture.

#include <cstdint>

class TWindowsObject;

// The viewer's command line, then the picture path as one argument, whatever blanks or
// quotes it holds. 1 when the viewer started; otherwise message 1487 over eltern and 0.
int16_t BitmapviewerStarten(TWindowsObject* eltern, const char* viewer, const char* bildPfad);
