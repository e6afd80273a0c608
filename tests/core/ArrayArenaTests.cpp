// The arena is one per process and, once started, makes every large array
// in its file: each case starts it in a child process of its own.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ArrayArena.h"
#include "CompactHandover.h"
#include "ContainedRun.h"
#include "WriteFailureConditions.h"

namespace TavoCoreTest {
namespace {

using TavoHost::ArrayVector;
using TavoHost::CompactScene;
using TavoHost::Expected;
using TavoHost::Failure;
namespace ArrayArena = TavoHost::ArrayArena;

constexpr std::size_t kLargeCount = ArrayArena::kLargeArrayBytes / sizeof(float) + 1;

std::size_t AllocatedBytes(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<std::size_t>(status.st_blocks) * 512 : 0;
}

// Runs `work` in a child process: its answer, or what failed in it.
Expected<std::string> InAChild(const TavoHost::ContainedWork& work) {
    const TavoHost::ContainedOutcome outcome = TavoHost::RunContained(work, [] { return false; });
    if (!outcome.finished) {
        return Failure{"the child did not finish (signal " + std::to_string(outcome.signal) + ")"};
    }
    if (!outcome.succeeded) {
        return Failure{outcome.message};
    }
    return outcome.message;
}

#define CHILD_CHECK(condition)                                                    \
    do {                                                                          \
        if (!(condition)) {                                                       \
            return Failure{"line " + std::to_string(__LINE__) + ": " #condition}; \
        }                                                                         \
    } while (false)

// Large arrays lie in the file, each on pages of its own; small ones, and
// arrays made before the start, are made as usual. A freed array's pages go
// from the file; a handed-over one's stay.
TEST(ArrayArena, MakesLargeArraysInItsFileAndFreesTheirPagesUnlessHandedOver) {
    const int fd = memfd_create("arena-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    const Expected<std::string> answer = InAChild([fd]() -> Expected<std::string> {
        ArrayVector<float> before(kLargeCount, 1.0f);
        ArrayArena::Start(fd);
        CHILD_CHECK(!ArrayArena::OffsetOf(before.data(), fd));
        ArrayVector<float> small(1000, 2.0f);
        CHILD_CHECK(!ArrayArena::OffsetOf(small.data(), fd));
        ArrayVector<float> first(kLargeCount, 3.0f);
        ArrayVector<std::uint32_t> second(kLargeCount, 4u);
        const auto firstAt = ArrayArena::OffsetOf(first.data(), fd);
        const auto secondAt = ArrayArena::OffsetOf(second.data(), fd);
        CHILD_CHECK(firstAt && *firstAt == 0);
        CHILD_CHECK(secondAt && *secondAt >= kLargeCount * sizeof(float));
        CHILD_CHECK(*secondAt % static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) == 0);
        CHILD_CHECK(!ArrayArena::OffsetOf(first.data(), fd + 1));
        CHILD_CHECK(ArrayArena::End() >= *secondAt + kLargeCount * sizeof(std::uint32_t));
        float read = 0;
        CHILD_CHECK(pread(fd, &read, sizeof read, 100) == sizeof read && read == 3.0f);
        const std::size_t both = AllocatedBytes(fd);
        ArrayVector<float>().swap(first);
        CHILD_CHECK(AllocatedBytes(fd) + kLargeCount * sizeof(float) / 2 < both);
        ArrayArena::HandOver(second.data());
        ArrayVector<std::uint32_t>().swap(second);
        std::uint32_t kept = 0;
        CHILD_CHECK(pread(fd, &kept, sizeof kept, static_cast<off_t>(*secondAt)) == sizeof kept &&
                    kept == 4u);
        return std::string("done");
    });
    close(fd);
    EXPECT_TRUE(answer) << answer.failure().text;
}

// Past a file-size limit the file cannot grow: a large array is made as
// usual, and works as any other.
TEST(ArrayArena, AFileThatCannotGrowLeavesArraysToTheUsualAllocation) {
    const int fd = memfd_create("arena-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    const Expected<std::string> answer = InAChild([fd]() -> Expected<std::string> {
        ArrayArena::Start(fd);
        const FileSizeLimit limit(ArrayArena::kLargeArrayBytes);
        ArrayVector<float> values(kLargeCount, 5.0f);
        CHILD_CHECK(!ArrayArena::OffsetOf(values.data(), fd));
        CHILD_CHECK(ArrayArena::End() == 0);
        values.push_back(6.0f);
        CHILD_CHECK(values[kLargeCount - 1] == 5.0f && values.back() == 6.0f);
        return std::string("done");
    });
    close(fd);
    EXPECT_TRUE(answer) << answer.failure().text;
}

// A child hands a scene over as a reader's child does: its large arrays are
// named, not written again, and the parent uses them where they lie.
TEST(ArrayArena, ASceneOfArraysMadeInTheFileIsHandedOverByNameAndUsedInPlace) {
    const int fd = memfd_create("arena-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_GE(fd, 0);
    const auto makeScene = [] {
        CompactScene scene;
        scene.meshes.resize(1);
        ArrayVector<float> positions(3 * kLargeCount);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            positions[i] = static_cast<float>(i) * 0.5f;
        }
        scene.meshes[0].positions = std::move(positions);
        scene.meshes[0].normals = ArrayVector<float>(3 * kLargeCount, -1.0f);
        scene.meshes[0].indices = {0, 1, 2};
        scene.nodes.resize(1);
        scene.nodes[0].meshes = {0};
        return scene;
    };
    const Expected<std::string> answer = InAChild([&]() -> Expected<std::string> {
        ArrayArena::Start(fd);
        CompactScene scene = makeScene();
        const std::uint64_t end = ArrayArena::End();
        CHILD_CHECK(lseek(fd, static_cast<off_t>(end), SEEK_SET) >= 0);
        CHILD_CHECK(TavoHost::SizeForCompactScene(scene, fd));
        CHILD_CHECK(TavoHost::WriteCompactScene(std::move(scene), fd));
        return std::string(reinterpret_cast<const char*>(&end), sizeof end);
    });
    ASSERT_TRUE(answer) << answer.failure().text;
    std::uint64_t from = 0;
    ASSERT_EQ(answer->size(), sizeof from);
    std::memcpy(&from, answer->data(), sizeof from);
    // Both large arrays lie before the packed bytes, which are a few
    // hundred: only the small ones are written in them.
    const off_t length = lseek(fd, 0, SEEK_END);
    ASSERT_GE(from, 2 * 3 * kLargeCount * sizeof(float));
    ASSERT_LT(static_cast<std::uint64_t>(length) - from, 512u);
    TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd, from);
    close(fd);
    ASSERT_TRUE(taken) << taken.failure().text;
    const CompactScene expected = makeScene();
    ASSERT_EQ(taken->meshes.size(), 1u);
    EXPECT_TRUE(taken->meshes[0].positions.IsInPlace());
    EXPECT_TRUE(taken->meshes[0].normals.IsInPlace());
    EXPECT_EQ(taken->meshes[0].positions, expected.meshes[0].positions);
    EXPECT_EQ(taken->meshes[0].normals, expected.meshes[0].normals);
    EXPECT_EQ(taken->meshes[0].indices, expected.meshes[0].indices);
    EXPECT_EQ(taken->nodes[0].meshes, expected.nodes[0].meshes);
}

}  // namespace
}  // namespace TavoCoreTest
