/*
 * Launches the picture viewer and, if that fails, runs a modal message, provided an application
 * object exists; the result is 0 with or without the message.
 */
#include "dialogs/bitmapviewer_start.h"

#include "dialogs/meldung_dialog.h"
#include "platform/owl/owl.h"

namespace {

constexpr int kTxtFehler = 1480;
constexpr int kTxtNichtGestartet = 1487;

} // namespace

int16_t BitmapviewerStarten(TWindowsObject* eltern, const char* viewer, const char* bildPfad) {
    // By the WinExec convention, results below 32 are errors. A null viewer or path takes the
    // failure route without a launch.
    if (viewer && bildPfad && WinExecArgument(viewer, bildPfad, SW_SHOW) >= 32) return 1;
    if (TApplication* app = GetApplicationObject())
        app->ExecDialog(
            new TMeldungDialog(eltern, kTxtFehler, kTxtNichtGestartet, MELDUNG_AUSRUFEZEICHEN));
    return 0;
}
