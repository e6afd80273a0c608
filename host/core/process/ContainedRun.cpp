#include "ContainedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>

#include "DescriptorWrite.h"
#include "ExitCleanup.h"

namespace TavoHost {
namespace {

bool inContainedChild = false;

// The answer is the length of what follows (8 bytes, in the machine's
// order), the work's text and one byte that says whether the work
// succeeded. Knowing the length, the parent reads a long text (a scene) in
// place, without copies.
[[noreturn]] void RunChild(const ContainedWork& work, int answerFd, pid_t parent) {
    // The child goes when its parent does, also by SIGKILL, which no clean-up
    // of the parent's sees. A parent that ended before this line is caught by
    // the check after it: the child has been handed to another process then.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(1);
    }
    inContainedChild = true;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // A crash ends the child with its signal, also under a sanitizer's
    // handlers; interrupts end it at once, the parent cleans up.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM}) {
        std::signal(signal, SIG_DFL);
    }
    // What the library prints on its own is no output of the caller's.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Past a file-size limit a write fails with EFBIG instead of ending the
    // process, so the failure is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string message;
    bool succeeded = false;
    try {
        Expected<std::string> answer = work();
        succeeded = static_cast<bool>(answer);
        // Not one conditional expression: with the failure's const text as
        // its other branch, it would copy the answer, a whole scene.
        if (succeeded) {
            message = *std::move(answer);
        } else {
            message = answer.failure().text;
        }
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown error";
    }
    const std::uint64_t length = message.size() + 1;
    const char verdict = succeeded ? '1' : '0';
    // A failed write leaves the answer short, which the parent refuses.
    static_cast<void>(WriteAll(answerFd, &length, sizeof length));
    static_cast<void>(WriteAll(answerFd, message.data(), message.size()));
    static_cast<void>(WriteAll(answerFd, &verdict, 1));
    _exit(0);
}

// Milliseconds for poll() until `deadline`, -1 without one.
int WaitMilliseconds(bool limited, std::chrono::steady_clock::time_point deadline) {
    if (!limited) {
        return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

}  // namespace

bool InContainedChild() {
    return inContainedChild;
}

ContainedOutcome RunContained(const ContainedWork& work, const std::function<bool()>& stop) {
    ContainedLimits limits;
    limits.stop = stop;
    return RunContained(work, limits);
}

ContainedOutcome RunContained(const ContainedWork& work, const ContainedLimits& limits) {
    ContainedOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.startError = errno;
        return outcome;
    }
    // A read hands back its whole scene: fewer, larger reads (best effort).
    fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
    // Output still buffered would be copied into the child and could be
    // written twice.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        outcome.startError = errno;
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(work, fds[1], parent);
    }
    close(fds[1]);
    // Should the process end while the child runs, the child goes with it.
    ExitCleanupEntry* const cleanup = KillOnExit(child);
    // Beyond a billion seconds the deadline would not fit the clock: no limit.
    const bool limited = limits.seconds > 0 && limits.seconds <= 1e9;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limited ? limits.seconds : 0));
    std::uint64_t length = 0;
    std::size_t lengthBytes = 0;  // of the length, read so far
    std::string answer;
    std::size_t answerBytes = 0;
    bool killed = false;
    // SIGINT and SIGTERM are let through only while the wait waits: one that
    // came just before it is then not lost, it breaks the wait off at once.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigset_t waitMask;
    pthread_sigmask(SIG_BLOCK, &interrupts, &waitMask);
    for (;;) {
        if (!killed && limits.stop && limits.stop()) {
            kill(child, SIGKILL);
            killed = true;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int milliseconds = killed ? -1 : WaitMilliseconds(limited, deadline);
        const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        const int polled = ppoll(&ready, 1, milliseconds < 0 ? nullptr : &timeout, &waitMask);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled == 0) {
            kill(child, SIGKILL);
            killed = true;
            outcome.timedOut = true;
            continue;
        }
        if (polled < 0) {
            break;
        }
        char* into = reinterpret_cast<char*>(&length) + lengthBytes;
        std::size_t room = sizeof length - lengthBytes;
        char discard[4096];
        const bool full = lengthBytes == sizeof length && answerBytes == answer.size();
        if (full) {
            into = discard;
            room = sizeof discard;
        } else if (lengthBytes == sizeof length) {
            into = answer.data() + answerBytes;
            room = answer.size() - answerBytes;
        }
        const ssize_t n = read(fds[0], into, room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (full) {
            // More than was announced, or an answer refused: nothing of it
            // counts.
            if (!killed) {
                kill(child, SIGKILL);
                killed = true;
            }
        } else if (lengthBytes < sizeof length) {
            lengthBytes += static_cast<std::size_t>(n);
            if (lengthBytes == sizeof length) {
                if (length == 0 || length > answer.max_size()) {
                    kill(child, SIGKILL);
                    killed = true;
                    continue;
                }
                try {
                    answer.resize(static_cast<std::size_t>(length));
                } catch (const std::bad_alloc& error) {
                    outcome.answerFailure = error.what();
                    kill(child, SIGKILL);
                    killed = true;
                }
            }
        } else {
            answerBytes += static_cast<std::size_t>(n);
            // All of it: the child is ending, no need to wait for that.
            if (answerBytes == answer.size()) {
                break;
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &waitMask, nullptr);
    std::exception_ptr takeFailure;
    if (!killed && lengthBytes == sizeof length && answerBytes == answer.size() &&
        !answer.empty()) {
        outcome.finished = true;
        outcome.succeeded = answer.back() == '1';
        answer.pop_back();
        outcome.message = std::move(answer);
        // While the child ends (a child that made a large scene takes a
        // while to give its memory back), the caller takes the answer.
        if (limits.takeAnswer) {
            try {
                limits.takeAnswer(outcome);
            } catch (...) {
                // Passed on once the child is reaped.
                takeFailure = std::current_exception();
            }
        }
    }
    close(fds[0]);
    // The child has answered, or closed the pipe by ending (or was killed);
    // forgotten before it is reaped, its process id can never name another
    // process.
    Forget(cleanup);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    if (takeFailure) {
        std::rethrow_exception(takeFailure);
    }
    return outcome;
}

}  // namespace TavoHost
