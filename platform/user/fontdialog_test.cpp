/*
 * Runs ChooseFont with scripted answers and checks what it writes back to the caller's records.
 * Each case registers a modal handler, which gets the dialog window and plays the user by sending
 * it messages until Ok or Cancel ends it. The cases cover an untouched Ok, a Cancel after a
 * change, and a new style, size and face together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/modal_hook.h"
#include "platform/user/test_support_internal.h"

using namespace usertest;

namespace {

// The boxes can yield neither a positive height nor a weight of 900, so finding both unchanged
// after Ok proves that untouched values are not rebuilt from the boxes.
LOGFONT startFont() {
    LOGFONT lf;
    lf.lfHeight = 60;
    lf.lfWeight = 900;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    return lf;
}

void pressOk(HWND dialog) {
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

// The user picks an entry of a box as with the keyboard: the selection, then its notification.
void pick(HWND dialog, int box, const char* text) {
    HWND h = GetDlgItem(dialog, box);
    SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    // CB_SELECTSTRING changes the selection silently, so the notification is sent by hand, or the
    // dialog would not notice the pick.
    SendMessage(dialog, WM_COMMAND, box, MAKELPARAM(h, CBN_SELCHANGE));
}

TEST(ChooseFontTest, RoundTripsAndChanges) {
    struct Case {
        const char* what;
        std::function<void(HWND)> answer;
        BOOL result;
        int height, weight;
        BYTE italic;
        const char* face;
        UINT type;
    };
    const Case cases[] = {
        {"Ok without changes keeps the record", [](HWND d) { pressOk(d); }, TRUE, 60, 900, 0,
         "Times New Roman", SCREEN_FONTTYPE | BOLD_FONTTYPE},
        {"Cancel leaves it alone",
         [](HWND d) {
             pick(d, 1137, "Kursiv");
             SendMessage(d, WM_COMMAND, IDCANCEL, 0);
         },
         FALSE, 60, 900, 0, "Times New Roman", 0},
        {"a style and a size",
         [](HWND d) {
             pick(d, 1137, "Kursiv");
             // 24 points are expected back as a height of -32.
             pick(d, 1138, "24");
             pick(d, 1136, "Arial");
             pressOk(d);
         },
         TRUE, -32, FW_NORMAL, 1, "Arial", SCREEN_FONTTYPE | REGULAR_FONTTYPE | ITALIC_FONTTYPE},
    };
    for (const Case& c : cases) {
        LOGFONT lf = startFont();
        CHOOSEFONT cf;
        cf.lpLogFont = &lf;
        cf.Flags = 0x50241;
        // Registered before the call, because ChooseFont does not return until the dialog has
        // ended.
        platform::addModalHandler("ChooseFont", c.answer);
        EXPECT_EQ(ChooseFont(&cf), c.result) << c.what;
        EXPECT_EQ(lf.lfHeight, c.height) << c.what;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.what;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.what;
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.what;
        // ChooseFont fills in nFontType only when it returns TRUE.
        if (c.result) {
            EXPECT_EQ(cf.nFontType, c.type) << c.what;
        }
    }
}

} // namespace
