#pragma once

#include <memory_resource>

namespace ZELCommandsNamespace {

// The memory of the lists that every command object keeps (its input
// properties, argument names and options): they are made and dropped with
// the object on every call, so their blocks go round the block pool instead
// of the general allocator. It lives as long as the program.
std::pmr::memory_resource* ListResource();

}  // namespace ZELCommandsNamespace
