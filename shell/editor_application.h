#pragma once
// The editor's application object: the settings for the whole run, the custom-control
// library and the MDI frame. VelorinMain is the program's entry.

#include "platform/owl/owl.h"

class TEditorApplication : public TApplication {
public:
    // Creates the settings object (which reads the profile) and connects the model's and the
    // ray tracer's services to the real dialogs.
    TEditorApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine,
                       int cmdShow);
    // Frees the library, deletes the settings (written back to the profile).
    ~TEditorApplication() override;

    // Loads "BWCC.DLL" without error boxes, makes the frame, registers the window messages.
    void InitMainWindow() override;

    HINSTANCE Bibliothek = 0; // below 32: the load failed
};

// The renderer's name; its application (TRenderApplication) builds on this one.
inline constexpr const char* kRendererName = "Quastrel";

// Builds the application on the stack, runs it and returns its status. The command line is
// not interpreted.
int VelorinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);
