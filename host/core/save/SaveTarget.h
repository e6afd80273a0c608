#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "Expected.h"

namespace TavoHost {

// The file a save replaces, found through any symlinks, so that a link is
// written through and stays a link.
struct SaveTarget {
    std::filesystem::path file;  // absolute, no symlink at its last part
    bool exists = false;
    mode_t mode = 0;  // permission bits of the existing file
    uid_t owner = 0;
    gid_t group = 0;
};

// Finds what a save of `path` would replace. Fails, with CannotWrite and
// the reason, when the path names something that is not a regular file (a
// folder, a FIFO, a device), when links go round in a circle, or when it
// cannot be looked at. `displayName` is the name as the user gave it
// (UTF-8), for texts.
Expected<SaveTarget> FindSaveTarget(const std::filesystem::path& path,
                                    const std::string& displayName);

// Gives the file open at `fd` the permission bits, and as far as this
// process may set them the owner and group, of `target`; a new file keeps
// the mode it was created with. Fails with the system's reason when the
// bits cannot be set.
Expected<void> TakeOverAttributes(int fd, const SaveTarget& target);

}  // namespace TavoHost
