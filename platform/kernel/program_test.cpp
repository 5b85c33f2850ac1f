/*
 * Runs programs through WinExec and WinExecArgument and checks the argument list each one
 * receives, then checks the module functions. The started program and the test share only a file:
 * SetUp puts its path in WINEXEC_PROBE_OUT, the program writes one argument per line there, and
 * arguments() waits for it and splits it. Results above 31 mean success and smaller ones are error
 * codes, so a start is asserted before its answer is awaited.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testdata/scratch_dir.h"

namespace {

// Starts programs that write their arguments to a file of the scratch folder.
class WinExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        out = dir.path("args.txt");
        ::setenv("WINEXEC_PROBE_OUT", out.c_str(), 1);
        // getenv gives null for an unset variable, which a std::string can't be built from. The
        // copy is needed because later setenv calls may invalidate the pointer.
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // The started program runs detached: wait for its (atomically written) answer.
    std::vector<std::string> arguments() {
        // Waits at most 1000 * 10 ms, about ten seconds, then goes on to read even if no file has
        // appeared.
        for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::string text = dir.read("args.txt"), line;
        // A line counts once its '\n' is seen; text after the last newline is dropped. An argument
        // that itself held a newline would come out as two.
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    // A script on PATH that answers like the probe, marked as the PATH copy.
    void scriptOnPath(const std::string& name) {
        std::filesystem::create_directories(dir.path("bin"));
        // The answer is built in a .part file and renamed, so arguments() can't see the final name
        // with half the lines in it. With arguments a and b the file holds on-path, a, b.
        dir.write("bin/" + name, "#!/bin/sh\nprintf 'on-path\\n' > \"$WINEXEC_PROBE_OUT.part\"\n"
                                 "printf '%s\\n' \"$@\" >> \"$WINEXEC_PROBE_OUT.part\"\n"
                                 "mv \"$WINEXEC_PROBE_OUT.part\" \"$WINEXEC_PROBE_OUT\"\n");
        ::chmod(dir.path("bin/" + name).c_str(), 0755);
        ::setenv("PATH", (dir.path("bin") + ":" + oldPath).c_str(), 1);
    }

    ScratchDir dir;
    std::string out;
    std::string oldPath;
};

TEST_F(WinExecTest, FindsTheProgramBesideTheExecutableAndPassesArgumentsLiterally) {
    // A same-named program on PATH loses against the one beside us.
    scriptOnPath("winexec_probe");
    // Blanks split the line and double quotes join "zwei Worte" into one argument without its
    // quotes. The other characters a shell would act on must arrive as typed.
    UINT result = WinExec("winexec_probe.exe a;b $(touch x) \"zwei Worte\" `id` *", 5);
    ASSERT_GT(result, 31u);
    // The list has no leading "on-path", which shows that the script on PATH did not run.
    EXPECT_EQ(arguments(),
              (std::vector<std::string>{"a;b", "$(touch", "x)", "zwei Worte", "`id`", "*"}));
    // A shell expanding $(touch x) here would have left this file behind.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(WinExecTest, FindsAProgramOnPath) {
    scriptOnPath("dolbana");
    // The script is called dolbana, so the match has to get past both the upper case and the .EXE
    // ending. The backslashes must not be taken as escapes.
    ASSERT_GT(WinExec("DOLBANA.EXE C:\\bilder\\kugel.bmp", 5), 31u);
    EXPECT_EQ(arguments(), (std::vector<std::string>{"on-path", "C:\\bilder\\kugel.bmp"}));
}

TEST_F(WinExecTest, AppendsTheArgumentWholeWhateverBlanksAndQuotesItHolds) {
    scriptOnPath("dolbana");
    const std::string pfad = "/tmp/mein \"Bild\" 'x' $(id).bmp";
    // Here the path isn't parsed as a command line: blanks, both kinds of quotes and $(id) stay
    // within one argument.
    ASSERT_GT(WinExecArgument("dolbana.exe", pfad.c_str(), 5), 31u);
    EXPECT_EQ(arguments(), (std::vector<std::string>{"on-path", pfad}));
    EXPECT_EQ(WinExecArgument("", "x", 5), 2u);
    EXPECT_EQ(WinExecArgument(nullptr, "x", 5), 2u);
}

TEST_F(WinExecTest, ReportsFailuresBelow32) {
    dir.write("plain.txt", "not a program");
    // 2 stands for a file not found, 3 for a path whose folder is missing, and 11 for a file that
    // exists but can't be run as a program.
    struct Case {
        std::string line;
        UINT expected;
    } cases[] = {
        {"no_such_program_anywhere.exe x", 2},
        {"", 2},
        {"   ", 2},
        {dir.path("missing/dir/prog"), 3},
        {dir.path("plain.txt"), 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinExec(c.line.c_str(), 5), c.expected) << c.line;
    EXPECT_EQ(WinExec(nullptr, 5), 2u);
}

TEST(ModulesTest, BwccIsBuiltInAndOtherLibrariesFail) {
    // Loads are counted: two loads and one free leave the module in place, and the second free
    // takes the handle back to 0. The GetModuleHandle calls in between must not add to the count,
    // or the last check would fail.
    EXPECT_EQ(GetModuleHandle("BWCC.DLL"), 0);
    HINSTANCE bwcc = LoadLibrary("BWCC.DLL");
    EXPECT_GT(bwcc, 32);
    EXPECT_EQ(LoadLibrary("bwcc.dll"), bwcc);
    EXPECT_EQ(GetModuleHandle("bwcc"), bwcc);
    FreeLibrary(bwcc);
    EXPECT_EQ(GetModuleHandle("BWCC.DLL"), bwcc); // loaded twice
    FreeLibrary(bwcc);
    EXPECT_EQ(GetModuleHandle("BWCC.DLL"), 0);
    EXPECT_LT(LoadLibrary("COMMDLG.DLL"), 32);
    EXPECT_LT(LoadLibrary(nullptr), 32);
}

TEST(ModulesTest, ErrorModeAndModuleFileName) {
    UINT first = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    // Each call returns the mode it replaces, so this one both checks the first setting and
    // restores the earlier mode.
    EXPECT_EQ(SetErrorMode(first), SEM_NOOPENFILEERRORBOX);
    char path[512];
    int n = GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path);
    EXPECT_EQ(n, lstrlen(path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "platform_kernel_tests");
    char small[4];
    // Four bytes hold three characters and the terminator, and the result counts only the
    // characters.
    EXPECT_EQ(GetModuleFileName(0, small, sizeof small), 3);
}

} // namespace
