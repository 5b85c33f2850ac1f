// The MDI frame and client.
#include "platform/owl/mdi.h"

#include "platform/owl/application.h"
#include "platform/owl/object_binding.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TMDIFrame, TWindow)
    RESPONSE(CM_FIRST + CM_ARRANGEICONS, CMArrangeIcons),
    RESPONSE(CM_FIRST + CM_TILECHILDREN, CMTileChildren),
    RESPONSE(CM_FIRST + CM_CASCADECHILDREN, CMCascadeChildren),
    RESPONSE(CM_FIRST + CM_CLOSECHILDREN, CMCloseChildren),
    RESPONSE(CM_FIRST + CM_CREATECHILD, CMCreateChild),
    RESPONSE(CM_FIRST + CM_EXIT, CMExit),
END_RESPONSE_TABLE;
// clang-format on

// ---- Client ----------------------------------------------------------------------------------

TMDIClient::TMDIClient(TMDIFrame* frame, TModule* module)
    : TWindow(nullptr, nullptr, module ? module : (frame ? frame->GetModule() : nullptr)),
      Frame(frame) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
    // One below IDW_FIRSTMDICHILD, so the client's id stays clear of the ids given to the
    // children.
    Attr.Id = 0x7F00;
    // MDI children are numbered upwards from here: the first gets 0x7F01, the next 0x7F02.
    ClientAttr.idFirstChild = IDW_FIRSTMDICHILD;
    SetFlags(WB_PREDEFINEDCLASS, TRUE);
}

// This also runs from the frame's destructor, whose members are still alive at that point. The
// comparison leaves the frame alone if it already points to another client.
TMDIClient::~TMDIClient() {
    // The frame may outlive its client (a client closed on its own): it must not delete it again.
    if (Frame && Frame->ClientWnd == this) Frame->ClientWnd = nullptr;
}

// Does nothing when the window exists. The frame's window has to be there first as the parent, and
// ClientAttr has to be filled in, because its address is the creation parameter of the MDICLIENT
// class.
BOOL TMDIClient::Create() {
    if (HWindow) return TRUE;
    HWND frame = Frame ? Frame->HWindow : 0;
    HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
    HWND hwnd = CreateWindowEx(Attr.ExStyle, GetClassName(), "", Attr.Style, Attr.X, Attr.Y, Attr.W,
                               Attr.H, frame, static_cast<HMENU>(Attr.Id), instance, &ClientAttr);
    if (!hwnd) {
        Status = EM_INVALIDCLIENT;
        return FALSE;
    }
    AttachWindow(hwnd);
    return TRUE;
}

void TMDIClient::ArrangeIcons() {
    SendMessage(HWindow, WM_MDIICONARRANGE, 0, 0);
}
void TMDIClient::CascadeChildren() {
    SendMessage(HWindow, WM_MDICASCADE, 0, 0);
}
void TMDIClient::TileChildren() {
    SendMessage(HWindow, WM_MDITILE, 0, 0);
}

// ---- Frame -----------------------------------------------------------------------------------

TMDIFrame::TMDIFrame(LPCSTR title, LPCSTR menuName, TModule* module)
    : TWindow(nullptr, title, module) {
    SetFlags(WB_MDIFRAME, TRUE);
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (menuName) AssignMenu(menuName);
}

// Packs the number into a pointer for the other constructor. Id 0 becomes a null pointer, so no
// menu is assigned.
TMDIFrame::TMDIFrame(LPCSTR title, int menuId, TModule* module)
    : TMDIFrame(title, MAKEINTRESOURCE(static_cast<WORD>(menuId)), module) {}

// The loop ends only because deleting a child takes it out of the frame's list. The client was
// built without a parent and is not in that list, so it is deleted separately.
TMDIFrame::~TMDIFrame() {
    // The children go first, while the client still holds their windows.
    while (TWindowsObject* c = GetLastChild())
        delete c;
    delete ClientWnd;
    ClientWnd = nullptr;
}

void TMDIFrame::GetWindowClass(WNDCLASS& wndClass) {
    TWindow::GetWindowClass(wndClass);
    wndClass.hbrBackground = 0;
}

// Keeps a client that is already set, so a derived class can supply its own.
void TMDIFrame::InitClientWindow() {
    if (!ClientWnd) ClientWnd = new TMDIClient(this);
}

// The client comes before TWindow::SetupWindow, which creates the children, since their windows
// live inside it. The window menu is looked up before Create because it travels in ClientAttr;
// ChildMenuPos counts from 0. If the client fails, Status is set and the children are not created.
void TMDIFrame::SetupWindow() {
    InitClientWindow();
    if (ClientWnd) {
        HMENU menu = GetMenu(HWindow);
        ClientWnd->ClientAttr.hWindowMenu = menu ? GetSubMenu(menu, ChildMenuPos) : 0;
        if (!ClientWnd->Create()) {
            Status = EM_INVALIDCLIENT;
            return;
        }
    }
    TWindow::SetupWindow();
}

TWindowsObject* TMDIFrame::InitChild() {
    return new TWindow(this, "MDI-Fenster");
}

// With an application, MakeWindow creates the window and decides the result; without one, the
// child is created directly and null reports a failure.
TWindowsObject* TMDIFrame::CreateChild() {
    TWindowsObject* child = InitChild();
    if (!child) return nullptr;
    TApplication* app = GetApplication();
    return app ? app->MakeWindow(child) : (child->Create() ? child : nullptr);
}

// Works in passes: collect, ask, close. One refusal returns FALSE before anything is closed.
// Collecting first keeps the closing loop off the child list, which shrinks as children go.
// Children without a window are skipped, and with none at all the result is TRUE.
BOOL TMDIFrame::CloseChildren() {
    std::vector<TWindowsObject*> mdi;
    ForEachChild([&](TWindowsObject* c) {
        if (c->IsFlagSet(WB_MDICHILD) && c->HWindow) mdi.push_back(c);
    });
    for (TWindowsObject* c : mdi) {
        if (!c->CanClose()) return FALSE;
    }
    for (TWindowsObject* c : mdi)
        c->ShutDownWindow();
    return TRUE;
}

void TMDIFrame::DefWndProc(RTMessage msg) {
    HWND client = ClientWnd ? ClientWnd->HWindow : 0;
    // Messages can arrive before HWindow is set, so the receiver's handle stands in for it;
    // likewise the client handle is 0 until the client exists.
    msg.Result =
        DefFrameProc(HWindow ? HWindow : msg.Receiver, client, msg.Message, msg.WParam, msg.LParam);
}

void TMDIFrame::CMArrangeIcons(RTMessage) {
    ArrangeIcons();
}
void TMDIFrame::CMTileChildren(RTMessage) {
    TileChildren();
}
void TMDIFrame::CMCascadeChildren(RTMessage) {
    CascadeChildren();
}
void TMDIFrame::CMCloseChildren(RTMessage) {
    CloseChildren();
}
void TMDIFrame::CMCreateChild(RTMessage) {
    CreateChild();
}
void TMDIFrame::CMExit(RTMessage) {
    CloseWindow();
}
