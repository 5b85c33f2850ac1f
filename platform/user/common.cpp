// Helpers the user layer shares: text conversion, fonts, control bookkeeping, registration.
#include <QFontDatabase>
#include <map>
#include <set>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

struct ControlInfo {
    HFONT font = 0;
};

std::map<HWND, ControlInfo>& controls() {
    static std::map<HWND, ControlInfo> c;
    return c;
}

} // namespace

int copyText(const QByteArray& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int n = std::min(static_cast<int>(text.size()), size - 1);
    // Never end inside a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::copy(text.constData(), text.constData() + n, buffer);
    buffer[n] = 0;
    return n;
}

int copyText(const QString& text, char* buffer, int size) {
    return copyText(text.toUtf8(), buffer, size);
}

QString mnemonicText(const QString& text, bool noPrefix) {
    if (noPrefix) return QString(text).replace("&", "&&");
    return text;
}

QChar mnemonicOf(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

QFont qtFont(HFONT font) {
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    LOGFONT lf;
    GetObject(font, sizeof lf, &lf);
    QString face = QString::fromUtf8(lf.lfFaceName).toLower();
    QString family = "DejaVu Sans";
    if (face.startsWith("courier") || face.contains("mono") || face == "fixedsys")
        family = "DejaVu Sans Mono";
    else if (face.startsWith("tms") || face.startsWith("times") || face.contains("roman"))
        family = "DejaVu Serif";
    QFont f(family);
    f.setPixelSize(std::max(1, tm.tmHeight - tm.tmInternalLeading));
    f.setBold(tm.tmWeight >= 600);
    f.setItalic(tm.tmItalic != 0);
    f.setUnderline(tm.tmUnderlined != 0);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

SIZE fontBaseUnits(HFONT font) {
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The average width over the letters, as the platform measures dialog fonts.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE ext{};
    GetTextExtentPoint(dc, letters, 52, &ext);
    SelectObject(dc, old);
    DeleteDC(dc);
    int width = ext.cx > 0 ? (ext.cx / 26 + 1) / 2 : tm.tmAveCharWidth;
    return SIZE{std::max(width, 1), std::max(tm.tmHeight, 1)};
}

HFONT controlFont(HWND hwnd) {
    auto it = controls().find(hwnd);
    return it == controls().end() ? 0 : it->second.font;
}

void setControlFont(HWND hwnd, HFONT font) {
    controls()[hwnd].font = font;
    if (QWidget* w = core::widgetOf(hwnd)) w->setFont(qtFont(font));
}

void forgetControl(HWND hwnd) {
    controls().erase(hwnd);
}

bool isUserControl(HWND hwnd) {
    return controls().count(hwnd) != 0;
}

void notifyParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent || !IsWindow(hwnd)) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, code));
}

void ensureUserClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerControlClasses();
    registerDialogClass();
    registerMdiClasses();
    installMenuHooks();
}

} // namespace platform::user
