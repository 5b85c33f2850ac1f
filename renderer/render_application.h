#pragma once
// Quastrel's application: the editor application's settings and services, the custom-control
// library and the renderer's main window. QuastrelMain is the program's entry.

#include "shell/editor_application.h"

class TRenderApplication : public TEditorApplication {
public:
    // The editor application's constructor: the class library application and the settings.
    TRenderApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine,
                       int cmdShow);
    // Deletes the settings (written back to the profile), then frees the library.
    ~TRenderApplication() override;

    // Loads "BWCC.DLL" without error boxes and makes the main window TRenderWindow.
    void InitMainWindow() override;
};

// Builds the application under the name "Quastrel", runs it and returns its status. Quastrel
// reads no command line.
int QuastrelMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);
