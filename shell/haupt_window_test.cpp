// The frame: mode switch, greying, the close check and the project commands on scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "dialogs/einstellungen.h"
#include "model/szene.h"
#include "platform/owl/file_dialog.h"
#include "platform/testing/file_trials.h"
#include "shell/modus_speedbars.h"
#include "shell/shell_test_fixture.h"
#include "shell/statuszeile.h"

// clang-format off
DEFINE_RESPONSE_TABLE(shell_test::TProbeAnsicht, TAnsichtWindow)
    RESPONSE(WMU_OBJEKT_VORHER, WMObjekt),
END_RESPONSE_TABLE;
// clang-format on

namespace {

namespace fs = std::filesystem;
using namespace shell_test;
using platform::testing::onDialog;
using platform::testing::pump;

using RahmenTest = ShellTest;

// Gives an empty string for a window without text, because the buffer starts empty; text longer
// than 299 characters comes back cut.
std::string fensterText(HWND hwnd) {
    char text[300] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Reads in binary mode so that two files compare byte for byte. A file that can't be opened gives
// an empty string, just as an empty file does.
std::string inhalt(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST_F(RahmenTest, StartShowsTheNoDocumentMenuWithItsGreyedCommandsAndTheStartBar) {
    HMENU menu = GetMenu(rahmen->HWindow);
    ASSERT_NE(menu, 0);
    // GetMenuState returns -1 when no item of the menu has the id, so this proves that the item is
    // there, not what state it is in.
    EXPECT_NE(GetMenuState(menu, 399, MF_BYCOMMAND), static_cast<UINT>(-1));
    for (UINT befehl : {24339u, 107u, 108u, 113u})
        EXPECT_TRUE(menuGrau(befehl)) << befehl;
    for (UINT befehl : {105u, 131u, 24340u})
        EXPECT_FALSE(menuGrau(befehl)) << befehl;
    auto* bar = dynamic_cast<TStartSpeedBar*>(rahmen->SpeedBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Anzahl, 3);
    RECT r;
    GetWindowRect(bar->HWindow, &r);
    EXPECT_EQ(r.right - r.left, 72);
    EXPECT_EQ(r.bottom - r.top, 24);
    int i;
    // FindButton returns 1 when the bar has the command and leaves the button's position in i; the
    // first button is at 0, so the last of three is at 2.
    EXPECT_EQ(bar->FindButton(105, i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(bar->FindButton(24340, i), 1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(fensterText(rahmen->HWindow), "Velorin");
}

TEST_F(RahmenTest, EachModeLoadsItsMenuAndItsBar) {
    struct Fall {
        int modus;
        UINT befehlImMenu; // a command only that mode's menu has
        int knoepfe;
        bool (*istBar)(TSpeedBar*);
    };
    // The modes run one after another on the same frame, so each row also checks that the bar of
    // the row before was replaced. Mode 7 has no row because the frame rejects it. knoepfe counts
    // separators too: of the 14 entries in mode 2, 12 are commands and 2 are separators.
    const Fall faelle[] = {
        {1, 399, 3, [](TSpeedBar* b) { return dynamic_cast<TStartSpeedBar*>(b) != nullptr; }},
        {2, 258, 14, [](TSpeedBar* b) { return dynamic_cast<TSzeneSpeedBar*>(b) != nullptr; }},
        {3, 246, 13, [](TSpeedBar* b) { return dynamic_cast<TNetzSpeedBar*>(b) != nullptr; }},
        {4, 253, 14, [](TSpeedBar* b) { return dynamic_cast<TSpline2DSpeedBar*>(b) != nullptr; }},
        {5, 274, 16, [](TSpeedBar* b) { return dynamic_cast<TSpline3DSpeedBar*>(b) != nullptr; }},
        {6, 183, 10, [](TSpeedBar* b) { return dynamic_cast<TKameraSpeedBar*>(b) != nullptr; }},
        {8, 288, 2, [](TSpeedBar* b) { return dynamic_cast<TScriptSpeedBar*>(b) != nullptr; }},
        {9, 284, 7, [](TSpeedBar* b) { return dynamic_cast<TSzeneScriptSpeedBar*>(b) != nullptr; }},
    };
    for (const Fall& f : faelle) {
        // The mode travels in lParam; wParam is 0. SendMessage returns only after the frame has
        // handled it, so menu and bar can be looked at right away.
        SendMessage(rahmen->HWindow, WMU_MODUS, 0, f.modus);
        HMENU menu = GetMenu(rahmen->HWindow);
        EXPECT_NE(GetMenuState(menu, f.befehlImMenu, MF_BYCOMMAND), static_cast<UINT>(-1))
            << f.modus;
        ASSERT_NE(rahmen->SpeedBar, nullptr);
        // The concrete class is checked as well as the count, because modes 2 and 4 both have 14
        // entries.
        EXPECT_TRUE(f.istBar(rahmen->SpeedBar)) << f.modus;
        EXPECT_EQ(rahmen->SpeedBar->Anzahl, f.knoepfe) << f.modus;
        EXPECT_TRUE(IsWindowVisible(rahmen->SpeedBar->HWindow)) << f.modus;
        EXPECT_EQ(GetParent(rahmen->SpeedBar->HWindow), rahmen->HWindow);
    }
    // Mode 9 lacks the scene-mode items that change bodies.
    EXPECT_EQ(GetMenuState(GetMenu(rahmen->HWindow), 109, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(RahmenTest, AnUndefinedModeKeepsMenuAndBarAndSaysSo) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    HMENU menu = GetMenu(rahmen->HWindow);
    TSpeedBar* bar = rahmen->SpeedBar;
    // One value below the first mode, the gap between 8 and 6, and one value above the last mode.
    for (int modus : {0, 7, 10}) {
        std::string titel, text;
        // The handler has to be in place before the mode is sent: the message box is modal, so
        // SendMessage doesn't return until the handler has ended it.
        onDialog("MessageBox", [&](HWND box) {
            titel = fensterText(box);
            // The message text sits in some child control of the box. The texts of all children
            // are joined and searched, so the test doesn't depend on the order of the controls.
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                text += fensterText(c) + "|";
            EndDialog(box, IDOK);
        });
        SendMessage(rahmen->HWindow, WMU_MODUS, 0, modus);
        EXPECT_EQ(titel, "Fehler!") << modus;
        EXPECT_NE(text.find("Undefinierter Zustandsmodus!"), std::string::npos) << text;
        // Menu and bar are compared by identity, not by content: a rejected mode must leave the
        // very same objects in place.
        EXPECT_EQ(GetMenu(rahmen->HWindow), menu);
        EXPECT_EQ(rahmen->SpeedBar, bar);
    }
}

TEST_F(RahmenTest, GreyAndEnableReachMenuAndBar) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    TSpeedBar* bar = rahmen->SpeedBar;
    int i;
    // An ASSERT, since i is used as an index into Knoepfe below and means nothing when the button
    // isn't found.
    ASSERT_EQ(bar->FindButton(110, i), 1);
    SendMessage(rahmen->HWindow, WMU_BEFEHL_GRAU, 0, 110);
    EXPECT_TRUE(menuGrau(110));
    EXPECT_EQ(bar->Knoepfe[i].Aktiv, 0);
    SendMessage(rahmen->HWindow, WMU_BEFEHL_AKTIV, 0, 110);
    EXPECT_FALSE(menuGrau(110));
    EXPECT_EQ(bar->Knoepfe[i].Aktiv, 1);

    // Command 0 is no button's command: the separators stay as they are.
    SendMessage(bar->HWindow, WMU_BEFEHL_GRAU, 0, 0);
    int trenner = 0;
    // Separators are the entries with command 0, so a search for command 0 would hit them. The
    // count of 2 after the loop makes sure that the loop really had separators to check.
    for (int k = 0; k < bar->Anzahl; ++k) {
        if (bar->Knoepfe[k].Befehl != 0) continue;
        ++trenner;
        EXPECT_EQ(bar->Knoepfe[k].Aktiv, 1) << k;
    }
    EXPECT_EQ(trenner, 2);
}

TEST_F(RahmenTest, CommandsWithoutTheirSubsystemAreGreyed) {
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    // Each of these commands depends on one pointer in rahmenDienste, for example 178 on
    // kameraFenster and 195 on scriptFenster. With the pointer null, the mode switch must grey the
    // command in the menu it has just loaded.
    for (UINT befehl : {178u, 258u, 284u, 109u, 151u, 150u, 152u, 114u, 148u, 195u})
        EXPECT_TRUE(menuGrau(befehl)) << befehl;
    int i;
    // i keeps the position of 109 for the second check at the end of the test, after the attempt
    // to enable it.
    ASSERT_EQ(rahmen->SpeedBar->FindButton(109, i), 1);
    EXPECT_EQ(rahmen->SpeedBar->Knoepfe[i].Aktiv, 0);
    EXPECT_FALSE(menuGrau(110)); // answered by the scene window itself
    // A scene window that enables them (as its light state does for 151) leaves them greyed.
    for (UINT befehl : {151u, 109u})
        SendMessage(rahmen->HWindow, WMU_BEFEHL_AKTIV, 0, befehl);
    EXPECT_TRUE(menuGrau(151));
    EXPECT_TRUE(menuGrau(109));
    EXPECT_EQ(rahmen->SpeedBar->Knoepfe[i].Aktiv, 0);
}

TEST_F(RahmenTest, ShowHintPutsTheTextIntoTheStatusLineAndClearsIt) {
    // The coordinates go in before the hints, to show that clearing the text leaves them alone.
    // All three values are exact in binary floating point, so they can be compared with ==.
    double xyz[3] = {1.5, -20, 4096.5};
    SendMessage(rahmen->HWindow, WMU_KOORDINATEN, 0, reinterpret_cast<LPARAM>(xyz));
    SendMessage(rahmen->HWindow, wmShowHint, 0, reinterpret_cast<LPARAM>("Ein Hinweis"));
    EXPECT_STREQ(rahmen->Statuszeile->Text, "Ein Hinweis");
    // A null lParam stands for "no hint" and has to end as an empty text.
    SendMessage(rahmen->HWindow, wmShowHint, 0, 0);
    EXPECT_STREQ(rahmen->Statuszeile->Text, "");
    EXPECT_EQ(rahmen->Statuszeile->Koordinaten[0], 1.5);
    EXPECT_EQ(rahmen->Statuszeile->Koordinaten[1], -20);
    EXPECT_EQ(rahmen->Statuszeile->Koordinaten[2], 4096.5);

    // A text of 100 characters is cut to its first 79 in the status line.
    std::string lang(100, 'a');
    SendMessage(rahmen->HWindow, wmShowHint, 0, reinterpret_cast<LPARAM>(lang.c_str()));
    EXPECT_EQ(std::string(rahmen->Statuszeile->Text), lang.substr(0, 79));
}

TEST_F(RahmenTest, StatusLineAndClientFollowTheFrameSize) {
    RECT c;
    GetClientRect(rahmen->HWindow, &c);
    RECT s, m;
    GetWindowRect(rahmen->Statuszeile->HWindow, &s);
    GetWindowRect(rahmen->ClientWnd->HWindow, &m);
    // GetWindowRect gives screen coordinates, so the top left corners are converted to the frame's
    // client area before they are compared. Widths and heights are the same in both systems and
    // need no conversion.
    POINT sOben{s.left, s.top}, mOben{m.left, m.top};
    ScreenToClient(rahmen->HWindow, &sOben);
    ScreenToClient(rahmen->HWindow, &mOben);
    // The three areas must meet without a gap. With a client area 400 high, the MDI client starts
    // at 24 below the bar and is 400 - 45 = 355 high, so it ends at 379, where the status line
    // starts. That line is 22 high and so reaches one pixel past the lower edge.
    EXPECT_EQ(sOben.y, c.bottom - 21);
    EXPECT_EQ(s.bottom - s.top, 22);
    EXPECT_EQ(s.right - s.left, c.right);
    EXPECT_EQ(mOben.y, 24);
    EXPECT_EQ(m.bottom - m.top, c.bottom - 45);
}

TEST_F(RahmenTest, CloseCheckAsksOnlyForAChangedSceneWithoutScriptWindow) {
    struct Fall {
        bool szene, geaendert, script;
        int antwort;
        bool gefragt, schliesst;
    };
    // A question is expected only when a scene exists, is changed and no script window is open.
    // The rows without a question still have IDCANCEL as the answer, so a question asked by
    // mistake would also keep the frame open and fail the row twice.
    const Fall faelle[] = {
        {false, false, false, IDCANCEL, false, true}, {true, false, false, IDCANCEL, false, true},
        {true, true, false, IDCANCEL, true, false},   {true, true, false, IDOK, true, true},
        {true, true, true, IDCANCEL, false, true},
    };
    TWindow scriptAttrappe(nullptr, "Skript");
    for (const Fall& f : faelle) {
        // The frame owns the scene, so the one from the previous row is deleted before the pointer
        // is replaced. In the first row it is null, which delete accepts.
        delete rahmen->Szene;
        rahmen->Szene = f.szene ? new TSzene(app.get()) : nullptr;
        rahmen->Geaendert = f.geaendert ? 1 : 0;
        offenesScriptfenster = f.script ? &scriptAttrappe : nullptr;
        meldungen.clear();
        // A row without a question leaves its handler unused. It is removed here so that the next
        // row gets its own answer.
        platform::clearModalHandlers();
        beantworteMeldungen(f.antwort);
        EXPECT_EQ(rahmen->CanClose() != 0, f.schliesst);
        EXPECT_EQ(meldungen.size(), f.gefragt ? 1u : 0u);
        if (f.gefragt) {
            EXPECT_EQ(meldungen[0], "Szene verwerfen?");
        }
    }
    // The global must not keep pointing at the dummy, which is destroyed when this test ends.
    offenesScriptfenster = nullptr;
}

// Close and New have to close all children before they touch the scene. When one child refuses,
// the scene, the window and the frame must stay as they were; once it agrees, the same Close goes
// through.
TEST_F(RahmenTest, AChildThatRefusesToCloseStopsCloseNewAndTheFrame) {
    mitSzenenfenstern();
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    pump();
    ASSERT_EQ(gemachte().size(), 1u);
    TSzene* szene = rahmen->Szene;
    ASSERT_NE(szene, nullptr);
    // From here on the scene window answers the close check with no.
    gemachte()[0]->erlaubt = false;

    EXPECT_FALSE(rahmen->CanClose());
    SendMessage(rahmen->HWindow, WM_COMMAND, 113, 0); // Close
    EXPECT_EQ(rahmen->Szene, szene);
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0); // New
    EXPECT_EQ(rahmen->Szene, szene);
    // Still one window: the refused New neither replaced the scene nor opened a second view.
    EXPECT_EQ(gemachte().size(), 1u);

    gemachte()[0]->erlaubt = true;
    SendMessage(rahmen->HWindow, WM_COMMAND, 113, 0);
    EXPECT_EQ(rahmen->Szene, nullptr);
    EXPECT_EQ(rahmen->ActiveChild, nullptr);
    // Without a scene, Save is grey again, as it was at start.
    EXPECT_TRUE(menuGrau(107));
}

TEST_F(RahmenTest, BroadcastsSkipChildrenDestroyedDuringTheWalk) {
    mitSzenenfenstern();
    // New makes the first window on the scene, and the two CM_CREATECHILD commands add one each,
    // which gives the three children of the walk.
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
    SendMessage(rahmen->HWindow, WM_COMMAND, CM_CREATECHILD, 0);
    pump();
    ASSERT_EQ(gemachte().size(), 3u);
    TProbeAnsicht* a = gemachte()[0];
    TProbeAnsicht* b = gemachte()[1];
    TProbeAnsicht* c = gemachte()[2];
    // The first receiver closes the second one.
    bool bZu = false;
    // Runs while a is handling the broadcast, so b disappears in the middle of the walk over the
    // child list. The flag is needed because a receives a second broadcast later, when b may no
    // longer be used.
    a->beimEmpfang = [&] {
        if (!bZu) {
            bZu = true;
            b->ShutDownWindow();
        }
    };
    // The 42 is only a marker that the receivers record. Nothing is checked on b, since it is gone
    // by then; that c still receives the value shows that the walk went on past the gap.
    AnKinderSenden(rahmen, WMU_OBJEKT_VORHER, 42);
    EXPECT_EQ(a->empfangen, std::vector<LPARAM>{42});
    EXPECT_EQ(c->empfangen, std::vector<LPARAM>{42});

    // The view's broadcast leaves out its sender; a view without the flag sends nothing.
    c->SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, 7);
    EXPECT_EQ(a->empfangen, (std::vector<LPARAM>{42, 7}));
    EXPECT_EQ(c->empfangen, std::vector<LPARAM>{42});
    // With Rundsenden at 0 the view keeps its changes to itself, so the 8 never arrives at a,
    // whose list stays at two entries.
    c->Rundsenden = 0;
    c->SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 0, 8);
    EXPECT_EQ(a->empfangen.size(), 2u);
}

TEST_F(RahmenTest, DisplayModeCommandMovesTheCheckMarkToTheActiveView) {
    mitSzenenfenstern();
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2); // what the scene window sends
    pump();
    SendMessage(rahmen->HWindow, WM_COMMAND, 176, 0);
    pump();
    auto* aktiv = dynamic_cast<TAnsichtWindow*>(rahmen->ActiveChild);
    ASSERT_NE(aktiv, nullptr);
    EXPECT_EQ(aktiv->Darstellungsmodus, 176);
    HMENU menu = GetMenu(rahmen->HWindow);
    // The display modes exclude one another: after 176, none of the other four may still carry a
    // check mark.
    for (UINT id : {175u, 177u, 199u, 200u})
        EXPECT_FALSE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) << id;
    EXPECT_TRUE(GetMenuState(menu, 176, MF_BYCOMMAND) & MF_CHECKED);

    // An MDI child drives the frame's current bar; any other view its own one.
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 3);
    EXPECT_EQ(aktiv->GetSpeedBar(), rahmen->SpeedBar);
    // This view has no parent and so is not an MDI child. It starts without a bar and uses only
    // the one it is given through SetSpeedBar.
    TAnsichtWindow frei(nullptr, "frei", 0);
    EXPECT_EQ(frei.GetSpeedBar(), nullptr);
    EXPECT_EQ(frei.SetSpeedBar(rahmen->SpeedBar), nullptr);
    EXPECT_EQ(frei.GetSpeedBar(), rahmen->SpeedBar);
}

// ---- Scene files ---------------------------------------------------------------------------

class DateiTest : public ShellTest {
protected:
    // Answers the next file dialog of the template with the path.
    void waehle(const char* vorlage, const fs::path& pfad) {
        // The path is turned into a string and copied into the handler, because the handler runs
        // only when the dialog opens, after this method has returned.
        std::string p = pfad.string();
        onDialog(vorlage, [p](HWND d) {
            SetDlgItemText(d, ID_FNAME, p.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    }
    void neu() {
        SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
        // Commands are partly posted on by the frame, so the queue is emptied before a test looks
        // at the result.
        pump();
    }
    void befehl(int id) {
        SendMessage(rahmen->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
};

TEST_F(DateiTest, SaveAddsTheExtensionAndKeepsOneBackupOfThePreviousFile) {
    // Answers any message box with Ok, so an unexpected one can't block the test; it is recorded
    // and found by the last check.
    beantworteMeldungen(IDOK);
    neu();
    ASSERT_NE(rahmen->Szene, nullptr);
    // Without a scene window the frame's own commands still follow the new scene.
    EXPECT_FALSE(menuGrau(107));
    EXPECT_FALSE(menuGrau(113));
    // Set by hand, so that the 0 after the save proves that the save cleared it.
    rahmen->Geaendert = 1;
    // Save has no file name yet and therefore opens the file dialog. The name is given without an
    // extension to check that ".szn" is added.
    waehle("#32513", tempPath("haus"));
    befehl(107);
    fs::path ziel = tempPath("haus.szn"), bak = tempPath("haus.bak");
    ASSERT_TRUE(fs::exists(ziel));
    EXPECT_FALSE(fs::exists(bak));
    EXPECT_EQ(rahmen->Geaendert, 0);
    EXPECT_EQ(fensterText(rahmen->HWindow), "Velorin / " + ziel.string());
    EXPECT_EQ(inhalt(ziel).substr(0, 8), "SZN 2.03");

    // The second save keeps the first file as the backup; a third replaces that backup.
    std::string erster = inhalt(ziel);
    // A different scene name makes the contents of each save differ, so the backup shows which
    // save it came from. The file name is known by now, so no dialog comes up.
    rahmen->Szene->SetName("Zweite");
    befehl(107);
    EXPECT_EQ(inhalt(bak), erster);
    std::string zweiter = inhalt(ziel);
    EXPECT_NE(zweiter, erster);
    rahmen->Szene->SetName("Dritte");
    befehl(107);
    // Only one generation is kept: after the third save the backup holds the second content, and
    // the first is gone.
    EXPECT_EQ(inhalt(bak), zweiter);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(DateiTest, AFailedWriteKeepsTheOldFileAndReports1577) {
    beantworteMeldungen(IDOK);
    neu();
    fs::path ziel = tempPath("haus.szn");
    waehle("#32513", ziel);
    befehl(107);
    std::string alt = inhalt(ziel);
    // A narrow mode is set on purpose. Saving goes through a temporary file that takes the place
    // of the old one, so the mode would be lost if it weren't carried over; the end of the test
    // checks it.
    ASSERT_EQ(::chmod(ziel.c_str(), 0600), 0);
    // The disk fills up while the new content is written.
    rahmen->Szene->SetName("Anders");
    rahmen->Geaendert = 1;
    {
        // While this object lives, files can't grow past 64 bytes, so writing the scene fails
        // halfway. The inner block ends the limit before the test goes on.
        platform::testing::FileSizeLimit voll(64);
        befehl(107);
    }
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Fehler beim Schreiben (evtl. voller Datenträger)!");
    EXPECT_EQ(inhalt(ziel), alt);
    // The old file becomes the backup only after a good write, so a failed first overwrite must
    // not leave one.
    EXPECT_FALSE(fs::exists(tempPath("haus.bak")));
    // The scene still counts as changed, otherwise it could be closed later without a question and
    // the changes would be lost.
    EXPECT_EQ(rahmen->Geaendert, 1);

    // Save as onto another name that cannot be written keeps the old name.
    waehle("#32513", tempPath("c.szn"));
    {
        platform::testing::FileSizeLimit voll(64);
        befehl(108);
    }
    EXPECT_EQ(meldungen.size(), 2u);
    EXPECT_FALSE(fs::exists(tempPath("c.szn")));
    // The new name is taken over only after a good write, so a following Save still goes to the
    // old file.
    EXPECT_EQ(std::string(rahmen->Dateiname), ziel.string());

    // Nothing but the scene file was left behind; a save that succeeds keeps its mode.
    std::vector<std::string> dateien;
    // Lists everything in the directory except .ini and .lock files, so a temporary file left by
    // either failed write would show up.
    for (const auto& e : fs::directory_iterator(ziel.parent_path()))
        if (e.path().extension() != ".ini" && e.path().extension() != ".lock")
            dateien.push_back(e.path().filename().string());
    EXPECT_EQ(dateien, std::vector<std::string>{"haus.szn"});
    // The limit is gone and the name was kept, so this Save writes without a dialog. The message
    // count stays at 2, and the old content moves into the backup.
    befehl(107);
    EXPECT_EQ(meldungen.size(), 2u);
    EXPECT_NE(inhalt(ziel), alt);
    EXPECT_EQ(inhalt(tempPath("haus.bak")), alt);
    struct stat st;
    ASSERT_EQ(::stat(ziel.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: 0100600 & 07777 is 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(DateiTest, SaveAsKeepsAnExistingBackupAndOverwritesTheTarget) {
    beantworteMeldungen(IDOK);
    neu();
    fs::path ziel = tempPath("b.szn"), bak = tempPath("b.bak");
    // Each stream is a temporary that is closed at the end of its statement, so both files are
    // complete before the frame touches them.
    std::ofstream(bak) << "alte Sicherung";
    std::ofstream(ziel) << "altes Ziel";
    waehle("#32513", ziel);
    befehl(108);
    // Save as leaves an existing backup alone, unlike Save, even though the target with the same
    // base name is overwritten.
    EXPECT_EQ(inhalt(bak), "alte Sicherung");
    EXPECT_EQ(inhalt(ziel).substr(0, 8), "SZN 2.03");
    EXPECT_EQ(std::string(rahmen->Dateiname), ziel.string());

    // Cancelled while the project has no name: the name stays empty, Save asks again.
    neu();
    onDialog("#32513", [](HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
    befehl(108);
    EXPECT_EQ(rahmen->Dateiname[0], '\0');
    // Counts how often the dialog opens. Save on a project without a name has to ask exactly once,
    // and a cancel must not make it ask again.
    int gefragt = 0;
    onDialog("#32513", [&gefragt](HWND d) {
        ++gefragt;
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    befehl(107);
    EXPECT_EQ(gefragt, 1);
}

TEST_F(DateiTest, OpenReadsASceneAndRefusesAFileThatIsNone) {
    beantworteMeldungen(IDOK);
    mitSzenenfenstern();
    neu();
    // The name marks the scene, so that after reopening it is clear that the content came from the
    // file.
    rahmen->Szene->SetName("Gespeichert");
    fs::path ziel = tempPath("s.szn");
    waehle("#32513", ziel);
    befehl(108);
    befehl(113); // Close
    EXPECT_EQ(rahmen->Szene, nullptr);
    EXPECT_EQ(fensterText(rahmen->HWindow), "Velorin");

    waehle("#32512", ziel);
    befehl(131);
    ASSERT_NE(rahmen->Szene, nullptr);
    EXPECT_STREQ(rahmen->Szene->name, "Gespeichert");
    EXPECT_EQ(fensterText(rahmen->HWindow), "Velorin / " + ziel.string());
    // Opening a file also makes a scene window, not only the scene.
    EXPECT_NE(rahmen->ActiveChild, nullptr);

    fs::path kaputt = tempPath("kaputt.szn");
    std::ofstream(kaputt) << "keine Szene";
    waehle("#32512", kaputt);
    befehl(131);
    // The previous scene was closed before the bad file was read, so a failed open doesn't bring
    // it back: the frame ends with no scene, no child, the plain title and the start bar.
    EXPECT_EQ(rahmen->Szene, nullptr);
    // Must stop the test when there is no message, because back() on an empty vector is undefined.
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen.back(), "Fehler bei Dateizugriff!");
    EXPECT_EQ(fensterText(rahmen->HWindow), "Velorin");
    EXPECT_TRUE(dynamic_cast<TStartSpeedBar*>(rahmen->SpeedBar) != nullptr);
    EXPECT_EQ(rahmen->ActiveChild, nullptr);
}

TEST_F(DateiTest, NewOpenAndCloseAskBeforeDroppingAChangedScene) {
    neu();
    TSzene* alt = rahmen->Szene;
    rahmen->Geaendert = 1;
    // The flag set above serves all three commands, since a cancelled question leaves it as it is.
    // No file dialog is answered here: Open has to ask about the changed scene before it lets the
    // user choose a file.
    for (int id : {105, 131, 113}) {
        meldungen.clear();
        platform::clearModalHandlers();
        beantworteMeldungen(IDCANCEL);
        befehl(id);
        EXPECT_EQ(rahmen->Szene, alt) << id;
        ASSERT_EQ(meldungen.size(), 1u) << id;
        EXPECT_EQ(meldungen[0], "Szene verwerfen?");
    }
}

} // namespace

namespace {

TEST_F(RahmenTest, FrameDialogsOpenOnTheirTemplates) {
    struct Fall {
        int befehl;
        const char* vorlage;
        const char* titel;
    };
    // A null title means that the title isn't checked.
    const Fall faelle[] = {
        {399, "ABOUT", "Über Velorin"},
        {212, "PFADE", nullptr},
        {106, "MessageBox", "Sorry"},
    };
    for (const Fall& f : faelle) {
        std::string titel;
        bool offen = false;
        onDialog(f.vorlage, [&](HWND d) {
            offen = true;
            titel = fensterText(d);
            // The two dialogs are cancelled so that nothing is taken over; the message box of 106
            // is ended with Ok.
            SendMessage(d, WM_COMMAND, f.befehl == 106 ? IDOK : IDCANCEL, 0);
        });
        SendMessage(rahmen->HWindow, WM_COMMAND, static_cast<WPARAM>(f.befehl), 0);
        pump();
        EXPECT_TRUE(offen) << f.befehl;
        if (f.titel) {
            EXPECT_EQ(titel, f.titel) << f.befehl;
        }
    }
    // A handler still waiting would mean that one of the dialogs never opened.
    EXPECT_EQ(platform::pendingModalHandlers(), 0);
}

TEST_F(RahmenTest, MarkingModeGoesToTheSettingsTheViewsAndTheCheckMarks) {
    mitSzenenfenstern();
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    pump();
    // Records the messages of the first scene window, so the test can show that the change reaches
    // the views exactly once.
    platform::testing::MessageLog log({gemachte()[0]->HWindow});
    SendMessage(rahmen->HWindow, WM_COMMAND, 191, 0);
    EXPECT_EQ(einstellungen->Markierungsweise, 191);
    EXPECT_EQ(log.count(WMU_MARKIERUNG_GEAENDERT), 1);
    HMENU menu = GetMenu(rahmen->HWindow);
    EXPECT_TRUE(GetMenuState(menu, 191, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 171, MF_BYCOMMAND) & MF_CHECKED);
    // A fresh menu of the mode gets the marks again.
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    EXPECT_TRUE(GetMenuState(GetMenu(rahmen->HWindow), 191, MF_BYCOMMAND) & MF_CHECKED);

    // Written back to the profile when the application ends.
    app.reset();
    char wert[32] = "";
    // The default is empty, so a key that was never written fails the comparison. The mode is
    // stored as a word, not as a number: 191 becomes "Pivot".
    GetProfileString("Tessarund", "Markierungsweise", "", wert, sizeof wert);
    EXPECT_STREQ(wert, "Pivot");
}

} // namespace

namespace {

TEST_F(RahmenTest, TheAnimationModeNeedsAScene) {
    // Static, because the service is a plain function pointer and a lambda with captures can't be
    // turned into one. It keeps its value between runs, hence the reset.
    static int fenster;
    fenster = 0;
    rahmenDienste.scriptFenster = [](THauptWindow*, TSzene* szene) -> TWindowsObject* {
        EXPECT_NE(szene, nullptr);
        ++fenster;
        return nullptr;
    };
    // The scene mode's menu without a scene: 195 is grey and does nothing.
    ASSERT_EQ(rahmen->Szene, nullptr);
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    EXPECT_TRUE(menuGrau(195));
    // Sending the command directly goes round the grey menu item, so the handler itself must also
    // refuse to work without a scene.
    SendMessage(rahmen->HWindow, WM_COMMAND, 195, 0);
    pump();
    EXPECT_EQ(fenster, 0);

    // With a scene it opens the script window.
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    // No scene window is installed that would announce its mode, so the test sends the mode
    // itself. This reloads the menu, now with a scene present, and 195 stays enabled.
    SendMessage(rahmen->HWindow, WMU_MODUS, 0, 2);
    EXPECT_FALSE(menuGrau(195));
    SendMessage(rahmen->HWindow, WM_COMMAND, 195, 0);
    pump();
    EXPECT_EQ(fenster, 1);
}

TEST_F(RahmenTest, OneCameraWindowTakesTheCameraModeAndItsDisplayModeGoesBack) {
    mitSzenenfenstern();
    static int kameras;
    kameras = 0;
    rahmenDienste.kameraFenster = [](THauptWindow* r, TSzene*) -> TAnsichtWindow* {
        ++kameras;
        return new TProbeAnsicht(r);
    };
    // Set before the window opens, because a new camera window starts with the display mode from
    // the settings.
    einstellungen->Darstellungsmodus = 199;
    SendMessage(rahmen->HWindow, WM_COMMAND, 105, 0);
    SendMessage(rahmen->HWindow, WM_COMMAND, 178, 0);
    // The second command has to find the open window through Kamerafenster instead of making
    // another, so the counter stays at 1.
    SendMessage(rahmen->HWindow, WM_COMMAND, 178, 0);
    pump();
    EXPECT_EQ(kameras, 1);
    ASSERT_NE(rahmen->Kamerafenster, nullptr);
    EXPECT_EQ(rahmen->Kamerafenster->Darstellungsmodus, 199);

    // With the camera window active the display mode is the settings' camera mode.
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, rahmen->Kamerafenster->HWindow, 0);
    SendMessage(rahmen->HWindow, WM_COMMAND, 177, 0);
    EXPECT_EQ(einstellungen->Darstellungsmodus, 177);
    // With a scene window active it is not.
    SendMessage(rahmen->ClientWnd->HWindow, WM_MDIACTIVATE, gemachte()[0]->HWindow, 0);
    SendMessage(rahmen->HWindow, WM_COMMAND, 200, 0);
    // The 200 goes only to the active scene window; the settings keep 177, the last mode chosen
    // while the camera window was active.
    EXPECT_EQ(einstellungen->Darstellungsmodus, 177);
    EXPECT_EQ(gemachte()[0]->Darstellungsmodus, 200);

    // Sent by hand here. The frame has to forget the window on this message, or the pointer would
    // outlive it.
    SendMessage(rahmen->HWindow, WMU_KAMERAFENSTER_ZU, 0, 0);
    EXPECT_EQ(rahmen->Kamerafenster, nullptr);
}

} // namespace
