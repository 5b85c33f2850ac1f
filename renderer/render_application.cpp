/*
 * Ties the renderer's program together: settings come with the base application, the library and
 * services are set up before the main window is made, and the destructor releases settings and
 * library.
 */
#include "renderer/render_application.h"

#include "dialogs/einstellungen.h"
#include "dialogs/speicher_fehler.h"
#include "raytrace/dienste_verbinden.h"
#include "renderer/render_window.h"
#include "shell/programm.h"

TRenderApplication::TRenderApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance,
                                       LPCSTR cmdLine, int cmdShow)
    : TEditorApplication(name, instance, prevInstance, cmdLine, cmdShow) {}

TRenderApplication::~TRenderApplication() {
    delete einstellungen;
    einstellungen = nullptr;
    // LoadLibrary reports failure with a value below 32, so only a real handle is freed.
    if (Bibliothek >= 32) FreeLibrary(Bibliothek);
    Bibliothek = 0;
}

void TRenderApplication::InitMainWindow() {
    UINT vorher = SetErrorMode(0x8000);
    Bibliothek = LoadLibrary("BWCC.DLL");
    SetErrorMode(vorher);
    DiensteVerbinden(Name ? Name : kRendererName);
    MainWindow = new TRenderWindow(nullptr, nullptr, nullptr);
}

int QuastrelMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow) {
    InstalliereSpeicherFehler();
    // Lives on the stack, so its destructor runs after Status has been read.
    TRenderApplication app(kRendererName, instance, prevInstance, cmdLine, cmdShow);
    app.Run();
    return app.Status;
}
