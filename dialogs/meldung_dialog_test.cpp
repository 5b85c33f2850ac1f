// The message box through its template: results, pictures and the growth rule.
#include "dialogs/meldung_dialog.h"

#include <cstring>
#include <functional>
#include <vector>

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;
using platform::testing::onDialog;

class MeldungDialogTest : public DialogTest {};

// What the dialog looked like when it opened.
struct Aufbau {
    // client is the size the window really has, vorlage the size worked out from the template's
    // 180 x 76 units. They agree as long as the dialog has not grown.
    SIZE client{};
    SIZE vorlage{};
    RECT text{}, rahmen{}, trenner{}, ok{}, cancel{}, bild{};
    bool bildDa = false;
    std::string gezeigt;
};

// Opens the dialog, records its layout and closes it again. The handler has to be registered
// before ExecDialog, which returns only when the dialog has ended. It runs after SetupWindow's
// changes, so the rectangles show the finished layout, and it may write to the local a because the
// call is still in progress.
Aufbau oeffne(TApplication& app, TMeldungDialog* dialog, int* ergebnis = nullptr) {
    Aufbau a;
    onDialog("MELDUNG1", [&a](HWND d) {
        a.client = clientSize(d);
        a.vorlage = templateSize(d, 180, 76);
        a.text = itemRect(d, 101);
        a.rahmen = itemRect(d, 102);
        a.trenner = itemRect(d, 104);
        a.ok = itemRect(d, IDOK);
        a.cancel = itemRect(d, IDCANCEL);
        // MELDUNG_KEIN_BILD destroys button 103, so GetDlgItem gives 0 there. The rectangle in
        // bild is of use only when bildDa is true.
        a.bildDa = GetDlgItem(d, 103) != 0 && IsWindowVisible(GetDlgItem(d, 103));
        a.bild = itemRect(d, 103);
        a.gezeigt = itemText(d, 101);
        EndDialog(d, IDOK);
    });
    int r = app.ExecDialog(dialog);
    if (ergebnis) *ergebnis = r;
    return a;
}

// k words, each wider than half the text static and narrower than all of it, so that every
// word takes a line of its own.
std::string woerterJeZeile(int k) {
    HDC dc = GetDC(0);
    // The static is 123 units wide; one unit is a quarter of the average character width.
    LONG basis = GetDialogBaseUnits();
    // Width of the static in pixels: with an average character width of 8 it is 123 * 8 / 4 = 246.
    int breite = 123 * LOWORD(basis) / 4;
    std::string wort;
    SIZE s{0, 0};
    // Stops at the first width of at least 60 percent, for 246 pixels at 147 or more. Two such
    // words need over 100 percent and cannot share a line, while one more "m" is too narrow to
    // carry a single word past the full width.
    while (s.cx < breite * 6 / 10) {
        wort += "m";
        GetTextExtentPoint(dc, wort.c_str(), static_cast<int>(wort.size()), &s);
    }
    ReleaseDC(0, dc);
    std::string text;
    for (int i = 0; i < k; ++i)
        text += (i ? " " : "") + wort;
    return text;
}

TEST_F(MeldungDialogTest, OkCancelEscapeAndCloseGiveOneOrTwo) {
    struct Fall {
        const char* name;
        std::function<void(HWND)> antwort;
        int ergebnis;
    };
    // Every way out ends in one of two codes: Enter counts as Ok, while Escape and closing the
    // window count as Cancel.
    const std::vector<Fall> faelle = {
        {"Ok", [](HWND d) { clickButton(d, IDOK); }, IDOK},
        {"Cancel", [](HWND d) { clickButton(d, IDCANCEL); }, IDCANCEL},
        {"Enter", [](HWND) { postKey(VK_RETURN); }, IDOK},
        {"Escape", [](HWND) { postKey(VK_ESCAPE); }, IDCANCEL},
        {"Schliessen", [](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (const Fall& f : faelle) {
        onDialog("MELDUNG1", f.antwort);
        int r = app->ExecDialog(new TMeldungDialog(nullptr, 1480, 1578, MELDUNG_FRAGE));
        EXPECT_EQ(r, f.ergebnis) << f.name;
    }
}

TEST_F(MeldungDialogTest, CaptionAndTextComeFromTheStringTableOrTheCaller) {
    Aufbau a = oeffne(*app, new TMeldungDialog(nullptr, 1480, 1578, MELDUNG_STOP));
    EXPECT_EQ(a.gezeigt, resourceString(1578));

    std::string titel;
    // The caption is not part of Aufbau, so this case reads it with a handler of its own.
    onDialog("MELDUNG1", [&titel](HWND d) {
        titel = windowText(d);
        EndDialog(d, IDOK);
    });
    app->ExecDialog(new TMeldungDialog(nullptr, 1480, "Eigener Text", MELDUNG_STOP));
    EXPECT_EQ(titel, resourceString(1480));

    // A missing string gives an empty text; a handed-in text is cut to 255 characters,
    // never inside a character.
    EXPECT_EQ(oeffne(*app, new TMeldungDialog(nullptr, 1480, 9999, 0)).gezeigt, "");
    // In UTF-8 the "ü" takes two bytes, which makes 256 in all. A cut at 255 would split it, so
    // the whole character goes and 254 letters remain.
    std::string lang(254, 'a');
    lang += "ü";
    std::string gezeigt = oeffne(*app, new TMeldungDialog(nullptr, 1480, lang.c_str(), 0)).gezeigt;
    EXPECT_EQ(gezeigt, std::string(254, 'a'));
}

TEST_F(MeldungDialogTest, ShortTextsKeepTheTemplateSize) {
    // One line needs no growth. Three lines make the text two line heights taller and move it up
    // to the picture's top, but the frame still holds it, so the growth of the window is set back
    // to 0.
    for (int zeilen : {1, 3}) {
        Aufbau a = oeffne(*app, new TMeldungDialog(nullptr, 1480, woerterJeZeile(zeilen).c_str(),
                                                   MELDUNG_INFORMATION));
        EXPECT_EQ(a.client.cx, a.vorlage.cx) << zeilen;
        EXPECT_EQ(a.client.cy, a.vorlage.cy) << zeilen;
        if (zeilen > 1) {
            // The text starts at the picture's top and still fits into the frame.
            EXPECT_EQ(a.text.top, a.bild.top);
            EXPECT_LE(a.text.bottom - a.text.top, a.rahmen.bottom - a.rahmen.top);
        }
    }
}

TEST_F(MeldungDialogTest, ManyLinesGrowWindowFrameAndMoveTheButtons) {
    // The one-line box is the reference: its text static has the height of one line, and its other
    // rectangles are those of the template.
    Aufbau einzeilig = oeffne(*app, new TMeldungDialog(nullptr, 1480, "kurz", MELDUNG_STOP));
    const int zeilen = 9;
    Aufbau a = oeffne(
        *app, new TMeldungDialog(nullptr, 1480, woerterJeZeile(zeilen).c_str(), MELDUNG_STOP));
    int zeilenHoehe = einzeilig.text.bottom - einzeilig.text.top;
    // Nine lines add eight line heights. Once the text no longer fits the frame, window and frame
    // grow by this full amount and not just by what is lacking.
    int wachstum = (zeilen - 1) * zeilenHoehe;
    // With a height of 0 the growth would be 0 too, and the comparisons below would prove nothing.
    ASSERT_GT(zeilenHoehe, 0);
    EXPECT_EQ(a.client.cy, einzeilig.client.cy + wachstum);
    EXPECT_EQ(a.client.cx, einzeilig.client.cx);
    EXPECT_EQ(a.rahmen.bottom, einzeilig.rahmen.bottom + wachstum);
    EXPECT_EQ(a.rahmen.top, einzeilig.rahmen.top);
    EXPECT_EQ(a.text.top, einzeilig.bild.top);
    EXPECT_EQ(a.text.bottom - a.text.top, zeilen * zeilenHoehe);
    for (auto [vorher, nachher] :
         {std::pair{einzeilig.trenner, a.trenner}, std::pair{einzeilig.ok, a.ok},
          std::pair{einzeilig.cancel, a.cancel}}) {
        // Separator and buttons move down by the growth and keep their height.
        EXPECT_EQ(nachher.top, vorher.top + wachstum);
        EXPECT_EQ(nachher.bottom - nachher.top, vorher.bottom - vorher.top);
    }
}

TEST_F(MeldungDialogTest, NoPictureLetsTheTextStartAtTheButtonsLeftEdge) {
    Aufbau mitBild = oeffne(*app, new TMeldungDialog(nullptr, 1480, "Text", MELDUNG_STOP));
    Aufbau ohne = oeffne(*app, new TMeldungDialog(nullptr, 1480, "Text", MELDUNG_KEIN_BILD));
    EXPECT_TRUE(mitBild.bildDa);
    EXPECT_FALSE(ohne.bildDa);
    // The left edge is compared with the button of the other box, since this one has destroyed its
    // own. The right edge stays, so the text gains the width of the picture.
    EXPECT_EQ(ohne.text.left, mitBild.bild.left);
    EXPECT_EQ(ohne.text.right, mitBild.text.right);
}

TEST_F(MeldungDialogTest, EachKindShowsItsOwnPicture) {
    // The picture button as drawn, per kind; an unknown kind leaves it without a picture.
    auto bildVon = [this](int art) {
        platform::testing::Image bild;
        onDialog("MELDUNG1", [&bild](HWND d) {
            // The button must have painted before its pixels are captured, and the dialog must
            // still be open then.
            UpdateWindow(GetDlgItem(d, 103));
            platform::testing::pump();
            bild = platform::testing::capture(GetDlgItem(d, 103));
            EndDialog(d, IDOK);
        });
        app->ExecDialog(new TMeldungDialog(nullptr, 1480, "Text", art));
        return bild;
    };
    std::vector<platform::testing::Image> bilder;
    // 99 matches no case in SetupWindow, so the button gets no bitmap but stays in place, unlike
    // with MELDUNG_KEIN_BILD, and can be captured.
    for (int art : {MELDUNG_STOP, MELDUNG_FRAGE, MELDUNG_AUSRUFEZEICHEN, MELDUNG_INFORMATION, 99})
        bilder.push_back(bildVon(art));
    // Compares each pair once, ten for five pictures. More than 100 differing pixels are asked
    // for, so that a few stray ones do not pass as another picture.
    for (std::size_t i = 0; i < bilder.size(); ++i) {
        ASSERT_GT(bilder[i].width, 0);
        for (std::size_t j = i + 1; j < bilder.size(); ++j)
            EXPECT_GT(platform::testing::differingPixels(bilder[i], bilder[j]), 100)
                << i << " " << j;
    }
}

TEST(ZaehleZeilen, BreaksOnlyAtSpaces) {
    HDC dc = GetDC(0);
    // Measures with the same device context and font as the function under test, so the cases hold
    // for whatever font is selected.
    auto breite = [dc](const char* text) {
        SIZE s{0, 0};
        GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
        return static_cast<int>(s.cx);
    };
    struct Fall {
        const char* text;
        int breite;
        int zeilen;
    };
    const Fall faelle[] = {
        {"", 10, 1},
        {"eins zwei drei", breite("eins zwei drei") + 1, 1},
        {"eins zwei drei", breite("eins zwei") + 1, 2},
        {"eins zwei drei", breite("eins") + 1, 3},
        // One word wider than the static counts as two lines.
        {"Donaudampfschifffahrt", breite("Donau"), 2},
        // A stretch exactly as wide as the static does not fit.
        {"eins zwei", breite("eins zwei"), 2},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZaehleZeilen(dc, f.text, f.breite), f.zeilen) << f.text << " in " << f.breite;
    ReleaseDC(0, dc);
}

} // namespace
