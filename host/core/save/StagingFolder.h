#pragma once

#include <filesystem>

namespace TavoHost {

struct ExitCleanupEntry;

// A folder of its own beside a save's target, where the writer puts its
// files under their final names: on the target's file system, so that a
// rename moves them into place whole. Its name is short (".tv-" and six
// characters), so any name the folder can hold can be staged in it. It is
// removed with whatever is left in it, also when the process ends first.
class StagingFolder {
  public:
    StagingFolder() = default;
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // False with `errorNumber` when the folder cannot be made in `parent`.
    bool Create(const std::filesystem::path& parent, int& errorNumber);
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    ExitCleanupEntry* cleanup_ = nullptr;
};

// Flushes the entries of `folder` to disk. False with `errorNumber` when
// that fails.
bool SyncFolder(const std::filesystem::path& folder, int& errorNumber);

}  // namespace TavoHost
