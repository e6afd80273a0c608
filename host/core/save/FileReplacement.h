#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Expected.h"
#include "SaveTarget.h"

namespace TavoHost {

// One staged file and the file it replaces.
struct StagedFile {
    std::filesystem::path staged;
    SaveTarget target;
};

// The file-system steps of a replacement, each answering 0 or the error
// number. The system's own (SystemReplacementSteps) unless a test puts in
// others, to fail a chosen step.
struct ReplacementSteps {
    // Renames `from` to `to`, replacing what is there.
    std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> move;
    // Gives `from` the further name `to`, which must not exist yet.
    std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> link;
    std::function<int(const std::filesystem::path& file)> remove;
    // Flushes the open file `fd` to disk.
    std::function<int(int fd)> sync;
};
ReplacementSteps SystemReplacementSteps();

// Moves staged files into place, all or none: the companions first, each
// existing one kept aside in `staging` until the main file is in place, and
// put back if a later step fails. The entries are flushed to disk before and
// after. Fails, when the main file was not replaced, with the file that
// could not be replaced and why; the other files are then as they were, and
// the text names each that could not be put back as it was, and where its
// earlier content is kept.
Expected<void> ReplaceFiles(const std::filesystem::path& staging,
                            const std::vector<StagedFile>& companions, const StagedFile& main,
                            const ReplacementSteps& steps = SystemReplacementSteps());

// The last steps of a save, with its staged files complete: gives each the
// attributes of the file it replaces (TakeOverAttributes), flushes it, and
// moves them all into place with ReplaceFiles. The caller holds the target
// folder's lock. Fails, with `cannotWrite` and the reason (UTF-8), when the
// main file was not replaced.
Expected<void> CommitStagedFiles(const std::filesystem::path& staging,
                                 const std::vector<StagedFile>& companions, const StagedFile& main,
                                 const std::string& cannotWrite,
                                 const ReplacementSteps& steps = SystemReplacementSteps());

}  // namespace TavoHost
