#pragma once

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

#include <vector>

struct aiMesh;
struct aiScene;

namespace TavoHost {

// One placement of a mesh in the world: the writers of flat formats write
// every placement with its node's transform applied, as a reader of the
// written file sees the scene.
struct MeshInstance {
    const aiMesh* mesh = nullptr;
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;  // inverse transpose of the transform's rotation part
    bool identity = true;

    aiVector3D Position(unsigned vertex) const;
    aiVector3D Normal(unsigned vertex) const;  // of unit length unless it was zero
};

// The placements of the scene's meshes, in the order of a depth-first walk
// of its nodes. Meshes that no node places are not in the world and not in
// the list.
std::vector<MeshInstance> MeshInstances(const aiScene& scene);

}  // namespace TavoHost
