/*
 * Holds the mapping dialog's service pointer, null until it is filled.
 */
#include "dialogs/mapping_dienst.h"

int (*mappingParameterDienst)(TWindowsObject*, TMapping*, const char*, const char*,
                              int16_t) = nullptr;
