// The module and the application: making windows, running dialogs, the message loop.
#include "platform/owl/application.h"

#include <cstdio>
#include <cstring>

#include "platform/bwcc/bwcc.h"
#include "platform/owl/dialog.h"
#include "platform/owl/mdi.h"
#include "platform/owl/window.h"

namespace {

// Starts and runs an OWL program: TModule makes windows and runs modal dialogs, and TApplication
// adds the main window and the message loop. Run goes through InitApplication, InitInstance and
// MessageLoop; a non-zero Status set before the loop skips what is left and is reported instead.
// The application constructor publishes itself through this pointer, which GetApplicationObject
// hands out, so the last one constructed wins.
TApplication* applicationObject = nullptr;

// Null stays null, so Name may be null and Error has to check it. The module constructor passes ""
// for a missing command line, which keeps lpCmdLine non-null. The copy comes from new[] and must
// be released with delete[].
LPSTR copyText(LPCSTR text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text);
    auto* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

TApplication* GetApplicationObject() {
    return applicationObject;
}

// ---- TModule ---------------------------------------------------------------------------------

TModule::TModule(LPCSTR name, HINSTANCE instance, LPCSTR cmdLine)
    : hInstance(instance), Name(copyText(name)), lpCmdLine(copyText(cmdLine ? cmdLine : "")) {}

TModule::~TModule() {
    delete[] Name;
    delete[] lpCmdLine;
}

TWindowsObject* TModule::MakeWindow(TWindowsObject* windowsObject) {
    if (!windowsObject) return nullptr;
    if (!windowsObject->GetModule()) windowsObject->SetModule(this);
    if (windowsObject->Status != 0) {
        Error(windowsObject->Status);
        return nullptr;
    }
    if (!windowsObject->Create()) {
        // Keeps a more exact status that Create has set, such as EM_INVALIDCHILD from
        // TControl::Create. No message is shown on this path; the caller learns of it from the
        // null result.
        if (windowsObject->Status == 0) windowsObject->Status = EM_INVALIDWINDOW;
        return nullptr;
    }
    return windowsObject;
}

int TModule::ExecDialog(TWindowsObject* dialog) {
    if (!dialog) return -1;
    if (!dialog->GetModule()) dialog->SetModule(this);
    int result = -1;
    if (dialog->Status == 0) {
        // An object that is not a TDialog cannot run modally: it yields -1 and is still deleted
        // below.
        auto* d = dynamic_cast<TDialog*>(dialog);
        result = d ? d->Execute() : -1;
    } else {
        Error(dialog->Status);
    }
    delete dialog;
    return result;
}

void TModule::Error(int errorCode) {
    char text[80];
    std::snprintf(text, sizeof text, "Fehler %d.", errorCode);
    MessageBox(0, text, Name ? Name : "", MB_OK | MB_ICONSTOP);
}

// ---- TApplication ----------------------------------------------------------------------------

TApplication::TApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPCSTR cmdLine,
                           int cmdShow)
    : TModule(name, instance, cmdLine), hPrevInstance(prevInstance), nCmdShow(cmdShow) {
    applicationObject = this;
    platform::user::ensureUserClasses();
    RegisterBwccClasses();
}

TApplication::~TApplication() {
    delete MainWindow;
    MainWindow = nullptr;
    // Destroying an older application must not clear the pointer of a newer one.
    if (applicationObject == this) applicationObject = nullptr;
}

void TApplication::Run() {
    if (!hPrevInstance) InitApplication();
    if (Status == 0) InitInstance();
    if (Status == 0) {
        MessageLoop();
    } else {
        Error(Status);
    }
}

void TApplication::InitApplication() {}

void TApplication::InitInstance() {
    InitMainWindow();
    if (!MainWindow) {
        Status = EM_INVALIDMAINWINDOW;
        return;
    }
    // On failure the object stays in MainWindow, and the application's destructor deletes it.
    if (!MakeWindow(MainWindow)) {
        Status = EM_INVALIDMAINWINDOW;
        return;
    }
    MainWindow->Show(nCmdShow);
}

void TApplication::InitMainWindow() {
    MainWindow = new TWindow(nullptr, Name);
}

BOOL TApplication::CanClose() {
    return MainWindow ? MainWindow->CanClose() : TRUE;
}

BOOL TApplication::IdleAction() {
    return FALSE;
}

BOOL TApplication::ProcessAppMsg(MSG* msg) {
    // TRUE tells MessageLoop to leave the message alone; translating and dispatching it as well
    // would handle the same key twice.
    if (KBHandlerWnd && KBHandlerWnd->HWindow && IsDialogMessage(KBHandlerWnd->HWindow, msg))
        return TRUE;
    // Ctrl+F4 / Ctrl+F6 of the MDI children.
    if (auto* frame = dynamic_cast<TMDIFrame*>(MainWindow);
        frame && frame->ClientWnd && frame->ClientWnd->HWindow &&
        TranslateMDISysAccel(frame->ClientWnd->HWindow, msg))
        return TRUE;
    return FALSE;
}

void TApplication::MessageLoop() {
    MSG msg;
    for (;;) {
        // Idle work runs while the queue is empty and asks for more.
        while (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            // Once IdleAction returns FALSE, control falls to GetMessage, which waits for the next
            // message instead of spinning.
            if (!IdleAction()) break;
        }
        if (!GetMessage(&msg, 0, 0, 0)) break;
        if (!ProcessAppMsg(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // GetMessage returned 0 for WM_QUIT, whose wParam is the exit code: PostQuitMessage(7) leaves
    // Status at 7.
    Status = static_cast<int>(msg.wParam);
}
