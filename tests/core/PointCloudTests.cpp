/*
 * Follows point clouds through loading, saving and merging. An ASCII PLY file is generated, loaded
 * into the session and inspected as an Assimp scene. A cloud is held as bare vertices without
 * faces, and point faces appear only in copies made for a writer or for a merged scene. The tests
 * therefore look at the held part again after such a copy was needed.
 */
#include <assimp/scene.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "ScenePart.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

std::string PointCloudPly(unsigned points) {
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(points) +
                      "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    for (unsigned i = 0; i < points; ++i) {
        // Lays the points on a grid 100 wide, so no two coincide: point 250 is written as "50 2
        // 1".
        ply += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 1\n";
    }
    return ply;
}

class PointCloudTest : public CoreTest {
  protected:
    const TavoHost::HeadlessDocument::Content& Content() {
        return Session().Document().GetContent();
    }
};

TEST_F(PointCloudTest, IsHeldWithoutAFacePerPointAndWithoutWarnings) {
    std::wstring error;
    std::vector<std::wstring> warnings;
    ASSERT_TRUE(TryLoad(folder.Write("cloud.ply", PointCloudPly(10000)), true, error, warnings));
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << TavoCore::Utf16ToUtf8(warnings.front());
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Points");
    const aiScene* held = Content()->OnlyPart();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->mNumMeshes, 1u);
    EXPECT_EQ(held->mMeshes[0]->mNumVertices, 10000u);
    EXPECT_EQ(held->mMeshes[0]->mNumFaces, 0u);
    // There must be no face array at all, not merely a count of zero.
    EXPECT_EQ(held->mMeshes[0]->mFaces, nullptr);
    // Without faces, this flag is what still marks the mesh as points.
    EXPECT_EQ(held->mMeshes[0]->mPrimitiveTypes, unsigned(aiPrimitiveType_POINT));
}

class SavesPointClouds : public PointCloudTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(SavesPointClouds, EveryPointReadsBack) {
    Load(folder.Write("cloud.ply", PointCloudPly(300)));
    const std::wstring saved = folder.Name(std::string("saved.") + GetParam());
    std::wstring error;
    ASSERT_TRUE(Session().SaveFile(saved, error)) << TavoCore::Utf16ToUtf8(error);
    EXPECT_EQ(Content()->OnlyPart()->mMeshes[0]->mNumFaces, 0u);  // faces went to a copy

    // A second core reads the file, so the result cannot come from the document that the first
    // session still holds.
    TavoHost::HeadlessCore reader;
    std::vector<std::wstring> warnings;
    bool open = true;
    ASSERT_TRUE(reader.GetSession().LoadFile(saved, error, open, warnings))
        << TavoCore::Utf16ToUtf8(error);
    auto& session = dynamic_cast<TavoHost::HeadlessSession&>(reader.GetSession());
    const aiScene& read = session.Document().GetContent()->Scene();
    // Vertices are summed over all meshes, because faces may be absent and a format may return the
    // cloud in several meshes.
    unsigned points = 0;
    for (unsigned m = 0; m < read.mNumMeshes; ++m) {
        points += read.mMeshes[m]->mNumVertices;
    }
    EXPECT_EQ(points, 300u);
    EXPECT_EQ(reader.GetSession().Document().GetContentIdsShort(), L"Points");
}

// Our writers and the library's glTF and assbin writers take the cloud as it
// is held; the .x writer gets a copy with a point face per point.
INSTANTIATE_TEST_SUITE_P(Extensions, SavesPointClouds,
                         ::testing::Values("ply", "obj", "glb", "gltf", "assbin", "x"));

// Merging needs a face for each point, but it must add them to its own copy. The square is loaded
// first and the cloud is added to it, so the cloud is the second part and the second mesh.
TEST_F(PointCloudTest, AMergedCopyGivesThePointsFacesAndLeavesThePartsAsTheyWere) {
    Load(folder.Write("square.obj", kSquareObj));
    Load(folder.Write("cloud.ply", PointCloudPly(50)), /*open=*/false);
    ASSERT_EQ(Content()->Parts().size(), 2u);
    // OnlyPart gives null as soon as there are two parts.
    EXPECT_EQ(Content()->OnlyPart(), nullptr);
    const aiScene& merged = Content()->Scene();
    ASSERT_EQ(merged.mNumMeshes, 2u);
    const aiMesh& cloud = *merged.mMeshes[1];
    ASSERT_EQ(cloud.mNumFaces, 50u);
    for (unsigned f = 0; f < cloud.mNumFaces; ++f) {
        // Face f must hold the single index f. The count is asserted first because the next line
        // reads that index.
        ASSERT_EQ(cloud.mFaces[f].mNumIndices, 1u);
        EXPECT_EQ(cloud.mFaces[f].mIndices[0], f);
    }
    // The part itself must still be without faces after the merged scene was built.
    EXPECT_EQ(Content()->Parts()[1]->Scene().mMeshes[0]->mNumFaces, 0u);
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Mesh,Points");
}

}  // namespace
}  // namespace TavoCoreTest
