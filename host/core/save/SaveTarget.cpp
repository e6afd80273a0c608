#include "SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "FailureText.h"
#include "FilePath.h"
#include "StagedSave.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// As the system does when it opens a path.
constexpr int kMaxLinks = 40;

// `path` with every symlink in it followed, as the system follows them: a
// ".." after a symlinked folder leads out of the folder the link names, not
// back to where the link is. Fails with the system's reason when a part is
// missing or cannot be looked at.
Expected<fs::path> Resolved(const fs::path& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return SystemFailure(errno);
    }
    fs::path resolved = real;
    std::free(real);
    return resolved;
}

bool NamesAFile(const fs::path& name) {
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

Expected<SaveTarget> FindSaveTarget(const fs::path& path, const std::string& displayName) {
    const std::string cannotWrite = CannotWrite(displayName);
    std::error_code code;
    fs::path file = fs::absolute(path, code);
    if (code) {
        return SystemFailure(code.value(), cannotWrite);
    }
    SaveTarget target;
    for (int links = 0;; ++links) {
        const fs::path name = file.filename();
        if (!NamesAFile(name)) {
            // "x/", "x/.", "x/..": a folder, once the system finds it.
            const Expected<fs::path> folder = Resolved(file);
            if (!folder) {
                return Prefixed(cannotWrite, folder.failure());
            }
            return Failure{cannotWrite + "it is a folder."};
        }
        // The folder as the system finds it; only the last part, which a
        // save replaces, is looked at on its own.
        const Expected<fs::path> folder = Resolved(file.parent_path());
        if (!folder) {
            return Prefixed(cannotWrite, folder.failure());
        }
        file = *folder / name;
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the end of a dangling link
            }
            return SystemFailure(errno, cannotWrite);
        }
        if (S_ISLNK(status.st_mode)) {
            if (links == kMaxLinks) {
                return SystemFailure(ELOOP, cannotWrite);
            }
            const fs::path pointee = fs::read_symlink(file, code);
            if (code) {
                return SystemFailure(code.value(), cannotWrite);
            }
            // Relative to the link's folder as it is, never lexically: the
            // next round resolves what the text names.
            file = pointee.is_absolute() ? pointee : *folder / pointee;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            return Failure{cannotWrite + "it is a folder."};
        }
        if (!S_ISREG(status.st_mode)) {
            return Failure{cannotWrite + "it is not a regular file."};
        }
        target.exists = true;
        target.mode = status.st_mode & 07777;
        target.owner = status.st_uid;
        target.group = status.st_gid;
        break;
    }
    target.file = file;
    return target;
}

Expected<void> TakeOverAttributes(int fd, const SaveTarget& target) {
    if (!target.exists) {
        return {};
    }
    // Owner first: changing it may clear the set-id bits, which the mode
    // then puts back. Who may not give the file away keeps at least the group
    // where that is allowed.
    if (fchown(fd, target.owner, target.group) != 0) {
        (void)!fchown(fd, static_cast<uid_t>(-1), target.group);
    }
    if (fchmod(fd, target.mode) != 0) {
        return SystemFailure(errno);
    }
    return {};
}

}  // namespace TavoHost
