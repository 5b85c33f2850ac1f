/*
 * Runs the profile functions against real files in a scratch folder and compares both the returned
 * values and the exact bytes left on disk. The fixture points TESSARUND_PROFILE at a file of its
 * own, so the calls without a file name end up there. Most tests first put a known text in place,
 * then call the public functions and read the file back. The later tests cover how the file is
 * replaced, concurrent writers and refused input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testdata/scratch_dir.h"

namespace {

// Each test gets its own profile in a folder that does not exist yet.
class ProfileTest : public ::testing::Test {
protected:
    // The path is looked up from the environment on each call, so setting the variable here is
    // enough to redirect the calls that follow.
    void SetUp() override {
        profile = dir.path("config/tessarund/win.ini");
        ::setenv("TESSARUND_PROFILE", profile.c_str(), 1);
    }

    // Puts the bytes on disk without going through the functions under test, so a test can start
    // from line ends or marks of its choice. The folder has to be created first.
    void writeProfile(const std::string& text) {
        std::filesystem::create_directories(dir.path("config/tessarund"));
        dir.write("config/tessarund/win.ini", text);
    }
    std::string profileText() { return dir.read("config/tessarund/win.ini"); }

    // The default "DEF" does not occur as a value in the sample, so getting it back shows that the
    // key was not found.
    std::string get(const char* section, const char* key, const char* def = "DEF") {
        char buffer[256];
        GetProfileString(section, key, def, buffer, sizeof buffer);
        return buffer;
    }

    ScratchDir dir;
    std::string profile;
};

// The first line ends in a plain LF, which makes LF the style of the whole file although the
// [Other] lines end in CR LF. The sample also holds blanks around '=', a quoted value and a
// comment within a section.
const char* const kSample = "; shared settings\n"
                            "[Tessarund]\n"
                            "Previewszene = preview.szn \n"
                            "Cameramode=175\n"
                            "\n"
                            "[Velorin]\n"
                            "; a comment inside\n"
                            "WorldRefractionConstant=1.000293\n"
                            "LastFontData=\"  quoted  \"\n"
                            "\n"
                            "[Other]\r\n"
                            "k=v\r\n";

TEST_F(ProfileTest, WriteChangesOnlyItsLineAndKeepsTheRestInOrder) {
    writeProfile(kSample);
    // Both names are spelled differently from the file; the line must still be found and keep its
    // own spelling.
    ASSERT_TRUE(WriteProfileString("TESSARUND", "cameramode", "176"));
    // A new key in an existing section lands before the blank line that closes the section.
    ASSERT_TRUE(WriteProfileString("tessarund", "Markierungsweise", "Pivot"));
    // A new section goes to the end, after one blank line.
    ASSERT_TRUE(WriteProfileString("Quastrel", "LastFontDepth", "12"));
    // The [Other] lines come back with LF, because the style of the first line is applied to every
    // line written.
    EXPECT_EQ(profileText(), "; shared settings\n"
                             "[Tessarund]\n"
                             "Previewszene = preview.szn \n"
                             "Cameramode=176\n"
                             "Markierungsweise=Pivot\n"
                             "\n"
                             "[Velorin]\n"
                             "; a comment inside\n"
                             "WorldRefractionConstant=1.000293\n"
                             "LastFontData=\"  quoted  \"\n"
                             "\n"
                             "[Other]\n"
                             "k=v\n"
                             "\n"
                             "[Quastrel]\n"
                             "LastFontDepth=12\n");
}

TEST_F(ProfileTest, ReadsNamesCaseInsensitivelyAndTrimsValues) {
    writeProfile(kSample);
    // The rows cover names in another case, trimmed and quoted values, a comment line that must
    // not pass for a key, and a key that exists only in a different section.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Tessarund", "Previewszene", "preview.szn"},
        {"TESSARUND", "PREVIEWSZENE", "preview.szn"},
        {"velorin", "worldrefractionconstant", "1.000293"},
        {"Velorin", "LastFontData", "  quoted  "},
        {"Other", "k", "v"}, // CR LF lines
        {"Velorin", "; a comment inside", "DEF"},
        {"Velorin", "Cameramode", "DEF"}, // keys belong to their section
        {"Nowhere", "k", "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    writeProfile(kSample);
    ASSERT_TRUE(WriteProfileString("tessarund", "CAMERAMODE", nullptr));
    // Besides its keys, the section loses its comment and its trailing blank line, so [Other]
    // follows right after the blank line that ends [Tessarund].
    ASSERT_TRUE(WriteProfileString("VELORIN", nullptr, nullptr));
    EXPECT_EQ(get("Tessarund", "Cameramode"), "DEF");
    EXPECT_EQ(get("Velorin", "WorldRefractionConstant"), "DEF");
    EXPECT_EQ(profileText(), "; shared settings\n"
                             "[Tessarund]\n"
                             "Previewszene = preview.szn \n"
                             "\n"
                             "[Other]\n"
                             "k=v\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WriteProfileString("Nowhere", nullptr, nullptr));
    EXPECT_TRUE(WriteProfileString("Other", "missing", nullptr));
    EXPECT_EQ(get("Other", "k"), "v");
}

TEST_F(ProfileTest, NullKeyListsTheKeys) {
    writeProfile(kSample);
    char buffer[64];
    int n = GetProfileString("velorin", nullptr, "", buffer, sizeof buffer);
    // The count leaves out the closing terminator, hence the + 1. The names take 23 + 1 + 12 + 1 =
    // 37 bytes, and the terminator makes 38.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n) + 1),
              std::string("WorldRefractionConstant\0LastFontData\0\0", 38));
    // A list that does not fit ends with two terminators and returns size - 2.
    char small[10];
    // Of the 10 bytes, 8 hold the start of the first name and 2 hold terminators.
    EXPECT_EQ(GetProfileString("velorin", nullptr, "", small, sizeof small), 8);
    EXPECT_EQ(std::string(small, 10), std::string("WorldRef\0\0", 10));
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    char buffer[8];
    // The default is cut like any value: 11 characters into 8 bytes leaves 7 and the terminator.
    EXPECT_EQ(GetProfileString("Tessarund", "Bitmapviewer", "dolbana.exe", buffer, 8), 7);
    EXPECT_STREQ(buffer, "dolbana"); // cut to size - 1
    // A null default acts as an empty string.
    EXPECT_EQ(GetProfileString("Tessarund", "x", nullptr, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetProfileInt("Tessarund", "Cameramode", 175), 175u);
    // Reading alone must create neither the folder nor the file.
    EXPECT_FALSE(std::filesystem::exists(profile));

    // The first write has to create the missing folders too. The backslash is stored as it is,
    // since the format has no escapes.
    ASSERT_TRUE(WriteProfileString("Tessarund", "MappingbitmapsPfad", "\\"));
    EXPECT_EQ(profileText(), "[Tessarund]\nMappingbitmapsPfad=\\\n");
}

TEST_F(ProfileTest, CutsLongValuesBetweenCharacters) {
    writeProfile("[s]\nk=äöü\n");
    char buffer[6];
    // The value is three characters of two bytes each. Five bytes would fit beside the terminator
    // but would split the last character, so only four are copied.
    EXPECT_EQ(GetProfileString("s", "k", "", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "äö");
}

TEST_F(ProfileTest, GetProfileIntReadsLeadingDigits) {
    // An empty value gives the default 99, while text without leading digits gives 0. Parsing
    // stops at the first other character, so "0x10" is 0 and "42abc" is 42.
    struct Case {
        const char* value;
        UINT expected;
    } cases[] = {
        {"175", 175}, {"  42abc", 42}, {"abc", 0},  {"-5", static_cast<UINT>(-5)},
        {"+7", 7},    {"", 99},        {"0x10", 0}, {"199 ", 199},
    };
    for (const Case& c : cases) {
        writeProfile(std::string("[s]\nk=") + c.value + "\n");
        EXPECT_EQ(GetProfileInt("S", "K", 99), c.expected) << '"' << c.value << '"';
    }
    EXPECT_EQ(GetProfileInt("s", "missing", 99), 99u);
}

TEST_F(ProfileTest, WriteReplacesTheFileAsAWhole) {
    writeProfile(kSample);
    // The inode number identifies the file itself rather than its name. The old and the new file
    // exist side by side until the rename, so their numbers must differ.
    struct stat before;
    ASSERT_EQ(::stat(profile.c_str(), &before), 0);
    ASSERT_TRUE(WriteProfileString("Tessarund", "Cameramode", "200"));
    struct stat after;
    ASSERT_EQ(::stat(profile.c_str(), &after), 0);
    // A new file was renamed over the old one (never a half-written profile) ...
    EXPECT_NE(before.st_ino, after.st_ino);
    // ... and no temporary file is left beside it, only the writers' lock file.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("config/tessarund")))
        files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"win.ini", "win.ini.lock"}));
}

TEST_F(ProfileTest, KeepsTheByteOrderMarkTheLineEndsAndTheMode) {
    // The last field is the value read before the write; it is empty where the text has no
    // [Tessarund] section yet.
    struct Case {
        const char* before;
        const char* after;
        const char* cameramode;
    } cases[] = {
        // A byte-order mark does not hide the first section.
        {"\xEF\xBB\xBF[Tessarund]\nCameramode=199\n",
         "\xEF\xBB\xBF[Tessarund]\nCameramode=199\nBitmapviewer=v\n", "199"},
        {"[Tessarund]\r\nCameramode=199\r\n\r\n[Velorin]\r\nk=1\r\n",
         "[Tessarund]\r\nCameramode=199\r\nBitmapviewer=v\r\n\r\n[Velorin]\r\nk=1\r\n", "199"},
        {"\xEF\xBB\xBF[Other]\r\nk=1\r\n",
         "\xEF\xBB\xBF[Other]\r\nk=1\r\n\r\n[Tessarund]\r\nBitmapviewer=v\r\n", ""},
    };
    for (const Case& c : cases) {
        writeProfile(c.before);
        // A mode without group and other access would be lost if the replacement file simply got
        // the usual default mode.
        ASSERT_EQ(::chmod(profile.c_str(), 0600), 0);
        EXPECT_EQ(get("Tessarund", "Cameramode", ""), c.cameramode);
        ASSERT_TRUE(WriteProfileString("Tessarund", "Bitmapviewer", "v"));
        EXPECT_EQ(profileText(), c.after);
        struct stat st;
        ASSERT_EQ(::stat(profile.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// Two processes writing different keys at the same time each keep every key.
TEST_F(ProfileTest, WritersInTwoProcessesKeepAllTheirKeys) {
    // Each write replaces the whole file, so 150 rounds per process give many chances for a lost
    // update if the lock failed to cover both read and write.
    constexpr int kKeys = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "P" + std::to_string(c) + "K" + std::to_string(k);
                // The call stands left of && so that a failed write does not stop the later ones
                // from running.
                ok = WriteProfileString(c == 0 ? "Velorin" : "Tessarund", key.c_str(), "1") && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    // Both children must have finished before the keys are counted.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "P" + std::to_string(c) + "K" + std::to_string(k);
            // The comparison adds 1 for each key that is absent, so one number sums up all 300
            // checks.
            missing += get(c == 0 ? "Velorin" : "Tessarund", key.c_str(), "") != "1";
        }
    EXPECT_EQ(missing, 0);
}

TEST_F(ProfileTest, RefusesTextsThatWouldBreakTheFile) {
    writeProfile(kSample);
    // If written, the line break would start a new section in the file.
    EXPECT_FALSE(WriteProfileString("Tessarund", "Cameramode", "1\n[Evil]"));
    EXPECT_FALSE(WriteProfileString("Tessarund", "a=b", "1"));
    EXPECT_FALSE(WriteProfileString("Tess]arund", "a", "1"));
    // The sample mixes line ends, and a rewrite would have changed them all to LF. Equal bytes
    // therefore show that the file was not written at all.
    EXPECT_EQ(profileText(), kSample);
}

TEST_F(ProfileTest, PrivateProfileUsesTheNamedFile) {
    std::string other = dir.path("other.ini");
    // The name is used as given, without the environment variable that redirects the default
    // profile.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "7", other.c_str()));
    char buffer[16];
    GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, other.c_str());
    EXPECT_STREQ(buffer, "7");
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, other.c_str()), 7u);
    EXPECT_EQ(get("s", "k"), "DEF"); // the profile itself is untouched
}

} // namespace
