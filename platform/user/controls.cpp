// What the standard controls share: registration, colours from WM_CTLCOLOR, fonts.
#include <QEvent>
#include <QPalette>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace platform::user {
namespace {

// Holds what the standard controls have in common: colours asked from the parent, font messages
// and registration. A control made through registerControl gets its font entry before its widget,
// and controlDefault drops the entry on WM_NCDESTROY. The colour filter runs ahead of a widget's
// paint event and puts the parent's answer into the palette, so Qt then paints with those colours.
class CtlColorFilter : public QObject {
public:
    CtlColorFilter(QObject* parent, WORD kind, QPalette::ColorRole back, QPalette::ColorRole text,
                   bool fill)
        : QObject(parent), kind_(kind), back_(back), text_(text), fill_(fill) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        // The parent's handler may cause this widget to paint again; busy_ keeps that from asking
        // a second time.
        if (event->type() != QEvent::Paint || busy_) return false;
        auto* widget = static_cast<QWidget*>(object);
        HWND hwnd = core::hwndOf(widget);
        HWND parent = GetParent(hwnd);
        if (!hwnd || !parent) return false;
        busy_ = true;
        HDC dc = GetDC(hwnd);
        auto brush =
            static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(hwnd, kind_)));
        // The parent answers in two ways: it sets the text colour on the DC and returns the
        // background brush. The colour must be read before the DC is released.
        COLORREF text = GetTextColor(dc);
        ReleaseDC(hwnd, dc);
        QPalette pal = widget->palette();
        QColor textColor(GetRValue(text), GetGValue(text), GetBValue(text));
        if (pal.color(text_) != textColor) pal.setColor(text_, textColor);
        LOGBRUSH lb;
        // Only a solid brush has a single colour a palette role can take; with other brushes the
        // background stays as it is.
        if (fill_ && brush && GetObject(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID) {
            QColor back(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
            if (pal.color(back_) != back) pal.setColor(back_, back);
            widget->setAutoFillBackground(true);
        }
        // Setting a palette requests another paint, so doing it without a change would keep the
        // widget repainting forever.
        if (pal != widget->palette()) widget->setPalette(pal);
        busy_ = false;
        // False lets the paint event go on to the widget.
        return false;
    }

private:
    WORD kind_;
    QPalette::ColorRole back_, text_;
    bool fill_;
    bool busy_ = false;
};

} // namespace

void watchCtlColor(QWidget* widget, WORD kind, QPalette::ColorRole back, QPalette::ColorRole text,
                   bool fill) {
    // The filter is a child of the widget, which deletes it.
    widget->installEventFilter(new CtlColorFilter(widget, kind, back, text, fill));
}

LRESULT controlDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        setControlFont(hwnd, static_cast<HFONT>(wParam));
        // The low word of lParam is the sender's request to redraw at once.
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return controlFont(hwnd);
    case WM_NCDESTROY:
        // Dropped here so that a later window reusing the handle does not inherit the font; the
        // message still goes on to the default procedure.
        forgetControl(hwnd);
        break;
    default:
        break;
    }
    return core::widgetDefProc(hwnd, msg, wParam, lParam);
}

void registerControl(const char* name, WNDPROC proc, core::WidgetFactory factory, UINT classStyle) {
    WNDCLASS wc;
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    RegisterClass(&wc);
    core::WidgetClassOptions options;
    options.routeKeys = true;
    core::setClassWidgetFactory(
        name,
        [factory](HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
            // Makes the control known before its widget exists, with font 0 for the system font;
            // the widget's own font is therefore set after the factory returns.
            setControlFont(hwnd, 0);
            QWidget* w = factory(hwnd, cs, parent);
            if (w) w->setFont(qtFont(0));
            return w;
        },
        options);
}

void registerControlClasses() {
    registerButtonClass();
    registerEditClass();
    registerStaticClass();
    registerListBoxClass();
    registerComboBoxClass();
    registerScrollBarClass();
    installScrollBarHook();
}

} // namespace platform::user
