#pragma once
// TWindow: a window of our own class (registered from GetWindowClass under GetClassName) with
// painting through Paint, an optional scroller and a menu from the resources. A class that
// changes GetWindowClass gives its own GetClassName too: a class name is registered once.
// Children of a TMDIFrame become MDI children (WB_MDICHILD, made through the frame's client);
// a child that is not one (a status line) clears the flag and sets WS_CHILD.

#include "platform/owl/windows_object.h"

class TScroller;

struct TWindowAttr {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = CW_USEDEFAULT;
    int Y = 0;
    int W = CW_USEDEFAULT;
    int H = 0;
    LPCSTR Menu = nullptr; // menu resource name (or MAKEINTRESOURCE number)
    int Id = 0;            // control id of a child window
    void* Param = nullptr; // creation parameter (lpCreateParams)
};

class TWindow : public TWindowsObject {
public:
    TWindow(TWindowsObject* parent, LPCSTR title, TModule* module = nullptr);
    ~TWindow() override;

    TWindowAttr Attr;
    TScroller* Scroller = nullptr; // owned
    HWND FocusChildHandle = 0;

    BOOL Create() override;
    LPCSTR GetClassName() override;
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override;
    int GetId() override { return Attr.Id; }
    void Destroy() override;

    // Loads the named menu and gives it to the window (now, or when it is created).
    BOOL AssignMenu(LPCSTR menuName);
    BOOL AssignMenu(int menuId) { return AssignMenu(MAKEINTRESOURCE(static_cast<WORD>(menuId))); }

    // Called from WM_PAINT between BeginPaint and EndPaint (with the scroller's view set).
    virtual void Paint(HDC paintDC, PAINTSTRUCT& paintInfo);

    void DefWndProc(RTMessage msg) override;

    virtual void WMCreate(RTMessage msg);
    virtual void WMPaint(RTMessage msg);
    virtual void WMSize(RTMessage msg);
    virtual void WMMove(RTMessage msg);
    virtual void WMMouseMove(RTMessage msg);
    virtual void WMLButtonDown(RTMessage msg);
    virtual void WMMDIActivate(RTMessage msg);
    void WMHScroll(RTMessage msg) override;
    void WMVScroll(RTMessage msg) override;

    DECLARE_RESPONSE_TABLE(TWindow);

private:
    HMENU pendingMenu_ = 0;
};
using PTWindow = TWindow*;
