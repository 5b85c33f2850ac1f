#pragma once
// Internal to the user layer (includes Qt): what the control, dialog, menu and MDI files
// share.

#include <QByteArray>
#include <QFont>
#include <QString>
#include <string>

#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace platform::user {

void registerControlClasses();
void registerMdiClasses();
void registerDialogClass();
void installMenuHooks();

// The class the dialog manager uses when a template names none.
inline constexpr const char* DialogClassName = "#32770";

// Text between the platform (UTF-8) and Qt.
inline QString fromText(const char* text) {
    return QString::fromUtf8(text ? text : "");
}
inline QString fromText(LPARAM lParam) {
    return fromText(reinterpret_cast<const char*>(lParam));
}
// Copies into buffer (size bytes with the terminator); returns the bytes copied, never cutting
// a UTF-8 character.
int copyText(const QByteArray& text, char* buffer, int size);
int copyText(const QString& text, char* buffer, int size);
// Qt text of a label with Windows mnemonics ("&Ok") and, when rich, '&' turned into underline.
QString mnemonicText(const QString& text, bool noPrefix);
// The mnemonic character of a control text ('o' for "&Ok"), 0 when none.
QChar mnemonicOf(const QString& text);

// The Qt font that shows like the GDI font (null handle: the system font).
QFont qtFont(HFONT font);
// Base units (average character width, cell height) of a GDI font.
SIZE fontBaseUnits(HFONT font);

// The control's font from WM_SETFONT (0: the system font).
HFONT controlFont(HWND hwnd);
void setControlFont(HWND hwnd, HFONT font);
void forgetControl(HWND hwnd);
bool isUserControl(HWND hwnd);

// WM_COMMAND to the parent with the control's id and MAKELONG(hwnd, code).
void notifyParent(HWND hwnd, WORD code);

// Scroll bars of windows (SB_HORZ / SB_VERT) and controls (SB_CTL).
struct ScrollState {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    bool disabled = false;
};
ScrollState* scrollState(HWND hwnd, int bar);
void syncScrollWidget(HWND hwnd, int bar);

// Dialogs
bool isDialog(HWND hwnd);
// A dialog from a template in memory (the message box builds its own).
HWND createDialogIndirect(HINSTANCE instance, const rc::DialogTemplate& t, HWND owner, DLGPROC proc,
                          LPARAM param, bool modal);
// Shows the dialog, disables its owner, answers the test handlers registered for `name` and
// runs the loop until EndDialog; destroys the dialog and returns its result (-1: it vanished).
int runModalDialog(HWND dialog, const char* name);
// The template name a modal dialog was made from, for the test handlers.
std::string templateKey(LPCSTR name);

// Menus: the model behind HMENU handles.
// Opens the bar popup whose title has this mnemonic; false when none has it.
bool openMenuByMnemonic(HWND hwnd, QChar ch);
void openSystemMenu(HWND hwnd); // Alt+Space
// What choosing an item does: WM_MENUSELECT, then WM_COMMAND (id, 0) posted to owner.
void chooseMenuItem(HWND owner, HMENU menu, UINT id);
// WM_INITMENU / WM_INITMENUPOPUP as when the user opens the popup at pos of the bar menu.
void openMenuPopup(HWND owner, HMENU menu, int pos);

// MDI
HWND mdiClientOf(HWND frame);
HWND mdiActiveChild(HWND client);
// A maximised MDI child shows its restore box in the frame's menu bar.
HWND mdiMaximizedChild(HWND frame);

} // namespace platform::user
