#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "Expected.h"

namespace TavoHost {

// A file's bytes mapped read-only into memory, for readers that parse it in
// place. An empty file maps to an empty view.
class MappedFile {
  public:
    static Expected<MappedFile> Open(const std::filesystem::path& path);
    // The regular file open as `fd`, which stays open and the caller's.
    static Expected<MappedFile> Map(int fd);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view Bytes() const { return {data_, size_}; }

  private:
    MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace TavoHost
