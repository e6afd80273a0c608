#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "FilePath.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

std::atomic<double> waitLimitSeconds{60};

// Sleeps `duration`, or less when a signal comes, so that an interrupt is
// looked at at once.
void Pause(std::chrono::milliseconds duration) {
    const timespec pause{0, static_cast<long>(duration.count()) * 1000000L};
    nanosleep(&pause, nullptr);
}

}  // namespace

void SetFolderLockWaitLimit(double seconds) {
    waitLimitSeconds.store(seconds);
}

double FolderLockWaitLimit() {
    return waitLimitSeconds.load();
}

std::wstring FolderLockWaitLimitText() {
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%g s", FolderLockWaitLimit());
    return text;
}

std::string FolderLockWaitText(const std::filesystem::path& folder) {
    return "the folder \"" + PathText(folder) +
           "\" is locked by another process, and the wait for it passed its limit of " +
           TavoCore::Utf16ToUtf8(FolderLockWaitLimitText()) + ".";
}

FolderLock::FolderLock(const std::filesystem::path& folder, Mode mode,
                       const std::function<bool()>& stop) {
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const double limit = FolderLockWaitLimit();
    const bool limited = std::isfinite(limit) && limit > 0;
    const auto start = std::chrono::steady_clock::now();
    // The system's blocking wait cannot be given a time limit, so the lock is
    // tried at growing intervals, which a signal cuts short.
    std::chrono::milliseconds interval(1);
    for (;;) {
        if (flock(fd_, operation) == 0) {
            outcome_ = Outcome::Held;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;  // a lock the file system does not offer holds nobody back
        }
        if (stop && stop()) {
            outcome_ = Outcome::Stopped;
            break;
        }
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (limited && waited.count() >= limit) {
            outcome_ = Outcome::TimedOut;
            break;
        }
        Pause(interval);
        interval = std::min(interval * 2, std::chrono::milliseconds(50));
    }
    close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        close(fd_);  // releases the lock
    }
}

}  // namespace TavoHost
