#pragma once

#include <cstddef>

namespace TavoHost {

// Where the scene writers put their bytes, in order. A sink that cannot take
// bytes throws; the writers pass the exception on and write nothing more, so
// the caller decides what becomes of a partly written target.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Write(const void* data, std::size_t size) = 0;
};

}  // namespace TavoHost
