#pragma once

#include <memory>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "CompactScene.h"
#include "Expected.h"

namespace TavoHost {

// A compact scene made into the library's scene, as the library's reader of
// `extension` (without dot, lower case) would have made it from the same
// file: the same mesh layout (a point cloud is a mesh without faces, as the
// core holds it), primitive types, material keys and node tree. The compact
// arrays are taken apart as they are copied, so that the two scenes are
// never both whole in memory.
//
// Checks what the library's structure validation checks of such a scene
// (every index within its mesh's vertices, no face without corners, each
// array as long as the vertices, materials and meshes that exist, parents
// before their children) and fails with a text saying what is wrong.
// `warnings` gains what the validation would warn of.
Expected<std::unique_ptr<aiScene>> LibrarySceneFromCompact(CompactScene scene,
                                                           const std::string& extension,
                                                           std::vector<std::string>& warnings);

// The same, leaving `scene` as it is: for a document that keeps the
// compact scene and makes the library's of it when that is asked for.
Expected<std::unique_ptr<aiScene>> LibrarySceneOfCompact(const CompactScene& scene,
                                                         const std::string& extension);

// The materials of the library's scene made of `scene`, for writers that
// write a compact scene but take its materials in the library's form.
std::vector<std::unique_ptr<aiMaterial>> LibraryMaterialsOfCompact(const CompactScene& scene,
                                                                   const std::string& extension);

// Whether some mesh with faces has vertices that no face names: what the
// library's validation warns of (kUnreferencedVerticesWarning) in the scene
// made of it. `scene` must be checked.
bool HasUnreferencedVertices(const CompactScene& scene);

// The checks alone, of a scene that is to be walked as it is.
Expected<void> CheckCompactScene(const CompactScene& scene);

}  // namespace TavoHost
