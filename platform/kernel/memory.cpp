/*
 * Keeps heap memory behind small integer handles, where a handle is the index of its entry in a
 * table guarded by one mutex. The public functions forward to a few helpers that take the mutex,
 * look the handle up and act on the entry. Callers get at the data by locking a handle, and the
 * lock count then limits how a resize may treat the block.
 */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/kernel.h"

// Global and local memory blocks behind 16-bit handles. Both kinds share one table.

namespace {

struct Block {
    void* data = nullptr;
    // The size asked for, which can be smaller than the heap memory behind it: a block of size 0
    // owns one byte.
    DWORD size = 0;
    UINT flags = 0;
    int locks = 0;
    bool used = false;
};

std::mutex blocksMutex;
std::vector<Block> blocks(1); // index 0 is never a handle

// Largest block we hand out; more is a failure as on a machine that runs out.
constexpr DWORD kMaxBlock = 0x7FFF0000;

// The caller must hold blocksMutex. The result points into the vector, so it is good only until
// allocate grows the table.
Block* find(HANDLE handle) {
    if (handle == 0 || handle >= blocks.size() || !blocks[handle].used) return nullptr;
    return &blocks[handle];
}

HANDLE allocate(UINT flags, DWORD size) {
    if (size > kMaxBlock) return 0;
    std::lock_guard lock(blocksMutex);
    // The lowest free index is taken, so the handle of a freed block comes back for a later one.
    std::size_t index = 1;
    while (index < blocks.size() && blocks[index].used)
        ++index;
    if (index > 0xFFFF) return 0;
    // At least one byte is requested, because malloc(0) may return null and that would read as a
    // failure.
    void* data =
        (flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
    if (!data) return 0;
    if (index == blocks.size()) blocks.emplace_back();
    blocks[index] = Block{data, size, flags, 0, true};
    return static_cast<HANDLE>(index);
}

HANDLE reallocate(HANDLE handle, DWORD size, UINT flags) {
    std::lock_guard lock(blocksMutex);
    Block* block = find(handle);
    if (!block) return 0;
    // With GMEM_MODIFY only the two attribute bits change; the size argument is ignored.
    if (flags & GMEM_MODIFY) {
        block->flags = (block->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) |
                       (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return handle;
    }
    if (size > kMaxBlock) return 0;
    if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) {
        // A locked block must stay where it is: it may shrink in place only.
        if (size > block->size) return 0;
        block->size = size;
        return handle;
    }
    void* data = std::realloc(block->data, size ? size : 1);
    // A failed realloc leaves the old memory alone, so the handle keeps its data and size.
    if (!data) return 0;
    // This needs the old size, so it runs before the entry is updated: growing from 4 to 8 clears
    // bytes 4 to 7.
    if ((flags & GMEM_ZEROINIT) && size > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
    block->data = data;
    block->size = size;
    return handle;
}

void* lock(HANDLE handle) {
    std::lock_guard guard(blocksMutex);
    Block* block = find(handle);
    if (!block) return nullptr;
    ++block->locks;
    return block->data;
}

BOOL unlock(HANDLE handle) {
    std::lock_guard guard(blocksMutex);
    Block* block = find(handle);
    if (!block) return FALSE;
    if (block->locks > 0) --block->locks;
    // FALSE means that no lock is left, and also that the handle is unknown.
    return block->locks > 0 ? TRUE : FALSE;
}

HANDLE release(HANDLE handle) {
    std::lock_guard guard(blocksMutex);
    Block* block = find(handle);
    if (!block) return handle;
    std::free(block->data);
    *block = Block{};
    return 0;
}

DWORD sizeOf(HANDLE handle) {
    std::lock_guard guard(blocksMutex);
    Block* block = find(handle);
    return block ? block->size : 0;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    return allocate(flags, size);
}
HGLOBAL GlobalReAlloc(HGLOBAL memory, DWORD size, UINT flags) {
    return reallocate(memory, size, flags);
}
void* GlobalLock(HGLOBAL memory) {
    return lock(memory);
}
BOOL GlobalUnlock(HGLOBAL memory) {
    return unlock(memory);
}
HGLOBAL GlobalFree(HGLOBAL memory) {
    return release(memory);
}
DWORD GlobalSize(HGLOBAL memory) {
    return sizeOf(memory);
}

UINT GlobalFlags(HGLOBAL memory) {
    std::lock_guard guard(blocksMutex);
    Block* block = find(memory);
    if (!block) return 0;
    return (block->flags & GMEM_DISCARDABLE) | static_cast<UINT>(block->locks & 0xFF);
}

// Nothing is moved or freed here; the answer is the largest size that allocate accepts.
DWORD GlobalCompact(DWORD) {
    return kMaxBlock;
}

HLOCAL LocalAlloc(UINT flags, UINT size) {
    return allocate(flags, size);
}
HLOCAL LocalReAlloc(HLOCAL memory, UINT size, UINT flags) {
    return reallocate(memory, size, flags);
}
void* LocalLock(HLOCAL memory) {
    return lock(memory);
}
BOOL LocalUnlock(HLOCAL memory) {
    return unlock(memory);
}
HLOCAL LocalFree(HLOCAL memory) {
    return release(memory);
}
UINT LocalSize(HLOCAL memory) {
    return sizeOf(memory);
}
