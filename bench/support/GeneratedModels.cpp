/*
 * Builds assimp scenes in memory as benchmark input. One helper lays out the vertices, normals,
 * material and root node as points; the mesh variant then adds triangles to that same scene, and
 * the point variant returns it as it is. The raw arrays and objects hung on the scene belong to it
 * and are freed by its destructor.
 */
#include "GeneratedModels.h"

#include <array>
#include <cmath>

namespace TavoBench {
namespace {

unsigned GridSide(unsigned vertices) {
    return static_cast<unsigned>(std::sqrt(double(vertices)));
}

std::unique_ptr<aiScene> WavedGrid(unsigned vertices) {
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    auto* mesh = new aiMesh;
    mesh->mNumVertices = vertices;
    mesh->mVertices = new aiVector3D[vertices];
    // Scans and exports carry normals, and readers and writers pay for them.
    mesh->mNormals = new aiVector3D[vertices];
    const unsigned side = GridSide(vertices);
    // Vertices run row by row, x first. With 10 vertices side is 3, so vertex 5 sits at x = 2/3, y
    // = 1/3.
    for (unsigned v = 0; v < vertices; ++v) {
        const float x = float(v % side) / side;
        const float y = float(v / side) / side;
        // The normal below is derived from this formula: its 4 is 0.1 * 40 and its 3 is 0.1 * 30,
        // so the two must change together.
        mesh->mVertices[v] = aiVector3D(x, y, 0.1f * std::sin(40 * x) * std::cos(30 * y));
        // The surface's own normal: (-dz/dx, -dz/dy, 1), made unit.
        aiVector3D normal(-4 * std::cos(40 * x) * std::cos(30 * y),
                          3 * std::sin(40 * x) * std::sin(30 * y), 1);
        mesh->mNormals[v] = normal.Normalize();
    }
    mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

}  // namespace

std::unique_ptr<aiScene> GridMesh(unsigned vertices) {
    std::unique_ptr<aiScene> scene = WavedGrid(vertices);
    aiMesh& mesh = *scene->mMeshes[0];
    const unsigned side = GridSide(vertices);
    // Only full rows get faces. With 10 vertices side and rows are both 3, which gives 2 * 2 * 2 =
    // 8 faces, and vertex 9 is a corner of none.
    const unsigned rows = vertices / side;
    mesh.mNumFaces = 2 * (side - 1) * (rows - 1);
    mesh.mFaces = new aiFace[mesh.mNumFaces];
    aiFace* face = mesh.mFaces;
    for (unsigned r = 0; r + 1 < rows; ++r) {
        for (unsigned c = 0; c + 1 < side; ++c) {
            const unsigned a = r * side + c;
            // Both triangles share the diagonal from a to a + side + 1 and wind the same way. With
            // side 3 and a = 0 they are 0, 1, 4 and 0, 4, 3.
            const std::array<std::array<unsigned, 3>, 2> triangles{
                {{a, a + 1, a + side + 1}, {a, a + side + 1, a + side}}};
            for (const std::array<unsigned, 3>& corners : triangles) {
                face->mNumIndices = 3;
                face->mIndices = new unsigned[3]{corners[0], corners[1], corners[2]};
                ++face;
            }
        }
    }
    // Replaces the point type that WavedGrid set.
    mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    return scene;
}

std::unique_ptr<aiScene> PointCloud(unsigned vertices) {
    return WavedGrid(vertices);
}

}  // namespace TavoBench
