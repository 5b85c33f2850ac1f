/*
 * Builds the application around the command line. DolbanaMain calls InstalliereSpeicherFehler
 * before the application object exists; the constructor registers the resource lookups, and
 * InitMainWindow loads the library and then creates the window.
 */
#include "viewer/viewer_application.h"

#include "dialogs/speicher_fehler.h"
#include "viewer/bitmap_window.h"

TViewerApplication::TViewerApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance,
                                       LPCSTR cmdLine, int cmdShow)
    : TApplication(name, instance, prevInstance, cmdLine, cmdShow),
      Befehlszeile(cmdLine ? cmdLine : "") {
    SetBitmapResourceLookup(rc::LookupBitmapBytes);
    SetCursorResourceLookup(rc::LookupCursorBytes);
}

TViewerApplication::~TViewerApplication() {
    // Values below 32 are LoadLibrary's error codes and no handle to free.
    if (Bibliothek >= 32) FreeLibrary(Bibliothek);
}

void TViewerApplication::InitMainWindow() {
    UINT vorher = SetErrorMode(0x8000);
    Bibliothek = LoadLibrary("BWCC.DLL");
    SetErrorMode(vorher);
    MainWindow = new TBitmapWindow(Befehlszeile.c_str(), "Dolbana");
}

int DolbanaMain(HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine, int cmdShow) {
    InstalliereSpeicherFehler();
    TViewerApplication app("Dolbana", instance, prevInstance, cmdLine, cmdShow);
    app.Run();
    return app.Status;
}
