/*
 * Builds small assimp scenes and compact meshes in memory, and computes where a scene's vertices
 * end up in the world. Scenes are put together from the bottom up: meshes first, then child nodes,
 * then the nodes above them, then the scene. Raw pointers pass upward at each step, and in the end
 * the scene's destructor frees them, so a mesh or node may be handed on just once.
 */
#include "TestScenes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TavoCoreTest {
namespace {

// Walks the tree depth first, adding a node's own meshes before those of its children. A mesh that
// two nodes place is added twice, once per placement.
void CollectWorld(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                  std::vector<aiVector3D>& out) {
    // The parent stands on the left because vectors are columns: a vertex goes through its own
    // node's transform first and through the root's last.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    // Multiplying by the identity would make NaNs of an infinite coordinate.
    const bool identity = transform == aiMatrix4x4();
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            out.push_back(identity ? mesh.mVertices[v] : transform * mesh.mVertices[v]);
        }
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        CollectWorld(scene, *node.mChildren[c], transform, out);
    }
}

}  // namespace

aiMesh* NewTestMesh(const std::vector<aiVector3D>& vertices,
                    const std::vector<std::vector<unsigned>>& faces, const char* name) {
    auto* mesh = new aiMesh;
    mesh->mName = name;
    mesh->mNumVertices = static_cast<unsigned>(vertices.size());
    mesh->mVertices = new aiVector3D[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), mesh->mVertices);
    mesh->mNumFaces = static_cast<unsigned>(faces.size());
    // Without faces the pointer stays null and the count zero, and the loop below does nothing.
    mesh->mFaces = faces.empty() ? nullptr : new aiFace[faces.size()];
    for (std::size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        // Must be an array from new[], because aiFace deletes its indices itself.
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
        // The flags add up over the faces: a triangle and a line give 4 | 2 = 6. Faces of more
        // than three corners are marked as triangles as well.
        mesh->mPrimitiveTypes |= faces[f].size() >= 3   ? aiPrimitiveType_TRIANGLE
                                 : faces[f].size() == 2 ? aiPrimitiveType_LINE
                                                        : aiPrimitiveType_POINT;
    }
    // The loop has set no flag in this case, so the point cloud is marked here.
    if (faces.empty()) {
        mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
    }
    return mesh;
}

aiNode* NewTestNode(const char* name, const aiMatrix4x4& transform,
                    const std::vector<unsigned>& meshes, const std::vector<aiNode*>& children) {
    auto* node = new aiNode(name);
    node->mTransformation = transform;
    // Empty lists leave the counts at zero and the pointers null, as aiNode's constructor sets
    // them.
    if (!meshes.empty()) {
        node->mNumMeshes = static_cast<unsigned>(meshes.size());
        node->mMeshes = new unsigned[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), node->mMeshes);
    }
    if (!children.empty()) {
        node->mNumChildren = static_cast<unsigned>(children.size());
        node->mChildren = new aiNode*[children.size()];
        for (std::size_t c = 0; c < children.size(); ++c) {
            node->mChildren[c] = children[c];
            // Children exist before their parent does, so the link upward can be set no earlier
            // than here.
            children[c]->mParent = node;
        }
    }
    return node;
}

std::unique_ptr<aiScene> NewTestScene(const std::vector<aiMesh*>& meshes, aiNode* root) {
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    // A new mesh has material index 0, so this one material serves the meshes from NewTestMesh.
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
    scene->mRootNode = root;
    return scene;
}

aiMatrix4x4 TurnThenMove(float degrees, const aiVector3D& axis, const aiVector3D& move) {
    aiMatrix4x4 turn;
    // Rotation expects radians and an axis of unit length.
    aiMatrix4x4::Rotation(degrees * float(M_PI) / 180, axis, turn);
    aiMatrix4x4 translation;
    aiMatrix4x4::Translation(move, translation);
    // The right-hand factor acts first. Turning (1, 0, 0) by 90 degrees around z gives (0, 1, 0),
    // and a move by (1, 0, 0) then gives (1, 1, 0); the other order would turn the move as well.
    return translation * turn;
}

std::vector<aiVector3D> WorldVertices(const aiScene& scene) {
    std::vector<aiVector3D> out;
    // A scene without a root places nothing and gives an empty list.
    if (scene.mRootNode != nullptr) {
        CollectWorld(scene, *scene.mRootNode, aiMatrix4x4(), out);
    }
    return out;
}

TavoHost::CompactMesh CompactTestMesh(std::vector<float> positions,
                                      std::vector<std::uint32_t> indices,
                                      std::vector<std::uint32_t> faceSizes,
                                      std::uint32_t cornersPerFace) {
    TavoHost::CompactMesh mesh;
    // The lists arrive by value and are moved on, so temporaries are not copied. They are stored
    // as given, so indices and face sizes have to agree already.
    mesh.positions = std::move(positions);
    mesh.indices = std::move(indices);
    mesh.faceSizes = std::move(faceSizes);
    mesh.cornersPerFace = cornersPerFace;
    return mesh;
}

TavoHost::CompactNode CompactTestNode(std::int32_t parent, std::vector<std::uint32_t> meshes,
                                      std::array<float, 16> transform) {
    TavoHost::CompactNode node;
    node.parent = parent;
    node.meshes = std::move(meshes);
    node.transform = transform;
    return node;
}

}  // namespace TavoCoreTest
