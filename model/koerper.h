#pragma once
// The base of every scene object (mesh bodies, light sources, camera, world): list links,
// the body hierarchy, name, stored kind word, flag word, pivot frame and event list, with the
// 42 virtual operations in their fixed order and the base part of every object's file record.

#include <cstdint>
#include <cstdio>

#include "model/koordinatensystem.h"
#include "model/liste.h"
#include "model/strahl.h"
#include "model/vektor.h"
#include "platform/wintypes.h"

class TKoerper;
class TKooWindow;
class TWindowsObject;
class TEreignisliste;
struct Hierarchie;

// Frees an object's event list. The animation-event module installs its deleter here; while
// none is installed an event list cannot exist, and the pointer is only cleared.
extern void (*ereignislisteLoescher)(TEreignisliste* liste);

// One entry of a parent's child list: a reference to the child's hierarchy link.
class TKoerperVerweis : public TListenKnoten {
public:
    Hierarchie* kind = nullptr;

    explicit TKoerperVerweis(Hierarchie* k = nullptr) : kind(k) {}
    TKoerperVerweis* Naechster() const { return static_cast<TKoerperVerweis*>(nachfolger); }
};

// The hierarchy link embedded in every scene object. It never owns the bodies: parents and
// children are owned by the scene's lists.
struct Hierarchie {
    TKoerperVerweis* kinder = nullptr; // child references in the order they were linked
    Hierarchie* eltern = nullptr;      // the parent's link, or nullptr for a root
    TKoerper* koerper = nullptr;       // the object this link belongs to

    // Makes k a child of p (appended to p's list unless already there), moving it away from a
    // former parent. Returns 1 when linked (or already linked), 0 when refused: k or p is
    // nullptr, p is k, or p lies in k's subtree (the link would make a cycle).
    static int16_t Verknuepfe(Hierarchie* p, Hierarchie* k);
    // Removes and frees p's reference to k (nothing when there is none); when k's parent is p,
    // k becomes a root.
    static void Loese(Hierarchie* p, Hierarchie* k);
    // Appends a reference at the tail of p's child list.
    static void HaengeAn(Hierarchie* p, TKoerperVerweis* verweis);
    // The child link of the k-th reference (1-based) of a child list, or nullptr.
    static Hierarchie* GetKind(TKoerperVerweis* liste, int k);
    // The n-th descendant of o (0 = o itself): children numbered as one block per object,
    // blocks visited depth first. The caller passes a counter set to 0.
    static TKoerper* GetNachfahre(TKoerper* o, int n, int& zaehler);

    // Number of references in the child list.
    int AnzahlKinder() const;
    // True when a is this link or one of its ancestors.
    bool HatVorfahren(const Hierarchie* a) const;
};

// Stored kind words (TKoerper::GetTypWert) and the values of TKoerper::GetTyp.
inline constexpr int16_t kTypBasis = 0;
inline constexpr int16_t kTypWelt = 1; // stored word of the world; also an old sphere
inline constexpr int16_t kTypNetzKoerper = 4;
inline constexpr int16_t kTypWeltObjekt = 5; // GetTyp of the world
inline constexpr int16_t kTypLicht = 6;      // GetTyp of a light source

class TKoerper : public TListenKnoten {
public:
    Hierarchie hierarchie;
    char name[256] = "Koerper"; // zero-terminated, at most 255 characters
    int16_t typ = 0;            // stored kind word
    int16_t flag = 0;           // 1 after reading from a body record or a mesh edit
    TPivotSystem pivot;
    TEreignisliste* ereignisse = nullptr; // owned

    TKoerper();
    // The from-stream constructor (TKoerper::TKoerperAusDatei): kind, name length, name and the
    // 98-byte frame record. ok is 1 when all was read, else 0. After a successful read kind
    // word, flag word and event list are 0, 0 and none.
    TKoerper(FILE* datei, int16_t& ok);
    // Unlinks the hierarchy (children move to this object's parent) and frees the event list.
    ~TKoerper() override;

    TKoerper* Naechster() const { return static_cast<TKoerper*>(nachfolger); }
    TKoerper* Voriger() const { return static_cast<TKoerper*>(vorgaenger); }

    int16_t GetTypWert() const { return typ; }
    void SetTyp(int16_t t) { typ = t; }
    // Copies at most 255 characters.
    void SetName(const char* neu);
    const char* GetName() const { return name; }

    // The hierarchy part of the destructor.
    void UnlinkHierarchie();

    // Virtual operations, in table order (Kennung of TListenKnoten is the first).

    // Copies kind word, name, flag word and pivot frame; the target's event list becomes none,
    // its hierarchy link stays. 0 when there is no target.
    virtual int16_t CopyTo(TKoerper* ziel);
    // Kind, name length and name of a record (no frame); 0 at end of stream or on error.
    virtual int16_t Read(FILE* datei);
    // The base record: kind, name length, name, frame record.
    virtual int16_t Write(FILE* datei);
    virtual int16_t GetTyp() { return typ; }
    virtual void LeereOperation() {}
    virtual void ResetSystem() { pivot.Reset(); }
    virtual void GetGrenzen(TVektor& minimum, TVektor& maximum);
    virtual TVektor GetMitte();
    virtual TVektor GetMinimum();
    virtual TVektor GetMaximum();
    virtual void GetAusdehnung(double& x, double& y, double& z, double& dx, double& dy, double& dz);
    // folgen != 0: this object and then every descendant, else this object only.
    virtual void TranslateHierarchie(double dx, double dy, double dz, int16_t folgen);
    virtual void Translate(double dx, double dy, double dz);
    virtual void RotateHierarchie(double alpha, double beta, double gamma, const TVektor& zentrum,
                                  int16_t folgen);
    virtual void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum);
    virtual void RotateEigenHierarchie(double alpha, double beta, double gamma, int16_t folgen);
    virtual void RotateEigen(double alpha, double beta, double gamma);
    virtual void ScaleMitteHierarchie(double sx, double sy, double sz, int16_t folgen);
    virtual void ScaleMitte(double sx, double sy, double sz);
    virtual void Draw(TKooWindow* fenster, HDC dc, int16_t modus);
    virtual void InitRender() {}
    virtual void GetNormale(const TStrahl& strahl, TTreffer& treffer);
    virtual TVektor GetFarbe(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetEigenfarbeAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetTransparenzAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetTransparenz(const TStrahl& strahl, const TTreffer& treffer);
    // 1.0 in the base (only mesh bodies are asked).
    virtual double GetBrechungszahl(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetVerspiegelungAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetVerspiegelung(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetEigenfarbe(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetDiffusAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetDiffus(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetFokusAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetFokus(const TStrahl& strahl, const TTreffer& treffer);
    virtual int16_t GetSpecularAktiv(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetSpecular(const TStrahl& strahl, const TTreffer& treffer);
    virtual TVektor GetPosition() { return {}; }
    virtual TVektor GetLichtfarbe() { return {}; }
    virtual int16_t IstLichtAn() { return 0; }
    // Asks for the parameters of a new body; nonzero keeps it. The base returns 1.
    virtual int16_t EditParameter(TWindowsObject* eltern, void* weiterer = nullptr);

protected:
    // Reads kind, name length and name; shared by Read and the from-stream constructor.
    int16_t LeseKopf(FILE* datei);
};
