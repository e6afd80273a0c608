#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "CompactHandover.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CompactScene;

std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <class T>
void ExpectSameBits(const std::vector<T>& a, const std::vector<T>& b) {
    ASSERT_EQ(a.size(), b.size());
    if (!a.empty()) {  // an empty array may have no storage
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0);
    }
}

// Two meshes (one with every attribute and polygons of their own sizes, one
// a point cloud of odd values), two materials and a node tree.
CompactScene Sample() {
    CompactScene scene;
    scene.meshes.resize(2);
    TavoHost::CompactMesh& faces = scene.meshes[0];
    faces.name = "faces \xE2\x82\xAC";
    faces.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    faces.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    faces.colours = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0.5f, 0.5f, 0.5f, 0};
    faces.textureCoordinates = {0, 0, 1, 0, 1, 1, 0, 1};
    faces.indices = {0, 1, 2, 3, 0, 2};
    faces.faceSizes = {4, 2};
    faces.material = 1;
    TavoHost::CompactMesh& points = scene.meshes[1];
    points.positions = {std::numeric_limits<float>::infinity(),
                        -0.0f,
                        std::numeric_limits<float>::quiet_NaN(),
                        1e-45f,
                        3.4e38f,
                        -1};
    points.cornersPerFace = 1;
    scene.materials.resize(2);
    scene.materials[1].name = "red";
    scene.materials[1].baseColour = {1, 0, 0, 0.25f};
    scene.materials[1].hasBaseColour = true;
    scene.materials[1].baseColourTexture = "maps/red.png";
    scene.nodes.resize(3);
    scene.nodes[0].name = "root";
    scene.nodes[1].parent = 0;
    scene.nodes[1].meshes = {0, 1};
    scene.nodes[1].transform[3] = 2.5f;
    scene.nodes[2].name = "second";
    scene.nodes[2].parent = 0;
    scene.nodes[2].meshes = {0};
    return scene;
}

TEST(CompactHandover, GivesBackEveryValueToTheBit) {
    const CompactScene sent = Sample();
    std::string bytes = "before";
    TavoHost::PackCompactScene(sent, bytes);
    TavoHost::Expected<CompactScene> taken =
        TavoHost::UnpackCompactScene(std::string_view(bytes).substr(6));
    ASSERT_TRUE(taken) << taken.failure().text;
    ASSERT_EQ(taken->meshes.size(), sent.meshes.size());
    for (std::size_t m = 0; m < sent.meshes.size(); ++m) {
        const TavoHost::CompactMesh& a = sent.meshes[m];
        const TavoHost::CompactMesh& b = taken->meshes[m];
        EXPECT_EQ(a.name, b.name);
        ExpectSameBits(a.positions, b.positions);
        ExpectSameBits(a.normals, b.normals);
        ExpectSameBits(a.colours, b.colours);
        ExpectSameBits(a.textureCoordinates, b.textureCoordinates);
        EXPECT_EQ(a.indices, b.indices);
        EXPECT_EQ(a.faceSizes, b.faceSizes);
        EXPECT_EQ(a.cornersPerFace, b.cornersPerFace);
        EXPECT_EQ(a.material, b.material);
    }
    EXPECT_EQ(Bits(taken->meshes[1].positions[2]), Bits(sent.meshes[1].positions[2]));
    ASSERT_EQ(taken->materials.size(), 2u);
    EXPECT_EQ(taken->materials[1].name, "red");
    EXPECT_EQ(taken->materials[1].baseColour, sent.materials[1].baseColour);
    EXPECT_TRUE(taken->materials[1].hasBaseColour);
    EXPECT_FALSE(taken->materials[0].hasBaseColour);
    EXPECT_EQ(taken->materials[1].baseColourTexture, "maps/red.png");
    ASSERT_EQ(taken->nodes.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(taken->nodes[n].name, sent.nodes[n].name);
        EXPECT_EQ(taken->nodes[n].transform, sent.nodes[n].transform);
        EXPECT_EQ(taken->nodes[n].parent, sent.nodes[n].parent);
        EXPECT_EQ(taken->nodes[n].meshes, sent.nodes[n].meshes);
    }
}

// Every answer cut short, and one with bytes beyond the scene, is refused;
// none makes the taker reserve what the bytes cannot hold.
TEST(CompactHandover, RefusesBytesCutShortOrLongerThanTheScene) {
    std::string bytes;
    TavoHost::PackCompactScene(Sample(), bytes);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const TavoHost::Expected<CompactScene> taken =
            TavoHost::UnpackCompactScene(std::string_view(bytes).substr(0, length));
        ASSERT_FALSE(taken) << length;
        EXPECT_EQ(taken.failure().text, "the reader's answer is cut short.");
    }
    EXPECT_FALSE(TavoHost::UnpackCompactScene(bytes + "x"));
    // A count of 2^60 meshes in 8 bytes.
    std::string huge(8, '\0');
    huge[7] = 0x10;
    EXPECT_FALSE(TavoHost::UnpackCompactScene(huge));
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoCoreTest {
namespace {

// A scene large enough that its arrays go to the file as they are, between
// the small values gathered before and after them.
CompactScene Large() {
    CompactScene scene = Sample();
    for (int i = 0; i < 100000; ++i) {
        scene.meshes[1].positions.push_back(static_cast<float>(i) * 0.5f);
    }
    scene.meshes[1].positions.resize(scene.meshes[1].positions.size() / 3 * 3);
    return scene;
}

std::string FileBytes(int fd) {
    std::string bytes;
    char buffer[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

TEST(CompactHandover, WritesToAFileTheBytesItPacks) {
    for (const CompactScene& scene : {Sample(), Large()}) {
        std::string packed;
        TavoHost::PackCompactScene(scene, packed);
        const int fd = memfd_create("handover-test", MFD_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(TavoHost::WriteCompactScene(scene, fd));
        EXPECT_EQ(FileBytes(fd), packed);
        close(fd);
    }
    // A file that takes no bytes fails the write with the system's reason.
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    const TavoHost::Expected<void> failed = TavoHost::WriteCompactScene(Large(), readOnly);
    close(readOnly);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().errorNumber, EBADF);
    EXPECT_EQ(failed.failure().text.rfind("the read scene could not be handed over: ", 0), 0u)
        << failed.failure().text;
}

}  // namespace
}  // namespace TavoCoreTest
