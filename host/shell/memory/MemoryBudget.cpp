#include "memory/MemoryBudget.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "memory/BudgetReserve.h"

namespace TavoShell {
namespace {

using MemoryBudget::Reserves::kChunk;
using MemoryBudget::Reserves::kHeader;
using MemoryBudget::Reserves::reserve;

std::atomic<std::size_t> limit{0};
// Bytes of the blocks held, with the reserves of every thread.
std::atomic<std::size_t> taken{0};
char limitText[96] = "out of memory";

// Hands the reserve back when the thread ends. Made on the first chunk a
// thread takes, since its construction registers the destructor.
struct ReserveReturn {
    bool armed = false;
    ~ReserveReturn() {
        reserve.spillAbove = 0;
        taken.fetch_sub(reserve.bytes, std::memory_order_relaxed);
        reserve.bytes = 0;
    }
};
thread_local ReserveReturn reserveReturn;

bool TakeShared(std::size_t bytes) {
    const std::size_t most = limit.load(std::memory_order_relaxed);
    std::size_t now = taken.load(std::memory_order_relaxed);
    do {
        if (most != 0 && (bytes > most || now > most - bytes)) {
            return false;
        }
    } while (!taken.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

}  // namespace

namespace MemoryBudget {

namespace Reserves {

bool Refill(std::size_t bytes) {
    const std::size_t missing = bytes - reserve.bytes;
    const bool ending = reserve.spillAbove == 0;
    if (!ending && missing <= std::numeric_limits<std::size_t>::max() - kChunk &&
        TakeShared(missing + kChunk)) {
        reserveReturn.armed = true;
        reserve.bytes = kChunk;
        return true;
    }
    if (!TakeShared(missing)) {
        return false;
    }
    reserve.bytes = 0;
    return true;
}

void Spill() {
    const std::size_t kept = reserve.spillAbove == 0 ? 0 : kChunk;
    taken.fetch_sub(reserve.bytes - kept, std::memory_order_relaxed);
    reserve.bytes = kept;
}

}  // namespace Reserves

void SetLimit(std::size_t bytes) {
    std::snprintf(limitText, sizeof limitText, "out of memory (the memory limit is %zu MB)",
                  bytes / (1024 * 1024));
    limit.store(bytes, std::memory_order_relaxed);
}

std::size_t Limit() {
    return limit.load(std::memory_order_relaxed);
}

std::size_t InUse() {
    return taken.load(std::memory_order_relaxed) - reserve.bytes;
}

void* Allocate(std::size_t size) {
    return Reserves::Allocate(size);
}

void* Reallocate(void* block, std::size_t size) {
    if (block == nullptr) {
        return Allocate(size);
    }
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    if (size > std::numeric_limits<std::size_t>::max() - kHeader) {
        return nullptr;
    }
    const std::size_t held = Reserves::SizeOf(block);
    const std::size_t growth = size > held ? size - held : 0;
    if (!Reserves::Take(growth)) {
        return nullptr;
    }
    char* moved =
        static_cast<char*>(std::realloc(static_cast<char*>(block) - kHeader, size + kHeader));
    if (moved == nullptr) {  // the old block stays as it was
        Reserves::Give(growth);
        return nullptr;
    }
    if (size < held) {
        Reserves::Give(held - size);
    }
    std::memcpy(moved, &size, sizeof size);
    return moved + kHeader;
}

void Free(void* block) {
    Reserves::Free(block);
}

}  // namespace MemoryBudget

const char* MemoryLimitReached::what() const noexcept {
    return limitText;
}

}  // namespace TavoShell
