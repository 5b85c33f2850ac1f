#pragma once
// Places the texture mapping of one mesh with the mouse in the front (XY) view: a circle
// about the mapping's centre, a line to the direction handle and a square on each. Dragging
// the centre moves the placement offset, dragging the handle turns the direction and sizes
// the circle. In the other two views it shows nothing and leaves the mouse to the view.

#include "views/interact.h"

class TKoerper;
class TNetz;

class TMappingInteractor : public TInteract {
public:
    // koerper, when given, is the body that holds the mesh: a drag marks it edited.
    TMappingInteractor(TNetz* netz, TKooWindow* view, TKoerper* koerper = nullptr);
    ~TMappingInteractor() override;

    void WMLButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void Draw(HDC dc) override;

    // The figure in view-plane points (computes the radius from the mesh's bounds).
    TVektor2D Mitte();
    TVektor2D Griff();

    TNetz* netz;
    double radius = 5.0;
    int16_t ursprungZiehen = 0;
    int16_t richtungZiehen = 0;
    double skala = 1.0;
    TKoerper* koerper;

private:
    bool sichtbar() const;
    void berechneRadius();
    void zeichne();
    static bool getroffen(const TVektor2D& p, const TVektor2D& h);
};
