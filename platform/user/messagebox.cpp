// The message box (a modal dialog of ours built from a template in memory) and sound.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/window_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// The ids of the icon and the text lie far above the button ids, so GetDlgItem cannot mix them up.
constexpr UINT IconId = 0xFFF0;
constexpr UINT TextId = 0xFFF1;

// The text is a borrowed pointer; buttonsFor fills it with string literals, which outlive the
// dialog.
struct BoxButton {
    int id;
    const char* text;
};

// The order is the order on screen from left to right, and also what the default-button bits of
// the type count through. MB_OK and unknown kinds both end in the default branch with a single OK.
std::vector<BoxButton> buttonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abbrechen"}, {IDRETRY, "&Wiederholen"}, {IDIGNORE, "&Ignorieren"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO:
        return {{IDYES, "&Ja"}, {IDNO, "&Nein"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Wiederholen"}, {IDCANCEL, "Abbrechen"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// Lives on the stack of MessageBox, which stays in its modal loop until the dialog has ended, so
// the pointer kept by the dialog remains valid. defaultIndex must be a valid index into buttons.
struct BoxData {
    UINT type;
    std::vector<BoxButton> buttons;
    int defaultIndex;
};

BOOL boxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* data = reinterpret_cast<BoxData*>(lParam);
        // Keeps the pointer with the dialog, since later messages such as WM_COMMAND no longer
        // carry it.
        SetWindowLong(dialog, DWL_USER, lParam);
        // Centre on the screen.
        RECT r;
        GetWindowRect(dialog, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        // Across, the box sits in the middle; down, it gets a third of the free height above it. A
        // box 168 pixels high on a screen of 768 starts at 200.
        SetWindowPos(dialog, 0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - h) / 3, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        QStyle::StandardPixmap kind;
        bool icon = true;
        switch (data->type & MB_ICONMASK) {
        case MB_ICONHAND:
            kind = QStyle::SP_MessageBoxCritical;
            break;
        case MB_ICONQUESTION:
            kind = QStyle::SP_MessageBoxQuestion;
            break;
        case MB_ICONEXCLAMATION:
            kind = QStyle::SP_MessageBoxWarning;
            break;
        case MB_ICONASTERISK:
            kind = QStyle::SP_MessageBoxInformation;
            break;
        default:
            icon = false;
            kind = QStyle::SP_MessageBoxInformation;
            break;
        }
        if (icon) {
            // The cast gives null when the icon control is not backed by a QLabel, and the box
            // then simply appears without a picture.
            if (auto* label = qobject_cast<QLabel*>(core::widgetOf(GetDlgItem(dialog, IconId))))
                label->setPixmap(QApplication::style()->standardIcon(kind).pixmap(32, 32));
        }
        HWND def = GetDlgItem(dialog, data->buttons[data->defaultIndex].id);
        // With TRUE as the last argument the message takes a window handle, not a direction. It
        // moves the default-button state along with the focus, which a plain SetFocus would not
        // do.
        SendMessage(dialog, WM_NEXTDLGCTL, def, TRUE);
        // FALSE tells the dialog code that the focus is already set, so it must not move it to the
        // first control.
        return FALSE;
    }
    case WM_COMMAND: {
        auto* data = reinterpret_cast<BoxData*>(GetWindowLong(dialog, DWL_USER));
        // A command can arrive before WM_INITDIALOG has stored the pointer; it is left unhandled.
        if (!data) return FALSE;
        int id = wParam;
        for (const BoxButton& b : data->buttons) {
            if (b.id == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
        // Escape or the close box: a box with only Ok answers Ok.
        if (id == IDCANCEL && data->buttons.size() == 1) EndDialog(dialog, data->buttons[0].id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Rounds to the nearest whole number by adding half the divisor: 7 * 4 / 8 gives (28 + 4) / 8 = 4.
// The product is formed in 64 bits so that it cannot overflow. c must not be zero, and the
// rounding fits non-negative values.
int mulDiv(int a, int b, int c) {
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

int textWidth(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    // An empty text is not measured and keeps the width 0 from the initialiser.
    if (!text.empty()) GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The width of the widest line the text takes when its lines break at spaces before they grow
// wider than limit (a single word wider than limit keeps a line of its own).
int widestWrappedLine(HDC dc, const std::string& text, int limit) {
    int widest = 0;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text still makes one pass. It ends because the
    // last paragraph sets start to size + 1.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        // Lines may end in CR LF; the CR must not count towards the width.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', pos);
            if (space == std::string::npos) space = paragraph.size();
            const std::string word = paragraph.substr(pos, space - pos);
            const std::string longer = line.empty() ? word : line + " " + word;
            // Example with a limit of 100, words 40 wide and spaces 5: two words make 85 and fit,
            // the third would make 130, so 85 is recorded and the third word starts a new line.
            if (!line.empty() && textWidth(dc, longer) > limit) {
                widest = std::max(widest, textWidth(dc, line));
                line = word;
            } else {
                line = longer;
            }
            pos = space + 1;
        }
        // The loop records a line only when it breaks, so the last line of each paragraph is still
        // to be counted.
        widest = std::max(widest, textWidth(dc, line));
        start = end + 1;
    }
    return widest;
}

} // namespace
} // namespace platform::user

using namespace platform::user;

// Measures the text, builds a dialog template in memory from the result and runs it modally.
// Returns the id of the chosen button, or 0 if the dialog could not be created or the modal loop
// returned a negative value.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ensureUserClasses();
    BoxData data{type, buttonsFor(type), 0};
    // The default-button bits shifted down give an index: MB_DEFBUTTON2 (0x100) becomes 1. An
    // index past the last button, such as 1 for a box with only OK, falls back to the first.
    int def = static_cast<int>((type & MB_DEFMASK) >> 8);
    data.defaultIndex = def < static_cast<int>(data.buttons.size()) ? def : 0;

    // Measure the text with the system font; the layout is in dialog units of that font. Long
    // texts wrap at 5/8 of the screen width; the box is as wide as its widest line needs.
    SIZE units = fontBaseUnits(0);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const std::string shown = text ? text : "";
    const int maxWidth = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
    const int lineWidth = widestWrappedLine(dc, shown, maxWidth);
    // The width stays at least 1 so that an empty text does not hand DrawText an empty rectangle
    // to wrap in.
    RECT tr{0, 0, std::max(lineWidth, 1), 0};
    // DT_CALCRECT draws nothing and only extends the rectangle to the height of the wrapped text.
    // DT_NOPREFIX matches the SS_NOPREFIX of the text control below, so an ampersand is measured
    // as it is shown.
    DrawText(dc, shown.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int captionWidth = textWidth(dc, caption ? caption : "Fehler");
    DeleteDC(dc);
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // One unit is added so that rounding cannot cut the text off: 100 pixels at a base width of 8
    // become 51.
    auto du = [&](int px, bool vertical) {
        return vertical ? mulDiv(px, 8, units.cy) + 1 : mulDiv(px, 4, units.cx) + 1;
    };
    bool icon = (type & MB_ICONMASK) != 0;
    // The icon starts at 8 and is 24 wide; another 8 of space puts the text at 40.
    int textX = icon ? 40 : 8;
    int textW = std::max(du(lineWidth, false), 20);
    int textH = std::max(du(tr.bottom - tr.top, true), 8);
    int top = std::max(textH, icon ? 24 : 0);
    int n = static_cast<int>(data.buttons.size());
    int buttonW = 40, gap = 6;
    // Gaps lie only between buttons: three of them take 3 * 40 + 2 * 6 = 132 units.
    int buttonsW = n * buttonW + (n - 1) * gap;
    // The caption keeps room for the system menu and the close box beside its text.
    int captionW = du(captionWidth + 3 * GetSystemMetrics(SM_CXSIZE), false);
    int width = std::max({textX + textW + 8, buttonsW + 16, captionW});
    // Never wider than the screen.
    width = std::min(width, du(GetSystemMetrics(SM_CXSCREEN), false) - 4);
    // Top margin, content, space above the buttons, button height and bottom margin, in that
    // order; the item positions below use the same numbers.
    int height = 6 + top + 8 + 14 + 6;

    std::vector<rc::DialogItemTemplate> items;
    std::vector<std::string> texts;
    texts.reserve(8);
    if (icon)
        items.push_back({"STATIC", "", IconId, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 8, 6, 24, 24});
    // A text lower than the icon is centred beside it; when the text is the taller one, the offset
    // is zero.
    items.push_back({"STATIC", text ? text : "", TextId,
                     WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, textX, 6 + (top - textH) / 2,
                     textW, textH});
    int x = (width - buttonsW) / 2;
    for (int i = 0; i < n; ++i) {
        // WS_GROUP on the first button alone makes all buttons one group for the arrow keys.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (i == data.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                      (i == 0 ? WS_GROUP : 0);
        items.push_back({"BUTTON", data.buttons[i].text, static_cast<UINT>(data.buttons[i].id),
                         style, 0, x, 6 + top + 8, buttonW, 14});
        x += buttonW + gap;
    }
    rc::DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = width;
    t.cy = height;
    t.caption = caption ? caption : "Fehler";
    // The template only points at the items, so this is taken after the last push_back, which
    // could have moved the array. The vector must outlive the creation of the dialog.
    t.items = items.data();
    t.itemCount = static_cast<int>(items.size());

    HWND top_ = owner;
    // A child window cannot own a dialog, so the search climbs to the first window that is not a
    // child. Without an owner it stays 0.
    while (top_ && (GetWindowLong(top_, GWL_STYLE) & WS_CHILD))
        top_ = GetParent(top_);
    HWND dialog = createDialogIndirect(0, t, top_, boxProc, reinterpret_cast<LPARAM>(&data), true);
    if (!dialog) return 0;
    // The sound comes before the modal loop, which does not return until the box is answered.
    MessageBeep(type & MB_ICONMASK);
    int result = runModalDialog(dialog, "MessageBox");
    return result < 0 ? 0 : result;
}

namespace {

// Checks the twelve-byte header: "RIFF" in bytes 0 to 3 and "WAVE" in 8 to 11, with the size
// between them ignored. A missing file or one shorter than twelve bytes counts as no wave file.
bool isWaveFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    return in && in.read(head, sizeof head) && std::equal(head, head + 4, "RIFF") &&
           std::equal(head + 8, head + 12, "WAVE");
}

// The file of a sound name: the [sounds] entry of the profile ("file,description"), else the
// name itself, with ".wav" added when it has no extension.
std::string soundFile(const char* name) {
    char entry[260];
    if (GetProfileString("sounds", name, "", entry, sizeof entry) > 0) {
        std::string file(entry);
        // An entry without a comma is taken whole, since find then returns npos. If nothing stands
        // before the comma, the name itself is used further down.
        file = file.substr(0, file.find(','));
        if (!file.empty()) return file;
    }
    std::string file(name);
    std::ifstream probe(file, std::ios::binary);
    // Only a dot after the last slash or backslash counts as an extension, so dots in directory
    // names do not matter. A file that exists under the bare name is kept as it is.
    if (!probe && file.find('.', file.find_last_of("/\\") + 1) == std::string::npos) file += ".wav";
    return file;
}

} // namespace

BOOL sndPlaySound(LPCSTR fileName, UINT flags) {
    if (!fileName) return TRUE; // stops a sound: nothing plays
    if (flags & SND_MEMORY) {
        // With SND_MEMORY the argument points to the sound's bytes instead of a name. At least
        // twelve must be readable, and a wrong header returns false without the default beep.
        const auto* p = reinterpret_cast<const unsigned char*>(fileName);
        return std::equal(p, p + 4, "RIFF") && std::equal(p + 8, p + 12, "WAVE");
    }
    // There is no audio output in this build: a valid file "plays" silently.
    if (isWaveFile(soundFile(fileName))) return TRUE;
    if (flags & SND_NODEFAULT) return FALSE;
    // The beep replaces a sound that was not found, but the result still reports the failure.
    MessageBeep(0);
    return FALSE;
}
