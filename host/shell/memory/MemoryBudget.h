#pragma once

#include <cstddef>
#include <new>

namespace TavoShell {

// The shell's memory limit: one process-wide count of the bytes that the
// budgeted allocations hold (each block with a small header), which threads
// take in chunks. Past the limit an allocation fails, with
// MemoryLimitReached where C++ code allocates, so that a reader asked for
// gigabytes by a few bytes of a hostile file gives up at once with a clear
// text while the shell goes on.
namespace MemoryBudget {

// Bytes; 0 (the default) is no limit. Set it before anything allocates
// through the engine heap that should be counted.
void SetLimit(std::size_t bytes);
std::size_t Limit();
// Bytes held as the calling thread sees them: exact for its own blocks, the
// unused part of other threads' chunks counted as held.
std::size_t InUse();

// malloc, realloc and free that keep the count; the budgeted ones answer
// nullptr when the limit would be passed. Blocks from one family must go
// back to the same family.
void* Allocate(std::size_t size);
void* Reallocate(void* block, std::size_t size);
void Free(void* block);

}  // namespace MemoryBudget

// What a C++ allocation past the limit throws.
class MemoryLimitReached : public std::bad_alloc {
  public:
    // "out of memory (the memory limit is N MB)", made when the limit is set,
    // since nothing may be allocated to say it.
    const char* what() const noexcept override;
};

}  // namespace TavoShell
