/*
 * Turns instance handles and resource names into pointers to generated table data. Registration
 * appends a module to one shared list, and its handle is 0x0201 plus its position; as nothing is
 * removed, handles stay valid. A lookup goes from handle to module, scans the table of the wanted
 * kind and returns the entry's payload without copying it. The mutex guards the list alone, since
 * the tables are read through const pointers after it is released. LoadString builds on this and
 * does copy, into the caller's buffer.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/kernel.h"

// The registered resource modules and the lookups over their tables.

namespace rc {

namespace {

// Lies just below the first real handle, so FindResourceModule answers null for it and lookups
// find nothing.
constexpr HINSTANCE kNoModuleInstance = 0x0200;
constexpr HINSTANCE kFirstModule = 0x0201;

std::mutex& modulesMutex() {
    static std::mutex m;
    return m;
}

// Function-local so that registration from other static initialisers finds it ready.
std::vector<const ResourceModule*>& modules() {
    // The pointers are borrowed: a registered module must live as long as lookups may use it.
    static std::vector<const ResourceModule*> list;
    return list;
}

// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters pass unchanged, so "ö" and "Ö"
// stay different in names.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool equalsIgnoringCase(const char* a, const char* b) {
    while (*a && *b && upper(*a) == upper(*b)) {
        ++a;
        ++b;
    }
    // Both texts must have ended: "STOP" and "STOPX" agree for four characters but are not equal.
    return *a == '\0' && *b == '\0';
}

// "#123" as a number; false for any other text.
bool numberText(const char* text, unsigned* number) {
    if (text[0] != '#' || text[1] == '\0') return false;
    unsigned v = 0;
    for (const char* p = text + 1; *p; ++p) {
        // Testing v before it grows keeps it at 65535 * 10 + 9 or less, so it can't overflow.
        // "#65536" gets through the loop and is refused by the check after it.
        if (*p < '0' || *p > '9' || v > 0xFFFF) return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
    }
    if (v > 0xFFFF) return false;
    *number = v;
    return true;
}

// Scans in table order, so the first of two entries with the same name wins.
template <typename Entry> const Entry* findEntry(const Entry* entries, int count, LPCSTR name) {
    if (!entries || !name) return nullptr;
    for (int i = 0; i < count; ++i)
        if (NameMatches(entries[i].name, name)) return &entries[i];
    return nullptr;
}

} // namespace

bool NameMatches(const ResourceName& entry, LPCSTR name) {
    if (!name) return false;
    // Must come before any read of name: a numeric name is a small value in a pointer, not an
    // address. "#123" then reaches the same numbered entries, while "#70000" is no valid number
    // and is compared as text.
    if (IS_INTRESOURCE(name))
        return !entry.text && entry.number == reinterpret_cast<std::uintptr_t>(name);
    unsigned number = 0;
    if (numberText(name, &number)) return !entry.text && entry.number == number;
    return entry.text && equalsIgnoringCase(entry.text, name);
}

HINSTANCE RegisterResourceModule(const ResourceModule* module) {
    if (!module) return 0;
    std::lock_guard lock(modulesMutex());
    auto& list = modules();
    auto it = std::find(list.begin(), list.end(), module);
    if (it == list.end()) {
        // Allows 255 modules, with handles 0x0201 to 0x02FF; beyond that the result is 0.
        if (list.size() >= 0x00FF) return 0;
        list.push_back(module);
        // push_back may move the storage and invalidate the old iterator, so it is taken again.
        it = list.end() - 1;
    }
    return static_cast<HINSTANCE>(kFirstModule + (it - list.begin()));
}

HINSTANCE GetProgramInstance() {
    std::lock_guard lock(modulesMutex());
    return modules().empty() ? kNoModuleInstance : kFirstModule;
}

const ResourceModule* FindResourceModule(HINSTANCE instance) {
    std::lock_guard lock(modulesMutex());
    auto& list = modules();
    // With two modules only 0x0201 and 0x0202 pass. The check also keeps the subtraction below
    // from wrapping.
    if (instance < kFirstModule || instance >= kFirstModule + list.size()) return nullptr;
    return list[instance - kFirstModule];
}

HINSTANCE FindResourceModuleByName(LPCSTR name) {
    if (!name) return 0;
    std::lock_guard lock(modulesMutex());
    auto& list = modules();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->name && equalsIgnoringCase(list[i]->name, name))
            return static_cast<HINSTANCE>(kFirstModule + i);
    return 0;
}

// The Find functions for menus, dialogs and images share this pattern: an unknown instance or a
// missing name falls through as null.
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = FindResourceModule(instance);
    const MenuEntry* e = m ? findEntry(m->menus, m->menuCount, name) : nullptr;
    return e ? e->menu : nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = FindResourceModule(instance);
    const DialogEntry* e = m ? findEntry(m->dialogs, m->dialogCount, name) : nullptr;
    return e ? e->dialog : nullptr;
}

const ImageResource* FindBitmapResource(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = FindResourceModule(instance);
    const ImageEntry* e = m ? findEntry(m->bitmaps, m->bitmapCount, name) : nullptr;
    return e ? e->image : nullptr;
}

const ImageResource* FindCursorResource(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = FindResourceModule(instance);
    const ImageEntry* e = m ? findEntry(m->cursors, m->cursorCount, name) : nullptr;
    return e ? e->image : nullptr;
}

const ImageResource* FindIconResource(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = FindResourceModule(instance);
    const ImageEntry* e = m ? findEntry(m->icons, m->iconCount, name) : nullptr;
    return e ? e->image : nullptr;
}

const char* FindStringResource(HINSTANCE instance, UINT id) {
    const ResourceModule* m = FindResourceModule(instance);
    // Table ids are 16-bit, so a larger id can't match.
    if (!m || !m->strings || id > 0xFFFF) return nullptr;
    const StringEntry* begin = m->strings;
    const StringEntry* end = m->strings + m->stringCount;
    // Relies on the table being sorted by id. lower_bound stops at the first id not below the key:
    // with 1, 1001 and 1234, asking for 999 lands on 1001, hence the equality test after it.
    const StringEntry* it =
        std::lower_bound(begin, end, id, [](const StringEntry& e, UINT key) { return e.id < key; });
    return it != end && it->id == id ? it->text : nullptr;
}

// Either output may be null if the caller doesn't need it. On false neither is written.
bool LookupBitmapBytes(HINSTANCE instance, LPCSTR name, const void** bytes, std::size_t* size) {
    const ImageResource* image = FindBitmapResource(instance, name);
    if (!image) return false;
    if (bytes) *bytes = image->bytes;
    if (size) *size = image->size;
    return true;
}

bool LookupCursorBytes(HINSTANCE instance, LPCSTR name, bool icon, const void** bytes,
                       std::size_t* size) {
    // Icons and cursors sit in separate tables, so the flag decides which one is searched, with no
    // fallback to the other.
    const ImageResource* image =
        icon ? FindIconResource(instance, name) : FindCursorResource(instance, name);
    if (!image) return false;
    if (bytes) *bytes = image->bytes;
    if (size) *size = image->size;
    return true;
}

} // namespace rc

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    // Without room for even the terminator nothing is written.
    if (!buffer || size <= 0) return 0;
    const char* text = rc::FindStringResource(instance, id);
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(size - 1)) {
        n = static_cast<std::size_t>(size - 1);
        // text[n] is the first byte left out. If it is a continuation byte (10xxxxxx) the cut is
        // inside a character, so n moves back to that character's lead byte. "Größe" with size 4
        // starts at n = 3, the second byte of "ö", and ends at n = 2, giving "Gr".
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
