#include "platform/rc/rc_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace rcc {

RcError::RcError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(file),
      line_(line), message_(message) {}

namespace {

namespace fs = std::filesystem;

// ---- Known names ---------------------------------------------------------------------------

const std::map<std::string, long>& builtins() {
    static const std::map<std::string, long> table = {
        // Window styles
        {"WS_OVERLAPPED", 0x00000000L},
        {"WS_TILED", 0x00000000L},
        {"WS_POPUP", 0x80000000L},
        {"WS_CHILD", 0x40000000L},
        {"WS_CHILDWINDOW", 0x40000000L},
        {"WS_MINIMIZE", 0x20000000L},
        {"WS_ICONIC", 0x20000000L},
        {"WS_VISIBLE", 0x10000000L},
        {"WS_DISABLED", 0x08000000L},
        {"WS_CLIPSIBLINGS", 0x04000000L},
        {"WS_CLIPCHILDREN", 0x02000000L},
        {"WS_MAXIMIZE", 0x01000000L},
        {"WS_CAPTION", 0x00C00000L},
        {"WS_BORDER", 0x00800000L},
        {"WS_DLGFRAME", 0x00400000L},
        {"WS_VSCROLL", 0x00200000L},
        {"WS_HSCROLL", 0x00100000L},
        {"WS_SYSMENU", 0x00080000L},
        {"WS_THICKFRAME", 0x00040000L},
        {"WS_SIZEBOX", 0x00040000L},
        {"WS_GROUP", 0x00020000L},
        {"WS_TABSTOP", 0x00010000L},
        {"WS_MINIMIZEBOX", 0x00020000L},
        {"WS_MAXIMIZEBOX", 0x00010000L},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000L},
        {"WS_TILEDWINDOW", 0x00CF0000L},
        {"WS_POPUPWINDOW", 0x80880000L},
        {"WS_EX_DLGMODALFRAME", 0x0001L},
        {"WS_EX_NOPARENTNOTIFY", 0x0004L},
        {"WS_EX_TOPMOST", 0x0008L},
        {"WS_EX_ACCEPTFILES", 0x0010L},
        {"WS_EX_TRANSPARENT", 0x0020L},
        // Dialog styles
        {"DS_ABSALIGN", 0x01L},
        {"DS_SYSMODAL", 0x02L},
        {"DS_LOCALEDIT", 0x20L},
        {"DS_SETFONT", 0x40L},
        {"DS_MODALFRAME", 0x80L},
        {"DS_NOIDLEMSG", 0x100L},
        // Edit styles
        {"ES_LEFT", 0x0000L},
        {"ES_CENTER", 0x0001L},
        {"ES_RIGHT", 0x0002L},
        {"ES_MULTILINE", 0x0004L},
        {"ES_UPPERCASE", 0x0008L},
        {"ES_LOWERCASE", 0x0010L},
        {"ES_PASSWORD", 0x0020L},
        {"ES_AUTOVSCROLL", 0x0040L},
        {"ES_AUTOHSCROLL", 0x0080L},
        {"ES_NOHIDESEL", 0x0100L},
        {"ES_OEMCONVERT", 0x0400L},
        {"ES_READONLY", 0x0800L},
        {"ES_WANTRETURN", 0x1000L},
        // Button styles
        {"BS_PUSHBUTTON", 0x00L},
        {"BS_DEFPUSHBUTTON", 0x01L},
        {"BS_CHECKBOX", 0x02L},
        {"BS_AUTOCHECKBOX", 0x03L},
        {"BS_RADIOBUTTON", 0x04L},
        {"BS_3STATE", 0x05L},
        {"BS_AUTO3STATE", 0x06L},
        {"BS_GROUPBOX", 0x07L},
        {"BS_USERBUTTON", 0x08L},
        {"BS_AUTORADIOBUTTON", 0x09L},
        {"BS_OWNERDRAW", 0x0BL},
        {"BS_LEFTTEXT", 0x20L},
        // Static styles
        {"SS_LEFT", 0x00L},
        {"SS_CENTER", 0x01L},
        {"SS_RIGHT", 0x02L},
        {"SS_ICON", 0x03L},
        {"SS_BLACKRECT", 0x04L},
        {"SS_GRAYRECT", 0x05L},
        {"SS_WHITERECT", 0x06L},
        {"SS_BLACKFRAME", 0x07L},
        {"SS_GRAYFRAME", 0x08L},
        {"SS_WHITEFRAME", 0x09L},
        {"SS_USERITEM", 0x0AL},
        {"SS_SIMPLE", 0x0BL},
        {"SS_LEFTNOWORDWRAP", 0x0CL},
        {"SS_NOPREFIX", 0x80L},
        // List box styles
        {"LBS_NOTIFY", 0x0001L},
        {"LBS_SORT", 0x0002L},
        {"LBS_NOREDRAW", 0x0004L},
        {"LBS_MULTIPLESEL", 0x0008L},
        {"LBS_OWNERDRAWFIXED", 0x0010L},
        {"LBS_OWNERDRAWVARIABLE", 0x0020L},
        {"LBS_HASSTRINGS", 0x0040L},
        {"LBS_USETABSTOPS", 0x0080L},
        {"LBS_NOINTEGRALHEIGHT", 0x0100L},
        {"LBS_MULTICOLUMN", 0x0200L},
        {"LBS_WANTKEYBOARDINPUT", 0x0400L},
        {"LBS_EXTENDEDSEL", 0x0800L},
        {"LBS_DISABLENOSCROLL", 0x1000L},
        {"LBS_STANDARD", 0x00A00003L},
        // Combo box styles
        {"CBS_SIMPLE", 0x0001L},
        {"CBS_DROPDOWN", 0x0002L},
        {"CBS_DROPDOWNLIST", 0x0003L},
        {"CBS_OWNERDRAWFIXED", 0x0010L},
        {"CBS_OWNERDRAWVARIABLE", 0x0020L},
        {"CBS_AUTOHSCROLL", 0x0040L},
        {"CBS_OEMCONVERT", 0x0080L},
        {"CBS_SORT", 0x0100L},
        {"CBS_HASSTRINGS", 0x0200L},
        {"CBS_NOINTEGRALHEIGHT", 0x0400L},
        {"CBS_DISABLENOSCROLL", 0x0800L},
        // Scroll bar styles
        {"SBS_HORZ", 0x0000L},
        {"SBS_VERT", 0x0001L},
        {"SBS_TOPALIGN", 0x0002L},
        {"SBS_LEFTALIGN", 0x0002L},
        {"SBS_BOTTOMALIGN", 0x0004L},
        {"SBS_RIGHTALIGN", 0x0004L},
        {"SBS_SIZEBOXTOPLEFTALIGN", 0x0002L},
        {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 0x0004L},
        {"SBS_SIZEBOX", 0x0008L},
        // Dialog box command ids
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        {"IDC_STATIC", -1},
    };
    return table;
}

constexpr std::uint32_t kChildVisible = 0x40000000u | 0x10000000u;
constexpr std::uint32_t kTabStop = 0x00010000u;
constexpr std::uint32_t kGroup = 0x00020000u;
constexpr std::uint32_t kBorder = 0x00800000u;
constexpr std::uint32_t kCaption = 0x00C00000u;
constexpr std::uint32_t kSetFont = 0x40u;
constexpr std::uint32_t kDefaultDialogStyle = 0x80880000u; // WS_POPUP | WS_BORDER | WS_SYSMENU

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

bool sameWord(const std::string& a, const char* b) {
    return upper(a) == b;
}

bool validUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
        if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// ---- Tokens --------------------------------------------------------------------------------

enum class Kind { End, Ident, Number, String, Punct };

struct Token {
    Kind kind = Kind::End;
    std::string text; // identifier, punctuation, or the decoded string
    long value = 0;   // numbers
    std::string file;
    int line = 0;
    int depth = 0; // macro expansion depth
};

bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lexes one token at text[pos] (blanks and comments already skipped; not at a line end).
Token lexToken(const std::string& text, std::size_t& pos, const std::string& file, int line) {
    Token t;
    t.file = file;
    t.line = line;
    char c = text[pos];
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    if (c == '"') {
        t.kind = Kind::String;
        ++pos;
        for (;;) {
            char d = at(pos);
            if (d == '\0' || d == '\n' || d == '\r')
                throw RcError(file, line, "unterminated string");
            ++pos;
            if (d == '"') {
                if (at(pos) == '"') { // "" stands for one quote
                    t.text += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            if (d != '\\') {
                t.text += d;
                continue;
            }
            char e = at(pos);
            ++pos;
            switch (e) {
            case 'n':
                t.text += '\n';
                break;
            case 't':
                t.text += '\t';
                break;
            case 'r':
                t.text += '\r';
                break;
            case 'a':
                t.text += '\a';
                break;
            case 'b':
                t.text += '\b';
                break;
            case 'f':
                t.text += '\f';
                break;
            case 'v':
                t.text += '\v';
                break;
            case '\\':
                t.text += '\\';
                break;
            case '"':
                t.text += '"';
                break;
            case '\'':
                t.text += '\'';
                break;
            case 'x':
            case 'X': {
                int v = 0, n = 0;
                while (n < 2 && std::isxdigit(static_cast<unsigned char>(at(pos)))) {
                    char h = at(pos++);
                    v = v * 16 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++n;
                }
                if (n == 0) throw RcError(file, line, "\\x without hex digits");
                t.text += static_cast<char>(v);
                break;
            }
            case '\0':
            case '\n':
            case '\r':
                throw RcError(file, line, "unterminated string");
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (n < 3 && at(pos) >= '0' && at(pos) <= '7') {
                        v = v * 8 + (at(pos++) - '0');
                        ++n;
                    }
                    if (v > 0xFF) throw RcError(file, line, "octal escape out of range");
                    if (v == 0) throw RcError(file, line, "a text may not contain \\0");
                    t.text += static_cast<char>(v);
                } else {
                    t.text += '\\'; // unknown escapes stay as written
                    t.text += e;
                }
            }
        }
        if (!validUtf8(t.text)) throw RcError(file, line, "text is not valid UTF-8");
        return t;
    }
    if (isDigit(c)) {
        t.kind = Kind::Number;
        std::size_t start = pos;
        unsigned long long v = 0;
        if (c == '0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X')) {
            pos += 2;
            if (!std::isxdigit(static_cast<unsigned char>(at(pos))))
                throw RcError(file, line, "bad number");
            while (std::isxdigit(static_cast<unsigned char>(at(pos)))) {
                char h = at(pos++);
                v = v * 16 + static_cast<unsigned>(isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                if (v > 0xFFFFFFFFull) throw RcError(file, line, "number too large");
            }
        } else {
            while (isDigit(at(pos))) {
                v = v * 10 + static_cast<unsigned>(at(pos++) - '0');
                if (v > 0xFFFFFFFFull) throw RcError(file, line, "number too large");
            }
        }
        while (at(pos) == 'L' || at(pos) == 'l' || at(pos) == 'U' || at(pos) == 'u')
            ++pos;
        if (isIdentChar(at(pos)))
            throw RcError(file, line, "bad number '" + text.substr(start, pos + 1 - start) + "'");
        t.value = static_cast<long>(static_cast<std::uint32_t>(v));
        t.text = text.substr(start, pos - start);
        return t;
    }
    if (isIdentStart(c)) {
        t.kind = Kind::Ident;
        std::size_t start = pos;
        while (isIdentChar(at(pos)))
            ++pos;
        // A bare file name ("stop.bmp", "bitmaps/stop.bmp") is one word.
        if ((at(pos) == '.' || at(pos) == '/' || at(pos) == '\\') && isIdentChar(at(pos + 1))) {
            while (isIdentChar(at(pos)) || at(pos) == '.' || at(pos) == '/' || at(pos) == '\\' ||
                   at(pos) == '-')
                ++pos;
        }
        t.text = text.substr(start, pos - start);
        return t;
    }
    static const char* twoChar[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
    for (const char* two : twoChar)
        if (c == two[0] && at(pos + 1) == two[1]) {
            t.kind = Kind::Punct;
            t.text = two;
            pos += 2;
            return t;
        }
    if (std::string(",|+-()~&*/!{}=<>").find(c) != std::string::npos) {
        t.kind = Kind::Punct;
        t.text = std::string(1, c);
        ++pos;
        return t;
    }
    std::string shown =
        (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            ? "\\x" + std::to_string(static_cast<unsigned char>(c))
            : std::string(1, c);
    throw RcError(file, line, "unexpected character '" + shown + "'");
}

// Tokens of a single line (a directive's text); comments removed.
std::vector<Token> lexLine(const std::string& text, const std::string& file, int line) {
    std::vector<Token> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
        } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
            break;
        } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
            std::size_t end = text.find("*/", pos + 2);
            if (end == std::string::npos) throw RcError(file, line, "unterminated comment");
            pos = end + 2;
        } else {
            out.push_back(lexToken(text, pos, file, line));
        }
    }
    return out;
}

// ---- Preprocessing reader ------------------------------------------------------------------

struct Macro {
    std::vector<Token> body;
};

class Reader {
public:
    Reader(const Options& options, std::vector<std::string>* dependencies)
        : options_(options), dependencies_(dependencies) {}

    void open(const std::string& path, const std::string& fromFile, int fromLine, bool headerOnly) {
        if (files_.size() > 32) throw RcError(fromFile, fromLine, "#include nested too deeply");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (fromFile.empty()) throw RcError(path, 0, "cannot open file");
            throw RcError(fromFile, fromLine, "cannot open include file '" + path + "'");
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto f = std::make_unique<File>();
        f->path = path;
        f->text = ss.str();
        f->headerOnly = headerOnly;
        f->conditionBase = conditions_.size();
        files_.push_back(std::move(f));
        dependencies_->push_back(fs::absolute(path).lexically_normal().string());
    }

    const std::string& currentFile() const {
        return files_.empty() ? lastFile_ : files_.back()->path;
    }
    int currentLine() const { return files_.empty() ? lastLine_ : files_.back()->line; }

    // Folder of the file being read (for image paths).
    std::string currentFolder() const { return fs::path(currentFile()).parent_path().string(); }

    // The next token after macro expansion.
    Token next() {
        for (;;) {
            Token t;
            if (!pending_.empty()) {
                t = pending_.front();
                pending_.pop_front();
            } else {
                t = raw();
            }
            if (t.kind == Kind::Ident) {
                auto it = macros_.find(t.text);
                if (it != macros_.end()) {
                    if (t.depth > 64)
                        throw RcError(t.file, t.line, "macro '" + t.text + "' expands itself");
                    std::vector<Token> body = it->second.body;
                    for (auto b = body.rbegin(); b != body.rend(); ++b) {
                        Token copy = *b;
                        copy.file = t.file;
                        copy.line = t.line;
                        copy.depth = t.depth + 1;
                        pending_.push_front(copy);
                    }
                    continue;
                }
            }
            return t;
        }
    }

    void pushBack(const Token& t) { pending_.push_front(t); }

private:
    struct File {
        std::string path;
        std::string text;
        std::size_t pos = 0;
        int line = 1;
        bool lineStart = true;
        bool headerOnly = false;
        std::size_t conditionBase = 0;
    };
    struct Condition {
        bool active; // this branch is being read
        bool taken;  // some branch of this #if was read
        bool parentActive;
        bool sawElse;
        int line;
    };

    bool active() const { return conditions_.empty() || conditions_.back().active; }

    // The next token from the files, directives handled.
    Token raw() {
        for (;;) {
            if (files_.empty()) {
                Token end;
                end.file = lastFile_;
                end.line = lastTokenLine_ ? lastTokenLine_ : lastLine_;
                return end;
            }
            File& f = *files_.back();
            if (f.pos >= f.text.size()) {
                if (conditions_.size() > f.conditionBase)
                    throw RcError(f.path, conditions_.back().line, "#if without #endif");
                lastFile_ = f.path;
                lastLine_ = f.line;
                files_.pop_back();
                continue;
            }
            char c = f.text[f.pos];
            if (c == '\n') {
                ++f.pos;
                ++f.line;
                f.lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++f.pos;
                continue;
            }
            if (f.lineStart && c == '#') {
                directive(f);
                continue;
            }
            if (f.lineStart && (!active() || f.headerOnly)) {
                skipLine(f);
                continue;
            }
            f.lineStart = false;
            if (c == '/' && f.pos + 1 < f.text.size() && f.text[f.pos + 1] == '/') {
                skipLine(f);
                continue;
            }
            if (c == '/' && f.pos + 1 < f.text.size() && f.text[f.pos + 1] == '*') {
                int startLine = f.line;
                std::size_t end = f.text.find("*/", f.pos + 2);
                if (end == std::string::npos)
                    throw RcError(f.path, startLine, "unterminated comment");
                f.line +=
                    static_cast<int>(std::count(f.text.begin() + static_cast<long>(f.pos),
                                                f.text.begin() + static_cast<long>(end), '\n'));
                f.pos = end + 2;
                continue;
            }
            Token t = lexToken(f.text, f.pos, f.path, f.line);
            if (files_.size() == 1) lastTokenLine_ = t.line;
            return t;
        }
    }

    void skipLine(File& f) {
        std::size_t end = f.text.find('\n', f.pos);
        f.pos = end == std::string::npos ? f.text.size() : end;
    }

    void directive(File& f) {
        int line = f.line;
        // The directive's text up to the line end; a backslash at the end continues it.
        std::string text;
        ++f.pos;
        while (f.pos < f.text.size()) {
            char c = f.text[f.pos];
            if (c == '\\' && f.pos + 1 < f.text.size() &&
                (f.text[f.pos + 1] == '\n' ||
                 (f.text[f.pos + 1] == '\r' && f.pos + 2 < f.text.size() &&
                  f.text[f.pos + 2] == '\n'))) {
                f.pos += f.text[f.pos + 1] == '\r' ? 3 : 2;
                ++f.line;
                text += ' ';
                continue;
            }
            if (c == '\n') break;
            text += c;
            ++f.pos;
        }
        std::size_t p = 0;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        std::size_t nameEnd = p;
        while (nameEnd < text.size() && isIdentChar(text[nameEnd]))
            ++nameEnd;
        std::string name = text.substr(p, nameEnd - p);
        std::string rest = text.substr(nameEnd);

        if (name == "if" || name == "ifdef" || name == "ifndef") {
            bool parent = active();
            bool value = false;
            if (parent) {
                if (name == "if")
                    value = evaluateCondition(rest, f.path, line);
                else
                    value =
                        (macros_.count(singleName(rest, f.path, line)) != 0) == (name == "ifdef");
            }
            conditions_.push_back({parent && value, value, parent, false, line});
            return;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            if (conditions_.size() <= f.conditionBase)
                throw RcError(f.path, line, "#" + name + " without #if");
            Condition& c = conditions_.back();
            if (name == "endif") {
                conditions_.pop_back();
                return;
            }
            if (c.sawElse) throw RcError(f.path, line, "#" + name + " after #else");
            if (name == "else") {
                c.sawElse = true;
                c.active = c.parentActive && !c.taken;
                c.taken = true;
                return;
            }
            bool value = c.parentActive && !c.taken && evaluateCondition(rest, f.path, line);
            c.active = value;
            c.taken = c.taken || value;
            return;
        }
        if (!active()) return;
        if (name.empty()) {
            if (rest.find_first_not_of(" \t\r") != std::string::npos)
                throw RcError(f.path, line, "bad preprocessor line");
            return;
        }
        if (name == "include") {
            include(rest, f.path, line);
            return;
        }
        if (name == "define") {
            define(rest, f, line);
            return;
        }
        if (name == "undef") {
            macros_.erase(singleName(rest, f.path, line));
            return;
        }
        if (name == "pragma") return;
        if (name == "error") throw RcError(f.path, line, "#error" + rest);
        throw RcError(f.path, line, "unknown preprocessor directive '#" + name + "'");
    }

    std::string singleName(const std::string& rest, const std::string& file, int line) {
        std::vector<Token> tokens = lexLine(rest, file, line);
        if (tokens.size() != 1 || tokens[0].kind != Kind::Ident)
            throw RcError(file, line, "a name expected");
        return tokens[0].text;
    }

    void include(const std::string& rest, const std::string& file, int line) {
        std::size_t p = rest.find_first_not_of(" \t");
        if (p == std::string::npos) throw RcError(file, line, "#include without a file name");
        char opener = rest[p];
        char close = opener == '<' ? '>' : '"';
        if (opener != '"' && opener != '<')
            throw RcError(file, line, "#include expects \"file\" or <file>");
        std::size_t end = rest.find(close, p + 1);
        if (end == std::string::npos) throw RcError(file, line, "#include: unterminated file name");
        std::string name = rest.substr(p + 1, end - p - 1);
        std::vector<std::string> folders;
        if (opener == '"') folders.push_back(fs::path(file).parent_path().string());
        folders.insert(folders.end(), options_.includeDirs.begin(), options_.includeDirs.end());
        for (const std::string& folder : folders) {
            fs::path candidate = folder.empty() ? fs::path(name) : fs::path(folder) / name;
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) {
                std::string ext = upper(candidate.extension().string());
                bool headerOnly = ext == ".H" || ext == ".HPP" || ext == ".C";
                open(candidate.string(), file, line, headerOnly);
                return;
            }
        }
        // System headers (<windows.h>, ...) are built in.
        if (opener == '<') return;
        throw RcError(file, line, "cannot find include file '" + name + "'");
    }

    void define(const std::string& rest, File& f, int line) {
        std::size_t p = rest.find_first_not_of(" \t");
        if (p == std::string::npos || !isIdentStart(rest[p]))
            throw RcError(f.path, line, "#define without a name");
        std::size_t e = p;
        while (e < rest.size() && isIdentChar(rest[e]))
            ++e;
        std::string name = rest.substr(p, e - p);
        if (e < rest.size() && rest[e] == '(') {
            // Function-like macros belong to C++ headers; the resources never use them.
            if (f.headerOnly) return;
            throw RcError(f.path, line, "macros with parameters are not supported");
        }
        Macro m;
        try {
            m.body = lexLine(rest.substr(e), f.path, line);
        } catch (const RcError&) {
            if (f.headerOnly) return; // a C++ definition we do not need (a character literal, ...)
            throw;
        }
        macros_[name] = m;
    }

    bool evaluateCondition(const std::string& rest, const std::string& file, int line) {
        std::vector<Token> raw = lexLine(rest, file, line);
        // "defined X" and "defined(X)" before expansion.
        std::vector<Token> tokens;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].kind == Kind::Ident && raw[i].text == "defined") {
                std::size_t j = i + 1;
                bool paren = j < raw.size() && raw[j].text == "(";
                if (paren) ++j;
                if (j >= raw.size() || raw[j].kind != Kind::Ident)
                    throw RcError(file, line, "defined needs a name");
                Token v;
                v.kind = Kind::Number;
                v.value = macros_.count(raw[j].text) ? 1 : 0;
                v.file = file;
                v.line = line;
                tokens.push_back(v);
                i = j;
                if (paren) {
                    if (i + 1 >= raw.size() || raw[i + 1].text != ")")
                        throw RcError(file, line, "defined( without )");
                    ++i;
                }
                continue;
            }
            expandInto(raw[i], tokens, 0);
        }
        std::size_t pos = 0;
        long v = conditionExpr(tokens, pos, file, line, 0);
        if (pos != tokens.size()) throw RcError(file, line, "bad #if expression");
        return v != 0;
    }

    void expandInto(const Token& t, std::vector<Token>& out, int depth) {
        auto it = t.kind == Kind::Ident ? macros_.find(t.text) : macros_.end();
        if (it == macros_.end()) {
            out.push_back(t);
            return;
        }
        if (depth > 64) throw RcError(t.file, t.line, "macro '" + t.text + "' expands itself");
        for (Token b : it->second.body) {
            b.file = t.file;
            b.line = t.line;
            expandInto(b, out, depth + 1);
        }
    }

    // #if arithmetic: binary operators by precedence level (0 = ||).
    long conditionExpr(const std::vector<Token>& t, std::size_t& pos, const std::string& file,
                       int line, int level) {
        static const std::vector<std::vector<std::string>> levels = {
            {"||"},       {"&&"},     {"|"},     {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
            {"<<", ">>"}, {"+", "-"}, {"*", "/"}};
        if (level == static_cast<int>(levels.size())) return conditionUnary(t, pos, file, line);
        long a = conditionExpr(t, pos, file, line, level + 1);
        for (;;) {
            if (pos >= t.size() || t[pos].kind != Kind::Punct) return a;
            const auto& ops = levels[static_cast<std::size_t>(level)];
            std::string op = t[pos].text;
            if (std::find(ops.begin(), ops.end(), op) == ops.end()) return a;
            ++pos;
            long b = conditionExpr(t, pos, file, line, level + 1);
            if (op == "||")
                a = a || b;
            else if (op == "&&")
                a = a && b;
            else if (op == "|")
                a = a | b;
            else if (op == "&")
                a = a & b;
            else if (op == "==")
                a = a == b;
            else if (op == "!=")
                a = a != b;
            else if (op == "<")
                a = a < b;
            else if (op == ">")
                a = a > b;
            else if (op == "<=")
                a = a <= b;
            else if (op == ">=")
                a = a >= b;
            else if (op == "<<")
                a = a << (b & 31);
            else if (op == ">>")
                a = a >> (b & 31);
            else if (op == "+")
                a = a + b;
            else if (op == "-")
                a = a - b;
            else if (op == "*")
                a = a * b;
            else if (op == "/") {
                if (b == 0) throw RcError(file, line, "division by zero");
                a = a / b;
            }
        }
    }

    long conditionUnary(const std::vector<Token>& t, std::size_t& pos, const std::string& file,
                        int line) {
        if (pos >= t.size()) throw RcError(file, line, "bad #if expression");
        const Token& tok = t[pos++];
        if (tok.kind == Kind::Number) return tok.value;
        if (tok.kind == Kind::Ident) return 0; // an unknown name is 0
        if (tok.text == "!") return !conditionUnary(t, pos, file, line);
        if (tok.text == "-") return -conditionUnary(t, pos, file, line);
        if (tok.text == "~") return ~conditionUnary(t, pos, file, line);
        if (tok.text == "(") {
            long v = conditionExpr(t, pos, file, line, 0);
            if (pos >= t.size() || t[pos].text != ")")
                throw RcError(file, line, "missing ) in #if");
            ++pos;
            return v;
        }
        throw RcError(file, line, "bad #if expression");
    }

    const Options& options_;
    std::vector<std::string>* dependencies_;
    std::vector<std::unique_ptr<File>> files_;
    std::vector<Condition> conditions_;
    std::map<std::string, Macro> macros_;
    std::deque<Token> pending_;
    std::string lastFile_;
    int lastLine_ = 0;
    int lastTokenLine_ = 0; // of the main file, for faults at its end
};

// ---- Resource model ------------------------------------------------------------------------

struct Name {
    bool numeric = false;
    unsigned number = 0;
    std::string text; // upper-case
    std::string shown() const { return numeric ? std::to_string(number) : text; }
    bool operator<(const Name& o) const {
        return numeric != o.numeric ? numeric < o.numeric
               : numeric            ? number < o.number
                                    : text < o.text;
    }
};

struct MenuItem {
    std::string text;
    unsigned id = 0;
    unsigned flags = 0;
    std::vector<MenuItem> items;
};

struct Menu {
    Name name;
    std::vector<MenuItem> items;
};

struct Control {
    std::string className;
    std::string text;
    unsigned id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    Name name;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool hasCaption = false, hasClass = false, hasMenu = false, hasFont = false;
    std::string caption, className, menuName, faceName;
    int pointSize = 0;
    std::vector<Control> controls;
};

struct Image {
    Name name;
    std::vector<unsigned char> bytes;
    int hotspotX = 0, hotspotY = 0;
};

struct Resources {
    std::map<unsigned, std::string> strings;
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
    std::vector<Image> bitmaps, cursors, icons;
};

constexpr unsigned kMenuGrayed = 0x0001, kMenuInactive = 0x0002, kMenuChecked = 0x0008,
                   kMenuPopup = 0x0010, kMenuBarBreak = 0x0020, kMenuBreak = 0x0040,
                   kMenuSeparator = 0x0800, kMenuHelp = 0x4000;

// ---- Parser --------------------------------------------------------------------------------

class Parser {
public:
    Parser(Reader& reader, Resources& out) : in_(reader), out_(out) {}

    void run() {
        for (;;) {
            Token t = in_.next();
            if (t.kind == Kind::End) return;
            if (t.kind == Kind::Ident && sameWord(t.text, "STRINGTABLE")) {
                stringTable();
                continue;
            }
            Name name = resourceName(t);
            Token type = in_.next();
            if (type.kind != Kind::Ident)
                fail(type, "a resource type expected after '" + name.shown() + "'");
            std::string kind = upper(type.text);
            if (kind == "MENU")
                menu(name, type);
            else if (kind == "DIALOG")
                dialog(name, type);
            else if (kind == "BITMAP")
                image(name, type, out_.bitmaps, false);
            else if (kind == "CURSOR")
                image(name, type, out_.cursors, true);
            else if (kind == "ICON")
                image(name, type, out_.icons, false);
            else
                fail(type, "unknown resource type '" + type.text + "'");
        }
    }

private:
    [[noreturn]] void fail(const Token& t, const std::string& message) {
        throw RcError(t.file, t.line, message);
    }

    bool isPunct(const Token& t, const char* p) { return t.kind == Kind::Punct && t.text == p; }
    bool isWord(const Token& t, const char* w) {
        return t.kind == Kind::Ident && sameWord(t.text, w);
    }

    Token peek() {
        Token t = in_.next();
        in_.pushBack(t);
        return t;
    }

    void expectPunct(const char* p, const char* what) {
        Token t = in_.next();
        if (!isPunct(t, p)) fail(t, std::string("'") + p + "' expected " + what);
    }

    bool optionalComma() {
        if (isPunct(peek(), ",")) {
            in_.next();
            return true;
        }
        return false;
    }

    void skipMemoryOptions() {
        static const char* options[] = {"PRELOAD",     "LOADONCALL", "MOVEABLE", "FIXED",
                                        "DISCARDABLE", "PURE",       "IMPURE",   "NONDISCARDABLE",
                                        "SHARED",      "NONSHARED"};
        for (;;) {
            Token t = peek();
            bool known = false;
            for (const char* o : options)
                known = known || isWord(t, o);
            if (!known) return;
            in_.next();
        }
    }

    void beginBlock(const char* what) {
        Token t = in_.next();
        if (!isPunct(t, "{") && !isWord(t, "BEGIN")) fail(t, std::string("BEGIN expected ") + what);
    }

    bool atEnd() {
        Token t = peek();
        if (t.kind == Kind::End) fail(t, "END missing at the end of the file");
        if (isPunct(t, "}") || isWord(t, "END")) {
            in_.next();
            return true;
        }
        return false;
    }

    Name resourceName(const Token& t) {
        Name n;
        if (t.kind == Kind::Number) {
            if (t.value < 0 || t.value > 0xFFFF) fail(t, "resource number out of range");
            n.numeric = true;
            n.number = static_cast<unsigned>(t.value);
        } else if (t.kind == Kind::Ident || t.kind == Kind::String) {
            if (t.text.empty()) fail(t, "empty resource name");
            n.text = upper(t.text);
        } else {
            fail(t, "a resource name expected, found '" + t.text + "'");
        }
        return n;
    }

    // ---- expressions

    long primary() {
        Token t = in_.next();
        if (t.kind == Kind::Number) return t.value;
        if (t.kind == Kind::Ident) {
            long v = 0;
            if (builtinValue(t.text, &v)) return v;
            fail(t, "unknown name '" + t.text + "'");
        }
        if (isPunct(t, "-")) return -primary();
        if (isPunct(t, "~") || isWord(t, "NOT")) return ~primary();
        if (isPunct(t, "(")) {
            long v = expression();
            expectPunct(")", "to close the expression");
            return v;
        }
        if (t.kind == Kind::End) fail(t, "a number expected at the end of the file");
        fail(t, "a number expected, found '" + t.text + "'");
    }

    long term() {
        long v = primary();
        for (;;) {
            Token t = peek();
            if (isPunct(t, "*")) {
                in_.next();
                v *= primary();
            } else if (isPunct(t, "/")) {
                in_.next();
                long d = primary();
                if (d == 0) fail(t, "division by zero");
                v /= d;
            } else {
                return v;
            }
        }
    }

    long sum() {
        long v = term();
        for (;;) {
            Token t = peek();
            if (isPunct(t, "+")) {
                in_.next();
                v += term();
            } else if (isPunct(t, "-")) {
                in_.next();
                v -= term();
            } else {
                return v;
            }
        }
    }

    long conjunction() {
        long v = sum();
        while (isPunct(peek(), "&")) {
            in_.next();
            v &= sum();
        }
        return v;
    }

    long expression() {
        long v = conjunction();
        while (isPunct(peek(), "|")) {
            in_.next();
            v |= conjunction();
        }
        return v;
    }

    // A style: terms joined by '|' added to the defaults; "NOT x" takes x away.
    std::uint32_t style(std::uint32_t defaults) {
        std::uint32_t v = defaults;
        for (;;) {
            if (isWord(peek(), "NOT")) {
                in_.next();
                v &= ~static_cast<std::uint32_t>(conjunction());
            } else {
                v |= static_cast<std::uint32_t>(conjunction());
            }
            if (!isPunct(peek(), "|")) return v;
            in_.next();
        }
    }

    unsigned id() {
        Token at = peek();
        long v = expression();
        if (v < -32768 || v > 0xFFFF) fail(at, "id " + std::to_string(v) + " out of range");
        return static_cast<unsigned>(v) & 0xFFFF;
    }

    int coordinate() {
        Token at = peek();
        long v = expression();
        if (v < -32768 || v > 32767) fail(at, "coordinate " + std::to_string(v) + " out of range");
        return static_cast<int>(v);
    }

    std::string text(const char* what) {
        Token t = in_.next();
        if (t.kind != Kind::String)
            fail(t, std::string("a text in double quotes expected ") + what);
        return t.text;
    }

    // ---- STRINGTABLE

    void stringTable() {
        skipMemoryOptions();
        beginBlock("after STRINGTABLE");
        while (!atEnd()) {
            Token at = peek();
            long v = expression();
            if (v < 0 || v > 0xFFFF) fail(at, "string id " + std::to_string(v) + " out of range");
            optionalComma();
            std::string s = text("after the string id");
            if (!out_.strings.emplace(static_cast<unsigned>(v), s).second)
                fail(at, "string id " + std::to_string(v) + " defined twice");
        }
    }

    // ---- MENU

    void checkUnique(const Name& name, const std::set<Name>& seen, const Token& at,
                     const char* kind) {
        if (seen.count(name)) fail(at, std::string(kind) + " '" + name.shown() + "' defined twice");
    }

    void menu(const Name& name, const Token& at) {
        checkUnique(name, menuNames_, at, "menu");
        menuNames_.insert(name);
        skipMemoryOptions();
        Menu m;
        m.name = name;
        beginBlock("after MENU");
        menuItems(m.items);
        out_.menus.push_back(std::move(m));
    }

    unsigned menuOptions() {
        unsigned flags = 0;
        for (;;) {
            Token t = peek();
            if (isPunct(t, ",")) {
                in_.next();
                continue;
            }
            if (isWord(t, "GRAYED"))
                flags |= kMenuGrayed;
            else if (isWord(t, "INACTIVE"))
                flags |= kMenuInactive;
            else if (isWord(t, "CHECKED"))
                flags |= kMenuChecked;
            else if (isWord(t, "MENUBREAK"))
                flags |= kMenuBreak;
            else if (isWord(t, "MENUBARBREAK"))
                flags |= kMenuBarBreak;
            else if (isWord(t, "HELP"))
                flags |= kMenuHelp;
            else
                return flags;
            in_.next();
        }
    }

    void menuItems(std::vector<MenuItem>& items) {
        while (!atEnd()) {
            Token t = in_.next();
            MenuItem item;
            if (isWord(t, "POPUP")) {
                item.text = text("after POPUP");
                item.flags = kMenuPopup | menuOptions();
                beginBlock("after the POPUP line");
                menuItems(item.items);
            } else if (isWord(t, "MENUITEM")) {
                if (isWord(peek(), "SEPARATOR")) {
                    in_.next();
                    item.flags = kMenuSeparator;
                } else {
                    item.text = text("after MENUITEM");
                    expectPunct(",", "between the item text and its id");
                    item.id = id();
                    item.flags = menuOptions();
                }
            } else {
                fail(t, "POPUP, MENUITEM or END expected, found '" + t.text + "'");
            }
            items.push_back(std::move(item));
        }
    }

    // ---- DIALOG

    void dialog(const Name& name, const Token& at) {
        checkUnique(name, dialogNames_, at, "dialog");
        dialogNames_.insert(name);
        skipMemoryOptions();
        Dialog d;
        d.name = name;
        d.x = coordinate();
        expectPunct(",", "after the dialog's x");
        d.y = coordinate();
        expectPunct(",", "after the dialog's y");
        d.cx = coordinate();
        expectPunct(",", "after the dialog's width");
        d.cy = coordinate();
        bool hasStyle = false;
        std::uint32_t given = 0;
        for (;;) {
            Token t = peek();
            if (isPunct(t, "{") || isWord(t, "BEGIN")) break;
            in_.next();
            if (isWord(t, "STYLE")) {
                hasStyle = true;
                given = style(0);
            } else if (isWord(t, "EXSTYLE")) {
                d.exStyle = style(0);
            } else if (isWord(t, "CAPTION")) {
                d.hasCaption = true;
                d.caption = text("after CAPTION");
            } else if (isWord(t, "CLASS")) {
                Token c = in_.next();
                if (c.kind != Kind::String && c.kind != Kind::Ident)
                    fail(c, "a class name expected after CLASS");
                d.hasClass = true;
                d.className = c.text;
            } else if (isWord(t, "FONT")) {
                Token sizeAt = peek();
                long size = expression();
                if (size <= 0 || size > 144) fail(sizeAt, "font size out of range");
                d.pointSize = static_cast<int>(size);
                expectPunct(",", "between the font size and its face");
                d.faceName = text("for the font face");
                d.hasFont = true;
            } else if (isWord(t, "MENU")) {
                Token m = in_.next();
                Name menuName = resourceName(m);
                d.hasMenu = true;
                d.menuName =
                    menuName.numeric ? "#" + std::to_string(menuName.number) : menuName.text;
            } else if (t.kind == Kind::End) {
                fail(t, "BEGIN expected after the DIALOG line");
            } else {
                fail(t, "unknown dialog statement '" + t.text + "'");
            }
        }
        d.style = (hasStyle ? given : kDefaultDialogStyle) | (d.hasCaption ? kCaption : 0u) |
                  (d.hasFont ? kSetFont : 0u);
        beginBlock("after the dialog's statements");
        while (!atEnd())
            d.controls.push_back(control());
        out_.dialogs.push_back(std::move(d));
    }

    struct ShortForm {
        const char* keyword;
        const char* className;
        std::uint32_t defaults; // beside WS_CHILD | WS_VISIBLE
        bool hasText;
    };

    Control control() {
        static const ShortForm forms[] = {
            {"LTEXT", "STATIC", 0x00u | kGroup, true},
            {"RTEXT", "STATIC", 0x02u | kGroup, true},
            {"CTEXT", "STATIC", 0x01u | kGroup, true},
            {"PUSHBUTTON", "BUTTON", 0x00u | kTabStop, true},
            {"DEFPUSHBUTTON", "BUTTON", 0x01u | kTabStop, true},
            {"CHECKBOX", "BUTTON", 0x02u | kTabStop, true},
            {"AUTOCHECKBOX", "BUTTON", 0x03u | kTabStop, true},
            {"RADIOBUTTON", "BUTTON", 0x04u | kTabStop, true},
            {"AUTORADIOBUTTON", "BUTTON", 0x09u | kTabStop, true},
            {"GROUPBOX", "BUTTON", 0x07u, true},
            {"EDITTEXT", "EDIT", 0x00u | kBorder | kTabStop, false},
            {"LISTBOX", "LISTBOX", 0x01u | kBorder, false},
            {"COMBOBOX", "COMBOBOX", 0x01u | kTabStop, false},
            {"SCROLLBAR", "SCROLLBAR", 0x00u, false},
        };
        Token t = in_.next();
        Control c;
        if (isWord(t, "CONTROL")) {
            c.text = controlText();
            expectPunct(",", "after the control text");
            c.id = id();
            expectPunct(",", "after the control id");
            Token cls = in_.next();
            if (cls.kind != Kind::String && cls.kind != Kind::Ident)
                fail(cls, "a class name expected in CONTROL");
            c.className = standardClass(cls.text);
            expectPunct(",", "after the control class");
            c.style = style(kChildVisible);
            expectPunct(",", "after the control style");
            position(c);
            if (optionalComma()) c.exStyle = style(0);
            return c;
        }
        if (isWord(t, "ICON")) {
            c.className = "STATIC";
            c.text = controlText();
            expectPunct(",", "after the icon name");
            c.id = id();
            expectPunct(",", "after the control id");
            c.x = coordinate();
            expectPunct(",", "after x");
            c.y = coordinate();
            c.style = kChildVisible | 0x03u;
            if (optionalComma()) {
                c.cx = coordinate();
                expectPunct(",", "after the width");
                c.cy = coordinate();
                if (optionalComma()) c.style = style(c.style);
            }
            return c;
        }
        for (const ShortForm& form : forms) {
            if (!isWord(t, form.keyword)) continue;
            c.className = form.className;
            if (form.hasText) {
                c.text = controlText();
                expectPunct(",", "after the control text");
            }
            c.id = id();
            expectPunct(",", "after the control id");
            position(c);
            c.style = kChildVisible | form.defaults;
            if (optionalComma()) {
                c.style = style(c.style);
                if (optionalComma()) c.exStyle = style(0);
            }
            return c;
        }
        if (t.kind == Kind::End) fail(t, "END missing at the end of the file");
        fail(t, "unknown control '" + t.text + "'");
    }

    void position(Control& c) {
        c.x = coordinate();
        expectPunct(",", "after x");
        c.y = coordinate();
        expectPunct(",", "after y");
        c.cx = coordinate();
        expectPunct(",", "after the width");
        c.cy = coordinate();
    }

    // A control's text: a quoted text, or a resource name/number (icons, bitmaps).
    std::string controlText() {
        Token t = peek();
        if (t.kind == Kind::String) {
            in_.next();
            return t.text;
        }
        if (t.kind == Kind::Number) {
            in_.next();
            return "#" + std::to_string(t.value & 0xFFFF);
        }
        if (t.kind == Kind::Ident) {
            in_.next();
            return upper(t.text);
        }
        fail(t, "a control text expected");
    }

    static std::string standardClass(const std::string& name) {
        static const char* standard[] = {"BUTTON",  "EDIT",     "STATIC",
                                         "LISTBOX", "COMBOBOX", "SCROLLBAR"};
        for (const char* s : standard)
            if (upper(name) == s) return s;
        return name;
    }

    // ---- BITMAP, CURSOR, ICON

    void image(const Name& name, const Token& at, std::vector<Image>& list, bool cursor) {
        for (const Image& i : list)
            if (!(i.name < name) && !(name < i.name))
                fail(at, upper(at.text) + " '" + name.shown() + "' defined twice");
        std::string folder = in_.currentFolder();
        skipMemoryOptions();
        Token f = in_.next();
        if (f.kind != Kind::String && f.kind != Kind::Ident)
            fail(f, "a file name expected after " + upper(at.text));
        fs::path path = fs::path(f.text);
        if (path.is_relative() && !folder.empty()) path = fs::path(folder) / path;
        std::ifstream in(path, std::ios::binary);
        if (!in) fail(f, "cannot open image file '" + f.text + "'");
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        if (bytes.size() > (16u << 20)) fail(f, "image file '" + f.text + "' is too large");
        Image image;
        image.name = name;
        if (!classify(bytes, cursor, &image))
            fail(f, "'" + f.text + "' is not a BMP, XPM, ICO or CUR file");
        image.bytes = std::move(bytes);
        dependencies_.push_back(fs::absolute(path).lexically_normal().string());
        list.push_back(std::move(image));
    }

    // Recognises the file kind; for cursors reads the hotspot.
    static bool classify(const std::vector<unsigned char>& b, bool cursor, Image* image) {
        if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') return true;
        if (b.size() >= 22 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0) {
            if (cursor && b[2] == 2) {
                image->hotspotX = b[10] | (b[11] << 8);
                image->hotspotY = b[12] | (b[13] << 8);
            }
            return true;
        }
        std::string text(b.begin(), b.end());
        std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string::npos || text.compare(start, 9, "/* XPM */") != 0) return false;
        // The values line: "width height colours chars [x_hot y_hot]".
        std::size_t brace = text.find('{');
        std::size_t quote = brace == std::string::npos ? brace : text.find('"', brace);
        std::size_t close = quote == std::string::npos ? quote : text.find('"', quote + 1);
        if (close == std::string::npos) return false;
        std::istringstream values(text.substr(quote + 1, close - quote - 1));
        long w = 0, h = 0, colours = 0, chars = 0, hx = 0, hy = 0;
        if (!(values >> w >> h >> colours >> chars) || w <= 0 || h <= 0 || w > 4096 || h > 4096 ||
            colours <= 0 || chars <= 0 || chars > 8)
            return false;
        if (values >> hx >> hy) {
            if (hx < 0 || hy < 0 || hx >= w || hy >= h) return false;
            if (cursor) {
                image->hotspotX = static_cast<int>(hx);
                image->hotspotY = static_cast<int>(hy);
            }
        }
        return true;
    }

public:
    std::vector<std::string> dependencies_;

private:
    Reader& in_;
    Resources& out_;
    std::set<Name> menuNames_, dialogNames_;
};

// ---- Generator -----------------------------------------------------------------------------

std::string literal(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string nameLiteral(const Name& n) {
    return n.numeric ? "{nullptr, " + std::to_string(n.number) + "}"
                     : "{" + literal(n.text) + ", 0}";
}

std::string optionalText(bool present, const std::string& s) {
    return present ? literal(s) : "nullptr";
}

class Generator {
public:
    explicit Generator(const Resources& r) : r_(r) {}

    std::string run(const std::string& moduleName) {
        std::ostringstream o;
        o << "// Generated by tessarund_rc from " << moduleName << ".rc; do not edit.\n"
          << "#include \"platform/kernel/resource.h\"\n\nnamespace {\n\n";
        std::string strings = "nullptr";
        if (!r_.strings.empty()) {
            strings = "strings";
            o << "const rc::StringEntry strings[] = {\n";
            for (const auto& [id, text] : r_.strings)
                o << "    {" << id << ", " << literal(text) << "},\n";
            o << "};\n\n";
        }
        std::vector<std::string> menuVars;
        for (std::size_t i = 0; i < r_.menus.size(); ++i) {
            std::string base = "menu" + std::to_string(i);
            std::string items = menuItems(o, r_.menus[i].items, base);
            o << "const rc::MenuTemplate " << base << " = {" << items << ", "
              << r_.menus[i].items.size() << "};\n\n";
            menuVars.push_back(base);
        }
        std::string menus = table(o, "rc::MenuEntry", "menus", r_.menus.size(), [&](std::size_t i) {
            return "{" + nameLiteral(r_.menus[i].name) + ", &" + menuVars[i] + "}";
        });
        for (std::size_t i = 0; i < r_.dialogs.size(); ++i)
            dialog(o, r_.dialogs[i], "dialog" + std::to_string(i));
        std::string dialogs =
            table(o, "rc::DialogEntry", "dialogs", r_.dialogs.size(), [&](std::size_t i) {
                return "{" + nameLiteral(r_.dialogs[i].name) + ", &dialog" + std::to_string(i) +
                       "}";
            });
        std::string bitmaps = images(o, r_.bitmaps, "bitmap");
        std::string cursors = images(o, r_.cursors, "cursor");
        std::string icons = images(o, r_.icons, "icon");
        o << "const rc::ResourceModule module = {\n    " << literal(moduleName) << ",\n    "
          << strings << ", " << r_.strings.size() << ",\n    " << menus << ", " << r_.menus.size()
          << ",\n    " << dialogs << ", " << r_.dialogs.size() << ",\n    " << bitmaps << ", "
          << r_.bitmaps.size() << ",\n    " << cursors << ", " << r_.cursors.size() << ",\n    "
          << icons << ", " << r_.icons.size() << ",\n};\n\n"
          << "[[maybe_unused]] const HINSTANCE registered = rc::RegisterResourceModule(&module);\n"
          << "\n}  // namespace\n\n"
          << "// Registers the module (again) and returns its instance; calling it also keeps\n"
          << "// this file linked when it sits in a static library.\n"
          << "HINSTANCE " << registrationFunction(moduleName)
          << "() { return rc::RegisterResourceModule(&module); }\n";
        return o.str();
    }

    static std::string registrationFunction(const std::string& moduleName) {
        std::string id = "tessarundResources_";
        for (char c : moduleName)
            id += isIdentChar(c) ? c : '_';
        return id;
    }

private:
    template <typename F>
    std::string table(std::ostringstream& o, const char* type, const char* var, std::size_t n,
                      F entry) {
        if (n == 0) return "nullptr";
        o << "const " << type << " " << var << "[] = {\n";
        for (std::size_t i = 0; i < n; ++i)
            o << "    " << entry(i) << ",\n";
        o << "};\n\n";
        return var;
    }

    // Emits the arrays of a menu level (submenus first); returns the array's name.
    std::string menuItems(std::ostringstream& o, const std::vector<MenuItem>& items,
                          const std::string& base) {
        if (items.empty()) return "nullptr";
        std::vector<std::string> children;
        for (std::size_t i = 0; i < items.size(); ++i)
            children.push_back(items[i].flags & kMenuPopup
                                   ? menuItems(o, items[i].items, base + "_" + std::to_string(i))
                                   : "nullptr");
        o << "const rc::MenuItemTemplate " << base << "_items[] = {\n";
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MenuItem& m = items[i];
            o << "    {" << ((m.flags & kMenuSeparator) ? "nullptr" : literal(m.text)) << ", "
              << m.id << ", 0x" << std::hex << m.flags << std::dec << ", " << children[i] << ", "
              << m.items.size() << "},\n";
        }
        o << "};\n\n";
        return base + "_items";
    }

    void dialog(std::ostringstream& o, const Dialog& d, const std::string& base) {
        std::string items = "nullptr";
        if (!d.controls.empty()) {
            items = base + "_items";
            o << "const rc::DialogItemTemplate " << items << "[] = {\n";
            for (const Control& c : d.controls)
                o << "    {" << literal(c.className) << ", " << literal(c.text) << ", " << c.id
                  << ", 0x" << std::hex << c.style << ", 0x" << c.exStyle << std::dec << ", " << c.x
                  << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
            o << "};\n\n";
        }
        o << "const rc::DialogTemplate " << base << " = {0x" << std::hex << d.style << ", 0x"
          << d.exStyle << std::dec << ", " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy
          << ", " << optionalText(d.hasCaption, d.caption) << ", "
          << optionalText(d.hasClass, d.className) << ", " << optionalText(d.hasMenu, d.menuName)
          << ", " << d.pointSize << ", " << optionalText(d.hasFont, d.faceName) << ", " << items
          << ", " << d.controls.size() << "};\n\n";
    }

    std::string images(std::ostringstream& o, const std::vector<Image>& list,
                       const std::string& kind) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string base = kind + std::to_string(i);
            o << "const unsigned char " << base << "_bytes[] = {";
            const auto& b = list[i].bytes;
            for (std::size_t k = 0; k < b.size(); ++k) {
                if (k % 16 == 0) o << "\n   ";
                char buf[8];
                std::snprintf(buf, sizeof buf, " 0x%02x,", b[k]);
                o << buf;
            }
            o << "\n};\n";
            o << "const rc::ImageResource " << base << " = {" << base << "_bytes, sizeof " << base
              << "_bytes, " << list[i].hotspotX << ", " << list[i].hotspotY << "};\n\n";
        }
        std::string var = kind + "s";
        return table(o, "rc::ImageEntry", var.c_str(), list.size(), [&](std::size_t i) {
            return "{" + nameLiteral(list[i].name) + ", &" + kind + std::to_string(i) + "}";
        });
    }

    const Resources& r_;
};

} // namespace

bool builtinValue(const std::string& name, long* value) {
    auto it = builtins().find(name);
    if (it == builtins().end()) return false;
    *value = it->second;
    return true;
}

Output compileFile(const std::string& path, const Options& options) {
    Output out;
    Resources resources;
    Reader reader(options, &out.dependencies);
    reader.open(path, "", 0, false);
    Parser parser(reader, resources);
    parser.run();
    out.dependencies.insert(out.dependencies.end(), parser.dependencies_.begin(),
                            parser.dependencies_.end());
    std::string name = options.moduleName;
    if (name.empty()) name = fs::path(path).stem().string();
    out.source = Generator(resources).run(name);
    return out;
}

} // namespace rcc
