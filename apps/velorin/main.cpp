// Velorin, the scene editor.
#include <string>

#include "generators/dienste.h"
#include "shell/editor_application.h"

int main(int argc, char** argv) {
    std::string befehlszeile;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) befehlszeile += ' ';
        befehlszeile += argv[i];
    }
    GeneratorsDiensteAnmelden();
    return VelorinMain(rc::GetProgramInstance(), 0, befehlszeile.data(), SW_SHOWNORMAL);
}
