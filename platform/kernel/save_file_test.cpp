#include "platform/kernel/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/testdata/scratch_dir.h"
#include "platform/testing/file_trials.h"

namespace {

using platform::testing::FileSizeLimit;
using platform::testing::RunAsOrdinaryUser;

class SaveFileTest : public ::testing::Test {
protected:
    bool save(const std::string& name, const std::string& text, const SaveFileOptions& o = {}) {
        return SaveFileReplacing(
            dir.path(name).c_str(),
            [&](std::FILE* f) {
                return std::fwrite(text.data(), 1, text.size(), f) == text.size();
            },
            o);
    }
    unsigned mode(const std::string& name) {
        struct stat st;
        return ::stat(dir.path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir;
};

TEST_F(SaveFileTest, ReplacesTheFileAndKeepsItsMode) {
    for (unsigned m : {0600u, 0640u, 0755u}) {
        dir.write("a.szn", "old");
        ASSERT_EQ(::chmod(dir.path("a.szn").c_str(), m), 0);
        ASSERT_TRUE(save("a.szn", "new content"));
        EXPECT_EQ(dir.read("a.szn"), "new content");
        EXPECT_EQ(mode("a.szn"), m);
    }
    // A new file gets the mode a plain create gives.
    mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(save("b.szn", "x"));
    EXPECT_EQ(mode("b.szn"), 0666u & ~mask);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.szn", "b.szn"}));
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    dir.write("a.szn", "old");
    // The writer reports a failure ...
    EXPECT_FALSE(SaveFileReplacing(dir.path("a.szn").c_str(), [](std::FILE* f) {
        std::fputs("partial", f);
        return false;
    }));
    // ... or the disk fills up midway.
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(save("a.szn", std::string(100000, 'x')));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(dir.read("a.szn"), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"a.szn"});
}

TEST_F(SaveFileTest, RefusesWhatAPlainWriteWouldRefuse) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    dir.write("fest.szn", "old");
    ASSERT_EQ(::chmod(dir.path("fest.szn").c_str(), 0444), 0);
    dir.write("frei.szn", "old");
    ASSERT_EQ(::chmod(dir.path("frei.szn").c_str(), 0666), 0);
    int result = RunAsOrdinaryUser([&] {
        int bits = 0;
        if (!save("fest.szn", "new") && errno == EACCES) bits |= 1;
        if (save("frei.szn", "new")) bits |= 2;
        return bits;
    });
    if (result == platform::testing::kNoOrdinaryUser) GTEST_SKIP() << "no ordinary user";
    EXPECT_EQ(result, 3);
    EXPECT_EQ(dir.read("fest.szn"), "old");
    EXPECT_EQ(dir.read("frei.szn"), "new");
    EXPECT_EQ(mode("fest.szn"), 0444u);

    std::filesystem::create_directory(dir.path("ordner"));
    EXPECT_FALSE(save("ordner", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("ordner")));
}

TEST_F(SaveFileTest, ALinkIsSavedThrough) {
    dir.write("ziel.szn", "old");
    ASSERT_EQ(::symlink("ziel.szn", dir.path("link.szn").c_str()), 0);
    ASSERT_TRUE(save("link.szn", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.szn")));
    EXPECT_EQ(dir.read("ziel.szn"), "new");
}

TEST_F(SaveFileTest, KeepsTheOldFileAsBackup) {
    const std::string bak = dir.path("a.bak");
    dir.write("a.szn", "first");
    ASSERT_TRUE(save("a.szn", "second", {bak.c_str(), false}));
    EXPECT_EQ(dir.read("a.bak"), "first");
    ASSERT_TRUE(save("a.szn", "third", {bak.c_str(), false}));
    EXPECT_EQ(dir.read("a.bak"), "second");
    // An older backup may be kept instead.
    ASSERT_TRUE(save("a.szn", "fourth", {bak.c_str(), true}));
    EXPECT_EQ(dir.read("a.bak"), "second");
    EXPECT_EQ(dir.read("a.szn"), "fourth");
    // A failed save touches neither.
    EXPECT_FALSE(SaveFileReplacing(dir.path("a.szn").c_str(), [](std::FILE*) { return false; },
                                   {bak.c_str(), false}));
    EXPECT_EQ(dir.read("a.bak"), "second");
    EXPECT_EQ(dir.read("a.szn"), "fourth");
    // Without an old file there is no backup.
    ASSERT_TRUE(save("b.szn", "x", {dir.path("b.bak").c_str(), false}));
    EXPECT_EQ(files(), (std::vector<std::string>{"a.bak", "a.szn", "b.szn"}));
}

} // namespace
