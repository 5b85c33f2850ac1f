// The out-of-memory stop.
#include "dialogs/speicher_fehler.h"

#include <cstdlib>
#include <new>

#include "platform/windows.h"

namespace {

char* reserve = nullptr;
bool inMeldung = false;

} // namespace

void SpeicherFehler() {
    // An allocation that fails while the message is up ends the program at once.
    if (inMeldung) std::_Exit(kSpeicherFehlerStatus);
    inMeldung = true;
    delete[] reserve;
    reserve = nullptr;
    MessageBox(0, "Speicherueberlauf!", "Fataler Fehler!", MB_OK | MB_ICONSTOP);
    std::exit(kSpeicherFehlerStatus);
}

void InstalliereSpeicherFehler() {
    if (!reserve) reserve = new (std::nothrow) char[256 * 1024];
    std::set_new_handler(SpeicherFehler);
}
