#pragma once
// TModule and TApplication: the program's module (name, instance, making windows and running
// dialogs) and the application that owns the main window and runs the message loop.

#include "platform/owl/windows_object.h"

class TDialog;

class TModule {
public:
    TModule(LPCSTR name, HINSTANCE instance, LPCSTR cmdLine = nullptr);
    virtual ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    HINSTANCE hInstance = 0;
    LPSTR Name = nullptr;      // owned copy
    LPSTR lpCmdLine = nullptr; // owned copy
    int Status = 0;

    // Creates the object's window; the object, or null when the window could not be made
    // (the object is kept: the caller still owns it).
    virtual TWindowsObject* MakeWindow(TWindowsObject* windowsObject);
    // Runs the dialog modally, deletes it and returns its result (1 Ok, 2 Cancel, ...; -1
    // when the dialog could not be made).
    virtual int ExecDialog(TWindowsObject* dialog);
    // Reports an error status to the user; a negative status stops the program's start.
    virtual void Error(int errorCode);
    // The object of a window, or null.
    TWindowsObject* GetParentObject(HWND parent) { return GetObjectPtr(parent); }
};
using PTModule = TModule*;

class TApplication : public TModule {
public:
    TApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine,
                 int cmdShow);
    ~TApplication() override;

    HINSTANCE hPrevInstance = 0;
    int nCmdShow = SW_SHOWNORMAL;
    TWindowsObject* MainWindow = nullptr; // owned; deleted with the application
    HACCEL HAccTable = 0;
    TWindowsObject* KBHandlerWnd = nullptr;

    // InitApplication (first instance only), InitInstance, then the message loop until the
    // main window is gone. Status holds the exit code afterwards.
    virtual void Run();
    virtual void InitApplication();
    virtual void InitInstance();          // InitMainWindow, make the main window, show it
    virtual void InitMainWindow();        // default: a plain TWindow titled with Name
    virtual BOOL CanClose();              // asks the main window
    virtual BOOL IdleAction();            // between messages; TRUE asks for another call
    virtual BOOL ProcessAppMsg(MSG* msg); // dialog keys, MDI keys; TRUE when handled
    virtual void MessageLoop();

    void SetKBHandler(TWindowsObject* window) { KBHandlerWnd = window; }
};
using PTApplication = TApplication*;

// The program's application object (the latest constructed), null when there is none.
TApplication* GetApplicationObject();
