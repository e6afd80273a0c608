#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SceneContent.h"

namespace TavoHost {

// Faces by the number of their corners.
struct FaceCounts {
    unsigned long long points = 0;     // one corner
    unsigned long long lines = 0;      // two
    unsigned long long triangles = 0;  // three
    unsigned long long polygons = 0;   // more
    unsigned long long Total() const { return points + lines + triangles + polygons; }
};

struct MeshStats {
    std::wstring name;
    std::wstring material;  // the name of its material; empty when it names none
    unsigned long long vertices = 0;
    FaceCounts faces;
    std::optional<Bounds> bounds;  // in the mesh's own coordinates; empty without vertices
};

// What the document holds, counted over the scenes of its files as they were
// read: each mesh once however many nodes place it, each vertex of the
// mesh's vertex array, every node including the roots, every material.
struct DocumentStats {
    unsigned long long meshes = 0;
    unsigned long long vertices = 0;
    FaceCounts faces;
    unsigned long long materials = 0;
    unsigned long long nodes = 0;
    std::optional<Bounds> bounds;  // in world coordinates, as the nodes place the meshes
    std::vector<MeshStats> perMesh;
};

// All zero for an empty document (nullptr).
DocumentStats StatsOf(const SceneContent* content);

}  // namespace TavoHost
