#pragma once

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/types.h>
#include <assimp/vector3.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "CompactScene.h"

namespace TavoHost {

// One placement of a compact mesh in the world, placed as MeshInstance
// places a mesh of the library's scene, so that the two give the same
// world coordinates to the bit: what is written or compared of a compact
// scene is what would be of the library's scene made of it.
struct CompactInstance {
    const CompactMesh* mesh = nullptr;
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;  // inverse transpose of the transform's rotation part
    bool identity = true;         // exactly the identity: the vertices stay as they are

    aiVector3D Position(std::size_t vertex) const {
        const float* p = mesh->positions.data() + 3 * vertex;
        const aiVector3D at(p[0], p[1], p[2]);
        return identity ? at : transform * at;
    }
    // Of unit length unless it was zero; the mesh must have normals.
    aiVector3D Normal(std::size_t vertex) const {
        const float* n = mesh->normals.data() + 3 * vertex;
        const aiVector3D at(n[0], n[1], n[2]);
        if (identity) {
            return at;
        }
        aiVector3D turned = normalTransform * at;
        return turned.SquareLength() > 0 ? turned.Normalize() : turned;
    }
};

// The placements of the scene's meshes in the order of a depth-first walk
// of its nodes, children in their order, as the library's scene made of it
// has them; nodes deeper than `deepest` below the root are left out. Meshes
// that no node names, and names of meshes that do not exist, place nothing.
std::vector<CompactInstance> CompactInstances(
    const CompactScene& scene, unsigned deepest = std::numeric_limits<unsigned>::max());

}  // namespace TavoHost
