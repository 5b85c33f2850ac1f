#pragma once
// The selected bodies of a scene window, most recently selected first. The selection owns
// the window's selection frame: adding a body shows the frame around the selection, emptying
// the selection deletes it. It never owns the bodies.

#include <cstdint>
#include <vector>

#include "model/vektor.h"

class TKoerper;
class TSzene;
class TKooWindow;

// The box around all the bodies (minimum and maximum per axis); false for no bodies.
bool UmgebendeBox(const std::vector<TKoerper*>& koerper, TVektor& minimum, TVektor& maximum);

class TSelektion {
public:
    TSelektion(TSzene* szene, TKooWindow* fenster) : szene(szene), fenster(fenster) {}
    ~TSelektion() = default;

    bool HatSelektion() const { return !koerper_.empty(); }
    int Anzahl() const { return static_cast<int>(koerper_.size()); }
    bool Enthaelt(const TKoerper* k) const;
    // The bodies, most recently added first.
    const std::vector<TKoerper*>& Koerper() const { return koerper_; }
    TKoerper* Erster() const { return koerper_.empty() ? nullptr : koerper_.front(); }

    // 0 when the body is already selected; else it is put first, the frame grows around it
    // (or is made) and 1 is returned.
    int Hinzufuegen(TKoerper* k);
    // Drops one body; the frame is set anew around the rest or deleted. 0 when it was not
    // selected.
    int Entferne(TKoerper* k);
    // 0 when empty; else every body is dropped and the frame deleted.
    int Loeschen();
    // Sets the frame anew around all selected bodies (made when missing).
    void Aktualisiere();

    TSzene* szene;
    TKooWindow* fenster;

private:
    void rahmenSystem();
    std::vector<TKoerper*> koerper_;
};
