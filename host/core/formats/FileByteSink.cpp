/*
 * Writes bytes through a C stream that it owns from opening until Close or destruction, turning
 * failed calls into exceptions.
 */
#include "FileByteSink.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace TavoHost {
namespace {

// Reads errno, so it must be called straight after the call that failed.
[[noreturn]] void ThrowSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

FileByteSink::FileByteSink(const std::filesystem::path& path)
    : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) {
        ThrowSystemError("cannot create the file");
    }
}

FileByteSink::~FileByteSink() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void FileByteSink::Write(const void* data, std::size_t size) {
    if (file_ == nullptr) {
        throw std::logic_error("write to a closed file");
    }
    if (std::fwrite(data, 1, size, file_) != size) {
        ThrowSystemError("cannot write the file");
    }
}

void FileByteSink::Close() {
    std::FILE* file = file_;
    // Cleared before fclose, which ends the stream even when it fails: the destructor then does
    // not close it twice, and a second Close does nothing.
    file_ = nullptr;
    if (file != nullptr && std::fclose(file) != 0) {
        ThrowSystemError("cannot write the file");
    }
}

}  // namespace TavoHost
