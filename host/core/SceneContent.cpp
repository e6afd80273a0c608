/*
 * Summarises an Assimp scene once, when a state is built: which kinds of geometry its meshes hold
 * and the world-space box around them. The constructor takes the kinds from the flat mesh list and
 * the bounds from a walk of the node tree. Combining copies the current scene, merges the copy
 * with the added one and builds a new state, which works out both summaries afresh. Separate
 * functions turn a mask of kinds into text.
 */
#include "SceneContent.h"

#include <assimp/SceneCombiner.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace TavoHost {
namespace {

// One mesh can yield several kinds: triangles together with lines give 1 | 4 = 5.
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

// The first point makes a box of zero size, so an empty optional means that no vertex was seen.
void Include(std::optional<Bounds>& bounds, const aiVector3D& p) {
    if (!bounds) {
        bounds = Bounds{{p.x, p.y, p.z}, {p.x, p.y, p.z}};
        return;
    }
    bounds->min = {std::min<double>(bounds->min.x, p.x), std::min<double>(bounds->min.y, p.y),
                   std::min<double>(bounds->min.z, p.z)};
    bounds->max = {std::max<double>(bounds->max.x, p.x), std::max<double>(bounds->max.y, p.y),
                   std::max<double>(bounds->max.z, p.z)};
}

// Meshes are placed by the nodes that refer to them, so bounds follow the
// node hierarchy rather than the raw vertex arrays.
void IncludeNode(std::optional<Bounds>& bounds, const aiScene& scene, const aiNode& node,
                 const aiMatrix4x4& parent) {
    // The parent's matrix stands on the left, so a vertex goes through its own node's transform
    // first.
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            Include(bounds, transform * mesh.mVertices[v]);
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        IncludeNode(bounds, scene, *node.mChildren[i], transform);
    }
}

// `names` must follow the sequence of `order`, not the bit values: kinds 5 picks names[0] and
// names[2].
std::wstring JoinNames(unsigned kinds, const wchar_t* const names[3], const wchar_t* separator) {
    const unsigned order[3] = {PolygonMeshes, PointClouds, Curves};
    std::wstring joined;
    for (int i = 0; i < 3; ++i) {
        if (kinds & order[i]) {
            if (!joined.empty()) {
                joined += separator;
            }
            joined += names[i];
        }
    }
    return joined;
}

}  // namespace

Point3 Bounds::Centre() const {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

// A box of 2 by 3 by 6 has a diagonal of 7, so the radius is 3.5.
double Bounds::Radius() const {
    const double dx = max.x - min.x;
    const double dy = max.y - min.y;
    const double dz = max.z - min.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

SceneContent::SceneContent(std::unique_ptr<aiScene> scene) : scene_(std::move(scene)) {
    // This counts meshes that no node refers to, while the bounds leave them out, so a scene can
    // have kinds but no bounds.
    for (unsigned i = 0; i < scene_->mNumMeshes; ++i) {
        kinds_ |= KindsOfMesh(*scene_->mMeshes[i]);
    }
    if (scene_->mRootNode != nullptr) {
        IncludeNode(bounds_, *scene_, *scene_->mRootNode, aiMatrix4x4());
    }
}

std::shared_ptr<const SceneContent> SceneContent::CombinedWith(
    std::unique_ptr<aiScene> added) const {
    aiScene* copy = nullptr;
    Assimp::SceneCombiner::CopyScene(&copy, scene_.get());
    // Owns the copy while reserve can still throw.
    std::unique_ptr<aiScene> ownedCopy(copy);
    std::vector<aiScene*> parts;
    parts.reserve(2);  // so that push_back cannot throw once ownership is released
    parts.push_back(ownedCopy.release());
    parts.push_back(added.release());
    aiScene* merged = nullptr;
    // MergeScenes takes both parts over and frees them.
    Assimp::SceneCombiner::MergeScenes(
        &merged, parts,
        AI_INT_MERGE_SCENE_GEN_UNIQUE_NAMES | AI_INT_MERGE_SCENE_GEN_UNIQUE_NAMES_IF_NECESSARY);
    return std::make_shared<const SceneContent>(std::unique_ptr<aiScene>(merged));
}

std::wstring LongContentIds(unsigned kinds) {
    static const wchar_t* const names[3] = {L"Polygon Mesh", L"Point Cloud", L"Curves"};
    return JoinNames(kinds, names, L", ");
}

std::wstring ShortContentIds(unsigned kinds) {
    static const wchar_t* const names[3] = {L"Mesh", L"Points", L"Curves"};
    return JoinNames(kinds, names, L",");
}

}  // namespace TavoHost
