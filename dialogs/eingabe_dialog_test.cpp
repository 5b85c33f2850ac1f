// The text and number input dialogs through their templates, answered as a user would.
#include "dialogs/eingabe_dialog.h"

#include <cstring>

#include "dialogs/dialog_test_fixture.h"
#include "dialogs/scroll_edit_dialog.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;
using platform::testing::typeText;

// Opens the two input dialogs from their templates, reads or operates their controls inside an
// onDialog handler, and compares what the caller gets back after ExecDialog returns. The handlers
// copy texts and rectangles into locals, because the windows no longer exist when the checks run.
// Layout is checked by comparing two openings with each other, so no pixel sizes are written down
// here.
class EingabeDialogTest : public DialogTest {};

TEST_F(EingabeDialogTest, OkGivesTheTypedTextAndCancelKeepsTheDefault) {
    struct Fall {
        const char* getippt;
        int knopf;
        int ergebnis;
        const char* puffer;
    };
    const Fall faelle[] = {
        {"Kugel 2", IDOK, IDOK, "Kugel 2"},
        {"Kugel 2", IDCANCEL, IDCANCEL, "Vorgabe"},
        {"", IDOK, IDOK, ""},
    };
    for (const Fall& f : faelle) {
        char puffer[256] = "Vorgabe";
        std::string vorher;
        onDialog("EINGABE1", [&](HWND d) {
            vorher = itemText(d, 111);
            HWND edit = GetDlgItem(d, 111);
            selectAll(edit);
            // Typing an empty text replaces nothing, so the third case needs the default removed
            // explicitly.
            SendMessage(edit, WM_CLEAR, 0, 0);
            typeText(edit, f.getippt);
            clickButton(d, f.knopf);
        });
        int r = app->ExecDialog(new TEingabeDialog(nullptr, 1082, 1083, puffer));
        EXPECT_EQ(vorher, "Vorgabe");
        EXPECT_EQ(r, f.ergebnis) << f.getippt;
        EXPECT_STREQ(puffer, f.puffer);
    }
}

TEST_F(EingabeDialogTest, ThePromptGrowsTheWindowByItsLines) {
    // A missing prompt is one (empty) line: the template size. The long prompt needs more.
    struct Aufbau {
        SIZE client;
        RECT frage, edit, ok;
        std::string titel, frageText;
    };
    // Opens the dialog with the given prompt, measures it and cancels; a is filled by the handler
    // before ExecDialog returns.
    auto oeffne = [this](int frageId) {
        Aufbau a{};
        char puffer[256] = "";
        onDialog("EINGABE1", [&a](HWND d) {
            a.client = clientSize(d);
            a.frage = itemRect(d, 101);
            a.edit = itemRect(d, 111);
            a.ok = itemRect(d, IDOK);
            a.titel = windowText(d);
            a.frageText = itemText(d, 101);
            EndDialog(d, IDCANCEL);
        });
        app->ExecDialog(new TEingabeDialog(nullptr, 1082, frageId, puffer));
        return a;
    };
    Aufbau kurz = oeffne(9999);
    Aufbau lang = oeffne(1083);
    EXPECT_EQ(lang.titel, resourceString(1082));
    EXPECT_EQ(lang.frageText, resourceString(1083));
    int zeile = kurz.frage.bottom - kurz.frage.top;
    int wachstum = lang.client.cy - kurz.client.cy;
    // Stops the test when nothing grew: 0 is a multiple of any line height, so the remaining
    // checks would pass without proving anything.
    ASSERT_GT(wachstum, 0);
    EXPECT_EQ(wachstum % zeile, 0);
    // With lines of 16 pixels and a prompt of three lines, the growth is 32 and the prompt 48
    // pixels high, while the edit and the Ok button sit 32 lower.
    EXPECT_EQ(lang.frage.bottom - lang.frage.top, zeile + wachstum);
    EXPECT_EQ(lang.edit.top, kurz.edit.top + wachstum);
    EXPECT_EQ(lang.ok.top, kurz.ok.top + wachstum);
}

TEST_F(EingabeDialogTest, NumberInputShowsTheClampedValueAndWritesItOnlyOnOk) {
    struct Fall {
        int minimum, maximum;
        int16_t wert;
        const char* getippt; // null: only press the button
        int knopf;
        const char* gezeigt;
        int16_t danach;
    };
    // With the range 2 to 50, 70 is shown as 50 and -3 as 2, and Ok alone writes that corrected
    // value back. A typed 31 reaches wert after Ok, but after Cancel the 7 stays.
    const Fall faelle[] = {
        {2, 50, 7, nullptr, IDOK, "7", 7},  {2, 50, 70, nullptr, IDOK, "50", 50},
        {2, 50, -3, nullptr, IDOK, "2", 2}, {2, 50, 7, "31", IDOK, "7", 31},
        {2, 50, 7, "31", IDCANCEL, "7", 7},
    };
    for (const Fall& f : faelle) {
        int16_t wert = f.wert;
        std::string gezeigt, titel, gruppe, minLabel, maxLabel;
        onDialog("SCROLLEDITDIALOG", [&](HWND d) {
            gezeigt = itemText(d, 102);
            titel = windowText(d);
            gruppe = itemText(d, 101);
            minLabel = itemText(d, 104);
            maxLabel = itemText(d, 105);
            if (f.getippt) {
                HWND edit = GetDlgItem(d, 102);
                selectAll(edit);
                typeText(edit, f.getippt);
            }
            clickButton(d, f.knopf);
        });
        app->ExecDialog(new TScrollEditDialog(nullptr, 1082, 1308, f.minimum, f.maximum, &wert));
        EXPECT_EQ(gezeigt, f.gezeigt) << f.wert;
        // getippt may be null, and a null char pointer must not be streamed.
        EXPECT_EQ(wert, f.danach) << f.wert << " " << (f.getippt ? f.getippt : "");
        EXPECT_EQ(titel, resourceString(1082));
        EXPECT_EQ(gruppe, resourceString(1308));
        EXPECT_EQ(minLabel, std::to_string(f.minimum));
        EXPECT_EQ(maxLabel, std::to_string(f.maximum));
    }
}

} // namespace
