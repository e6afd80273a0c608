#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "PngFile.h"
#include "StagingFolder.h"
#include "WholeFileWrite.h"
#include "WriteFailureConditions.h"

namespace TavoCoreTest {
namespace {

constexpr const char* kPrecious = "precious bytes that no failed write may touch";

bool Write(const fs::path& path, const std::string& bytes, std::wstring& error) {
    const TavoHost::Expected<void> written = TavoHost::WriteWholeFile(
        path.string(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!written) {
        error = Wide(written.failure().text);
    }
    return static_cast<bool>(written);
}

void ExpectWritten(const fs::path& path, const std::string& bytes) {
    std::wstring error;
    EXPECT_TRUE(Write(path, bytes, error)) << Narrow(error);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// Everything under `folder`, one line per entry: its path, mode, and its
// bytes or where it links to, so that a comparison shows any change, also a
// staging folder left behind.
std::vector<std::string> Snapshot(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        std::string line =
            fs::relative(path, folder).string() + " " + std::to_string(ModeOf(path)) + " ";
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            line += "-> " + fs::read_symlink(path).string();
        } else if (fs::is_regular_file(status)) {
            line += ReadBytes(path);
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class WholeFileWriteTest : public ::testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(WholeFileWriteTest, ReplacesTheContentWholeAndKeepsTheMode) {
    const fs::path file = folder.Path() / "notes.txt";
    ExpectWritten(file, "first");
    EXPECT_EQ(ModeOf(file), ModeOfNewFile());
    fs::permissions(file, fs::perms(0640));
    ExpectWritten(file, std::string("second\0with a NUL", 17));
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(WholeFileWriteTest, WritesThroughALinkAndKeepsTheLink) {
    fs::create_directory(folder.Path() / "real");
    fs::create_symlink("real/target.txt", folder.Path() / "link.txt");  // dangling at first
    ExpectWritten(folder.Path() / "link.txt", "one");
    ExpectWritten(folder.Path() / "link.txt", "two");
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path() / "link.txt")));
    EXPECT_EQ(fs::read_symlink(folder.Path() / "link.txt"), "real/target.txt");
    EXPECT_EQ(ReadBytes(folder.Path() / "real/target.txt"), "two");
    EXPECT_EQ(EntriesOf(folder.Path() / "real"), (std::vector<std::string>{"target.txt"}));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_F(WholeFileWriteTest, WritesAFileWhoseNameIsAsLongAsAllowed) {
    ExpectWritten(folder.Path() / std::string(255, 'n'), "long");
    EXPECT_EQ(folder.Entries().size(), 1u);
}

// A write that must fail, and what the folder holds before it: always
// kept.txt, with precious bytes and mode 0640.
struct FailedWriteCase {
    const char* name;
    // Prepares the folder; answers the name to write to.
    std::function<std::string(const fs::path& folder)> prepare;
    const wchar_t* errorPart;
    std::size_t bytes = 16;
    rlim_t fileSizeLimit = 0;            // none
    bool needsPermissionChecks = false;  // meaningless where the user bypasses them
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
    *out << c.name;
}

std::function<std::string(const fs::path&)> Named(const char* name) {
    return [name](const fs::path&) { return std::string(name); };
}

const FailedWriteCase kFailedWriteCases[] = {
    {"InAMissingFolder", Named("missing/new.txt"), L"No such file or directory"},
    {"OverAFileTakenForAFolder", Named("kept.txt/new.txt"), L"Not a directory"},
    {"OverAFolder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "sub.txt");
         return std::string("sub.txt");
     },
     L"it is a folder."},
    {"OverAFifo",
     [](const fs::path& folder) {
         mkfifo((folder / "pipe.txt").c_str(), 0600);
         return std::string("pipe.txt");
     },
     L"it is not a regular file."},
    {"InAReadOnlyFolder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "locked");
         WriteBytes(folder / "locked/kept.txt", kPrecious);
         fs::permissions(folder / "locked", fs::perms(0555));
         return std::string("locked/kept.txt");
     },
     L"Permission denied", 16, 0, true},
    {"OnAFullDisk", Named("kept.txt"), L"File too large", 100000, 64},
};

class FailedWholeFileWrite : public WholeFileWriteTest,
                             public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWholeFileWrite, SaysWhyAndLeavesEverythingAsItWas) {
    const FailedWriteCase& c = GetParam();
    folder.Write("kept.txt", kPrecious);
    fs::permissions(folder.Path() / "kept.txt", fs::perms(0640));
    const fs::path path = folder.Path() / c.prepare(folder.Path());
    const std::vector<std::string> before = Snapshot(folder.Path());
    std::wstring error;
    bool written = false;
    {
        const PermissionChecksHeld checks;
        if (c.needsPermissionChecks && !checks.Held()) {
            GTEST_SKIP() << "file permissions do not hold back this user";
        }
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit != 0) {
            limit.emplace(c.fileSizeLimit);
        }
        written = Write(path, std::string(c.bytes, 'x'), error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind(L"Cannot write \"" + Wide(path) + L"\": ", 0), 0u) << Narrow(error);
    EXPECT_NE(error.find(c.errorPart), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(Snapshot(folder.Path()), before);
    if (fs::exists(folder.Path() / "locked")) {
        fs::permissions(folder.Path() / "locked", fs::perms(0700));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedWholeFileWrite, ::testing::ValuesIn(kFailedWriteCases),
                         [](const ::testing::TestParamInfo<FailedWriteCase>& info) {
                             return std::string(info.param.name);
                         });

// The folder layout where a lexical reading of a link goes wrong: linked/
// is real/deep/, and linked/NAME a link to "../NAME", so the system opens
// real/NAME; a lexical reading would take NAME beside linked/. Both hold
// precious bytes before.
void PrepareLinkedFolder(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder / "real/deep");
    if (!fs::exists(folder / "linked")) {
        fs::create_directory_symlink("real/deep", folder / "linked");
    }
    WriteBytes(folder / "real" / name, kPrecious);
    WriteBytes(folder / name, kPrecious);
    fs::create_symlink("../" + name, folder / "real/deep" / name);
}

TEST_F(WholeFileWriteTest, WritesTheFileTheSystemOpensThroughALinkedFolder) {
    PrepareLinkedFolder(folder.Path(), "notes.txt");
    PrepareLinkedFolder(folder.Path(), "picture.png");
    ExpectWritten(folder.Path() / "linked/notes.txt", "new notes");
    EXPECT_EQ(ReadBytes(folder.Path() / "notes.txt"), kPrecious);

    const TavoHost::RgbImage image{2, 2, std::vector<std::uint8_t>(12, 200)};
    const std::string name = (folder.Path() / "linked/picture.png").string();
    const TavoHost::Expected<TavoHost::SaveTarget> target =
        TavoHost::FindSaveTarget(folder.Path() / "linked/picture.png", name);
    ASSERT_TRUE(target) << target.failure().text;
    const TavoHost::Expected<void> written = TavoHost::WritePngFile(image, *target, name);
    EXPECT_TRUE(written) << (written ? std::string() : written.failure().text);
    EXPECT_EQ(ReadBytes(folder.Path() / "real/picture.png").substr(1, 3), "PNG");
    EXPECT_EQ(ReadBytes(folder.Path() / "picture.png"), kPrecious);

    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"linked", "notes.txt", "picture.png", "real"}));
    EXPECT_EQ(EntriesOf(folder.Path() / "real"),
              (std::vector<std::string>{"deep", "notes.txt", "picture.png"}));
    EXPECT_EQ(EntriesOf(folder.Path() / "real/deep"),
              (std::vector<std::string>{"notes.txt", "picture.png"}));
}

// Past a file-size limit the system sends SIGXFSZ, which ends a process by
// default; the write must fail in its child instead, so that this test
// lives on.
TEST_F(WholeFileWriteTest, FailsPastAFileSizeLimitWithoutEndingTheProcess) {
    folder.Write("kept.txt", kPrecious);
    const std::vector<std::string> before = Snapshot(folder.Path());
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const rlimit limited{1024, previous.rlim_max};
    ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::wstring error;
    const bool written = Write(folder.Path() / "kept.txt", std::string(100000, 'x'), error);
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error,
              L"Cannot write \"" + Wide(folder.Path() / "kept.txt") + L"\": File too large.");
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// A process that makes a staging folder in `parent` and a file in it, tells
// so through `ready`, and waits until the write end of `release` closes
// (`releaser`, which it closes itself); killed outright, it leaves the
// folder as it was.
pid_t StartStagingProcess(const fs::path& parent, int ready, int release, int releaser) {
    const pid_t child = fork();
    if (child == 0) {
        close(releaser);
        {
            TavoHost::StagingFolder staging;
            if (!staging.Create(parent)) {
                _exit(1);
            }
            WriteBytes(staging.Path() / "partial.txt", std::string(4096, 'p'));
            (void)!write(ready, "1", 1);
            char byte;
            while (read(release, &byte, 1) < 0 && errno == EINTR) {
            }
        }
        _exit(0);
    }
    return child;
}

std::vector<std::string> StagingFoldersIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : EntriesOf(folder)) {
        if (name.rfind(".tv-", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(WholeFileWriteTest, RemovesTheStagingFoldersOfKilledProcessesOnly) {
    int pipes[2][2];
    ASSERT_EQ(pipe(pipes[0]), 0);
    ASSERT_EQ(pipe(pipes[1]), 0);
    const int ready = pipes[0][1];
    const pid_t killed = StartStagingProcess(folder.Path(), ready, pipes[1][0], pipes[1][1]);
    const pid_t living = StartStagingProcess(folder.Path(), ready, pipes[1][0], pipes[1][1]);
    close(pipes[0][1]);
    close(pipes[1][0]);
    char signalled[2];
    ASSERT_EQ(read(pipes[0][0], signalled, 1), 1);
    ASSERT_EQ(read(pipes[0][0], signalled + 1, 1), 1);
    close(pipes[0][0]);
    const std::vector<std::string> both = StagingFoldersIn(folder.Path());
    ASSERT_EQ(both.size(), 2u);
    kill(killed, SIGKILL);
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    // Folders that only look alike: a user's of another mode, and one that
    // holds a file kept aside, which may be a user's only copy.
    fs::create_directory(folder.Path() / ".tv-user00");
    fs::permissions(folder.Path() / ".tv-user00", fs::perms(0755));
    fs::create_directory(folder.Path() / ".tv-kept00");
    fs::permissions(folder.Path() / ".tv-kept00", fs::perms(0700));
    WriteBytes(folder.Path() / ".tv-kept00/~0", kPrecious);

    ExpectWritten(folder.Path() / "notes.txt", "saved");

    std::vector<std::string> left = StagingFoldersIn(folder.Path());
    for (const char* lookalike : {".tv-kept00", ".tv-user00"}) {
        const auto found = std::find(left.begin(), left.end(), lookalike);
        ASSERT_NE(found, left.end()) << lookalike;
        left.erase(found);
    }
    ASSERT_EQ(left.size(), 1u);  // the living process's
    EXPECT_NE(std::find(both.begin(), both.end(), left[0]), both.end());
    EXPECT_EQ(ReadBytes(folder.Path() / left[0] / "partial.txt").size(), 4096u);
    close(pipes[1][1]);
    int status = 0;
    ASSERT_EQ(waitpid(living, &status, 0), living);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(StagingFoldersIn(folder.Path()),
              (std::vector<std::string>{".tv-kept00", ".tv-user00"}));
}

// Another process's lock on the folder, as its save or load would hold it:
// a lock of its own open file, which conflicts with this process's locks.
class HeldFolder {
  public:
    explicit HeldFolder(const fs::path& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && flock(fd_, LOCK_SH) == 0;
    }
    ~HeldFolder() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool Held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

class LockWait : public WholeFileWriteTest {
  protected:
    void SetUp() override {
        folder.Write("kept.txt", kPrecious);
        before = Snapshot(folder.Path());
    }
    void TearDown() override {
        TavoHost::SetFolderLockWaitLimit(60);
        TavoHost::SetUserInterruptQuery(nullptr);
    }
    void ExpectRefusedWith(const std::wstring& reason) {
        const HeldFolder held(folder.Path());
        ASSERT_TRUE(held.Held());
        std::wstring error;
        EXPECT_FALSE(Write(folder.Path() / "kept.txt", "new", error));
        EXPECT_EQ(error, L"Cannot write \"" + Wide(folder.Path() / "kept.txt") + L"\": " + reason);
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
    std::vector<std::string> before;
};

TEST_F(LockWait, EndsAtItsLimitWithAClearError) {
    TavoHost::SetFolderLockWaitLimit(0.2);
    ExpectRefusedWith(L"the folder \"" + Wide(folder.Path()) +
                      L"\" is locked by another process, and the wait for it passed its limit "
                      L"of 0.2 s.");
}

// As at the prompt, where Ctrl-C asks the work under way to stop and the
// process goes on: the interrupt comes once the writing is done, while the
// write waits for the lock.
int interruptQuestions = 0;
bool InterruptedOnceWaiting() {
    return ++interruptQuestions > 1;
}

TEST_F(LockWait, GivesWayToTheUsersInterrupt) {
    TavoHost::SetFolderLockWaitLimit(0);  // none: only the interrupt ends the wait
    interruptQuestions = 0;
    TavoHost::SetUserInterruptQuery(&InterruptedOnceWaiting);
    ExpectRefusedWith(L"the save was interrupted.");
    EXPECT_GE(interruptQuestions, 2);
}

}  // namespace
}  // namespace TavoCoreTest
