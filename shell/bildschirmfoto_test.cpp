// A picture of the frame without a document (menu "MENU_NOWINDOW", the start bar and the
// status line) for a reviewer, written only when TESSARUND_SCREENSHOT_DIR names a folder. The
// Qt "minimal" platform with QT_DEBUG_BACKINGSTORE set saves every window it draws as
// outputNNNN.png in the current directory; the newest one is kept. scripts/bildschirmfotos.sh ... shell
// runs it that way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shell/shell_test_fixture.h"
#include "shell/speedbar.h"
#include "shell/statuszeile.h"

namespace {

namespace fs = std::filesystem;
using namespace shell_test;

class Bildschirmfoto : public ShellTest {};

TEST_F(Bildschirmfoto, RahmenOhneDokument) {
    const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
    if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_SCREENSHOT_DIR is not set";
    fs::path ordner = ziel;
    fs::create_directories(ordner);
    SendMessage(rahmen->SpeedBar->HWindow, WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
    double xyz[3] = {1.5, -20, 4096.5};
    SendMessage(rahmen->HWindow, WMU_KOORDINATEN, 0, reinterpret_cast<LPARAM>(xyz));
    InvalidateRect(rahmen->HWindow, nullptr, TRUE);
    UpdateWindow(rahmen->HWindow);
    platform::testing::pump();

    fs::path neuestes = NeuestesBildschirmfoto();
    ASSERT_FALSE(neuestes.empty()) << "no picture saved: run through scripts/bildschirmfotos.sh";
    fs::copy_file(neuestes, ordner / "velorin_ohne_dokument.png",
                  fs::copy_options::overwrite_existing);
}

} // namespace
