#pragma once

#include <filesystem>
#include <functional>

namespace TavoHost {

// An advisory lock on a folder, between the processes of this program: a
// save holds it exclusively while it moves its files into place, a load
// holds it shared while it reads, so every load sees the files of one
// complete save. Programs that do not take it are not held back. Where the
// folder cannot be opened, nothing is locked. A wait for the lock that a
// signal breaks off asks `stop`; when it answers true, the wait ends without
// the lock.
class FolderLock {
  public:
    enum class Mode { Shared, Exclusive };
    FolderLock(const std::filesystem::path& folder, Mode mode,
               const std::function<bool()>& stop = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace TavoHost
