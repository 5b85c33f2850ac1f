#include <gtest/gtest.h>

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

} // namespace
