// The BUTTON class: push buttons, check boxes, radio buttons and group boxes on Qt widgets.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/user/controls_internal.h"

namespace platform::user {
namespace {

// Maps the BUTTON window class onto Qt widgets. The low four style bits pick the widget in
// makeButton, and buttonProc translates button messages into calls on that widget. A click runs
// the widget's nextCheckState first and then emits clicked, so the parent receives BN_CLICKED when
// the check marks are already up to date. Messages the procedure does not treat itself go on to
// controlDefault.
DWORD kindOf(DWORD style) {
    return style & 0x0F;
}

bool isAuto(DWORD kind) {
    return kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_AUTO3STATE;
}

// Check boxes and radio buttons whose state only the program changes unless they are "auto".
class CheckWidget : public QCheckBox {
public:
    CheckWidget(QWidget* parent, DWORD kind) : QCheckBox(parent), kind_(kind) {
        // BM_SETCHECK asks isTristate() later to decide whether the value 2 means the third state.
        setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
    }

protected:
    void nextCheckState() override {
        // Qt calls this on a click. A box that is not auto keeps its state but still emits
        // clicked, so the program hears of it and can set the check itself.
        if (isAuto(kind_)) QCheckBox::nextCheckState();
    }

private:
    DWORD kind_;
};

class RadioWidget : public QRadioButton {
public:
    RadioWidget(QWidget* parent, DWORD kind) : QRadioButton(parent), kind_(kind) {
        // Qt would group radio buttons by their parent widget; here the dialog's groups decide, so
        // its own exclusion must be off.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        if (kind_ != BS_AUTORADIOBUTTON) return;
        // An auto radio button checks itself and clears the others of its group.
        HWND self = core::hwndOf(this);
        HWND dialog = GetParent(self);
        setChecked(true);
        // The group walk is circular, so coming back to self ends it.
        for (HWND h = GetNextDlgGroupItem(dialog, self, FALSE); h && h != self;
             h = GetNextDlgGroupItem(dialog, h, FALSE)) {
            // Other kinds in the group, such as plain radio buttons, keep their state.
            if ((GetWindowLong(h, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON)
                SendMessage(h, BM_SETCHECK, 0, 0);
        }
    }

private:
    DWORD kind_;
};

QWidget* makeButton(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    DWORD kind = kindOf(static_cast<DWORD>(cs.style));
    QString text = fromText(cs.lpszName);
    QAbstractButton* button = nullptr;
    switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        button = new CheckWidget(parent, kind);
        watchCtlColor(button, CTLCOLOR_BTN, QPalette::Button, QPalette::WindowText, true);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        button = new RadioWidget(parent, kind);
        watchCtlColor(button, CTLCOLOR_BTN, QPalette::Button, QPalette::WindowText, true);
        break;
    case BS_GROUPBOX: {
        // A group box is no QAbstractButton, so it returns early, without the click connection. It
        // lets the mouse through because it covers the area of the controls it frames.
        auto* box = new QGroupBox(text, parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        watchCtlColor(box, CTLCOLOR_BTN, QPalette::Window, QPalette::WindowText, false);
        return box;
    }
    default: {
        auto* push = new QPushButton(parent);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        // Otherwise Qt could make a focused push button in a dialog the default one; here only the
        // style decides.
        push->setAutoDefault(false);
        button = push;
        break;
    }
    }
    button->setText(text);
    // The button is also the context object, so the connection ends with the widget.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [hwnd] { notifyParent(hwnd, BN_CLICKED); });
    return button;
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = core::widgetOf(hwnd);
    // At most one of the two casts succeeds; the branches below rely on the null pointer of the
    // other.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    auto* group = qobject_cast<QGroupBox*>(widget);
    DWORD kind = kindOf(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
    switch (msg) {
    case BM_GETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(widget)) {
            Qt::CheckState s = c->checkState();
            return s == Qt::Checked            ? BST_CHECKED
                   : s == Qt::PartiallyChecked ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
        }
        if (auto* r = qobject_cast<QRadioButton*>(widget)) return r->isChecked() ? 1 : 0;
        return 0;
    case BM_SETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(widget)) {
            // The value 2 gives the third state only on a three-state box; a two-state box becomes
            // checked, as with any other nonzero value.
            c->setCheckState(wParam == 0                      ? Qt::Unchecked
                             : wParam == 2 && c->isTristate() ? Qt::PartiallyChecked
                                                              : Qt::Checked);
        } else if (auto* r = qobject_cast<QRadioButton*>(widget)) {
            // Setting the state from code emits no clicked, so the parent gets no BN_CLICKED, and
            // the other buttons of the group are not cleared.
            r->setChecked(wParam != 0);
        }
        return 0;
    case BM_GETSTATE: {
        // The check value is the base and the flags are added to it: a checked box with the focus
        // gives 1 | 8 = 9.
        LRESULT state = SendMessage(hwnd, BM_GETCHECK, 0, 0);
        if (button && button->isDown()) state |= BST_PUSHED;
        if (GetFocus() == hwnd) state |= BST_FOCUS;
        return state;
    }
    case BM_SETSTATE:
        if (button) button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Only the kind bits are replaced; the window's other style bits stay. WM_GETDLGCODE reads
        // the style afresh and answers for the new kind from then on.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0x0Fu) | (wParam & 0x0F)));
        if (auto* push = qobject_cast<QPushButton*>(widget))
            push->setDefault((wParam & 0x0F) == BS_DEFPUSHBUTTON);
        return 0;
    }
    case WM_GETDLGCODE:
        // The dialog manager uses this answer to find the default button and to treat radio
        // buttons as such when moving by arrow keys.
        switch (kind) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_SETTEXT: {
        // DefWindowProc keeps the window text; the widget is updated separately so that it shows
        // the same.
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (button) button->setText(fromText(lParam));
        if (group) group->setTitle(fromText(lParam));
        return TRUE;
    }
    case WM_KEYDOWN:
        // Space clicks a push button, check box or radio button; keys the dialog did not
        // take go nowhere else.
        if (wParam == VK_SPACE && button) return core::widgetDefProc(hwnd, msg, wParam, lParam);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && button) return core::widgetDefProc(hwnd, msg, wParam, lParam);
        return 0;
    case WM_CHAR:
        return 0;
    default:
        return controlDefault(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void registerButtonClass() {
    registerControl("BUTTON", buttonProc, makeButton);
}

} // namespace platform::user
