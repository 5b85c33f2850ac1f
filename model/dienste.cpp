/*
 * Supplies the functions behind the model's replaceable services until a program assigns its own.
 * The pointers are initialised with function addresses, so they are already valid while other
 * static objects are being constructed.
 */
#include "model/dienste.h"

#include <cstring>

namespace {

void KeineMeldung(TWindowsObject*, int, int, const char*, unsigned) {}

void ProfilStandard(const char*, const char* standard, char* puffer, int groesse) {
    if (!puffer || groesse <= 0) return;
    // strncpy adds no terminator when the text fills the space, so the last byte is set
    // separately. With groesse 4, "Kamera" becomes "Kam"; a null default gives an empty string.
    std::strncpy(puffer, standard ? standard : "", static_cast<size_t>(groesse) - 1);
    puffer[groesse - 1] = '\0';
}

void ProfilNichtSchreiben(const char*, const char*) {}

int16_t KeinPivot() {
    return 0;
}

} // namespace

const char* StandardModellText(int id) {
    switch (id) {
    case kTxtKoerper:
        return "Körper";
    case kTxtKamera:
        return "Kamera";
    case kTxtLichtquelle:
        return "Lichtquelle";
    case kTxtWelt:
        return "Welt";
    case kTxtFehler:
        return "Fehler";
    case kTxtBitmapNichtLadbar:
        return "Bitmap \"%s\" kann nicht geladen werden!";
    case kTxtAufloesungFalsch:
        return "Die Auflösung muß im Bereich von 2x2 bis 4096x4096 liegen!";
    default:
        return "";
    }
}

void (*modellMeldung)(TWindowsObject*, int, int, const char*, unsigned) = KeineMeldung;
const char* (*modellText)(int id) = StandardModellText;
void (*modellProfilLesen)(const char*, const char*, char*, int) = ProfilStandard;
void (*modellProfilSchreiben)(const char*, const char*) = ProfilNichtSchreiben;
int16_t (*modellMarkierungPivot)() = KeinPivot;
