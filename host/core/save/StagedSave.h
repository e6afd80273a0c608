#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Expected.h"
#include "SaveTarget.h"

namespace TavoHost {

// "Cannot write "name": ", the start of every text of a failed save or
// write; `displayName` is the name as the user gave it (UTF-8).
std::string CannotWrite(const std::string& displayName);

// The writer of a staged save. It runs in a child process and writes the
// file at `staged`, a path in the staging folder under the target's own
// name, and whatever companions it has beside it, or fails with the reason.
using StagedWriter = std::function<Expected<void>(const std::filesystem::path& staged)>;

// One save, all or nothing, of the file `target` and of any companions the
// writer leaves beside it:
// - SIGINT and SIGTERM are deferred while it runs, and the user's interrupt
//   at a prompt counts as one (InterruptDeferral): either ends the save, and
//   only then does the signal take its course;
// - a staging folder of its own is made beside the target, and staging
//   folders that killed processes left there are removed;
// - `write` runs in a child process (RunContained), so that a crash, an
//   abort or a file-size limit of the writer fails the save and never ends
//   the caller;
// - under the target folder's exclusive lock (FolderLock, which also gives
//   way to the interrupts and to its wait limit), the companions are found
//   and every file is moved into place (CommitStagedFiles).
// `writerName` names the writer in the text of its crash ("the .obj
// writer"). Fails, with CannotWrite and the reason, when nothing was
// replaced. Names and texts are UTF-8.
Expected<void> SaveStaged(const SaveTarget& target, const std::string& displayName,
                          const std::string& writerName, const StagedWriter& write);

}  // namespace TavoHost
