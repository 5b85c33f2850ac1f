#pragma once
// The selection frame: a rectangle in the view plane around the selection with eight handles
// and a pivot mark. Dragging a handle scales (move mode) or rotates (rotation mode) the
// selection, dragging the pivot mark moves the pivot, dragging inside moves the selection. On
// release the frame calls the view's Verschiebe, Skaliere, Rotiere or SetPivotSystem; it
// changes no object itself. A right click inside opens its tool window.

#include <cstdint>

#include "model/koordinatensystem.h"
#include "views/interact.h"

class TMarkierungsInteractor : public TInteract {
public:
    // Drag states
    static constexpr int16_t kRuhe = 0;
    static constexpr int16_t kSkalieren = 1;
    static constexpr int16_t kPivot = 2;
    static constexpr int16_t kVerschieben = 3;
    static constexpr int16_t kRotieren = 4;

    TMarkierungsInteractor(TKooWindow* view, int flag = 0);
    ~TMarkierungsInteractor() override;

    void Befehl(int16_t befehl) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMRButtonDown(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    // Draws the figure where it is on screen (used after a paint); nothing while it is not.
    void Draw(HDC dc) override;
    virtual void SetRahmen(const TVektor& a, const TVektor& b, int16_t vereinigen);

    void SetStandardSystem();
    void SetSystem(TKoordinatensystem system);
    void Einblenden();
    void Abschalten();
    void Ausblenden();
    int16_t IstAmZiehen() const { return zustand != kRuhe; }
    int16_t HatRahmen() const { return leer ? 0 : 1; }
    void SetSkaliermodus(int16_t m) { skalierModus = m; }
    void Leer3D() {}

    // The current position of handle i (resting, moved, rotated or scaled by the drag).
    TVektor2D GriffPosition(int i) const;
    // Handle under the point (sides first), or -1.
    int GriffBei(const TVektor2D& p) const;
    bool PivotGetroffen(const TVektor2D& p) const;
    bool Innen(const TVektor2D& p) const;
    TVektor2D PivotEbene() const;
    const TKoordinatensystem* System() const { return system; }

    TVektor2D rahmenMin, rahmenMax;
    TVektor ecke1, ecke2; // the 3D box last handed to SetRahmen
    TVektor2D zugStart;
    TVektor2D zugVersatz;
    int16_t zustand = kRuhe;
    TVektor2D griffe[8];
    int16_t griffIndex = -1;
    int16_t werkzeugModus = 1; // 1 move mode (244), 3 rotation mode (245)
    int16_t sichtbar = 0;
    int16_t leer = 1;
    int16_t skalierModus = 1;
    double winkel = 0.0;
    int16_t skalierBefehl = 243;
    TPivotSystem* system = nullptr; // owned
    int16_t rahmenArt = 0;
    int16_t aufSchirm = 0; // the figure is drawn on the view
    int flag;

private:
    void setzeGriffe();
    void rahmenAusGriffen();
    void figur(HDC dc);
    void verbergen(HDC dc);
    void zeigen(HDC dc);
    // Runs f with a DC of the view (nothing without a window).
    template <class F> void mitDC(F f);
    void faktoren(double& fu, double& fv, bool artBeachten) const;
    bool skalierungErlaubt(const TVektor2D& d) const;
    void sendeHinweis(const char* text);
};
