#pragma once
// The nested hourglass: every WarteCursorEin is matched by one WarteCursorAus on the same path.
// Ten levels keep their cursors; deeper levels only count.

#include <cstdint>

void WarteCursorEin();
void WarteCursorAus();
// The nesting depth (0 when every push has met its pop).
int16_t WarteCursorTiefe();
