/*
 * Runs ReplaceFileSafely on real files and checks contents, permission bits, long names, symbolic
 * links and failures. The fixture gives each test its own temporary folder and removes it
 * afterwards, so counting the folder's entries shows whether a staged file was left behind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "bridge/ReplaceFileSafely.h"

namespace TavoShellTest {
namespace {

namespace fs = std::filesystem;

// Reads unformatted bytes, so NULs and white space survive the comparison. A file that cannot be
// opened reads as empty.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplaceFileSafelyTest : public ::testing::Test {
  protected:
    ReplaceFileSafelyTest() {
        // mkdtemp writes the chosen name over the X's, so the pattern needs a writable buffer.
        std::string pattern = (fs::temp_directory_path() / "tavo-replace-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~ReplaceFileSafelyTest() override { fs::remove_all(folder); }

    // Nothing but the files the test made: no staged file left behind.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
};

TEST_F(ReplaceFileSafelyTest, ReplacesTheFileAndKeepsItsPermissions) {
    const fs::path file = folder / "notes.txt";
    TavoShell::ReplaceFileSafely(file, "first");
    EXPECT_EQ(Contents(file), "first");
    chmod(file.c_str(), 0640);
    // The explicit length, 6 + 1 + 10 = 17, keeps the bytes after the NUL; without it the string
    // would end at "second".
    TavoShell::ReplaceFileSafely(file, std::string("second\0with a NUL", 17));
    EXPECT_EQ(Contents(file), std::string("second\0with a NUL", 17));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(ReplaceFileSafelyTest, WritesAFileWhoseNameIsAsLongAsAllowed) {
    // 255 bytes is the usual limit for one name, so a staged name made by lengthening the target's
    // would fail here.
    const fs::path file = folder / std::string(255, 'n');
    TavoShell::ReplaceFileSafely(file, "long");
    EXPECT_EQ(Contents(file), "long");
}

TEST_F(ReplaceFileSafelyTest, WritesThroughALinkAndKeepsTheLink) {
    fs::create_directory(folder / "real");
    fs::create_symlink("real/target.txt", folder / "link.txt");  // dangling at first
    TavoShell::ReplaceFileSafely(folder / "link.txt", "one");
    TavoShell::ReplaceFileSafely(folder / "link.txt", "two");
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(Contents(folder / "real" / "target.txt"), "two");
}

TEST_F(ReplaceFileSafelyTest, AFailureLeavesTheTargetAndNoStagedFile) {
    const fs::path file = folder / "kept.txt";
    TavoShell::ReplaceFileSafely(file, "old");
    EXPECT_THROW(TavoShell::ReplaceFileSafely(folder / "missing" / "x.txt", "new"),
                 std::runtime_error);
    EXPECT_THROW(TavoShell::ReplaceFileSafely(folder, "new"), std::runtime_error);
    if (geteuid() != 0) {  // root writes into a read-only folder anyway
        // Without write permission on the folder no entry can be created or renamed in it. The
        // mode is restored below because the destructor's remove_all needs it.
        chmod(folder.c_str(), 0500);
        EXPECT_THROW(TavoShell::ReplaceFileSafely(file, "new"), std::runtime_error);
        chmod(folder.c_str(), 0700);
    }
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
}  // namespace TavoShellTest
