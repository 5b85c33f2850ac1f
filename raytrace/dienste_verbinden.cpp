/*
 * Puts the running program's dialogs, string table, profile and wait cursor behind the function
 * pointers of the scene model and the ray tracer. One call stores the program name and overwrites
 * the pointers; later calls through them land in the functions here. Texts share one cache, and
 * modal dialogs share one helper that needs the application object. The ray tracer's message
 * hand-on and handle count stay as they were.
 */
#include "raytrace/dienste_verbinden.h"

#include <cstdio>
#include <map>
#include <string>

#include "dialogs/eingabe_dialog.h"
#include "dialogs/meldung_dialog.h"
#include "dialogs/status_dialog.h"
#include "dialogs/warte_cursor.h"
#include "model/dienste.h"
#include "model/szene.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resource.h"
#include "raytrace/dienste.h"

namespace {

std::string programm;

// A string of the program's table, or the built-in text when the table lacks it. The texts
// are kept, so the pointers stay valid for the program's run.
const char* TabellenText(int id, const char* (*standard)(int)) {
    // Both text hooks share this map, so an id the table lacks keeps the fallback of whichever
    // hook asked first. Adding entries does not move the existing ones, which keeps earlier
    // pointers good.
    static std::map<int, std::string> texte;
    auto it = texte.find(id);
    if (it == texte.end()) {
        char puffer[512];
        const UINT nummer = static_cast<UINT>(static_cast<uint16_t>(id));
        std::string text = LoadString(rc::GetProgramInstance(), nummer, puffer, sizeof puffer) > 0
                               ? std::string(puffer)
                               : std::string(standard(id));
        it = texte.emplace(id, std::move(text)).first;
    }
    return it->second.c_str();
}

// Without an application object nothing can run the dialog, so it is deleted here and the result
// is 2, which TextEingabe takes as no answer.
int Modal(TDialog* dialog) {
    TApplication* app = GetApplicationObject();
    if (!app) {
        delete dialog;
        return 2;
    }
    return app->ExecDialog(dialog);
}

void Meldung(TWindowsObject* eltern, int titelId, int textId, const char* zusatz, unsigned stil) {
    const char* vorlage = TabellenText(textId, StandardModellText);
    std::string text = vorlage;
    if (zusatz) {
        // The table's text carries one %s for the addition; format it without trusting it.
        const std::string::size_type stelle = text.find("%s");
        // Replaces the first %s as plain text, so a percent sign in the addition stays as it is. A
        // text without %s drops the addition.
        if (stelle != std::string::npos) text.replace(stelle, 2, zusatz);
    }
    Modal(new TMeldungDialog(eltern, titelId, text.c_str(), static_cast<int>(stil)));
}

int16_t TextEingabe(TWindowsObject* eltern, int titelId, int promptId, char* text, int groesse) {
    // The dialog works on a buffer of 256 characters.
    char puffer[256];
    std::snprintf(puffer, sizeof puffer, "%s", text);
    // Any result but 1 leaves the caller's text untouched. An accepted answer is cut to groesse -
    // 1 characters: a size of 32 keeps 31.
    if (Modal(new TEingabeDialog(eltern, titelId, promptId, puffer)) != 1) return 0;
    std::snprintf(text, static_cast<size_t>(groesse), "%s", puffer);
    return 1;
}

void ProfilLesen(const char* schluessel, const char* standard, char* puffer, int groesse) {
    GetProfileString(programm.c_str(), schluessel, standard, puffer, groesse);
}

void ProfilSchreiben(const char* schluessel, const char* wert) {
    WriteProfileString(programm.c_str(), schluessel, wert);
}

// The render job's progress window: the dialog "STATUS", modeless, deleted with the job.
class TStatusAnzeige : public TFortschrittsAnzeige {
public:
    explicit TStatusAnzeige(TWindowsObject* eltern) : dialog_(new TStatusDialog(eltern)) {
        TApplication* app = GetApplicationObject();
        // If no window comes about, the null pointer makes Text do nothing and the job runs on
        // without a display.
        if (!app || !app->MakeWindow(dialog_)) {
            delete dialog_;
            dialog_ = nullptr;
        }
    }
    ~TStatusAnzeige() override { delete dialog_; }
    void Text(const char* text) override {
        if (dialog_) dialog_->SetText(text);
    }

private:
    TStatusDialog* dialog_;
};

TFortschrittsAnzeige* FortschrittOeffnen(TWindowsObject* eltern) {
    return new TStatusAnzeige(eltern);
}

void RaytraceMeldung(TWindowsObject* eltern, int titelId, const char* text, int bildArt) {
    Modal(new TMeldungDialog(eltern, titelId, text, bildArt));
}

void WarteCursor(int16_t an) {
    if (an)
        WarteCursorEin();
    else
        WarteCursorAus();
}

} // namespace

void DiensteVerbinden(const char* programmName) {
    programm = programmName ? programmName : "";
    modellMeldung = Meldung;
    // Without captures the lambda converts to a plain function pointer; it supplies the fallback
    // for which the hook has no parameter.
    modellText = [](int id) { return TabellenText(id, StandardModellText); };
    modellProfilLesen = ProfilLesen;
    modellProfilSchreiben = ProfilSchreiben;
    modellTextEingabe = TextEingabe;
    raytraceFortschrittOeffnen = FortschrittOeffnen;
    raytraceMeldung = RaytraceMeldung;
    raytraceWarteCursor = WarteCursor;
    raytraceText = [](int id) { return TabellenText(id, StandardRaytraceText); };
}
