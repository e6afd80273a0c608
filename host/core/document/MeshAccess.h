#pragma once

#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CompactInstances.h"
#include "CompactScene.h"
#include "MeshInstances.h"

namespace TavoHost {

// The same questions of a mesh of the library's scene and of a compact
// mesh, so that code that walks meshes (the writers of flat formats, the
// save's tally and comparison) is written once for both kinds of scene and
// gives the same answers for a compact scene as for the library's scene
// made of it.

// A face's corners as vertex indices.
struct FaceCorners {
    const unsigned* index;
    std::size_t count;
};

inline std::size_t VertexCount(const aiMesh& mesh) {
    return mesh.mNumVertices;
}
inline std::size_t FaceCount(const aiMesh& mesh) {
    return mesh.mNumFaces;
}
// Face `f`, whose first corner is corner `first` of the mesh's faces in
// their order (which a compact mesh needs and the library's does not).
inline FaceCorners Face(const aiMesh& mesh, std::size_t f, std::size_t /*first*/) {
    return {mesh.mFaces[f].mIndices, mesh.mFaces[f].mNumIndices};
}
inline bool HasNormals(const aiMesh& mesh) {
    return mesh.HasNormals();
}
inline bool HasColours(const aiMesh& mesh) {
    return mesh.HasVertexColors(0);
}
inline aiColor4D Colour(const aiMesh& mesh, std::size_t vertex) {
    return mesh.mColors[0][vertex];
}

inline std::size_t VertexCount(const CompactMesh& mesh) {
    return mesh.VertexCount();
}
inline std::size_t FaceCount(const CompactMesh& mesh) {
    return mesh.FaceCount();
}
inline FaceCorners Face(const CompactMesh& mesh, std::size_t f, std::size_t first) {
    static_assert(sizeof(unsigned) == sizeof(std::uint32_t), "32-bit indices");
    return {reinterpret_cast<const unsigned*>(mesh.indices.data()) + first,
            mesh.faceSizes.empty() ? mesh.cornersPerFace : mesh.faceSizes[f]};
}
inline bool HasNormals(const CompactMesh& mesh) {
    return !mesh.normals.empty();
}
inline bool HasColours(const CompactMesh& mesh) {
    return !mesh.colours.empty();
}
inline aiColor4D Colour(const CompactMesh& mesh, std::size_t vertex) {
    const float* c = mesh.colours.data() + 4 * vertex;
    return aiColor4D(c[0], c[1], c[2], c[3]);
}

// Calls `visit(face)` for every face of the mesh in order.
template <typename Mesh, typename Visit>
void ForEachFace(const Mesh& mesh, Visit&& visit) {
    const std::size_t faces = FaceCount(mesh);
    std::size_t first = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        const FaceCorners face = Face(mesh, f, first);
        visit(face);
        first += face.count;
    }
}

// The placements of a scene's meshes (MeshInstances, CompactInstances).
inline std::vector<MeshInstance> Instances(const aiScene& scene) {
    return MeshInstances(scene);
}
inline std::vector<CompactInstance> Instances(const CompactScene& scene) {
    return CompactInstances(scene);
}

}  // namespace TavoHost
