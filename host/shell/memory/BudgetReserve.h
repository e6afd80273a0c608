#pragma once

// The fast path of the memory budget, inline so that an allocation pays a
// few instructions for its count: each thread counts against a reserve of
// its own, taken from the shared count in chunks, and touches the shared
// count (an atomic) only about once per chunk of traffic. The limit is
// checked whenever a chunk is taken; what can escape it is the reserves of
// the other threads, at most two chunks each.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace TavoShell {
namespace MemoryBudget {
namespace Reserves {

constexpr std::size_t kChunk = 256 * 1024;

// Every block carries its size in front of it, so that a free knows what it
// gives back without asking the allocator; the header's size keeps the
// block as aligned as malloc's.
constexpr std::size_t kHeader = alignof(std::max_align_t);

struct Reserve {
    std::size_t bytes;
    // Past this the reserve goes back to the shared count; 0 once the thread
    // ends, so that from then on every byte goes straight back.
    std::size_t spillAbove;
};
// Constant-initialised and trivial, so that reading it costs no check.
inline thread_local Reserve reserve{0, 2 * kChunk};

// The slow paths (MemoryBudget.cpp): the reserve cannot cover `bytes`, so
// take a chunk more than is missing if the limit allows, else exactly what
// is missing, false when even that passes the limit; and hand back what is
// above one chunk.
bool Refill(std::size_t bytes);
void Spill();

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
    if (reserve.bytes > reserve.spillAbove) {
        Spill();
    }
}

inline void* Allocate(std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - kHeader || !Take(size + kHeader)) {
        return nullptr;
    }
    char* raw = static_cast<char*>(std::malloc(size + kHeader));
    if (raw == nullptr) {
        Give(size + kHeader);
        return nullptr;
    }
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

// The size a block was allocated with.
inline std::size_t SizeOf(const void* block) {
    std::size_t size;
    std::memcpy(&size, static_cast<const char*>(block) - kHeader, sizeof size);
    return size;
}

inline void Free(void* block) {
    if (block != nullptr) {
        Give(SizeOf(block) + kHeader);
        std::free(static_cast<char*>(block) - kHeader);
    }
}

}  // namespace Reserves
}  // namespace MemoryBudget
}  // namespace TavoShell
