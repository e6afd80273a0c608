#include "memory/MemoryBudget.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace TavoShell {
namespace {

// Every block carries its size in front of it, so that a free knows what it
// gives back without asking the allocator; the size of the header keeps the
// block as aligned as malloc's.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// A thread takes the shared count in chunks of this size and then counts its
// own allocations and frees against that reserve, so that the shared
// counter, and its atomic operations, are touched about once per chunk of
// traffic rather than per block. The limit is checked whenever a chunk is
// taken; what can escape it is the reserves of the other threads, at most
// two chunks each.
constexpr std::size_t kChunk = 256 * 1024;

std::atomic<std::size_t> limit{0};
// Bytes of the blocks held, with the reserves of every thread.
std::atomic<std::size_t> taken{0};
char limitText[96] = "out of memory";

// Trivial, so that reading it costs no initialisation check.
struct Reserve {
    std::size_t bytes;
    bool closed;  // the thread is ending: count on the shared counter only
};
thread_local Reserve reserve{0, false};

// Hands the reserve back when the thread ends. Made on the first chunk a
// thread takes, since its construction registers the destructor.
struct ReserveReturn {
    bool armed = false;
    ~ReserveReturn() {
        reserve.closed = true;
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

// The reserve cannot cover `bytes`: a chunk more than is missing if the limit
// allows, else exactly what is missing.
__attribute__((noinline)) bool Refill(std::size_t bytes) {
    const std::size_t missing = bytes - reserve.bytes;
    if (!reserve.closed && missing <= std::numeric_limits<std::size_t>::max() - kChunk &&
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

__attribute__((noinline)) void Spill() {
    const std::size_t kept = reserve.closed ? 0 : kChunk;
    taken.fetch_sub(reserve.bytes - kept, std::memory_order_relaxed);
    reserve.bytes = kept;
}

// Counts `bytes` as held; false, counting nothing, when that passes the limit.
inline bool Take(std::size_t bytes) {
    if (bytes <= reserve.bytes) {
        reserve.bytes -= bytes;
        return true;
    }
    return Refill(bytes);
}

inline void Give(std::size_t bytes) {
    reserve.bytes += bytes;
    if (reserve.bytes > 2 * kChunk || reserve.closed) {
        Spill();
    }
}

inline void* Block(void* raw) {
    return static_cast<char*>(raw) + kHeader;
}
inline void* Raw(void* block) {
    return static_cast<char*>(block) - kHeader;
}
inline std::size_t SizeOf(void* raw) {
    std::size_t size;
    std::memcpy(&size, raw, sizeof size);
    return size;
}
inline void SetSize(void* raw, std::size_t size) {
    std::memcpy(raw, &size, sizeof size);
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
    return taken.load(std::memory_order_relaxed) - reserve.bytes;
}

void* Allocate(std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - kHeader || !Take(size + kHeader)) {
        return nullptr;
    }
    void* raw = std::malloc(size + kHeader);
    if (raw == nullptr) {
        Give(size + kHeader);
        return nullptr;
    }
    SetSize(raw, size);
    return Block(raw);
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
    void* raw = Raw(block);
    const std::size_t held = SizeOf(raw);
    const std::size_t growth = size > held ? size - held : 0;
    if (!Take(growth)) {
        return nullptr;
    }
    void* moved = std::realloc(raw, size + kHeader);
    if (moved == nullptr) {  // the old block stays as it was
        Give(growth);
        return nullptr;
    }
    if (size < held) {
        Give(held - size);
    }
    SetSize(moved, size);
    return Block(moved);
}

void Free(void* block) {
    if (block != nullptr) {
        void* raw = Raw(block);
        Give(SizeOf(raw) + kHeader);
        std::free(raw);
    }
}

}  // namespace MemoryBudget

const char* MemoryLimitReached::what() const noexcept {
    return limitText;
}

}  // namespace TavoShell
