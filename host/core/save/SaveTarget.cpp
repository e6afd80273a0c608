#include "SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "FilePath.h"
#include "StagedSave.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// As the system does when it opens a path.
constexpr int kMaxLinks = 40;

// `path` with every symlink in it followed, as the system follows them: a
// ".." after a symlinked folder leads out of the folder the link names, not
// back to where the link is. False with `errorNumber` when a part is missing
// or cannot be looked at.
bool Resolved(const fs::path& path, fs::path& resolved, int& errorNumber) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        errorNumber = errno;
        return false;
    }
    resolved = real;
    std::free(real);
    return true;
}

bool NamesAFile(const fs::path& name) {
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

bool FindSaveTarget(const fs::path& path, const std::wstring& displayName, SaveTarget& target,
                    std::wstring& error) {
    std::error_code code;
    fs::path file = fs::absolute(path, code);
    if (code) {
        error = CannotWrite(displayName) + SystemErrorText(code.value());
        return false;
    }
    for (int links = 0;; ++links) {
        int errorNumber = 0;
        fs::path folder;
        const fs::path name = file.filename();
        if (!NamesAFile(name)) {
            // "x/", "x/.", "x/..": a folder, once the system finds it.
            error = CannotWrite(displayName) + (Resolved(file, folder, errorNumber)
                                                    ? std::wstring(L"it is a folder.")
                                                    : SystemErrorText(errorNumber));
            return false;
        }
        // The folder as the system finds it; only the last part, which a
        // save replaces, is looked at on its own.
        if (!Resolved(file.parent_path(), folder, errorNumber)) {
            error = CannotWrite(displayName) + SystemErrorText(errorNumber);
            return false;
        }
        file = folder / name;
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the end of a dangling link
            }
            error = CannotWrite(displayName) + SystemErrorText(errno);
            return false;
        }
        if (S_ISLNK(status.st_mode)) {
            if (links == kMaxLinks) {
                error = CannotWrite(displayName) + SystemErrorText(ELOOP);
                return false;
            }
            const fs::path pointee = fs::read_symlink(file, code);
            if (code) {
                error = CannotWrite(displayName) + SystemErrorText(code.value());
                return false;
            }
            // Relative to the link's folder as it is, never lexically: the
            // next round resolves what the text names.
            file = pointee.is_absolute() ? pointee : folder / pointee;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            error = CannotWrite(displayName) + L"it is a folder.";
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            error = CannotWrite(displayName) + L"it is not a regular file.";
            return false;
        }
        target.exists = true;
        target.mode = status.st_mode & 07777;
        target.owner = status.st_uid;
        target.group = status.st_gid;
        break;
    }
    target.file = file;
    return true;
}

bool TakeOverAttributes(int fd, const SaveTarget& target, int& errorNumber) {
    if (!target.exists) {
        return true;
    }
    // Owner first: changing it may clear the set-id bits, which the mode
    // then puts back. Who may not give the file away keeps at least the group
    // where that is allowed.
    if (fchown(fd, target.owner, target.group) != 0) {
        (void)!fchown(fd, static_cast<uid_t>(-1), target.group);
    }
    if (fchmod(fd, target.mode) != 0) {
        errorNumber = errno;
        return false;
    }
    return true;
}

}  // namespace TavoHost
