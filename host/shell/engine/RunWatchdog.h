#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace TavoShell {

// The backstop of the time limit. The engine's interrupt check only runs
// between script instructions, so a native call that does not come back (a
// reader zeroing gigabytes, a loop in a library) is out of its reach. While
// armed, a thread of its own waits; once a run is still going `grace` after
// its deadline, it writes the armed message to standard error and ends the
// process with `exitStatus`.
class RunWatchdog {
  public:
    using Clock = std::chrono::steady_clock;

    RunWatchdog(std::chrono::duration<double> grace, int exitStatus);
    ~RunWatchdog();
    RunWatchdog(const RunWatchdog&) = delete;
    RunWatchdog& operator=(const RunWatchdog&) = delete;

    void Arm(Clock::time_point deadline, std::string message);
    void Disarm();

  private:
    void Watch();
    [[noreturn]] void Fire();

    const Clock::duration grace_;
    const int exitStatus_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> fireAt_;
    std::string message_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace TavoShell
