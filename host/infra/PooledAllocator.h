#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "BlockPool.h"

namespace ZELCommandsNamespace {

// A standard allocator on the block pool, for the shared-ownership records
// and script values that every command call makes and drops.
template <class T>
class PooledAllocator {
  public:
    using value_type = T;

    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "the pool aligns as operator new");
        if (count > kLargestCount) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block_pool::Take(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        block_pool::Give(block, count * sizeof(T));
    }

    template <class U>
    friend bool operator==(const PooledAllocator&, const PooledAllocator<U>&) noexcept {
        return true;
    }
    template <class U>
    friend bool operator!=(const PooledAllocator&, const PooledAllocator<U>&) noexcept {
        return false;
    }

  private:
    static constexpr std::size_t kLargestCount = static_cast<std::size_t>(-1) / sizeof(T);
};

// A shared value whose block, record included, comes from the pool.
template <class T, class... Arguments>
std::shared_ptr<T> MakePooledShared(Arguments&&... arguments) {
    return std::allocate_shared<T>(PooledAllocator<T>(), std::forward<Arguments>(arguments)...);
}

}  // namespace ZELCommandsNamespace
