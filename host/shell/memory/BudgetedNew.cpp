// The global allocation functions of the program, replaced so that every
// C++ allocation, those of the libraries included, counts against the
// shell's memory limit. Linked into the program only: a library must not
// replace them for whoever loads it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "memory/BudgetReserve.h"
#include "memory/MemoryBudget.h"

namespace {

using TavoShell::MemoryBudget::InUse;
using TavoShell::MemoryBudget::Limit;

// Whether a block of `size` bytes, with the header the budget counts, would
// pass the limit.
bool LimitReachedBy(std::size_t size) {
    const std::size_t most = Limit();
    const std::size_t header = TavoShell::MemoryBudget::Reserves::kHeader;
    return most != 0 && (size > most - std::min(most, header) || InUse() > most - header - size);
}

// The allocation failed once: ask the new-handler, or throw.
__attribute__((noinline)) void* RetryOrThrow(std::size_t size) {
    for (;;) {
        if (LimitReachedBy(size)) {
            throw TavoShell::MemoryLimitReached();
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
        if (void* block = TavoShell::MemoryBudget::Reserves::Allocate(size)) {
            return block;
        }
    }
}

inline void* AllocateOrThrow(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    if (void* block = TavoShell::MemoryBudget::Reserves::Allocate(size)) {
        return block;
    }
    return RetryOrThrow(size);
}

// Over-aligned blocks: the alignment is paid for in front of the block, with
// the start of the underlying block kept just before the aligned one.
void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (size > std::numeric_limits<std::size_t>::max() - align - sizeof(void*)) {
        throw std::bad_alloc();
    }
    void* raw = AllocateOrThrow(size + align + sizeof(void*));
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + align - 1) & ~(align - 1));
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

void FreeAligned(void* block) {
    if (block != nullptr) {
        TavoShell::MemoryBudget::Reserves::Free(static_cast<void**>(block)[-1]);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAlignedOrThrow(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete[](void* block) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    TavoShell::MemoryBudget::Reserves::Free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    FreeAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    FreeAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    FreeAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeAligned(block);
}
