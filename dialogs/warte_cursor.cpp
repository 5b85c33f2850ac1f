// The nested hourglass cursor.
#include "dialogs/warte_cursor.h"

#include "platform/windows.h"

namespace {

// Keeps replaced cursors on a small stack, from which the matching pops put them back.
constexpr int kPlaetze = 10;
int16_t tiefe = 0;
HCURSOR gemerkt[kPlaetze] = {};

} // namespace

void WarteCursorEin() {
    if (tiefe >= 0 && tiefe < kPlaetze) gemerkt[tiefe] = SetCursor(LoadCursor(0, IDC_WAIT));
    ++tiefe;
}

void WarteCursorAus() {
    // Counting down first gives the slot that the matching push filled.
    --tiefe;
    if (tiefe >= 0 && tiefe < kPlaetze) SetCursor(gemerkt[tiefe]);
}

int16_t WarteCursorTiefe() {
    return tiefe;
}
