#pragma once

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
// world coordinates to the bit: a save's read-back compares our reader's
// compact scene with the document without making the library's scene of it.
struct CompactInstance {
    const CompactMesh* mesh = nullptr;
    aiMatrix4x4 transform;
    bool identity = true;  // exactly the identity: the vertices stay as they are

    aiVector3D Position(std::size_t vertex) const {
        const float* p = mesh->positions.data() + 3 * vertex;
        const aiVector3D at(p[0], p[1], p[2]);
        return identity ? at : transform * at;
    }
};

// The placements of the scene's meshes in the order of a depth-first walk
// of its nodes, children in their order, as the library's scene made of it
// has them; nodes deeper than `deepest` below the root are left out. Meshes
// that no node names, and names of meshes that do not exist, place nothing.
std::vector<CompactInstance> CompactInstances(
    const CompactScene& scene, unsigned deepest = std::numeric_limits<unsigned>::max());

}  // namespace TavoHost
