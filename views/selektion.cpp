// The selection of a scene window and its frame.
#include "views/selektion.h"

#include <algorithm>

#include "dialogs/einstellungen.h"
#include "model/koerper.h"
#include "shell/botschaften.h"
#include "shell/programm.h"
#include "views/koo_window.h"
#include "views/markierung.h"

namespace {

// False as long as no settings exist.
bool pivotModus() {
    return einstellungen && einstellungen->Markierungsweise == CM_MARKIERUNG_PIVOT;
}

} // namespace

// With no bodies mn and mx stay untouched, so the caller must look at the result or know that the
// list is not empty.
bool UmgebendeBox(const std::vector<TKoerper*>& koerper, TVektor& mn, TVektor& mx) {
    bool erster = true;
    for (TKoerper* k : koerper) {
        TVektor a, b;
        k->GetGrenzen(a, b);
        if (erster) {
            mn = a, mx = b, erster = false;
        } else {
            mn = TVektor(std::min(mn.a, a.a), std::min(mn.b, a.b), std::min(mn.c, a.c));
            mx = TVektor(std::max(mx.a, b.a), std::max(mx.b, b.b), std::max(mx.c, b.c));
        }
    }
    return !erster;
}

bool TSelektion::Enthaelt(const TKoerper* k) const {
    return std::find(koerper_.begin(), koerper_.end(), k) != koerper_.end();
}

// Needs a frame and at least one selected body. The pivot is that of the body selected last, which
// stands at the front; an open script window has the same effect as the pivot mode.
void TSelektion::rahmenSystem() {
    TMarkierungsInteractor* r = fenster->markierungsRahmen;
    if (pivotModus() || offenesScriptfenster)
        r->SetSystem(koerper_.front()->pivot);
    else
        r->SetStandardSystem();
}

int TSelektion::Hinzufuegen(TKoerper* k) {
    if (!k || Enthaelt(k)) return 0;
    // Put in front before the frame is set up, since rahmenSystem reads the pivot of the first
    // body.
    koerper_.insert(koerper_.begin(), k);
    TVektor mn, mx;
    k->GetGrenzen(mn, mx);
    if (fenster->markierungsRahmen) {
        // Hands over the box of the new body alone, with 1 as last argument; Aktualisiere hands
        // over the box of all bodies, with 0.
        fenster->markierungsRahmen->SetRahmen(mn, mx, 1);
    } else {
        fenster->markierungsRahmen = new TMarkierungsInteractor(fenster, 0);
        fenster->markierungsRahmen->SetRahmen(mn, mx, 1);
        rahmenSystem();
        fenster->markierungsRahmen->Einblenden();
    }
    return 1;
}

int TSelektion::Entferne(TKoerper* k) {
    auto it = std::find(koerper_.begin(), koerper_.end(), k);
    if (it == koerper_.end()) return 0;
    koerper_.erase(it);
    // No frame may outlive the last body, and the pointer is cleared because other methods test it
    // to see whether a frame exists.
    if (koerper_.empty()) {
        delete fenster->markierungsRahmen;
        fenster->markierungsRahmen = nullptr;
    } else {
        Aktualisiere();
    }
    return 1;
}

int TSelektion::Loeschen() {
    if (koerper_.empty()) return 0;
    koerper_.clear();
    delete fenster->markierungsRahmen;
    fenster->markierungsRahmen = nullptr;
    return 1;
}

// Computes the box from all bodies again, which is how the frame can shrink after Entferne. An
// existing frame is hidden while its box and system change and shown again afterwards.
void TSelektion::Aktualisiere() {
    if (koerper_.empty()) return;
    if (fenster->markierungsRahmen)
        fenster->markierungsRahmen->Ausblenden();
    else
        fenster->markierungsRahmen = new TMarkierungsInteractor(fenster, 0);
    TVektor mn, mx;
    UmgebendeBox(koerper_, mn, mx);
    fenster->markierungsRahmen->SetRahmen(mn, mx, 0);
    rahmenSystem();
    fenster->markierungsRahmen->Einblenden();
}
