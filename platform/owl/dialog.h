#pragma once
// TDialog: a dialog from a template of the module's resources, run modally (Execute, usually
// through TModule::ExecDialog) or modeless (Create, through TModule::MakeWindow). Control
// objects made with the dialog as parent and a template id are bound to the template's
// controls when the dialog opens (SetupWindow).
//
// Ok and Cancel answer the buttons 1 and 2 (ID_FIRST + IDOK / IDCANCEL) and the commands 1 and
// 2 without a control (Enter and Escape of the dialog manager, a menu item 1).

#include "platform/owl/windows_object.h"

struct TDialogAttr {
    LPCSTR Name = nullptr; // template name or MAKEINTRESOURCE number
    LPARAM Param = 0;
};

class TDialog : public TWindowsObject {
public:
    TDialog(TWindowsObject* parent, LPCSTR name, TModule* module = nullptr);
    TDialog(TWindowsObject* parent, int resourceId, TModule* module = nullptr);
    ~TDialog() override;

    TDialogAttr Attr;
    BOOL IsModal = FALSE;

    BOOL Create() override; // modeless
    virtual int Execute();  // modal: the value given to EndDialog, -1 when it cannot open
    void SetupWindow() override;

    using TWindowsObject::CloseWindow;
    void CloseWindow() override { CloseWindow(IDCANCEL); }
    virtual void CloseWindow(int retValue); // CanClose, transfer, then ShutDownWindow
    void ShutDownWindow() override { ShutDownWindow(IDCANCEL); }
    virtual void ShutDownWindow(int retValue);
    void Destroy() override { Destroy(IDCANCEL); }
    virtual void Destroy(int retValue); // modal: EndDialog(retValue)

    HWND GetItemHandle(int id) { return GetDlgItem(HWindow, id); }
    LRESULT SendDlgItemMsg(int id, UINT msg, WPARAM wParam, LPARAM lParam) {
        return SendDlgItemMessage(HWindow, id, msg, wParam, lParam);
    }

    virtual void Ok(RTMessage msg);
    virtual void Cancel(RTMessage msg);
    virtual void WMInitDialog(RTMessage msg);
    void WMClose(RTMessage msg) override;

    DECLARE_RESPONSE_TABLE(TDialog);

private:
    friend BOOL owlDialogProc(HWND, UINT, WPARAM, LPARAM);
    LPSTR ownName_ = nullptr;
    bool initDone_ = false;
};
using PTDialog = TDialog*;

// The dialog procedure of every TDialog (binds the object to its window).
BOOL owlDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
