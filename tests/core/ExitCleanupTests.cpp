/*
 * Exercises folder removal on real scratch directories, first by calling the signal-safe remover
 * directly, then by letting a forked process end. StatusOfForked confines the exit or fatal signal
 * to a child, so the test process survives to judge the wait status and what is left in the
 * scratch folder. Failures inside a child are told by its exit code, since a gtest check recorded
 * there would not reach the parent.
 */
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "ExitCleanup.h"
#include "SignalSafeRemoval.h"

namespace TavoCoreTest {
namespace {

namespace fs = std::filesystem;

TEST(SignalSafeRemoval, RemovesATreeButNothingItsLinksPointTo) {
    ScratchFolder scratch;
    const fs::path outside = scratch.Path() / "outside";
    fs::create_directories(outside / "inner");
    WriteBytes(outside / "inner" / "kept.txt", "kept");
    const fs::path tree = scratch.Path() / "tree";
    fs::create_directories(tree / "a" / "b" / "c");
    fs::create_directories(tree / "empty");
    WriteBytes(tree / "a" / "b" / "c" / "deep.obj", "v 0 0 0\n");
    // More names than one listing of the folder holds.
    for (int i = 0; i < 300; ++i) {
        // Each name is 41 to 43 characters long, so the 300 of them take more than 12,000 bytes.
        WriteBytes(tree / "a" / (std::string(40, 'n') + std::to_string(i)), "x");
    }
    // Both links lead out of the tree, one to a folder and one to a file, so a removal that
    // followed either could destroy kept.txt.
    fs::create_directory_symlink(outside, tree / "a" / "to-outside");
    fs::create_symlink(outside / "inner" / "kept.txt", tree / "to-file");

    EXPECT_TRUE(TavoHost::RemoveFolderTreeSignalSafe(tree.c_str()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(ReadBytes(outside / "inner" / "kept.txt"), "kept");
    EXPECT_TRUE(TavoHost::RemoveFolderTreeSignalSafe(tree.c_str())) << "a missing folder is gone";
}

TEST(SignalSafeRemoval, StopsAtItsDepthBoundAndLeavesTheRest) {
    ScratchFolder scratch;
    const fs::path tree = scratch.Path() / "tree";
    fs::path deepest = tree;
    // The chain of 200 nested folders is deeper than the remover goes, so it has to answer false
    // and leave the deepest folder.
    for (int level = 0; level < 200; ++level) {
        deepest /= "d";
    }
    fs::create_directories(deepest);
    WriteBytes(tree / "beside.txt", "x");
    WriteBytes(scratch.Path() / "sibling.txt", "kept");

    EXPECT_FALSE(TavoHost::RemoveFolderTreeSignalSafe(tree.c_str()));
    EXPECT_TRUE(fs::exists(deepest));
    // Reaching the bound in one branch does not stop the work beside it: the file next to the
    // chain is still removed.
    EXPECT_FALSE(fs::exists(tree / "beside.txt"));
    EXPECT_EQ(ReadBytes(scratch.Path() / "sibling.txt"), "kept");
}

// Runs `body` in a forked process and answers how that process ended.
template <typename Body>
int StatusOfForked(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips the exit handlers and stream buffers copied from the test process. The 99
        // marks a body that returned instead of ending the process.
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(ExitCleanup, ExitRemovesTheFoldersOfItsOwnProcessOnly) {
    ScratchFolder scratch;
    const int status = StatusOfForked([&] {
        std::string pattern = (scratch.Path() / "made-XXXXXX").string();
        if (!TavoHost::MakeFolderRemovedOnExit(pattern)) {
            _exit(1);
        }
        WriteBytes(fs::path(pattern) / "file.obj", "x");
        // A process forked from it inherits the list but not the folders.
        const int forkedStatus = StatusOfForked([] { std::exit(0); });
        // The removal under test hangs on a normal exit, hence std::exit and not _exit. Code 2
        // means that the inner process failed or took the folder with it, code 1 that no folder
        // was made.
        std::exit(WIFEXITED(forkedStatus) && fs::exists(pattern) ? 0 : 2);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>());
}

TEST(ExitCleanup, SignalKillsTheRegisteredChildThenRemovesTheFoldersAndEndsTheProcess) {
    ScratchFolder scratch;
    int alive[2];
    // Created before the forks so that the worker inherits the write end. A pipe reads as ended
    // only once every copy of that end is closed.
    ASSERT_EQ(pipe(alive), 0);
    const int status = StatusOfForked([&] {
        std::string pattern = (scratch.Path() / "made-XXXXXX").string();
        (void)TavoHost::MakeFolderRemovedOnExit(pattern);
        WriteBytes(fs::path(pattern) / "file.obj", "x");
        // It holds the pipe open for as long as it lives.
        const pid_t worker = fork();
        if (worker == 0) {
            pause();
            _exit(0);
        }
        TavoHost::KillOnExit(worker);
        close(alive[1]);
        close(alive[0]);
        // If the signal did not end the process, the body would return and the status would be an
        // exit with 99.
        std::raise(SIGTERM);
    });
    // The test's own write end has to go too, or the poll below would time out even with the
    // worker dead.
    close(alive[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    pollfd ended{alive[0], POLLIN, 0};
    char byte = 0;
    ASSERT_EQ(poll(&ended, 1, 10000), 1) << "the registered child is still alive";
    // Nobody writes to the pipe, so a read of 0 bytes means end of file: the last holder of the
    // write end is gone.
    EXPECT_EQ(read(alive[0], &byte, 1), 0);
    close(alive[0]);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>());
}

}  // namespace
}  // namespace TavoCoreTest
