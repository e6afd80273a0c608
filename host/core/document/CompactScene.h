#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CompactArray.h"

namespace TavoHost {

// A scene as flat arrays: what our own readers produce, with no allocation
// per vertex or face. Every array of a mesh is indexed by vertex; a missing
// attribute is an empty array.
struct CompactMesh {
    std::string name;
    CompactArray<float> positions;           // x y z per vertex
    CompactArray<float> normals;             // empty, or x y z per vertex
    CompactArray<float> colours;             // empty, or r g b a per vertex, 0..1
    CompactArray<float> textureCoordinates;  // empty, or u v per vertex
    // The faces' corners, as vertex indices, one face after the other. A
    // face of one corner is a point, of two a line, of three or more a
    // polygon. A mesh without faces is a point cloud of its vertices.
    CompactArray<std::uint32_t> indices;
    // The corners of each face, in order; empty when every face has
    // `cornersPerFace` corners (a triangle mesh, a set of lines).
    CompactArray<std::uint32_t> faceSizes;
    std::uint32_t cornersPerFace = 3;
    std::uint32_t material = 0;  // index into CompactScene::materials

    std::size_t VertexCount() const { return positions.size() / 3; }
    std::size_t FaceCount() const {
        return faceSizes.empty() ? indices.size() / cornersPerFace : faceSizes.size();
    }
};

struct CompactMaterial {
    std::string name;
    std::array<float, 4> baseColour{1, 1, 1, 1};  // r g b a, 0..1
    bool hasBaseColour = false;
    // A file name relative to the model's folder, or empty.
    std::string baseColourTexture;
};

struct CompactNode {
    std::string name;
    // Row-major, column vectors: a point p of the node goes to transform * p
    // in its parent.
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::int32_t parent = -1;           // index into CompactScene::nodes; -1 for the root
    std::vector<std::uint32_t> meshes;  // indices into CompactScene::meshes
};

// nodes[0] is the root; a node comes after its parent, and children keep
// the order in which they appear. A scene of our readers always has at
// least one material (the default one, when the file names none).
struct CompactScene {
    std::vector<CompactMesh> meshes;
    std::vector<CompactMaterial> materials;
    std::vector<CompactNode> nodes;
};

}  // namespace TavoHost
