#pragma once

#include <filesystem>
#include <string>

namespace TavoShell {

// Replaces the contents of the file at `target` with `bytes` so that the
// file holds either its old contents or all of the new ones, never a part:
// the bytes go to a staged file in the same folder, every write is checked,
// the staged file is flushed to disk and renamed over the target. A
// symbolic link is written through (the file it names is replaced, the link
// stays), and an existing file keeps its permissions. Throws
// std::runtime_error with the reason when anything fails; the target is then
// untouched and the staged file gone.
void ReplaceFileSafely(const std::filesystem::path& target, const std::string& bytes);

}  // namespace TavoShell
