// The application object: start with any command line, the settings' lifetime, the
// registered messages and the error mode around the library load.
#include <gtest/gtest.h>

#include "dialogs/einstellungen.h"
#include "platform/testing/testkit.h"
#include "shell/botschaften.h"
#include "shell/editor_application.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"

namespace {

using ApplicationTest = platform::testing::WindowTest;

// Goes through the application's life twice without calling Run: constructor, InitMainWindow, the
// frame's window, then the destructor at the end of the inner block.
TEST_F(ApplicationTest, StartsTheSameWithAnyCommandLineAndRestoresTheErrorMode) {
    for (const char* zeile : {"", "szene.szn --irgendwas"}) {
        // An arbitrary mode that InitMainWindow must put back; SetErrorMode(0) below returns the
        // mode in force and so reveals it.
        SetErrorMode(5);
        {
            TEditorApplication app(kProgrammName, rc::GetProgramInstance(), 0, zeile,
                                   SW_SHOWNORMAL);
            ASSERT_NE(einstellungen, nullptr);
            app.InitMainWindow();
            EXPECT_EQ(SetErrorMode(0), 5u) << zeile;
            ASSERT_EQ(app.MainWindow, hauptFenster);
            ASSERT_NE(app.MakeWindow(app.MainWindow), nullptr);
            EXPECT_EQ(hauptFenster->Modus, MODUS_KEIN_DOKUMENT);
            EXPECT_STREQ(hauptFenster->Title, "Velorin");
            EXPECT_NE(wmShowHint, 0u);
            EXPECT_EQ(RegisterWindowMessage("ShowSel"), wmShowSel);
            // Changed just before the destructor runs, so that the profile check below shows the
            // settings being written back on the way out.
            einstellungen->Darstellungsmodus = 177;
        }
        EXPECT_EQ(einstellungen, nullptr);
        char wert[16] = "";
        GetProfileString("Tessarund", "Cameramode", "", wert, sizeof wert);
        EXPECT_STREQ(wert, "177");
        // Puts the profile value back to 175, so that the next round does not start from 177.
        WriteProfileString("Tessarund", "Cameramode", "175");
    }
}

} // namespace
