#include "SignalSafeRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace TavoHost {
namespace {

// Every call here is on POSIX's list of async-signal-safe functions except
// getdents64, Linux's system call for reading a folder, whose wrapper only
// makes the call; opendir and readdir allocate and lock, so they are out.
//
// The walk keeps one open folder at a time and climbs back with "..", so it
// needs neither a descriptor per level nor a path buffer. Each level's
// identity is kept to check every climb: a folder moved meanwhile must not
// lead the walk out of the tree.
constexpr int kMaxDepth = 128;
// Folders whose content cannot be removed are skipped from then on, so that
// the walk does not go back into them for ever.
constexpr int kMaxStuck = 64;
// A bound on the passes, should something keep filling the tree.
constexpr long kMaxPasses = 1L << 20;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
};

struct Walk {
    Identity levels[kMaxDepth];
    int depth = 0;
    ino_t stuck[kMaxStuck];
    int stuckCount = 0;

    bool IsStuck(ino_t inode) const {
        for (int i = 0; i < stuckCount; ++i) {
            if (stuck[i] == inode) {
                return true;
            }
        }
        return false;
    }
};

enum class Pass { Descended, Removed, Empty, Stuck };

int OpenFolderAt(int at, const char* name) {
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool Identify(int fd, Identity& identity) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return false;
    }
    identity = {status.st_dev, status.st_ino};
    return true;
}

// Removes one entry of the folder open as `fd`; a folder that is not empty
// is opened instead, as `child`. False when the entry stays.
bool RemoveEntry(int fd, const dirent64& entry, const Walk& walk, int& child) {
    const char* name = entry.d_name;
    if (entry.d_type != DT_DIR) {
        if (unlinkat(fd, name, 0) == 0 || errno == ENOENT) {
            return true;
        }
        if (errno != EISDIR) {
            return false;
        }
    }
    if (unlinkat(fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
        return true;
    }
    if ((errno != ENOTEMPTY && errno != EEXIST) || walk.depth + 1 >= kMaxDepth) {
        return false;
    }
    child = OpenFolderAt(fd, name);
    Identity identity;
    if (child >= 0 && (!Identify(child, identity) || identity.device != walk.levels[0].device)) {
        close(child);
        child = -1;
    }
    return false;
}

// One pass over the folder open as `fd`: removes what it can and descends
// (changing `fd`) into the first subfolder that is not empty.
Pass RunPass(int& fd, Walk& walk) {
    alignas(dirent64) char buffer[4096];
    bool removed = false;
    bool left = false;
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return Pass::Stuck;
    }
    for (;;) {
        const ssize_t size = getdents64(fd, buffer, sizeof buffer);
        if (size <= 0) {
            left = left || size < 0;
            break;
        }
        for (ssize_t offset = 0; offset < size;) {
            const auto& entry = *reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry.d_reclen;
            if (IsDotOrDotDot(entry.d_name)) {
                continue;
            }
            if (walk.IsStuck(entry.d_ino)) {
                left = true;
                continue;
            }
            int child = -1;
            if (RemoveEntry(fd, entry, walk, child)) {
                removed = true;
            } else if (child >= 0) {
                Identify(child, walk.levels[++walk.depth]);
                close(fd);
                fd = child;
                return Pass::Descended;
            } else {
                left = true;
            }
        }
    }
    // Entries removed during a listing may hide others from it: one more
    // pass tells.
    return removed ? Pass::Removed : left ? Pass::Stuck : Pass::Empty;
}

}  // namespace

bool RemoveFolderTreeSignalSafe(const char* path) {
    int fd = OpenFolderAt(AT_FDCWD, path);
    if (fd < 0) {
        return errno == ENOENT;
    }
    Walk walk;
    if (!Identify(fd, walk.levels[0])) {
        close(fd);
        return false;
    }
    for (long pass = 0; pass < kMaxPasses; ++pass) {
        const Pass outcome = RunPass(fd, walk);
        if (outcome == Pass::Descended || outcome == Pass::Removed) {
            continue;
        }
        if (walk.depth == 0) {
            break;
        }
        if (outcome == Pass::Stuck) {
            if (walk.stuckCount == kMaxStuck) {
                break;
            }
            walk.stuck[walk.stuckCount++] = walk.levels[walk.depth].inode;
        }
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = parent;
        --walk.depth;
        Identity identity;
        if (fd < 0 || !Identify(fd, identity) ||
            identity.device != walk.levels[walk.depth].device ||
            identity.inode != walk.levels[walk.depth].inode) {
            if (fd >= 0) {
                close(fd);
            }
            return false;
        }
    }
    close(fd);
    return rmdir(path) == 0 || errno == ENOENT;
}

}  // namespace TavoHost
