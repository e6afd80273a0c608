// A read waits for the folder's lock while another process saves into the
// folder, as a save waits: the wait ends at its limit or when the user asks
// the work under way to stop, each with its own text and no scene.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "CoreTestSupport.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "SceneLoader.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Another process's save into the folder: an exclusive lock of an open file
// of its own, which conflicts with this process's locks.
class SavingElsewhere {
  public:
    explicit SavingElsewhere(const fs::path& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
    }
    ~SavingElsewhere() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    SavingElsewhere(const SavingElsewhere&) = delete;
    SavingElsewhere& operator=(const SavingElsewhere&) = delete;
    bool Held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

int interruptQuestions = 0;
// Ctrl-C at the prompt, pressed once the read has begun to wait.
bool InterruptedOnceWaiting() {
    return ++interruptQuestions > 1;
}

class ReadLockWait : public ::testing::Test {
  protected:
    void TearDown() override {
        TavoHost::SetFolderLockWaitLimit(60);
        TavoHost::SetUserInterruptQuery(nullptr);
    }
    // Reads the triangle while another process holds the folder; answers the
    // read's error, which must come without a scene.
    std::wstring ReadWhileSaving() {
        const std::wstring name = folder.Write("triangle.obj", kTriangle);
        const SavingElsewhere saving(folder.Path());
        EXPECT_TRUE(saving.Held());
        const TavoHost::LoadedScene loaded =
            TavoHost::LoadScene(folder.Path() / "triangle.obj", Narrow(name));
        EXPECT_FALSE(loaded.scene);
        return loaded.scene ? std::wstring() : Wide(loaded.scene.failure().text);
    }
    ScratchFolder folder;
};

TEST_F(ReadLockWait, EndsAtItsLimitWithAClearError) {
    TavoHost::SetFolderLockWaitLimit(0.2);
    EXPECT_EQ(ReadWhileSaving(), L"Cannot read \"" + folder.Name("triangle.obj") +
                                     L"\": the folder \"" + Wide(folder.Path()) +
                                     L"\" is locked by another process, and the wait for it "
                                     L"passed its limit of 0.2 s.");
}

TEST_F(ReadLockWait, GivesWayToTheUsersInterrupt) {
    TavoHost::SetFolderLockWaitLimit(0);  // none: only the interrupt ends the wait
    interruptQuestions = 0;
    TavoHost::SetUserInterruptQuery(&InterruptedOnceWaiting);
    EXPECT_EQ(ReadWhileSaving(),
              L"Cannot read \"" + folder.Name("triangle.obj") + L"\": the read was interrupted.");
    EXPECT_GE(interruptQuestions, 2);
}

// Once the other process is done, the read goes ahead.
TEST_F(ReadLockWait, ReadsOnceTheFolderIsFree) {
    const std::wstring name = folder.Write("triangle.obj", kTriangle);
    { const SavingElsewhere saving(folder.Path()); }
    const TavoHost::LoadedScene loaded =
        TavoHost::LoadScene(folder.Path() / "triangle.obj", Narrow(name));
    ASSERT_TRUE(loaded.scene) << loaded.scene.failure().text;
}

}  // namespace
}  // namespace TavoCoreTest
