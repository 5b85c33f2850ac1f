/*
 * Implements the tree that links scene objects and the neutral base behaviour that derived types
 * can override. A link is held on both sides, as a reference in the parent's child list and a
 * pointer in the child, and Verknuepfe and Loese keep the two in step. The hierarchy moves number
 * the objects of a subtree from 0 and call the virtual single-object move on each until
 * GetNachfahre finds no more. A record is a kind word and a name, read by LeseKopf, followed by
 * the pivot frame.
 */
#include "model/koerper.h"

#include <cstring>
#include <vector>

#include "model/binaerdatei.h"

// Constant-initialised, so it is set before any dynamic initialiser runs and cannot overwrite a
// deleter installed by one.
void (*ereignislisteLoescher)(TEreignisliste* liste) = nullptr;

// Hierarchy

int Hierarchie::AnzahlKinder() const {
    int n = 0;
    for (TKoerperVerweis* v = kinder; v; v = v->Naechster())
        ++n;
    return n;
}

bool Hierarchie::HatVorfahren(const Hierarchie* a) const {
    for (const Hierarchie* h = this; h; h = h->eltern)
        if (h == a) return true;
    return false;
}

void Hierarchie::HaengeAn(Hierarchie* p, TKoerperVerweis* verweis) {
    if (!p || !verweis) return;
    verweis->nachfolger = nullptr;
    if (!p->kinder) {
        verweis->vorgaenger = nullptr;
        p->kinder = verweis;
        return;
    }
    // Walks the whole list to find its tail, so that children keep the order in which they were
    // linked.
    auto* letzter = static_cast<TKoerperVerweis*>(LetzterKnoten(p->kinder));
    letzter->nachfolger = verweis;
    verweis->vorgaenger = letzter;
}

int16_t Hierarchie::Verknuepfe(Hierarchie* p, Hierarchie* k) {
    if (!k || !p) return 0;
    // A body may not become its own ancestor.
    if (p->HatVorfahren(k)) return 0;

    for (TKoerperVerweis* v = p->kinder; v; v = v->Naechster())
        if (v->kind == k) return 1;
    // The new reference is in place before the old one is removed. Loese clears k->eltern, so the
    // new parent has to be entered after it.
    HaengeAn(p, new TKoerperVerweis(k));

    if (k->eltern != p) {
        if (k->eltern) Loese(k->eltern, k);
        k->eltern = p;
    }
    return 1;
}

void Hierarchie::Loese(Hierarchie* p, Hierarchie* k) {
    if (!p) return;
    for (TKoerperVerweis* v = p->kinder; v; v = v->Naechster()) {
        if (v->kind != k) continue;
        Ausketten(p->kinder, v);
        delete v;
        break;
    }
    if (k && k->eltern == p) k->eltern = nullptr;
}

Hierarchie* Hierarchie::GetKind(TKoerperVerweis* liste, int k) {
    if (k < 1) return nullptr;
    for (int i = 1; liste; liste = liste->Naechster(), ++i)
        if (i == k) return liste->kind;
    return nullptr;
}

// zaehler counts the children numbered so far, and a block holds n as soon as the count reaches
// it. Take a root with children A and B, where A has C and D and B has E: the order is root, A, B,
// C, D, E. For n = 5 the count goes to 2 at the root and 4 at A, stays there for C and D, and
// reaches 5 at B, whose child 5 - 4 = 1 is E.
TKoerper* Hierarchie::GetNachfahre(TKoerper* o, int n, int& zaehler) {
    if (!o || n < 0) return nullptr;
    if (n == 0) return o;
    int d = o->hierarchie.AnzahlKinder();
    zaehler += d;
    if (zaehler >= n) {
        Hierarchie* kind = GetKind(o->hierarchie.kinder, n - (zaehler - d));
        return kind ? kind->koerper : nullptr;
    }
    for (TKoerperVerweis* v = o->hierarchie.kinder; v; v = v->Naechster()) {
        TKoerper* r = GetNachfahre(v->kind ? v->kind->koerper : nullptr, n, zaehler);
        if (r) return r;
    }
    return nullptr;
}

// Scene object

TKoerper::TKoerper() {
    hierarchie.koerper = this;
}

// Delegating first sets the back pointer of the hierarchy link even when reading fails. The kind
// word that LeseKopf stores is then reset to 0.
TKoerper::TKoerper(FILE* datei, int16_t& ok) : TKoerper() {
    ok = 0;
    if (!LeseKopf(datei)) return;
    if (!pivot.Read(datei)) return;
    typ = 0;
    flag = 0;
    ereignisse = nullptr;
    ok = 1;
}

TKoerper::~TKoerper() {
    // Runs before the object goes, so that neither its parent nor its children keep a pointer to
    // it.
    UnlinkHierarchie();
    if (ereignisse && ereignislisteLoescher) ereignislisteLoescher(ereignisse);
    ereignisse = nullptr;
}

void TKoerper::SetName(const char* neu) {
    if (!neu) neu = "";
    std::strncpy(name, neu, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
}

void TKoerper::UnlinkHierarchie() {
    Hierarchie* eltern = hierarchie.eltern;
    if (eltern) Hierarchie::Loese(eltern, &hierarchie);
    hierarchie.eltern = nullptr;

    // The children move to this object's parent, or become roots.
    std::vector<Hierarchie*> kinder;
    // The children are collected first because Verknuepfe, through Loese, deletes references from
    // this very list while it moves them.
    for (TKoerperVerweis* v = hierarchie.kinder; v; v = v->Naechster())
        if (v->kind) kinder.push_back(v->kind);
    for (Hierarchie* k : kinder) {
        if (eltern)
            Hierarchie::Verknuepfe(eltern, k);
        else if (k->eltern == &hierarchie)
            k->eltern = nullptr;
    }
    // Frees the references still left; without a parent that is the whole list, as the loop above
    // only cleared the children's pointers.
    while (hierarchie.kinder) {
        TKoerperVerweis* v = hierarchie.kinder;
        Ausketten(hierarchie.kinder, v);
        if (v->kind && v->kind->eltern == &hierarchie) v->kind->eltern = nullptr;
        delete v;
    }
}

int16_t TKoerper::LeseKopf(FILE* datei) {
    if (!datei) return 0;
    int t = LeseKleineZahl(datei);
    if (t < 0) return 0;
    char puffer[sizeof(name)] = "";
    if (!LeseNamenText(datei, puffer, sizeof(puffer))) return 0;
    // Stored only once both parts have been read, so a failed read leaves kind word and name
    // unchanged.
    typ = static_cast<int16_t>(t);
    std::memcpy(name, puffer, sizeof(name));
    return 1;
}

int16_t TKoerper::CopyTo(TKoerper* ziel) {
    if (!ziel) return 0;
    ziel->typ = typ;
    std::memcpy(ziel->name, name, sizeof(name));
    ziel->flag = flag;
    ziel->pivot.Uebernimm(pivot);
    ziel->ereignisse = nullptr;
    return 1;
}

// Stops after the name: in a record made by Write the frame is still to be read from the stream.
int16_t TKoerper::Read(FILE* datei) {
    return LeseKopf(datei);
}

int16_t TKoerper::Write(FILE* datei) {
    if (!datei) return 0;
    // Stops at the first part that fails, so what was written before it stays in the stream.
    return SchreibeKleineZahl(datei, typ) && SchreibeNamenText(datei, name) && pivot.Write(datei);
}

// Leaves both arguments untouched, so a caller sees its own starting values for an object without
// bounds.
void TKoerper::GetGrenzen(TVektor&, TVektor&) {}
TVektor TKoerper::GetMitte() {
    return {};
}
TVektor TKoerper::GetMinimum() {
    return {};
}
TVektor TKoerper::GetMaximum() {
    return {};
}
void TKoerper::GetAusdehnung(double&, double&, double&, double&, double&, double&) {}

void TKoerper::TranslateHierarchie(double dx, double dy, double dz, int16_t folgen) {
    if (!folgen) {
        Translate(dx, dy, dz);
        return;
    }
    for (int n = 0;; ++n) {
        // Reset for each n, since GetNachfahre counts from this object again every time. The tree
        // must not change during the loop, or the numbers would shift.
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre(this, n, zaehler);
        if (!o) break;
        o->Translate(dx, dy, dz);
    }
}

void TKoerper::Translate(double dx, double dy, double dz) {
    pivot.Translate(dx, dy, dz);
}

void TKoerper::RotateHierarchie(double alpha, double beta, double gamma, const TVektor& zentrum,
                                int16_t folgen) {
    if (!folgen) {
        Rotate(alpha, beta, gamma, zentrum);
        return;
    }
    const TVektor c = zentrum; // the centre may belong to an object that turns
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre(this, n, zaehler);
        if (!o) break;
        o->Rotate(alpha, beta, gamma, c);
    }
}

void TKoerper::Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) {
    pivot.Rotate(alpha, beta, gamma, zentrum);
}

void TKoerper::RotateEigenHierarchie(double alpha, double beta, double gamma, int16_t folgen) {
    if (!folgen) {
        RotateEigen(alpha, beta, gamma);
        return;
    }
    // With folgen set the whole group turns about this object's origin. That goes through Rotate
    // for this object too, so an override of RotateEigen is not called here.
    const TVektor zentrum = pivot.ursprung;
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre(this, n, zaehler);
        if (!o) break;
        o->Rotate(alpha, beta, gamma, zentrum);
    }
}

void TKoerper::RotateEigen(double alpha, double beta, double gamma) {
    pivot.RotateAchsen(alpha, beta, gamma);
}

void TKoerper::ScaleMitteHierarchie(double sx, double sy, double sz, int16_t folgen) {
    if (!folgen) {
        ScaleMitte(sx, sy, sz);
        return;
    }
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre(this, n, zaehler);
        if (!o) break;
        // Unlike the rotation, no common centre is passed on; each object is scaled by its own
        // ScaleMitte.
        o->ScaleMitte(sx, sy, sz);
    }
}

void TKoerper::ScaleMitte(double sx, double sy, double sz) {
    pivot.Scale(sx, sy, sz);
}

// From here on the base gives neutral answers: nothing is drawn, the hit is left as it is, and the
// surface properties report themselves as inactive.
void TKoerper::Draw(TKooWindow*, HDC, int16_t) {}
void TKoerper::GetNormale(const TStrahl&, TTreffer&) {}
TVektor TKoerper::GetFarbe(const TStrahl&, const TTreffer&) {
    return {};
}
int16_t TKoerper::GetEigenfarbeAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
int16_t TKoerper::GetTransparenzAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
TVektor TKoerper::GetTransparenz(const TStrahl&, const TTreffer&) {
    return {};
}
double TKoerper::GetBrechungszahl(const TStrahl&, const TTreffer&) {
    return 1.0;
}
int16_t TKoerper::GetVerspiegelungAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
TVektor TKoerper::GetVerspiegelung(const TStrahl&, const TTreffer&) {
    return {};
}
TVektor TKoerper::GetEigenfarbe(const TStrahl&, const TTreffer&) {
    return {};
}
int16_t TKoerper::GetDiffusAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
TVektor TKoerper::GetDiffus(const TStrahl&, const TTreffer&) {
    return {};
}
int16_t TKoerper::GetFokusAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
TVektor TKoerper::GetFokus(const TStrahl&, const TTreffer&) {
    return {};
}
int16_t TKoerper::GetSpecularAktiv(const TStrahl&, const TTreffer&) {
    return 0;
}
TVektor TKoerper::GetSpecular(const TStrahl&, const TTreffer&) {
    return {};
}
// Uses neither argument, so a type without parameters needs no override.
int16_t TKoerper::EditParameter(TWindowsObject*, void*) {
    return 1;
}
