#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ShellProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShells = 16;
constexpr int kRounds = 4;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Shell `i`'s model: a triangle of its own size whose material carries its
// number, so that an OBJ read with another save's material library shows.
void WriteModel(const fs::path& folder, int i) {
    const std::string n = std::to_string(i);
    WriteFile(folder / "in.mtl", "newmtl shell_" + n + "\nKd 1 0 0\n");
    WriteFile(folder / "in.obj", "mtllib in.mtl\nv 0 0 0\nv " + n + " 0 0\nv 0 1 0\nusemtl shell_" +
                                     n + "\nf 1 2 3\n");
}

std::string Script(const fs::path& shared) {
    const std::string obj = (shared / "shared.obj").string();
    const std::string glb = (shared / "shared.glb").string();
    return "function tryTo(what, action) {\n"
           "  try { action(); } catch (e) { print('FAILED ' + what + ': ' + e.message); }\n"
           "}\n"
           "for (var round = 0; round < " +
           std::to_string(kRounds) +
           "; ++round) {\n"
           "  App.open('in.obj');\n"
           "  tryTo('save', function () { App.save('" +
           obj +
           "'); });\n"
           "  tryTo('save', function () { App.save('" +
           glb +
           "'); });\n"
           "  tryTo('open', function () { App.open('" +
           obj +
           "'); });\n"
           "  tryTo('open', function () { App.open('" +
           glb +
           "'); });\n"
           "}\n"
           "print('done');\n";
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Shells that save and open one pair of files at once: every open sees the
// files of one complete save, the OBJ with its own material library.
TEST(ConcurrentSaves, EveryOpenSeesOneCompleteSave) {
    std::string pattern = (fs::temp_directory_path() / "tavo-concurrent-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    std::vector<TavoHostile::ProcessResult> results(kShells);
    std::vector<std::thread> shells;
    for (int i = 0; i < kShells; ++i) {
        const fs::path folder = root / ("shell" + std::to_string(i));
        fs::create_directory(folder);
        WriteModel(folder, i);
        WriteFile(folder / "run.js", Script(shared));
        shells.emplace_back([&results, folder, i] {
            results[i] = TavoHostile::RunProcess(TAVO_SHELL_PATH, {"run.js"}, folder.string(), 120);
        });
    }
    for (std::thread& shell : shells) {
        shell.join();
    }
    std::size_t failed = 0;
    std::size_t mixed = 0;
    for (int i = 0; i < kShells; ++i) {
        const TavoHostile::ProcessResult& run = results[i];
        EXPECT_TRUE(run.exited && run.status == 0 && !run.timedOut)
            << "shell " << i << ": status " << run.status << ", signal " << run.signal;
        EXPECT_NE(run.out.find("done"), std::string::npos) << run.out << run.err;
        failed += Count(run.out, "FAILED");
        mixed += Count(run.err, "failed to locate material");
    }
    EXPECT_EQ(failed, 0u) << results[0].out;
    EXPECT_EQ(mixed, 0u);
    const std::vector<std::string> expected{"shared.glb", "shared.mtl", "shared.obj"};
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(shared)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// A folder of its own with a model and a file that saves go over.
class SaveFolder {
  public:
    SaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "tavo-lock-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        fs::copy_file(fs::path(TAVO_EXAMPLE_MODELS) / "cube.obj", path_ / "model.obj");
        fs::copy_file(fs::path(TAVO_EXAMPLE_MODELS) / "pyramid.obj", path_ / "existing.obj");
    }
    ~SaveFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

    std::vector<std::string> StagingFolders() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
            if (entry.path().filename().string().rfind(".tv-", 0) == 0) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    // A save of existing.obj has written its file and goes on to the lock.
    bool SaveStaged() const {
        for (const std::string& name : StagingFolders()) {
            std::error_code ignored;
            if (fs::exists(path_ / name / "existing.obj", ignored)) {
                return true;
            }
        }
        return false;
    }

  private:
    fs::path path_;
};

// A shared lock on `folder`, as another shell's load holds it.
class HeldLock {
  public:
    explicit HeldLock(const fs::path& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && flock(fd_, LOCK_SH) == 0;
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Held() const { return held_; }
    void Release() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
    bool held_ = false;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shell at its prompt on a terminal of its own, as a person runs it.
class ShellOnATerminal {
  public:
    explicit ShellOnATerminal(const fs::path& folder) {
        const std::string state = (folder / "state").string();
        std::fflush(nullptr);
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            setenv("TERM", "dumb", 1);
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            execl(TAVO_SHELL_PATH, TAVO_SHELL_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ShellOnATerminal() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) {
            close(terminal_);
        }
    }
    ShellOnATerminal(const ShellOnATerminal&) = delete;
    ShellOnATerminal& operator=(const ShellOnATerminal&) = delete;

    bool Started() const { return pid_ > 0; }
    void Type(const std::string& keys) {
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    const std::string& Screen() const { return screen_; }

    // Reads what the shell shows until `condition` holds; false when it
    // does not within 30 s.
    bool WaitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            pollfd input{terminal_, POLLIN, 0};
            if (poll(&input, 1, 10) > 0 && (input.revents & POLLIN) != 0) {
                char buffer[4096];
                const ssize_t n = read(terminal_, buffer, sizeof buffer);
                if (n > 0) {
                    screen_.append(buffer, static_cast<std::size_t>(n));
                }
            } else if (input.revents != 0) {
                // The shell has closed the terminal; only its end can come.
                const timespec pause{0, 10 * 1000000L};
                nanosleep(&pause, nullptr);
            }
        }
        return true;
    }
    bool WaitFor(const std::string& text, std::size_t count = 1) {
        return WaitUntil([&] { return Count(screen_, text) >= count; });
    }
    // The exit status once the shell ends; -1 when it ended otherwise, -2
    // when it does not end within 30 s.
    int Ended() {
        int status = 0;
        if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
            return -2;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string screen_;
};

// Another process holds the folder; each way of writing waits for it, and
// Ctrl-C ends the wait and leaves the shell at its prompt, the target as it
// was and no staging folder.
TEST(LockWait, CtrlCAtThePromptEndsTheWaitOfEveryWrite) {
    SaveFolder folder;
    const std::string before = ReadAll(folder.Path() / "existing.obj");
    HeldLock lock(folder.Path());
    ASSERT_TRUE(lock.Held());
    ShellOnATerminal shell(folder.Path());
    ASSERT_TRUE(shell.Started());
    // Keys go to the shell once its prompt shows, so that the line editor
    // takes them, as it takes a person's.
    std::size_t prompts = 1;
    ASSERT_TRUE(shell.WaitFor("tavo> ", prompts)) << shell.Screen();
    const char* writes[] = {"App.save('existing.obj')", "Host.writeText('existing.obj', 'x')",
                            "View.saveImage('existing.obj', 16, 16)"};
    std::size_t interrupted = 0;
    for (const char* write : writes) {
        shell.Type(std::string("App.open('model.obj'); ") + write + "\r");
        ASSERT_TRUE(shell.WaitUntil([&] { return folder.SaveStaged(); })) << write << "\n"
                                                                          << shell.Screen();
        shell.Type("\x03");
        ASSERT_TRUE(shell.WaitFor("Interrupted.", ++interrupted)) << write << "\n"
                                                                  << shell.Screen();
        ASSERT_TRUE(shell.WaitUntil([&] { return folder.StagingFolders().empty(); }))
            << write << "\n"
            << shell.Screen();
        ASSERT_TRUE(shell.WaitFor("tavo> ", ++prompts)) << shell.Screen();
    }
    shell.Type("print('still' + ' here')\r");
    EXPECT_TRUE(shell.WaitFor("still here")) << shell.Screen();
    ASSERT_TRUE(shell.WaitFor("tavo> ", ++prompts)) << shell.Screen();
    // A typed line, since Ctrl-D can come before the editor has set the
    // terminal up, and the terminal would take it for itself.
    shell.Type("Host.exit(3)\r");
    EXPECT_EQ(shell.Ended(), 3) << shell.Screen();
    EXPECT_EQ(ReadAll(folder.Path() / "existing.obj"), before);
}

// Whether the folder comes to be held by no process within 30 s.
bool NobodyHoldsInTime(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool free = false;
    while (!(free = flock(fd, LOCK_EX | LOCK_NB) == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        const timespec pause{0, 5 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    close(fd);  // and with it the lock
    return free;
}

// A shell killed outright while its save waits for the folder leaves its
// staging folder; the next save into the folder removes it, since nobody
// holds it any more.
TEST(KilledSave, ItsStagingFolderGoesWithTheNextSaveIntoTheFolder) {
    SaveFolder folder;
    WriteFile(folder.Path() / "save.js", "App.open('model.obj');\nApp.save('existing.obj');\n");
    WriteFile(folder.Path() / "other.js", "App.open('model.obj');\nApp.save('other.obj');\n");
    HeldLock lock(folder.Path());
    ASSERT_TRUE(lock.Held());
    bool killed = false;
    const TavoHostile::ProcessResult first = TavoHostile::RunProcess(
        TAVO_SHELL_PATH, {"save.js"}, folder.Path().string(), 60, "", {}, [&](pid_t shell) {
            if (!killed && folder.SaveStaged()) {
                kill(shell, SIGKILL);
                killed = true;
            }
        });
    ASSERT_TRUE(killed);
    ASSERT_EQ(first.signal, SIGKILL);
    const std::vector<std::string> left = folder.StagingFolders();
    ASSERT_EQ(left.size(), 1u);
    // The shell's writer child may outlive it for a moment, and holds the
    // folder while it does.
    ASSERT_TRUE(NobodyHoldsInTime(folder.Path() / left[0]));
    lock.Release();

    const TavoHostile::ProcessResult next =
        TavoHostile::RunProcess(TAVO_SHELL_PATH, {"other.js"}, folder.Path().string(), 60);
    EXPECT_TRUE(next.exited && next.status == 0) << next.out << next.err;
    EXPECT_EQ(folder.StagingFolders(), std::vector<std::string>()) << "left: " << left[0];
    EXPECT_TRUE(fs::exists(folder.Path() / "other.obj"));
}

}  // namespace
