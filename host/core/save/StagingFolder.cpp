#include "StagingFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "ExitCleanup.h"
#include "FailureText.h"
#include "SignalSafeRemoval.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = ".tv-";
constexpr std::size_t kNameLength = sizeof kPrefix - 1 + 6;
// A folder taken for abandoned by another save in the moment between its
// making and its lock is made again; more than a few of those in a row
// would take many saves at once.
constexpr int kAttempts = 16;

int OpenFolder(int at, const char* name) {
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the folder open as `fd` is still the one at `name` in `at`.
bool StillAt(int fd, int at, const char* name) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && fstatat(at, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(opened, named);
}

bool IsStagingName(const char* name) {
    return std::strlen(name) == kNameLength && std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0;
}

// A name that ReplaceFiles gives a file it keeps aside: "~" and digits.
bool IsKeptAsideName(const char* name) {
    return name[0] == '~' && name[1] != '\0' &&
           std::strspn(name + 1, "0123456789") == std::strlen(name + 1);
}

bool HoldsKeptAsideFile(int fd) {
    const int listed = dup(fd);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return true;  // unknown: kept
    }
    bool kept = false;
    while (const dirent* entry = readdir(folder)) {
        kept = kept || IsKeptAsideName(entry->d_name);
    }
    closedir(folder);
    return kept;
}

// Whether the folder open as `fd` is one that StagingFolder made and that
// nobody holds; on true it is locked by `fd`.
bool IsAbandoned(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 07777) != 0700) {
        return false;
    }
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

Expected<void> StagingFolder::Create(const fs::path& parent) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
        const Expected<ExitCleanupEntry*> made = MakeFolderRemovedOnExit(pattern);
        if (!made) {
            return made.failure();
        }
        cleanup_ = *made;
        ownerLock_ = OpenFolder(AT_FDCWD, pattern.c_str());
        // Shared, so that the read-back's lock on the folder (FolderLock)
        // goes through; a removal takes it exclusively.
        if (ownerLock_ >= 0 && flock(ownerLock_, LOCK_SH | LOCK_NB) == 0 &&
            StillAt(ownerLock_, AT_FDCWD, pattern.c_str())) {
            path_ = pattern;
            return {};
        }
        // Another save removes it, or has: it is not this one's to remove.
        if (ownerLock_ >= 0) {
            close(ownerLock_);
            ownerLock_ = -1;
        }
        Forget(cleanup_);
        cleanup_ = nullptr;
    }
    return SystemFailure(EAGAIN);
}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Forget(cleanup_);
    // Only once it is gone, so that no other save meets it unlocked.
    if (ownerLock_ >= 0) {
        close(ownerLock_);
    }
}

void RemoveAbandonedStagingFolders(const fs::path& parent) {
    const int parentFd = OpenFolder(AT_FDCWD, parent.empty() ? "." : parent.c_str());
    if (parentFd < 0) {
        return;
    }
    const int listed = dup(parentFd);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        close(parentFd);
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        if (!IsStagingName(entry->d_name)) {
            continue;
        }
        const int fd = OpenFolder(parentFd, entry->d_name);
        if (fd < 0) {
            continue;
        }
        if (IsAbandoned(fd) && StillAt(fd, parentFd, entry->d_name) && !HoldsKeptAsideFile(fd)) {
            RemoveFolderTreeSignalSafe((parent / entry->d_name).c_str());
        }
        close(fd);
    }
    closedir(folder);
    close(parentFd);
}

Expected<void> SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return SystemFailure(errno);
    }
    const int errorNumber = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    if (errorNumber != 0) {
        return SystemFailure(errorNumber);
    }
    return {};
}

}  // namespace TavoHost
