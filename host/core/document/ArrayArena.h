#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

namespace TavoHost {

// Whoever counts the process's memory (the shell's memory limit) is told of
// pages that no allocation function sees: those of the arena below, and
// those of a scene taken in place from another process's memory file.
// `take` throws std::bad_alloc, or a kind of it, to refuse them, and `give`
// has them back once they are gone. Set once, before any such page is
// made; unset, nothing is counted.
struct HandedOverMemoryCount {
    void (*take)(std::size_t bytes) = nullptr;
    void (*give)(std::size_t bytes) = nullptr;
};
void CountHandedOverMemoryWith(HandedOverMemoryCount count);
HandedOverMemoryCount HandedOverMemory();

// Large arrays of compact meshes made straight in a memory file. A reader's
// child process that hands its scene to its parent through that file then
// names where each array lies instead of writing its bytes a second time,
// and the parent maps them. Arrays below kLargeArrayBytes, and all arrays of
// a process that has not started the arena, are made as usual.
namespace ArrayArena {

constexpr std::size_t kLargeArrayBytes = std::size_t(1) << 20;

// From now on, large arrays are made in the memory file `fd`, from its
// start, each on a page of its own. Once per process, before any is made.
void Start(int fd);
// The offset in the file of the array that starts at `values`, when the
// arena made it in the file `fd`.
std::optional<std::uint64_t> OffsetOf(const void* values, int fd);
// Freeing the array that the arena made at `values` from now on leaves its
// bytes in the file (and unmaps them from this process), for whoever maps
// the file next.
void HandOver(const void* values);
// Where the file's arrays end: other bytes go after it. A multiple of the
// page size.
std::uint64_t End();

// The allocation functions of ArrayAllocator.
void* Allocate(std::size_t bytes);
void Free(void* values, std::size_t bytes) noexcept;

}  // namespace ArrayArena

template <class T>
struct ArrayAllocator {
    using value_type = T;
    ArrayAllocator() = default;
    template <class U>
    ArrayAllocator(const ArrayAllocator<U>&) {}
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(ArrayArena::Allocate(count * sizeof(T)));
    }
    void deallocate(T* values, std::size_t count) noexcept {
        ArrayArena::Free(values, count * sizeof(T));
    }
    friend bool operator==(const ArrayAllocator&, const ArrayAllocator&) { return true; }
    friend bool operator!=(const ArrayAllocator&, const ArrayAllocator&) { return false; }
};

// The vector that a compact mesh's array holds as its own.
template <class T>
using ArrayVector = std::vector<T, ArrayAllocator<T>>;

}  // namespace TavoHost
