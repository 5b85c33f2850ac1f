// TWindow: creation from the attributes, painting, sizing and scrolling responses.
#include "platform/owl/window.h"

#include "platform/owl/application.h"
#include "platform/owl/mdi.h"
#include "platform/owl/object_binding.h"
#include "platform/owl/scroller.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TWindow, TWindowsObject)
    RESPONSE(WM_CREATE, WMCreate),
    RESPONSE(WM_PAINT, WMPaint),
    RESPONSE(WM_SIZE, WMSize),
    RESPONSE(WM_MOVE, WMMove),
    RESPONSE(WM_MOUSEMOVE, WMMouseMove),
    RESPONSE(WM_LBUTTONDOWN, WMLButtonDown),
    RESPONSE(WM_MDIACTIVATE, WMMDIActivate),
    RESPONSE(WM_HSCROLL, WMHScroll),
    RESPONSE(WM_VSCROLL, WMVScroll),
END_RESPONSE_TABLE;
// clang-format on

namespace {

// Yields null for a null parent and for one that is no MDI frame. It also yields null once the
// parent's destruction has reached ~TWindowsObject, where the remaining children are deleted, so a
// child then leaves the frame's members alone.
TMDIFrame* mdiFrameOf(TWindowsObject* parent) {
    return dynamic_cast<TMDIFrame*>(parent);
}

} // namespace

// The parent's type decides between an MDI child and an ordinary overlapped window. These are only
// defaults: a derived constructor may change Attr and the flags until Create reads them.
TWindow::TWindow(TWindowsObject* parent, LPCSTR title, TModule* module)
    : TWindowsObject(parent, module) {
    SetCaption(title);
    if (mdiFrameOf(parent)) {
        SetFlags(WB_MDICHILD, TRUE);
        Attr.Style = WS_CLIPSIBLINGS;
    } else {
        Attr.Style = WS_OVERLAPPEDWINDOW;
    }
}

TWindow::~TWindow() {
    if (TMDIFrame* frame = mdiFrameOf(Parent); frame && frame->ActiveChild == this)
        frame->ActiveChild = nullptr;
    // An MDI child has to go through its client window, which only TWindow::Destroy knows about.
    // The base destructor would call DestroyWindow directly.
    if (HWindow && IsFlagSet(WB_MDICHILD)) Destroy();
    delete Scroller;
    Scroller = nullptr;
    // A menu that never reached a window still belongs to this object. Create zeroes the field
    // once a window has taken the menu over.
    if (pendingMenu_ && !HWindow) DestroyMenu(pendingMenu_);
}

LPCSTR TWindow::GetClassName() {
    return "OWLWindow";
}

void TWindow::GetWindowClass(WNDCLASS& wndClass) {
    TWindowsObject::GetWindowClass(wndClass);
}

BOOL TWindow::Create() {
    if (HWindow) return TRUE;
    if (!Register()) {
        Status = EM_INVALIDWINDOW;
        return FALSE;
    }
    HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
    // The first message to the new window arrives before the creating call returns, and
    // ClassWndProc uses this pointer to bind the handle to this object.
    owl::setCreatingObject(this);
    if (IsFlagSet(WB_MDICHILD)) {
        TMDIFrame* frame = mdiFrameOf(Parent);
        HWND client = frame && frame->ClientWnd ? frame->ClientWnd->HWindow : 0;
        // Without a client window nothing is created, HWindow stays 0 and the check below reports
        // the failure.
        if (client) {
            MDICREATESTRUCT cs;
            cs.szClass = GetClassName();
            cs.szTitle = Title ? Title : "";
            cs.hOwner = instance;
            cs.x = Attr.X;
            cs.y = Attr.Y;
            cs.cx = Attr.W;
            cs.cy = Attr.H;
            cs.style = static_cast<LONG>(Attr.Style);
            cs.lParam = reinterpret_cast<LPARAM>(Attr.Param);
            SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs));
        }
    } else {
        HWND parent = Parent ? Parent->HWindow : 0;
        HMENU menu = 0;
        if (Attr.Style & WS_CHILD) {
            // For a child window the menu parameter of CreateWindowEx carries the control id.
            menu = static_cast<HMENU>(Attr.Id);
        } else {
            // A menu already loaded by AssignMenu is used as it is, and Attr.Menu is loaded only
            // when there is none.
            if (!pendingMenu_ && Attr.Menu) pendingMenu_ = LoadMenu(instance, Attr.Menu);
            menu = pendingMenu_;
        }
        HWND hwnd =
            CreateWindowEx(Attr.ExStyle, GetClassName(), Title ? Title : "", Attr.Style, Attr.X,
                           Attr.Y, Attr.W, Attr.H, parent, menu, instance, Attr.Param);
        if (hwnd) pendingMenu_ = 0;
    }
    // Normally adoptWindow has already cleared the pointer. It still names this object only when
    // no message arrived to bind it, and a later window must not be bound to it by mistake.
    if (owl::creatingObject() == this) owl::setCreatingObject(nullptr);
    // Success is judged by HWindow, which the binding sets during creation, and not by what the
    // creating call returned.
    if (!HWindow) {
        Status = EM_INVALIDWINDOW;
        return FALSE;
    }
    return TRUE;
}

void TWindow::SetupWindow() {
    if (Scroller) {
        // Runs during WM_CREATE, when the handle is already bound. In the constructor of the
        // scroller there was no client area to measure yet.
        Scroller->SetPageSize();
        Scroller->SetSBarRange();
    }
    TWindowsObject::SetupWindow();
}

void TWindow::Destroy() {
    if (HWindow && IsFlagSet(WB_MDICHILD) && IsWindow(HWindow)) {
        HWND client = GetParent(HWindow);
        if (client) {
            // The MDI client keeps its own record of its children, so it is asked to destroy the
            // window instead of DestroyWindow being called directly.
            SendMessage(client, WM_MDIDESTROY, HWindow, 0);
            return;
        }
    }
    TWindowsObject::Destroy();
}

// Before creation the menu is kept in pendingMenu_ and replaces any earlier one. Afterwards it is
// put on the window at once. A null name means no menu and counts as success.
BOOL TWindow::AssignMenu(LPCSTR menuName) {
    Attr.Menu = menuName;
    HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
    HMENU menu = menuName ? LoadMenu(instance, menuName) : 0;
    if (!HWindow) {
        if (pendingMenu_) DestroyMenu(pendingMenu_);
        pendingMenu_ = menu;
        return menu != 0 || !menuName;
    }
    HMENU old = GetMenu(HWindow);
    SetMenu(HWindow, menu);
    // The old menu is destroyed only after SetMenu has detached it from the window.
    if (old) DestroyMenu(old);
    DrawMenuBar(HWindow);
    return menu != 0 || !menuName;
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

void TWindow::DefWndProc(RTMessage msg) {
    // An MDI child needs DefMDIChildProc in place of DefWindowProc. Any other DefaultProc, as kept
    // by AttachWindow for a foreign window, stays in charge through the base class.
    if (IsFlagSet(WB_MDICHILD) && (!DefaultProc || DefaultProc == DefWindowProc)) {
        msg.Result =
            DefMDIChildProc(HWindow ? HWindow : msg.Receiver, msg.Message, msg.WParam, msg.LParam);
        return;
    }
    TWindowsObject::DefWndProc(msg);
}

void TWindow::WMCreate(RTMessage msg) {
    SetupWindow();
    DefWndProc(msg);
}

void TWindow::WMPaint(RTMessage) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(HWindow, &ps);
    // The origin must be moved before Paint draws and the view ended while the DC is still valid,
    // that is before EndPaint.
    if (Scroller) Scroller->BeginView(dc, ps);
    Paint(dc, ps);
    if (Scroller) Scroller->EndView();
    EndPaint(HWindow, &ps);
}

void TWindow::WMSize(RTMessage msg) {
    // Minimising leaves the page steps alone, as they would otherwise shrink to the minimum of 1.
    if (Scroller && msg.WParam != SIZE_MINIMIZED) {
        Scroller->SetPageSize();
        Scroller->SetSBarRange();
    }
    DefWndProc(msg);
}

void TWindow::WMMove(RTMessage msg) {
    DefWndProc(msg);
}

void TWindow::WMMouseMove(RTMessage msg) {
    // Only a drag that has captured the mouse scrolls, because without capture no moves outside
    // the client area arrive.
    if (Scroller && Scroller->AutoMode && GetCapture() == HWindow) Scroller->AutoScroll();
    DefWndProc(msg);
}

void TWindow::WMLButtonDown(RTMessage msg) {
    DefWndProc(msg);
}

void TWindow::WMMDIActivate(RTMessage msg) {
    if (TMDIFrame* frame = mdiFrameOf(Parent)) {
        if (msg.WParam)
            frame->ActiveChild = this;
        else if (frame->ActiveChild == this)
            frame->ActiveChild = nullptr;
    }
    DefWndProc(msg);
}

void TWindow::WMHScroll(RTMessage msg) {
    // A nonzero high word names a scroll bar control, which gets the message itself. Zero means
    // the window's own bar, which drives the scroller.
    if (msg.LP.Hi) {
        DispatchScroll(msg);
    } else if (Scroller) {
        Scroller->HScroll(msg.WParam, static_cast<short>(msg.LP.Lo));
    } else {
        DefWndProc(msg);
    }
}

void TWindow::WMVScroll(RTMessage msg) {
    if (msg.LP.Hi) {
        DispatchScroll(msg);
    } else if (Scroller) {
        Scroller->VScroll(msg.WParam, static_cast<short>(msg.LP.Lo));
    } else {
        DefWndProc(msg);
    }
}
