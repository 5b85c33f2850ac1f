/*
 * Fills the hooks through which the frame, the events and the views reach the script window and
 * the event dialogs, so those callers need not name the editor classes.
 */
#include "editors/animation_dienste.h"

#include "editors/aktions_dialog.h"
#include "editors/script_window.h"
#include "model/ereignis.h"
#include "model/script_datei.h"
#include "shell/haupt_window.h"
#include "views/szenen_window.h"

namespace {

// Gives null for a null pointer or another kind of window; the recording hooks below then return 0
// and record nothing.
TSCRWindow* Script(TWindowsObject* w) {
    return dynamic_cast<TSCRWindow*>(w);
}

} // namespace

void AnimationDiensteAnmelden() {
    rahmenDienste.scriptFenster = [](THauptWindow* rahmen, TSzene* szene) {
        return NeuesScriptfenster(rahmen, szene);
    };
    animationsDialog = AktionsDialogAusfuehren;
    aufzeichnung.translation = [](TWindowsObject* s, TKoerper* k, const TVektor& v) -> int {
        TSCRWindow* w = Script(s);
        return w ? w->AufzeichnenTranslation(k, v) : 0;
    };
    aufzeichnung.skalierung = [](TWindowsObject* s, TKoerper* k, const TVektor& f) -> int {
        TSCRWindow* w = Script(s);
        return w ? w->AufzeichnenSkalierung(k, f.a, f.b, f.c) : 0;
    };
    aufzeichnung.rotation = [](TWindowsObject* s, TKoerper* k, const TVektor& r) -> int {
        TSCRWindow* w = Script(s);
        return w ? w->AufzeichnenRotation(k, r.a, r.b, r.c) : 0;
    };
    scriptAnsichtenMelden = [](TWindowsObject* f, UINT nachricht, WPARAM wParam, LPARAM lParam) {
        if (auto* a = dynamic_cast<TAnsichtWindow*>(f))
            a->SendeAnAndereAnsichten(nachricht, wParam, lParam);
    };
    scriptFensterZeichnen = [](TWindowsObject* f) {
        // The handle is tested because InvalidateRect with a null handle would repaint all windows
        // on the desktop, not just this one.
        if (f && f->HWindow) InvalidateRect(f->HWindow, nullptr, TRUE);
    };
}
