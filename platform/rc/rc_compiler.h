#pragma once
// The resource compiler: reads a .rc file (with its #include files and the image files it
// names) and produces one C++ source that defines the resource tables of
// platform/kernel/resource.h and registers them as a resource module.

#include <stdexcept>
#include <string>
#include <vector>

namespace rcc {

// A fault in the input, reported as "file:line: message".
class RcError : public std::runtime_error {
public:
    RcError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

struct Options {
    std::vector<std::string> includeDirs; // searched after the including file's folder
    std::string moduleName;               // default: the .rc file's base name
};

struct Output {
    std::string source;                    // the generated C++ text
    std::vector<std::string> dependencies; // every file read: the .rc, includes, images
};

// Compiles the .rc file at path; throws RcError on bad input.
Output compileFile(const std::string& path, const Options& options = {});

// The value of a style or id name the compiler knows (WS_CHILD, BS_PUSHBUTTON, IDOK, ...).
bool builtinValue(const std::string& name, long* value);

} // namespace rcc
