// Quastrel, the renderer.
#include "renderer/render_application.h"

// Hands QuastrelMain an empty, writable command line and returns its result.
int main() {
    char befehlszeile[] = "";
    return QuastrelMain(rc::GetProgramInstance(), 0, befehlszeile, SW_SHOWNORMAL);
}
