// Every dialog template of the program, laid out as the program lays it out: each fixed text
// fits the control the template gives it, in the font the dialog gives that control.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bwcc/bwcc.h"
#include "platform/kernel/resource.h"
#include "platform/testing/testkit.h"
#include "platform/windows.h"
#include "resources/bwcc_styles.h"

namespace {

BOOL stillProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

std::string upper(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Room the control leaves for its text beside box, frame or edges, in pixels; -1: no text
// to check.
int frameRoom(const std::string& cls, DWORD style) {
    DWORD kind = style & 0x0F;
    if (cls == "STATIC")
        return kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP ? 0 : -1;
    if (cls == "BUTTON") {
        switch (kind) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return 6;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return 16;
        case BS_GROUPBOX:
            return 12;
        default:
            return -1;
        }
    }
    if (cls == "BORCHECK" || cls == "BORRADIO") return 16;
    if (cls == "BORSHADE") return (style & BSS_CAPTION) ? 8 : -1;
    return -1;
}

bool wraps(const std::string& cls, DWORD style) {
    DWORD kind = style & 0x0F;
    return cls == "STATIC" && kind <= SS_RIGHT;
}

struct Cut {
    std::string what;
    int needW, needH, haveW, haveH;
};

// Checks one text in a control of the given client size; the failure names what was cut.
void checkText(HWND control, const std::string& cls, DWORD style, const std::string& text,
               std::vector<Cut>& cuts, const std::string& where) {
    int room = frameRoom(cls, style);
    if (room < 0 || text.empty()) return;
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    auto font = static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    int width = client.right - room;
    RECT need{0, 0, width, 0};
    UINT flags = DT_CALCRECT | (wraps(cls, style) ? DT_WORDBREAK : DT_SINGLELINE);
    if (style & SS_NOPREFIX && cls == "STATIC") flags |= DT_NOPREFIX;
    DrawText(dc, text.c_str(), -1, &need, flags);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // A group box or a shade caption sits in the frame line: one line of text is its height.
    int haveH = (cls == "BUTTON" && (style & 0x0F) == BS_GROUPBOX) || cls == "BORSHADE"
                    ? tm.tmHeight
                    : client.bottom;
    if (need.right - need.left > width || need.bottom - need.top > haveH)
        cuts.push_back({where + " \"" + text + "\"", static_cast<int>(need.right - need.left),
                        static_cast<int>(need.bottom - need.top), width, haveH});
}

class TextFit : public platform::testing::WindowTest {};

TEST_F(TextFit, EveryFixedTextOfEveryTemplateFitsItsControl) {
    RegisterBwccClasses();
    HINSTANCE instance = rc::GetProgramInstance();
    const rc::ResourceModule* module = rc::FindResourceModule(instance);
    ASSERT_NE(module, nullptr);
    // Texts the program puts into template controls at run time.
    struct Runtime {
        const char* dialog;
        int id;
        UINT string;
    };
    const Runtime runtime[] = {{"SCROLLEDITDIALOG", 101, 1308}};
    std::vector<Cut> cuts;
    int checked = 0;
    for (int i = 0; i < module->dialogCount; ++i) {
        const rc::DialogEntry& e = module->dialogs[i];
        std::string name =
            e.name.text ? e.name.text : "#" + std::to_string(static_cast<int>(e.name.number));
        LPCSTR lookup = e.name.text ? e.name.text : MAKEINTRESOURCE(e.name.number);
        HWND dialog = CreateDialog(instance, lookup, 0, stillProc);
        ASSERT_NE(dialog, 0) << name;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[64] = "";
            GetClassName(c, cls, sizeof cls);
            char text[512] = "";
            GetWindowText(c, text, sizeof text);
            auto style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
            std::string where = name + " #" + std::to_string(GetDlgCtrlID(c));
            checkText(c, upper(cls), style, text, cuts, where);
            for (const Runtime& r : runtime) {
                if (name != r.dialog || GetDlgCtrlID(c) != r.id) continue;
                char s[256] = "";
                LoadString(instance, r.string, s, sizeof s);
                if (*s) checkText(c, upper(cls), style, s, cuts, where + " (run time)");
            }
            ++checked;
        }
        DestroyWindow(dialog);
    }
    EXPECT_GT(checked, 0);
    for (const Cut& c : cuts)
        ADD_FAILURE() << c.what << " needs " << c.needW << " x " << c.needH << ", has " << c.haveW
                      << " x " << c.haveH;
}

} // namespace
