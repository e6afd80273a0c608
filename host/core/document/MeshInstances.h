#pragma once

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/mesh.h>
#include <assimp/types.h>
#include <assimp/vector3.h>

#include <vector>

struct aiScene;

namespace TavoHost {

// One placement of a mesh in the world: the writers of flat formats write
// every placement with its node's transform applied, as a reader of the
// written file sees the scene, and the save's read-back places the meshes
// of both scenes it compares the same way.
struct MeshInstance {
    const aiMesh* mesh = nullptr;
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;  // inverse transpose of the transform's rotation part
    // Only a transform that is exactly the identity leaves the vertices as
    // they are: one near it still moves them. (Multiplying by the identity
    // would turn an infinite coordinate into NaNs in the other two.)
    bool identity = true;

    aiVector3D Position(unsigned vertex) const {
        const aiVector3D& p = mesh->mVertices[vertex];
        return identity ? p : transform * p;
    }
    aiVector3D Normal(unsigned vertex) const;  // of unit length unless it was zero
    // A tangent or bitangent: turned as the mesh is, of unit length unless
    // it was zero.
    aiVector3D Direction(const aiVector3D& direction) const;
};

// A world transform with what placing vertices and normals by it takes.
struct Placement {
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;  // inverse transpose of the transform's rotation part
    bool identity = true;         // exactly the identity (IsExactIdentity)
};
Placement PlacementBy(const aiMatrix4x4& transform);

// `mesh` placed by the world transform `transform`.
MeshInstance PlaceMesh(const aiMesh& mesh, const aiMatrix4x4& transform);

// Whether `transform` is exactly the identity, bit for bit up to the sign of
// zero.
bool IsExactIdentity(const aiMatrix4x4& transform);

// The placements of the scene's meshes, in the order of a depth-first walk
// of its nodes. Meshes that no node places are not in the world and not in
// the list.
std::vector<MeshInstance> MeshInstances(const aiScene& scene);

}  // namespace TavoHost
