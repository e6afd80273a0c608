/*
 * Turns a node tree into a flat list of mesh placements with world transforms, and answers normals
 * and directions of a placed mesh. MeshInstances starts CollectNode at the root with the identity;
 * each node multiplies its transform onto its parent's and places its meshes before its children
 * are visited. The instances point into the scene, which must outlive them.
 */
#include "MeshInstances.h"

#include <assimp/scene.h>

namespace TavoHost {
namespace {

void CollectNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                 std::vector<MeshInstance>& instances) {
    // With column vectors the right-hand matrix acts first: the node's own transform, then its
    // parent's.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] < scene.mNumMeshes) {
            instances.push_back(PlaceMesh(*scene.mMeshes[node.mMeshes[i]], transform));
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        CollectNode(scene, *node.mChildren[i], transform, instances);
    }
}

// A zero vector has no direction to scale to length one and comes back as it is.
aiVector3D UnitOrZero(aiVector3D v) {
    return v.SquareLength() > 0 ? v.Normalize() : v;
}

}  // namespace

bool IsExactIdentity(const aiMatrix4x4& transform) {
    const aiMatrix4x4 identity;
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            // Negative zero equals zero and passes; a NaN equals nothing, so a matrix holding one
            // is not the identity.
            if (!(transform[row][column] == identity[row][column])) {
                return false;
            }
        }
    }
    return true;
}

Placement PlacementBy(const aiMatrix4x4& transform) {
    Placement placement;
    placement.transform = transform;
    placement.identity = IsExactIdentity(transform);
    placement.normalTransform = aiMatrix3x3(transform);
    if (!placement.identity) {
        // Both calls change the matrix in place. Doubling x turns the normal (1, 1, 0) into (0.5,
        // 1, 0), which stays perpendicular to the surface.
        placement.normalTransform.Inverse().Transpose();
    }
    return placement;
}

MeshInstance PlaceMesh(const aiMesh& mesh, const aiMatrix4x4& transform) {
    const Placement placement = PlacementBy(transform);
    MeshInstance instance;
    instance.mesh = &mesh;
    instance.transform = placement.transform;
    instance.normalTransform = placement.normalTransform;
    instance.identity = placement.identity;
    return instance;
}

aiVector3D MeshInstance::Normal(unsigned vertex) const {
    const aiVector3D& n = mesh->mNormals[vertex];
    return identity ? n : UnitOrZero(normalTransform * n);
}

// Directions lie in the surface, so they take the transform itself: doubling x turns (1, -1, 0)
// into (2, -1, 0), still perpendicular to the normal (0.5, 1, 0).
aiVector3D MeshInstance::Direction(const aiVector3D& direction) const {
    return identity ? direction : UnitOrZero(aiMatrix3x3(transform) * direction);
}

std::vector<MeshInstance> MeshInstances(const aiScene& scene) {
    std::vector<MeshInstance> instances;
    if (scene.mRootNode != nullptr) {
        CollectNode(scene, *scene.mRootNode, aiMatrix4x4(), instances);
    }
    return instances;
}

}  // namespace TavoHost
