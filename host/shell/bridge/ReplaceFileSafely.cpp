#include "bridge/ReplaceFileSafely.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace TavoShell {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// The file that writing to `target` would change: links followed, also a
// link whose file does not exist yet.
fs::path FileBehindLinks(fs::path target) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            return target;
        }
        const fs::path link = fs::read_symlink(target, error);
        if (error) {
            Fail("cannot read the link " + target.string(), error.value());
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    Fail("cannot follow the links of " + target.string(), ELOOP);
}

// The permissions a new file gets from the process's umask.
mode_t ModeOfNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void WriteAll(int descriptor, const std::string& bytes, const std::string& staged) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            Fail("cannot write " + staged, errno);
        }
        written += static_cast<std::size_t>(put);
    }
}

void SyncFolder(const fs::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        // The rename is done; a folder that cannot be synced is no reason
        // to report the write as failed.
        fsync(descriptor);
        close(descriptor);
    }
}

}  // namespace

void ReplaceFileSafely(const fs::path& target, const std::string& bytes) {
    const fs::path file = FileBehindLinks(target);
    struct stat existing {};
    mode_t mode = ModeOfNewFile();
    if (stat(file.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            throw std::runtime_error("cannot write " + file.string() + ": it is a folder");
        }
        mode = existing.st_mode & 07777;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // Not named after the target: a name near the longest allowed would not
    // leave room for a prefix.
    std::string staged = (folder / ".tavo-staged-XXXXXX").string();
    int descriptor = mkstemp(staged.data());
    if (descriptor < 0) {
        Fail("cannot write in " + folder.string(), errno);
    }
    try {
        if (fchmod(descriptor, mode) != 0) {
            Fail("cannot set the permissions of " + staged, errno);
        }
        WriteAll(descriptor, bytes, staged);
        if (fsync(descriptor) != 0) {
            Fail("cannot flush " + staged, errno);
        }
        const int closed = close(descriptor);
        descriptor = -1;
        if (closed != 0) {
            Fail("cannot write " + staged, errno);
        }
    } catch (...) {
        if (descriptor >= 0) {
            close(descriptor);
        }
        unlink(staged.c_str());
        throw;
    }
    if (rename(staged.c_str(), file.c_str()) != 0) {
        const int error = errno;
        unlink(staged.c_str());
        Fail("cannot replace " + file.string(), error);
    }
    SyncFolder(folder);
}

}  // namespace TavoShell
