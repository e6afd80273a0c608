/*
 * Walks the node tree from the root, multiplying transforms down the branches, and records one
 * instance per mesh reference, so a mesh named by two nodes appears twice. Instances point into
 * the scene, which must outlive them.
 */
#include "MeshInstances.h"

#include <assimp/scene.h>

namespace TavoHost {
namespace {

void CollectNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                 std::vector<MeshInstance>& instances) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    const bool identity = transform.IsIdentity();
    aiMatrix3x3 normalTransform(transform);
    if (!identity) {
        // Keeps normals perpendicular to their surface under uneven scaling: doubling x turns the
        // normal (1, 1, 0) towards (0.5, 1, 0).
        normalTransform.Inverse().Transpose();
    }
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] < scene.mNumMeshes) {
            instances.push_back(
                {scene.mMeshes[node.mMeshes[i]], transform, normalTransform, identity});
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        CollectNode(scene, *node.mChildren[i], transform, instances);
    }
}

}  // namespace

aiVector3D MeshInstance::Position(unsigned vertex) const {
    const aiVector3D& p = mesh->mVertices[vertex];
    return identity ? p : transform * p;
}

aiVector3D MeshInstance::Normal(unsigned vertex) const {
    const aiVector3D& n = mesh->mNormals[vertex];
    if (identity) {
        return n;
    }
    aiVector3D turned = normalTransform * n;
    // Normalizing divides by the length, so a zero vector is returned unchanged.
    return turned.SquareLength() > 0 ? turned.Normalize() : turned;
}

std::vector<MeshInstance> MeshInstances(const aiScene& scene) {
    std::vector<MeshInstance> instances;
    if (scene.mRootNode != nullptr) {
        CollectNode(scene, *scene.mRootNode, aiMatrix4x4(), instances);
    }
    return instances;
}

}  // namespace TavoHost
