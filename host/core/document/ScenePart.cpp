#include "ScenePart.h"

#include <assimp/scene.h>

#include <utility>

#include "SceneBytes.h"

namespace TavoHost {
namespace {

unsigned KindsOfMesh(const aiMesh& mesh) {
    unsigned kinds = 0;
    if (mesh.mNumVertices == 0) {
        return kinds;
    }
    if (mesh.mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON)) {
        kinds |= PolygonMeshes;
    }
    if (mesh.mPrimitiveTypes & aiPrimitiveType_POINT) {
        kinds |= PointClouds;
    }
    if (mesh.mPrimitiveTypes & aiPrimitiveType_LINE) {
        kinds |= Curves;
    }
    return kinds;
}

// Meshes are placed by the nodes that refer to them, so bounds follow the
// node hierarchy rather than the raw vertex arrays.
void IncludeNode(std::optional<Bounds>& bounds, const aiScene& scene, const aiNode& node,
                 const aiMatrix4x4& parent) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            Include(bounds, Bounds{{p.x, p.y, p.z}, {p.x, p.y, p.z}});
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        IncludeNode(bounds, scene, *node.mChildren[i], transform);
    }
}

}  // namespace

ScenePart::ScenePart(std::unique_ptr<aiScene> scene)
    : scene_(std::move(scene)), bytes_(SceneBytes(*scene_)) {
    for (unsigned i = 0; i < scene_->mNumMeshes; ++i) {
        kinds_ |= KindsOfMesh(*scene_->mMeshes[i]);
    }
    if (scene_->mRootNode != nullptr) {
        IncludeNode(bounds_, *scene_, *scene_->mRootNode, aiMatrix4x4());
    }
}

ScenePart::~ScenePart() = default;

}  // namespace TavoHost
