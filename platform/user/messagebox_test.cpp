/*
 * Runs real message boxes and sound calls and checks their visible results. The box tests register
 * a handler under "MessageBox" before each blocking call. The handler runs while the box is open,
 * copies what it finds into locals captured by reference, and answers the box so that the call
 * returns and the checks can run on those locals. The sound test needs no handler: it works on
 * small files in a temporary directory and on one profile entry, and removes both at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/modal_hook.h"
#include "platform/kernel/kernel.h"
#include "platform/user/test_support_internal.h"

using namespace usertest;

namespace {

// Returns at most 255 characters, as the buffer also holds the terminating zero. A longer text
// comes back cut, so callers have to compare it with an equally cut string.
std::string textOf(HWND h) {
    char buffer[256];
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

TEST(MessageBoxTest, AnsweredThroughTheTestHandler) {
    struct Case {
        const char* what;
        UINT type;
        std::function<void(HWND)> answer;
        int expected;
    };
    const Case cases[] = {
        {"a button by its id", MB_YESNO | MB_ICONQUESTION,
         [](HWND d) { PostMessage(d, WM_COMMAND, IDNO, 0); }, IDNO},
        {"Enter on the default button", MB_YESNOCANCEL | MB_DEFBUTTON2,
         [](HWND) { key(VK_RETURN, '\r'); }, IDNO},
        {"Escape with a Cancel button", MB_OKCANCEL, [](HWND) { key(VK_ESCAPE, 0x1B); }, IDCANCEL},
        {"Escape on a plain notice", MB_OK | MB_ICONSTOP, [](HWND) { key(VK_ESCAPE, 0x1B); }, IDOK},
        {"the close box", MB_RETRYCANCEL,
         [](HWND d) { SendMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
        {"a button click", MB_ABORTRETRYIGNORE,
         [](HWND d) {
             // Sent in the form a clicked button uses to notify its parent: the button's handle
             // and BN_CLICKED travel in lParam. The first case passes 0 there, so both forms of
             // the command are covered.
             SendMessage(d, WM_COMMAND, IDIGNORE, MAKELPARAM(GetDlgItem(d, IDIGNORE), BN_CLICKED));
         },
         IDIGNORE},
    };
    for (const Case& c : cases) {
        std::string caption, shown;
        int buttons = 0;
        platform::addModalHandler("MessageBox", [&](HWND d) {
            caption = textOf(d);
            for (HWND h = GetWindow(d, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char cls[16];
                GetClassName(h, cls, sizeof cls);
                if (std::string(cls) == "BUTTON") ++buttons;
                if (textOf(h) == "Szene verwerfen?") shown = textOf(h);
            }
            // Answering comes last because it can end the box, after which its caption and
            // children could no longer be read.
            c.answer(d);
        });
        EXPECT_EQ(MessageBox(0, "Szene verwerfen?", "Achtung", c.type), c.expected) << c.what;
        EXPECT_EQ(caption, "Achtung") << c.what;
        EXPECT_EQ(shown, "Szene verwerfen?") << c.what;
        // Indexed by the button set, with the icon and default-button bits masked off. MB_YESNO |
        // MB_ICONQUESTION masks to 4, and entry 4 expects 2 buttons; MB_ABORTRETRYIGNORE is 2 and
        // expects 3.
        int wanted[] = {1, 2, 3, 3, 2, 2};
        EXPECT_EQ(buttons, wanted[c.type & MB_TYPEMASK]) << c.what;
    }
    // Zero shows that each registered handler was used up by its own box and none is left to
    // answer a later one.
    EXPECT_EQ(platform::pendingModalHandlers(), 0);
}

TEST(MessageBoxTest, TheBoxIsSizedFromItsTextCaptionIconAndButtons) {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    std::string longText;
    while (longText.size() < 600)
        longText += "Die Datei konnte nicht vollständig geschrieben werden. ";
    const std::string longCaption = "Eine Überschrift, die viel länger ist als der kurze Text";
    struct Case {
        const char* what;
        std::string text, caption;
        UINT type;
    };
    const Case cases[] = {
        {"short text", "bei F", "Fehler", MB_OK},
        {"short text with an icon", "bei F", "Fehler", MB_OK | MB_ICONSTOP},
        {"three buttons", "bei F", "Fehler", MB_YESNOCANCEL},
        {"long caption", "bei F", longCaption, MB_OK},
        {"long text", longText, "Fehler", MB_OK | MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT box{}, text{}, firstButton{}, lastButton{};
        int textLines = 0, naturalWidth = 0;
        platform::addModalHandler("MessageBox", [&](HWND d) {
            GetWindowRect(d, &box);
            std::vector<HWND> buttons;
            for (HWND h = GetWindow(d, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char cls[16];
                GetClassName(h, cls, sizeof cls);
                if (std::string(cls) == "BUTTON") buttons.push_back(h);
                // The long text has at least 600 characters but textOf stops at 255, so the
                // expected text is cut to the same length before comparing.
                if (textOf(h) == c.text.substr(0, 255)) GetWindowRect(h, &text);
            }
            GetWindowRect(buttons.front(), &firstButton);
            GetWindowRect(buttons.back(), &lastButton);
            HDC dc = GetDC(d);
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            // The height of the text control divided by the font's line height gives the number of
            // lines it has room for.
            textLines = (text.bottom - text.top) / tm.tmHeight;
            SIZE natural{};
            // Measures the whole text as one unwrapped line, the yardstick for how wide a short
            // text may be.
            GetTextExtentPoint(dc, c.text.c_str(), static_cast<int>(c.text.size()), &natural);
            naturalWidth = natural.cx;
            ReleaseDC(d, dc);
            // Posted, not sent, so the box handles the answer after this handler has returned.
            PostMessage(d, WM_COMMAND, GetDlgCtrlID(buttons.front()), 0);
        });
        MessageBox(0, c.text.c_str(), c.caption.c_str(), c.type);
        const int width = box.right - box.left;
        // Nothing sticks out of the box, and it is no wider than its widest part needs.
        EXPECT_GT(text.right, text.left);
        EXPECT_GE(text.left, box.left);
        EXPECT_LE(text.right, box.right);
        EXPECT_GE(firstButton.left, box.left);
        EXPECT_LE(lastButton.right, box.right);
        // The text part is measured from the box's left edge, so it includes the margin and any
        // icon; the other candidate is the row of buttons.
        const int parts = std::max<int>(text.right - box.left, lastButton.right - firstButton.left);
        if (c.caption == longCaption) {
            // Being over 60 wider than text and buttons need shows that the caption set the width.
            EXPECT_GT(width, parts + 60);
        } else if (c.text == longText) {
            // Long texts wrap at about 5/8 of the screen.
            EXPECT_LE(width, screen * 5 / 8 + 120);
            // On a screen 1024 wide, the accepted widths run from 512 to 760.
            EXPECT_GE(width, screen / 2);
            EXPECT_GE(textLines, 3);
        } else {
            // A short text takes no more room than it needs.
            EXPECT_LE(text.right - text.left, std::max(naturalWidth + 12, 50));
            EXPECT_LE(width, parts + 40);
        }
    }
}

TEST(SoundTest, ChecksTheWaveFile) {
    auto dir = std::filesystem::temp_directory_path() / "user_sound_test";
    std::filesystem::create_directories(dir);
    std::string good = (dir / "ok.wav").string(), bad = (dir / "bad.wav").string();
    {
        // The inner block closes both streams, so their contents are on disk before the first
        // sound call reads them.
        std::ofstream out(good, std::ios::binary);
        // The length is passed explicitly because the literal contains zero bytes, where a plain
        // string write would stop.
        out.write("RIFF\x24\0\0\0WAVEfmt ", 16);
        std::ofstream junk(bad, std::ios::binary);
        junk << "kein Klang";
    }
    EXPECT_TRUE(sndPlaySound(good.c_str(), SND_ASYNC));
    EXPECT_TRUE(sndPlaySound(good.c_str(), SND_SYNC));
    EXPECT_FALSE(sndPlaySound(bad.c_str(), SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySound((dir / "fehlt.wav").string().c_str(), SND_NODEFAULT));
    // A null name asks for playback to stop and names no file, so it succeeds.
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    // A bare name: the profile's [sounds] entry, else the name with ".wav".
    EXPECT_TRUE(sndPlaySound((dir / "ok").string().c_str(), SND_ASYNC | SND_NODEFAULT));
    // The entry holds a path, a comma and a description. Playback succeeds only if the lookup cuts
    // the value at the comma.
    ASSERT_TRUE(WriteProfileString("sounds", "jodel", (good + ",Jodler").c_str()));
    EXPECT_TRUE(sndPlaySound("jodel", SND_ASYNC | SND_NODEFAULT));
    // A null value deletes the entry, so the same name now fails.
    WriteProfileString("sounds", "jodel", nullptr);
    EXPECT_FALSE(sndPlaySound("jodel", SND_ASYNC | SND_NODEFAULT));
    std::filesystem::remove_all(dir);
}

} // namespace
