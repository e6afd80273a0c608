/*
 * Checks that a saved file, read back, holds the geometry of the scene it came from, and that a
 * save which would lose some is refused with the old target kept. Scenes are built in memory and
 * written through WriteSceneAs; a fresh Assimp importer then reads the file, and positions are
 * compared in world space. The comparison behind the refusals, TallyGeometry with DescribeLoss, is
 * also tested on its own with point clouds, and through writers that put down the wrong triangle
 * on purpose. The last tests cover binary PLY files whose body starts with any given byte, a line
 * feed above all.
 */
#include <assimp/anim.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "FormatWriters.h"
#include "GeometryTally.h"
#include "PlyWriter.h"
#include "SceneContent.h"
#include "SceneWriter.h"
#include "StringSink.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoHost::FileEncoding;
using TavoHost::FormatWriter;

// A tree whose first nodes turn by half a degree and move by 0.009, each
// within the library's 0.01 of the identity, one inside the other; one mesh
// is placed twice, once far off.
std::unique_ptr<aiScene> NearIdentityScene() {
    aiMesh* wedge = NewTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}},
                                {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}, "wedge");
    aiMesh* quad = NewTestMesh({{2, 2, 0}, {3, 2, 0}, {3, 3, 0.5f}, {2, 3, 0}},
                               {{0, 1, 2}, {0, 2, 3}}, "quad");
    // The sine of 0.3 degrees is about 0.005 and that of 0.5 degrees about 0.009, so both matrices
    // pass for the identity at a tolerance of 0.01. Nesting one in the other adds up the error if
    // a writer drops them.
    aiNode* inner = NewTestNode("inner", TurnThenMove(-0.3f, {1, 0, 0}, {0, 0.005f, 0}), {1});
    aiNode* turned =
        NewTestNode("turned", TurnThenMove(0.5f, {0, 0, 1}, {0.009f, 0, 0}), {0}, {inner});
    // Uses mesh 0 a second time, so a writer that places a mesh just once loses these vertices.
    aiNode* far = NewTestNode("far", TurnThenMove(30, {0, 1, 0}, {5, 0, 0}), {0});
    return NewTestScene({wedge, quad}, NewTestNode("root", aiMatrix4x4(), {}, {turned, far}));
}

// Whether every position of each list is one of the other's, within
// `tolerance`: readers may repeat a vertex for every corner.
void ExpectSamePlaces(const std::vector<aiVector3D>& expected,
                      const std::vector<aiVector3D>& actual, float tolerance,
                      const std::string& what) {
    // An empty list would otherwise fail once for each expected vertex. The fatal check leaves
    // this helper, but the calling test goes on.
    ASSERT_FALSE(actual.empty()) << what;
    const auto nearest = [](const aiVector3D& p, const std::vector<aiVector3D>& among) {
        // Starting from infinity makes an empty list fail any tolerance. A NaN distance fails too,
        // because std::min keeps its first argument when the comparison is false.
        float best = std::numeric_limits<float>::infinity();
        for (const aiVector3D& q : among) {
            best = std::min(best, (p - q).Length());
        }
        return best;
    };
    // This direction finds vertices that should not be there, and the next one finds those that
    // are missing. Repeats are not counted: three copies of a corner match as well as one.
    for (const aiVector3D& p : actual) {
        EXPECT_LE(nearest(p, expected), tolerance)
            << what << ": read back at (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    for (const aiVector3D& p : expected) {
        EXPECT_LE(nearest(p, actual), tolerance)
            << what << ": (" << p.x << ", " << p.y << ", " << p.z << ") is not in the file";
    }
}

std::string RowName(const FormatWriter& row) {
    // Gives names such as "plyBinary". They serve as googletest names, which must be unique and
    // made of letters, digits and underscores, and as keys of the map of refused formats, so the
    // two spellings have to agree.
    return row.extension + (row.encoding == FileEncoding::Binary ? "Binary" : "Text");
}

// The readable formats whose saves the read-back refuses whatever the
// placement: what their readers give back is not what their writers wrote.
const std::map<std::string, const wchar_t*> kRefusedByTheReadBack = {
    {"fbxBinary", L"the written file cannot be read back"},
    {"stpText", L"the written file cannot be read back"},
};

class EveryReadableFormat : public ::testing::TestWithParam<FormatWriter> {
  protected:
    // googletest builds a new fixture for each parameter, so the folder starts empty and its
    // listing shows the files of one save.
    ScratchFolder folder;
};

TEST_P(EveryReadableFormat, SavesNodesNearTheIdentityWithEveryVertexInPlaceAndItsCompanions) {
    const FormatWriter& row = GetParam();
    const std::unique_ptr<aiScene> scene = NearIdentityScene();
    const std::string name = "model." + row.extension;
    TavoHost::WriteOptions options;
    // The extension alone does not settle the row: ply and stl, for instance, have both a text and
    // a binary writer.
    options.encoding = row.encoding;
    std::wstring error;
    const bool saved =
        WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name(name), error, options);
    const auto refused = kRefusedByTheReadBack.find(RowName(row));
    // A listed format must fail, and for the listed reason. Once its save succeeds, the test fails
    // here until the entry is taken out of the map.
    if (refused != kRefusedByTheReadBack.end()) {
        EXPECT_FALSE(saved);
        EXPECT_NE(error.find(refused->second), std::wstring::npos) << Narrow(error);
        return;
    }
    ASSERT_TRUE(saved) << Narrow(error);
    // Beside the file, the companions its row declares, and nothing else.
    std::vector<std::string> files = {name};
    if (row.companions == TavoHost::Companions::MaterialLibrary) {
        files.push_back("model.mtl");
    } else if (row.companions == TavoHost::Companions::Buffers) {
        files.push_back("model.bin");
    }
    // The listing is compared in order, and a companion can sort before the main file, as
    // model.mtl does before model.obj.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folder.Entries(), files);
    // The importer owns the scene it returns, so it has to live until the last look at `read`.
    Assimp::Importer importer;
    const aiScene* read = importer.ReadFile((folder.Path() / name).string(), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    // Text formats round to 6 decimals at worst; the turn and the move
    // shift vertices by about 0.01.
    ExpectSamePlaces(WorldVertices(*scene), WorldVertices(*read), 2e-5f, name);
}

std::vector<FormatWriter> ReadableRows() {
    std::vector<FormatWriter> rows;
    for (const FormatWriter& row : TavoHost::FormatWriterTable()) {
        // A format that cannot be read back gives nothing to compare, so its row is left out.
        if (row.readable) {
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryReadableFormat, ::testing::ValuesIn(ReadableRows()),
                         [](const ::testing::TestParamInfo<FormatWriter>& info) {
                             return RowName(info.param);
                         });

// With animations, the glTF writers write a node's transform as a move, a
// turn and a scale; the nodes near the identity must still come out where
// they were, and their keys with them.
TEST(AnimatedNodesNearTheIdentity, SaveInPlaceAsGltf) {
    for (const char* extension : {"glb", "gltf"}) {
        // The scene is built anew for each extension because the animation added below becomes its
        // property.
        const std::unique_ptr<aiScene> scene = NearIdentityScene();
        auto* channel = new aiNodeAnim;
        // A channel finds its node by name, so this must match the name given in
        // NearIdentityScene.
        channel->mNodeName = aiString("inner");
        channel->mNumPositionKeys = 1;
        // The key repeats the move of the node itself, 0.005 along y, and each key count has to
        // match the length of its array.
        channel->mPositionKeys = new aiVectorKey[1]{{0, {0, 0.005f, 0}}};
        channel->mNumRotationKeys = 1;
        channel->mRotationKeys = new aiQuatKey[1]{{0, aiQuaternion(aiVector3D(1, 0, 0), 0.1f)}};
        channel->mNumScalingKeys = 1;
        channel->mScalingKeys = new aiVectorKey[1]{{0, {1, 1, 1}}};
        auto* animation = new aiAnimation;
        animation->mDuration = 1;
        animation->mTicksPerSecond = 1;
        animation->mNumChannels = 1;
        // The animation's destructor deletes the channels and then the array, so both must come
        // from new; the scene does the same with its animations.
        animation->mChannels = new aiNodeAnim* [1] { channel };
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation* [1] { animation };
        ScratchFolder folder;
        const std::string name = std::string("model.") + extension;
        std::wstring error;
        ASSERT_TRUE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name(name), error))
            << Narrow(error);
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile((folder.Path() / name).string(), 0);
        ASSERT_NE(read, nullptr) << importer.GetErrorString();
        ExpectSamePlaces(WorldVertices(*scene), WorldVertices(*read), 2e-5f, name);
        // These checks are fatal because the lines after them use index 0.
        ASSERT_EQ(read->mNumAnimations, 1u) << name;
        ASSERT_EQ(read->mAnimations[0]->mNumChannels, 1u) << name;
        const aiNodeAnim& back = *read->mAnimations[0]->mChannels[0];
        ASSERT_EQ(std::string(back.mNodeName.C_Str()), "inner");
        // The one key must come back as one key, with its value halved from 0.005 to 0.0025.
        ASSERT_EQ(back.mNumPositionKeys, 1u);
        // Under its parent that scales by 2, the key moves by half as much.
        EXPECT_NEAR(back.mPositionKeys[0].mValue.y, 0.0025f, 1e-7) << name;
    }
}

// --- Coordinates that are not finite ---

constexpr float kInf = std::numeric_limits<float>::infinity();
// NaN is equal to nothing, itself included, so coordinates like this cannot be compared by value.
// It stands ahead of the cases that use it because variables of one file are initialised in order.
const float kNaN = std::nanf("");

// A tally of a point cloud of `vertices`, as a reader gives one.
TavoHost::GeometryTally TallyOfPoints(const std::vector<aiVector3D>& vertices) {
    // The mesh has no faces, so two tallies of equally many points can differ by their positions
    // alone.
    const std::unique_ptr<aiScene> scene =
        NewTestScene({NewTestMesh(vertices, {}, "cloud")}, NewTestNode("root", aiMatrix4x4(), {0}));
    return TavoHost::TallyGeometry(*scene);
}

// One comparison: what was saved, what was read, and the full text expected about the difference.
// The name becomes the test's name, so it must be unique and free of spaces.
struct TallyCase {
    const char* name;
    std::vector<aiVector3D> original;
    std::vector<aiVector3D> readBack;
    const wchar_t* loss;  // empty: the read-back holds what the original holds
};

// googletest calls this to show a parameter; without it, a type it does not know is printed as raw
// bytes.
void PrintTo(const TallyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadBackComparison : public ::testing::TestWithParam<TallyCase> {};

TEST_P(ReadBackComparison, ComparesFiniteCoordinatesByPlaceAndTheOthersByClass) {
    const TallyCase& c = GetParam();
    // The original goes first: the text sets the box of the second tally against that of "the
    // document".
    const std::wstring loss =
        TavoHost::DescribeLoss(TallyOfPoints(c.original), TallyOfPoints(c.readBack));
    EXPECT_EQ(loss, c.loss);
}

// Compared as a whole in the cases below, and later looked for inside the longer error of a
// refused save.
const wchar_t kClassesDiffer[] =
    L"the document's extent (its infinite or undefined coordinates differ)";

// The last two cases lie on either side of the limit: a size of 1000 allows 0.1, so a shift of
// 0.05 passes and one of 0.2 does not. Where a vertex is infinite, the size comes from the finite
// coordinates, here about 6 a side, so a shift of 0.5 is still far too much; an infinite size
// would let anything pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBackComparison,
    ::testing::Values(
        TallyCase{"InfinityReadBackAsInfinity",
                  {{1, 2, 3}, {kInf, 8, 9}},
                  {{1, 2, 3}, {kInf, 8, 9}},
                  L""},
        // What a binary PLY read one byte late gave: a save reported success.
        TallyCase{"TinyGarbageAgainstInfinity",
                  {{1, 2, 3}, {kInf, 8, 9}},
                  {{5.8e-39f, 5.9e-39f, 6e-39f}, {1.1e-38f, 1.2e-38f, 1.2e-38f}},
                  kClassesDiffer},
        // One infinite coordinate leaves the tolerance that of the finite box.
        TallyCase{"FiniteCoordinateMovedBesideAnInfiniteOne",
                  {{1, 2, 3}, {kInf, 8, 9}},
                  {{1, 2, 3.5f}, {kInf, 8, 9}},
                  L"the bounding box (1, 2, 3.5) to (1, 8, 9) where the document's is (1, 2, 3) "
                  L"to (1, 8, 9)"},
        TallyCase{"InfinityOnAnotherAxis",
                  {{kInf, 0, 0}, {1, 1, 1}},
                  {{0, kInf, 0}, {1, 1, 1}},
                  kClassesDiffer},
        TallyCase{"InfinityOfTheOtherSign",
                  {{-kInf, 0, 0}, {1, 1, 1}},
                  {{kInf, 0, 0}, {1, 1, 1}},
                  kClassesDiffer},
        TallyCase{"NaNReadBackAsNaN", {{kNaN, 1, 1}, {0, 0, 0}}, {{kNaN, 1, 1}, {0, 0, 0}}, L""},
        TallyCase{"NaNReadBackAsInfinity",
                  {{kNaN, 1, 1}, {0, 0, 0}},
                  {{kInf, 1, 1}, {0, 0, 0}},
                  kClassesDiffer},
        TallyCase{"AnAxisOfNothingButInfinityReadBackFinite",
                  {{kInf, 1, 1}},
                  {{3, 1, 1}},
                  kClassesDiffer},
        TallyCase{"RoundingWithinATenThousandthOfTheSize",
                  {{0, 0, 0}, {1000, 0, 0}},
                  {{0.05f, 0, 0}, {1000, 0, 0}},
                  L""},
        TallyCase{"MoreThanATenThousandthOfTheSize",
                  {{0, 0, 0}, {1000, 0, 0}},
                  {{0.2f, 0, 0}, {1000, 0, 0}},
                  L"the bounding box (0.200000003, 0, 0) to (1000, 0, 0) where the document's "
                  L"is (0, 0, 0) to (1000, 0, 0)"}),
    [](const ::testing::TestParamInfo<TallyCase>& info) { return std::string(info.param.name); });

// A triangle with an infinite coordinate, as a file with "1e39" in it
// opens.
std::unique_ptr<aiScene> TriangleReachingInfinity() {
    // The finite coordinates alone give the box (1, 2, 3) to (4, 8, 9) that a later test expects.
    // The mesh gets no name here, and the glTF error quotes it as "mesh".
    return NewTestScene({NewTestMesh({{1, 2, 3}, {kInf, 8, 9}, {4, -kInf, 6}}, {{0, 1, 2}})},
                        NewTestNode("root", aiMatrix4x4(), {0}));
}

// The parameterised test runs under the prefix OurWriters/, so the plain tests of the same name
// below do not use this fixture and make folders of their own.
class InfiniteCoordinateSave : public ::testing::TestWithParam<FormatWriter> {
  protected:
    ScratchFolder folder;
};

TEST_P(InfiniteCoordinateSave, AFaithfulCopyIsSaved) {
    const std::unique_ptr<aiScene> scene = TriangleReachingInfinity();
    TavoHost::WriteOptions options;
    options.encoding = GetParam().encoding;
    const std::string name = "model." + GetParam().extension;
    std::wstring error;
    ASSERT_TRUE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name(name), error, options))
        << Narrow(error);
    Assimp::Importer importer;
    const aiScene* read = importer.ReadFile((folder.Path() / name).string(), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    const std::vector<aiVector3D> vertices = WorldVertices(*read);
    // Exact equality works here because an infinity equals itself, sign included; it would not
    // work for NaN.
    EXPECT_NE(std::find(vertices.begin(), vertices.end(), aiVector3D(kInf, 8, 9)), vertices.end());
    EXPECT_NE(std::find(vertices.begin(), vertices.end(), aiVector3D(4, -kInf, 6)), vertices.end());
}

// The rows are looked up and copied while the tests are being registered, so each of these lookups
// has to find its row.
INSTANTIATE_TEST_SUITE_P(OurWriters, InfiniteCoordinateSave,
                         ::testing::Values(*TavoHost::FindFormatWriter("ply", FileEncoding::Binary),
                                           *TavoHost::FindFormatWriter("ply", FileEncoding::Text),
                                           *TavoHost::FindFormatWriter("stl", FileEncoding::Binary),
                                           *TavoHost::FindFormatWriter("stl", FileEncoding::Text),
                                           *TavoHost::FindFormatWriter("obj")),
                         [](const ::testing::TestParamInfo<FormatWriter>& info) {
                             return RowName(info.param);
                         });

// glTF holds finite numbers only (and the validator rejects a file with
// others), so our glTF writer refuses such a scene, saying why, and the
// target stays as it was.
TEST(InfiniteCoordinateSave, GltfIsRefusedWithTheReasonAndTheTargetKept) {
    const std::unique_ptr<aiScene> scene = TriangleReachingInfinity();
    for (const char* name : {"model.glb", "model.gltf"}) {
        ScratchFolder folder;
        folder.Write(name, "precious");
        std::wstring error;
        EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name(name), error));
        // Vertex 1 is the first with an infinite coordinate. The text is searched for within the
        // error, which may hold more around it.
        EXPECT_NE(error.find(L"glTF files hold finite numbers only, and the position of vertex 1 "
                             L"of mesh 0 \"mesh\" is not finite."),
                  std::wstring::npos)
            << Narrow(error);
        // The old bytes must still be there, and the listing after this shows that no half-written
        // file stayed beside them.
        EXPECT_EQ(ReadBytes(folder.Path() / name), "precious");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{name}));
    }
}

// Writers of a whole, readable PLY of one triangle that is not the
// document's.
template <const char* const& kVertices>
TavoHost::Expected<void> WriteOtherPly(const aiScene&, const char*, const std::string& path,
                                       Assimp::IOSystem& io) {
    // The header announces three vertices and the face line follows directly, so kVertices must
    // hold exactly three lines, the last one ended by a line feed.
    const std::string bytes = std::string(
                                  "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                  "property float y\nproperty float z\nelement face 1\n"
                                  "property list uchar int vertex_indices\nend_header\n") +
                              kVertices + "3 0 1 2\n";
    // Goes through the given file system, as a real writer does, so that the save decides where
    // the bytes land.
    Assimp::IOStream* stream = io.Open(path.c_str(), "wb");
    stream->Write(bytes.data(), 1, bytes.size());
    io.Close(stream);
    // Reports success, so a refusal has to come from the comparison after reading back and not
    // from the writer.
    return {};
}
// A string literal cannot be a template argument, so each text is a named variable that the
// template takes by reference. These numbers are tiny but finite, where the document has
// infinities.
const char* const kTinyGarbage = "5.8e-39 5.9e-39 6e-39\n1.1e-38 1.2e-38 1.2e-38\n1e-38 0 0\n";
// The infinities are in their right places; only the first z differs, 3.5 for 3, which moves the
// lower corner of the finite box.
const char* const kMovedBesideInfinity = "1 2 3.5\ninf 8 9\n4 -inf 6\n";

TEST(InfiniteCoordinateSave, AReadBackThatDiffersIsRefused) {
    const std::unique_ptr<aiScene> scene = TriangleReachingInfinity();
    // make_pair turns the array and the literal into plain pointers, so both pairs have the same
    // type, as a braced list in a loop needs.
    for (const auto& [write, reason] :
         {std::make_pair(&WriteOtherPly<kTinyGarbage>, kClassesDiffer),
          std::make_pair(
              &WriteOtherPly<kMovedBesideInfinity>,
              L"read back, the .ply file holds the bounding box (1, 2, 3.5) to (4, 8, 9) "
              L"where the document's is (1, 2, 3) to (4, 8, 9), so the save")}) {
        ScratchFolder folder;
        folder.Write("model.ply", "precious");
        // A copy of the real row with just its write function exchanged, so the table that other
        // tests use is untouched. The options point to this copy, which must outlive the save.
        FormatWriter writer = *TavoHost::FindFormatWriter("ply");
        writer.write = write;
        TavoHost::WriteOptions options;
        options.writer = &writer;
        std::wstring error;
        EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name("model.ply"), error,
                                  options));
        EXPECT_NE(error.find(reason), std::wstring::npos) << Narrow(error);
        EXPECT_EQ(ReadBytes(folder.Path() / "model.ply"), "precious");
    }
}

// --- A binary PLY body that starts with a line feed ---

using TavoTest::StringSink;

float WithLowByte(float value, std::uint8_t low) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Swaps the lowest 8 of the 23 fraction bits. For 1.0f, 0x3f800000 with a low byte of 0x0a
    // becomes 0x3f80000a, about 1.0000012. All 256 results are finite and differ from each other.
    bits = (bits & ~0xffu) | low;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

std::unique_ptr<aiScene> TriangleStartingAt(float x) {
    // The x of the first vertex opens the body, and in little-endian order its lowest byte comes
    // first, so WithLowByte picks the first byte of the body.
    return NewTestScene({NewTestMesh({{x, 2, 3}, {4, 5, 6}, {7, 8, 9.5f}}, {{0, 1, 2}})},
                        NewTestNode("root", aiMatrix4x4(), {0}));
}

TEST(BinaryPly, EveryFirstByteOfTheBodyReadsBackWhereItWasWritten) {
    // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and the
    // loop would never end.
    for (unsigned low = 0; low < 256; ++low) {
        const float x = WithLowByte(1.0f, static_cast<std::uint8_t>(low));
        StringSink sink;
        // Writes straight to memory, without the read-back of a save, so the reader below judges
        // the plain bytes.
        TavoHost::WritePly(*TriangleStartingAt(x), FileEncoding::Binary, sink);
        Assimp::Importer importer;
        // Bytes in memory have no file name, so the hint "ply" tells the importer which reader to
        // try.
        const aiScene* read =
            importer.ReadFileFromMemory(sink.bytes.data(), sink.bytes.size(), 0, "ply");
        ASSERT_NE(read, nullptr) << "first byte " << low << ": " << importer.GetErrorString();
        ASSERT_EQ(read->mNumMeshes, 1u);
        const aiMesh& mesh = *read->mMeshes[0];
        ASSERT_EQ(mesh.mNumVertices, 3u) << "first byte " << low;
        EXPECT_EQ(mesh.mVertices[0], aiVector3D(x, 2, 3)) << "first byte " << low;
        // The last vertex shows that the reader kept in step to the end; a body read one byte late
        // would spoil it as well.
        EXPECT_EQ(mesh.mVertices[2], aiVector3D(7, 8, 9.5f)) << "first byte " << low;
        // The header keeps plain line feeds unless the body starts with one.
        EXPECT_EQ(sink.bytes.rfind(low == '\n' ? "ply\r\nformat binary_little_endian 1.0\r\n"
                                               : "ply\nformat binary_little_endian 1.0\n",
                                   0),
                  0u)
            << "first byte " << low;
    }
}

TEST(BinaryPly, ASaveWhoseBodyStartsWithALineFeedSucceeds) {
    ScratchFolder folder;
    const float x = WithLowByte(1.0f, '\n');
    std::wstring error;
    // Unlike the test before, this takes the whole way of a save, which reads the file back before
    // it succeeds.
    ASSERT_TRUE(WriteSceneAs(*TriangleStartingAt(x), TavoHost::PolygonMeshes,
                             folder.Name("model.ply"), error))
        << Narrow(error);
    const std::string bytes = ReadBytes(folder.Path() / "model.ply");
    const std::size_t body = bytes.find("end_header\r\n") + std::strlen("end_header\r\n");
    ASSERT_LT(body, bytes.size());
    // Makes sure that the file really is the hard case: the line feed here belongs to the first
    // coordinate, not to the end of the header.
    EXPECT_EQ(bytes[body], '\n');
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoHost {
// Stands in the namespace of FormatWriter because googletest finds PrintTo through the type of its
// argument; in the tests' own namespace it would be passed over.
void PrintTo(const FormatWriter& row, std::ostream* os) {
    *os << row.extension << (row.encoding == FileEncoding::Binary ? " (binary)" : " (text)");
}
}  // namespace TavoHost
