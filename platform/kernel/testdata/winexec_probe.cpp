// Test helper started by WinExec: writes its arguments, one a line, to $WINEXEC_PROBE_OUT
// (through a temporary file, so the reader never sees half a list).

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("WINEXEC_PROBE_OUT");
    if (!out) return 1;
    std::string temp = std::string(out) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return std::rename(temp.c_str(), out) == 0 ? 0 : 1;
}
