// The global allocation functions of the program, replaced so that every
// C++ allocation, those of the libraries included, counts against the
// shell's memory limit. Linked into the program only: a library must not
// replace them for whoever loads it.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "memory/MemoryBudget.h"

namespace {

using TavoShell::MemoryBudget::InUse;
using TavoShell::MemoryBudget::Limit;

bool LimitReachedBy(std::size_t size) {
    const std::size_t most = Limit();
    return most != 0 && (size > most || InUse() > most - size);
}

void* AllocateOrThrow(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        if (void* block = TavoShell::MemoryBudget::Allocate(size)) {
            return block;
        }
        if (LimitReachedBy(size)) {
            throw TavoShell::MemoryLimitReached();
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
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
        TavoShell::MemoryBudget::Free(static_cast<void**>(block)[-1]);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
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
    TavoShell::MemoryBudget::Free(block);
}
void operator delete[](void* block) noexcept {
    TavoShell::MemoryBudget::Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    TavoShell::MemoryBudget::Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    TavoShell::MemoryBudget::Free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    TavoShell::MemoryBudget::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    TavoShell::MemoryBudget::Free(block);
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
