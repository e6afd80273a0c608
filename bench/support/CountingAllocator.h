#pragma once

#include <cstddef>

namespace TavoBench {

// Number of heap allocations made through operator new in this process so
// far. The benchmark binaries replace the global operator new and delete, so
// that allocations inside the loaded module count as well.
std::size_t AllocationCount();

}  // namespace TavoBench
