#pragma once

#include <cstddef>
#include <new>

namespace TavoShell {

// The shell's memory limit: one process-wide count of the bytes that the
// budgeted allocations hold. Past the limit an allocation fails, with
// MemoryLimitReached where C++ code allocates, so that a reader asked for
// gigabytes by a few bytes of a hostile file gives up at once with a clear
// text while the shell goes on.
namespace MemoryBudget {

// Bytes; 0 (the default) is no limit. Set it before anything allocates
// through the engine heap that should be counted.
void SetLimit(std::size_t bytes);
std::size_t Limit();
std::size_t InUse();

// malloc, realloc and free that keep the count; the budgeted ones answer
// nullptr when the limit would be passed. Blocks from one family must go
// back to the same family.
void* Allocate(std::size_t size);
void* Reallocate(void* block, std::size_t size);
void Free(void* block);

// Bytes the process holds outside these functions (pages it maps): counted
// as held, or false, counting nothing, when that passes the limit. Release
// gives them back.
bool Hold(std::size_t bytes);
void Release(std::size_t bytes);

}  // namespace MemoryBudget

// What a C++ allocation past the limit throws.
class MemoryLimitReached : public std::bad_alloc {
  public:
    // "out of memory (the memory limit is N MB)", made when the limit is set,
    // since nothing may be allocated to say it.
    const char* what() const noexcept override;
};

}  // namespace TavoShell
