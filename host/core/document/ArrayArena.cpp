#include "ArrayArena.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

namespace TavoHost {
namespace {

HandedOverMemoryCount& MemoryCount() {
    static HandedOverMemoryCount count;
    return count;
}

struct Block {
    std::uint64_t offset = 0;
    std::size_t mappedBytes = 0;
    bool handedOver = false;
};

// One per process; large blocks only, so the lock is taken rarely.
struct Arena {
    std::atomic<int> fd{-1};
    std::mutex lock;
    std::uint64_t end = 0;
    std::map<const void*, Block> blocks;
};

Arena& TheArena() {
    static Arena arena;
    return arena;
}

// The block that the arena made at `values`, or nullptr; under the lock.
Block* FindBlock(Arena& arena, const void* values) {
    const auto found = arena.blocks.find(values);
    return found == arena.blocks.end() ? nullptr : &found->second;
}

std::size_t PageSize() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

void CountHandedOverMemoryWith(HandedOverMemoryCount count) {
    MemoryCount() = count;
}

HandedOverMemoryCount HandedOverMemory() {
    return MemoryCount();
}

namespace ArrayArena {

void Start(int fd) {
    TheArena().fd.store(fd, std::memory_order_release);
}

std::optional<std::uint64_t> OffsetOf(const void* values, int fd) {
    Arena& arena = TheArena();
    if (fd < 0 || arena.fd.load(std::memory_order_acquire) != fd) {
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> held(arena.lock);
    if (const Block* block = FindBlock(arena, values)) {
        return block->offset;
    }
    return std::nullopt;
}

void HandOver(const void* values) {
    Arena& arena = TheArena();
    if (arena.fd.load(std::memory_order_acquire) < 0) {
        return;
    }
    const std::lock_guard<std::mutex> held(arena.lock);
    if (Block* block = FindBlock(arena, values)) {
        block->handedOver = true;
    }
}

std::uint64_t End() {
    Arena& arena = TheArena();
    const std::lock_guard<std::mutex> held(arena.lock);
    return arena.end;
}

void* Allocate(std::size_t bytes) {
    Arena& arena = TheArena();
    const int fd = arena.fd.load(std::memory_order_acquire);
    if (bytes < kLargeArrayBytes || fd < 0) {
        return ::operator new(bytes);
    }
    const std::size_t page = PageSize();
    if (bytes > static_cast<std::size_t>(-1) - page) {
        throw std::bad_array_new_length();
    }
    const std::size_t mapped = (bytes + page - 1) / page * page;
    const std::lock_guard<std::mutex> held(arena.lock);
    const std::uint64_t offset = arena.end;
    // A file that cannot be that long (past a file-size limit) leaves the
    // array to the usual allocation; its bytes are then written, not named.
    if (ftruncate(fd, static_cast<off_t>(offset + mapped)) != 0) {
        return ::operator new(bytes);
    }
    const HandedOverMemoryCount count = MemoryCount();
    if (count.take) {
        count.take(mapped);
    }
    void* values =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(offset));
    if (values == MAP_FAILED) {
        if (count.give) {
            count.give(mapped);
        }
        throw std::bad_alloc();
    }
    try {
        arena.blocks.emplace(values, Block{offset, mapped, false});
    } catch (...) {
        munmap(values, mapped);
        if (count.give) {
            count.give(mapped);
        }
        throw;
    }
    arena.end = offset + mapped;
    return values;
}

void Free(void* values, std::size_t bytes) noexcept {
    Arena& arena = TheArena();
    if (bytes < kLargeArrayBytes || arena.fd.load(std::memory_order_acquire) < 0) {
        ::operator delete(values);
        return;
    }
    Block block;
    {
        const std::lock_guard<std::mutex> held(arena.lock);
        const auto found = arena.blocks.find(values);
        if (found == arena.blocks.end()) {  // made before the arena started
            ::operator delete(values);
            return;
        }
        block = found->second;
        arena.blocks.erase(found);
    }
    munmap(values, block.mappedBytes);
    // The file's pages go too, unless the array is handed over. A punch that
    // fails is no failure: the pages go with the file, only later.
    if (!block.handedOver) {
        static_cast<void>(fallocate(
            arena.fd.load(std::memory_order_relaxed), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
            static_cast<off_t>(block.offset), static_cast<off_t>(block.mappedBytes)));
    }
    const HandedOverMemoryCount count = MemoryCount();
    if (count.give) {
        count.give(block.mappedBytes);
    }
}

}  // namespace ArrayArena
}  // namespace TavoHost
