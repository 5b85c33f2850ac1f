// The STATIC class: texts, icons, filled rectangles and frames.
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "platform/gdi/surface.h"
#include "platform/user/controls_internal.h"

namespace platform::core {
QPixmap iconPixmap(HICON icon); // the window layer's icon pictures
}

namespace platform::user {
namespace {

// The low four bits hold the kind and the higher ones hold flags: SS_CENTER | SS_NOPREFIX is 0x81
// and yields 1, SS_CENTER.
DWORD kindOf(DWORD style) {
    return style & 0x0F;
}

// Keeps a text in two forms: the program's own string, which paintText draws, and a rich-text
// version handed to QLabel. Icons are left to QLabel's own painting, and rectangles and frames are
// drawn directly.
class StaticWidget : public QLabel {
public:
    StaticWidget(QWidget* parent, DWORD style) : QLabel(parent), style_(style) {
        // Mouse input passes through to whatever lies beneath, matching the HTTRANSPARENT answer
        // in staticProc.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    HICON icon = 0;

    void setProgramText(const QString& text) {
        DWORD kind = kindOf(style_);
        // For an icon the text is a resource name and must not replace the picture.
        if (kind == SS_ICON) return;
        programText_ = text.toStdString();
        // QLabel knows nothing of programText_, so the repaint is requested here.
        update();
        bool noPrefix = style_ & SS_NOPREFIX;
        // Win16 statics underline the mnemonic; "&&" is one '&'.
        QString shown;
        for (int i = 0; i < text.size(); ++i) {
            QChar c = text[i];
            // "&Datei" underlines the D and "R&&D" shows a single ampersand. An ampersand at the
            // very end has nothing to mark and is shown as it is.
            if (!noPrefix && c == '&' && i + 1 < text.size()) {
                ++i;
                QString next = QString(text[i]).toHtmlEscaped();
                shown += text[i] == '&' ? QStringLiteral("&amp;") : "<u>" + next + "</u>";
                continue;
            }
            if (c == '\n') {
                shown += "<br>";
                continue;
            }
            // Dropped so that a CR LF pair gives one line break, not two.
            if (c == '\r') continue;
            shown += c == ' ' ? QStringLiteral("&#32;") : QString(c).toHtmlEscaped();
        }
        setTextFormat(Qt::RichText);
        setText(shown);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        DWORD kind = kindOf(style_);
        // The tests here rely on the numeric order of the kinds: left, centre and right are 0 to
        // 2, filled rectangles 4 to 6 and frames 7 to 9.
        if (kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) {
            paintText();
            return;
        }
        if (kind < SS_BLACKRECT || kind > SS_WHITEFRAME) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        QColor color = (kind == SS_BLACKRECT || kind == SS_BLACKFRAME) ? QColor(0, 0, 0)
                       : (kind == SS_GRAYRECT || kind == SS_GRAYFRAME) ? QColor(128, 128, 128)
                                                                       : QColor(255, 255, 255);
        if (kind <= SS_WHITERECT) {
            p.fillRect(rect(), color);
        } else {
            p.setPen(color);
            // A one-pixel outline covers one pixel more than the rectangle's size each way, so 100
            // by 20 is drawn as 99 by 19 to keep the right and bottom edges inside.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    // Texts are drawn by DrawText, with its word breaks and the font's one advance rule, so a
    // static shows exactly what the layout measured.
    void paintText() {
        // A widget without area would give a null image that cannot be drawn on, hence the minimum
        // of one pixel.
        QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        // Without a background of its own the image starts transparent, so the parent shows
        // through around the letters.
        image.fill(autoFillBackground() ? palette().color(QPalette::Window) : Qt::transparent);
        gdi::WindowSurface surface;
        // The surface points at the local image, so the DC has to be released before this function
        // returns.
        surface.image = &image;
        surface.client = image.size();
        HDC dc = gdi::CreateSurfaceDC(surface);
        HFONT font = controlFont(core::hwndOf(this));
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        QColor ink = isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128);
        SetTextColor(dc, RGB(ink.red(), ink.green(), ink.blue()));
        SetBkMode(dc, TRANSPARENT);
        DWORD kind = kindOf(style_);
        UINT format = DT_EXPANDTABS;
        if (kind == SS_CENTER) format |= DT_CENTER;
        if (kind == SS_RIGHT) format |= DT_RIGHT;
        // Left, centred and right texts wrap at words. SS_LEFTNOWORDWRAP breaks just at the line
        // ends in the text, and SS_SIMPLE stays on one line.
        if (kind <= SS_RIGHT) format |= DT_WORDBREAK;
        if (kind == SS_SIMPLE) format |= DT_SINGLELINE;
        if (style_ & SS_NOPREFIX) format |= DT_NOPREFIX;
        RECT r{0, 0, image.width(), image.height()};
        DrawText(dc, programText_.c_str(), -1, &r, format);
        // The previous font goes back in before the DC is released, so the control's font is no
        // longer selected there.
        SelectObject(dc, old);
        gdi::ReleaseSurfaceDC(dc);
        QPainter p(this);
        p.drawImage(0, 0, image);
    }

    DWORD style_;
    std::string programText_;
};

QWidget* makeStatic(HWND, const CREATESTRUCT& cs, QWidget* parent) {
    auto style = static_cast<DWORD>(cs.style);
    auto* s = new StaticWidget(parent, style);
    DWORD kind = kindOf(style);
    switch (kind) {
    case SS_CENTER:
        s->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
    case SS_RIGHT:
        s->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
    case SS_ICON:
        s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    default:
        s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    s->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    if (kind == SS_ICON) {
        // The text names the icon resource.
        if (cs.lpszName && *cs.lpszName) {
            // Loaded from the creator's instance, since that is where the name has to be looked
            // up. Without a name the control starts empty and can get a picture through
            // STM_SETICON.
            HICON icon = LoadIcon(cs.hInstance, cs.lpszName);
            s->icon = icon;
            s->setPixmap(core::iconPixmap(icon));
        }
    } else {
        s->setProgramText(fromText(cs.lpszName));
    }
    if (kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
        watchCtlColor(s, CTLCOLOR_STATIC, QPalette::Window, QPalette::WindowText,
                      kind != SS_SIMPLE);
    return s;
}

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = dynamic_cast<StaticWidget*>(core::widgetOf(hwnd));
    // Messages can arrive while the window has no widget of this type; they get the default
    // handling.
    if (!s) return controlDefault(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT:
        // The default procedure stores the window text, so GetWindowText returns the new one; the
        // widget's copy is updated after it.
        DefWindowProc(hwnd, msg, wParam, lParam);
        s->setProgramText(fromText(lParam));
        return TRUE;
    case STM_SETICON: {
        HICON old = s->icon;
        s->icon = static_cast<HICON>(wParam);
        s->setPixmap(core::iconPixmap(s->icon));
        // The previous icon goes back to the caller and is not destroyed here.
        return old;
    }
    case STM_GETICON:
        return s->icon;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // Key messages end here, as a static has no use for them.
        return 0;
    default:
        return controlDefault(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void registerStaticClass() {
    registerControl("STATIC", staticProc, makeStatic);
}

} // namespace platform::user
