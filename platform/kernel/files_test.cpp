/*
 * Runs the file calls against real files in a ScratchDir and compares handles, counts and
 * positions with the bytes found afterwards. Contents are read back after _lclose, through the
 * directory helper or a fresh handle. The steps of a test build on each other, since each call
 * moves the file position or changes the file for the next. The refusal checks use closed, foreign
 * and invalid handles.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testdata/scratch_dir.h"

namespace {

TEST(FilesTest, WriteSeekReadRoundTrip) {
    ScratchDir dir;
    std::string path = dir.path("bild.bmp");
    HFILE f = _lcreat(path.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "BMxxxxyz", 8), 8u);
    // Seek from the start and replace single bytes, as the BMP writer does.
    EXPECT_EQ(_llseek(f, 2, 0), 2);
    EXPECT_EQ(_lwrite(f, "12", 2), 2u);
    // Origin 2 counts from the end, so offset 0 gives the size, 8. From there -3 relative to the
    // current position lands on 5, the second x of "BM12xxyz".
    EXPECT_EQ(_llseek(f, 0, 2), 8);
    EXPECT_EQ(_llseek(f, -3, 1), 5);
    char c = 0;
    EXPECT_EQ(_lread(f, &c, 1), 1u);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(_lclose(f), 0);

    f = _lopen(path.c_str(), READ);
    ASSERT_NE(f, HFILE_ERROR);
    // Zeroed and larger than the file, so the 8 bytes read are followed by a terminator for the
    // string comparison.
    char buffer[16] = {};
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 8u); // short read at the end
    EXPECT_STREQ(buffer, "BM12xxyz");
    // At the end of the file the result is 0, not an error.
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 0u);
    EXPECT_EQ(_hread(f, buffer, 4), 0);
    EXPECT_EQ(_lclose(f), 0);

    // Starting to write a part to the disk changes nothing that is read.
    f = _lopen(path.c_str(), READ_WRITE);
    EXPECT_TRUE(StartWriteBack(f, 0, 8));
    // The negative offset is refused before the system is asked.
    EXPECT_FALSE(StartWriteBack(f, -1, 8));
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_FALSE(StartWriteBack(f, 0, 8));
    EXPECT_EQ(dir.read("bild.bmp"), "BM12xxyz");

    // _lcreat on an existing file truncates it.
    f = _lcreat(path.c_str(), 0);
    // Seeking to the end returns the size, so 0 proves the old contents are gone.
    EXPECT_EQ(_llseek(f, 0, 2), 0);
    _lclose(f);
}

TEST(FilesTest, WriteOfZeroBytesCutsTheFile) {
    ScratchDir dir;
    std::string path = dir.path("cut");
    HFILE f = _lcreat(path.c_str(), 0);
    _lwrite(f, "abcdef", 6);
    // The position decides the cut: with 2 bytes before it, "ab" remains of "abcdef".
    _llseek(f, 2, 0);
    EXPECT_EQ(_lwrite(f, "", 0), 0u);
    _lclose(f);
    EXPECT_EQ(dir.read("cut"), "ab");
}

TEST(FilesTest, OpenFileModes) {
    ScratchDir dir;
    std::string path = dir.path("datei.txt");
    OFSTRUCT of;
    HFILE f = OpenFile(path.c_str(), &of, OF_CREATE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "hallo", 5), 5u);
    _lclose(f);
    // Holds for an absolute path of at most 127 characters; a relative one would come back with
    // the current directory in front, a longer one cut.
    EXPECT_STREQ(of.szPathName, path.c_str());

    // The result needs no _lclose, since OF_EXIST has closed the file already.
    EXPECT_NE(OpenFile(path.c_str(), &of, OF_EXIST), HFILE_ERROR);
    f = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // The handle itself is accepted here; the refusal comes from the system, because the
    // descriptor was opened read-only.
    EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR)); // opened for reading
    _lclose(f);
    f = OpenFile(path.c_str(), &of, OF_READWRITE);
    // OF_READWRITE does not truncate, so only the first letter changes and "hallo" becomes
    // "Hallo".
    EXPECT_EQ(_lwrite(f, "H", 1), 1u);
    _lclose(f);
    EXPECT_EQ(dir.read("datei.txt"), "Hallo");

    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_DELETE), 1);
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
}

TEST(FilesTest, FailuresAreReportedNotCrashed) {
    ScratchDir dir;
    OFSTRUCT of;
    EXPECT_EQ(OpenFile(dir.path("missing").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    // OF_CREATE makes the file but not the directories leading to it.
    EXPECT_EQ(OpenFile(dir.path("no/such/dir/f").c_str(), &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(_lopen(dir.path().c_str(), READ), HFILE_ERROR); // a folder is no file
    EXPECT_EQ(_lopen(nullptr, READ), HFILE_ERROR);

    // Handles not opened here, or closed already, are refused.
    HFILE f = _lcreat(dir.path("f").c_str(), 0);
    ASSERT_EQ(_lclose(f), 0);
    // Left unset, as the refused reads must fail before they store a byte.
    char c;
    EXPECT_EQ(_lread(f, &c, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_llseek(f, 0, 0), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    // Descriptor 0 is normally open in the process, yet it was not entered by an open call here
    // and is therefore refused.
    EXPECT_EQ(_lread(0, &c, 1), static_cast<UINT>(HFILE_ERROR)); // stdin is not ours
    EXPECT_EQ(_lclose(-1), HFILE_ERROR);
}

TEST(FilesTest, SetHandleCountGrantsUpTo255) {
    EXPECT_EQ(SetHandleCount(20), 20u);
    EXPECT_EQ(SetHandleCount(81), 81u);
    EXPECT_EQ(SetHandleCount(300), 255u);
    // Requests below 20 are raised to 20, just as those above 255 are lowered.
    EXPECT_EQ(SetHandleCount(5), 20u);
}

} // namespace
