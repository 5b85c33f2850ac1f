// The frame's DXF commands with the services connected: file dialogs, the progress window,
// the message boxes and the modified flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dxf/dienste.h"
#include "dxf/dxf_lade_dialog.h"
#include "dxf/dxf_meldung.h"
#include "model/netzkoerper.h"
#include "model/szene.h"
#include "platform/owl/file_dialog.h"
#include "shell/shell_test_fixture.h"

// clang-format off
DEFINE_RESPONSE_TABLE(shell_test::TProbeAnsicht, TAnsichtWindow)
    RESPONSE(WMU_OBJEKT_VORHER, WMObjekt),
END_RESPONSE_TABLE;
// clang-format on

namespace {

namespace fs = std::filesystem;
using platform::testing::onDialog;
using platform::testing::pump;
using shell_test::NeuestesBildschirmfoto;

// Drives the frame as a user would: waehle prepares the answer to a file dialog, then befehl sends
// the command that opens it. The answer must be prepared first, because the command does not
// return while its dialog is open.
class DxfRahmenTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DxfDiensteAnmelden();
        // dxfMeldung is a global hook; with the standard function in it, import errors show up as
        // message boxes, whose texts the tests read from meldungen.
        dxfMeldung = DxfStandardMeldung;
    }
    void waehle(const char* vorlage, const fs::path& pfad) {
        // The path is copied into the callback, which runs later, when a temporary passed as pfad
        // no longer exists.
        std::string p = pfad.string();
        onDialog(vorlage, [p](HWND d) {
            SetDlgItemText(d, ID_FNAME, p.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    }
    void befehl(int id) {
        SendMessage(rahmen->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
};

// Exports a scene with one body and reads the same file back into it. The name "Wand" is already
// taken then, so the imported body has to appear as "Wand 1" beside the first.
TEST_F(DxfRahmenTest, ExportAndImportMarkTheSceneChanged) {
    mitSzenenfenstern();
    befehl(105);
    ASSERT_EQ(gemachte().size(), 1u);
    ASSERT_NE(rahmen->Szene, nullptr);
    auto* k = new TNetzKoerper;
    k->SetName("Wand");
    k->AddNetz(new TNetz);
    k->netze->AddDreieck(TVektor(0, 0, 0), TVektor(1, 0, 0), TVektor(0, 1, 0), 0);
    rahmen->Szene->AddKoerper(k);
    // Cleared after building the scene, so that the 1 expected below can only come from the
    // export.
    rahmen->Geaendert = 0;
    const fs::path ziel = tempPath("szene.dxf");
    waehle("#32513", ziel);
    befehl(148);
    ASSERT_TRUE(fs::exists(ziel));
    EXPECT_EQ(rahmen->Geaendert, 1);

    // Import it again: a second body "Wand 1", the scene marked changed, no window left over.
    rahmen->Geaendert = 0;
    // Prepared although no box is expected: one that did appear would be answered instead of
    // blocking the test, and would show in meldungen at the end.
    beantworteMeldungen(IDOK);
    waehle("#32512", ziel);
    befehl(114);
    TKoerper* neu = rahmen->Szene->FindeKoerper("Wand 1");
    ASSERT_NE(neu, nullptr);
    // The scene window is told to draw the new body.
    EXPECT_EQ(gemachte()[0]->empfangen, std::vector<LPARAM>{reinterpret_cast<LPARAM>(neu)});
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 2);
    EXPECT_EQ(rahmen->Geaendert, 1);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(DxfRahmenTest, ADamagedDrawingIsReportedInTheMessageBox) {
    befehl(105);
    const fs::path pfad = tempPath("kaputt.dxf");
    // "acht" stands where a numeric group code belongs. The temporary stream closes at the end of
    // the statement, so the file is complete before the import opens it.
    std::ofstream(pfad) << "0\nSECTION\n2\nENTITIES\n0\nLINE\nacht\nX\n";
    beantworteMeldungen(IDOK);
    waehle("#32512", pfad);
    befehl(114);
    EXPECT_EQ(meldungen, std::vector<std::string>{"Die DXF-Datei ist fehlerhaft!"});
    EXPECT_EQ(rahmen->Szene->AnzahlKoerper(), 0);

    // Without this the second text would be compared together with the first.
    meldungen.clear();
    waehle("#32512", tempPath("fehlt.dxf"));
    befehl(114);
    EXPECT_EQ(meldungen, std::vector<std::string>{"Fehler bei Dateizugriff!"});
}

TEST_F(DxfRahmenTest, TheProgressWindowShowsPhaseAndLineCount) {
    auto* dialog = new TDxfLadeDialog(rahmen);
    ASSERT_NE(app->MakeWindow(dialog), nullptr);
    char text[64];
    GetDlgItemText(dialog->HWindow, 101, text, sizeof text);
    EXPECT_STREQ(text, "-");
    GetDlgItemText(dialog->HWindow, 102, text, sizeof text);
    EXPECT_STREQ(text, "0");
    dialog->SetPhase("Durchsuche ENTITIES-Sektion!");
    // The largest 32-bit unsigned value; printed as a signed number it would show as -1.
    dialog->SetLineCount(4294967295u);
    GetDlgItemText(dialog->HWindow, 101, text, sizeof text);
    EXPECT_STREQ(text, "Durchsuche ENTITIES-Sektion!");
    GetDlgItemText(dialog->HWindow, 102, text, sizeof text);
    EXPECT_STREQ(text, "4294967295");
    char titel[32];
    GetWindowText(dialog->HWindow, titel, sizeof titel);
    EXPECT_STREQ(titel, "Import");
    // The handle is saved first, since the dialog object cannot be asked for it after the delete.
    HWND fenster = dialog->HWindow;
    delete dialog;
    EXPECT_FALSE(IsWindow(fenster));
}

// A picture of the progress window for a reviewer, written only when TESSARUND_SCREENSHOT_DIR
// names a folder; run with QT_QPA_PLATFORM=minimal and QT_DEBUG_BACKINGSTORE=1, which save
// every window drawn as outputNNNN.png in the current directory (the newest is kept).
TEST_F(DxfRahmenTest, Bildschirmfoto) {
    const char* ziel = std::getenv("TESSARUND_SCREENSHOT_DIR");
    if (!ziel || !*ziel) GTEST_SKIP() << "TESSARUND_SCREENSHOT_DIR is not set";
    auto* dialog = new TDxfLadeDialog(rahmen);
    ASSERT_NE(app->MakeWindow(dialog), nullptr);
    dialog->SetPhase("Durchsuche ENTITIES-Sektion!");
    dialog->SetLineCount(113152);
    // Invalidating and updating force a paint now, so there is a picture to look for.
    InvalidateRect(dialog->HWindow, nullptr, TRUE);
    UpdateWindow(dialog->HWindow);
    pump();
    fs::path neuestes = NeuestesBildschirmfoto();
    // Deleted before the assertion, which would leave the function and skip the cleanup.
    delete dialog;
    ASSERT_FALSE(neuestes.empty()) << "no picture saved";
    fs::create_directories(ziel);
    fs::copy_file(neuestes, fs::path(ziel) / "dxf_fortschritt.png",
                  fs::copy_options::overwrite_existing);
}

} // namespace
