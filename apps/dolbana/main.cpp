// Dolbana, the bitmap viewer: shows the BMP file named on its command line.
#include <string>

#include "viewer/viewer_application.h"

int main(int argc, char** argv) {
    std::string befehlszeile;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) befehlszeile += ' ';
        befehlszeile += argv[i];
    }
    return DolbanaMain(rc::GetProgramInstance(), 0, befehlszeile.c_str(), SW_SHOWNORMAL);
}
