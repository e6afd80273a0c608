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
    // Drops from this process the pages wholly before byte `end`, which a
    // reader that goes from the front to the back will not look at again:
    // they stay in the system's cache, and are read from there if touched,
    // but no longer count as the process's memory while the rest is read.
    // A reader that goes over the bytes once more (a first pass that counts)
    // starts again with an `end` before the last one.
    void Release(std::size_t end);

  private:
    MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

}  // namespace TavoHost
