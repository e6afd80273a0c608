#include "SaveTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "FilePath.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// As the system does when it opens a path.
constexpr int kMaxLinks = 40;

std::wstring Refusal(const std::wstring& displayName, const std::wstring& reason) {
    return L"Cannot write " + Quoted(displayName) + L": " + reason;
}

}  // namespace

bool FindSaveTarget(const fs::path& path, const std::wstring& displayName, SaveTarget& target,
                    std::wstring& error) {
    std::error_code code;
    fs::path file = fs::absolute(path, code);
    if (code) {
        error = Refusal(displayName, SystemErrorText(code.value()));
        return false;
    }
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the end of a dangling link
            }
            error = Refusal(displayName, SystemErrorText(errno));
            return false;
        }
        if (S_ISLNK(status.st_mode)) {
            if (links == kMaxLinks) {
                error = Refusal(displayName, SystemErrorText(ELOOP));
                return false;
            }
            const fs::path pointee = fs::read_symlink(file, code);
            if (code) {
                error = Refusal(displayName, SystemErrorText(code.value()));
                return false;
            }
            file = (file.parent_path() / pointee).lexically_normal();
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            error = Refusal(displayName, L"it is a folder.");
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            error = Refusal(displayName, L"it is not a regular file.");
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
