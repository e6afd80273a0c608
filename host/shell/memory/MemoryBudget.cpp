/*
 * Keeps one process-wide count of held bytes and refuses whatever would take it past the limit. An
 * allocation first takes the bytes it asked for, then calls malloc, then corrects the count to the
 * block's usable size, the same figure a free gives back. The atomics are relaxed because the
 * count guards no other data.
 */
#include "memory/MemoryBudget.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace TavoShell {
namespace {

std::atomic<std::size_t> limit{0};
std::atomic<std::size_t> inUse{0};
char limitText[96] = "out of memory";

// Counts `bytes` as held; false, counting nothing, when that passes the limit.
bool Take(std::size_t bytes) {
    // The size is compared with the limit first, so that `most - bytes` cannot wrap. With a limit
    // of 100 and 90 held, 20 more fails, since 90 > 80. When another thread changes the count in
    // between, the exchange reloads `now` and the check runs again.
    const std::size_t most = limit.load(std::memory_order_relaxed);
    std::size_t now = inUse.load(std::memory_order_relaxed);
    do {
        if (most != 0 && (bytes > most || now > most - bytes)) {
            return false;
        }
    } while (!inUse.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

void Give(std::size_t bytes) {
    inUse.fetch_sub(bytes, std::memory_order_relaxed);
}

// The allocator may hand out more than was asked for; the count holds what
// it really gave, which is also what a free gives back.
void CountUsable(void* block, std::size_t asked) {
    const std::size_t usable = malloc_usable_size(block);
    if (usable > asked) {
        inUse.fetch_add(usable - asked, std::memory_order_relaxed);
    } else {
        Give(asked - usable);
    }
}

}  // namespace

namespace MemoryBudget {

void SetLimit(std::size_t bytes) {
    std::snprintf(limitText, sizeof limitText, "out of memory (the memory limit is %zu MB)",
                  bytes / (1024 * 1024));
    limit.store(bytes, std::memory_order_relaxed);
}

std::size_t Limit() {
    return limit.load(std::memory_order_relaxed);
}

std::size_t InUse() {
    return inUse.load(std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
    if (!Take(size)) {
        return nullptr;
    }
    void* block = std::malloc(size);
    if (block == nullptr) {
        Give(size);
        return nullptr;
    }
    CountUsable(block, size);
    return block;
}

void* Reallocate(void* block, std::size_t size) {
    if (block == nullptr) {
        return Allocate(size);
    }
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    // Only the growth is taken beforehand; shrinking takes nothing, and CountUsable gives the
    // difference back. From 24 usable bytes to 100, 76 are taken, and a block of 104 then adds 4.
    const std::size_t held = malloc_usable_size(block);
    const std::size_t growth = size > held ? size - held : 0;
    if (!Take(growth)) {
        return nullptr;
    }
    void* moved = std::realloc(block, size);
    if (moved == nullptr) {  // the old block stays as it was
        Give(growth);
        return nullptr;
    }
    CountUsable(moved, held + growth);
    return moved;
}

void Free(void* block) {
    if (block != nullptr) {
        Give(malloc_usable_size(block));
        std::free(block);
    }
}

bool Hold(std::size_t bytes) {
    return Take(bytes);
}

void Release(std::size_t bytes) {
    Give(bytes);
}

}  // namespace MemoryBudget

const char* MemoryLimitReached::what() const noexcept {
    return limitText;
}

}  // namespace TavoShell
