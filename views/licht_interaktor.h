#pragma once
// The handles of one light source in a scene view: the symbol always; after a double click
// the aim line, the reference point, the range point and circle and the spot's angle points
// with their arc, each dragged with the left button, and the light's tool window.

#include "views/interact.h"

class TLichtquelle;
class TSzene;

class TLichtInteractor : public TInteract {
public:
    TLichtInteractor(TSzene* szene, TLichtquelle* licht, TKooWindow* view);
    ~TLichtInteractor() override;

    TLichtquelle* GetLicht() const { return licht; }

    void Befehl(int16_t befehl) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void WMLButtonDblClk(RTMessage msg) override;
    void Draw(HDC dc) override;
    void Invalidiere() override;

    // Handle positions in the view plane.
    TVektor2D Position() const;
    TVektor2D Referenzpunkt() const;
    TVektor2D Reichweitenpunkt() const;
    TVektor2D Winkelpunkt(int welcher) const; // 1 first (turned by +alpha), 2 second

    TSzene* szene;
    TLichtquelle* licht;
    TVektor reichweitenVektor;
    TVektor2D druckPunkt;
    TLichtquelle* sicherung = nullptr; // owned

private:
    TVektor2D referenz2D() const;
    void zeichne();
    void sichere();
    // Puts the light (and what the drag moved with it) back as it was at the press.
    void stelleWiederHer();
    void richteReichweiteAus();
};

// The factory the scene window uses.
TInteract* NeuerLichtInteractor(TSzene* szene, TLichtquelle* licht, TKooWindow* view);
