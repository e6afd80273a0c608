#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "CompactScene.h"

namespace TavoHost {

// Whether a transform is the identity, to the bit.
inline bool IsIdentityTransform(const std::array<float, 16>& transform) {
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return std::memcmp(transform.data(), identity.data(), sizeof identity) == 0;
}

// Whether the scene places its one mesh once, by nodes that do not move it:
// then a file of one mesh, as PLY and STL hold, holds the mesh's values as
// they are, and a comparison of the file with it needs no transform.
inline bool PlacedOnceAsItIs(const CompactScene& scene) {
    if (scene.meshes.size() != 1)
        return false;
    std::size_t placements = 0;
    std::int32_t holder = -1;
    for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
        for (std::uint32_t mesh : scene.nodes[n].meshes) {
            ++placements;
            holder = mesh == 0 ? std::int32_t(n) : -1;
        }
    }
    if (placements != 1 || holder < 0)
        return false;
    // A node comes after its parent, so the walk up ends.
    for (std::int32_t n = holder; n >= 0; n = scene.nodes[std::size_t(n)].parent) {
        if (!IsIdentityTransform(scene.nodes[std::size_t(n)].transform) ||
            scene.nodes[std::size_t(n)].parent >= n) {
            return false;
        }
    }
    return true;
}

}  // namespace TavoHost
