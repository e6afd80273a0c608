#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "CompactHandover.h"
#include "WriteFailureConditions.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CompactMesh;
using TavoHost::CompactScene;

template <class T>
void ExpectSameBits(const TavoHost::CompactArray<T>& a, const TavoHost::CompactArray<T>& b) {
    ASSERT_EQ(a.size(), b.size());
    if (!a.empty()) {  // an empty array may have no storage
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0);
    }
}

// Every value of two scenes alike, to the bit.
void ExpectSameScene(const CompactScene& a, const CompactScene& b) {
    ASSERT_EQ(a.meshes.size(), b.meshes.size());
    for (std::size_t m = 0; m < a.meshes.size(); ++m) {
        SCOPED_TRACE("mesh " + std::to_string(m));
        const CompactMesh& x = a.meshes[m];
        const CompactMesh& y = b.meshes[m];
        EXPECT_EQ(x.name, y.name);
        ExpectSameBits(x.positions, y.positions);
        ExpectSameBits(x.normals, y.normals);
        ExpectSameBits(x.colours, y.colours);
        ExpectSameBits(x.textureCoordinates, y.textureCoordinates);
        EXPECT_EQ(x.indices, y.indices);
        EXPECT_EQ(x.faceSizes, y.faceSizes);
        EXPECT_EQ(x.cornersPerFace, y.cornersPerFace);
        EXPECT_EQ(x.material, y.material);
    }
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t m = 0; m < a.materials.size(); ++m) {
        EXPECT_EQ(a.materials[m].name, b.materials[m].name);
        EXPECT_EQ(a.materials[m].baseColour, b.materials[m].baseColour);
        EXPECT_EQ(a.materials[m].hasBaseColour, b.materials[m].hasBaseColour);
        EXPECT_EQ(a.materials[m].baseColourTexture, b.materials[m].baseColourTexture);
    }
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t n = 0; n < a.nodes.size(); ++n) {
        EXPECT_EQ(a.nodes[n].name, b.nodes[n].name);
        EXPECT_EQ(a.nodes[n].transform, b.nodes[n].transform);
        EXPECT_EQ(a.nodes[n].parent, b.nodes[n].parent);
        EXPECT_EQ(a.nodes[n].meshes, b.nodes[n].meshes);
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
    ExpectSameScene(sent, *taken);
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

namespace TavoCoreTest {
namespace {

// Arrays of many pages one after the other at offsets of no alignment,
// with empty ones and a short one between them: a page freed beyond an
// array's own bytes would take the start of the next one with it.
CompactScene Pages() {
    CompactScene scene = Sample();
    for (std::uint32_t m = 0; m < 3; ++m) {
        CompactMesh mesh;
        mesh.name = std::string(m + 1, 'p');
        const std::uint32_t vertices = 3001 + 1234 * m;
        for (std::uint32_t i = 0; i < 3 * vertices; ++i) {
            mesh.positions.push_back(static_cast<float>(i) * 0.25f + static_cast<float>(m));
            mesh.colours.push_back(static_cast<float>(i % 97) / 96.0f);
        }
        mesh.colours.resize(4 * vertices, 0.5f);
        mesh.textureCoordinates = {0.5f, 0.25f};
        for (std::uint32_t i = 0; i < 3 * (vertices - 2); ++i) {
            mesh.indices.push_back((i * 2654435761u) % vertices);
        }
        scene.meshes.push_back(std::move(mesh));
    }
    scene.nodes[2].meshes = {2, 3, 4};
    return scene;
}

// The scene's bytes in a new memory file, from its start, written by the
// form that frees the scene's arrays when `spend` is set.
int MemoryFileOf(const CompactScene& scene, bool spend) {
    const int fd = memfd_create("handover-test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    if (spend) {
        CompactScene spent = scene;
        EXPECT_TRUE(TavoHost::SizeForCompactScene(spent, fd));
        EXPECT_TRUE(TavoHost::WriteCompactScene(std::move(spent), fd));
    } else {
        EXPECT_TRUE(TavoHost::WriteCompactScene(scene, fd));
    }
    return fd;
}

std::size_t AllocatedBytes(int fd) {
    struct stat status {};
    EXPECT_EQ(fstat(fd, &status), 0);
    return static_cast<std::size_t>(status.st_blocks) * 512;
}

template <class Array>
void ExpectFreed(const Array& values) {
    EXPECT_EQ(values.capacity(), 0u);
}

TEST(CompactHandover, AWriteThatSpendsTheSceneWritesTheBytesItPacksAndFreesEveryArray) {
    for (const CompactScene& scene : {Sample(), Large(), Pages()}) {
        std::string packed;
        TavoHost::PackCompactScene(scene, packed);
        for (bool sized : {false, true}) {
            const int fd = memfd_create("handover-test", MFD_CLOEXEC);
            ASSERT_GE(fd, 0);
            CompactScene spent = scene;
            if (sized) {
                ASSERT_TRUE(TavoHost::SizeForCompactScene(spent, fd));
            }
            ASSERT_TRUE(TavoHost::WriteCompactScene(std::move(spent), fd));
            EXPECT_EQ(FileBytes(fd), packed) << sized;
            close(fd);
            for (const CompactMesh& mesh : spent.meshes) {
                ExpectFreed(mesh.positions);
                ExpectFreed(mesh.normals);
                ExpectFreed(mesh.colours);
                ExpectFreed(mesh.textureCoordinates);
                ExpectFreed(mesh.indices);
                ExpectFreed(mesh.faceSizes);
            }
            for (const TavoHost::CompactNode& node : spent.nodes) {
                ExpectFreed(node.meshes);
            }
        }
    }
}

TEST(CompactHandover, ASceneTakenFromAMemoryFileIsWholeAndItsArraysPagesAreFreed) {
    for (bool spend : {false, true}) {
        for (const CompactScene& scene : {Sample(), Large(), Pages()}) {
            const int fd = MemoryFileOf(scene, spend);
            const std::size_t length = FileBytes(fd).size();
            ASSERT_GE(AllocatedBytes(fd), length / 4096 * 4096);
            const TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd);
            ASSERT_TRUE(taken) << taken.failure().text;
            ExpectSameScene(scene, *taken);
            if (length > (64 << 10)) {
                // What is left is the small values and the ends of arrays
                // that share a page with them.
                EXPECT_LT(AllocatedBytes(fd), length / 4);
                EXPECT_EQ(FileBytes(fd).size(), length);
            }
            close(fd);
        }
    }
}

TEST(CompactHandover, RefusesAMemoryFileCutShortOrNoRegularFile) {
    std::string bytes;
    TavoHost::PackCompactScene(Sample(), bytes);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const int fd = memfd_create("handover-test", MFD_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), length), static_cast<ssize_t>(length));
        const TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd);
        close(fd);
        ASSERT_FALSE(taken) << length;
        EXPECT_EQ(taken.failure().text, "the reader's answer is cut short.");
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(ends[0]);
    close(ends[0]);
    close(ends[1]);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.failure().text, "It is not a regular file.");
}

// The scene's bytes in a new memory file that can be sealed, written as the
// reader's process writes them.
int SealableMemoryFileOf(const CompactScene& scene) {
    const int fd = memfd_create("handover-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_GE(fd, 0);
    CompactScene spent = scene;
    EXPECT_TRUE(TavoHost::SizeForCompactScene(spent, fd));
    EXPECT_TRUE(TavoHost::WriteCompactScene(std::move(spent), fd));
    return fd;
}

// Whether every array of the scene that has values is in place, or none.
bool ArraysInPlace(const CompactScene& scene, bool inPlace) {
    bool all = true;
    const auto check = [&](const auto& array) {
        all = all && (array.empty() || array.IsInPlace() == inPlace);
    };
    for (const CompactMesh& mesh : scene.meshes) {
        check(mesh.positions);
        check(mesh.normals);
        check(mesh.colours);
        check(mesh.textureCoordinates);
        check(mesh.indices);
        check(mesh.faceSizes);
    }
    return all;
}

// Sealed, the file cannot change under the arrays left in it, whatever the
// process that wrote it does; a change to an array is this process's own.
TEST(CompactHandover, ASealableMemoryFileIsSealedAndItsArraysAreUsedInPlace) {
    for (const CompactScene& scene : {Sample(), Large(), Pages()}) {
        const int fd = SealableMemoryFileOf(scene);
        const std::string written = FileBytes(fd);
        TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd);
        ASSERT_TRUE(taken) << taken.failure().text;
        EXPECT_TRUE(ArraysInPlace(*taken, true));
        errno = 0;
        EXPECT_EQ(write(fd, "x", 1), -1);
        EXPECT_EQ(errno, EPERM);
        EXPECT_NE(ftruncate(fd, 0), 0);
        EXPECT_EQ(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0), MAP_FAILED);
        taken->meshes[0].positions[0] = 1234.5f;
        taken->meshes[0].indices.back() = 7;
        EXPECT_EQ(FileBytes(fd), written);
        close(fd);
        taken->meshes[0].positions[0] = scene.meshes[0].positions[0];
        taken->meshes[0].indices.back() = scene.meshes[0].indices.back();
        ExpectSameScene(scene, *taken);  // the pages outlive the file's descriptor
    }
}

// A file that another process could still write through a mapping of its
// own cannot be sealed: its arrays are copied, as from a file of no seals.
TEST(CompactHandover, AMemoryFileMappedForWritingElsewhereIsCopied) {
    const CompactScene scene = Large();
    const int fd = SealableMemoryFileOf(scene);
    void* writable = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(writable, MAP_FAILED);
    const TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd);
    munmap(writable, 4096);
    close(fd);
    ASSERT_TRUE(taken) << taken.failure().text;
    EXPECT_TRUE(ArraysInPlace(*taken, false));
    ExpectSameScene(scene, *taken);
}

std::size_t countedBytes = 0;
std::size_t countLimit = 0;

void TakeCounted(std::size_t bytes) {
    if (countedBytes + bytes > countLimit) {
        throw std::bad_alloc();
    }
    countedBytes += bytes;
}

void GiveCounted(std::size_t bytes) {
    countedBytes -= bytes;
}

// The pages left in place are counted as the process's memory until the
// last array in them goes; a count that refuses them refuses the scene.
TEST(CompactHandover, PagesUsedInPlaceAreCountedAndCanBeRefused) {
    TavoHost::CountHandedOverMemoryWith({&TakeCounted, &GiveCounted});
    countLimit = std::size_t(1) << 30;
    const int fd = SealableMemoryFileOf(Large());
    const std::size_t length = FileBytes(fd).size();
    std::optional<TavoHost::Expected<CompactScene>> taken(TavoHost::TakeCompactScene(fd));
    ASSERT_TRUE(*taken);
    EXPECT_EQ(countedBytes, length);
    TavoHost::CompactArray<float> kept = std::move((**taken).meshes[1].positions);
    taken.reset();
    EXPECT_EQ(countedBytes, length);
    kept = {};
    EXPECT_EQ(countedBytes, 0u);
    close(fd);

    countLimit = length - 1;
    const int refused = SealableMemoryFileOf(Large());
    EXPECT_THROW(TavoHost::TakeCompactScene(refused), std::bad_alloc);
    EXPECT_EQ(countedBytes, 0u);
    close(refused);
    TavoHost::CountHandedOverMemoryWith({});
}

// The file is made as long as the scene before any array is spent, so a
// file-size limit leaves the scene whole for another way to hand it over.
TEST(CompactHandover, SizingForASceneFailsPastAFileSizeLimit) {
    const int fd = memfd_create("handover-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    TavoHost::Expected<void> large = {};
    TavoHost::Expected<void> small = {};
    {
        const FileSizeLimit limit(4096);
        large = TavoHost::SizeForCompactScene(Large(), fd);
        small = TavoHost::SizeForCompactScene(Sample(), fd);
    }
    std::string packed;
    TavoHost::PackCompactScene(Sample(), packed);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), static_cast<off_t>(packed.size()));
    close(fd);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.failure().errorNumber, EFBIG);
    EXPECT_EQ(large.failure().text, "the read scene could not be handed over: File too large.");
    EXPECT_TRUE(small) << small.failure().text;
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoCoreTest {
namespace {

// Where a hand-made answer names one mesh's positions and indices, out of
// line in the 8192 bytes before its packed bytes, as another process's
// arena would; and the failure expected, or none.
struct OutOfLineCase {
    const char* name;
    std::uint64_t positionsAt;
    std::uint64_t positionsCount;
    std::uint64_t indicesAt;
    std::uint64_t indicesCount;
    const char* failure;
};

constexpr std::uint64_t kArraysEnd = 8192;

int HandMadeAnswer(const OutOfLineCase& named, bool sealable) {
    const int fd = memfd_create("handover-test", MFD_CLOEXEC | (sealable ? MFD_ALLOW_SEALING : 0u));
    EXPECT_GE(fd, 0);
    std::string bytes(kArraysEnd, '\0');
    for (std::size_t i = 0; i < kArraysEnd / 4; ++i) {
        const std::uint32_t value = static_cast<std::uint32_t>(i);
        std::memcpy(&bytes[4 * i], &value, 4);
    }
    const auto put = [&bytes](auto value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(std::uint64_t(1));  // meshes
    put(std::uint64_t(0));  // its name
    put(named.positionsCount);
    put(named.positionsAt);
    put(std::uint64_t(0));  // normals
    put(std::uint64_t(0));  // colours
    put(std::uint64_t(0));  // texture coordinates
    put(named.indicesCount);
    put(named.indicesAt);
    put(std::uint64_t(0));  // face sizes
    put(std::uint32_t(3));  // corners per face
    put(std::uint32_t(0));  // material
    put(std::uint64_t(0));  // materials
    put(std::uint64_t(0));  // nodes
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return fd;
}

// Arrays named out of line must lie before the packed bytes, on 64 bytes,
// and share no byte: a value changed in one would change the other.
TEST(CompactHandover, ArraysNamedOutOfLineAreTakenOnlyWhereTheyMayLie) {
    const char* cutShort = "the reader's answer is cut short.";
    const char* overlap = "the reader's answer names arrays that overlap.";
    const OutOfLineCase cases[] = {
        {"apart", 0, 1023, 4096, 1024, nullptr},
        {"the other way round, touching", 4096, 1024, 0, 1024, nullptr},
        {"overlapping by one value", 0, 1025, 4096, 1024, overlap},
        {"at the same place", 64, 3, 64, 3, overlap},
        {"one inside the other", 0, 2048, 1024, 6, overlap},
        {"not on 64 bytes", 4, 3, 4096, 3, cutShort},
        {"into the packed bytes", 0, 3, 4096, 1025, cutShort},
        {"at the packed bytes", 0, 3, kArraysEnd, 1, cutShort},
        {"beyond the file", 0, 3, std::uint64_t(1) << 40, 3, cutShort},
        {"of a count beyond any file", 0, std::uint64_t(1) << 62, 4096, 3, cutShort},
    };
    for (const OutOfLineCase& named : cases) {
        for (bool sealable : {true, false}) {
            SCOPED_TRACE(std::string(named.name) + (sealable ? ", sealed" : ", copied"));
            const int fd = HandMadeAnswer(named, sealable);
            const TavoHost::Expected<CompactScene> taken =
                TavoHost::TakeCompactScene(fd, kArraysEnd);
            close(fd);
            if (named.failure != nullptr) {
                ASSERT_FALSE(taken);
                EXPECT_EQ(taken.failure().text, named.failure);
                continue;
            }
            ASSERT_TRUE(taken) << taken.failure().text;
            const CompactMesh& mesh = taken->meshes.at(0);
            ASSERT_EQ(mesh.positions.size(), named.positionsCount);
            ASSERT_EQ(mesh.indices.size(), named.indicesCount);
            EXPECT_EQ(mesh.positions.IsInPlace(), sealable);
            std::uint32_t first = 0;
            std::memcpy(&first, &mesh.positions.back(), 4);
            EXPECT_EQ(first, named.positionsAt / 4 + named.positionsCount - 1);
            EXPECT_EQ(mesh.indices.front(), named.indicesAt / 4);
            EXPECT_EQ(mesh.indices.back(), named.indicesAt / 4 + named.indicesCount - 1);
        }
    }
    // Packed bytes that start elsewhere than on 64 bytes, or past the file.
    for (const std::uint64_t from : {kArraysEnd - 4, kArraysEnd + 4096}) {
        const int fd = HandMadeAnswer(cases[0], true);
        const TavoHost::Expected<CompactScene> taken = TavoHost::TakeCompactScene(fd, from);
        close(fd);
        ASSERT_FALSE(taken) << from;
        EXPECT_EQ(taken.failure().text, cutShort);
    }
}

}  // namespace
}  // namespace TavoCoreTest
