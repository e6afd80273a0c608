// Reads run in a child process (LoadScene): the child's answer must come
// back whole whatever its size, a child that never ends must be stopped by
// the time limit, and the scene handed over must be the scene a read in
// this process gives, array by array.
#include <assimp/scene.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContainedRun.h"
#include "SceneLoader.h"
#include "ScenePart.h"
#include "TextEncoding.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::ContainedLimits;
using TavoHost::ContainedOutcome;
using TavoHost::RunContained;

// The byte at i is the low eight bits of i * 7919 / 8, so neighbours differ: 0, 221 and 187 for i
// = 0, 1 and 2. A few bytes lost, doubled or out of place therefore change what follows them,
// which a string of one repeated character would not show.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    }
    return bytes;
}

TEST(ContainedRun, AnswersOfEverySizeComeBackWhole) {
    // From an empty answer up to 3 MiB and 7 bytes (3145735), so that both an answer with nothing
    // to carry and one whose length is no round number are covered.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4095),
                             std::size_t(1) << 20, (std::size_t(3) << 20) + 7}) {
        // A failure's text travels back in the same `message` as a result, so it has to arrive
        // whole at these sizes too; `succeeded` is what tells the two apart.
        for (bool succeeds : {true, false}) {
            const ContainedOutcome outcome = RunContained(
                [&]() -> TavoHost::Expected<std::string> {
                    if (!succeeds) {
                        return TavoHost::Failure{Pattern(size)};
                    }
                    return Pattern(size);
                },
                ContainedLimits{});
            EXPECT_TRUE(outcome.finished) << size;
            EXPECT_EQ(outcome.succeeded, succeeds) << size;
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a
            // mismatch, which here can be megabytes of unprintable bytes.
            EXPECT_TRUE(outcome.message == Pattern(size)) << size;
        }
    }
}

TEST(ContainedRun, TheTimeLimitStopsWorkThatDoesNotEnd) {
    ContainedLimits limits;
    limits.seconds = 0.2;
    const ContainedOutcome outcome = RunContained(
        []() -> TavoHost::Expected<std::string> {
            // pause() returns once a signal handler has run, so the loop puts the child back to
            // sleep. Asleep it uses next to no processor time, so the 0.2 seconds have to be
            // measured as elapsed time for the limit to be reached.
            for (;;) {
                pause();
            }
            return std::string();
        },
        limits);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.finished);
    // SIGKILL cannot be caught or ignored, so work that blocks other signals is still stopped.
    // `finished` stays false because no answer was completed.
    EXPECT_EQ(outcome.signal, SIGKILL);
}

TEST(ContainedRun, TakesTheAnswerBeforeReapingAndPassesItsFailureOnAfter) {
    ContainedLimits limits;
    std::string taken;
    // The callback gets the outcome by reference and moves the text out of it. That is why the
    // checks below look at `taken` for the answer and at the returned outcome just for `finished`.
    limits.takeAnswer = [&](ContainedOutcome& outcome) { taken = std::move(outcome.message); };
    const ContainedOutcome outcome = RunContained(
        []() -> TavoHost::Expected<std::string> { return std::string("the answer"); }, limits);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(taken, "the answer");

    // An exception from the callback has to reach the caller of RunContained, but not by skipping
    // the wait for the child, which would leave a zombie behind.
    limits.takeAnswer = [](ContainedOutcome&) { throw std::runtime_error("cannot take it"); };
    EXPECT_THROW(
        RunContained([]() -> TavoHost::Expected<std::string> { return std::string(); }, limits),
        std::runtime_error);
    // The child was reaped all the same.
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a process number for one that
    // has ended but was not reaped. It gives -1 with ECHILD when this process has no children at
    // all, so a child left over from another test would fail this check as well.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A folder of its own under the system's temporary folder, removed with whatever is in it when the
// object goes. Paths returned by Write are good for as long as the object lives, so declare it
// before anything that reads them.
class ScratchFiles {
  public:
    ScratchFiles() {
        std::string pattern = (fs::temp_directory_path() / "tavo-contained-read-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a buffer it can write to.
        // The pointer it returns is into `pattern`, and the assignment copies the name before that
        // string is gone.
        folder_ = mkdtemp(pattern.data());
    }
    ~ScratchFiles() {
        // With an error code, a folder that cannot be removed is passed over instead of raising a
        // filesystem exception out of a destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the file is complete before its path is returned. The length comes from the string, so
        // binary models with zero bytes are written whole; a file of the same name is replaced.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

  private:
    fs::path folder_;
};

// An array missing on both sides counts as the same, on one side as a failure. Bits are compared,
// not values, so equal NaNs pass while 0 and -0 differ. A failed ASSERT leaves this helper but not
// its caller, which goes on to the next array.
template <typename T>
void ExpectSameArray(const T* here, const T* contained, unsigned count, const char* what) {
    ASSERT_EQ(here == nullptr, contained == nullptr) << what;
    if (here != nullptr) {
        EXPECT_EQ(std::memcmp(here, contained, sizeof(T) * count), 0) << what;
    }
}

void ExpectSameMesh(const aiMesh& here, const aiMesh& contained) {
    EXPECT_STREQ(here.mName.C_Str(), contained.mName.C_Str());
    EXPECT_EQ(here.mPrimitiveTypes, contained.mPrimitiveTypes);
    EXPECT_EQ(here.mMaterialIndex, contained.mMaterialIndex);
    // The count must agree before the arrays are compared, since `n` is used as the length of both
    // sides and a shorter one would be read past its end.
    ASSERT_EQ(here.mNumVertices, contained.mNumVertices);
    const unsigned n = here.mNumVertices;
    ExpectSameArray(here.mVertices, contained.mVertices, n, "vertices");
    ExpectSameArray(here.mNormals, contained.mNormals, n, "normals");
    ExpectSameArray(here.mTangents, contained.mTangents, n, "tangents");
    ExpectSameArray(here.mBitangents, contained.mBitangents, n, "bitangents");
    // All slots are visited, not just the ones in use: an unused slot is null, so a colour set
    // that turns up in another slot is noticed.
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set) {
        ExpectSameArray(here.mColors[set], contained.mColors[set], n, "colours");
    }
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        ExpectSameArray(here.mTextureCoords[set], contained.mTextureCoords[set], n, "coordinates");
        // Coordinates are stored as three floats whatever their kind, so the number of components
        // in use is recorded apart from the array and has to be compared apart from it.
        EXPECT_EQ(here.mNumUVComponents[set], contained.mNumUVComponents[set]);
    }
    EXPECT_EQ(here.mMethod, contained.mMethod);
    ASSERT_EQ(here.mNumAnimMeshes, contained.mNumAnimMeshes);
    // Morph targets carry their own vertex count, which is why it is asserted again here instead
    // of using `n`.
    for (unsigned a = 0; a < here.mNumAnimMeshes; ++a) {
        const aiAnimMesh& hereTarget = *here.mAnimMeshes[a];
        const aiAnimMesh& containedTarget = *contained.mAnimMeshes[a];
        EXPECT_STREQ(hereTarget.mName.C_Str(), containedTarget.mName.C_Str());
        EXPECT_EQ(hereTarget.mWeight, containedTarget.mWeight);
        ASSERT_EQ(hereTarget.mNumVertices, containedTarget.mNumVertices);
        ExpectSameArray(hereTarget.mVertices, containedTarget.mVertices, hereTarget.mNumVertices,
                        "target vertices");
        ExpectSameArray(hereTarget.mNormals, containedTarget.mNormals, hereTarget.mNumVertices,
                        "target normals");
    }
    ASSERT_EQ(here.mNumFaces, contained.mNumFaces);
    EXPECT_EQ(here.mFaces == nullptr, contained.mFaces == nullptr);
    // The indices of a face are an array of their own, reached through a pointer, so the faces are
    // gone through one by one; a memcmp over mFaces would compare addresses.
    for (unsigned f = 0; f < here.mNumFaces; ++f) {
        ASSERT_EQ(here.mFaces[f].mNumIndices, contained.mFaces[f].mNumIndices) << f;
        ExpectSameArray(here.mFaces[f].mIndices, contained.mFaces[f].mIndices,
                        here.mFaces[f].mNumIndices, "face");
    }
}

void ExpectSameMetadata(const aiMetadata* here, const aiMetadata* contained) {
    // No metadata and metadata with no entries are treated as the same. After this check both
    // sides are empty or neither is, so testing `here` alone is enough to return early.
    ASSERT_EQ(here == nullptr || here->mNumProperties == 0,
              contained == nullptr || contained->mNumProperties == 0);
    if (here == nullptr || here->mNumProperties == 0) {
        return;
    }
    ASSERT_EQ(here->mNumProperties, contained->mNumProperties);
    for (unsigned i = 0; i < here->mNumProperties; ++i) {
        EXPECT_STREQ(here->mKeys[i].C_Str(), contained->mKeys[i].C_Str());
        EXPECT_EQ(here->mValues[i].mType, contained->mValues[i].mType);
        // The value is an untyped pointer whose meaning is given by mType, so it is read through
        // the matching cast. Strings and 32-bit integers are compared by value, entries of other
        // types by key and type.
        if (here->mValues[i].mType == AI_AISTRING) {
            EXPECT_STREQ(static_cast<const aiString*>(here->mValues[i].mData)->C_Str(),
                         static_cast<const aiString*>(contained->mValues[i].mData)->C_Str());
        } else if (here->mValues[i].mType == AI_INT32) {
            EXPECT_EQ(*static_cast<const int32_t*>(here->mValues[i].mData),
                      *static_cast<const int32_t*>(contained->mValues[i].mData));
        }
    }
}

// Walks both trees in step, depth first. The count of children is asserted before the descent, so
// a node missing on one side ends the walk of that branch instead of indexing past its children.
void ExpectSameNodes(const aiNode& here, const aiNode& contained) {
    EXPECT_STREQ(here.mName.C_Str(), contained.mName.C_Str());
    ExpectSameMetadata(here.mMetaData, contained.mMetaData);
    EXPECT_TRUE(here.mTransformation == contained.mTransformation) << here.mName.C_Str();
    ASSERT_EQ(here.mNumMeshes, contained.mNumMeshes);
    for (unsigned m = 0; m < here.mNumMeshes; ++m) {
        EXPECT_EQ(here.mMeshes[m], contained.mMeshes[m]);
    }
    ASSERT_EQ(here.mNumChildren, contained.mNumChildren);
    for (unsigned c = 0; c < here.mNumChildren; ++c) {
        // Parent links are addresses, so they cannot be compared between the two scenes. What must
        // hold is that a child points back at the very node that lists it.
        EXPECT_EQ(contained.mChildren[c]->mParent, &contained);
        ExpectSameNodes(*here.mChildren[c], *contained.mChildren[c]);
    }
}

// A text PLY with normals, colours and texture coordinates, triangles and a
// quad; an OBJ with a material, polygons, lines and points in two groups; a
// PLY of bare points.
const char kColouredPly[] = R"(ply
format ascii 1.0
element vertex 5
property float x
property float y
property float z
property float nx
property float ny
property float nz
property uchar red
property uchar green
property uchar blue
property uchar alpha
property float s
property float t
element face 2
property list uchar int vertex_indices
end_header
0 0 0 0 0 1 255 0 0 255 0 0
1 0 0 0 0 1 0 255 0 255 1 0
1 1 0 0 0 1 0 0 255 255 1 1
0 1 0 0 0 1 9 9 9 128 0 1
0.5 0.5 1 0 1 0 1 2 3 4 0.5 0.5
3 0 1 4
4 0 1 2 3
)";
// The indices count from 1, and a corner is position/texture/normal: 4/2/1 is the fourth position
// with the second texture coordinate. The first line names the library, so kMixedMtl has to be
// written as mixed.mtl beside it.
const char kMixedObj[] = R"(mtllib mixed.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
vt 0 0
vt 1 0
vt 1 1
vn 0 0 1
g first
usemtl red
f 1/1/1 2/2/1 3/3/1 4/2/1
f 1/1/1 3/3/1 5/1/1
g second
l 1 2 3 4
p 5
)";
const char kMixedMtl[] = "newmtl red\nKd 1 0 0\nNs 10\n";
const char kPoints[] = R"(ply
format ascii 1.0
element vertex 3
property float x
property float y
property float z
end_header
0 0 0
1 2 3
-4 5 6
)";

// A model named without a folder finds its material library in the working
// folder, as it does when named with "./".
TEST(ContainedRead, AModelNamedWithoutAFolderFindsItsMaterialsInTheWorkingFolder) {
    ScratchFiles files;
    files.Write("red.mtl", "newmtl red\nKd 1 0 0\n");
    const fs::path model = files.Write(
        "model.obj", "mtllib red.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. It is put back right after the two reads
    // and before the first ASSERT, which could return early and leave later tests in a folder that
    // `files` is about to remove.
    fs::current_path(model.parent_path());
    // A bare file name has an empty parent path, unlike "./model.obj", whose parent is "."; the
    // two reads cover both forms.
    const TavoHost::LoadedScene bare = TavoHost::ReadSceneHere("model.obj", "model.obj");
    const TavoHost::LoadedScene dotted = TavoHost::ReadSceneHere("./model.obj", "./model.obj");
    fs::current_path(before);
    for (const TavoHost::LoadedScene* read : {&bare, &dotted}) {
        ASSERT_TRUE(read->scene) << read->scene.failure().text;
        EXPECT_TRUE(read->readByOwnReader);
        const aiScene& scene = **read->scene;
        ASSERT_EQ(scene.mNumMeshes, 1u);
        aiColor4D colour;
        ASSERT_EQ(scene.mMaterials[scene.mMeshes[0]->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE,
                                                                          colour),
                  aiReturn_SUCCESS);
        // The red of "Kd 1 0 0", with an alpha of 1 although the library file gives none.
        EXPECT_EQ(colour, aiColor4D(1, 0, 0, 1));
    }
}

// Material values a compact material does not hold leave the model to the
// library when it is opened, but not when a save reads it back to compare
// its geometry.
TEST(ContainedRead, ASavesReadBackPassesOverMaterialValuesOfNoGeometry) {
    ScratchFiles files;
    // The material in the test above has just a Kd line; this one adds Ka, Ks and Ns, and the same
    // kind of one-triangle model is then no longer read by our own reader when opened.
    files.Write("white.mtl", "newmtl white\nKa 1 1 1\nKd 1 1 1\nKs 1 1 1\nNs 8\n");
    const fs::path model = files.Write(
        "model.obj", "mtllib white.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl white\nf 1 2 3\n");
    const TavoHost::LoadedScene opened = TavoHost::ReadSceneHere(model, model.string());
    ASSERT_TRUE(opened.scene) << opened.scene.failure().text;
    EXPECT_FALSE(opened.readByOwnReader);
    const std::optional<TavoHost::Expected<TavoHost::CompactScene>> readBack =
        TavoHost::ReadBackWithOwnReader(model, model.string());
    // Two layers to check: the optional says whether our reader took the file on, and the Expected
    // inside it whether the read succeeded.
    ASSERT_TRUE(readBack.has_value());
    ASSERT_TRUE(*readBack) << readBack->failure().text;
    ASSERT_EQ((*readBack)->meshes.size(), 1u);
    EXPECT_EQ((*readBack)->meshes[0].VertexCount(), 3u);
}

TEST(ContainedRead, GivesTheSceneThatAReadInTheProcessGives) {
    ScratchFiles files;
    files.Write("mixed.mtl", kMixedMtl);
    std::vector<fs::path> paths = {files.Write("coloured.ply", kColouredPly),
                                   files.Write("mixed.obj", kMixedObj),
                                   files.Write("points.ply", kPoints)};
    // Morph targets, which the binary scene format leaves out, and metadata
    // on every node and the scene, when Debian's test models are installed.
    // And files that our readers read, whose compact scenes the child hands
    // over instead.
    for (const char* model :
         {"glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/"
          "AnimatedMorphCube.gltf",
          "FBX/box.fbx", "PLY/cube_binary.ply", "STL/Spider_binary.stl", "STL/Spider_ascii.stl",
          "OBJ/WusonOBJ.obj", "glTF2/BoxTextured-glTF/BoxTextured.gltf"}) {
        const fs::path path = fs::path("/usr/share/assimp/models") / model;
        // A model that is not installed is skipped, so without the package the test still runs on
        // the three files written above.
        if (fs::exists(path)) {
            paths.push_back(path);
        }
    }
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.filename().string());
        const std::string name = path.string();
        const TavoHost::LoadedScene here = TavoHost::ReadSceneHere(path, name);
        const TavoHost::LoadedScene contained = TavoHost::LoadScene(path, name);
        ASSERT_TRUE(here.scene) << here.scene.failure().text;
        ASSERT_TRUE(contained.scene) << contained.scene.failure().text;
        EXPECT_EQ(here.warnings, contained.warnings);
        // The files our own readers are expected to take. The others, such as mixed.obj and
        // box.fbx, must come from the library, so both ways of handing a scene over are exercised;
        // a path added above needs an entry here if our reader takes it.
        const std::set<std::string> ours = {
            "coloured.ply",     "points.ply",   "cube_binary.ply", "Spider_binary.stl",
            "Spider_ascii.stl", "WusonOBJ.obj", "BoxTextured.gltf"};
        EXPECT_EQ(here.readByOwnReader, ours.count(path.filename().string()) == 1);
        const aiScene& a = **here.scene;
        const aiScene& b = **contained.scene;
        ASSERT_EQ(a.mNumMeshes, b.mNumMeshes);
        for (unsigned m = 0; m < a.mNumMeshes; ++m) {
            ExpectSameMesh(*a.mMeshes[m], *b.mMeshes[m]);
        }
        ExpectSameNodes(*a.mRootNode, *b.mRootNode);
        ExpectSameMetadata(a.mMetaData, b.mMetaData);
        ASSERT_EQ(a.mNumMaterials, b.mNumMaterials);
        for (unsigned m = 0; m < a.mNumMaterials; ++m) {
            // Both colours start as zeros, so when neither material has a diffuse colour the two
            // Get calls fail alike and the comparison below still holds.
            aiColor4D hereColour;
            aiColor4D containedColour;
            EXPECT_EQ(a.mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, hereColour),
                      b.mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, containedColour));
            EXPECT_TRUE(hereColour == containedColour);
            // Catches a material property lost or added on the way, even one whose value is not
            // compared here.
            EXPECT_EQ(a.mMaterials[m]->mNumProperties, b.mMaterials[m]->mNumProperties);
        }
    }
}

}  // namespace

namespace {

// A grid of `side` by `side` vertices, its squares as pairs of triangles,
// as binary .ply, binary .stl and .obj.
struct Grid {
    explicit Grid(std::uint32_t side) {
        for (std::uint32_t y = 0; y < side; ++y) {
            for (std::uint32_t x = 0; x < side; ++x) {
                // Halves, quarters and whole numbers from 0 to 6 are exact in a float and need at
                // most two decimals, so the text form in Obj() loses nothing to rounding.
                positions.insert(positions.end(),
                                 {static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.25f,
                                  static_cast<float>((x * y) % 7)});
            }
        }
        // Written as y + 1 < side because side - 1 would wrap round to a huge number for a side of
        // 0.
        for (std::uint32_t y = 0; y + 1 < side; ++y) {
            for (std::uint32_t x = 0; x + 1 < side; ++x) {
                const std::uint32_t at = y * side + x;
                // For side 320 the first square gives 0, 1, 320 and 1, 321, 320: two triangles
                // that share the edge from 1 to 320 and turn the same way.
                indices.insert(indices.end(),
                               {at, at + 1, at + side, at + 1, at + side + 1, at + side});
            }
        }
    }
    template <class T>
    static void Put(std::string& bytes, T value) {
        // Appends the value as it lies in memory, without padding, so the bytes match the
        // little-endian formats below on a little-endian machine.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::string Ply() const {
        std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                            std::to_string(positions.size() / 3) +
                            "\nproperty float x\nproperty float y\nproperty float z\n"
                            "element face " +
                            std::to_string(indices.size() / 3) +
                            "\nproperty list uchar uint vertex_indices\nend_header\n";
        bytes.append(reinterpret_cast<const char*>(positions.data()), positions.size() * 4);
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            // A face takes 13 bytes, one for the count and twelve for three indices, as the
            // header's "list uchar uint" declares. A wider count here would shift all that
            // follows.
            Put(bytes, std::uint8_t(3));
            bytes.append(reinterpret_cast<const char*>(&indices[i]), 12);
        }
        return bytes;
    }
    std::string Stl() const {
        // The 80 bytes of free header are blanks, so the file does not begin with "solid", the
        // word that opens a text .stl.
        std::string bytes(80, ' ');
        Put(bytes, static_cast<std::uint32_t>(indices.size() / 3));
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            // A triangle takes 50 bytes: a normal left at zero, three corners of 12 bytes and a
            // 16-bit attribute. The corners are written out in full, so points shared between
            // triangles are repeated.
            bytes.append(12, '\0');
            for (std::size_t c = 0; c < 3; ++c) {
                bytes.append(reinterpret_cast<const char*>(&positions[3 * indices[i + c]]), 12);
            }
            Put(bytes, std::uint16_t(0));
        }
        return bytes;
    }
    std::string Obj() const {
        std::string text;
        for (std::size_t i = 0; i < positions.size(); i += 3) {
            text += "v " + std::to_string(positions[i]) + " " + std::to_string(positions[i + 1]) +
                    " " + std::to_string(positions[i + 2]) + "\n";
        }
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            // .obj counts vertices from 1, the grid from 0.
            text += "f " + std::to_string(indices[i] + 1) + " " +
                    std::to_string(indices[i + 1] + 1) + " " + std::to_string(indices[i + 2] + 1) +
                    "\n";
        }
        return text;
    }

    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
};

// The arrays of a large read come from the child's memory file as they lie
// there, used in place, and are those of a read in this process.
TEST(ContainedRead, ALargeReadsArraysAreUsedWhereTheChildMadeThem) {
    const Grid grid(320);  // 1.2 MB of positions, 2.4 MB of indices
    ScratchFiles files;
    for (const fs::path& path :
         {files.Write("grid.ply", grid.Ply()), files.Write("grid.stl", grid.Stl()),
          files.Write("grid.obj", grid.Obj())}) {
        SCOPED_TRACE(path.filename().string());
        const TavoHost::LoadedPart loaded = TavoHost::LoadScenePart(path, path.string());
        ASSERT_TRUE(loaded.part) << loaded.part.failure().text;
        const TavoHost::CompactScene* contained = (*loaded.part)->Compact();
        // Compact() can give null, so this has to be an ASSERT: the checks below go through the
        // pointer.
        ASSERT_NE(contained, nullptr);
        const auto here = TavoHost::ReadBackWithOwnReader(path, path.string());
        ASSERT_TRUE(here && *here);
        ASSERT_EQ(contained->meshes.size(), 1u);
        ASSERT_EQ((**here).meshes.size(), 1u);
        const TavoHost::CompactMesh& mesh = contained->meshes[0];
        EXPECT_TRUE(mesh.positions.IsInPlace());
        EXPECT_TRUE(mesh.indices.IsInPlace());
        // At least as many, not exactly: the .stl repeats its corners, so a reader that does not
        // join them gives 610566 vertices instead of the grid's 102400.
        EXPECT_GE(mesh.positions.size(), grid.positions.size());
        // Being in place says nothing about the contents, so they are held against a read made in
        // this process, whose arrays did not pass through the child.
        EXPECT_EQ(mesh.positions, (**here).meshes[0].positions);
        EXPECT_EQ(mesh.indices, (**here).meshes[0].indices);
    }
}

}  // namespace
