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

}  // namespace TavoHost
