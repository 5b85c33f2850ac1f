/*
 * Installs the factory for the main window; when called, it connects the services before creating
 * the window.
 */
#include "renderer/dienste.h"

#include "raytrace/dienste_verbinden.h"
#include "renderer/render_window.h"
#include "shell/editor_application.h"

void RendererDiensteAnmelden() {
    rendererHauptfenster = [](TApplication*) -> TWindowsObject* {
        DiensteVerbinden(kRendererName);
        return new TRenderWindow(nullptr, nullptr, nullptr);
    };
}
