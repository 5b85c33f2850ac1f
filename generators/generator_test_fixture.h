#pragma once
// What the generator dialog tests share: the dialog kit's application, the model's text input
// and message box connected to the real dialogs, and small readers of message boxes.

#include <string>

#include "dialogs/dialog_hilfen.h"
#include "dialogs/dialog_test_fixture.h"
#include "dialogs/eingabe_dialog.h"
#include "dialogs/meldung_dialog.h"
#include "generators/funktionskoerper_dialog.h"
#include "model/dienste.h"
#include "model/szene.h"

namespace generators_test {

using namespace dialogs_test;

class GeneratorDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        alteEingabe = modellTextEingabe;
        alteMeldung = modellMeldung;
        modellTextEingabe = [](TWindowsObject* eltern, int titel, int frage, char* text,
                               int groesse) -> int16_t {
            char puffer[256];
            KopiereInPuffer(puffer, sizeof puffer, text);
            if (GetApplicationObject()->ExecDialog(
                    new TEingabeDialog(eltern, titel, frage, puffer)) != IDOK)
                return 0;
            KopiereInPuffer(text, static_cast<size_t>(groesse), puffer);
            return 1;
        };
        modellMeldung = [](TWindowsObject* eltern, int titel, int text, const char*,
                           unsigned stil) {
            GetApplicationObject()->ExecDialog(
                new TMeldungDialog(eltern, titel, text, static_cast<int>(stil)));
        };
        VergissFunktionsParameter();
    }
    void TearDown() override {
        modellTextEingabe = alteEingabe;
        modellMeldung = alteMeldung;
        VergissFunktionsParameter();
        DialogTest::TearDown();
    }

    decltype(modellTextEingabe) alteEingabe = nullptr;
    decltype(modellMeldung) alteMeldung = nullptr;
};

// Every text of a window's children, joined by "|".
inline std::string alleTexte(HWND fenster) {
    std::string text;
    for (HWND c = GetWindow(fenster, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        text += windowText(c) + "|";
    return text;
}

// Answers the next message box MELDUNG1 with Ok and keeps its title and text.
inline void merkeMeldung(std::string& titel, std::string& text) {
    platform::testing::onDialog("MELDUNG1", [&](HWND m) {
        titel = windowText(m);
        text = itemText(m, 101);
        clickButton(m, IDOK);
    });
}

} // namespace generators_test
