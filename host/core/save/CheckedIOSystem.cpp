#include "CheckedIOSystem.h"

#include <assimp/IOStream.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace TavoHost {
namespace {

// A file stream that tells its system about the first thing that went
// wrong. A stream opened for writing starts its flush to disk as it closes,
// and its system waits for it (SyncWritten).
class CheckedStream : public Assimp::IOStream {
  public:
    CheckedStream(CheckedIOSystem& system, std::FILE* file, std::string path, bool writing)
        : system_(system), file_(file), path_(std::move(path)), writing_(writing) {}
    ~CheckedStream() override { Finish(); }

    size_t Read(void* buffer, size_t size, size_t count) override {
        return std::fread(buffer, size, count, file_);
    }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0) {
            return count;  // nothing to write is no failure
        }
        const size_t written = std::fwrite(buffer, size, count, file_);
        if (written != count) {
            Fail();
        }
        return written;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET   ? SEEK_SET
                           : origin == aiOrigin_CUR ? SEEK_CUR
                                                    : SEEK_END;
        if (std::fseek(file_, static_cast<long>(offset), whence) != 0) {
            Fail();
            return aiReturn_FAILURE;
        }
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override {
        const long position = std::ftell(file_);
        return position < 0 ? 0 : static_cast<size_t>(position);
    }
    size_t FileSize() const override {
        struct stat status {};
        if (fstat(fileno(file_), &status) != 0) {
            return 0;
        }
        // Buffered writes are not in the file yet; the size the writer asks
        // for includes them.
        return std::max(static_cast<size_t>(status.st_size), Tell());
    }
    void Flush() override {
        if (std::fflush(file_) != 0) {
            Fail();
        }
    }

  private:
    void Fail() { system_.RecordFailure(path_, errno != 0 ? errno : EIO); }

    // The disk's writes of the file start now; a descriptor of its own,
    // kept past the close, waits for them later. Without one, it waits now.
    void SyncLater() {
        const int fd = fileno(file_);
        static_cast<void>(sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE));
        const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept >= 0) {
            system_.SyncLater(kept, path_);
        } else if (fsync(fd) != 0) {
            Fail();
        }
    }

    void Finish() {
        if (file_ == nullptr) {
            return;
        }
        if (writing_) {
            errno = 0;
            if (std::fflush(file_) != 0) {
                Fail();
            } else {
                SyncLater();
            }
        }
        errno = 0;
        if (std::fclose(file_) != 0 && writing_) {
            Fail();
        }
        file_ = nullptr;
    }

    CheckedIOSystem& system_;
    std::FILE* file_;
    std::string path_;
    bool writing_;
};

}  // namespace

bool CheckedIOSystem::Exists(const char* file) const {
    struct stat status {};
    return stat(file, &status) == 0;
}

Assimp::IOStream* CheckedIOSystem::Open(const char* file, const char* mode) {
    const bool writing = std::strpbrk(mode, "wa+") != nullptr;
    errno = 0;
    std::FILE* opened = std::fopen(file, mode);
    if (opened == nullptr) {
        if (writing) {
            RecordFailure(file, errno != 0 ? errno : EIO);
        }
        return nullptr;
    }
    return new CheckedStream(*this, opened, file, writing);
}

void CheckedIOSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

CheckedIOSystem::~CheckedIOSystem() {
    for (const Unsynced& file : unsynced_) {
        close(file.fd);
    }
}

void CheckedIOSystem::SyncWritten() {
    for (const Unsynced& file : unsynced_) {
        SyncAndClose(file.fd, file.file);
    }
    unsynced_.clear();
}

void CheckedIOSystem::SyncLater(int fd, const std::string& file) {
    try {
        unsynced_.push_back(Unsynced{fd, file});
    } catch (...) {
        SyncAndClose(fd, file);  // no room to keep it: it waits now
    }
}

void CheckedIOSystem::SyncAndClose(int fd, const std::string& file) {
    errno = 0;
    if (fsync(fd) != 0) {
        RecordFailure(file, errno != 0 ? errno : EIO);
    }
    close(fd);
}

void CheckedIOSystem::RecordFailure(const std::string& file, int errorNumber) {
    if (failedFile_.empty()) {
        failedFile_ = file;
        failureErrorNumber_ = errorNumber;
    }
}

}  // namespace TavoHost
