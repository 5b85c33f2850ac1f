/*
 * Checks the C runtime helpers against literal inputs and expected results, mostly through tables
 * that one loop runs through. Order counts inside a test: the random values come from one state
 * that crt_srand resets, and the rename checks build on the files the earlier calls left. Failure
 * cases look at the result and also at what had to stay untouched, such as a scan target or a
 * file. Failing assertions run in a child process, because a failed ASSERT ends the program.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>

#include "platform/kernel/crt.h"
#include "platform/kernel/testdata/scratch_dir.h"

namespace {

TEST(CrtTest, RandomFollowsTheOldRuntimeRule) {
    // state = state * 22695477 + 1, result = (state >> 16) & 0x7FFF, worked out by hand.
    struct Case {
        unsigned seed;
        int values[5];
    } cases[] = {
        {1, {346, 130, 10982, 1090, 11656}},
        {12345, {15301, 24996, 10921, 23577, 19316}},
    };
    for (const Case& c : cases) {
        // Reseeding restarts the sequence, so the rows do not depend on each other. For seed 1 the
        // first state is 1 * 22695477 + 1 = 22695478, and 22695478 >> 16 is 346, the first value
        // expected.
        crt_srand(c.seed);
        for (int expected : c.values)
            EXPECT_EQ(crt_rand(), expected) << "seed " << c.seed;
    }
    // r(n) = rand() * n / 32768: seed 7 gives 2577, 31565, 10500.
    crt_srand(7);
    // Each call uses up one step of the generator, so the order of these three lines matters. The
    // integer division drops the fraction, which keeps the result below n.
    EXPECT_EQ(crt_random(100), 7);
    EXPECT_EQ(crt_random(100), 96);
    EXPECT_EQ(crt_random(100), 32);
}

// The rows fix the borderline cases: only the last dot starts the extension (kugel.v2 stays a
// name), both separators may be mixed, a final ".." counts as directory and not as name, and a
// lone trailing dot is already an extension and sets EXTENSION.
TEST(CrtTest, FnsplitParts) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
        int flags;
    } cases[] = {
        {"C:\\SZENEN\\KUGEL.SZN", "C:", "\\SZENEN\\", "KUGEL", ".SZN",
         DRIVE | DIRECTORY | FILENAME | EXTENSION},
        {"/home/anna/szenen/kugel.v2.szn", "", "/home/anna/szenen/", "kugel.v2", ".szn",
         DIRECTORY | FILENAME | EXTENSION},
        {"mixed/dir\\name", "", "mixed/dir\\", "name", "", DIRECTORY | FILENAME},
        {"kugel", "", "", "kugel", "", FILENAME},
        {"*.szn", "", "", "*", ".szn", WILDCARDS | FILENAME | EXTENSION},
        {"dir/", "", "dir/", "", "", DIRECTORY},
        {"\\", "", "\\", "", "", DIRECTORY},
        {"a/.profile", "", "a/", ".profile", "", DIRECTORY | FILENAME},
        {"a/..", "", "a/..", "", "", DIRECTORY},
        {"name.", "", "", "name", ".", FILENAME | EXTENSION},
        {"D:bild.bmp", "D:", "", "bild", ".bmp", DRIVE | FILENAME | EXTENSION},
        {"", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each row starts with fresh buffers and fnsplit itself has
        // to write the empty strings for absent parts.
        char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
        int flags = fnsplit(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
        EXPECT_EQ(flags, c.flags) << c.path;
    }
    // Outputs may be left out.
    char ext[MAXEXT];
    // The flags still report directory and name although their outputs are null; they describe the
    // path, not what was copied.
    EXPECT_EQ(fnsplit("x/y.z", nullptr, nullptr, nullptr, ext), DIRECTORY | FILENAME | EXTENSION);
    EXPECT_STREQ(ext, ".z");
}

// The second row shows the repairs: "C" gets its colon, "\SZENEN" a closing backslash because it
// already uses that kind, and "BAK" its dot. A directory that is only a separator must not be
// doubled.
TEST(CrtTest, FnmergeJoinsParts) {
    struct Case {
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"C:", "\\SZENEN\\", "KUGEL", ".BAK", "C:\\SZENEN\\KUGEL.BAK"},
        {"C", "\\SZENEN", "KUGEL", "BAK", "C:\\SZENEN\\KUGEL.BAK"},
        {"", "/tmp/out", "tmp00001", ".bmp", "/tmp/out/tmp00001.bmp"},
        {"", "", "tmp00001", ".bmp", "tmp00001.bmp"},
        {"", "\\", "", "", "\\"},
        {nullptr, nullptr, "x", nullptr, "x"},
    };
    for (const Case& c : cases) {
        char path[MAXPATH];
        fnmerge(path, c.drive, c.dir, c.name, c.ext);
        EXPECT_STREQ(path, c.path);
    }
    // A native path longer than the old 80 characters survives split and merge.
    std::string longPath = "/home/anna/Dokumente/Raytracing/Szenen aus dem Sommer/"
                           "eine ziemlich lange Szene mit Kugeln.szn";
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT], path[MAXPATH];
    fnsplit(longPath.c_str(), drive, dir, name, ext);
    // The extension split off is replaced here, the way a backup name is made. The expected text
    // drops the four characters of ".szn" and appends ".bak".
    fnmerge(path, drive, dir, name, ".bak");
    EXPECT_EQ(std::string(path), longPath.substr(0, longPath.size() - 4) + ".bak");
}

TEST(CrtTest, RenameRefusesAnExistingTarget) {
    ScratchDir dir;
    dir.write("a.szn", "new");
    dir.write("a.bak", "old");
    // Cleared first, so that the EACCES found below must come from this call and not from an
    // earlier failure.
    errno = 0;
    EXPECT_EQ(crt_rename(dir.path("a.szn").c_str(), dir.path("a.bak").c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    // A refused rename must leave both files as they were; the second attempt further down also
    // needs the source still in place.
    EXPECT_EQ(dir.read("a.szn"), "new");
    EXPECT_EQ(dir.read("a.bak"), "old");
    std::remove(dir.path("a.bak").c_str());
    EXPECT_EQ(crt_rename(dir.path("a.szn").c_str(), dir.path("a.bak").c_str()), 0);
    EXPECT_EQ(dir.read("a.bak"), "new");
    // The target name is free here, so the failure comes from the missing source alone.
    EXPECT_EQ(crt_rename(dir.path("missing").c_str(), dir.path("x").c_str()), -1);
}

// An overflowing real ends the scan (1e400 stores nothing), while an underflowing one is stored as
// 0 (1e-400). An exponent without digits is left out of the number, so "1e" reads as 1. Text that
// is empty or blank gives EOF, but text that does not match gives 0.
TEST(CrtTest, ScanningRefusesInfinityAndNan) {
    struct Case {
        const char* text;
        int fields;
        double value; // when fields == 1
    } cases[] = {
        {"1e3", 1, 1000.0}, {"  3x", 1, 3.0},   {"-2.5e-3", 1, -2.5e-3}, {".5", 1, 0.5},
        {"7.", 1, 7.0},     {"1e", 1, 1.0},     {"inf", 0, 0},           {"-INF", 0, 0},
        {"nan", 0, 0},      {"infinity", 0, 0}, {"1e400", 0, 0},         {"abc", 0, 0},
        {"", EOF, 0},       {"   ", EOF, 0},    {"1e-400", 1, 0.0},
    };
    for (const Case& c : cases) {
        // A marker that no row expects as a value: finding it unchanged proves that a failed scan
        // stored nothing.
        double v = -99;
        EXPECT_EQ(crt_sscanf(c.text, "%lf", &v), c.fields) << '"' << c.text << '"';
        if (c.fields == 1)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
    char* end = nullptr;
    const char* text = "  -inf";
    EXPECT_EQ(crt_strtod(text, &end), 0.0);
    // With no number found, end goes back to the very start, before the blanks, not to the place
    // where scanning stopped.
    EXPECT_EQ(end, text);
    text = "0x1p3";
    EXPECT_EQ(crt_strtod(text, &end), 0.0); // the 0 only; no hexadecimal reals
    // The value 0 alone would not tell "nothing read" from "the digit 0 read"; the end pointer
    // does.
    EXPECT_EQ(end, text + 1);
}

TEST(CrtTest, ScanningFormsOfThePrograms) {
    float f = 0;
    EXPECT_EQ(crt_sscanf("0.1", "%f", &f), 1);
    // 0.1f widened to double differs from the double 0.1, so this fails if more than single
    // precision were kept.
    EXPECT_EQ(static_cast<double>(f), static_cast<double>(0.1f)); // single precision
    EXPECT_EQ(crt_sscanf("1e40", "%f", &f), 0);                   // beyond a float
    float a = 0, b = 0, c = 0;
    // The text runs out before the third field; the count covers the two stored and c keeps its
    // value.
    EXPECT_EQ(crt_sscanf("1 2", "%f %f %f", &a, &b, &c), 2);
    EXPECT_EQ(b, 2.0f);
    int i = 0;
    EXPECT_EQ(crt_sscanf("12abc", "%d", &i), 1);
    EXPECT_EQ(i, 12);
    short s = 0;
    EXPECT_EQ(crt_sscanf("70000", "%hd", &s), 1);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(s, 4464); // wraps to 16 bits
    int r = 0, g = 0, bl = 0;
    char name[16];
    // Each %d stops at the comma, which the literal in the format then consumes. %s reads up to a
    // blank or the end, so it has to come last in such a line.
    EXPECT_EQ(crt_sscanf("1,2,3,Stahl", "%d,%d,%d,%s", &r, &g, &bl, name), 4);
    EXPECT_EQ(bl, 3);
    EXPECT_STREQ(name, "Stahl");
    // The semicolon does not match the literal comma, so the scan ends after one field.
    EXPECT_EQ(crt_sscanf("1;2", "%d,%d", &r, &g), 1);
    // %i picks the base from the prefix: 0x1F is 31, and 017 is octal, 8 + 7 = 15.
    EXPECT_EQ(crt_sscanf("0x1F 017", "%i %i", &r, &g), 2);
    EXPECT_EQ(r, 31);
    EXPECT_EQ(g, 15);
    EXPECT_EQ(crt_atoi("  -42x"), -42);
    EXPECT_EQ(crt_atoi("x42"), 0);
}

TEST(CrtTest, FormattingIgnoresTheProgramLocale) {
    // German writes the decimal point as a comma, so locale-dependent code would print "1,000293"
    // and read only the 1 of "1.5".
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!german) GTEST_SKIP() << "no German locale installed";
    locale_t previous = uselocale(german);
    char buffer[32];
    crt_snprintf(buffer, sizeof buffer, "%f %3.2f", 1.000293, 2.5);
    double v = 0;
    int fields = crt_sscanf("1.5", "%lf", &v);
    // The old locale comes back before the checks run, and before freelocale, since a locale still
    // in use must not be freed.
    uselocale(previous);
    freelocale(german);
    EXPECT_STREQ(buffer, "1.000293 2.50");
    EXPECT_EQ(fields, 1);
    EXPECT_EQ(v, 1.5);
}

TEST(CrtTest, LineReadingAcceptsCrLf) {
    ScratchDir dir;
    dir.write("t.dxf", "0\r\nSECTION\nab\r\ncd");
    std::FILE* f = std::fopen(dir.path("t.dxf").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char line[16];
    // The last line has no line end and comes back without '\n'; only the call after it returns
    // null.
    const char* expected[] = {"0\n", "SECTION\n", "ab\n", "cd"};
    for (const char* e : expected) {
        ASSERT_NE(crt_fgets(line, sizeof line, f), nullptr);
        EXPECT_STREQ(line, e);
    }
    EXPECT_EQ(crt_fgets(line, sizeof line, f), nullptr);
    // A line longer than the buffer comes in pieces.
    std::rewind(f);
    // Room for two characters and the terminator. "0\r\n" still fits in one piece because CR LF
    // takes a single place, whereas SECTION is cut to "SE".
    char small[3];
    crt_fgets(small, sizeof small, f);
    EXPECT_STREQ(small, "0\n");
    crt_fgets(small, sizeof small, f);
    EXPECT_STREQ(small, "SE");
    std::fclose(f);
}

TEST(CrtTest, AssertEvaluatesAndReportsTheOldText) {
    int calls = 0;
    // The inner parentheses keep the comma from splitting the macro argument. A count of 1 shows
    // that the expression ran exactly once.
    ASSERT((++calls, true));
    EXPECT_EQ(calls, 1);
    char message[128];
    FormatAssertMessage(message, sizeof message, "DeleteDC(MemDC)", "views/speed.cpp", 77);
    EXPECT_STREQ(message, "Assertion failed: DeleteDC(MemDC), file speed.cpp, line 77");
    // The statement runs in a child process whose stderr is matched against the pattern, so the
    // abort does not end the test run.
    EXPECT_DEATH(ASSERT(calls == 2), "Assertion failed: calls == 2, file crt_test.cpp, line ");
    EXPECT_DEATH(
        {
            SetAssertHandler([](const char* m) { std::fprintf(stderr, "BOX<%s>\n", m); });
            ASSERT(false);
        },
        "BOX<Assertion failed: false, file crt_test.cpp");
}

} // namespace
