#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SaveTarget.h"

namespace TavoHost {

// Writes `bytes` as the whole new content of `target`, as a save writes
// (SaveStaged): in a child process, into a staging folder beside it, each
// write checked and the file flushed to disk, then renamed into place under
// the folder's lock, so that a failed write leaves what was there. A symlink is written through, an
// existing file keeps its mode and, where the process may set them, its owner and group.
// `displayName` is the name as the user gave it, for texts. False, with
// `error` set, when nothing was replaced.
bool WriteWholeFile(const SaveTarget& target, const std::wstring& displayName,
                    const std::vector<std::uint8_t>& bytes, std::wstring& error);

// The same for the file the user named `fileName`: its target found as a
// save finds it (FindSaveTarget), so that a name that names no file, a
// folder or another file that is not a regular file is refused.
bool WriteWholeFile(const std::wstring& fileName, const std::vector<std::uint8_t>& bytes,
                    std::wstring& error);

}  // namespace TavoHost
