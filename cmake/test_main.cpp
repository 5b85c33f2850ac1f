// Entry point of every test program: tests run headless and never touch the user's profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TESSARUND_SOURCE_DIR", TESSARUND_SOURCE_DIR, 0);
    // One profile per test program; fixtures that need a fresh one per test set their own.
    const std::filesystem::path dir = TESSARUND_TEST_PROFILE_DIR;
    std::filesystem::create_directories(dir);
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    setenv("TESSARUND_PROFILE", (dir / (program + ".ini")).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
