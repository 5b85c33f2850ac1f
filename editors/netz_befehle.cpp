// The mesh editor's commands on the body as a whole (file, welding, normals, info, pivot,
// material) and on its meshes and marked points.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "dialogs/datei_dialog.h"
#include "dialogs/eingabe_dialog.h"
#include "dialogs/einstellungen.h"
#include "dialogs/scroll_edit_dialog.h"
#include "dialogs/warte_cursor.h"
#include "editors/netz_window.h"
#include "editors/netzkoerper_info_dialog.h"
#include "generators/orientierung.h"
#include "generators/triangulierung.h"
#include "model/netz.h"
#include "model/netzkoerper.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/save_file.h"
#include "shell/botschaften.h"
#include "shell/haupt_window.h"
#include "shell/programm.h"
#include "shell/statuszeile.h"
#include "views/markierung.h"

namespace {

// String table ids. In the calls of fehler the first one is the title, one of the three TXT_FEHLER
// ids, and the second the message; TXT_KRP and TXT_BAK are file extensions.
constexpr int TXT_FEHLER_1089 = 1089;
constexpr int TXT_UEBERSCHNEIDET = 1090;
constexpr int TXT_NETZWAHL = 1093;
constexpr int TXT_NEUES_NETZ = 1094;
constexpr int TXT_VEREINFACHUNG = 1096;
constexpr int TXT_MINIMALABSTAND = 1097;
constexpr int TXT_FEHLER_1109 = 1109;
constexpr int TXT_ZUWENIG = 1110;
constexpr int TXT_PRISMA = 1111;
constexpr int TXT_PRISMANORMALE = 1112;
constexpr int TXT_BAK = 1300;
constexpr int TXT_KRP = 1313;
constexpr int TXT_FEHLER = 1480;
constexpr int TXT_DATEIZUGRIFF = 1482;
constexpr int TXT_FEHLERHAFT = 1484;
constexpr int TXT_SCHREIBFEHLER = 1577;

std::string text(int id) {
    // The buffer starts empty, so an id without a string gives an empty text. Strings over 255
    // characters are cut.
    char puffer[256] = "";
    LoadString(ShellInstanz(), static_cast<UINT>(id), puffer, sizeof puffer);
    return puffer;
}

// Callback for KorrigiereOrientierung, which knows just a TWindowsObject. A window that is not a
// TNetzWindow, or none at all, answers no.
bool frage(TWindowsObject* fenster, TNetz*, TNetzDreieck* dreieck) {
    auto* w = dynamic_cast<TNetzWindow*>(fenster);
    return w && w->FrageOrientierung(dreieck) != 0;
}

// A chain of point nodes holding the positions, in order; null for none.
TPunktKnoten* kette(const std::vector<TVektor>& punkte) {
    TPunktKnoten* kopf = nullptr;
    TPunktKnoten* ende = nullptr;
    for (const TVektor& p : punkte) {
        // Each new node is given its predecessor to hang on to, so the order of the points is
        // kept. The caller owns the chain and frees it with LoescheListe.
        ende = new TPunktKnoten(ende, p.a, p.b, p.c);
        if (!kopf) kopf = ende;
    }
    return kopf;
}

// Unlinks and deletes every triangle of the mesh for which weg holds; true when one went.
template <class F> bool loescheDreiecke(TNetz* n, F weg) {
    bool geloescht = false;
    for (TNetzDreieck* d = n->dreiecke; d;) {
        // The successor is fetched before weg runs, since d may be deleted in this step.
        TNetzDreieck* weiter = d->Naechster();
        if (weg(d)) {
            Ausketten(n->dreiecke, d);
            delete d;
            geloescht = true;
        }
        d = weiter;
    }
    // A mesh that lost nothing is not marked dirty. The corner points stay in the mesh; callers
    // that want them gone delete them themselves.
    if (geloescht) n->SetDirty();
    return geloescht;
}

} // namespace

// ---- Body commands ---------------------------------------------------------------------------

void TNetzWindow::CMKoerperLaden(RTMessage) {
    char pfad[MAXPATH];
    // The buffer goes in as the file pattern, a star and the extension, and comes back as the
    // chosen path.
    std::snprintf(pfad, sizeof pfad, "*%s", text(TXT_KRP).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, 32512, pfad)) != IDOK) return;
    WarteCursorEin();
    // The body is read whole into a body of its own first, so that a bad file changes nothing.
    TNetzKoerper neu;
    int16_t ok = neu.LeseKoerperDatei(pfad);
    if (ok) {
        benachrichtige(true);
        // The window's references must go before LoescheNetze, because they point into the meshes
        // that are freed there; aktNetz gets a new value further down.
        vergissVerweise();
        koerper->LoescheNetze();
        koerper->netze = neu.netze;
        // The meshes now belong to koerper. Without this line neu would still hold them when it is
        // destroyed at the end of the function.
        neu.netze = nullptr;
        std::memcpy(koerper->name, neu.name, sizeof koerper->name);
        koerper->pivot.Uebernimm(neu.pivot);
        koerper->flag = 1;
        // The editor counts on a current mesh, so a file without meshes gives the body an empty
        // one.
        if (!koerper->netze) koerper->AddNetz(new TNetz());
        aktNetz = koerper->netze;
        // aktNetzNr is the position of aktNetz in the list, counted from 0, so the two are set
        // together.
        aktNetzNr = 0;
        NetzMenue();
        MeldeFreigabe();
    }
    WarteCursorAus();
    if (!ok) fehler(TXT_FEHLER, TXT_DATEIZUGRIFF);
    geaendert();
    koerper->SetAlleGeaendert();
}

void TNetzWindow::CMKoerperSpeichern(RTMessage) {
    char pfad[MAXPATH];
    std::snprintf(pfad, sizeof pfad, "*%s", text(TXT_KRP).c_str());
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(new TDateiDialog(this, 32513, pfad)) != IDOK) return;
    WarteCursorEin();
    char laufwerk[MAXDRIVE], verzeichnis[MAXDIR], name[MAXFILE], endung[MAXEXT];
    fnsplit(pfad, laufwerk, verzeichnis, name, endung);
    char ziel[MAXPATH];
    // An extension typed by the user is kept; a name without one gets TXT_KRP.
    if (endung[0])
        std::snprintf(ziel, sizeof ziel, "%s", pfad);
    else
        fnmerge(ziel, laufwerk, verzeichnis, name, text(TXT_KRP).c_str());
    char sicherung[MAXPATH];
    // The backup has the drive, folder and name of the target and differs in its extension.
    fnmerge(sicherung, laufwerk, verzeichnis, name, text(TXT_BAK).c_str());
    // The old file becomes the backup only once the new one is complete.
    TNetzKoerper* k = koerper;
    // A write that returns 0 makes the whole replacement fail, which is reported once the wait
    // cursor is off.
    const bool ok = SaveFileReplacing(
        ziel, [k](FILE* datei) { return k->SchreibeKoerperDatei(datei) != 0; }, {sicherung});
    WarteCursorAus();
    if (!ok) fehler(TXT_FEHLER, TXT_SCHREIBFEHLER);
}

void TNetzWindow::CMKonsistenz(RTMessage) {
    // The marks hold plain pointers to points, and welding can remove points, so the marks are
    // cleared first.
    LoescheMarkierung();
    WarteCursorEin();
    koerper->Verschmelze();
    WarteCursorAus();
    MeldeFreigabe();
    benachrichtige(true);
    geaendert();
}

void TNetzWindow::CMNormalenAnzeigen(RTMessage) {
    // The command switches between 0 and 2. Normals can be drawn over the picture as it stands,
    // but taking them away needs a full redraw.
    normalenModus = normalenModus == 2 ? 0 : 2;
    if (normalenModus == 2)
        ZeichneNormalen();
    else
        Neuzeichnen();
    AktualisiereMenue();
}

void TNetzWindow::CMKorrigieren(RTMessage) {
    // The normals display is off while points and triangles are being changed, and the user's mode
    // returns just before the redraw.
    const int16_t alt = normalenModus;
    normalenModus = 0;
    WarteCursorEin();
    LoescheMarkierung();
    // The order counts: welding can change the points, the normals are computed from the result,
    // and the orientation is corrected after that.
    koerper->Verschmelze();
    MeldeFreigabe();
    koerper->BerechneNormalen();
    // Where a triangle needs a decision, frage passes the question on to this window's
    // FrageOrientierung.
    KorrigiereOrientierung(this, koerper, frage);
    WarteCursorAus();
    normalenModus = alt;
    Neuzeichnen();
    geaendert();
}

// Same preparation as in CMKorrigieren, but the whole body is turned over without a question to
// the user.
void TNetzWindow::CMUmdrehen(RTMessage) {
    WarteCursorEin();
    LoescheMarkierung();
    koerper->Verschmelze();
    MeldeFreigabe();
    koerper->BerechneNormalen();
    KehreOrientierungUm(koerper);
    WarteCursorAus();
    Neuzeichnen();
    geaendert();
}

void TNetzWindow::CMVereinfachung(RTMessage) {
    char antwort[256];
    std::snprintf(antwort, sizeof antwort, "%.2f", 1.0);
    TApplication* app = GetApplication();
    double t = 0;
    for (;;) {
        // antwort is both the proposal and the result, so after a refusal the dialog opens again
        // with the text the user typed.
        if (!app || app->ExecDialog(new TEingabeDialog(this, TXT_VEREINFACHUNG, TXT_MINIMALABSTAND,
                                                       antwort)) != IDOK)
            return;
        // One finite number >= 0 and nothing else.
        char rest = 0;
        // The %c catches whatever follows the number: "0.5" gives 1 and passes, "0.5 mm" gives 2
        // and is refused, an empty answer gives EOF. isfinite sorts out "nan" and "inf", which %lf
        // would read; 0 is allowed.
        if (std::sscanf(antwort, "%lf %c", &t, &rest) == 1 && std::isfinite(t) && t >= 0) break;
        fehler(TXT_FEHLER, TXT_FEHLERHAFT);
    }
    WarteCursorEin();
    // VerschmelzePunkte can remove points closer than the entered distance, so no mark may still
    // point to one.
    LoescheMarkierung();
    koerper->VerschmelzePunkte(t);
    WarteCursorAus();
    MeldeFreigabe();
    benachrichtige(true);
    geaendert();
}

void TNetzWindow::CMKoerperinfo(RTMessage) {
    if (TApplication* app = GetApplication())
        app->ExecDialog(new TNetzKoerperInfoDialog(this, szene, koerper));
    // The dialog works on the body itself, so the titles of this window and of the other views are
    // set anew, however it was closed.
    if (HWindow) SendMessage(HWindow, WMU_TITEL_SETZEN, 0, 0);
    SendeAnAndereAnsichten(WMU_TITEL_SETZEN, 0, 0);
}

void TNetzWindow::CMPivotZuruecksetzen(RTMessage) {
    koerper->SetAlleGeaendert();
    koerper->ResetSystem();
    // The centre is asked for after ResetSystem, so it is the one that holds for the reset system.
    koerper->pivot.SetUrsprung(koerper->GetMitte());
    koerper->SetAlleGeaendert();
}

void TNetzWindow::CMMaterialeditor(RTMessage) {
    // The editor is reached through a hook that may be unset; the command then does nothing.
    if (!materialEditorAusfuehren || !aktNetz) return;
    materialEditorAusfuehren(this, aktNetz);
    geaendert();
}

void TNetzWindow::CMMapping(RTMessage) {
    // Without a main window there is no menu. The mode still switches and just the check mark is
    // left out.
    HMENU m = hauptFenster && hauptFenster->HWindow ? GetMenu(hauptFenster->HWindow) : 0;
    // An existing interactor means the mode is on: it is deleted, the pointer cleared for the next
    // call, and the marking that was switched off at the start comes back.
    if (mappingInteractor) {
        if (m) CheckMenuItem(m, 156, MF_BYCOMMAND | MF_UNCHECKED);
        delete mappingInteractor;
        mappingInteractor = nullptr;
        SetMarkierung(1, 1);
    } else if (mappingInteractorErzeugen) {
        mappingInteractor = mappingInteractorErzeugen(aktNetz, this);
        // When no interactor could be made, neither the menu nor the marking has been touched yet,
        // so the mode simply stays off.
        if (!mappingInteractor) return;
        if (m) CheckMenuItem(m, 156, MF_BYCOMMAND | MF_CHECKED);
        SetMarkierung(0, 0);
    }
}

// 222 and 223 stand for the settings' standard (171) and pivot (191) marking.
void TNetzWindow::CMMarkierungsweise(RTMessage msg) {
    // Every command id other than 222 counts as the pivot marking.
    const bool standard = msg.WParam == 222;
    if (einstellungen)
        einstellungen->Markierungsweise = standard ? CM_MARKIERUNG_STANDARD : CM_MARKIERUNG_PIVOT;
    // The two items act like radio buttons: one is checked and the other unchecked in the same
    // step.
    if (HMENU m = hauptFenster && hauptFenster->HWindow ? GetMenu(hauptFenster->HWindow) : 0) {
        CheckMenuItem(m, 222, MF_BYCOMMAND | (standard ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(m, 223, MF_BYCOMMAND | (standard ? MF_UNCHECKED : MF_CHECKED));
    }
}

void TNetzWindow::CMMarkierungsweise222(RTMessage msg) {
    // The shared handler decides by WParam, so the id is put there before the call.
    msg.WParam = 222;
    CMMarkierungsweise(msg);
}

void TNetzWindow::CMMarkierungsweise223(RTMessage msg) {
    msg.WParam = 223;
    CMMarkierungsweise(msg);
}

// ---- Mesh commands ---------------------------------------------------------------------------

void TNetzWindow::CMNetzNeu(RTMessage) {
    // The current mesh stays selected; the new one is just added to the menu.
    koerper->AddNetz(new TNetz());
    NetzMenue();
    geaendert();
}

void TNetzWindow::CMNetzLoeschen(RTMessage) {
    benachrichtige(true);
    // The marks and the frame refer to points and meshes of the body, so they go before the mesh
    // is deleted.
    loescheRahmenUndMarken();
    // The mesh leaves the list before it is freed, so the list does not run through freed memory.
    Ausketten(koerper->netze, aktNetz);
    delete aktNetz;
    // Deleting the last mesh leaves an empty new one, so that aktNetz stays valid.
    if (!koerper->netze) koerper->AddNetz(new TNetz());
    aktNetz = koerper->netze;
    aktNetzNr = 0;
    MeldeFreigabe();
    NetzMenue();
    Neuzeichnen();
    koerper->SetGeaendert();
    geaendert();
}

// The menu ids of the meshes start at 141 and the meshes are counted from 0: command 143 selects
// mesh 2, the third in the list.
void TNetzWindow::CMNetzWaehlen(RTMessage msg) {
    // A mesh the body does not have is ignored.
    if (!WaehleNetz(static_cast<int>(msg.WParam) - 141)) return;
    AktualisiereMenue();
    Neuzeichnen();
}

void TNetzWindow::CMWeitereNetze(RTMessage) {
    const int n = AnzahlNetze();
    // The dialog counts from 1 to n, the window from 0, hence the + 1 here and the - 1 when the
    // answer is used.
    int16_t wert = static_cast<int16_t>(aktNetzNr + 1);
    TApplication* app = GetApplication();
    if (!app || app->ExecDialog(
                    new TScrollEditDialog(this, TXT_NETZWAHL, TXT_NEUES_NETZ, 1, n, &wert)) != IDOK)
        return;
    if (!WaehleNetz(wert - 1)) return;
    AktualisiereMenue();
    Neuzeichnen();
}

void TNetzWindow::CMNurAktuellesNetz(RTMessage) {
    nurAktNetz = nurAktNetz ? 0 : 1;
    AktualisiereMenue();
}

// ---- Mark commands ---------------------------------------------------------------------------

void TNetzWindow::CMMarkierungsrahmen(RTMessage) {
    Zeigemodus();
    // A frame needs at least one marked point, and there is one frame at a time.
    if (markListe.leer() || markierungsRahmen) return;
    BereinigeMarkierung();
    // Without settings the standard marking applies.
    const int flag = !einstellungen || einstellungen->Markierungsweise != CM_MARKIERUNG_PIVOT;
    markierungsRahmen = new TMarkierungsInteractor(this, flag);
    TVektor mn, mx;
    MarkierteGrenzen(mn, mx);
    // Bounds and system are set before the frame is shown, so it does not appear at a wrong place.
    markierungsRahmen->SetRahmen(mn, mx, 0);
    markierungsRahmen->SetStandardSystem();
    markierungsRahmen->Einblenden();
}

void TNetzWindow::loescheRahmenUndMarken() {
    delete markierungsRahmen;
    // Other commands test this pointer to see whether a frame exists, so it must not keep the old
    // address.
    markierungsRahmen = nullptr;
    LoescheMarkierung();
}

void TNetzWindow::CMMarkierungLoeschen(RTMessage) {
    loescheRahmenUndMarken();
    Neuzeichnen();
}

void TNetzWindow::CMPunkteLoeschen(RTMessage) {
    if (markListe.leer()) return;
    SendeAnAndereAnsichten(WMU_OBJEKT_VORHER, 1,
                           reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
    WarteCursorEin();
    // The marked points are collected before vergissVerweise runs, since the list is not relied on
    // after that. The set also makes the corner test quick.
    std::unordered_set<const TNetzPunkt*> weg;
    for (const TMarkKnoten& k : markListe.knoten)
        weg.insert(k.punkt);
    vergissVerweise();
    // Triangles on a marked corner go first, then the marked points themselves.
    for (TNetz* n = koerper->netze; n; n = n->Naechstes()) {
        // One marked corner is enough: a point shared by six triangles takes all six with it. This
        // must come before the points are deleted, or triangles would be left with corners that no
        // longer exist.
        loescheDreiecke(n, [&](TNetzDreieck* d) {
            return weg.count(d->eckeA) || weg.count(d->eckeB) || weg.count(d->eckeC);
        });
        bool geloescht = false;
        for (TNetzPunkt* p = n->punkte; p;) {
            TNetzPunkt* weiter = p->Naechster();
            if (weg.count(p)) {
                Ausketten(n->punkte, p);
                delete p;
                geloescht = true;
            }
            p = weiter;
        }
        // Needed for points without triangles, where loescheDreiecke found nothing and did not
        // mark the mesh.
        if (geloescht) n->SetDirty();
    }
    LoescheMarkierung();
    koerper->flag = 1;
    WarteCursorAus();
    MeldeFreigabe();
    benachrichtige(true);
    geaendert();
}

void TNetzWindow::CMDreieckeErstellen(RTMessage) {
    WarteCursorEin();
    benachrichtige(false);
    const std::vector<TVektor> p = markPositionen();
    // Three marked points at a time, in the order of marking, make a triangle. With 7 points i
    // runs through 0 and 3, and the seventh is left over. Writing i + 2 on the left avoids a
    // subtraction that would wrap around for fewer than two points.
    for (size_t i = 0; i + 2 < p.size(); i += 3)
        aktNetz->AddDreieck(p[i], p[i + 1], p[i + 2], 1);
    WarteCursorAus();
    netzZeichnenAlle(true);
    SendeAnAndereAnsichten(WMU_OBJEKT_NACHHER, 1,
                           reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
    geaendert();
}

void TNetzWindow::CMDreieckeLoeschen(RTMessage) {
    if (markListe.leer()) return;
    WarteCursorEin();
    benachrichtige(false);
    BereinigeMarkierung();
    // Triangles go from all meshes when their marke is 3. Their corner points stay, even if no
    // triangle uses them any more.
    for (TNetz* n = koerper->netze; n; n = n->Naechstes())
        loescheDreiecke(n, [](TNetzDreieck* d) { return d->marke == 3; });
    benachrichtige(true);
    loescheRahmenUndMarken();
    koerper->flag = 1;
    geaendert();
    WarteCursorAus();
}

void TNetzWindow::CMNetzzuordnung(RTMessage) {
    if (markListe.leer()) return;
    WarteCursorEin();
    benachrichtige(false);
    BereinigeMarkierung();
    delete markierungsRahmen;
    markierungsRahmen = nullptr;
    // The list is emptied here because its nodes point to points that may be deleted below. The
    // triangles' marke values still decide what moves, so LoescheMarkierung waits until after the
    // loop.
    markListe.knoten.clear();
    for (TNetz* n = koerper->netze; n; n = n->Naechstes()) {
        // The current mesh is the target, and its own triangles are already where they belong.
        if (n == aktNetz) continue;
        std::unordered_set<TNetzPunkt*> frei;
        loescheDreiecke(n, [&](TNetzDreieck* d) {
            if (d->marke != 3) return false;
            // The current mesh is given positions, not the points themselves, so it does not
            // depend on corners that are deleted below. The copy is made before the true that lets
            // loescheDreiecke delete the triangle.
            aktNetz->AddDreieck(d->eckeA->position, d->eckeB->position, d->eckeC->position, 1);
            frei.insert(d->eckeA);
            frei.insert(d->eckeB);
            frei.insert(d->eckeC);
            return true;
        });
        if (frei.empty()) continue;
        // Corners no remaining triangle of the mesh uses go too.
        for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
            for (TNetzPunkt* e : {d->eckeA, d->eckeB, d->eckeC})
                frei.erase(e);
        // With triangles ABC and BCD, of which ABC moved, frei first holds A, B and C. BCD is
        // still there and takes out B and C, so A alone is deleted.
        for (TNetzPunkt* p = n->punkte; p;) {
            TNetzPunkt* weiter = p->Naechster();
            if (frei.count(p)) {
                Ausketten(n->punkte, p);
                delete p;
            }
            p = weiter;
        }
        n->SetDirty();
    }
    MeldeFreigabe();
    benachrichtige(true);
    LoescheMarkierung();
    koerper->SetAlleGeaendert();
    koerper->flag = 1;
    geaendert();
    WarteCursorAus();
}

void TNetzWindow::CMPolygone(RTMessage) {
    if (markListe.anzahl() < 3) {
        fehler(TXT_FEHLER_1109, TXT_ZUWENIG);
        return;
    }
    TPunktKnoten* k = kette(markPositionen());
    // A failure is reported, but the code goes on, so the chain is freed in either case.
    if (!ErzeugePolygon(*aktNetz, k, TVektor(1, -1, 1)))
        fehler(TXT_FEHLER_1089, TXT_UEBERSCHNEIDET);
    // The window draws the current mesh on its own message. LParam is cast to TKoerper* first
    // because the address of the base can differ from that of the derived object.
    if (HWindow)
        SendMessage(HWindow, WMU_NETZ_ZEICHNEN, static_cast<WPARAM>(aktNetzNr),
                    reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
    LoescheListe(k);
    geaendert();
}

void TNetzWindow::CMPrisma(RTMessage) {
    if (markListe.anzahl() < 3) {
        fehler(TXT_FEHLER_1109, TXT_ZUWENIG);
        return;
    }
    // The proposal is 10 units at right angles to the current view: along x in the yz view,
    // against y in the xz view and along z otherwise.
    const TVektor vorgabe = mode == yzMode   ? TVektor(10.0, 0, 0)
                            : mode == xzMode ? TVektor(0, -10.0, 0)
                                             : TVektor(0, 0, 10.0);
    char antwort[256];
    std::snprintf(antwort, sizeof antwort, "%.2f %.2f %.2f ", vorgabe.a, vorgabe.b, vorgabe.c);
    TApplication* app = GetApplication();
    for (;;) {
        if (!app || app->ExecDialog(
                        new TEingabeDialog(this, TXT_PRISMA, TXT_PRISMANORMALE, antwort)) != IDOK)
            return;
        double x, y, z;
        // Three finite numbers are needed; text after the third is not looked at. A refused answer
        // leads back to the dialog with the same text.
        if (antwort[0] && std::sscanf(antwort, "%lf %lf %lf", &x, &y, &z) == 3 &&
            std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
            // The chain is built once the input is accepted, so leaving the dialog by Cancel has
            // nothing to free.
            TPunktKnoten* k = kette(markPositionen());
            // The current mesh is passed for all three targets, so the whole prism ends up in it.
            if (!ErzeugePrisma(k, TVektor(1, -1, 1), TVektor(x, y, z), *aktNetz, *aktNetz,
                               *aktNetz))
                fehler(TXT_FEHLER_1089, TXT_UEBERSCHNEIDET);
            if (HWindow)
                SendMessage(HWindow, WMU_NETZ_ZEICHNEN, static_cast<WPARAM>(aktNetzNr),
                            reinterpret_cast<LPARAM>(static_cast<TKoerper*>(koerper)));
            LoescheListe(k);
            geaendert();
            return;
        }
        fehler(TXT_FEHLER, TXT_FEHLERHAFT);
    }
}

// ---- Transforms of the marked points ---------------------------------------------------------

bool TNetzWindow::vorTransform() {
    // False tells the caller that nothing is marked and nothing may be done. After true, the
    // caller has to finish with nachTransform, which sends the notice that matches the one sent
    // here.
    if (markListe.leer()) return false;
    BereinigeMarkierung();
    benachrichtige(false);
    return true;
}

void TNetzWindow::nachTransform() {
    koerper->SetAlleGeaendert();
    benachrichtige(true);
    geaendert();
}

void TNetzWindow::Verschiebe(double du, double dv, TKoordinatensystem) {
    if (!vorTransform()) return;
    for (const TMarkKnoten& k : markListe.knoten) {
        TVektor& p = k.punkt->position;
        // du runs across the screen and dv up or down it. In the yz view across is z, so du = 2
        // and dv = 5 add 2 to c and 5 to b; the coordinate along the line of sight stays.
        if (mode == yzMode)
            p.c += du, p.b += dv;
        else if (mode == xzMode)
            p.a += du, p.c += dv;
        else
            p.a += du, p.b += dv;
        // The marked points can lie in several meshes, so each mark names the mesh to be marked
        // dirty.
        k.netz->SetDirty();
    }
    nachTransform();
}

void TNetzWindow::Skaliere(double f1, double f2, double f3, int, TVektor, TKoordinatensystem) {
    if (!vorTransform()) return;
    TVektor mn, mx;
    MarkierteGrenzen(mn, mx);
    // Scaling is about the middle of the marked points' bounding box, not about a point handed in.
    // It is computed before the loop, so moved points do not shift it.
    const TVektor c((mn.a + mx.a) / 2, (mn.b + mx.b) / 2, (mn.c + mx.c) / 2);
    // The factors come in screen order, across, up and depth, and are sorted to x, y and z here.
    // In the yz view f1 acts on z, f2 on y and f3 on x.
    TVektor f = mode == yzMode   ? TVektor(f3, f2, f1)
                : mode == xzMode ? TVektor(f1, f3, f2)
                                 : TVektor(f1, f2, f3);
    for (const TMarkKnoten& k : markListe.knoten) {
        TVektor& p = k.punkt->position;
        // With bounds 2 and 6 the middle is 4; a factor of 1.5 takes 6 to 4 + 1.5 * 2 = 7 and 2 to
        // 1.
        p = TVektor(c.a + f.a * (p.a - c.a), c.b + f.b * (p.b - c.b), c.c + f.c * (p.c - c.c));
        k.netz->SetDirty();
    }
    nachTransform();
}

void TNetzWindow::Rotiere(double winkel, TVektor pivot, TKoordinatensystem) {
    if (!vorTransform()) return;
    for (const TMarkKnoten& k : markListe.knoten) {
        TVektor& p = k.punkt->position;
        // The turn takes place in the plane of the view, so the third coordinate is not touched.
        // The result goes through q because both coordinates are needed for each new value.
        if (mode == yzMode) {
            TVektor2D q = DrehePunkt2D(p.c, p.b, pivot.c, pivot.b, winkel);
            p.c = q.a, p.b = q.b;
        } else if (mode == xzMode) {
            // The xz view is the one case where the angle is passed with its sign reversed.
            TVektor2D q = DrehePunkt2D(p.a, p.c, pivot.a, pivot.c, -winkel);
            p.a = q.a, p.c = q.b;
        } else {
            TVektor2D q = DrehePunkt2D(p.a, p.b, pivot.a, pivot.b, winkel);
            p.a = q.a, p.b = q.b;
        }
        k.netz->SetDirty();
    }
    // The box around turned points can change its size: a 2 by 2 square turned by 45 degrees needs
    // about 2.83. The old frame is hidden before it gets the new bounds and is then shown again.
    if (markierungsRahmen) {
        markierungsRahmen->Ausblenden();
        TVektor mn, mx;
        MarkierteGrenzen(mn, mx);
        markierungsRahmen->SetRahmen(mn, mx, 0);
        markierungsRahmen->SetStandardSystem();
        markierungsRahmen->Einblenden();
    }
    nachTransform();
}
