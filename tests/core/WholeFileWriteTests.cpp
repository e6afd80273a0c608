#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "WholeFileWrite.h"
#include "WriteFailureConditions.h"

namespace TavoCoreTest {
namespace {

constexpr const char* kPrecious = "precious bytes that no failed write may touch";

bool Write(const fs::path& path, const std::string& bytes, std::wstring& error) {
    return TavoHost::WriteWholeFile(Wide(path),
                                    std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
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

}  // namespace
}  // namespace TavoCoreTest
