#pragma once

#include <filesystem>

#include "Expected.h"

namespace TavoHost {

struct ExitCleanupEntry;

// A folder of its own beside a save's target, where the writer puts its
// files under their final names: on the target's file system, so that a
// rename moves them into place whole. Its name is short (".tv-" and six
// characters), so any name the folder can hold can be staged in it. It is
// removed with whatever is left in it, also when the process ends first.
//
// While it lives, it holds a shared lock on the folder itself, which a
// child that the owner forks shares: a folder that nobody holds locked has lost its
// owner (a process killed outright) and may go.
class StagingFolder {
  public:
    StagingFolder() = default;
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Fails with the system's reason when the folder cannot be made in
    // `parent`.
    Expected<void> Create(const std::filesystem::path& parent);
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    ExitCleanupEntry* cleanup_ = nullptr;
    int ownerLock_ = -1;
};

// Removes the staging folders in `parent` that their owners left: those of
// this user, named and made as StagingFolder makes them, that no process
// holds locked. One that holds a file kept aside while files were moved
// into place ("~" and a number) stays, since that may be the only copy of a
// user's file.
void RemoveAbandonedStagingFolders(const std::filesystem::path& parent);

// Flushes the entries of `folder` to disk, failing with the system's reason.
Expected<void> SyncFolder(const std::filesystem::path& folder);

}  // namespace TavoHost
