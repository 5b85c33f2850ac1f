// The real-number scan. Kept apart from the dialog code: the runtime header and the class
// library's file dialog header both name MAXPATH.
#include "dialogs/real_zahl.h"

#include "platform/kernel/crt.h"

bool LiesRealZahl(const char* text, double& wert) {
    if (!text || !*text) return false;
    // The runtime's scan refuses inf, nan and values beyond float.
    float zahl = 0.0f;
    if (crt_sscanf(text, "%f", &zahl) != 1) return false;
    wert = static_cast<double>(zahl);
    return true;
}
