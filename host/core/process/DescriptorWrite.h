#pragma once

#include <cstddef>

namespace TavoHost {

// Writes all `size` bytes to the file descriptor `fd`, again after an
// interrupted or partial write; answers 0, or the errno of the write that
// failed (ENOSPC for one that wrote nothing).
int WriteAll(int fd, const void* bytes, std::size_t size);

}  // namespace TavoHost
