#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Expected.h"
#include "SaveTarget.h"

namespace TavoHost {

// Writes `bytes` as the whole new content of `target`, as a save writes
// (SaveStaged): in a child process, into a staging folder beside it, each
// write checked and the file flushed to disk, then renamed into place under
// the folder's lock, so that a failed write leaves what was there. A symlink is written through, an
// existing file keeps its mode and, where the process may set them, its owner and group.
// `displayName` is the name as the user gave it (UTF-8), for texts. Fails,
// with the reason, when nothing was replaced.
Expected<void> WriteWholeFile(const SaveTarget& target, const std::string& displayName,
                              const std::vector<std::uint8_t>& bytes);

// The same for the file the user named `fileName` (UTF-8): its target found
// as a save finds it (FindSaveTarget), so that a name that names no file, a
// folder or another file that is not a regular file is refused.
Expected<void> WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

}  // namespace TavoHost
