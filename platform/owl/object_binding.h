#pragma once
// Inside the class library: how windows find their objects. Windows of our own classes run on
// ClassWndProc, which binds the object being created to the first message of a new window;
// windows made elsewhere (template controls, dialogs) are subclassed onto StdWndProc.

#include "platform/owl/windows_object.h"

namespace owl {

void bindObject(HWND hwnd, TWindowsObject* object);
void unbindObject(HWND hwnd, TWindowsObject* object);

// The object whose window is being created; the next unbound window of our classes takes it.
void setCreatingObject(TWindowsObject* object, bool dialog = false);
TWindowsObject* creatingObject();
bool creatingDialog(); // the object being created is a dialog (bound by its dialog procedure)
// The object of hwnd, binding the object being created when the window has none yet.
TWindowsObject* adoptWindow(HWND hwnd);

LRESULT StdWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ClassWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace owl

struct TWindowsObjectAccess {
    static LRESULT handle(TWindowsObject* o, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
