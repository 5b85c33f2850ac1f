#pragma once
// The mapping parameter dialog as a service for dialogs below the editors (the ambient-light
// and background dialog edits the world's background mapping with it). The editors fill it
// at start (EditorsDiensteAnmelden).

#include <cstdint>

class TWindowsObject;
struct TMapping;

// Runs the dialog modally on the mapping over eltern with the bitmap viewer and the
// mapping-bitmap directory; projektionAenderbar 0 locks projection and direction. The
// dialog's end code (1 Ok, 2 Cancel); 0 while no editor has filled the service.
extern int (*mappingParameterDienst)(TWindowsObject* eltern, TMapping* mapping,
                                     const char* bitmapviewer, const char* mappingPfad,
                                     int16_t projektionAenderbar);
