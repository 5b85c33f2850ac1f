// TDialog: modal and modeless dialogs from templates.
#include "platform/owl/dialog.h"

#include <cstring>

#include "platform/owl/application.h"
#include "platform/owl/object_binding.h"

// clang-format off
DEFINE_RESPONSE_TABLE(TDialog, TWindowsObject)
    RESPONSE(WM_INITDIALOG, WMInitDialog),
    RESPONSE(WM_CLOSE, WMClose),
    RESPONSE(ID_FIRST + IDOK, Ok),
    RESPONSE(ID_FIRST + IDCANCEL, Cancel),
    RESPONSE(CM_FIRST + IDOK, Ok),
    RESPONSE(CM_FIRST + IDCANCEL, Cancel),
END_RESPONSE_TABLE;
// clang-format on

TDialog::TDialog(TWindowsObject* parent, LPCSTR name, TModule* module)
    : TWindowsObject(parent, module) {
    DisableAutoCreate();
    // A numeric resource id is not a pointer to text, so it is stored as it is. A real name is
    // copied, so the caller's buffer need not outlive the constructor.
    if (name && !IS_INTRESOURCE(name)) {
        std::size_t n = std::strlen(name);
        ownName_ = new char[n + 1];
        std::memcpy(ownName_, name, n + 1);
        Attr.Name = ownName_;
    } else {
        Attr.Name = name;
    }
}

TDialog::TDialog(TWindowsObject* parent, int resourceId, TModule* module)
    : TDialog(parent, MAKEINTRESOURCE(static_cast<WORD>(resourceId)), module) {}

TDialog::~TDialog() {
    // Ends a modal dialog that is still open, so that its DialogBoxParam loop does not go on
    // without the object.
    if (HWindow && IsModal && IsWindow(HWindow)) EndDialog(HWindow, IDCANCEL);
    delete[] ownName_;
}

BOOL owlDialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    TWindowsObject* o = GetObjectPtr(hwnd);
    if (!o) {
        // The first message comes before the window is bound. The object left by Execute or Create
        // is taken and cleared at once, so that a window made during setup cannot claim it as
        // well.
        o = owl::creatingObject();
        if (!o || !owl::creatingDialog()) return FALSE;
        owl::setCreatingObject(nullptr);
        o->AttachWindow(hwnd);
    }
    auto* d = dynamic_cast<TDialog*>(o);
    if (!d || msg != WM_INITDIALOG) return FALSE;
    // The dialog manager may hand WM_INITDIALOG to the procedure before the subclass sees it.
    if (d->initDone_) return TRUE;
    TMessage m(hwnd, msg, 0, 0);
    d->WMInitDialog(m);
    return m.Result ? TRUE : FALSE;
}

int TDialog::Execute() {
    if (Status != 0) return Status;
    IsModal = TRUE;
    initDone_ = false;
    HWND owner = Parent ? Parent->HWindow : 0;
    HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
    // Has to be set before the call, because the dialog's first messages arrive inside
    // DialogBoxParam.
    owl::setCreatingObject(this, true);
    int result =
        DialogBoxParam(instance, Attr.Name, owner, owlDialogProc, reinterpret_cast<LPARAM>(this));
    // Still set only if no message reached owlDialogProc to take it, as when the template cannot
    // be opened.
    if (owl::creatingObject() == this) owl::setCreatingObject(nullptr);
    if (HWindow && !IsWindow(HWindow)) DetachWindow();
    HWindow = 0;
    return result;
}

BOOL TDialog::Create() {
    if (HWindow) return TRUE;
    IsModal = FALSE;
    initDone_ = false;
    HWND owner = Parent ? Parent->HWindow : 0;
    HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
    owl::setCreatingObject(this, true);
    HWND hwnd = CreateDialogParam(instance, Attr.Name, owner, owlDialogProc,
                                  reinterpret_cast<LPARAM>(this));
    if (owl::creatingObject() == this) owl::setCreatingObject(nullptr);
    // A window alone is not enough: HWindow is filled when owlDialogProc binds the object.
    if (!hwnd || !HWindow) {
        Status = EM_INVALIDWINDOW;
        return FALSE;
    }
    return TRUE;
}

void TDialog::SetupWindow() {
    // Controls of the template are bound whether or not they were marked for creation.
    ForEachChild([](TWindowsObject* c) {
        if (c->IsFlagSet(WB_FROMRESOURCE)) c->EnableAutoCreate();
    });
    TWindowsObject::SetupWindow();
}

void TDialog::WMInitDialog(RTMessage msg) {
    msg.Result = TRUE;
    if (initDone_) return;
    // Set before SetupWindow, so WM_INITDIALOG arriving by the second route, or during setup, does
    // not set up the controls twice.
    initDone_ = true;
    SetupWindow();
}

void TDialog::WMClose(RTMessage msg) {
    DefWndProc(msg);
}

// A refusal by CanClose leaves the dialog open and the transfer data untouched. The transfer must
// come before the shutdown, while the controls still exist.
void TDialog::CloseWindow(int retValue) {
    if (CanClose()) {
        TransferData(TF_GETDATA);
        ShutDownWindow(retValue);
    }
}

void TDialog::ShutDownWindow(int retValue) {
    if (IsModal)
        Destroy(retValue);
    else
        TWindowsObject::ShutDownWindow();
}

void TDialog::Destroy(int retValue) {
    if (IsModal && HWindow) {
        // A modal window is ended, not destroyed directly: EndDialog makes DialogBoxParam return
        // retValue to Execute.
        EndDialog(HWindow, retValue);
    } else {
        TWindowsObject::Destroy();
    }
}

void TDialog::Ok(RTMessage) {
    CloseWindow(IDOK);
}

void TDialog::Cancel(RTMessage) {
    // Skips CanClose and the transfer, so cancelling cannot be refused and discards the input.
    ShutDownWindow(IDCANCEL);
}
