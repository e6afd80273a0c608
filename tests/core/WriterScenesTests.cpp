/*
 * Checks the scene rewrites made for file writers: one sets nodes near the identity apart, the
 * other bakes placements into the vertices. A small node tree with one triangle and an animation
 * is built afresh in the tests that need it, rewritten, and compared with the source, which must
 * stay unchanged. Transforms are accumulated from the root down and compared bit for bit, as the
 * rewrite may not cost any precision. A null result from the first rewrite means that there was
 * nothing to set apart.
 */
#include <assimp/anim.h>
#include <assimp/scene.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MeshInstances.h"
#include "TestScenes.h"
#include "WriterScenes.h"

namespace TavoCoreTest {
namespace {

using TavoHost::WriterScene;

// The world transform of every node, by name.
void WorldTransforms(const aiNode& node, const aiMatrix4x4& parent,
                     std::map<std::string, aiMatrix4x4>& out) {
    // The map is keyed by name, so a second node of the same name would replace the first; scenes
    // measured here need distinct names.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    out[node.mName.C_Str()] = transform;
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        WorldTransforms(*node.mChildren[c], transform, out);
    }
}

std::map<std::string, aiMatrix4x4> WorldTransforms(const aiScene& scene) {
    std::map<std::string, aiMatrix4x4> out;
    WorldTransforms(*scene.mRootNode, aiMatrix4x4(), out);
    return out;
}

bool SameBits(const aiMatrix4x4& a, const aiMatrix4x4& b) {
    // Stricter than ==, which takes 0 and -0 as equal. It works on the whole object because the
    // matrix is sixteen floats in a row.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectNoTransformNearTheIdentity(const aiNode& node) {
    // IsIdentity allows a tolerance while == is exact, so a node passes when it is clearly away
    // from the identity or is exactly the identity. What fails is the band between, where a
    // tolerant reader would drop a small transform.
    EXPECT_TRUE(!node.mTransformation.IsIdentity() || node.mTransformation == aiMatrix4x4())
        << node.mName.C_Str();
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        ExpectNoTransformNearTheIdentity(*node.mChildren[c]);
    }
}

// A root near the identity, a child near it inside it, one far from it,
// and an animation of the inner child.
std::unique_ptr<aiScene> SceneWithAnimatedNodes() {
    aiMesh* triangle = NewTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, "triangle");
    aiNode* inner = NewTestNode("inner", TurnThenMove(0.25f, {0, 1, 0}, {0.003f, 0.001f, 0}), {0});
    aiNode* far = NewTestNode("far", TurnThenMove(40, {1, 0, 0}, {1, 2, 3}), {0});
    aiNode* root = NewTestNode("root", TurnThenMove(0.5f, {0, 0, 1}, {0.009f, 0, 0}), {},
                               {NewTestNode("middle", aiMatrix4x4(), {0}, {inner}), far});
    std::unique_ptr<aiScene> scene = NewTestScene({triangle}, root);
    auto* channel = new aiNodeAnim;
    channel->mNodeName = aiString("inner");
    channel->mNumPositionKeys = 2;
    // The first key repeats the node's small offset and the second moves far off, so the channel
    // covers poses on both sides of the tolerance.
    channel->mPositionKeys = new aiVectorKey[2]{{0, {0.003f, 0.001f, 0}}, {1, {0.7f, -3, 1.1f}}};
    channel->mNumRotationKeys = 1;
    channel->mRotationKeys = new aiQuatKey[1]{{0, aiQuaternion(aiVector3D(0, 1, 0), 0.3f)}};
    channel->mNumScalingKeys = 1;
    channel->mScalingKeys = new aiVectorKey[1]{{0, {1, 1.5f, 0.75f}}};
    auto* animation = new aiAnimation;
    animation->mNumChannels = 1;
    animation->mChannels = new aiNodeAnim* [1] { channel };
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation* [1] { animation };
    return scene;
}

// Compares by name, so the added parents need names of their own to be counted: root, middle,
// inner and far make four entries before and six after.
TEST(NearIdentityNodesApart, KeepsEveryNodesWorldTransformToTheBit) {
    const std::unique_ptr<aiScene> scene = SceneWithAnimatedNodes();
    const std::map<std::string, aiMatrix4x4> before = WorldTransforms(*scene);
    const std::unique_ptr<WriterScene> apart = WriterScene::NearIdentityNodesApart(*scene);
    ASSERT_NE(apart, nullptr);
    const std::map<std::string, aiMatrix4x4> after = WorldTransforms(apart->Scene());
    for (const auto& [name, transform] : before) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_TRUE(SameBits(after.at(name), transform)) << name;
    }
    // The two nodes near the identity got a parent each.
    EXPECT_EQ(after.size(), before.size() + 2);
    ExpectNoTransformNearTheIdentity(*apart->Scene().mRootNode);
    // The meshes are the original's; the original is as it was.
    EXPECT_EQ(apart->Scene().mMeshes, scene->mMeshes);
    // Compared with a freshly made matrix, since a pointer or copy taken from the source would not
    // show a change made in place.
    EXPECT_TRUE(
        SameBits(scene->mRootNode->mTransformation, TurnThenMove(0.5f, {0, 0, 1}, {0.009f, 0, 0})));
}

TEST(NearIdentityNodesApart, HalvesTheKeysOfTheNodesItHalves) {
    const std::unique_ptr<aiScene> scene = SceneWithAnimatedNodes();
    const std::unique_ptr<WriterScene> apart = WriterScene::NearIdentityNodesApart(*scene);
    ASSERT_NE(apart, nullptr);
    ASSERT_EQ(apart->Scene().mNumAnimations, 1u);
    const aiNodeAnim& original = *scene->mAnimations[0]->mChannels[0];
    const aiNodeAnim& halved = *apart->Scene().mAnimations[0]->mChannels[0];
    ASSERT_NE(&original, &halved);
    // Stands for the added parent, which scales by 2. The x offset 0.003 becomes 0.0015 in the
    // halved key and 0.003 again under the parent; the scaling 1.5 becomes 0.75 and then 1.5.
    // Halving and doubling change just a float's exponent here, so the bits can match.
    aiMatrix4x4 doubling;
    doubling.a1 = doubling.b2 = doubling.c3 = 2;
    for (unsigned k = 0; k < original.mNumPositionKeys; ++k) {
        // The pose a key gives, under the scaling parent, is the pose it gave.
        const aiMatrix4x4 wanted(original.mScalingKeys[0].mValue, original.mRotationKeys[0].mValue,
                                 original.mPositionKeys[k].mValue);
        const aiMatrix4x4 made(halved.mScalingKeys[0].mValue, halved.mRotationKeys[0].mValue,
                               halved.mPositionKeys[k].mValue);
        EXPECT_TRUE(SameBits(doubling * made, wanted)) << "key " << k;
    }
    EXPECT_EQ(original.mPositionKeys[1].mValue, aiVector3D(0.7f, -3, 1.1f));
}

TEST(NearIdentityNodesApart, LeavesAScenePlacedFarFromTheIdentityAlone) {
    const std::unique_ptr<aiScene> scene =
        NewTestScene({NewTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
                     NewTestNode("root", aiMatrix4x4(), {},
                                 {NewTestNode("far", TurnThenMove(3, {0, 0, 1}, {}), {0})}));
    // The root is exactly the identity, which does not count as near it, and the other node is
    // turned too far.
    EXPECT_EQ(WriterScene::NearIdentityNodesApart(*scene), nullptr);
}

TEST(PlacementsBaked, GivesEveryPlacementItsOwnMeshInWorldCoordinates) {
    const std::unique_ptr<aiScene> scene = SceneWithAnimatedNodes();
    const std::vector<aiVector3D> world = WorldVertices(*scene);
    const std::unique_ptr<WriterScene> baked = WriterScene::PlacementsBaked(*scene);
    const aiScene& flat = baked->Scene();
    // One mesh placed three times.
    ASSERT_EQ(flat.mNumMeshes, 3u);
    EXPECT_EQ(flat.mNumAnimations, 0u);
    std::vector<aiVector3D> vertices;
    for (unsigned m = 0; m < flat.mNumMeshes; ++m) {
        for (unsigned v = 0; v < flat.mMeshes[m]->mNumVertices; ++v) {
            vertices.push_back(flat.mMeshes[m]->mVertices[v]);
        }
    }
    // The order counts too: the baked meshes must follow the order in which the placements are
    // walked.
    EXPECT_EQ(vertices, world);
    EXPECT_EQ(WorldVertices(flat), world);
    EXPECT_EQ(flat.mRootNode->mTransformation, aiMatrix4x4());
    for (unsigned c = 0; c < flat.mRootNode->mNumChildren; ++c) {
        EXPECT_EQ(flat.mRootNode->mChildren[c]->mTransformation, aiMatrix4x4());
        EXPECT_EQ(flat.mRootNode->mChildren[c]->mNumChildren, 0u);
    }
    // The array itself is shared, not copied, so the source scene has to outlive the baked one.
    EXPECT_EQ(flat.mMaterials, scene->mMaterials);
    EXPECT_EQ(scene->mMeshes[0]->mVertices[1], aiVector3D(1, 0, 0));
}

}  // namespace
}  // namespace TavoCoreTest
