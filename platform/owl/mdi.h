#pragma once
// TMDIFrame and TMDIClient: the MDI frame window, its client window and the frame's own
// commands. Window objects made with the frame as parent become MDI children (WB_MDICHILD):
// their windows live in the client, their objects stay in the frame's child list.

#include "platform/owl/window.h"

// The frame's own menu commands
constexpr int CM_ARRANGEICONS = 24335;
constexpr int CM_TILECHILDREN = 24336;
constexpr int CM_CASCADECHILDREN = 24337;
constexpr int CM_CLOSECHILDREN = 24338;
constexpr int CM_CREATECHILD = 24339;
constexpr int CM_EXIT = 24340;

// Command id of the first entry of the window list in the window menu.
constexpr UINT IDW_FIRSTMDICHILD = 0x7F01;

class TMDIFrame;

class TMDIClient : public TWindow {
public:
    explicit TMDIClient(TMDIFrame* frame, TModule* module = nullptr);
    ~TMDIClient() override;

    CLIENTCREATESTRUCT ClientAttr;
    TMDIFrame* Frame;

    BOOL Create() override;
    LPCSTR GetClassName() override { return "MDICLIENT"; }
    int GetId() override { return Attr.Id; }

    virtual void ArrangeIcons();
    virtual void CascadeChildren();
    virtual void TileChildren();

    void WMPaint(RTMessage msg) override { DefWndProc(msg); }
    void WMCreate(RTMessage msg) override { DefWndProc(msg); }
};
using PTMDIClient = TMDIClient*;

class TMDIFrame : public TWindow {
public:
    TMDIFrame(LPCSTR title, LPCSTR menuName, TModule* module = nullptr);
    TMDIFrame(LPCSTR title, int menuId, TModule* module = nullptr);
    ~TMDIFrame() override;

    TMDIClient* ClientWnd = nullptr; // owned, made by InitClientWindow
    int ChildMenuPos = 0;            // the popup that lists the children
    TWindow* ActiveChild = nullptr;  // kept up to date by WM_MDIACTIVATE

    LPCSTR GetClassName() override { return "OWLMDIFrame"; }
    void GetWindowClass(WNDCLASS& wndClass) override;
    void SetupWindow() override; // makes the client, then the children
    virtual void InitClientWindow();
    TMDIClient* GetClient() { return ClientWnd; }

    // The factory for CM_CREATECHILD: a new MDI child object (default: an empty TWindow).
    virtual TWindowsObject* InitChild();
    virtual TWindowsObject* CreateChild(); // MakeWindow(InitChild())
    virtual BOOL CloseChildren();          // asks every MDI child, then closes them all

    virtual void ArrangeIcons() {
        if (ClientWnd) ClientWnd->ArrangeIcons();
    }
    virtual void CascadeChildren() {
        if (ClientWnd) ClientWnd->CascadeChildren();
    }
    virtual void TileChildren() {
        if (ClientWnd) ClientWnd->TileChildren();
    }

    void DefWndProc(RTMessage msg) override; // DefFrameProc

    virtual void CMArrangeIcons(RTMessage msg);
    virtual void CMTileChildren(RTMessage msg);
    virtual void CMCascadeChildren(RTMessage msg);
    virtual void CMCloseChildren(RTMessage msg);
    virtual void CMCreateChild(RTMessage msg);
    virtual void CMExit(RTMessage msg);

    DECLARE_RESPONSE_TABLE(TMDIFrame);
};
using PTMDIFrame = TMDIFrame*;
