#pragma once

#include <cstdio>
#include <filesystem>

#include "ByteSink.h"

namespace TavoHost {

// A sink into a file of its own, created or truncated on opening. Every
// failure, closing included, throws std::system_error with the system's
// reason; Close must be called for the bytes to count as written.
class FileByteSink : public ByteSink {
  public:
    explicit FileByteSink(const std::filesystem::path& path);
    ~FileByteSink() override;
    FileByteSink(const FileByteSink&) = delete;
    FileByteSink& operator=(const FileByteSink&) = delete;

    void Write(const void* data, std::size_t size) override;
    void Close();

  private:
    std::FILE* file_;
};

}  // namespace TavoHost
