// The body hierarchy and body choice dialogs.
#include "views/hierarchie_dialog.h"

#include "model/szene.h"

namespace {

// Every object of the scene: bodies, lights, the camera.
template <class F> void jedesObjekt(TSzene* szene, F f) {
    // The camera is a member of the scene, so the walk ends after it instead of following its
    // Naechster(). Lights and bodies are followed link by link until the chain ends.
    for (TSzenenIterator it(szene); it.Current(); it.Next())
        for (TKoerper* k = it.Current(); k; k = k == &szene->kamera ? nullptr : k->Naechster())
            f(k);
}

// Hierarchy nodes link to other nodes, so the way back to an object goes through koerper. Null
// means the object has no parent.
TKoerper* elternVon(const TKoerper* k) {
    return k->hierarchie.eltern ? k->hierarchie.eltern->koerper : nullptr;
}

// The notification code travels in the high word of LParam.
bool istNotiz(RTMessage msg, WORD code) {
    return msg.LP.Hi == code;
}

} // namespace

// Counts the links upward, starting at 1: a child of a child of a parentless object passes two
// links and returns 3.
int Tiefe(const TKoerper* k) {
    int n = 1;
    // Guard against a damaged cycle: no hierarchy is deeper than the scene is large.
    for (const Hierarchie* h = k->hierarchie.eltern; h && n < 100000; h = h->eltern)
        ++n;
    return n;
}

// ---- Hierarchy dialog ------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TKoerperHierarchieDialog, TDialog)
RESPONSE(ID_FIRST + 101, Ebene1), RESPONSE(ID_FIRST + 102, Ebene2),
    RESPONSE(ID_FIRST + 103, Ebene3), RESPONSE(ID_FIRST + 104, KandidatGeklickt),
    RESPONSE(ID_FIRST + 107, CmEinfuegen), RESPONSE(ID_FIRST + 108, CmZurueckstufen),
    RESPONSE(ID_FIRST + 109, CmAushaengen), END_RESPONSE_TABLE;

TKoerperHierarchieDialog::TKoerperHierarchieDialog(TWindowsObject* parent, TSzene* s,
                                                   TModule* module)
    : TDialog(parent, "KOERPERHIERARCHIE", module), szene(s) {
    // The lists take the ids 101 to 103 and the titles 131 to 133, so index i stands for the same
    // level in both arrays.
    for (int i = 0; i < 3; ++i) {
        titel[i] = new TStatic(this, 131 + i, 256);
        ebenen[i] = new THierarchieListBox(this, 101 + i);
    }
    kandidaten = new TListBox(this, 104);
    einfuegen = new TButton(this, 107);
    zurueckstufen = new TButton(this, 108);
    aushaengen = new TButton(this, 109);
}

void TKoerperHierarchieDialog::SetupWindow() {
    TDialog::SetupWindow();
    ebene = 0;
    for (int a = 0; a < 3; ++a)
        FuelleEbene(a);
    // A negative level empties the candidate list and disables the insert button, since no object
    // is selected yet.
    FuelleKandidaten(-1);
    EnableWindow(zurueckstufen->HWindow, FALSE);
    EnableWindow(aushaengen->HWindow, FALSE);
    // Set last: the click handlers return while this is 0, so notifications arriving during set-up
    // change nothing.
    eingerichtet = 1;
}

// The lists hold names only, so the object is looked up in the scene again by its name. No
// selection gives null.
TKoerper* TKoerperHierarchieDialog::ausgewaehlt(TListBox* liste) const {
    char text[256] = "";
    if (liste->GetSelIndex() < 0 || liste->GetSelString(text, sizeof text) < 0) return nullptr;
    return szene->FindeObjekt(text);
}

// Rebuilds one level from the scene and restores the selection by name if that name is still
// listed. It leaves gezeigt of its own list alone but reads that of the list above, so the level
// above must be up to date first.
void TKoerperHierarchieDialog::FuelleEbene(int a) {
    THierarchieListBox* liste = ebenen[a];
    char gemerkt[256] = "";
    const bool merken =
        liste->GetSelIndex() >= 0 && liste->GetSelString(gemerkt, sizeof gemerkt) >= 0;
    liste->ClearList();
    if (a >= 1 && !ebenen[a - 1]->gezeigt) return;
    jedesObjekt(szene, [&](TKoerper* k) {
        // Level 0 takes the objects without parent. With A shown there, its child B has depth 2
        // and goes into level 1; children of other objects stay out.
        const bool passt = a == 0 ? !k->hierarchie.eltern
                                  : Tiefe(k) == a + 1 && elternVon(k) == ebenen[a - 1]->gezeigt;
        if (passt) liste->AddString(k->GetName());
    });
    if (merken) {
        // The match is exact, so a remembered "A" does not end up on "A 2".
        const int i = liste->FindExactString(gemerkt, -1);
        if (i >= 0) liste->SetSelIndex(i);
    }
}

void TKoerperHierarchieDialog::FuelleKandidaten(int a) {
    kandidaten->ClearList();
    EnableWindow(einfuegen->HWindow, FALSE);
    if (a < 0 || a > 2) return;
    TKoerper* x = ausgewaehlt(ebenen[a]);
    if (!x) return;
    jedesObjekt(szene, [&](TKoerper* o) {
        // Only free objects qualify. The selected object and its ancestors are left out, because
        // hanging one of them below it would close a cycle.
        if (!o->hierarchie.eltern && o != x && !x->hierarchie.HatVorfahren(&o->hierarchie))
            kandidaten->AddString(o->GetName());
    });
    // Selecting from code sends no LBN_SELCHANGE, so the insert button stays disabled until the
    // user picks a candidate.
    if (kandidaten->GetCount() > 0) kandidaten->SetSelIndex(0);
}

// The entries stay in the list. With gezeigt null, the next FuelleEbene(i + 1) leaves that level
// empty.
void TKoerperHierarchieDialog::leereAuswahl(int i) {
    ebenen[i]->gezeigt = nullptr;
    ebenen[i]->SetSelIndex(-1);
}

void TKoerperHierarchieDialog::ebeneGeklickt(int k, RTMessage msg) {
    if (!eingerichtet || !istNotiz(msg, LBN_SELCHANGE)) return;
    ebene = static_cast<int16_t>(k);
    char text[256] = "";
    THierarchieListBox* liste = ebenen[k];
    if (liste->GetCount() > 0 && liste->GetSelIndex() >= 0) {
        liste->GetSelString(text, sizeof text);
        liste->gezeigt = szene->FindeObjekt(text);
    } else {
        liste->gezeigt = nullptr;
        text[0] = '\0';
    }
    // The title above the next list names the object whose children it shows; titles further down
    // lose their text.
    if (k < 2) titel[k + 1]->SetText(text);
    for (int i = k + 2; i < 3; ++i)
        titel[i]->SetText("");
    FuelleKandidaten(k);
    // The order matters: level k + 1 is filled from the object just clicked, then its gezeigt is
    // cleared, so the following level comes out empty. A click in level 0 thus shows the children
    // in level 1 and nothing in level 2.
    for (int i = k + 1; i < 3; ++i) {
        FuelleEbene(i);
        leereAuswahl(i);
    }
    EnableWindow(einfuegen->HWindow, FALSE);
    // Objects in level 0 have no parent to leave, so both buttons need a deeper level.
    EnableWindow(zurueckstufen->HWindow, k > 0);
    EnableWindow(aushaengen->HWindow, k > 0);
}

void TKoerperHierarchieDialog::KandidatGeklickt(RTMessage msg) {
    if (!eingerichtet || !istNotiz(msg, LBN_SELCHANGE)) return;
    EnableWindow(einfuegen->HWindow, kandidaten->GetSelIndex() >= 0);
}

void TKoerperHierarchieDialog::CmEinfuegen(RTMessage) {
    if (!eingerichtet || ebene < 0) return;
    const int l = ebene;
    // Both objects are fetched before relinking, because the refills below clear the lists that
    // name them.
    TKoerper* x = ausgewaehlt(ebenen[l]);
    TKoerper* c = ausgewaehlt(kandidaten);
    if (!x || !c) return;
    Hierarchie::Verknuepfe(&x->hierarchie, &c->hierarchie);
    // The inserted object leaves level 0 and appears below x. If x is in level 2, its new child
    // has depth 4 and shows in no list.
    for (int a = 0; a < 3; ++a)
        FuelleEbene(a);
    FuelleKandidaten(l);
}

void TKoerperHierarchieDialog::CmZurueckstufen(RTMessage) {
    loeseGezeigtes(true);
}

void TKoerperHierarchieDialog::CmAushaengen(RTMessage) {
    loeseGezeigtes(false);
}

void TKoerperHierarchieDialog::loeseGezeigtes(bool hoeher) {
    if (!eingerichtet || ebene <= 0) return;
    const int l = ebene;
    TKoerper* y = ebenen[l]->gezeigt;
    TKoerper* p = ebenen[l - 1]->gezeigt;
    // Goes on only if the parent link still matches what the two lists show.
    if (!y || !p || elternVon(y) != p) return;
    // The old link is cut before a new one is made. With C under B under A, promoting C cuts it
    // from B and hangs it under A.
    Hierarchie::Loese(&p->hierarchie, &y->hierarchie);
    // One level up: under the parent's parent, or free when the parent has none.
    if (hoeher && p->hierarchie.eltern)
        Hierarchie::Verknuepfe(p->hierarchie.eltern, &y->hierarchie);
    FuelleKandidaten(l);
    // A promotion touches the lists from level l - 1 down, while a detached object turns up in
    // level 0, so then all three are refilled.
    for (int i = hoeher ? l - 1 : 0; i < 3; ++i) {
        FuelleEbene(i);
        if (i >= l) leereAuswahl(i);
    }
    // The object is gone from level l, so the level of its former parent becomes the current one.
    ebene = static_cast<int16_t>(l - 1);
}

// ---- Body choice -----------------------------------------------------------------------------

TKoerperWahlDialog::TKoerperWahlDialog(TWindowsObject* parent, TSzene* s, TKoerper** e, int a,
                                       TModule* module)
    : TDialog(parent, "KOERPERWAHL", module), szene(s), ergebnis(e),
      alle(static_cast<int16_t>(a ? 1 : 0)) {
    liste = new TComboBox(this, 101, 256);
}

void TKoerperWahlDialog::SetupWindow() {
    TDialog::SetupWindow();
    liste->Clear();
    if (alle)
        jedesObjekt(szene, [this](TKoerper* k) { liste->AddString(k->GetName()); });
    else
        for (TKoerper* k = szene->koerper; k; k = k->Naechster())
            liste->AddString(k->GetName());
    liste->SetSelIndex(0);
}

void TKoerperWahlDialog::Ok(RTMessage msg) {
    char text[256] = "";
    liste->GetText(text, sizeof text);
    // Only Ok writes the result, so after Cancel the caller's variable keeps its value. An empty
    // text yields null.
    if (ergebnis) *ergebnis = text[0] ? szene->FindeObjekt(text) : nullptr;
    TDialog::Ok(msg);
}
