// tessarund_rc: compiles a .rc file into a C++ source of resource tables.
//
//   tessarund_rc [-I folder]... [--name module] [--depfile file] input.rc output.cpp

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/rc/rc_compiler.h"

namespace {

// Reads the command line, has the resource compiler turn the input into C++ text, then writes that
// text and, on request, a make-style dependency rule. Both files go through the same
// write-then-rename helper. Bad arguments exit with 2, a compile or write failure with 1.
int usage() {
    std::fprintf(stderr, "usage: tessarund_rc [-I folder]... [--name module] [--depfile file] "
                         "input.rc output.cpp\n");
    return 2;
}

std::string escapeDepPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here reveals a failed write before the rename could put a truncated file in
        // place of the old one. The enclosing block closes the stream first.
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    rcc::Options options;
    std::string depfile, input, output;
    // An option lacking its value, such as a trailing --name, fails its i + 1 < argc test and
    // falls through to the leading-dash case, which prints the usage.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-I" && i + 1 < argc)
            options.includeDirs.push_back(argv[++i]);
        else if (arg.rfind("-I", 0) == 0 && arg.size() > 2)
            options.includeDirs.push_back(arg.substr(2));
        else if (arg == "--name" && i + 1 < argc)
            options.moduleName = argv[++i];
        else if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (input.empty())
            input = arg;
        else if (output.empty())
            output = arg;
        else
            return usage();
    }
    if (input.empty() || output.empty()) return usage();
    try {
        rcc::Output result = rcc::compileFile(input, options);
        if (!writeFile(output, result.source)) {
            std::fprintf(stderr, "%s: cannot write the output file\n", output.c_str());
            return 1;
        }
        if (!depfile.empty()) {
            // The rule reads "output: input header", one dependency per continued line.
            std::string deps = escapeDepPath(output) + ":";
            for (const std::string& d : result.dependencies)
                deps += " \\\n  " + escapeDepPath(d);
            deps += "\n";
            if (!writeFile(depfile, deps)) {
                std::fprintf(stderr, "%s: cannot write the dependency file\n", depfile.c_str());
                return 1;
            }
        }
    } catch (const rcc::RcError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
