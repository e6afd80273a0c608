#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace TavoHost {

FolderLock::FolderLock(const std::filesystem::path& folder, Mode mode,
                       const std::function<bool()>& stop) {
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    while (flock(fd_, operation) != 0) {
        if (errno != EINTR || (stop && stop())) {
            close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        close(fd_);  // releases the lock
    }
}

}  // namespace TavoHost
