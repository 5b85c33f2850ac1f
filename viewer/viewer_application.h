#pragma once
// Dolbana's application: the custom-control library and the viewer window on the picture
// named by the command line. DolbanaMain is the program's entry.

#include <string>

#include "platform/owl/owl.h"

class TViewerApplication : public TApplication {
public:
    TViewerApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine,
                       int cmdShow);
    ~TViewerApplication() override;
    void InitMainWindow() override;

    HINSTANCE Bibliothek = 0;
    std::string Befehlszeile; // the whole command line, unchanged
};

// The command line is the path of the picture, taken whole.
int DolbanaMain(HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine, int cmdShow);
