/*
 * Shows messages through a replaceable function pointer and loads strings from the program's
 * resources.
 */
#include "dxf/dxf_meldung.h"

#include "dialogs/meldung_dialog.h"
#include "platform/owl/owl.h"

void (*dxfMeldung)(TWindowsObject* eltern, int titelId, int textId) = DxfStandardMeldung;

void DxfStandardMeldung(TWindowsObject* eltern, int titelId, int textId) {
    TApplication* app = eltern ? eltern->GetApplication() : nullptr;
    if (!app) return;
    int bild = textId == TXT_DXF_UNDEFINIERTE_BLOECKE || textId == TXT_DXF_EXTERNE_REFERENZ
                   ? MELDUNG_AUSRUFEZEICHEN
                   : MELDUNG_STOP;
    app->ExecDialog(new TMeldungDialog(eltern, titelId, textId, bild));
}

const char* DxfText(int id, char* puffer, int groesse) {
    // An id without a string then yields "", so groesse must be at least 1.
    puffer[0] = '\0';
    TApplication* app = GetApplicationObject();
    // Without an application or its instance handle, the program's own instance supplies the
    // strings.
    HINSTANCE instanz = app && app->hInstance ? app->hInstance : rc::GetProgramInstance();
    LoadString(instanz, static_cast<UINT>(id), puffer, groesse);
    return puffer;
}
