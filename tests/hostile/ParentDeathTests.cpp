// A shell killed by SIGKILL runs no clean-up of its own: its contained
// children (a reader, a writer) must die with it rather than read or write
// on. Each case starts a shell that keeps a child busy, stops that child
// (so that it cannot finish its work meanwhile), kills the shell, lets the
// child go on and waits for it to end: by SIGKILL, or, when it was stopped
// before it had set its parent-death signal, by its own check of its parent
// (exit status 1). A reader in an endless loop or a writer that finishes its
// save ends otherwise, or not at all. This process is the children's
// subreaper meanwhile, so the orphan comes to it and it can tell how the
// orphan ended; the shell runs in a process group of its own, so that no
// signal meant for an orphaned group reaches the child or this process.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What can be read of the file. A file of /proc whose process or thread
// ends while it is read fails the read (ESRCH): then what was read so far,
// where a stream would throw from the middle of the case.
std::string ReadFile(const fs::path& path) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return bytes;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

// The children of every thread of `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    // With error codes, not exceptions: the process may end meanwhile.
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (fs::directory_iterator task(tasks, error), end; !error && task != end;
         task.increment(error)) {
        std::istringstream list(ReadFile(task->path() / "children"));
        pid_t child = 0;
        while (list >> child) {
            children.push_back(child);
        }
    }
    return children;
}

// The state letter and the parent of `pid` from /proc (0 when it is gone).
char StateOf(pid_t pid, pid_t& parent) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return 0;
    }
    std::istringstream rest(stat.substr(end + 1));
    char state = 0;
    rest >> state >> parent;
    return state;
}

pid_t StartShell(const fs::path& folder, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(TAVO_SHELL_PATH)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t shell = fork();
    if (shell == 0) {
        setpgid(0, 0);
        const int out = open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || out < 0) {
            _exit(126);
        }
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execv(TAVO_SHELL_PATH, argv.data());
        _exit(127);
    }
    return shell;
}

// Waits until `pid`, a child of this process, has ended, at most `seconds`;
// true with its status when it did.
bool WaitForEnd(pid_t pid, double seconds, int& status) {
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) {
        // Without process handles (under valgrind, for one): asked again
        // and again until the deadline.
        const Clock::time_point deadline =
            Clock::now() +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    pollfd ended{handle, POLLIN, 0};
    const int ready = poll(&ended, 1, static_cast<int>(seconds * 1000));
    close(handle);
    return ready == 1 && waitpid(pid, &status, 0) == pid;
}

// However a case ends, the shell and what is left of its process group go:
// a shell left running would save on and on for the rest of the test run.
struct ShellReaper {
    pid_t shell;
    bool reaped = false;
    ~ShellReaper() {
        if (!reaped) {
            kill(-shell, SIGKILL);
            kill(shell, SIGKILL);
            waitpid(shell, nullptr, 0);
        }
    }
};

struct ParentDeathCase {
    const char* name;
    const char* script;
};

std::ostream& operator<<(std::ostream& out, const ParentDeathCase& c) {
    return out << c.name;
}

class ParentDeathTest : public ::testing::TestWithParam<ParentDeathCase> {};

TEST_P(ParentDeathTest, TheContainedChildDiesWithTheShell) {
    std::string pattern = (fs::temp_directory_path() / "tavo-parent-death-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    fs::copy_file(fs::path(TAVO_EXAMPLE_MODELS) / "cube.obj", folder / "model.obj");
    fs::copy_file(fs::path(TAVO_READER_FIXTURES) / "loop.ply", folder / "loop.ply");
    std::ofstream(folder / "case.js") << GetParam().script;

    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t shell = StartShell(folder, {"--read-timeout", "600", "case.js"});
    ASSERT_GT(shell, 0);
    ShellReaper reaper{shell};

    // The shell's child, stopped while it is still the shell's child.
    pid_t stopped = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    int shellStatus = 0;
    pid_t waited = 0;
    while (stopped == 0 && Clock::now() < deadline &&
           (waited = waitpid(shell, &shellStatus, WNOHANG)) == 0) {
        for (pid_t child : ChildrenOf(shell)) {
            if (kill(child, SIGSTOP) != 0) {
                continue;
            }
            pid_t parent = 0;
            char state = StateOf(child, parent);
            while (state != 'T' && state != 'Z' && state != 0 && parent == shell) {
                std::this_thread::yield();
                state = StateOf(child, parent);
            }
            if (state == 'T' && parent == shell) {
                stopped = child;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int waitError = waited < 0 ? errno : 0;  // the loop's last call was the wait
    ASSERT_NE(stopped, 0) << "no child of the shell was seen; the shell's wait gave " << waited
                          << " (" << std::strerror(waitError) << "), status " << shellStatus << "\n"
                          << ReadFile(folder / "out.txt");

    kill(shell, SIGKILL);
    ASSERT_EQ(waitpid(shell, &shellStatus, 0), shell);
    reaper.reaped = true;
    EXPECT_TRUE(WIFSIGNALED(shellStatus) && WTERMSIG(shellStatus) == SIGKILL);

    int childStatus = 0;
    // Stopped, the child may not have set its parent-death signal yet; let
    // go, it then finds that its parent has gone and ends itself.
    kill(stopped, SIGCONT);
    const bool ended = WaitForEnd(stopped, 30, childStatus);
    if (!ended) {
        kill(stopped, SIGKILL);
        waitpid(stopped, &childStatus, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(ended) << "the child outlived the shell";
    const bool killedWithTheShell = WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == SIGKILL;
    const bool endedBeforeItsWork = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 1;
    EXPECT_TRUE(killedWithTheShell || endedBeforeItsWork) << "status " << childStatus;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(Shell, ParentDeathTest,
                         ::testing::Values(ParentDeathCase{"Reader", "App.open('loop.ply');\n"},
                                           ParentDeathCase{"Writer",
                                                           "App.open('model.obj');\n"
                                                           "for (;;) App.save('copy.obj');\n"}),
                         [](const ::testing::TestParamInfo<ParentDeathCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
