#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace TavoHost {

// An advisory lock on a folder, between the processes of this program: a
// save holds it exclusively while it moves its files into place, a load
// holds it shared while it reads, so every load sees the files of one
// complete save. Programs that do not take it are not held back. Where the
// folder cannot be opened, nothing is locked.
//
// A wait for the lock ends without it when `stop` answers true (it is asked
// at least every 50 ms) or when the wait limit passes.
class FolderLock {
  public:
    enum class Mode { Shared, Exclusive };
    enum class Outcome {
        Held,
        Unlockable,  // the folder cannot be opened; nothing is locked
        Stopped,     // `stop` answered true
        TimedOut,    // another process held it for longer than the wait limit
    };
    FolderLock(const std::filesystem::path& folder, Mode mode,
               const std::function<bool()>& stop = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome Result() const { return outcome_; }

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unlockable;
};

// How long a FolderLock waits for another process at most, in seconds, for
// every lock of this process from then on (60 at first). Not finite or not
// positive: no limit.
void SetFolderLockWaitLimit(double seconds);
double FolderLockWaitLimit();

// "60 s", "0.5 s": the limit as texts show it.
std::wstring FolderLockWaitLimitText();

// What a wait for `folder`'s lock that passed its limit says, as the end of
// an error text: "the folder "..." is locked by another process, and ..."
// (UTF-8).
std::string FolderLockWaitText(const std::filesystem::path& folder);

}  // namespace TavoHost
