/*
 * Measures one file's geometry when the part is built, from either the library's scene or compact
 * arrays, and keeps the resulting kinds and bounds unchanged from then on. A compact part starts
 * without a library scene; Scene makes it on the first call and keeps it for the part's lifetime.
 * The mutex making_ guards scene_ and sceneBytes_, the members that change after construction, so
 * Scene and Bytes both take it while the other getters need no lock.
 */
#include "ScenePart.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "CompactInstances.h"
#include "SceneBytes.h"

namespace TavoHost {
namespace {

// A mesh may mix primitives and so yield several bits: triangles with lines give 1 | 4 = 5. One
// without vertices yields none, whatever its primitive flags say.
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
    // The parent's matrix stands on the left, so a vertex passes through its own node's transform
    // first and the root's last. A mesh that two nodes refer to is included at both places.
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

unsigned KindsOfCompactMesh(const CompactMesh& mesh) {
    if (mesh.positions.empty()) {
        return 0;
    }
    if (mesh.FaceCount() == 0) {
        return PointClouds;  // a point cloud as the core holds it
    }
    const auto kindOf = [](std::uint32_t corners) -> unsigned {
        return corners >= 3 ? PolygonMeshes : corners == 2 ? Curves : PointClouds;
    };
    // Without a size list every face has cornersPerFace corners, so one lookup settles the mesh.
    // With one, sizes of 3, 3 and 2 give PolygonMeshes | Curves.
    if (mesh.faceSizes.empty()) {
        return kindOf(mesh.cornersPerFace);
    }
    unsigned kinds = 0;
    for (std::uint32_t corners : mesh.faceSizes) {
        kinds |= kindOf(corners);
    }
    return kinds;
}

// As IncludeNode places them: every vertex through its transform, folded
// into the box one after the other with Include's comparisons, in values of
// its own rather than a call per vertex (a large mesh's bounds are made
// once it is read, before anything else can be done with it).
void IncludeVertices(std::optional<Bounds>& bounds, const CompactInstance& placed) {
    const std::size_t count = placed.mesh->VertexCount();
    // Without this check, an empty mesh meeting empty bounds would have its first vertex read
    // below.
    if (count == 0) {
        return;
    }
    const float* const positions = placed.mesh->positions.data();
    const auto place = [&](std::size_t v) {
        const float* at = positions + 3 * v;
        return placed.transform * aiVector3D(at[0], at[1], at[2]);
    };
    std::size_t v = 0;
    // The first vertex seeds an empty box and v++ moves the loop on to the second; with bounds
    // already there, the loop starts at vertex 0.
    if (!bounds) {
        const aiVector3D p = place(v++);
        bounds = Bounds{{p.x, p.y, p.z}, {p.x, p.y, p.z}};
    }
    double lo[3] = {bounds->min.x, bounds->min.y, bounds->min.z};
    double hi[3] = {bounds->max.x, bounds->max.y, bounds->max.z};
    for (; v < count; ++v) {
        const aiVector3D p = place(v);
        const double at[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], at[axis]);
            hi[axis] = std::max(hi[axis], at[axis]);
        }
    }
    bounds = Bounds{{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

// Counts the values held, not room reserved beyond them: 10 floats make 40 bytes.
template <class Array>
std::size_t ArrayBytes(const Array& values) {
    return values.size() * sizeof(typename Array::value_type);
}

}  // namespace

std::size_t CompactSceneBytes(const CompactScene& scene) {
    std::size_t bytes = 0;
    for (const CompactMesh& mesh : scene.meshes) {
        bytes += sizeof mesh + mesh.name.size() + ArrayBytes(mesh.positions) +
                 ArrayBytes(mesh.normals) + ArrayBytes(mesh.colours) +
                 ArrayBytes(mesh.textureCoordinates) + ArrayBytes(mesh.indices) +
                 ArrayBytes(mesh.faceSizes);
    }
    for (const CompactMaterial& material : scene.materials) {
        bytes += sizeof material + material.name.size() + material.baseColourTexture.size();
    }
    for (const CompactNode& node : scene.nodes) {
        bytes += sizeof node + node.name.size() + ArrayBytes(node.meshes);
    }
    return bytes;
}

// scene_ is declared before sceneBytes_ and so is initialised first; swapping the two members
// would dereference a pointer not yet set. compactBytes_ stays 0 for such a part.
ScenePart::ScenePart(std::unique_ptr<aiScene> scene)
    : scene_(std::move(scene)), sceneBytes_(SceneBytes(*scene_)) {
    for (unsigned i = 0; i < scene_->mNumMeshes; ++i) {
        kinds_ |= KindsOfMesh(*scene_->mMeshes[i]);
    }
    if (scene_->mRootNode != nullptr) {
        IncludeNode(bounds_, *scene_, *scene_->mRootNode, aiMatrix4x4());
    }
}

// The byte count reads compact_, not the moved-from parameter, and relies on compact_ being
// declared earlier. The maker is only stored here, not called.
ScenePart::ScenePart(CompactScene scene, std::string layoutExtension,
                     LibrarySceneMaker makeLibraryScene)
    : compact_(std::move(scene)),
      layoutExtension_(std::move(layoutExtension)),
      makeLibraryScene_(std::move(makeLibraryScene)),
      compactBytes_(CompactSceneBytes(*compact_)) {
    for (const CompactMesh& mesh : compact_->meshes) {
        kinds_ |= KindsOfCompactMesh(mesh);
    }
    for (const CompactInstance& placed : CompactInstances(*compact_)) {
        IncludeVertices(bounds_, placed);
    }
}

ScenePart::~ScenePart() = default;

const aiScene& ScenePart::Scene() const {
    // Held while the maker runs, so a second thread waits and gets the same scene. The mutex is
    // not recursive: a maker must not call Scene or Bytes on this part.
    std::lock_guard<std::mutex> lock(making_);
    if (!scene_) {
        std::unique_ptr<aiScene> made = makeLibraryScene_(*compact_);
        sceneBytes_ = SceneBytes(*made);
        // Stored last, so an exception from the maker or the count leaves the part without a
        // scene.
        scene_ = std::move(made);
    }
    return *scene_;
}

// The answer can grow: 1000 bytes of compact arrays become 6000 once a library scene of 5000 is
// made, as both are then kept.
std::size_t ScenePart::Bytes() const {
    std::lock_guard<std::mutex> lock(making_);
    return compactBytes_ + (scene_ ? sceneBytes_ : 0);
}

}  // namespace TavoHost
