// Velorin, the scene editor.
#include <string>

#include "dxf/dienste.h"
#include "editors/animation_dienste.h"
#include "editors/dienste.h"
#include "generators/dienste.h"
#include "shell/editor_application.h"
#include "views/dienste.h"
#include "views/kamera_dienste.h"

int main(int argc, char** argv) {
    // The six Anmelden calls come before VelorinMain, so whatever they set up is in place when the
    // editor starts.
    DxfDiensteAnmelden();
    AnimationDiensteAnmelden();
    EditorsDiensteAnmelden();
    ViewsDiensteAnmelden();
    KameraDiensteAnmelden();
    GeneratorsDiensteAnmelden();
    std::string befehlszeile;
    // Joins the arguments after the program name with single spaces; without arguments the line
    // stays empty.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) befehlszeile += ' ';
        befehlszeile += argv[i];
    }
    return VelorinMain(rc::GetProgramInstance(), 0, befehlszeile.data(), SW_SHOWNORMAL);
}
