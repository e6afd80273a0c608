#include "StagingFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "ExitCleanup.h"

namespace TavoHost {

namespace fs = std::filesystem;

bool StagingFolder::Create(const fs::path& parent, int& errorNumber) {
    std::string pattern = (parent / ".tv-XXXXXX").string();
    cleanup_ = MakeFolderRemovedOnExit(pattern);
    if (cleanup_ == nullptr) {
        errorNumber = errno;
        return false;
    }
    path_ = pattern;
    return true;
}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Forget(cleanup_);
}

bool SyncFolder(const fs::path& folder, int& errorNumber) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return false;
    }
    const bool synced = fsync(fd) == 0;
    if (!synced) {
        errorNumber = errno;
    }
    close(fd);
    return synced;
}

}  // namespace TavoHost
