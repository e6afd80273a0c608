#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

#include "ByteSink.h"

namespace TavoHost {

// A sink into a file opened through `io`, so that our writers write through
// the same checked file access as the library's. A failed open or write
// throws std::runtime_error; what the system said is for `io` to keep (see
// CheckedIOSystem). Close must be called for the bytes to count as written:
// closing flushes, and its failure too is for `io` to report.
class StreamByteSink : public ByteSink {
  public:
    StreamByteSink(Assimp::IOSystem& io, const std::string& path);
    ~StreamByteSink() override;
    StreamByteSink(const StreamByteSink&) = delete;
    StreamByteSink& operator=(const StreamByteSink&) = delete;

    void Write(const void* data, std::size_t size) override;
    void Close();

  private:
    Assimp::IOSystem& io_;
    Assimp::IOStream* stream_;
};

}  // namespace TavoHost
