#include "BlockPool.h"

#include <atomic>
#include <new>

namespace ZELCommandsNamespace {
namespace block_pool {
namespace {

constexpr std::size_t kGranule = alignof(std::max_align_t);
constexpr std::size_t kClassCount = kLargestPooledSize / kGranule;
// Enough for the blocks of a few nested calls; beyond that they go back.
constexpr std::size_t kMostKeptPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data without a destructor, so that blocks given back while the
// program's statics are destroyed still find it intact.
struct SizeClass {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    FreeBlock* head = nullptr;
    std::size_t kept = 0;
};

SizeClass classes[kClassCount];
std::atomic<bool> closed{false};

class Lock {
  public:
    explicit Lock(SizeClass& sizeClass) : sizeClass_(sizeClass) {
        while (sizeClass_.busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { sizeClass_.busy.clear(std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    SizeClass& sizeClass_;
};

std::size_t ClassIndex(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

std::size_t ClassSize(std::size_t index) {
    return (index + 1) * kGranule;
}

// Returns the kept blocks at the end of the program, so that leak checkers
// see every block released; later blocks are released as they come back.
struct Drain {
    ~Drain() {
        closed.store(true);
        for (SizeClass& sizeClass : classes) {
            const Lock lock(sizeClass);
            while (FreeBlock* block = sizeClass.head) {
                sizeClass.head = block->next;
                ::operator delete(block);
            }
            sizeClass.kept = 0;
        }
    }
} drain;

}  // namespace

void* Take(std::size_t size) {
    if (size == 0 || size > kLargestPooledSize) {
        return ::operator new(size);
    }
    const std::size_t index = ClassIndex(size);
    SizeClass& sizeClass = classes[index];
    {
        const Lock lock(sizeClass);
        if (FreeBlock* block = sizeClass.head) {
            sizeClass.head = block->next;
            --sizeClass.kept;
            return block;
        }
    }
    return ::operator new(ClassSize(index));
}

void Give(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size == 0 || size > kLargestPooledSize || closed.load(std::memory_order_relaxed)) {
        ::operator delete(block);
        return;
    }
    SizeClass& sizeClass = classes[ClassIndex(size)];
    {
        const Lock lock(sizeClass);
        if (sizeClass.kept < kMostKeptPerClass) {
            auto* free = static_cast<FreeBlock*>(block);
            free->next = sizeClass.head;
            sizeClass.head = free;
            ++sizeClass.kept;
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace block_pool
}  // namespace ZELCommandsNamespace
