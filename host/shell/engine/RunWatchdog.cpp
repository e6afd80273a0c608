#include "engine/RunWatchdog.h"

#include <unistd.h>

#include <cstdio>

#include "ExitCleanup.h"

namespace TavoShell {

RunWatchdog::RunWatchdog(std::chrono::duration<double> grace, int exitStatus)
    : grace_(std::chrono::duration_cast<Clock::duration>(grace)),
      exitStatus_(exitStatus),
      thread_([this] { Watch(); }) {}

RunWatchdog::~RunWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RunWatchdog::Arm(Clock::time_point deadline, std::string message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fireAt_ = deadline + grace_;
        message_ = std::move(message) + "\n";
    }
    changed_.notify_all();
}

void RunWatchdog::Disarm() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fireAt_.reset();
    }
    changed_.notify_all();
}

void RunWatchdog::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ending_) {
        if (!fireAt_) {
            changed_.wait(lock);
        } else if (Clock::now() >= *fireAt_) {
            Fire();
        } else {
            changed_.wait_until(lock, *fireAt_);
        }
    }
}

void RunWatchdog::Fire() {
    // The stuck thread may hold any lock, the standard streams' included:
    // write the message straight to the descriptor, and flush what scripts
    // printed only if nobody is writing it right now. What the process made
    // on disk goes with calls that need no lock either.
    std::size_t written = 0;
    while (written < message_.size()) {
        const ssize_t n =
            write(STDERR_FILENO, message_.data() + written, message_.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (ftrylockfile(stdout) == 0) {
        fflush_unlocked(stdout);
        funlockfile(stdout);
    }
    TavoHost::RunExitCleanup();
    _exit(exitStatus_);
}

}  // namespace TavoShell
