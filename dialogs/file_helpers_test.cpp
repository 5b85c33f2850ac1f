/*
 * Checks counted strings byte by byte in temporary files, then the path tests on a small directory
 * tree. The string tests write or lay out bytes, rewind and read them back, so the file position
 * matters between the steps.
 */
#include "dialogs/file_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the size from the current position, so call it directly after writing, with the position
// at the end of the data.
Bytes Inhalt(FILE* d) {
    Bytes b(static_cast<size_t>(std::ftell(d)));
    std::rewind(d);
    if (!b.empty()) {
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), d), b.size());
    }
    return b;
}

// The file is rewound for reading and vanishes when the caller closes it.
FILE* DateiAus(const Bytes& b) {
    FILE* d = std::tmpfile();
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), d);
    std::rewind(d);
    return d;
}

TEST(ZaehlString, SchreibenUndZuruecklesen) {
    struct Fall {
        std::string text;
        Bytes bytes;
    } faelle[] = {
        {"", {0, 0}},
        {"abc", {3, 0, 'a', 'b', 'c'}},
        {"a\nb", {3, 0, 'a', '\n', 'b'}}, // read back whole, line break included
    };
    for (const auto& f : faelle) {
        FILE* d = std::tmpfile();
        ASSERT_EQ(SchreibeZaehlString(d, f.text.c_str()), 1);
        std::fputc('#', d); // the byte behind must stay unread
        Bytes b = Inhalt(d);
        // Drops the '#' so that only the counted string is compared.
        b.pop_back();
        EXPECT_EQ(b, f.bytes);
        std::rewind(d);
        char puffer[kZaehlStringMax + 1];
        EXPECT_EQ(LeseZaehlString(d, puffer), 1);
        EXPECT_EQ(std::string(puffer), f.text);
        // Reading on at '#' proves that the reader took exactly the two length bytes and the
        // announced characters.
        EXPECT_EQ(std::fgetc(d), '#');
        std::fclose(d);
    }
}

TEST(ZaehlString, LaengenUeber255UndKurzeDatenWerdenAbgelehnt) {
    // Writing
    const std::string grenze(255, 'x'), zuLang(256, 'x');
    FILE* d = std::tmpfile();
    EXPECT_EQ(SchreibeZaehlString(d, zuLang.c_str()), 0);
    // A refused text must not leave its length behind, or the next string would be read from the
    // wrong place.
    EXPECT_EQ(std::ftell(d), 0);
    EXPECT_EQ(SchreibeZaehlString(d, grenze.c_str()), 1);
    std::rewind(d);
    char puffer[kZaehlStringMax + 1];
    EXPECT_EQ(LeseZaehlString(d, puffer), 1);
    EXPECT_EQ(std::strlen(puffer), 255u);
    std::fclose(d);

    // Reading
    struct Fall {
        const char* was;
        // The length comes low byte first: 00 01 is 0 + 1 * 256 = 256, one above the limit. The
        // last row announces 5 characters and holds 2, which stay in the buffer.
        Bytes bytes;
        const char* rest; // what the buffer holds afterwards
    } faelle[] = {
        {"keine Laenge", {}, ""},
        {"halbe Laenge", {3}, ""},
        {"Laenge 256", Bytes{0x00, 0x01, 'a', 'b'}, ""},
        {"Laenge 65535", Bytes{0xFF, 0xFF, 'a'}, ""},
        {"zu kurz", {5, 0, 'a', 'b'}, "ab"},
    };
    for (const auto& f : faelle) {
        FILE* e = DateiAus(f.bytes);
        char p[kZaehlStringMax + 1];
        // The filler shows that the reader itself terminates the buffer, even when it finds no
        // length.
        std::memset(p, '?', sizeof p);
        EXPECT_EQ(LeseZaehlString(e, p), 0) << f.was;
        EXPECT_STREQ(p, f.rest) << f.was;
        std::rewind(e);
        EXPECT_EQ(LeseZaehlStringNeu(e), nullptr) << f.was;
        std::fclose(e);
    }

    FILE* e = DateiAus({2, 0, 'o', 'k'});
    // The array form of unique_ptr releases the text with delete[], as the reader demands.
    std::unique_ptr<char[]> neu(LeseZaehlStringNeu(e));
    ASSERT_NE(neu, nullptr);
    EXPECT_STREQ(neu.get(), "ok");
    std::fclose(e);
}

TEST(DateiHilfen, ExistenzVonDateienUndVerzeichnissen) {
    namespace fs = std::filesystem;
    // The seed in the name helps to keep runs apart in the shared temporary directory.
    fs::path ordner =
        fs::temp_directory_path() /
        ("file_helpers_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(ordner / "unter");
    std::string datei = (ordner / "datei.txt").string();
    FILE* d = std::fopen(datei.c_str(), "wb");
    std::fclose(d);
    // Compared after each pair of calls, since an existence test must not change the current
    // directory.
    const fs::path vorher = fs::current_path();

    struct Fall {
        std::string pfad;
        int16_t datei, verzeichnis;
    } faelle[] = {
        {datei, 1, 0},
        {ordner.string(), 0, 1},
        {(ordner / "unter").string(), 0, 1},
        {(ordner / "fehlt").string(), 0, 0},
        {"", 0, 0},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(DateiExistiert(f.pfad.c_str()), f.datei) << f.pfad;
        EXPECT_EQ(VerzeichnisExistiert(f.pfad.c_str()), f.verzeichnis) << f.pfad;
        EXPECT_EQ(fs::current_path(), vorher);
    }
    fs::remove_all(ordner);
    // The quotient of two logarithms may be off in the last digits, which this comparison
    // tolerates.
    EXPECT_DOUBLE_EQ(Zweierlogarithmus(8.0), 3.0);
}

} // namespace
