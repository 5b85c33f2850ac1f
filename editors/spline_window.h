#pragma once
// The spline editor windows: a 2D Bezier spline in a coordinate window whose points can be
// selected, dragged, inserted and deleted, whose handles can be pulled out and turned, and
// which can be smoothed, unsmoothed, closed and replaced by a template. TAnimationssplineWindow
// shows a speed spline on a percent scale inside the animation spline dialog.

#include <cstdint>

#include "dialogs/befehls_dialog.h"
#include "model/spline.h"
#include "views/koo_window.h"

class TAnimationsspline;
class TSpeedBar;

// The editing layer: fields, commands, mouse handling and command states.
class TSplineBasisWindow : public TKooWindow {
public:
    TSplineBasisWindow(TWindowsObject* parent, TSpline2D* spline, TModule* module = nullptr);

    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void WMMDIActivate(RTMessage msg) override;
    void WMLButtonDown(RTMessage msg) override;
    void WMRButtonDown(RTMessage msg) override;
    void WMLButtonUp(RTMessage msg) override;
    void WMRButtonUp(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;
    void WMCommand(RTMessage msg) override;

    virtual void BefehleAktualisieren();
    virtual void PunktAbwaehlen();
    virtual TVektor2D PunktPosition(const TVektor2D& p) {
        (void)p;
        return {};
    }
    virtual int16_t TrefferTest(const TVektor2D&, TKurvenPunkt2D*, int) { return 0; }
    virtual void ZeichneSpline(HDC dc);
    virtual void ZeichnePunktMitGriffen(HDC, TKurvenPunkt2D*, int, int) {}
    virtual void ZeichneKreuz(HDC, TKurvenPunkt2D*) {}
    virtual void ZeichneQuadrat(HDC, TKurvenPunkt2D*) {}
    virtual void ZeichneSegment(HDC, TVektor2D, TVektor2D, TVektor2D, TVektor2D) {}
    virtual void PunktAnhaengen(const TVektor2D& p);

    // Command responses by id; 1 when the id is one of the editor's commands.
    virtual int16_t Befehl(int id);
    void EinfuegenVorher();
    void EinfuegenNachher();
    void Loeschen();
    void Glaetten();
    void Entglaetten();
    void Vorlage(int16_t n, int16_t art);

    TSpline2D* Spline;
    TKurvenPunkt2D* AktuellerPunkt = nullptr;
    int16_t Zeigermodus = 1;
    int16_t Werkzeug = 0;
    int16_t PunktZiehen = 0;
    int16_t GriffZiehen = 0;
    int16_t FesteEnden = 0;

    DECLARE_RESPONSE_TABLE(TSplineBasisWindow);

protected:
    // The mouse point of a message in world coordinates.
    TVektor2D Weltpunkt(RTMessage msg) const;
    // The wrap neighbours of a point (null when there is none).
    TKurvenPunkt2D* Vorgaenger(TKurvenPunkt2D* p) const;
    TKurvenPunkt2D* Nachfolger(TKurvenPunkt2D* p) const;
    bool IstEnde(TKurvenPunkt2D* p) const;
    void Neu();
    void Sende(UINT nachricht, int befehl);
};

// The drawing layer: the drawing operations, the hit test and the drags.
class TSplineWindow : public TSplineBasisWindow {
public:
    TSplineWindow(TWindowsObject* parent, TSpline2D* spline, TModule* module = nullptr)
        : TSplineBasisWindow(parent, spline, module) {}

    void WMMDIActivate(RTMessage msg) override;
    void WMMouseMove(RTMessage msg) override;

    TVektor2D PunktPosition(const TVektor2D& p) override { return p; }
    int16_t TrefferTest(const TVektor2D& p, TKurvenPunkt2D* punkt, int art) override;
    void ZeichnePunktMitGriffen(HDC dc, TKurvenPunkt2D* p, int griffe, int segmente) override;
    void ZeichneKreuz(HDC dc, TKurvenPunkt2D* p) override;
    void ZeichneQuadrat(HDC dc, TKurvenPunkt2D* p) override;
    void ZeichneSegment(HDC dc, TVektor2D p0, TVektor2D p1, TVektor2D p2, TVektor2D p3) override;

private:
    void ZieheGriff(TKurvenPunkt2D* p, int griff, const TVektor2D& m, bool links);
};

// First and last point fixed; the world origin marked with a red arrow.
class TSplineFixWindow : public TSplineWindow {
public:
    TSplineFixWindow(TWindowsObject* parent, TSpline2D* spline, TModule* module = nullptr)
        : TSplineWindow(parent, spline, module) {
        FesteEnden = 1;
    }
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
};

// The speed spline on a 0..100 % scale, as a plain child window.
class TAnimationssplineWindow : public TSplineWindow {
public:
    TAnimationssplineWindow(TWindowsObject* parent, TSpline2D* spline, TModule* module = nullptr);

    LPCSTR GetClassName() override { return "TAnimationssplineWindow"; }
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void WMSize(RTMessage msg) override;
    void WMMDIActivate(RTMessage msg) override;
    void BefehleAktualisieren() override;
    int16_t Befehl(int id) override;
    // The zoom that fits 0..100 % with the labels into a client area of w x h pixels, with
    // the text extent (tw, th) of "100%".
    static float PassendeZoom(int w, int h, int tw, int th);
};

// The modal dialog "ANIMATIONSSPLINE" around an animation spline window and its tool bar.
class TAnimationssplineDialog : public TBefehlsDialog {
public:
    TAnimationssplineDialog(TWindowsObject* parent, TAnimationsspline* spline);
    void SetupWindow() override;
    void WMCommand(RTMessage msg) override;
    void Default(RTMessage msg);

    TAnimationssplineWindow* Fenster = nullptr;
    TAnimationsspline* Spline;
    TGroupBox* Rahmen;

    DECLARE_RESPONSE_TABLE(TAnimationssplineDialog);
};
