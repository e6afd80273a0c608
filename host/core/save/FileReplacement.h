#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SaveTarget.h"

namespace TavoHost {

// One staged file and the file it replaces.
struct StagedFile {
    std::filesystem::path staged;
    SaveTarget target;
};

// Moves staged files into place, all or none: the companions first, each
// existing one kept aside in `staging` until the main file is in place, and
// put back if a later step fails. The entries are flushed to disk before and
// after. False, with `failedPath` and `errorNumber`, when nothing was
// replaced.
bool ReplaceFiles(const std::filesystem::path& staging, const std::vector<StagedFile>& companions,
                  const StagedFile& main, std::filesystem::path& failedPath, int& errorNumber);

// The last steps of a save, with its staged files complete: gives each the
// attributes of the file it replaces (TakeOverAttributes), flushes it, and
// moves them all into place with ReplaceFiles. The caller holds the target
// folder's lock. False, with `error` set to `cannotWrite` and the reason,
// when nothing was replaced.
bool CommitStagedFiles(const std::filesystem::path& staging,
                       const std::vector<StagedFile>& companions, const StagedFile& main,
                       const std::wstring& cannotWrite, std::wstring& error);

}  // namespace TavoHost
