#include "CompactInstances.h"

#include "MeshInstances.h"

namespace TavoHost {

std::vector<CompactInstance> CompactInstances(const CompactScene& scene, unsigned deepest) {
    std::vector<CompactInstance> instances;
    const std::size_t count = scene.nodes.size();
    if (count == 0) {
        return instances;
    }
    // The children of each node in their order, as one array (a node comes
    // after its parent; a node whose parent does not come before it is in no
    // tree).
    std::vector<std::size_t> firstChild(count + 1, 0);
    for (std::size_t n = 1; n < count; ++n) {
        const std::int32_t parent = scene.nodes[n].parent;
        if (parent >= 0 && static_cast<std::size_t>(parent) < n) {
            ++firstChild[parent + 1];
        }
    }
    for (std::size_t n = 0; n < count; ++n) {
        firstChild[n + 1] += firstChild[n];
    }
    std::vector<std::size_t> children(firstChild[count]);
    std::vector<std::size_t> filled(firstChild.begin(), firstChild.end() - 1);
    for (std::size_t n = 1; n < count; ++n) {
        const std::int32_t parent = scene.nodes[n].parent;
        if (parent >= 0 && static_cast<std::size_t>(parent) < n) {
            children[filled[parent]++] = n;
        }
    }

    // Depth-first without recursion: a chain of nodes may be as deep as the
    // file is long.
    struct Visit {
        std::size_t node;
        aiMatrix4x4 world;
        unsigned depth;
    };
    std::vector<Visit> pending;
    pending.push_back({0, aiMatrix4x4(), 0});
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        const CompactNode& node = scene.nodes[visit.node];
        aiMatrix4x4 local;
        float* cells = &local.a1;  // both row-major with column vectors
        for (int i = 0; i < 16; ++i) {
            cells[i] = node.transform[i];
        }
        const aiMatrix4x4 world = visit.world * local;
        // Placed as PlaceMesh places a mesh of the library's scene.
        const Placement placed = PlacementBy(world);
        for (std::uint32_t m : node.meshes) {
            if (m < scene.meshes.size()) {
                instances.push_back(
                    {&scene.meshes[m], world, placed.normalTransform, placed.identity});
            }
        }
        if (visit.depth < deepest) {
            for (std::size_t c = firstChild[visit.node + 1]; c > firstChild[visit.node]; --c) {
                pending.push_back({children[c - 1], world, visit.depth + 1});
            }
        }
    }
    return instances;
}

}  // namespace TavoHost
