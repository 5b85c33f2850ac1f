#pragma once
// Internal to the user layer (includes Qt): the pieces every standard control uses.

#include <QObject>
#include <QWidget>

#include "platform/core/window_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {

// Asks the parent for the control's colours (WM_CTLCOLOR) before each paint and shows them:
// background role `back` filled with the brush's colour, text role `text` in the text colour.
void watchCtlColor(QWidget* widget, WORD kind, QPalette::ColorRole back, QPalette::ColorRole text,
                   bool fill);

// What every control procedure does with the messages it leaves alone: fonts, bookkeeping,
// then the core's widget processing.
LRESULT controlDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers one control class on widgets (keys through the queue).
void registerControl(const char* name, WNDPROC proc, core::WidgetFactory factory,
                     UINT classStyle = 0);

void registerButtonClass();
void registerEditClass();
void registerStaticClass();
void registerListBoxClass();
void registerComboBoxClass();
void registerScrollBarClass();
void installScrollBarHook();

} // namespace platform::user
