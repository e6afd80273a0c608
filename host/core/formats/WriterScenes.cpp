/*
 * Makes altered versions of a scene without touching the original. A new WriterScene first borrows
 * all of the original's arrays; a factory then replaces some of them with its own and clears the
 * matching shared flag. The destructor reads those flags to detach what is still borrowed, so a
 * flag must agree with who owns the array. One factory splits nearly identical transforms in two,
 * another flattens the tree into meshes in world coordinates, and the third turns that result to Z
 * up. Materials and textures stay borrowed throughout, so the original must outlive the result.
 */
#include "WriterScenes.h"

#include <assimp/SceneCombiner.h>

#include <set>
#include <string>
#include <vector>

#include "MeshInstances.h"

namespace TavoHost {
namespace {

// IsIdentity compares with a tolerance, so it also accepts a tiny move or turn; this picks out the
// transforms that pass it without being exactly the identity.
bool DroppedAsIdentity(const aiMatrix4x4& transform) {
    return transform.IsIdentity() && !IsExactIdentity(transform);
}

// Looks through the tree without changing it, so that NearIdentityNodesApart copies nothing when
// no node is affected.
bool NeedsApart(const aiNode& node) {
    if (DroppedAsIdentity(node.mTransformation)) {
        return true;
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        if (NeedsApart(*node.mChildren[c])) {
            return true;
        }
    }
    return false;
}

void CollectNames(const aiNode& node, std::set<std::string>& names) {
    names.insert(node.mName.C_Str());
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        CollectNames(*node.mChildren[c], names);
    }
}

// Multiplies the rows of the turn and the move by `scale`, a power of two,
// which is exact.
void ScaleRows(aiMatrix4x4& m, float scale) {
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            m[row][column] *= scale;
        }
    }
}

// Gives every node that needs it its scaling parent (see
// NearIdentityNodesApart); answers the node that takes `node`'s place, and
// collects the names of the nodes that now scale by 1/2.
aiNode* PutApart(aiNode* node, std::set<std::string>& names, std::set<std::string>& halved) {
    // Children go first, and the link is set again because a child may come back under a new
    // parent. That new parent is not visited itself.
    for (unsigned c = 0; c < node->mNumChildren; ++c) {
        node->mChildren[c] = PutApart(node->mChildren[c], names, halved);
        node->mChildren[c]->mParent = node;
    }
    if (!DroppedAsIdentity(node->mTransformation)) {
        return node;
    }
    std::string name = std::string(node->mName.C_Str()) + "$apart";
    // The insert both tests the name and reserves it, so nodes made later avoid it too: if
    // "a$apart" is taken, "a$apart$" is tried next.
    while (!names.insert(name).second) {
        name += "$";
    }
    auto* parent = new aiNode(name);
    parent->mTransformation = aiMatrix4x4();
    // Scaling by 2 here and by 1/2 in the node multiplies back to the old transform, while neither
    // factor is near the identity. A move of 0.001 becomes 0.0005 in the node, and the parent
    // doubles it again, so the node's children stay where they were.
    parent->mTransformation.a1 = parent->mTransformation.b2 = parent->mTransformation.c3 = 2;
    parent->mParent = node->mParent;
    parent->mNumChildren = 1;
    parent->mChildren = new aiNode* [1] { node };
    node->mParent = parent;
    ScaleRows(node->mTransformation, 0.5f);
    halved.insert(node->mName.C_Str());
    return parent;
}

void HalveKeys(aiVectorKey* keys, unsigned count) {
    for (unsigned k = 0; k < count; ++k) {
        keys[k].mValue *= 0.5f;
    }
}

// A deep copy of the mesh with the placement worked into its vertices, normals and tangents; the
// caller owns it. Tangents are turned only when bitangents are there as well.
aiMesh* BakedMesh(const MeshInstance& instance) {
    aiMesh* mesh = nullptr;
    Assimp::SceneCombiner::Copy(&mesh, instance.mesh);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        mesh->mVertices[v] = instance.Position(v);
        if (mesh->mNormals != nullptr) {
            mesh->mNormals[v] = instance.Normal(v);
        }
        if (mesh->mTangents != nullptr && mesh->mBitangents != nullptr) {
            mesh->mTangents[v] = instance.Direction(mesh->mTangents[v]);
            mesh->mBitangents[v] = instance.Direction(mesh->mBitangents[v]);
        }
    }
    // Bone offsets and animation meshes refer to the vertices before placement, so they do not fit
    // the baked ones. The pointers and counts are reset because the mesh's own destructor would
    // otherwise delete them again.
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        delete mesh->mBones[b];
    }
    delete[] mesh->mBones;
    mesh->mBones = nullptr;
    mesh->mNumBones = 0;
    for (unsigned a = 0; a < mesh->mNumAnimMeshes; ++a) {
        delete mesh->mAnimMeshes[a];
    }
    delete[] mesh->mAnimMeshes;
    mesh->mAnimMeshes = nullptr;
    mesh->mNumAnimMeshes = 0;
    return mesh;
}

// For each node of the tree from `node` down that places meshes, a node of
// its name that places their baked copies, appended to `meshes`.
void CollectBaked(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                  std::vector<aiNode*>& nodes, std::vector<aiMesh*>& meshes) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    std::vector<unsigned> placed;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        // An index beyond the scene's meshes is skipped. A mesh placed by several nodes is baked
        // once for each placement, since the coordinates differ.
        if (node.mMeshes[i] < scene.mNumMeshes) {
            placed.push_back(static_cast<unsigned>(meshes.size()));
            meshes.push_back(BakedMesh(PlaceMesh(*scene.mMeshes[node.mMeshes[i]], transform)));
        }
    }
    // A node without meshes gets no copy, but its transform still reaches its children through the
    // recursion below.
    if (!placed.empty()) {
        auto* copy = new aiNode(node.mName.C_Str());
        copy->mNumMeshes = static_cast<unsigned>(placed.size());
        copy->mMeshes = new unsigned[placed.size()];
        std::copy(placed.begin(), placed.end(), copy->mMeshes);
        nodes.push_back(copy);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        CollectBaked(scene, *node.mChildren[c], transform, nodes, meshes);
    }
}

}  // namespace

// Copies pointers and counts only, so at this point everything the scene points to still belongs
// to the original.
WriterScene::WriterScene(const aiScene& original) {
    scene_.mFlags = original.mFlags;
    scene_.mRootNode = original.mRootNode;
    scene_.mNumMeshes = original.mNumMeshes;
    scene_.mMeshes = original.mMeshes;
    scene_.mNumMaterials = original.mNumMaterials;
    scene_.mMaterials = original.mMaterials;
    scene_.mNumAnimations = original.mNumAnimations;
    scene_.mAnimations = original.mAnimations;
    scene_.mNumTextures = original.mNumTextures;
    scene_.mTextures = original.mTextures;
    scene_.mNumLights = original.mNumLights;
    scene_.mLights = original.mLights;
    scene_.mNumCameras = original.mNumCameras;
    scene_.mCameras = original.mCameras;
    scene_.mMetaData = original.mMetaData;
    scene_.mName = original.mName;
    scene_.mNumSkeletons = original.mNumSkeletons;
    scene_.mSkeletons = original.mSkeletons;
}

WriterScene::~WriterScene() {
    // What is the original's is let go of, so that the scene's destructor
    // deletes only what this one made.
    if (sharedRoot_) {
        scene_.mRootNode = nullptr;
    }
    if (sharedMeshes_) {
        scene_.mNumMeshes = 0;
        scene_.mMeshes = nullptr;
    }
    if (sharedAnimations_) {
        scene_.mNumAnimations = 0;
        scene_.mAnimations = nullptr;
    }
    if (sharedLightsAndCameras_) {
        scene_.mNumLights = scene_.mNumCameras = 0;
        scene_.mLights = nullptr;
        scene_.mCameras = nullptr;
    }
    // No factory replaces these, so they are the original's in each case and need no flag.
    scene_.mNumMaterials = scene_.mNumTextures = scene_.mNumSkeletons = 0;
    scene_.mMaterials = nullptr;
    scene_.mTextures = nullptr;
    scene_.mSkeletons = nullptr;
    scene_.mMetaData = nullptr;
}

// Returns null when there is no root or no node needs splitting; the original can then be used as
// it is.
std::unique_ptr<WriterScene> WriterScene::NearIdentityNodesApart(const aiScene& original) {
    if (original.mRootNode == nullptr || !NeedsApart(*original.mRootNode)) {
        return nullptr;
    }
    std::unique_ptr<WriterScene> made(new WriterScene(original));
    aiScene& scene = made->scene_;
    std::set<std::string> names;
    CollectNames(*original.mRootNode, names);
    aiNode* root = nullptr;
    // The tree is copied because PutApart changes transforms and links in place.
    Assimp::SceneCombiner::Copy(&root, original.mRootNode);
    made->sharedRoot_ = false;
    std::set<std::string> halved;
    scene.mRootNode = PutApart(root, names, halved);
    scene.mRootNode->mParent = nullptr;

    // An animated node's keys stand for its transform, so they scale by 1/2
    // as well: the scale commutes with the turn, and halves the move and
    // the scale.
    bool animated = false;
    // Animations stay borrowed unless a channel drives one of the halved nodes.
    for (unsigned a = 0; a < original.mNumAnimations && !animated; ++a) {
        for (unsigned c = 0; c < original.mAnimations[a]->mNumChannels && !animated; ++c) {
            animated = halved.count(original.mAnimations[a]->mChannels[c]->mNodeName.C_Str()) != 0;
        }
    }
    if (animated) {
        scene.mAnimations = new aiAnimation*[original.mNumAnimations];
        made->sharedAnimations_ = false;
        // The shared flag covers the whole array, so animations without a halved node are copied
        // too.
        for (unsigned a = 0; a < original.mNumAnimations; ++a) {
            Assimp::SceneCombiner::Copy(&scene.mAnimations[a], original.mAnimations[a]);
            const aiAnimation& animation = *scene.mAnimations[a];
            for (unsigned c = 0; c < animation.mNumChannels; ++c) {
                aiNodeAnim& channel = *animation.mChannels[c];
                if (halved.count(channel.mNodeName.C_Str()) != 0) {
                    HalveKeys(channel.mPositionKeys, channel.mNumPositionKeys);
                    HalveKeys(channel.mScalingKeys, channel.mNumScalingKeys);
                }
            }
        }
    }
    return made;
}

// The result is a flat tree: a root with the identity transform and, right under it, one
// untransformed node for each original node that placed a mesh. It is made even when the original
// has no root, and then holds no meshes.
std::unique_ptr<WriterScene> WriterScene::PlacementsBaked(const aiScene& original) {
    std::unique_ptr<WriterScene> made(new WriterScene(original));
    aiScene& scene = made->scene_;
    made->sharedMeshes_ = made->sharedRoot_ = false;
    std::vector<aiNode*> nodes;
    std::vector<aiMesh*> meshes;
    if (original.mRootNode != nullptr) {
        CollectBaked(original, *original.mRootNode, aiMatrix4x4(), nodes, meshes);
    }
    scene.mRootNode =
        new aiNode(original.mRootNode != nullptr ? original.mRootNode->mName.C_Str() : "root");
    if (!nodes.empty()) {
        scene.mRootNode->mNumChildren = static_cast<unsigned>(nodes.size());
        scene.mRootNode->mChildren = new aiNode*[nodes.size()];
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            scene.mRootNode->mChildren[n] = nodes[n];
            nodes[n]->mParent = scene.mRootNode;
        }
    }
    scene.mNumMeshes = static_cast<unsigned>(meshes.size());
    scene.mMeshes = meshes.empty() ? nullptr : new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
    // Channels, lights and cameras rely on the transforms of nodes they name, which the flat tree
    // no longer has. With the counts at zero and the pointers null, the destructor finds nothing
    // to delete here, and the original keeps its own.
    made->sharedAnimations_ = made->sharedLightsAndCameras_ = false;
    scene.mNumAnimations = scene.mNumLights = scene.mNumCameras = 0;
    scene.mAnimations = nullptr;
    scene.mLights = nullptr;
    scene.mCameras = nullptr;
    return made;
}

namespace {

// A quarter turn about the x axis: (1, 2, 3) becomes (1, -3, 2), and up along y becomes up along
// z. Being a rotation, it keeps lengths and winding. A null array, for a mesh without that
// attribute, is passed over.
void TurnToZUp(aiVector3D* vectors, unsigned count) {
    if (vectors == nullptr) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        const float y = vectors[i].y;
        vectors[i].y = -vectors[i].z;
        vectors[i].z = y;
    }
}

}  // namespace

// Turns the vectors in place, which leaves the original alone because PlacementsBaked gave each
// mesh its own copy.
std::unique_ptr<WriterScene> WriterScene::PlacementsBakedZUp(const aiScene& original) {
    std::unique_ptr<WriterScene> made = PlacementsBaked(original);
    for (unsigned m = 0; m < made->scene_.mNumMeshes; ++m) {
        aiMesh& mesh = *made->scene_.mMeshes[m];
        TurnToZUp(mesh.mVertices, mesh.mNumVertices);
        TurnToZUp(mesh.mNormals, mesh.mNumVertices);
        TurnToZUp(mesh.mTangents, mesh.mNumVertices);
        TurnToZUp(mesh.mBitangents, mesh.mNumVertices);
    }
    return made;
}

}  // namespace TavoHost
