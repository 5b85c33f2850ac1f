#pragma once
// TScroller: scrolls a window's client area in units. Positions run from 0 to the range (in
// units); the window's scroll bars (WS_HSCROLL / WS_VSCROLL) follow the position, and
// BeginView moves the paint DC's viewport origin so that Paint draws in scrolled coordinates.

#include "platform/core/window.h"
#include "platform/wintypes.h"

class TWindow;

class TScroller {
public:
    TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
    virtual ~TScroller();

    TWindow* Window;
    long XPos = 0, YPos = 0;   // current position in units
    long XRange, YRange;       // the largest positions
    int XUnit, YUnit;          // pixels per unit
    long XLine = 1, YLine = 1; // line step in units
    long XPage = 1, YPage = 1; // page step in units (the client size, see SetPageSize)
    BOOL AutoMode = TRUE;      // scroll while the mouse drags outside the client area
    BOOL TrackMode = TRUE;     // follow the thumb while it is dragged
    BOOL AutoOrg = TRUE;       // BeginView moves the viewport origin
    BOOL HasHScrollBar = FALSE;
    BOOL HasVScrollBar = FALSE;

    void SetUnits(int xUnit, int yUnit);
    virtual void SetRange(long xRange, long yRange);
    virtual void SetPageSize(); // page steps from the client size
    virtual void SetSBarRange();
    virtual void ScrollTo(long x, long y); // clamps into [0, range]
    void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
    virtual void HScroll(WORD scrollRequest, int thumbPos);
    virtual void VScroll(WORD scrollRequest, int thumbPos);
    virtual void AutoScroll();
    virtual void BeginView(HDC paintDC, PAINTSTRUCT& paintInfo);
    virtual void EndView();
    BOOL IsVisibleRect(long x, long y, int xExt, int yExt);

    // Scroll-bar values for a position (scaled when the range exceeds the bar's 16 bits).
    int XScrollValue(long rangeUnit);
    int YScrollValue(long rangeUnit);
    long XRangeValue(int scrollUnit);
    long YRangeValue(int scrollUnit);
};
using PTScroller = TScroller*;
