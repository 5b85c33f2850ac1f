#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/crt.h"
#include "platform/kernel/kernel.h"

namespace {

TEST(TextTest, CaseMappingCoversGermanLetters) {
    char text[] = "Größe: äöü ÄÖÜ é ß x1";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "GRÖßE: ÄÖÜ ÄÖÜ É ß X1");
    EXPECT_STREQ(AnsiLower(text), "größe: äöü äöü é ß x1");
    char caption[] = "BILD.BMP";
    EXPECT_STREQ(strlwr(caption), "bild.bmp");
    EXPECT_EQ(lstrcmpi("Größe", "GRÖßE"), 0);
    EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
    EXPECT_GT(lstrcmp("b", "a"), 0);
    EXPECT_NE(lstrcmp("a", "A"), 0);
}

TEST(TextTest, CharacterClasses) {
    struct Case {
        char c;
        BOOL alpha;
        BOOL alnum;
    } cases[] = {{'e', 1, 1}, {'Z', 1, 1}, {'5', 0, 1},    {'+', 0, 0},
                 {' ', 0, 0}, {'(', 0, 0}, {'\xC3', 1, 1}, {'\xA4', 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsCharAlpha(c.c), c.alpha) << int(static_cast<unsigned char>(c.c));
        EXPECT_EQ(IsCharAlphaNumeric(c.c), c.alnum) << int(static_cast<unsigned char>(c.c));
    }
}

TEST(TextTest, StringCopiesStayInTheirBuffers) {
    char buffer[6];
    lstrcpyn(buffer, "abcdefgh", sizeof buffer);
    EXPECT_STREQ(buffer, "abcde");
    lstrcpy(buffer, "ab");
    lstrcat(buffer, "cd");
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(lstrlen(buffer), 4);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // The file-system conversion is the identity, also in place.
    char path[] = "C:\\SZENEN\\Kühe.szn";
    EXPECT_TRUE(AnsiToOem(path, path));
    EXPECT_STREQ(path, "C:\\SZENEN\\Kühe.szn");
    char copy[32];
    OemToAnsi(path, copy);
    EXPECT_STREQ(copy, path);
}

TEST(TextTest, FileTextsRoundTripThroughTheWindowsCharacterSet) {
    struct Case {
        const char* utf8;
        std::string windows;
        const char* zurueck; // UTF-8 read back from the Windows bytes
    } cases[] = {
        {"kör", "k\xF6r", "kör"},
        {"Größe",
         "Gr\xF6\xDF"
         "e",
         "Größe"},
        {"€ 5", "\x80 5", "€ 5"},
        {"„Zitat“ – Œuvre™", "\x84Zitat\x93 \x96 \x8Cuvre\x99", "„Zitat“ – Œuvre™"},
        {"ÿ é ×", "\xFF \xE9 \xD7", "ÿ é ×"},
        // Characters Windows-1252 lacks become "?", one per character whatever its length.
        {"α→😀x", "???x", "???x"},
        {"\u0080", "?", "?"},
        // Bytes that are no UTF-8 (a lone lead byte, an overlong form, a surrogate) too.
        {"a\xC3", "a?", "a?"},
        {"\xC0\xAF", "??", "??"},
        {"\xED\xA0\x80", "???", "???"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWindows(c.utf8), c.windows) << c.utf8;
        EXPECT_EQ(WindowsToUtf8(c.windows), c.zurueck) << c.utf8;
    }
    // UTF-8 bytes in a file are Windows-1252 characters like any others.
    EXPECT_EQ(WindowsToUtf8("k\xC3\xB6r"), "kÃ¶r");
    EXPECT_EQ(WindowsToUtf8("K\xFCgel 2"), "Kügel 2");
    // Every byte reads as one character and writes back as itself.
    std::string alle;
    for (int b = 1; b < 256; ++b)
        alle += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows(WindowsToUtf8(alle)), alle);
}

TEST(TextTest, CopyUtf8NeverSplitsACharacter) {
    struct Case {
        std::string text;
        std::size_t groesse;
        const char* erwartet;
    } cases[] = {
        {"abc", 8, "abc"}, {"abc", 3, "ab"}, {"aö", 3, "a"},   {"aö", 4, "aö"},
        {"a€", 4, "a"},    {"a€", 3, "a"},   {"a€b", 5, "a€"}, {"öö", 2, ""},
        {"😀x", 4, ""},     {"😀x", 5, "😀"},   {"", 1, ""},
    };
    for (const Case& c : cases) {
        char puffer[16];
        std::memset(puffer, 'X', sizeof puffer);
        const std::size_t n = CopyUtf8(puffer, c.groesse, c.text);
        EXPECT_STREQ(puffer, c.erwartet) << c.text << " in " << c.groesse;
        EXPECT_EQ(n, std::strlen(c.erwartet));
        // Nothing beyond the buffer's size is touched.
        EXPECT_EQ(puffer[c.groesse], 'X');
    }
}

} // namespace
