// Quastrel, the renderer.
#include "renderer/dienste.h"
#include "shell/editor_application.h"

int main() {
    RendererDiensteAnmelden();
    char befehlszeile[] = "";
    return QuastrelMain(rc::GetProgramInstance(), 0, befehlszeile, SW_SHOWNORMAL);
}
