/*
 * Runs saves against a real folder and checks what stands there afterwards: content, mode, backup
 * and the list of names, which would show a stray temporary file. Many tests go through the
 * fixture's save, which wraps SaveFileReplacing, while others drive ReplacementFile step by step
 * through Create, Finish, RenameOver and Discard. Each test owns a fresh ScratchDir, so a listing
 * holds just what that test made. The switch for unnamed files belongs to the whole process, so a
 * test that changes it sets it back to true before an assertion can end the test.
 */
#include "platform/kernel/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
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
                // A short count makes the writer report failure; an empty text compares 0 with 0
                // and counts as written.
                return std::fwrite(text.data(), 1, text.size(), f) == text.size();
            },
            o);
    }
    // Permission bits without the file type. A file that cannot be examined gives 0, which no test
    // here expects as a mode.
    unsigned mode(const std::string& name) {
        struct stat st;
        return ::stat(dir.path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        // directory_iterator promises no order, so the names are sorted to compare with fixed
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir;
};

TEST_F(SaveFileTest, ReplacesTheFileAndKeepsItsMode) {
    // Under a umask of 022 a plain create would give 0644, which is none of these, so a match
    // shows that the mode came from the old file.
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
    // Create opens with 0666 and the system takes the umask off: 022 leaves 0644.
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
        // The save keeps the errno of the failed write across its cleanup and sets it again at the
        // end, so the cause is still readable here.
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(dir.read("a.szn"), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"a.szn"});
}

TEST_F(SaveFileTest, RefusesWhatAPlainWriteWouldRefuse) {
    // mkdtemp makes the folder 0700; another user needs write permission in it to create and
    // rename the temporary file.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    dir.write("fest.szn", "old");
    // Renaming over a file needs permission on the folder, not on the file, so this refusal rests
    // on the explicit access check in SaveFileReplacing.
    ASSERT_EQ(::chmod(dir.path("fest.szn").c_str(), 0444), 0);
    dir.write("frei.szn", "old");
    ASSERT_EQ(::chmod(dir.path("frei.szn").c_str(), 0666), 0);
    // Both outcomes come back as bits: 1 for the refusal with EACCES, 2 for the successful save,
    // so 3 means both held.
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
    // A folder is refused with EISDIR before any temporary file is made.
    EXPECT_FALSE(save("ordner", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("ordner")));
}

TEST_F(SaveFileTest, ALinkIsSavedThrough) {
    dir.write("ziel.szn", "old");
    ASSERT_EQ(::symlink("ziel.szn", dir.path("link.szn").c_str()), 0);
    ASSERT_TRUE(save("link.szn", "new"));
    // Renaming over the link's own name would have turned it into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.szn")));
    EXPECT_EQ(dir.read("ziel.szn"), "new");
}

TEST_F(SaveFileTest, KeepsTheOldFileAsBackup) {
    const std::string bak = dir.path("a.bak");
    dir.write("a.szn", "first");
    ASSERT_TRUE(save("a.szn", "second", {bak.c_str(), false}));
    EXPECT_EQ(dir.read("a.bak"), "first");
    // The backup name is taken by now. It has to be unlinked first, because link fails with EEXIST
    // on an existing name and "first" would stay.
    ASSERT_TRUE(save("a.szn", "third", {bak.c_str(), false}));
    EXPECT_EQ(dir.read("a.bak"), "second");
    // An older backup may be kept instead.
    ASSERT_TRUE(save("a.szn", "fourth", {bak.c_str(), true}));
    // Here link does fail with EEXIST, which makeBackup accepts: the save goes on and "third" is
    // kept nowhere.
    EXPECT_EQ(dir.read("a.bak"), "second");
    EXPECT_EQ(dir.read("a.szn"), "fourth");
    // A failed save touches neither.
    EXPECT_FALSE(SaveFileReplacing(dir.path("a.szn").c_str(), [](std::FILE*) { return false; },
                                   {bak.c_str(), false}));
    // The backup is made only after the temporary file is finished, so a writer that fails never
    // reaches it.
    EXPECT_EQ(dir.read("a.bak"), "second");
    EXPECT_EQ(dir.read("a.szn"), "fourth");
    // Without an old file there is no backup.
    ASSERT_TRUE(save("b.szn", "x", {dir.path("b.bak").c_str(), false}));
    EXPECT_EQ(files(), (std::vector<std::string>{"a.bak", "a.szn", "b.szn"}));
}

// The n of the next name "<target>.~<pid>-<n>" this process would give a named file.
unsigned nextNameNumber(const std::string& target) {
    // Only a named file shows its number in Path() right after Create; an unnamed one shows its
    // /proc entry.
    ReplacementFile::AllowUnnamed(false);
    ReplacementFile probe;
    const bool made = probe.Create(target.c_str());
    ReplacementFile::AllowUnnamed(true);
    // 0 can stand for failure because the counter's first number is 1, so a success returns at
    // least 2.
    if (!made) return 0;
    const std::string path = probe.Path();
    // The last dash is the one before the number, as the folder's name has dashes too. A path
    // ending in "-7" gives 8. The probe's destructor removes its file on return.
    return static_cast<unsigned>(std::stoul(path.substr(path.rfind('-') + 1))) + 1;
}

TEST_F(SaveFileTest, ASaveKilledMidwayLeavesOnlyTheOldFile) {
    dir.write("a.szn", "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveFileReplacing(dir.path("a.szn").c_str(), [&](std::FILE* f) {
            std::fputs(std::string(200000, 'n').c_str(), f);
            // Flushing moves the bytes from the stream's buffer into the file, so the kill hits a
            // save with real content on disk.
            std::fflush(f);
            (void)::write(ready[1], "x", 1);
            for (;;)
                ::pause();
            // Never reached, but it gives the lambda its bool result.
            return true;
        });
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child reports from inside the writer, so the kill cannot come too early.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The unnamed temporary has no entry in the folder, so the system frees it when the killed
    // process's descriptors close.
    EXPECT_EQ(files(), std::vector<std::string>{"a.szn"});
    EXPECT_EQ(dir.read("a.szn"), "old");
}

TEST_F(SaveFileTest, LeftoversOfEarlierProcessesBlockNoSave) {
    const std::string target = dir.path("a.szn");
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        dir.write("a.szn", "old");
        // Files under the very names this process is about to take, as a killed process of
        // the same number leaves them.
        const unsigned next = nextNameNumber(target);
        ASSERT_GT(next, 0u);
        std::vector<std::string> leftovers;
        // With next at 8 this occupies 8 to 47. The save meets EEXIST forty times, in CreateNamed
        // or in LinkUnique depending on the pass, and takes 48.
        for (unsigned n = next; n < next + 40; ++n) {
            const std::string name =
                "a.szn.~" + std::to_string(::getpid()) + "-" + std::to_string(n);
            dir.write(name, "leftover");
            leftovers.push_back(name);
        }
        ReplacementFile::AllowUnnamed(unnamed);
        const bool saved = save("a.szn", "new");
        ReplacementFile::AllowUnnamed(true);
        ASSERT_TRUE(saved);
        EXPECT_EQ(dir.read("a.szn"), "new");
        for (const std::string& name : leftovers) {
            // O_EXCL and linkat both refuse an existing name, so no leftover is overwritten or
            // removed.
            EXPECT_EQ(dir.read(name), "leftover") << name;
            std::filesystem::remove(dir.path(name));
        }
        EXPECT_EQ(files(), std::vector<std::string>{"a.szn"});
    }
}

TEST_F(SaveFileTest, FilesMadeAtOnceGetNamesOfTheirOwn) {
    const std::string target = dir.path("a.avi");
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        ReplacementFile::AllowUnnamed(unnamed);
        ReplacementFile first, second;
        const bool made = first.Create(target.c_str()) && second.Create(target.c_str());
        ReplacementFile::AllowUnnamed(true);
        ASSERT_TRUE(made);
        // An unnamed file is not in the folder until it is finished.
        EXPECT_EQ(files().size(), unnamed ? 0u : 2u);
        ASSERT_EQ(::write(first.Descriptor(), "1", 1), 1);
        ASSERT_EQ(::write(second.Descriptor(), "22", 2), 2);
        // Both are reachable through their paths while held.
        std::string seen;
        // Opening the path starts a new read position at byte 0, although the descriptor itself
        // already stands behind the written byte.
        std::getline(std::ifstream(first.Path()), seen);
        EXPECT_EQ(seen, "1");
        ASSERT_TRUE(first.Finish());
        ASSERT_TRUE(second.Finish());
        EXPECT_STRNE(first.Path(), second.Path());
        EXPECT_EQ(files().size(), 2u);
        // The one renamed last wins whole.
        ASSERT_TRUE(first.RenameOver());
        ASSERT_TRUE(second.RenameOver());
        EXPECT_EQ(files(), std::vector<std::string>{"a.avi"});
        EXPECT_EQ(dir.read("a.avi"), "22");
        // The next pass counts the files in the folder and needs it empty.
        std::filesystem::remove(target);
    }
}

TEST_F(SaveFileTest, ADiscardedFileLeavesTheTargetAlone) {
    dir.write("a.bmp", "old");
    ASSERT_EQ(::chmod(dir.path("a.bmp").c_str(), 0640), 0);
    ReplacementFile file;
    ASSERT_TRUE(file.Create(dir.path("a.bmp").c_str()));
    struct stat st;
    ASSERT_EQ(::fstat(file.Descriptor(), &st), 0);
    // Create copies the mode at once, before any content is written.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::write(file.Descriptor(), "new", 3), 3);
    file.Discard();
    // Discard left no descriptor, so Finish fails with EBADF and the rename is not tried.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(files(), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(dir.read("a.bmp"), "old");
}

} // namespace
