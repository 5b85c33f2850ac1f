// The paths dialog: its checks, and the paths written to and read back from the profile.
#include "dialogs/pfade_dialog.h"

#include <fstream>
#include <string>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/einstellungen.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;
using platform::testing::typeText;

// Drives the dialog as a user would, by typing into its edits, against real files in a temporary
// directory. Each test first registers its onDialog handlers and then calls ExecDialog, which runs
// them while the dialog is up and returns once a button has closed it. Results are carried out of
// the handlers in captured locals and checked afterwards. One test goes through the refusals, the
// other through storing the paths and reading them back with a second settings object.
class PfadeDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::ofstream(tempPath("vorschau.szn")) << "x";
        std::ofstream(tempPath("materialien.ofb")) << "x";
        std::ofstream(tempPath("viewer")) << "x";
        std::filesystem::create_directory(tempPath("bitmaps"));
        alterOrt = std::filesystem::current_path();
        // The tests type bare names such as "viewer", which are found only while the temporary
        // directory is the current one.
        std::filesystem::current_path(tempDir());
    }
    void TearDown() override {
        // The old directory is put back before the base class tears down, the reverse of the order
        // in SetUp.
        std::filesystem::current_path(alterOrt);
        DialogTest::TearDown();
    }

    // Types the four paths as a user does and presses Ok.
    static void tippe(HWND d, const std::string pfade[4]) {
        for (int i = 0; i < 4; ++i) {
            // The control ids follow the array order, so pfade[2] goes to edit 103.
            HWND edit = GetDlgItem(d, 101 + i);
            // The path already shown is removed first, otherwise the typed text would be added to
            // it.
            selectAll(edit);
            SendMessage(edit, WM_CLEAR, 0, 0);
            typeText(edit, pfade[i]);
        }
        clickButton(d, IDOK);
    }

    std::filesystem::path alterOrt;
};

TEST_F(PfadeDialogTest, EachBadPathIsRefusedWithItsMessageAndTheEditsStayAsTyped) {
    const std::string gut[4] = {"vorschau.szn", "materialien.ofb", "bitmaps", "viewer"};
    struct Fall {
        int feld; // 0..3: which edit gets the bad path
        const char* pfad;
        UINT meldung;
    };
    const Fall faelle[] = {
        {0, "fehlt.szn", 1600},
        {0, "bitmaps", 1600}, // a directory is no file
        {1, "fehlt.ofb", 1601},
        {2, "vorschau.szn", 1602}, // a file is no directory
        {2, "fehlt", 1602},
        // On the search path, but not in the current directory.
        {3, "sh", 1603},
        {3, "", 1603},
    };
    for (const Fall& f : faelle) {
        TEditorEinstellungen einstellungen(app.get());
        einstellungen.SetSpeichern(0);
        // Each case starts from four good paths and spoils one, so the message tells which check
        // refused it. For {2, "fehlt", 1602} the checks of edits 101 and 102 pass first.
        std::string pfade[4] = {gut[0], gut[1], gut[2], gut[3]};
        pfade[f.feld] = f.pfad;
        std::string text, titel, nachMeldung;
        bool offen = false;
        onDialog("MELDUNG1", [&](HWND m) {
            text = itemText(m, 101);
            titel = windowText(m);
            clickButton(m, IDOK);
        });
        onDialog("PFADE", [&](HWND d) {
            tippe(d, pfade);
            // Lets waiting messages run before the state of the dialog is examined.
            platform::testing::pump();
            offen = IsWindow(d) != FALSE;
            nachMeldung = itemText(d, 101 + f.feld);
            // The refused dialog is still open, so this press is what lets ExecDialog return.
            clickButton(d, IDCANCEL);
        });
        int r = app->ExecDialog(new TPfadeDialog(nullptr, &einstellungen));
        EXPECT_EQ(text, resourceString(f.meldung)) << f.pfad;
        EXPECT_EQ(titel, resourceString(1480));
        EXPECT_TRUE(offen) << f.pfad;
        EXPECT_EQ(nachMeldung, f.pfad);
        EXPECT_EQ(r, IDCANCEL);
        // Cancel leaves all four paths as they were.
        EXPECT_STREQ(einstellungen.Previewszene, "preview.szn");
        EXPECT_STREQ(einstellungen.Materialbibliothek, "standard.ofb");
        EXPECT_STREQ(einstellungen.MappingbitmapsPfad, "\\");
        EXPECT_STREQ(einstellungen.Bitmapviewer, "dolbana.exe");
    }
}

TEST_F(PfadeDialogTest, AcceptedPathsGoToTheProfileAndComeBack) {
    // Three names are relative and the viewer is absolute; both kinds are accepted and kept
    // exactly as typed.
    const std::string pfade[4] = {"vorschau.szn", "materialien.ofb", "bitmaps",
                                  (tempDir() / "viewer").string()};
    std::string gezeigt[4];
    {
        // This object lives only in the inner block, so the one built later has to get its paths
        // from what was stored.
        TEditorEinstellungen einstellungen(app.get());
        onDialog("PFADE", [&](HWND d) {
            // The texts are taken before anything is typed and so show the paths the settings
            // object began with.
            for (int i = 0; i < 4; ++i)
                gezeigt[i] = itemText(d, 101 + i);
            tippe(d, pfade);
        });
        EXPECT_EQ(app->ExecDialog(new TPfadeDialog(nullptr, &einstellungen)), IDOK);
        EXPECT_STREQ(einstellungen.Previewszene, pfade[0].c_str());
        EXPECT_STREQ(einstellungen.Bitmapviewer, pfade[3].c_str());
    }
    EXPECT_EQ(gezeigt[0], "preview.szn");
    EXPECT_EQ(gezeigt[1], "standard.ofb");
    EXPECT_EQ(gezeigt[2], "\\");
    EXPECT_EQ(gezeigt[3], "dolbana.exe");

    // The next start reads them back, and the dialog shows them.
    TEditorEinstellungen wieder(app.get());
    EXPECT_STREQ(wieder.Previewszene, pfade[0].c_str());
    EXPECT_STREQ(wieder.Materialbibliothek, pfade[1].c_str());
    EXPECT_STREQ(wieder.MappingbitmapsPfad, pfade[2].c_str());
    EXPECT_STREQ(wieder.Bitmapviewer, pfade[3].c_str());
    // The array is filled again, this time with what the second dialog shows.
    onDialog("PFADE", [&](HWND d) {
        for (int i = 0; i < 4; ++i)
            gezeigt[i] = itemText(d, 101 + i);
        clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(app->ExecDialog(new TPfadeDialog(nullptr, &wieder)), IDCANCEL);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gezeigt[i], pfade[i]);
}

} // namespace
