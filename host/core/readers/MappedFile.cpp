#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace TavoHost {

namespace {

Failure SystemFailure(const char* what) {
    int errorNumber = errno;
    return Failure{std::string(what) + ": " + std::strerror(errorNumber) + ".", errorNumber};
}

}  // namespace

Expected<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
    // Without waiting: a FIFO or a device behind the name must not hold the
    // open up before the check below refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return SystemFailure("Cannot open the file");
    Expected<MappedFile> mapped = Map(fd);
    ::close(fd);
    return mapped;
}

Expected<MappedFile> MappedFile::Map(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return SystemFailure("Cannot read the file");
    }
    if (!S_ISREG(status.st_mode)) {
        return Failure{"It is not a regular file.", EINVAL};
    }
    std::size_t size = static_cast<std::size_t>(status.st_size);
    if (size == 0) {
        return MappedFile(nullptr, 0);
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        return SystemFailure("Cannot map the file");
    }
    // Readers go through the bytes from the front to the back once: read
    // ahead of them, all of it. (Two calls: the advice is one value, not
    // flags to combine.)
    ::madvise(data, size, MADV_SEQUENTIAL);
    ::madvise(data, size, MADV_WILLNEED);
    return MappedFile(static_cast<const char*>(data), size);
}

void MappedFile::Release(std::size_t end) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The mapping starts on a page; a page partly before `end` stays.
    const std::size_t upTo = std::min(end, size_) / page * page;
    if (upTo < released_)
        released_ = 0;  // a new pass from the front, which touched its pages again
    if (data_ == nullptr || upTo <= released_)
        return;
    // Of a private mapping that was only read, the pages come back from the
    // file itself when touched again. A failure leaves them mapped: no harm.
    ::madvise(const_cast<char*>(data_) + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(other.data_), size_(other.size_), released_(other.released_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.released_ = 0;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr)
            ::munmap(const_cast<char*>(data_), size_);
        data_ = other.data_;
        size_ = other.size_;
        released_ = other.released_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.released_ = 0;
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr)
        ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace TavoHost
