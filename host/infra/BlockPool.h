#pragma once

#include <cstddef>

namespace ZELCommandsNamespace {
namespace block_pool {

// Small blocks that the infrastructure makes and drops on every command
// call (shared-ownership records, script values) are kept on free lists by
// size and handed out again, which is much cheaper than a round trip through
// the general allocator. Larger blocks go to operator new and delete
// directly. Blocks come from operator new, so they count wherever the
// program counts its allocations; a list keeps a bounded number of them.
constexpr std::size_t kLargestPooledSize = 128;

// A block of at least `size` bytes, aligned for any fundamental type;
// std::bad_alloc when there is none.
void* Take(std::size_t size);
// Gives back a block that Take(size) gave, with the same size.
void Give(void* block, std::size_t size) noexcept;

}  // namespace block_pool
}  // namespace ZELCommandsNamespace
