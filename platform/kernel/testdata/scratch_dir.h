/*
 * Creates a uniquely named folder under the system's temporary directory and deletes the whole
 * tree on destruction; path, write and read take names relative to it.
 */
#pragma once
// A temporary folder for one test, removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kernel-test-XXXXXX");
        // mkdtemp overwrites the six X in place, so it needs the string's own buffer.
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload reports failures without throwing from the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name = "") const {
        return name.empty() ? path_ : path_ + "/" + name;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A file that cannot be opened reads as empty.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string path_;
};
