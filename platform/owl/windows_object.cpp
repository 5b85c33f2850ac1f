// Window objects: the child list, the handle <-> object binding and the message dispatch.
#include "platform/owl/windows_object.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/bwcc/bwcc.h"
#include "platform/owl/application.h"
#include "platform/owl/object_binding.h"

// ---- Response tables -------------------------------------------------------------------------

const TResponseEntry* TResponseTable::Find(UINT key) const {
    // Starts with the object's own class and follows base until null, so the first match hides
    // those further up. WM_HSCROLL on a TWindow finds TWindow's entry, while WM_CLOSE is found
    // only in the root table. Entries without a function are skipped and the search goes on.
    for (const TResponseTable* table = this; table; table = table->base) {
        for (std::size_t i = 0; i < table->count; ++i) {
            if (table->entries[i].key == key && table->entries[i].call) return &table->entries[i];
        }
    }
    return nullptr;
}

const TResponseTable& TWindowsObject::GetResponseTable() const {
    return ClassResponseTable();
}

const TResponseTable& TWindowsObject::ClassResponseTable() {
    using T = TWindowsObject;
    // The entries point to members through the class, so a virtual handler overridden in a derived
    // class is reached without a new table entry. The null base below ends the walk in Find.
    static const TResponseEntry entries[] = {
        owl::makeEntry<T, &T::WMCommand>(WM_COMMAND),
        owl::makeEntry<T, &T::WMClose>(WM_CLOSE),
        owl::makeEntry<T, &T::WMDestroy>(WM_DESTROY),
        owl::makeEntry<T, &T::WMNCDestroy>(WM_NCDESTROY),
        owl::makeEntry<T, &T::WMQueryEndSession>(WM_QUERYENDSESSION),
        owl::makeEntry<T, &T::WMActivate>(WM_ACTIVATE),
        owl::makeEntry<T, &T::WMHScroll>(WM_HSCROLL),
        owl::makeEntry<T, &T::WMVScroll>(WM_VSCROLL),
    };
    static const TResponseTable table{nullptr, entries, std::size(entries)};
    return table;
}

// ---- Binding ---------------------------------------------------------------------------------

namespace owl {
namespace {

// The map is built on first use, so it is ready even if a window is bound while other globals are
// still being initialised.
std::unordered_map<HWND, TWindowsObject*>& objects() {
    static std::unordered_map<HWND, TWindowsObject*> map;
    return map;
}

// The object whose window is being created. There is a single slot, so it has to be emptied as
// soon as the window is bound.
TWindowsObject* pendingObject = nullptr;
bool pendingDialog = false;

} // namespace

void bindObject(HWND hwnd, TWindowsObject* object) {
    if (hwnd) objects()[hwnd] = object;
}

// Removes the entry only if it still belongs to this object, so a handle bound to another object
// in the meantime keeps its binding.
void unbindObject(HWND hwnd, TWindowsObject* object) {
    auto it = objects().find(hwnd);
    if (it != objects().end() && it->second == object) objects().erase(it);
}

void setCreatingObject(TWindowsObject* object, bool dialog) {
    pendingObject = object;
    // Clearing the object clears the dialog flag too, whatever was passed.
    pendingDialog = object && dialog;
}
TWindowsObject* creatingObject() {
    return pendingObject;
}
bool creatingDialog() {
    return pendingDialog;
}

TWindowsObject* adoptWindow(HWND hwnd) {
    if (TWindowsObject* o = GetObjectPtr(hwnd)) return o;
    // A dialog being created is bound by its dialog procedure, not by a control of ours.
    TWindowsObject* o = pendingDialog ? nullptr : pendingObject;
    if (!o) return nullptr;
    // The slot is emptied before any handler runs. WM_CREATE creates the children, and their first
    // messages must not find this object still pending.
    pendingObject = nullptr;
    o->HWindow = hwnd;
    bindObject(hwnd, o);
    return o;
}

// Serves windows taken over by AttachWindow. Those are bound explicitly, so it never adopts the
// pending object.
LRESULT StdWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWindowsObject* o = GetObjectPtr(hwnd);
    if (!o) return DefWindowProc(hwnd, msg, wParam, lParam);
    return TWindowsObjectAccess::handle(o, hwnd, msg, wParam, lParam);
}

// Serves the classes registered through GetWindowClass. The first message of a new window binds
// it, and messages for a window without an object get the default handling.
LRESULT ClassWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWindowsObject* o = adoptWindow(hwnd);
    if (!o) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (!o->DefaultProc) o->DefaultProc = DefWindowProc;
    return TWindowsObjectAccess::handle(o, hwnd, msg, wParam, lParam);
}

} // namespace owl

TWindowsObject* GetObjectPtr(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = owl::objects().find(hwnd);
    return it == owl::objects().end() ? nullptr : it->second;
}

// ---- Construction ----------------------------------------------------------------------------

TWindowsObject::TWindowsObject(TWindowsObject* parent, TModule* module)
    : Parent(parent), module_(module) {
    platform::user::ensureUserClasses();
    RegisterBwccClasses();
    // The module comes from the argument, then from the parent, and finally from the application
    // object.
    if (!module_ && parent) module_ = parent->GetModule();
    if (!module_) module_ = GetApplicationObject();
    if (Parent) {
        Parent->AddChild(this);
        // Marks the object for CreateChildren, which creates it along with its parent's window. A
        // child that should not appear by itself must have the flag cleared.
        SetFlags(WB_AUTOCREATE, TRUE);
    }
}

TWindowsObject::~TWindowsObject() {
    if (HWindow) {
        HWND h = HWindow;
        if (IsWindow(h)) {
            // The binding is still in place, so WM_DESTROY and WM_NCDESTROY reach this object. In
            // this destructor the virtual calls end at TWindowsObject, so the handlers of derived
            // classes no longer run.
            DestroyWindow(h);
        }
        // Uses the saved handle, because WMNCDestroy has usually set HWindow to 0 by now.
        owl::unbindObject(h, this);
        HWindow = 0;
    }
    // Children are deleted last to first; each removes itself from the list.
    while (!children_.empty())
        delete children_.back();
    if (Parent) Parent->RemoveChild(this);
    // Comes after the window is destroyed, since WMDestroy compares with MainWindow to decide
    // whether to post the quit message.
    if (TApplication* app = GetApplicationObject(); app && app->MainWindow == this)
        app->MainWindow = nullptr;
    if (owl::creatingObject() == this) owl::setCreatingObject(nullptr);
    delete[] Title;
}

void TWindowsObject::AddChild(TWindowsObject* child) {
    children_.push_back(child);
}

void TWindowsObject::RemoveChild(TWindowsObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

TModule* TWindowsObject::GetModule() {
    return module_;
}

TApplication* TWindowsObject::GetApplication() {
    return GetApplicationObject();
}

void TWindowsObject::SetFlags(WORD mask, BOOL on) {
    if (on)
        flags_ = static_cast<WORD>(flags_ | mask);
    else
        flags_ = static_cast<WORD>(flags_ & ~mask);
}

void TWindowsObject::SetCaption(LPCSTR title) {
    // Passing the object's own Title skips the copy, which would otherwise free the string before
    // reading it. The window text is still set.
    if (title != Title) {
        delete[] Title;
        Title = nullptr;
        if (title) {
            std::size_t n = std::strlen(title);
            Title = new char[n + 1];
            std::memcpy(Title, title, n + 1);
        }
    }
    if (HWindow) SetWindowText(HWindow, Title ? Title : "");
}

int TWindowsObject::GetId() {
    return HWindow ? GetDlgCtrlID(HWindow) : 0;
}

// Returns the number of bytes used in the transfer buffer. The base uses none.
WORD TWindowsObject::Transfer(void*, WORD) {
    return 0;
}

// Children with WB_TRANSFER share one buffer in the order they were added, so its layout must
// match that order. If three of them return 10, 2 and 4, they start at offsets 0, 10 and 12.
// Children without the flag take no room.
void TWindowsObject::TransferData(WORD direction) {
    if (!TransferBuffer) return;
    auto* cursor = static_cast<char*>(TransferBuffer);
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_)) {
        if (child->IsFlagSet(WB_TRANSFER)) cursor += child->Transfer(cursor, direction);
    }
}

// ---- Children --------------------------------------------------------------------------------

void TWindowsObject::ForEach(TActionFunc action, void* paramList) {
    // Loops over a copy of the list, because an action may delete its child and so change
    // children_. It must not delete a child still to come, whose pointer stays in the copy.
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_))
        action(child, paramList);
}

TWindowsObject* TWindowsObject::FirstThat(TCondFunc test, void* paramList) {
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_)) {
        if (test(child, paramList)) return child;
    }
    return nullptr;
}

void TWindowsObject::ForEachChild(const std::function<void(TWindowsObject*)>& action) {
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_))
        action(child);
}

TWindowsObject* TWindowsObject::FirstChildThat(const std::function<bool(TWindowsObject*)>& test) {
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_)) {
        if (test(child)) return child;
    }
    return nullptr;
}

TWindowsObject* TWindowsObject::ChildWithId(int id) {
    // Ids need not be unique, and the child added first wins.
    return FirstChildThat([id](TWindowsObject* c) { return c->GetId() == id; });
}

TWindowsObject* TWindowsObject::GetFirstChild() {
    return children_.empty() ? nullptr : children_.front();
}

TWindowsObject* TWindowsObject::GetLastChild() {
    return children_.empty() ? nullptr : children_.back();
}

// ---- Creation and closing --------------------------------------------------------------------

BOOL TWindowsObject::Register() {
    WNDCLASS existing;
    // A class name is registered once, so GetWindowClass is consulted only for the first object
    // using that name.
    if (GetClassInfo(0, GetClassName(), &existing)) return TRUE;
    WNDCLASS wc;
    GetWindowClass(wc);
    return RegisterClass(&wc) ? TRUE : FALSE;
}

LPCSTR TWindowsObject::GetClassName() {
    return "OWLWindow";
}

void TWindowsObject::GetWindowClass(WNDCLASS& wc) {
    wc = WNDCLASS{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // Create depends on this procedure: it binds the new handle to the object, and without it
    // HWindow would stay 0 and creation would count as failed.
    wc.lpfnWndProc = owl::ClassWndProc;
    wc.hInstance = GetModule() ? GetModule()->hInstance : 0;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // A system colour used as a brush is passed as its index plus 1, so that index 0 is not taken
    // for no brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = GetClassName();
}

BOOL TWindowsObject::CreateChildren() {
    for (TWindowsObject* child : std::vector<TWindowsObject*>(children_)) {
        // Children that already have a window are passed over, so the call can be repeated. The
        // first failure ends the loop and leaves the later children without windows.
        if (child->HWindow || !child->IsFlagSet(WB_AUTOCREATE)) continue;
        if (!child->Create()) {
            Status = EM_INVALIDCHILD;
            return FALSE;
        }
    }
    return TRUE;
}

void TWindowsObject::SetupWindow() {
    if (!CreateChildren()) return;
    // The data can only be set once the children have their windows, and it is left out if one
    // could not be created.
    TransferData(TF_SETDATA);
}

BOOL TWindowsObject::CanClose() {
    // Every child with a window is asked in turn until one refuses, and each child asks its own
    // children. Children without a window have no say.
    return FirstChildThat([](TWindowsObject* c) { return c->HWindow && !c->CanClose(); }) ? FALSE
                                                                                          : TRUE;
}

void TWindowsObject::CloseWindow() {
    TApplication* app = GetApplication();
    // The main window leaves the decision to the application, since closing it ends the program.
    BOOL ok = (app && app->MainWindow == this) ? app->CanClose() : CanClose();
    if (ok) ShutDownWindow();
}

void TWindowsObject::ShutDownWindow() {
    Destroy();
    // The object must have been allocated with new, and neither this function nor its callers may
    // touch a member afterwards.
    delete this;
}

void TWindowsObject::Destroy() {
    if (HWindow && IsWindow(HWindow)) DestroyWindow(HWindow);
}

void TWindowsObject::Show(int showCommand) {
    if (HWindow) ShowWindow(HWindow, showCommand);
}

// ---- Attaching existing windows --------------------------------------------------------------

void TWindowsObject::AttachWindow(HWND hwnd) {
    if (!hwnd) return;
    HWindow = hwnd;
    owl::bindObject(hwnd, this);
    auto current = reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC));
    // The previous procedure is kept as DefaultProc and receives what the object does not handle.
    // If one of our own procedures is already installed it must not be stored there, or DefWndProc
    // would call back into the dispatch without end.
    if (current != owl::StdWndProc && current != owl::ClassWndProc) {
        DefaultProc = current;
        SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(owl::StdWndProc));
    } else if (!DefaultProc) {
        DefaultProc = DefWindowProc;
    }
}

void TWindowsObject::DetachWindow() {
    if (!HWindow) return;
    // The old procedure is put back only while StdWndProc is still the one installed. If someone
    // has subclassed the window since, their procedure stays.
    if (IsWindow(HWindow) && DefaultProc &&
        reinterpret_cast<WNDPROC>(GetWindowLong(HWindow, GWL_WNDPROC)) == owl::StdWndProc)
        SetWindowLong(HWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultProc));
    owl::unbindObject(HWindow, this);
    HWindow = 0;
}

// ---- Dispatch --------------------------------------------------------------------------------

LRESULT TWindowsObject::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m(hwnd, msg, wParam, lParam);
    // Registered messages and the key ranges go straight to the default procedure.
    if (msg >= ID_FIRST)
        DefWndProc(m);
    else
        DispatchAMessage(msg, m, &TWindowsObject::DefWndProc);
    // The record is a local, so the result can be read even when the handler has deleted this
    // object, as WM_CLOSE may do.
    return m.Result;
}

LRESULT TWindowsObjectAccess::handle(TWindowsObject* o, HWND hwnd, UINT msg, WPARAM wParam,
                                     LPARAM lParam) {
    return o->HandleMessage(hwnd, msg, wParam, lParam);
}

void TWindowsObject::DispatchAMessage(UINT key, RTMessage msg,
                                      void (TWindowsObject::*defaultProc)(RTMessage)) {
    // The table comes from the virtual GetResponseTable, so the search begins at the object's
    // actual class. The default procedure is called through a member pointer and also reaches an
    // override such as TWindow::DefWndProc.
    if (const TResponseEntry* e = GetResponseTable().Find(key)) {
        e->call(this, msg);
        return;
    }
    (this->*defaultProc)(msg);
}

void TWindowsObject::DefWndProc(RTMessage msg) {
    // HWindow may be 0 while a message is being handled, and the handle the message came with is
    // then used.
    HWND h = HWindow ? HWindow : msg.Receiver;
    WNDPROC proc = DefaultProc ? DefaultProc : DefWindowProc;
    msg.Result = CallWindowProc(proc, h, msg.Message, msg.WParam, msg.LParam);
}

void TWindowsObject::DefCommandProc(RTMessage msg) {
    // A command climbs from the focus window's object to the window that received it.
    if (msg.Receiver == HWindow) {
        DefWndProc(msg);
        return;
    }
    // With the focus in a control inside a child window, the command goes to the control, then the
    // child, then the main window. There Receiver equals HWindow, and the climb ends in
    // DefWndProc. An object without a parent jumps straight to the receiver's object.
    TWindowsObject* target = Parent ? Parent : GetObjectPtr(msg.Receiver);
    if (!target || target == this) {
        DefWndProc(msg);
        return;
    }
    target->DispatchAMessage(CM_FIRST + msg.WParam, msg, &TWindowsObject::DefCommandProc);
}

void TWindowsObject::DefChildProc(RTMessage msg) {
    DefWndProc(msg);
}

void TWindowsObject::DefNotificationProc(RTMessage msg) {
    if (Parent) {
        // A notification the control leaves unhandled becomes a message to its parent, keyed by
        // control id: id 101 is looked up as 0x8000 + 0x65 = 0x8065.
        Parent->DispatchAMessage(ID_FIRST + GetId(), msg, &TWindowsObject::DefChildProc);
    } else {
        DefWndProc(msg);
    }
}

void TWindowsObject::WMCommand(RTMessage msg) {
    // A keyboard handler's Enter on a push button arrives without the control's handle.
    if (IsFlagSet(WB_KBHANDLER) && msg.LP.Lo == 0) {
        HWND ctl = GetDlgItem(HWindow, msg.WParam);
        if (ctl &&
            (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            // With the handle filled in, the command counts as a notification below instead of a
            // menu command. The notification code stays 0, which is a button click.
            msg.LParam = MAKELPARAM(ctl, 0);
        }
    }
    if (IsFlagSet(WB_ALIAS) || msg.LP.Lo != 0) {
        // A control notification: the control's own object first, then this window.
        TWindowsObject* control = GetObjectPtr(msg.LP.Lo);
        // The limit keeps the keys apart: NF_FIRST + 0x1000 would be 0xA000, the first menu
        // command key.
        if (control && control != this && msg.LP.Hi < ID_RESERVED) {
            control->DispatchAMessage(NF_FIRST + msg.LP.Hi, msg,
                                      &TWindowsObject::DefNotificationProc);
        } else if (IsFlagSet(WB_ALIAS)) {
            DefWndProc(msg);
        } else if (msg.WParam >= ID_RESERVED) {
            DefChildProc(msg);
        } else {
            DispatchAMessage(ID_FIRST + msg.WParam, msg, &TWindowsObject::DefChildProc);
        }
        return;
    }
    // CM_FIRST + 0x6000 is 0x10000, so command ids from here on would no longer give a 16-bit key.
    if (msg.WParam >= CM_RESERVED) {
        DefWndProc(msg);
        return;
    }
    // A menu command starts at the object of the focus window when it lies inside this one.
    TWindowsObject* target = nullptr;
    HWND focus = GetFocus();
    if (focus && (focus == HWindow || IsChild(HWindow, focus))) target = GetObjectPtr(focus);
    // Used when the focus lies elsewhere or its window has no object.
    if (!target) target = this;
    // Command 131 is looked up as 0xA000 + 0x83 = 0xA083, and DefCommandProc carries it upwards if
    // the target has no entry.
    target->DispatchAMessage(CM_FIRST + msg.WParam, msg, &TWindowsObject::DefCommandProc);
}

void TWindowsObject::WMClose(RTMessage) {
    // The default procedure is left out because it would destroy the window without asking
    // CanClose. If closing is allowed, this object no longer exists after the call.
    CloseWindow();
}

void TWindowsObject::WMDestroy(RTMessage msg) {
    TApplication* app = GetApplication();
    if (app && app->MainWindow == this) PostQuitMessage(0);
    DefWndProc(msg);
}

void TWindowsObject::WMNCDestroy(RTMessage msg) {
    // The handle is saved because it is needed after the default handling. WM_NCDESTROY is the
    // last message a window gets, so the binding can be dropped here.
    HWND h = HWindow;
    DefWndProc(msg);
    owl::unbindObject(h, this);
    if (HWindow == h) HWindow = 0;
}

void TWindowsObject::WMQueryEndSession(RTMessage msg) {
    TApplication* app = GetApplication();
    // The answer is the result itself: nonzero agrees to the end of the session, and 0 refuses it.
    msg.Result = (app && app->MainWindow == this) ? app->CanClose() : CanClose();
}

void TWindowsObject::WMActivate(RTMessage msg) {
    if (IsFlagSet(WB_KBHANDLER)) {
        // The active window registers itself for keyboard handling and withdraws when it is
        // deactivated.
        if (TApplication* app = GetApplication())
            app->SetKBHandler(msg.WParam != WA_INACTIVE ? this : nullptr);
    }
    DefWndProc(msg);
}

void TWindowsObject::DispatchScroll(RTMessage msg) {
    // Win16 packing: wParam the action, lParam MAKELONG(thumb position, control).
    TWindowsObject* control = msg.LP.Hi ? GetObjectPtr(msg.LP.Hi) : nullptr;
    if (control && control != this) {
        control->DispatchAMessage(NF_FIRST + msg.WParam, msg, &TWindowsObject::DefNotificationProc);
    } else {
        DefWndProc(msg);
    }
}

void TWindowsObject::WMHScroll(RTMessage msg) {
    DispatchScroll(msg);
}
void TWindowsObject::WMVScroll(RTMessage msg) {
    DispatchScroll(msg);
}
