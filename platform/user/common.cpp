// Helpers the user layer shares: text conversion, fonts, control bookkeeping, registration.
#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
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
    // The face GDI draws the font with, so that widgets and painted text look alike.
    gdi::FontChoice c = gdi::fontChoice(font);
    QFont f(c.family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(c.emPixels))));
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    f.setStyleStrategy(QFont::NoAntialias);
    // Hinted vertically only: Qt keeps the design advances, as GDI's layout does.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

SIZE fontBaseUnits(HFONT font) {
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average letter of the font as the platform measures dialog fonts (the stand-ins give
    // the width of the face they stand for, whatever narrower cut draws them).
    return SIZE{std::max(static_cast<int>(tm.tmAveCharWidth), 1), std::max(tm.tmHeight, 1)};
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
    // Popup menus write in the system font, as the menu bar does.
    QApplication::setFont(qtFont(0), "QMenu");
    QPalette menu = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        menu.setColor(role, Qt::white);
    QApplication::setPalette(menu, "QMenu");
}

} // namespace platform::user
