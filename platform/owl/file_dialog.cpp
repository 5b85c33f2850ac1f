// TFileDialog: directory and file lists, and the rule for accepting a name.
#include "platform/owl/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// clang-format off
DEFINE_RESPONSE_TABLE(TFileDialog, TDialog)
    RESPONSE(ID_FIRST + ID_FNAME, HandleFName),
    RESPONSE(ID_FIRST + ID_FLIST, HandleFList),
    RESPONSE(ID_FIRST + ID_DLIST, HandleDList),
END_RESPONSE_TABLE;
// clang-format on

namespace {

// Size of the name field's buffer, including the terminating zero.
constexpr int kNameBuffer = 1024;

std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool hasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Case-insensitive match with '*' and '?'.
bool matchOne(const char* pattern, const char* name) {
    // A '*' tries the rest of the pattern at each remaining position, the end of the name
    // included, so it also matches nothing: "*.txt" fits "a.txt" by skipping one character. Both
    // strings must end together, so "a" does not fit "ab".
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* n = name;; ++n) {
                if (matchOne(pattern + 1, n)) return true;
                if (!*n) return false;
            }
        }
        if (!*name) return false;
        if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                                   std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
    return *name == 0;
}

// A pattern may hold several alternatives separated by ';'.
bool matches(const std::string& pattern, const std::string& name) {
    std::size_t start = 0;
    // The limit is inclusive so that the last alternative, which has no ';' after it, is handled;
    // end + 1 then passes the size and stops the loop. Empty alternatives, as in "*.c;;*.h", match
    // nothing.
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        std::string one = trimmed(pattern.substr(start, end - start));
        if (!one.empty() && matchOne(one.c_str(), name.c_str())) return true;
        start = end + 1;
    }
    return false;
}

// The characters the old platform refused in names, and control characters.
bool validFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (unsigned char c : name) {
        // The test for control characters must come first: strchr would find a zero byte at the
        // end of its own list.
        if (c < 0x20 || std::strchr("\"<>|:", c)) return false;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::string normalized(const std::string& path) {
    std::string s = fs::path(path).lexically_normal().string();
    // Normalizing "/a/b/.." gives "/a/", which becomes "/a". The root "/" keeps its slash.
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s.empty() ? "." : s;
}

// The directory the last file dialog of the run listed.
std::string& lastDirectory() {
    // One string shared by the dialogs of the run: UpdateListBoxes writes it and SetupWindow reads
    // it as a starting point.
    static std::string last;
    return last;
}

std::string joined(const std::string& dir, const std::string& name) {
    // An absolute name replaces the directory instead of being appended to it.
    if (!name.empty() && name[0] == '/') return name;
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

} // namespace

TFileDialog::TFileDialog(TWindowsObject* parent, int resourceId, LPSTR filePath, TModule* module,
                         int filePathSize)
    : TDialog(parent, resourceId, module), FilePath(filePath),
      FilePathSize(std::max(1, filePathSize)) {}

void TFileDialog::SetupWindow() {
    TDialog::SetupWindow();
    std::string entry = FilePath ? slashes(trimmed(FilePath)) : std::string();
    // An empty path acts like the pattern "*", which lists the starting directory in full.
    if (entry.empty()) entry = "*";
    std::string dir, pattern = entry, shownName;
    if (isDirectory(entry)) {
        dir = entry;
        pattern = "*";
    } else if (std::size_t cut = entry.find_last_of('/'); cut != std::string::npos) {
        // A slash at position 0 means the root, where substr would give an empty directory.
        dir = cut == 0 ? "/" : entry.substr(0, cut);
        pattern = entry.substr(cut + 1);
        if (pattern.empty()) pattern = "*";
    }
    // A plain name: shown in the name field, its extension makes the pattern.
    if (!hasWildcards(pattern)) {
        // For "data/brief.txt" the directory is "data", the field shows "brief.txt" and the list
        // uses "*.txt". A dot at position 0 does not count as an extension, so ".profile" gives
        // "*".
        shownName = pattern;
        std::size_t dot = pattern.find_last_of('.');
        pattern = dot != std::string::npos && dot > 0 ? "*" + pattern.substr(dot) : "*";
    }
    // An extension set beforehand is kept. Otherwise "*.txt" yields ".txt", while "*.*" or a list
    // with ';' yields none, since neither names a single extension. The size test leaves room for
    // the terminating zero.
    if (!Extension[0]) {
        std::size_t dot = pattern.find_last_of('.');
        if (dot != std::string::npos && pattern.find(';') == std::string::npos) {
            std::string ext = pattern.substr(dot);
            if (!hasWildcards(ext) && ext.size() < MAXEXT)
                std::memcpy(Extension, ext.c_str(), ext.size() + 1);
        }
    }
    // Without a directory of its own the dialog starts where the last one of the run was
    // left, else in the current directory.
    std::error_code ec;
    if (dir.empty() && isDirectory(lastDirectory())) dir = lastDirectory();
    // Also catches a directory from the given path that does not exist.
    if (dir.empty() || !isDirectory(dir)) dir = fs::current_path(ec).string();
    directory_ = normalized(fs::absolute(dir, ec).string());
    pattern_ = pattern;
    // One less than the buffer CanClose reads into, leaving room for the terminating zero.
    SendDlgItemMessage(HWindow, ID_FNAME, CB_LIMITTEXT, kNameBuffer - 1, 0);
    UpdateListBoxes();
    SetDlgItemText(HWindow, ID_FNAME, shownName.empty() ? pattern_.c_str() : shownName.c_str());
}

BOOL TFileDialog::UpdateListBoxes() {
    std::error_code ec;
    fs::directory_iterator it(directory_, ec);
    // Returns before the lists, the path field and lastDirectory() are touched, so a directory
    // that cannot be opened leaves the display as it was.
    if (ec) return FALSE;
    std::vector<std::string> files, dirs;
    for (const fs::directory_entry& e : it) {
        std::string name = e.path().filename().string();
        // Hidden entries stay out of the lists (they can still be typed).
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        // Directories are listed whatever the pattern is; it filters only the files.
        if (e.is_directory(kindError))
            dirs.push_back(name);
        else if (matches(pattern_, name))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    // The template may leave out either list; the other one is still filled.
    if (GetDlgItem(HWindow, ID_FLIST)) {
        SendDlgItemMessage(HWindow, ID_FLIST, LB_RESETCONTENT, 0, 0);
        for (const std::string& f : files)
            SendDlgItemMessage(HWindow, ID_FLIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(f.c_str()));
    }
    if (GetDlgItem(HWindow, ID_DLIST)) {
        SendDlgItemMessage(HWindow, ID_DLIST, LB_RESETCONTENT, 0, 0);
        // The root has no parent to go up to.
        if (directory_ != "/")
            SendDlgItemMessage(HWindow, ID_DLIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>("[..]"));
        for (const std::string& d : dirs) {
            // The brackets mark directories, and selectedDirectory strips them again, so both
            // places must use the same form.
            std::string shown = "[" + d + "]";
            SendDlgItemMessage(HWindow, ID_DLIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(shown.c_str()));
        }
    }
    SetDlgItemText(HWindow, ID_FPATH, directory_.c_str());
    lastDirectory() = directory_;
    return TRUE;
}

BOOL TFileDialog::ChangeDirectory(const std::string& directory) {
    if (!isDirectory(directory)) return FALSE;
    // Kept for the way back: if the new directory cannot be read, the old one is restored and
    // listed again.
    std::string before = directory_;
    std::error_code ec;
    directory_ = normalized(fs::absolute(directory, ec).string());
    if (!UpdateListBoxes()) {
        directory_ = before;
        UpdateListBoxes();
        return FALSE;
    }
    return TRUE;
}

std::string TFileDialog::selectedDirectory() {
    auto index = SendDlgItemMessage(HWindow, ID_DLIST, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when nothing is selected; the empty result tells callers
    // so.
    if (index < 0) return {};
    auto len = SendDlgItemMessage(HWindow, ID_DLIST, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len < 2) return {};
    std::vector<char> text(static_cast<std::size_t>(len) + 1, 0);
    SendDlgItemMessage(HWindow, ID_DLIST, LB_GETTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text.data()));
    std::string s(text.data());
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return {};
    return s.substr(1, s.size() - 2);
}

// Decides what Ok does with the entry. Directories and patterns only change the lists and return
// FALSE, which keeps the dialog open; TRUE comes only after the full path has been written to
// FilePath.
BOOL TFileDialog::CanClose() {
    if (!TDialog::CanClose()) return FALSE;
    std::vector<char> buffer(kNameBuffer, 0);
    GetDlgItemText(HWindow, ID_FNAME, buffer.data(), kNameBuffer);
    std::string entry = slashes(trimmed(buffer.data()));

    // Ok while the directory list has the focus enters the chosen directory.
    HWND dirList = GetDlgItem(HWindow, ID_DLIST);
    if (dirList && GetFocus() == dirList) {
        std::string d = selectedDirectory();
        if (!d.empty()) ChangeDirectory(joined(directory_, d));
        SetDlgItemText(HWindow, ID_FNAME, pattern_.c_str());
        return FALSE;
    }
    if (entry.empty()) return FALSE;

    // Makes relative entries start from the listed directory, not the process's current one:
    // "sub/a.txt" in "/home" becomes "/home/sub/a.txt", split into "/home/sub" and "a.txt".
    std::string path = joined(directory_, entry);
    std::size_t cut = path.find_last_of('/');
    std::string dirPart =
        cut == std::string::npos ? directory_ : (cut == 0 ? "/" : path.substr(0, cut));
    std::string namePart = cut == std::string::npos ? path : path.substr(cut + 1);

    // A directory, or a pattern: new lists, the dialog stays.
    if (namePart.empty() || isDirectory(path)) {
        if (ChangeDirectory(namePart.empty() ? dirPart : path))
            SetDlgItemText(HWindow, ID_FNAME, pattern_.c_str());
        return FALSE;
    }
    if (hasWildcards(namePart)) {
        if (isDirectory(dirPart)) {
            // Must be set before ChangeDirectory, whose UpdateListBoxes filters the files with it.
            pattern_ = namePart;
            ChangeDirectory(dirPart);
            SetDlgItemText(HWindow, ID_FNAME, pattern_.c_str());
        }
        return FALSE;
    }
    if (!isDirectory(dirPart) || !validFileName(namePart)) return FALSE;
    // The search starts at index 1, so a leading dot is not taken for an extension: with ".txt"
    // set, "brief" becomes "brief.txt" and ".brief" becomes ".brief.txt", while "brief.c" stays.
    if (namePart.find('.', 1) == std::string::npos && Extension[0]) namePart += Extension;
    std::string result = normalized(joined(dirPart, namePart));
    // The + 1 counts the terminating zero. A path that does not fit is refused whole, never cut,
    // and FilePath keeps its old content.
    if (static_cast<int>(result.size()) + 1 > FilePathSize || !FilePath) return FALSE;
    std::memcpy(FilePath, result.c_str(), result.size() + 1);
    return TRUE;
}

void TFileDialog::HandleFName(RTMessage msg) {
    DefChildProc(msg);
}

void TFileDialog::HandleFList(RTMessage msg) {
    auto index = SendDlgItemMessage(HWindow, ID_FLIST, LB_GETCURSEL, 0, 0);
    if (index >= 0 && (msg.LP.Hi == LBN_SELCHANGE || msg.LP.Hi == LBN_DBLCLK)) {
        auto len =
            SendDlgItemMessage(HWindow, ID_FLIST, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        // A negative length, the list's error value, is raised to 0, so the buffer has at least
        // its terminating zero.
        std::vector<char> text(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, 0);
        SendDlgItemMessage(HWindow, ID_FLIST, LB_GETTEXT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(text.data()));
        SetDlgItemText(HWindow, ID_FNAME, text.data());
        if (msg.LP.Hi == LBN_DBLCLK) {
            // The name field has to be filled before this, because Ok leads through CloseWindow to
            // CanClose, which reads the file name from there.
            TMessage ok(HWindow, WM_COMMAND, IDOK, 0);
            Ok(ok);
            return;
        }
    }
    DefChildProc(msg);
}

void TFileDialog::HandleDList(RTMessage msg) {
    std::string d = selectedDirectory();
    if (!d.empty() && msg.LP.Hi == LBN_SELCHANGE) {
        std::string shown = d + "/" + pattern_;
        SetDlgItemText(HWindow, ID_FNAME, shown.c_str());
    } else if (!d.empty() && msg.LP.Hi == LBN_DBLCLK) {
        // Relists the directories, so the selection that d came from is gone afterwards; d is a
        // copy and stays valid. For ".." the joined path is normalized to the parent directory.
        ChangeDirectory(joined(directory_, d));
        SetDlgItemText(HWindow, ID_FNAME, pattern_.c_str());
        return;
    }
    DefChildProc(msg);
}
