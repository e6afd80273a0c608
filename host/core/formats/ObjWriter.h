#pragma once

#include <string>

#include "ByteSink.h"

struct aiScene;

namespace TavoHost {

// Writes the scene as an OBJ model into `obj` and its materials into `mtl`.
// The model names its material library `materialLibraryName`, the file
// name the caller gives the `mtl` bytes beside the model. Every placed mesh
// becomes an object of its own in world coordinates, with texture
// coordinates (the first set) and normals where the mesh has them; its
// polygons, lines and points keep their kind, and a point cloud without
// faces becomes one point per vertex. Time and memory are linear in the
// size of the scene.
void WriteObj(const aiScene& scene, const std::string& materialLibraryName, ByteSink& obj,
              ByteSink& mtl);

}  // namespace TavoHost
