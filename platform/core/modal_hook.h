#pragma once
// Answers for modal dialogs, for tests that drive whole user flows headless.
//
// A test registers a handler for a dialog template name ("EINGABE1", or "#123" for a numbered
// template; case-insensitive; "*" matches every dialog). The dialog manager calls
// runModalHandler(templateName, dialog) once the dialog exists, has had WM_INITDIALOG and is
// shown, right before its modal loop starts. The handler runs then, inside the dialog's
// lifetime: it may set control texts, send clicks, and end the dialog (EndDialog, or a
// WM_COMMAND IDOK/IDCANCEL sent or posted to it); the loop must check for an ended dialog
// before it waits for the first message. A handler answers one dialog and is then removed,
// unless it was added with `repeat`. Handlers for the same name answer in the order added.
// Message boxes use the name "MessageBox".

#include <functional>
#include <string>

#include "platform/wintypes.h"

namespace platform {

using ModalHandler = std::function<void(HWND dialog)>;

int addModalHandler(const std::string& templateName, ModalHandler handler, bool repeat = false);
void removeModalHandler(int id);
void clearModalHandlers();
int pendingModalHandlers();

// Called by the dialog manager; true when a handler ran for this dialog.
bool runModalHandler(LPCSTR templateName, HWND dialog);

// Message filters of running modal loops (a dialog's IsDialogMessage). A handler's gestures
// are dispatched by the test kit before the dialog's own loop runs; the kit offers each
// message to these filters first, innermost loop first, as that loop would. A filter returns
// true when it handled the message. The dialog manager pushes one for each modal loop
// (before runModalHandler) and pops it when the loop ends.
using MessageFilter = std::function<bool(MSG* msg)>;
int pushMessageFilter(MessageFilter filter);
void popMessageFilter(int id);
int messageFilterCount();
bool filterMessage(MSG* msg);

} // namespace platform
