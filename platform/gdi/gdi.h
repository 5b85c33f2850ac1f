#pragma once
// GDI: device contexts, drawing objects, raster operations, text, bitmaps and DIBs.
#include "platform/wintypes.h"
