#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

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

// Finds what a save of `path` would replace. False, with `error` set, when
// the path names something that is not a regular file (a folder, a FIFO, a
// device), when links go round in a circle, or when it cannot be looked at.
// `displayName` is the name as the user gave it, for texts.
bool FindSaveTarget(const std::filesystem::path& path, const std::wstring& displayName,
                    SaveTarget& target, std::wstring& error);

// Gives the file open at `fd` the permission bits, and as far as this
// process may set them the owner and group, of `target`; a new file keeps
// the mode it was created with. False with `errorNumber` when the bits
// cannot be set.
bool TakeOverAttributes(int fd, const SaveTarget& target, int& errorNumber);

}  // namespace TavoHost
