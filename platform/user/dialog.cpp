// The dialog manager: dialogs from templates laid out in dialog units, the modal loop, the
// default dialog procedure and the dialog keyboard.
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/core/modal_hook.h"
#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// One dialog's record, kept from the creation of its window until WM_NCDESTROY. The creation code,
// the modal loop, EndDialog and DefDlgProc work together through it.
struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    HFONT font = 0;
    // Set when font was made from the template and not supplied from outside.
    bool ownFont = false;
    // Size in pixels of the base units: 4 horizontal dialog units make cx pixels and 8 vertical
    // ones make cy.
    SIZE units{8, 16};
    bool modal = false;
    // Set by EndDialog. The window lives on until the modal loop sees this flag, so a handler can
    // end the dialog and still return through it.
    bool ended = false;
    int result = 0;
    WORD defId = 0;
    // Until DM_SETDEFID sets this, defId means nothing and the default button is looked up by its
    // style.
    bool hasDefId = false;
    // The control to get the focus back when the dialog is activated again.
    HWND lastFocus = 0;
    HWND owner = 0;
    // True just while this dialog holds its owner disabled. Whoever enables the owner clears it or
    // has removed the record, and an owner that was already disabled is left alone.
    bool ownerWasEnabled = false;
};

// A std::map keeps its elements in place when others are added or removed, so a DialogState
// pointer stays good until that dialog's own entry is erased, even if nested dialogs come and go.
std::map<HWND, DialogState>& dialogs() {
    static std::map<HWND, DialogState> d;
    return d;
}

// The state of a dialog whose window is being created; its procedure may see messages before
// CreateWindow returns.
DialogState* pendingState = nullptr;

// A lookup with a side effect: while a creation is pending, the first handle not in the map claims
// the pending state. That handle has to be the new dialog, so no other unknown window may be
// looked up in between. Otherwise the result is null for a window that is no dialog or is already
// gone.
DialogState* stateOf(HWND hwnd) {
    auto it = dialogs().find(hwnd);
    if (it != dialogs().end()) return &it->second;
    if (pendingState) {
        DialogState& d = dialogs()[hwnd];
        d = *pendingState;
        pendingState = nullptr;
        return &d;
    }
    return nullptr;
}

// Computes a * b / c rounded to the nearest integer, halves away from zero; the product is formed
// in 64 bits. c must be positive. For 5, 7, 4: 35 + 2 = 37, divided by 4 gives 9; with -5 the
// result is -9.
int mulDiv(int a, int b, int c) {
    long long v = static_cast<long long>(a) * b;
    return static_cast<int>(v >= 0 ? (v + c / 2) / c : (v - c / 2) / c);
}

// Converts edges, not widths, so that items sharing an edge in the template share it in pixels
// too. With cx 7, x 1 and width 2 give the edges 2 and 5; a width rounded by itself would be 4 and
// end at 6.
RECT toPixels(SIZE units, int x, int y, int cx, int cy) {
    RECT r;
    r.left = mulDiv(x, units.cx, 4);
    r.top = mulDiv(y, units.cy, 8);
    r.right = mulDiv(x + cx, units.cx, 4);
    r.bottom = mulDiv(y + cy, units.cy, 8);
    return r;
}

// A control that can take the focus: visible and enabled by its own style (the dialog itself
// may still be hidden).
bool usable(HWND h) {
    auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Direct children in sibling order, which is the order of the tab, group and mnemonic searches. It
// is a snapshot, so the caller's loop does not depend on later sibling links.
std::vector<HWND> childrenOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

DWORD styleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

// With a message the control can answer for that very key, for example with DLGC_WANTMESSAGE;
// without one it describes itself in general.
LRESULT dlgCode(HWND h, const MSG* msg = nullptr) {
    return SendMessage(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The dialog's direct child that holds hwnd.
HWND controlOf(HWND dialog, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dialog) {
        // For a popup GetParent gives the owner, so climbing on would leave this dialog's tree.
        if (!(styleOf(hwnd) & WS_CHILD)) return 0;
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

// A dialog not yet shown keeps the control and gives it the focus when it is activated.
void focusControl(HWND dialog, HWND control) {
    if (!control) return;
    // Noted before SetFocus, because the activation code reads it to choose the control.
    if (DialogState* d = stateOf(dialog)) d->lastFocus = control;
    if (IsWindowVisible(dialog)) SetFocus(control);
    // The field's text is selected; a combo box is one window here, so it gets its own message
    // (EM_SETSEL would be its CB_LIMITTEXT).
    if (dlgCode(control) & DLGC_HASSETSEL) {
        char cls[16] = "";
        GetClassName(control, cls, sizeof cls);
        bool combo = lstrcmpi(cls, "COMBOBOX") == 0;
        SendMessage(control, combo ? CB_SETEDITSEL : EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

// The answer carries the id in the low word and the DC_HASDEFID mark in the high word. Without a
// default button the id is IDOK, so Enter still reaches the program.
WORD defaultId(HWND dialog) {
    LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : static_cast<WORD>(IDOK);
}

void pressButton(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // Only an existing but disabled button stops the command. With no such control the message
    // goes out with a zero handle, so Escape works in a dialog that has no Cancel button.
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

// A click on a button as the user makes it: Qt buttons click themselves, other classes (the
// custom controls) get the mouse messages.
void clickControl(HWND control) {
    if (auto* b = qobject_cast<QAbstractButton*>(core::widgetOf(control))) {
        b->click();
        return;
    }
    SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    // The button-down handler may have destroyed the control, so it is checked again before the
    // release is sent.
    if (IsWindow(control)) SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// Alt+letter, or a letter typed on a control that takes no characters.
bool mnemonic(HWND dialog, QChar ch) {
    ch = ch.toLower();
    std::vector<HWND> kids = childrenOf(dialog);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        HWND h = kids[i];
        if (!usable(h)) continue;
        char text[256];
        GetWindowText(h, text, sizeof text);
        // The first usable match in child order wins; a later control with the same letter is not
        // reached.
        if (mnemonicOf(fromText(text)) != ch) continue;
        LRESULT code = dlgCode(h);
        if (code & (DLGC_STATIC)) {
            // A label gives the focus to the next control that takes it.
            HWND next = GetNextDlgTabItem(dialog, h, FALSE);
            focusControl(dialog, next);
            return true;
        }
        if (code & DLGC_BUTTON) {
            // Push buttons act without taking the focus; check boxes and radio buttons take it
            // first and are then clicked.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetFocus(h);
            clickControl(h);
            return true;
        }
        focusControl(dialog, h);
        return true;
    }
    return false;
}

// Moving through an auto radio group by arrows checks the button reached.
void arrowTo(HWND dialog, HWND control) {
    focusControl(dialog, control);
    // The low four bits of the style hold the button kind. A plain radio button just gets the
    // focus, since checking it is the program's business.
    if ((dlgCode(control) & DLGC_RADIOBUTTON) && (styleOf(control) & 0x0F) == BS_AUTORADIOBUTTON)
        clickControl(control);
}

// Points become pixels at 96 per inch, and the negative height asks for the character height, not
// the cell height. 8 points give 768 / 72, rounded to 11, so the height is -11. Without a point
// size the result is 0 and the default font's units apply.
HFONT templateFont(const rc::DialogTemplate& t) {
    if (t.pointSize <= 0) return 0;
    return CreateFont(-mulDiv(t.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                      t.faceName ? t.faceName : "");
}

// Builds the dialog in a fixed order: font and units first, because the sizes depend on them, then
// the hidden window, its controls, WM_INITDIALOG, the focus and at last the showing. Program code
// runs at several of these steps and may destroy the dialog, hence the repeated IsWindow checks;
// the result is then 0.
HWND createFromTemplate(HINSTANCE instance, const rc::DialogTemplate& t, HWND parent, DLGPROC proc,
                        LPARAM param, bool modal) {
    DialogState state;
    state.proc = proc;
    state.param = param;
    state.modal = modal;
    state.font = templateFont(t);
    state.ownFont = state.font != 0;
    state.units = fontBaseUnits(state.font);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    // Done before the frame is measured, since the extended style changes its thickness.
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    HMENU menu = t.menuName ? LoadMenu(instance, t.menuName) : 0;

    // The template places the client area; the frame goes around it.
    RECT r = toPixels(state.units, t.x, t.y, t.cx, t.cy);
    AdjustWindowRectEx(&r, style & ~WS_VISIBLE, menu != 0, exStyle);
    // Template positions count from the parent's client area unless DS_ABSALIGN is set. A popup is
    // placed in screen coordinates and needs the shift; a child is already relative to its parent
    // and keeps a zero origin.
    if (parent && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        if (!(style & WS_CHILD)) ClientToScreen(parent, &origin);
        OffsetRect(&r, origin.x, origin.y);
    }

    // A class named by the template is used if it is registered; otherwise the standard dialog
    // class steps in.
    LPCSTR className = DialogClassName;
    WNDCLASS wc;
    if (t.className && GetClassInfo(instance, t.className, &wc)) className = t.className;

    pendingState = &state;
    HWND dialog =
        CreateWindowEx(exStyle, className, t.caption ? t.caption : "", style & ~WS_VISIBLE, r.left,
                       r.top, r.right - r.left, r.bottom - r.top, parent,
                       (style & WS_CHILD) ? 0 : menu, instance, nullptr);
    // Still pending means that no message of the new window asked for its state, so it is filed
    // here. The pointer must be cleared in that case as well, because it refers to a local
    // variable.
    if (pendingState == &state) {
        pendingState = nullptr;
        if (dialog) dialogs()[dialog] = state;
    }
    if (!dialog) {
        if (state.ownFont) DeleteObject(state.font);
        if (menu) DestroyMenu(menu);
        return 0;
    }
    DialogState* d = stateOf(dialog);
    if (!d) return 0;
    if (state.font) SendMessage(dialog, WM_SETFONT, state.font, FALSE);

    for (int i = 0; i < t.itemCount; ++i) {
        const rc::DialogItemTemplate& item = t.items[i];
        RECT ir = toPixels(state.units, item.x, item.y, item.cx, item.cy);
        // The item id goes in the menu argument, and WS_CHILD is added whether the template has it
        // or not.
        HWND control = CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "",
                                      item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left,
                                      ir.bottom - ir.top, dialog, static_cast<HMENU>(item.id),
                                      instance, nullptr);
        if (!IsWindow(dialog)) return 0;
        if (control && state.font) SendMessage(control, WM_SETFONT, state.font, FALSE);
    }

    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    // The answer decides about the focus: nonzero lets the manager give it to the first tab stop,
    // zero means the procedure has dealt with it. The control is checked again, as the procedure
    // may have removed it.
    LRESULT focus = SendMessage(dialog, WM_INITDIALOG, first, param);
    if (!IsWindow(dialog)) return 0;
    if (focus && first && IsWindow(first)) focusControl(dialog, first);
    if (style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

const rc::DialogTemplate* findTemplate(HINSTANCE instance, LPCSTR name) {
    ensureUserClasses();
    const rc::DialogTemplate* t = rc::FindDialogTemplate(instance, name);
    // The caller's module comes first and the program itself is the fallback, so a name present in
    // both resolves to the module's template.
    if (!t && instance != rc::GetProgramInstance())
        t = rc::FindDialogTemplate(rc::GetProgramInstance(), name);
    return t;
}

// Disables the owner, pumps messages until the dialog ends or disappears, then enables the owner
// and destroys the window. Returns the value given to EndDialog, or -1 if the dialog went away or
// the program quit before that.
int runModal(HWND dialog, LPCSTR templateName) {
    DialogState* d = stateOf(dialog);
    if (!d) return -1;
    d->modal = true;
    HWND owner = GetParent(dialog);
    if (owner && owner != dialog) {
        d->owner = owner;
        d->ownerWasEnabled = IsWindowEnabled(owner);
        if (d->ownerWasEnabled) EnableWindow(owner, FALSE);
    }
    // Disabling the owner sends messages whose handlers could destroy the dialog. The record is
    // therefore looked up again from here on and d is no longer used.
    if (!dialogs().count(dialog)) return -1;
    // EndDialog may have been called already during WM_INITDIALOG; then the dialog is not shown
    // here, the loop below is skipped and the result is still delivered.
    if (!dialogs()[dialog].ended) ShowWindow(dialog, SW_SHOWNORMAL);
    // The test kit dispatches a handler's gestures through this dialog's keyboard.
    int filter = pushMessageFilter(
        [dialog](MSG* m) { return IsWindow(dialog) && IsDialogMessage(dialog, m) != FALSE; });
    if (IsWindow(dialog) && !dialogs()[dialog].ended)
        runModalHandler(templateName ? templateName : "", dialog);
    MSG msg;
    while (IsWindow(dialog) && dialogs().count(dialog) && !dialogs()[dialog].ended) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            // WM_QUIT is meant for the whole program, so it is posted again for the loop outside
            // before this one stops.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    popMessageFilter(filter);
    int result = -1;
    auto it = dialogs().find(dialog);
    if (it != dialogs().end()) {
        result = it->second.ended ? it->second.result : -1;
        // Needed when the loop stopped without EndDialog, or when EndDialog ran before the owner
        // was known. It comes before DestroyWindow so that the owner can take the activation.
        if (it->second.owner && it->second.ownerWasEnabled) {
            EnableWindow(it->second.owner, TRUE);
            it->second.ownerWasEnabled = false;
        }
    }
    if (owner && IsWindow(owner) && GetActiveWindow() == dialog) SetActiveWindow(owner);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

} // namespace

bool isDialog(HWND hwnd) {
    return dialogs().count(hwnd) != 0;
}

HWND createDialogIndirect(HINSTANCE instance, const rc::DialogTemplate& t, HWND owner, DLGPROC proc,
                          LPARAM param, bool modal) {
    ensureUserClasses();
    return createFromTemplate(instance, t, owner, proc, param, modal);
}

int runModalDialog(HWND dialog, const char* name) {
    return runModal(dialog, name);
}

// Gives numbered and named templates one kind of text key: resource number 101 becomes "#101", a
// name stays as it is and null gives an empty key.
std::string templateKey(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return name;
}

void registerDialogClass() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = dialogClassProc;
    // The extra window bytes hold DWL_MSGRESULT, which DefDlgProc writes before it calls the
    // dialog procedure.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = DialogClassName;
    RegisterClass(&wc);
}

} // namespace platform::user

using namespace platform::user;

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM param) {
    const rc::DialogTemplate* t = findTemplate(instance, templateName);
    if (!t) return 0;
    // Without the modal flag EndDialog just records its result; it neither hides nor destroys such
    // a dialog, so the program has to do that itself.
    return createFromTemplate(instance, *t, parent, proc, param, false);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, parent, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                   LPARAM param) {
    const rc::DialogTemplate* t = findTemplate(instance, templateName);
    if (!t) return -1;
    // A modal dialog is owned by the top-level window of the given parent.
    HWND owner = parent;
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    // Works on a copy, because the template found is shared and constant. WS_CHILD is dropped so
    // that the dialog becomes a window with an owner, which runModal can disable.
    rc::DialogTemplate popup = *t;
    popup.style &= ~WS_CHILD;
    HWND dialog = createFromTemplate(instance, popup, owner, proc, param, true);
    if (!dialog) return -1;
    return runModal(dialog, templateKey(templateName).c_str());
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}

// Marks the dialog as ended but does not destroy it; runModal does that once control is back in
// its loop. An unknown handle is ignored.
void EndDialog(HWND dialog, int result) {
    auto it = dialogs().find(dialog);
    if (it == dialogs().end()) return;
    DialogState& d = it->second;
    d.ended = true;
    d.result = result;
    if (d.modal) {
        // Still zero when called during WM_INITDIALOG, as runModal fills it in later; the owner is
        // then released by runModal.
        HWND owner = d.owner;
        if (owner && d.ownerWasEnabled) {
            EnableWindow(owner, TRUE);
            d.ownerWasEnabled = false;
        }
        // The owner takes the activation back before the dialog disappears.
        if (owner && IsWindow(owner) && GetActiveWindow() == dialog) SetActiveWindow(owner);
        ShowWindow(dialog, SW_HIDE);
        PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop
    }
}

// The dialog procedure sees a message first, and the defaults below apply if it returns zero. A
// window without dialog state falls through to DefWindowProc.
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ensureUserClasses();
    DialogState* d = stateOf(hwnd);
    if (!d) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (DLGPROC proc = d->proc) {
        // Reset before the call so that an answer left by an earlier message is not returned for
        // this one.
        SetWindowLong(hwnd, DWL_MSGRESULT, 0);
        BOOL handled = proc(hwnd, msg, wParam, lParam);
        // The procedure may have destroyed the dialog and with it the record, so the old pointer
        // must not be used again; d can be null from here.
        d = stateOf(hwnd);
        if (handled) {
            // For these messages the procedure's return value is itself the answer. For the others
            // it just means "handled", and the answer is read from DWL_MSGRESULT.
            switch (msg) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG:
                return handled;
            default:
                return IsWindow(hwnd) ? GetWindowLong(hwnd, DWL_MSGRESULT) : 0;
            }
        }
        if (msg == WM_INITDIALOG) return FALSE; // the procedure placed the focus itself
        if (!d) return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_ERASEBKGND: {
        auto dc = static_cast<HDC>(wParam);
        // Sent to the dialog itself, so the request passes through the dialog procedure and the
        // program can choose the background brush. With no brush the default erasing applies.
        auto brush =
            static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLOR, dc, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
        if (!brush) return DefWindowProc(hwnd, msg, wParam, lParam);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        return TRUE;
    }
    case WM_CLOSE: {
        // The close box answers like the Cancel button.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // A missing Cancel button still yields IDCANCEL; a disabled one keeps the dialog open.
        if (!cancel || IsWindowEnabled(cancel))
            SendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case DM_GETDEFID: {
        // An id set explicitly goes before the button styles; after that the first child reporting
        // itself as default counts. A result of 0 lacks the DC_HASDEFID mark and so means none.
        if (d->hasDefId) return MAKELONG(d->defId, DC_HASDEFID);
        for (HWND h : childrenOf(hwnd))
            if (dlgCode(h) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(h)), DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID: {
        WORD old = HIWORD(SendMessage(hwnd, DM_GETDEFID, 0, 0)) == DC_HASDEFID
                       ? LOWORD(SendMessage(hwnd, DM_GETDEFID, 0, 0))
                       : 0;
        // The queries above send messages to the controls, so the record is fetched again before
        // it is written.
        d = stateOf(hwnd);
        if (!d) return FALSE;
        d->defId = wParam;
        d->hasDefId = true;
        // The old default button loses its look before the new one gets it. The dialog code is
        // checked on both, so a control that is no push button is not sent BM_SETSTYLE; its id
        // still counts as the default.
        HWND before = old ? GetDlgItem(hwnd, old) : 0;
        if (before && (dlgCode(before) & DLGC_DEFPUSHBUTTON))
            SendMessage(before, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        HWND now = GetDlgItem(hwnd, wParam);
        if (now && (dlgCode(now) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word of lParam means wParam is the control's handle; otherwise wParam is a
        // direction, nonzero for backwards.
        if (LOWORD(lParam))
            target = static_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, controlOf(hwnd, GetFocus()), wParam != 0);
        focusControl(hwnd, target);
        return 0;
    }
    case WM_SETFOCUS: {
        // The dialog passes the focus on to a control. The remembered one must still exist and
        // still lie inside this dialog; otherwise the first tab stop takes it.
        HWND target = d->lastFocus && IsWindow(d->lastFocus) && IsChild(hwnd, d->lastFocus)
                          ? d->lastFocus
                          : GetNextDlgTabItem(hwnd, 0, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembers where the user was, for the WM_SETFOCUS branch to return to on the next
            // activation.
            if (focus && IsChild(hwnd, focus)) d->lastFocus = focus;
            return 0;
        }
        // The focus may already be on a control, for instance through a mouse click; it must not
        // be moved away then.
        if (HWND focus = GetFocus(); focus && IsChild(hwnd, focus)) return 0;
        SendMessage(hwnd, WM_SETFOCUS, 0, 0);
        return 0;
    case WM_SETFONT:
        d->font = static_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return d->font;
    case WM_NCDESTROY: {
        // Copied because erase frees what d points to. The record goes first, so messages caused
        // by enabling the owner no longer find this dialog; the owner is released here if the
        // window is destroyed without EndDialog.
        DialogState copy = *d;
        dialogs().erase(hwnd);
        if (copy.owner && copy.ownerWasEnabled && IsWindow(copy.owner))
            EnableWindow(copy.owner, TRUE);
        if (copy.ownFont) DeleteObject(copy.font);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Handles the dialog keyboard and dispatches the remaining messages itself. TRUE means the message
// is done and the caller must not dispatch it again; FALSE means it belongs to another window.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (key) {
        LRESULT code = msg->hwnd == dialog ? 0 : dlgCode(msg->hwnd, msg);
        // The focus can be on a window nested inside a control; tab and group moves start from the
        // dialog's direct child.
        HWND control = controlOf(dialog, msg->hwnd);
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTMESSAGE)) {
            switch (msg->wParam) {
            case VK_TAB:
                // Leaving the switch lets the key go on to the normal dispatch at the end, so the
                // control receives it.
                if (code & DLGC_WANTTAB) break;
                focusControl(dialog, GetNextDlgTabItem(dialog, control, shift));
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = control ? GetNextDlgGroupItem(dialog, control, back) : 0;
                if (next && next != control) arrowTo(dialog, next);
                // Consumed even if there is nowhere to go, so a control that does not want arrows
                // does not see them.
                return TRUE;
            }
            case VK_RETURN: {
                LRESULT focusCode = control ? dlgCode(control) : 0;
                // An enabled push button with the focus is pressed by Enter; from other controls
                // Enter goes to the default button.
                int id = (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
                                 IsWindowEnabled(control)
                             ? GetDlgCtrlID(control)
                             : defaultId(dialog);
                pressButton(dialog, id);
                return TRUE;
            }
            case VK_ESCAPE:
                pressButton(dialog, IDCANCEL);
                return TRUE;
            default:
                break;
            }
        }
        if (msg->message == WM_CHAR && !(code & DLGC_WANTMESSAGE)) {
            // The key-down of Tab, Enter and Escape is dealt with above, so the character that
            // follows it ends here unless the control claims the message.
            if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
            if (!(code & DLGC_WANTCHARS) && msg->wParam > ' ' &&
                mnemonic(dialog, QChar(static_cast<char16_t>(msg->wParam))))
                return TRUE;
        }
        if (msg->message == WM_SYSCHAR) {
            QChar ch(static_cast<char16_t>(msg->wParam));
            // The dialog's controls come before the menu bar. If neither knows the letter, the
            // message is dispatched normally.
            if (mnemonic(dialog, ch) || openMenuByMnemonic(dialog, ch)) return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect) return FALSE;
    DialogState* d = stateOf(dialog);
    // For a window that is no dialog the rectangle is still converted, with the default font's
    // units, and FALSE tells the caller so.
    SIZE units = d ? d->units : fontBaseUnits(0);
    *rect =
        toPixels(units, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return d ? TRUE : FALSE;
}

LONG GetDialogBaseUnits() {
    SIZE u = fontBaseUnits(0);
    return MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy));
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = childrenOf(dialog);
    int n = static_cast<int>(kids.size());
    if (n == 0) return 0;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == control) at = i;
    for (int k = 1; k <= n; ++k) {
        // Steps through the children in a circle. With three children and no start, forwards
        // begins at 0 and backwards at 2; from 0 backwards gives (0 - 1 + 6) % 3 = 2. Adding 2 * n
        // keeps the value from going negative. The last step reaches the start itself.
        int i = previous ? ((at < 0 ? n : at) - k + 2 * n) % n : ((at < 0 ? -1 : at) + k) % n;
        HWND h = kids[i];
        if ((styleOf(h) & WS_TABSTOP) && usable(h)) return h;
    }
    // No child qualifies: the caller gets its own control back, which is 0 if it gave none.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = childrenOf(dialog);
    int n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == control) at = i;
    // With no direct child to start from there is no group, so a tab stop is returned.
    if (at < 0) return GetNextDlgTabItem(dialog, 0, previous);
    // The group runs from the control with WS_GROUP at or before this one to the next one.
    int first = at;
    while (first > 0 && !(styleOf(kids[first]) & WS_GROUP))
        --first;
    int last = at + 1;
    while (last < n && !(styleOf(kids[last]) & WS_GROUP))
        ++last;
    int size = last - first;
    for (int k = 1; k < size; ++k) {
        // Wraps inside the group. For a group at 2 to 4, going back from 2 gives -1 % 3 = -1, plus
        // 3 is 2, so index 4. The added size is needed because % keeps the sign in C++.
        int i = first + ((at - first + (previous ? -k : k)) % size + size) % size;
        if (usable(kids[i])) return kids[i];
    }
    return control;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND h = GetDlgItem(dialog, id)) SetWindowText(h, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) {
        // Leaves an empty string when the control is missing, so the caller does not read old
        // buffer contents.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return GetWindowText(h, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
    // otherwise.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text.c_str());
}

// Accepts blanks, a minus sign in signed mode, digits and blanks, and nothing else: " -12 " gives
// -12, "12a" fails. Failure returns 0, so only translated tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Stops well before value could overflow on a long row of digits; 70000 lies above both
        // limits checked below.
        if (value > 70000) return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p) return 0;
    if (negative) value = -value;
    // The range is that of a 16-bit integer, signed or unsigned as asked.
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    // A negative number comes back as its unsigned bit pattern; the caller casts it to int.
    return static_cast<UINT>(static_cast<int>(value));
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Sets or clears each button in the id range and skips ids without a control. A checkId
    // outside the range clears them all.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND h = GetDlgItem(dialog, id)) SendMessage(h, BM_SETCHECK, id == checkId, 0);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(dialog, id);
    // A missing control also gives 0, which the caller cannot tell from an answer of 0.
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

// ---- Directory lists

namespace {

// Splits "dir/pattern" (or a bare directory) and makes dir the current directory.
bool enterPathSpec(LPSTR path, QString* pattern) {
    QString given = fromText(path).replace('\\', '/');
    QString dir, mask = given;
    if (given.isEmpty()) {
        mask = "*";
    } else if (QFileInfo(given).isDir()) {
        dir = given;
        mask = "*";
    } else if (int slash = static_cast<int>(given.lastIndexOf('/')); slash >= 0) {
        dir = slash == 0 ? "/" : given.left(slash);
        mask = given.mid(slash + 1);
    }
    if (mask.isEmpty()) mask = "*";
    if (mask.contains('/') || !mask.size()) return false;
    // Changes the current directory of the whole process, and the change stays. A directory that
    // cannot be entered fails the call before the caller's text is touched.
    if (!dir.isEmpty() && !QDir::setCurrent(dir)) return false;
    *pattern = mask;
    // path keeps only the pattern (it fits: it was part of the text)
    copyText(mask, path, static_cast<int>(std::strlen(path)) + 1);
    return true;
}

int dirList(HWND dialog, LPSTR path, int listId, int staticId, UINT attributes, bool combo) {
    if (!path) return FALSE;
    QString pattern;
    if (!enterPathSpec(path, &pattern)) return FALSE;
    if (listId) {
        HWND list = GetDlgItem(dialog, listId);
        if (!list) return FALSE;
        SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
        QByteArray p = pattern.toUtf8();
        // Just the pattern is sent, without a directory: the list reads the current directory,
        // which enterPathSpec has set. A listId of 0 skips this part.
        SendMessage(list, combo ? CB_DIR : LB_DIR, static_cast<WPARAM>(attributes),
                    reinterpret_cast<LPARAM>(p.constData()));
    }
    if (staticId) {
        // Read back after the change, so the label shows the full path even if a relative one was
        // given.
        QByteArray cwd = QDir::toNativeSeparators(QDir::currentPath()).toUtf8();
        SetDlgItemText(dialog, staticId, cwd.constData());
    }
    return TRUE;
}

// Copies the selected entry to path and returns TRUE if it is a directory. FALSE covers both a
// file and a failure; in the failure cases path is left empty.
BOOL dirSelect(HWND dialog, LPSTR path, int listId, bool combo) {
    if (!path) return FALSE;
    path[0] = 0;
    HWND list = GetDlgItem(dialog, listId);
    if (!list) return FALSE;
    int sel = static_cast<int>(SendMessage(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (sel < 0) return FALSE;
    int len = static_cast<int>(SendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, sel, 0));
    if (len < 0) return FALSE;
    // One byte more than the text for the terminator that the list writes; the resize below cuts
    // the string back to the real text.
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, sel,
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    bool directory = text.size() >= 2 && text.front() == '[' && text.back() == ']';
    // Directories are listed in brackets: "[src]" loses the first and last character and becomes
    // "src/", ready for a pattern to be appended.
    if (directory) text = text.substr(1, text.size() - 2) + "/";
    // The caller's buffer holds a path of the platform's length.
    copyText(QByteArray::fromStdString(text), path, OFS_MAXPATHNAME);
    return directory ? TRUE : FALSE;
}

} // namespace

int DlgDirList(HWND dialog, LPSTR path, int listId, int staticId, UINT attributes) {
    return dirList(dialog, path, listId, staticId, attributes, false);
}

BOOL DlgDirSelect(HWND dialog, LPSTR path, int listId) {
    return dirSelect(dialog, path, listId, false);
}

int DlgDirListComboBox(HWND dialog, LPSTR path, int comboId, int staticId, UINT attributes) {
    return dirList(dialog, path, comboId, staticId, attributes, true);
}

BOOL DlgDirSelectComboBox(HWND dialog, LPSTR path, int comboId) {
    return dirSelect(dialog, path, comboId, true);
}
