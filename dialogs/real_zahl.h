#pragma once
// Reading a real number the way the real-number edit does.

// The number at the start of text as "%f" reads it (single precision, widened to double);
// false, and wert untouched, for an empty text, no number, inf, nan or a value beyond the range
// of single precision.
bool LiesRealZahl(const char* text, double& wert);
