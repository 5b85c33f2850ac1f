/*
 * Checks the resource compiler from both ends: most tests call rcc::compileFile directly, the last
 * one runs the built program through the shell. Each test gets its own scratch folder, fills it
 * with small input files and compares exact error messages or fragments of the generated C++ text.
 * Bad input goes through errorOf, which overwrites bad.rc and returns the message without the
 * folder's path, so that expectations do not depend on where the folder lies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rc/rc_compiler.h"

namespace {

namespace fs = std::filesystem;

class RcCompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer rather
        // than a literal.
        std::string pattern = (fs::temp_directory_path() / "rc-test-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anything reads it. Binary mode keeps the bytes and line ends as given, and an
        // existing file of that name is replaced.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // The error text for a bad .rc, relative to the scratch folder.
    std::string errorOf(const std::string& text) {
        std::string path = write("bad.rc", text);
        try {
            rcc::compileFile(path);
        } catch (const rcc::RcError& e) {
            std::string what = e.what();
            std::string prefix = dir.string() + "/";
            // rfind with position 0 can match only at the start, so the prefix is cut there and
            // nowhere else: "<dir>/bad.rc:4: text" becomes "bad.rc:4: text".
            return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
        }
        return "no error";
    }

    fs::path dir;
};

TEST_F(RcCompilerTest, BadInputIsReportedWithFileAndLine) {
    // The expected line is part of the contract: an unclosed #ifdef or comment is reported where
    // it opens, a missing END at the last line with text, and a missing comma at the token found
    // instead. The literal in the UTF-8 case is split because the "e" would otherwise be read as
    // another digit of \xDF.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\", 1, 1, 1, 1, 1\n  SLIDER 2, 1, 1, 1, 1\n"
         "END\n",
         "bad.rc:4: unknown control 'SLIDER'"},
        {"STRINGTABLE\nBEGIN\n  1, \"offen\nEND\n", "bad.rc:3: unterminated string"},
        {"M MENU\nBEGIN\n  MENUITEM \"a\" 101\nEND\n",
         "bad.rc:3: ',' expected between the item text and its id"},
        {"D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_FOO\nBEGIN\nEND\n",
         "bad.rc:2: unknown name 'WS_FOO'"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n",
         "bad.rc:4: string id 1 defined twice"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", "bad.rc:3: END missing at the end of the file"},
        {"// x\n#include \"fehlt.h\"\n", "bad.rc:2: cannot find include file 'fehlt.h'"},
        {"\n\nB BITMAP \"fehlt.bmp\"\n", "bad.rc:3: cannot open image file 'fehlt.bmp'"},
        {"B BITMAP \"bad.rc\"\n", "bad.rc:1: 'bad.rc' is not a BMP, XPM, ICO or CUR file"},
        {"M MENU\nBEGIN\n  MENUITEM \"a\", 70000\nEND\n", "bad.rc:3: id 70000 out of range"},
        {"X ACCELERATORS\nBEGIN\nEND\n", "bad.rc:1: unknown resource type 'ACCELERATORS'"},
        {"\n#ifdef X\nA MENU { }\n", "bad.rc:2: #if without #endif"},
        {"#endif\n", "bad.rc:1: #endif without #if"},
        {"STRINGTABLE { 1 \"Gr\xF6\xDF"
         "e\" }\n",
         "bad.rc:1: text is not valid UTF-8"},
        {"#error nicht so\n", "bad.rc:1: #error nicht so"},
        {"#define F(x) x\n", "bad.rc:1: macros with parameters are not supported"},
        {"#define A A\nSTRINGTABLE { A \"x\" }\n", "bad.rc:2: macro 'A' expands itself"},
        {"M MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n    ITEM \"b\", 1\n  END\nEND\n",
         "bad.rc:5: POPUP, MENUITEM or END expected, found 'ITEM'"},
        {"D DIALOG 0, 0, 10\nBEGIN\nEND\n", "bad.rc:2: ',' expected after the dialog's width"},
        {"D DIALOG 0, 0, 99999, 10\nBEGIN\nEND\n", "bad.rc:1: coordinate 99999 out of range"},
        {"A MENU { }\na menu { }\n", "bad.rc:2: menu 'A' defined twice"},
        {"STRINGTABLE { 1 \"a\" } @\n", "bad.rc:1: unexpected character '@'"},
        {"/* offen\n\nSTRINGTABLE { }\n", "bad.rc:1: unterminated comment"},
        {"STRINGTABLE { 0x }\n", "bad.rc:1: bad number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST_F(RcCompilerTest, ErrorsInIncludedFilesNameThatFile) {
    // The comma after a string id is optional, so "1 2" fails for lack of a text, not of a comma.
    write("teil.rc", "STRINGTABLE\nBEGIN\n  1 2\nEND\n");
    EXPECT_EQ(errorOf("#include \"teil.rc\"\n"),
              "teil.rc:3: a text in double quotes expected after the string id");
}

// ID_B must come out as 10 + 1 = 11. The macro with parameters, an error in a .rc file, and the
// C++ declaration must both be passed over in a header.
TEST_F(RcCompilerTest, HeadersGiveOnlyTheirDefinitionsAndEveryFileIsADependency) {
    write("inc/ids.h",
          "#pragma once\n#define ID_A 10\n#define MAXI(a, b) ((a) > (b))\n"
          "constexpr int kNotRead = 1;  // \"C++\n#ifdef ID_A\n#define ID_B (ID_A + 1)\n"
          "#endif\n#define ID_C 3\n#undef ID_C\n");
    // The two letters are the BMP signature; the zero bytes are built by count because a plain
    // literal would end at the first one.
    write("bilder/stop.bmp", std::string("BM") + std::string(60, '\0'));
    std::string rcPath = write("prog.rc", "#include \"ids.h\"\n"
                                          "#include <windows.h>\n"
                                          "STRINGTABLE { ID_B, \"b\" }\n"
                                          "STOP BITMAP bilder/stop.bmp\n");
    rcc::Options options;
    // ids.h is not beside prog.rc, so it can be found only through this folder.
    options.includeDirs.push_back((dir / "inc").string());
    rcc::Output out = rcc::compileFile(rcPath, options);
    EXPECT_NE(out.source.find("{11, \"b\"}"), std::string::npos);
    EXPECT_NE(out.source.find("{\"STOP\", 0}"), std::string::npos);
    // No moduleName was set, so the name comes from prog.rc.
    EXPECT_NE(out.source.find("HINSTANCE tessarundResources_prog()"), std::string::npos);
    auto has = [&](const fs::path& p) {
        // Paths are compared as plain strings, so a differently spelled path to the same file
        // would not match.
        return std::find(out.dependencies.begin(), out.dependencies.end(), p.string()) !=
               out.dependencies.end();
    };
    EXPECT_TRUE(has(dir / "prog.rc"));
    EXPECT_TRUE(has(dir / "inc/ids.h"));
    EXPECT_TRUE(has(dir / "bilder/stop.bmp"));

    // ID_C was undefined again in the header.
    EXPECT_EQ(errorOf("#include \"inc/ids.h\"\nSTRINGTABLE { ID_C, \"c\" }\n"),
              "bad.rc:2: unknown name 'ID_C'");
}

TEST_F(RcCompilerTest, GeneratedTextEscapesEveryByte) {
    // After C++ unescaping, the .rc text holds its own escapes for a backslash, a quote and a tab,
    // then the two UTF-8 bytes C3 A4. In the output these bytes become octal \303\244, and the
    // question mark becomes \077, which cannot form a trigraph.
    std::string rcPath = write("esc.rc", "STRINGTABLE { 1 \"a?\\\\b\\\"\\t\xC3\xA4\" }\n");
    rcc::Output out = rcc::compileFile(rcPath);
    EXPECT_NE(out.source.find("{1, \"a\\077\\\\b\\\"\\011\\303\\244\"}"), std::string::npos)
        << out.source;
}

TEST_F(RcCompilerTest, TheProgramExitsWithTheErrorAndWritesNothing) {
    std::string bad = write("bad.rc", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  x \"b\"\nEND\n");
    std::string out = (dir / "bad_rc.cpp").string();
    std::string err = (dir / "err.txt").string();
    std::string command =
        std::string("'") + RC_PROGRAM + "' '" + bad + "' '" + out + "' 2> '" + err + "'";
    // The result is a wait status rather than the plain exit code, so only zero and nonzero are
    // told apart.
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::ifstream in(err);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, bad + ":4: unknown name 'x'");
    EXPECT_FALSE(fs::exists(out));

    std::string good = write("good.rc", "STRINGTABLE { 1 \"a\" }\n");
    // The output path is the one the failed run had to leave absent, so its existence afterwards
    // proves that this run wrote it.
    command =
        std::string("'") + RC_PROGRAM + "' --depfile '" + out + ".d' '" + good + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(fs::exists(out + ".d"));
}

} // namespace
