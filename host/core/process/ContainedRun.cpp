#include "ContainedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

#include "ExitCleanup.h"

namespace TavoHost {
namespace {

// The first byte says whether the work succeeded; its text follows.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const std::function<bool(std::string&)>& work, int answerFd) {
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
        succeeded = work(message);
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown error";
    }
    WriteAll(answerFd, std::string(1, succeeded ? '1' : '0') + message);
    _exit(0);
}

}  // namespace

ContainedOutcome RunContained(const std::function<bool(std::string& message)>& work,
                              const std::function<bool()>& stop) {
    ContainedOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.startError = errno;
        return outcome;
    }
    // Output still buffered would be copied into the child and could be
    // written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        outcome.startError = errno;
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(work, fds[1]);
    }
    close(fds[1]);
    // SIGINT and SIGTERM get through only while this thread waits for the
    // child: one that came before a wait began is seen by `stop` before it,
    // instead of leaving the wait to last as long as the child does.
    sigset_t ending;
    sigset_t letIn;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, &letIn);
    // Should the process end while the child runs, the child goes with it.
    ExitCleanupEntry* const cleanup = KillOnExit(child);
    std::string answer;
    char buffer[4096];
    bool killed = false;
    for (;;) {
        if (!killed && stop()) {
            kill(child, SIGKILL);
            killed = true;
        }
        pollfd readable{fds[0], POLLIN, 0};
        if (ppoll(&readable, 1, nullptr, &letIn) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &letIn, nullptr);
    close(fds[0]);
    // The pipe is closed, so the child is ending (or killed); forgotten
    // before it is reaped, its process id can never name another process.
    Forget(cleanup);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    if (!answer.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.finished = true;
        outcome.succeeded = answer[0] == '1';
        outcome.message = answer.substr(1);
    }
    return outcome;
}

}  // namespace TavoHost
