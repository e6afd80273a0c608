// A written file that cannot be flushed to the disk fails the save, also
// now that the flush is waited for only after the read-back. The writer's
// child is made to fail fsync(2) as a failing disk does; the process that
// moves the file into place is not, so only the child's check can catch it.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>

#include "ContainedRun.h"
#include "CoreTestSupport.h"
#include "SceneContent.h"
#include "ScenePart.h"
#include "SceneWriter.h"
#include "TestScenes.h"
#include "TextEncoding.h"

namespace {

std::atomic<int> childFsyncError{0};

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const int error = childFsyncError.load();
    if (error != 0 && TavoHost::InContainedChild()) {
        errno = error;
        return -1;
    }
    return real(fd);
}

namespace TavoCoreTest {
namespace {

struct FailingDiskInTheChild {
    FailingDiskInTheChild() { childFsyncError = EIO; }
    ~FailingDiskInTheChild() { childFsyncError = 0; }
};

TEST(DiskFlushFailure, AFileThatCannotReachTheDiskFailsTheSaveAndKeepsTheTarget) {
    ScratchFolder folder;
    TavoHost::CompactScene scene;
    scene.meshes.push_back(CompactTestMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}));
    scene.nodes.push_back(CompactTestNode(-1, {0}));
    const auto part = std::make_shared<const TavoHost::ScenePart>(
        scene, "ply", [](const TavoHost::CompactScene&) -> std::unique_ptr<aiScene> {
            return NewTestScene({NewTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
                                NewTestNode("root", aiMatrix4x4(), {0}));
        });
    const TavoHost::SceneContent content(part);
    // Ours (.ply, .stl) and the library's (.dae) writers.
    for (const char* name : {"model.ply", "model.stl", "model.dae"}) {
        SCOPED_TRACE(name);
        folder.Write(name, "precious");
        const std::string path = TavoCore::Utf16ToUtf8(folder.Name(name));
        TavoHost::Expected<void> saved = {};
        {
            const FailingDiskInTheChild failing;
            saved = TavoHost::WriteContent(content, path, {});
        }
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.failure().text.find("Input/output error"), std::string::npos)
            << saved.failure().text;
        EXPECT_EQ(ReadBytes(folder.Path() / name), "precious");
        EXPECT_TRUE(TavoHost::WriteContent(content, path, {}));  // the disk works again
        EXPECT_NE(ReadBytes(folder.Path() / name), "precious");
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.dae", "model.ply", "model.stl"}));
}

}  // namespace
}  // namespace TavoCoreTest
