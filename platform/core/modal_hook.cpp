// The registry of test answers for modal dialogs.
#include "platform/core/modal_hook.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Entry {
    int id;
    std::string name; // lower case
    ModalHandler handler;
    bool repeat;
};

// Created on first use, so handlers can be added at any time during start-up. The order of the
// vector decides who answers first.
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}

// Brings names to one form: "Eingabe1" becomes "eingabe1", number 32512 becomes "#32512", null
// becomes empty. Only ASCII letters are folded.
std::string normalName(LPCSTR name) {
    if (!name) return {};
    // Tested before any copy, because such a name is a number in pointer form and has no
    // characters to read.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

int addModalHandler(const std::string& templateName, ModalHandler handler, bool repeat) {
    // Ids start at 1 and are not handed out again after a removal, so removing an old id twice
    // does nothing.
    static int next = 1;
    entries().push_back(Entry{next, normalName(templateName.c_str()), std::move(handler), repeat});
    return next++;
}

void removeModalHandler(int id) {
    auto& e = entries();
    e.erase(std::remove_if(e.begin(), e.end(), [id](const Entry& x) { return x.id == id; }),
            e.end());
}

void clearModalHandlers() {
    entries().clear();
}

int pendingModalHandlers() {
    return static_cast<int>(entries().size());
}

bool runModalHandler(LPCSTR templateName, HWND dialog) {
    std::string name = normalName(templateName);
    auto& e = entries();
    // A "*" entry has no lower rank: added first, it answers before an exact name.
    auto it = std::find_if(e.begin(), e.end(),
                           [&](const Entry& x) { return x.name == name || x.name == "*"; });
    if (it == e.end()) return false;
    // Copied and erased before the call, because the handler may add entries or run a nested
    // dialog, which can invalidate the iterator.
    ModalHandler handler = it->handler;
    if (!it->repeat) e.erase(it);
    handler(dialog);
    return true;
}

namespace {
std::vector<std::pair<int, MessageFilter>>& filters() {
    static std::vector<std::pair<int, MessageFilter>> f;
    return f;
}
} // namespace

int pushMessageFilter(MessageFilter filter) {
    static int next = 1;
    filters().emplace_back(next, std::move(filter));
    return next++;
}

void popMessageFilter(int id) {
    auto& f = filters();
    f.erase(std::remove_if(f.begin(), f.end(), [id](const auto& e) { return e.first == id; }),
            f.end());
}

int messageFilterCount() {
    return static_cast<int>(filters().size());
}

bool filterMessage(MSG* msg) {
    auto copy = filters(); // a filter may end its loop and pop itself
    // Newest first, so the innermost loop gets the first chance.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (it->second(msg)) return true;
    return false;
}

} // namespace platform
