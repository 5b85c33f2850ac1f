// The file dialog's refusal: a bad name brings message 1578 and the dialog stays open.
#include "dialogs/datei_dialog.h"

#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;
using platform::testing::typeText;

// Drives the file dialog through its template as a user would: a handler registered with onDialog
// types a name and presses Ok, ExecDialog runs the dialog, and the test then checks the result,
// the message box and the caller's path buffer. SetUp puts a scene file and a directory into the
// temporary directory for the names to hit or miss. The handlers capture the test's locals by
// reference, so they must be registered before ExecDialog and must not outlive those locals.
class DateiDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::ofstream(tempPath("szene.szn")) << "x";
        std::filesystem::create_directory(tempPath("unter"));
    }

    // Types the name into the name field and presses Ok, as a user does.
    static void gibEin(HWND d, const std::string& name) {
        HWND feld = GetDlgItem(d, ID_FNAME);
        SetDlgItemText(d, ID_FNAME, "");
        SetFocus(feld);
        typeText(feld, name);
        clickButton(d, IDOK);
    }
};

TEST_F(DateiDialogTest, BadNamesAreRefusedWithTheMessageAndTheDialogStays) {
    const std::string pfadMuster = (tempDir() / "*.szn").string();
    // In turn: a missing directory, a character Windows forbids in file names, a pattern instead
    // of a file, and the directory made in SetUp.
    const std::vector<std::string> schlecht = {"fehlt/szene.szn", "a|b.szn", "*.bmp", "unter"};
    for (const std::string& name : schlecht) {
        std::vector<char> pfad(pfadMuster.begin(), pfadMuster.end());
        // The pattern was copied without its terminator; the zeros appended here supply it.
        pfad.resize(512, '\0');
        int meldungen = 0;
        std::string text, titel;
        bool offenNachMeldung = false;
        onDialog("MELDUNG1", [&](HWND m) {
            ++meldungen;
            text = itemText(m, 101);
            titel = windowText(m);
            clickButton(m, IDOK);
        });
        onDialog("#32512", [&](HWND d) {
            gibEin(d, name);
            platform::testing::pump();
            offenNachMeldung = IsWindow(d) && IsWindowVisible(d);
            EndDialog(d, IDCANCEL);
        });
        int r = app->ExecDialog(
            new TDateiDialog(nullptr, SD_FILEOPEN, pfad.data(), static_cast<int>(pfad.size())));
        EXPECT_EQ(meldungen, 1) << name;
        EXPECT_EQ(text, resourceString(1578)) << name;
        EXPECT_EQ(titel, resourceString(1480)) << name;
        EXPECT_TRUE(offenNachMeldung) << name;
        EXPECT_EQ(r, IDCANCEL) << name;
    }
}

TEST_F(DateiDialogTest, AGoodNameClosesWithTheFullPathEvenBeyondEightyCharacters) {
    // A directory deeper than the old 80-character path buffers.
    std::filesystem::path tief = tempDir();
    // Each pass adds a separator and 28 characters, so a short start ends between 120 and 148
    // characters, which with the file name still fits pfad's 300 bytes.
    while (tief.string().size() < 120)
        tief /= "verzeichnis_mit_langem_namen";
    std::filesystem::create_directories(tief);
    std::ofstream(tief / "szene.szn") << "x";

    for (int vorlage : {SD_FILEOPEN, SD_FILESAVE}) {
        char pfad[300] = "";
        std::string muster = (tief / "*.szn").string();
        std::snprintf(pfad, sizeof pfad, "%s", muster.c_str());
        int meldungen = 0;
        int wache = onDialog("MELDUNG1", [&](HWND m) {
            ++meldungen;
            EndDialog(m, IDOK);
        });
        onDialog(vorlage == SD_FILEOPEN ? "#32512" : "#32513",
                 [](HWND d) { gibEin(d, "szene.szn"); });
        int r = app->ExecDialog(new TDateiDialog(nullptr, vorlage, pfad));
        EXPECT_EQ(r, IDOK) << vorlage;
        EXPECT_EQ(meldungen, 0);
        EXPECT_EQ(std::filesystem::path(pfad), tief / "szene.szn");
        // No message is expected here, so the handler is still registered and would keep a
        // reference to a meldungen that is gone. A failed EXPECT does not leave the test, so the
        // removal still runs.
        platform::removeModalHandler(wache);
    }

    // A buffer too small for the chosen path keeps the dialog open instead of overflowing.
    char klein[40] = "*.szn";
    int meldungen = 0;
    onDialog("MELDUNG1", [&](HWND m) {
        ++meldungen;
        EndDialog(m, IDOK);
    });
    onDialog("#32512", [&](HWND d) {
        // At least 130 characters against a buffer of 40: one message, and the pattern in klein
        // must survive.
        gibEin(d, (tief / "szene.szn").string());
        platform::testing::pump();
        EndDialog(d, IDCANCEL);
    });
    EXPECT_EQ(app->ExecDialog(new TDateiDialog(nullptr, SD_FILEOPEN, klein)), IDCANCEL);
    EXPECT_EQ(meldungen, 1);
    EXPECT_STREQ(klein, "*.szn");
}

} // namespace
