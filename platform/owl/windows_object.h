#pragma once
// TWindowsObject: the base of every window, dialog and control object. It owns its child
// objects (kept in creation order), knows its window handle, and turns the messages of its
// window into calls through the response tables (see response.h).
//
// A window object and its window find each other both ways: HWindow is the handle, and
// GetObjectPtr(handle) gives the object of a window that belongs to one (null for any other).

#include <functional>
#include <vector>

#include "platform/owl/response.h"
#include "platform/user/user.h"
#include "platform/windows.h"

class TModule;
class TApplication;

// Window flags (IsFlagSet, SetFlags, ClearFlag)
constexpr WORD WB_ALIAS = 0x0001;        // the object wraps a window it did not create
constexpr WORD WB_AUTOCREATE = 0x0002;   // created by the parent's SetupWindow
constexpr WORD WB_FROMRESOURCE = 0x0004; // a control of a dialog template, bound by id
constexpr WORD WB_KBHANDLER = 0x0008;    // dialog keyboard handling for a non-dialog window
constexpr WORD WB_MDICHILD = 0x0010;     // an MDI child of a TMDIFrame
constexpr WORD WB_MDIFRAME = 0x0020;
constexpr WORD WB_PREDEFINEDCLASS = 0x0040; // the window class is a system or library class
constexpr WORD WB_TRANSFER = 0x0080;        // takes part in the dialog's data transfer

// Transfer directions
constexpr WORD TF_GETDATA = 0;
constexpr WORD TF_SETDATA = 1;
constexpr WORD TF_SIZEDATA = 2;

// Status codes (TWindowsObject::Status, TModule::Error)
constexpr int EM_INVALIDCHILD = -1;
constexpr int EM_INVALIDCLIENT = -2;
constexpr int EM_INVALIDMAINWINDOW = -3;
constexpr int EM_INVALIDMODULE = -4;
constexpr int EM_INVALIDWINDOW = -5;
constexpr int EM_OUTOFMEMORY = -6;

using TActionFunc = void (*)(void* item, void* paramList);
using TCondFunc = BOOL (*)(void* item, void* paramList);

class TWindowsObject {
public:
    explicit TWindowsObject(TWindowsObject* parent, TModule* module = nullptr);
    virtual ~TWindowsObject();
    TWindowsObject(const TWindowsObject&) = delete;
    TWindowsObject& operator=(const TWindowsObject&) = delete;

    int Status = 0;
    HWND HWindow = 0;
    LPSTR Title = nullptr; // owned copy
    TWindowsObject* Parent = nullptr;
    void* TransferBuffer = nullptr;

    // Creation and setup
    virtual BOOL Create() = 0;
    virtual BOOL Register();
    virtual LPCSTR GetClassName();
    virtual void GetWindowClass(WNDCLASS& wndClass);
    virtual void SetupWindow(); // creates the auto-create children after the window
    BOOL CreateChildren();

    // Closing
    virtual BOOL CanClose(); // TRUE when every child can close
    virtual void CloseWindow();
    virtual void ShutDownWindow(); // Destroy, then delete this object
    virtual void Destroy();

    void Show(int showCommand);
    void SetCaption(LPCSTR title);
    virtual int GetId();
    virtual WORD Transfer(void* dataPtr, WORD transferFlag);
    virtual void TransferData(WORD direction);

    // Flags
    void SetFlags(WORD mask, BOOL on);
    void ClearFlag(WORD mask) { SetFlags(mask, FALSE); }
    BOOL IsFlagSet(WORD mask) const { return (flags_ & mask) == mask ? TRUE : FALSE; }
    void EnableAutoCreate() { SetFlags(WB_AUTOCREATE, TRUE); }
    void DisableAutoCreate() { SetFlags(WB_AUTOCREATE, FALSE); }
    void EnableTransfer() { SetFlags(WB_TRANSFER, TRUE); }
    void DisableTransfer() { SetFlags(WB_TRANSFER, FALSE); }
    void EnableKBHandler() { SetFlags(WB_KBHANDLER, TRUE); }

    // Children, in creation order
    void ForEach(TActionFunc action, void* paramList);
    TWindowsObject* FirstThat(TCondFunc test, void* paramList);
    void ForEachChild(const std::function<void(TWindowsObject*)>& action);
    TWindowsObject* FirstChildThat(const std::function<bool(TWindowsObject*)>& test);
    TWindowsObject* ChildWithId(int id);
    TWindowsObject* GetFirstChild();
    TWindowsObject* GetLastChild();
    int NumChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<TWindowsObject*>& ChildList() const { return children_; }

    TModule* GetModule();
    void SetModule(TModule* module) { module_ = module; }
    TApplication* GetApplication();

    // Dispatch: the handler of key in the response tables, else defaultProc.
    void DispatchAMessage(UINT key, RTMessage msg, void (TWindowsObject::*defaultProc)(RTMessage));
    virtual const TResponseTable& GetResponseTable() const;
    static const TResponseTable& ClassResponseTable();

    // Default processing
    virtual void DefWndProc(RTMessage msg);          // the window's own default procedure
    virtual void DefCommandProc(RTMessage msg);      // menu commands: up to the receiver
    virtual void DefChildProc(RTMessage msg);        // child notifications without a response
    virtual void DefNotificationProc(RTMessage msg); // to the parent under ID_FIRST + id

    // Responses bound by this class
    virtual void WMCommand(RTMessage msg);
    virtual void WMClose(RTMessage msg);
    virtual void WMDestroy(RTMessage msg);
    virtual void WMNCDestroy(RTMessage msg);
    virtual void WMQueryEndSession(RTMessage msg);
    virtual void WMActivate(RTMessage msg);
    virtual void WMHScroll(RTMessage msg);
    virtual void WMVScroll(RTMessage msg);
    void DispatchScroll(RTMessage msg); // a scroll bar control's action to its object

    // The window's procedure before the object took it over (DefWindowProc for windows of
    // our own classes).
    WNDPROC DefaultProc = nullptr;

    // Binds the object to an existing window and routes its messages through the object.
    void AttachWindow(HWND hwnd);
    // Undoes AttachWindow (the window keeps running on its previous procedure).
    void DetachWindow();

protected:
    // Entry of every message for the object's window.
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    friend struct TWindowsObjectAccess;

private:
    void AddChild(TWindowsObject* child);
    void RemoveChild(TWindowsObject* child);

    TModule* module_ = nullptr;
    WORD flags_ = 0;
    std::vector<TWindowsObject*> children_;
};
using PTWindowsObject = TWindowsObject*;

// The object of a window, or null for a window that no object has bound.
TWindowsObject* GetObjectPtr(HWND hwnd);
