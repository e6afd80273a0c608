#pragma once

#include <assimp/scene.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CompactScene.h"

namespace TavoCoreTest {

// Scenes built in memory for the writer tests, owned as the library owns
// what it reads: deleting the scene deletes everything in it.

// A mesh of `vertices` and `faces` (lists of corner indices); no faces make
// a point cloud as the core holds it.
aiMesh* NewTestMesh(const std::vector<aiVector3D>& vertices,
                    const std::vector<std::vector<unsigned>>& faces, const char* name = "mesh");

// A node named `name` with `transform`, placing the scene's meshes
// `meshes`, with `children` under it.
aiNode* NewTestNode(const char* name, const aiMatrix4x4& transform,
                    const std::vector<unsigned>& meshes, const std::vector<aiNode*>& children = {});

// A scene of `meshes` under the node tree `root`, with one material.
std::unique_ptr<aiScene> NewTestScene(const std::vector<aiMesh*>& meshes, aiNode* root);

// A turn by `degrees` around the axis, then a move.
aiMatrix4x4 TurnThenMove(float degrees, const aiVector3D& axis, const aiVector3D& move);

// The world position of every vertex of every placement of a mesh; one
// placed by the identity as it is.
std::vector<aiVector3D> WorldVertices(const aiScene& scene);

// A compact mesh of `positions` (x y z per vertex) whose faces are
// `indices` in faces of `faceSizes` corners, or of `cornersPerFace` each
// where no sizes are given; no indices make a point cloud.
TavoHost::CompactMesh CompactTestMesh(std::vector<float> positions,
                                      std::vector<std::uint32_t> indices,
                                      std::vector<std::uint32_t> faceSizes = {},
                                      std::uint32_t cornersPerFace = 3);

// A compact node under `parent` (-1 for the root) placing `meshes` by
// `transform` (row-major, column vectors).
TavoHost::CompactNode CompactTestNode(std::int32_t parent, std::vector<std::uint32_t> meshes,
                                      std::array<float, 16> transform = {1, 0, 0, 0, 0, 1, 0, 0, 0,
                                                                         0, 1, 0, 0, 0, 0, 1});

}  // namespace TavoCoreTest
