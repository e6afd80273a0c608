#pragma once

#include <assimp/scene.h>

#include <memory>

namespace TavoBench {

// Models made at run time, so that none of their size is committed: `vertices`
// vertices on a square grid in the unit square, gently waved in z, each with
// the surface's normal.
// A mesh of two triangles per grid cell:
std::unique_ptr<aiScene> GridMesh(unsigned vertices);
// The same vertices as a point cloud without faces, as the core holds one:
std::unique_ptr<aiScene> PointCloud(unsigned vertices);

}  // namespace TavoBench
