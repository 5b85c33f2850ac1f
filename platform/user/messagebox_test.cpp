#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/modal_hook.h"
#include "platform/kernel/kernel.h"
#include "platform/user/test_support_internal.h"

using namespace usertest;

namespace {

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
            c.answer(d);
        });
        EXPECT_EQ(MessageBox(0, "Szene verwerfen?", "Achtung", c.type), c.expected) << c.what;
        EXPECT_EQ(caption, "Achtung") << c.what;
        EXPECT_EQ(shown, "Szene verwerfen?") << c.what;
        int wanted[] = {1, 2, 3, 3, 2, 2};
        EXPECT_EQ(buttons, wanted[c.type & MB_TYPEMASK]) << c.what;
    }
    EXPECT_EQ(platform::pendingModalHandlers(), 0);
}

TEST(SoundTest, ChecksTheWaveFile) {
    auto dir = std::filesystem::temp_directory_path() / "user_sound_test";
    std::filesystem::create_directories(dir);
    std::string good = (dir / "ok.wav").string(), bad = (dir / "bad.wav").string();
    {
        std::ofstream out(good, std::ios::binary);
        out.write("RIFF\x24\0\0\0WAVEfmt ", 16);
        std::ofstream junk(bad, std::ios::binary);
        junk << "kein Klang";
    }
    EXPECT_TRUE(sndPlaySound(good.c_str(), SND_ASYNC));
    EXPECT_TRUE(sndPlaySound(good.c_str(), SND_SYNC));
    EXPECT_FALSE(sndPlaySound(bad.c_str(), SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySound((dir / "fehlt.wav").string().c_str(), SND_NODEFAULT));
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    // A bare name: the profile's [sounds] entry, else the name with ".wav".
    EXPECT_TRUE(sndPlaySound((dir / "ok").string().c_str(), SND_ASYNC | SND_NODEFAULT));
    ASSERT_TRUE(WriteProfileString("sounds", "jodel", (good + ",Jodler").c_str()));
    EXPECT_TRUE(sndPlaySound("jodel", SND_ASYNC | SND_NODEFAULT));
    WriteProfileString("sounds", "jodel", nullptr);
    EXPECT_FALSE(sndPlaySound("jodel", SND_ASYNC | SND_NODEFAULT));
    std::filesystem::remove_all(dir);
}

} // namespace
