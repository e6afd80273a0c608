#pragma once

#include <functional>
#include <string>

#include "ByteSink.h"

struct aiScene;
struct aiTexture;

namespace TavoHost {

struct CompactScene;

// Writes an embedded texture's bytes to the file `fileName` beside the
// material library.
using EmbeddedTextureWriter =
    std::function<void(const std::string& fileName, const aiTexture& texture)>;

// Writes the scene as an OBJ model into `obj` and its materials into `mtl`.
// The model names its material library `materialLibraryName`, the file
// name the caller gives the `mtl` bytes beside the model. Every placed mesh
// becomes an object of its own in world coordinates, with texture
// coordinates (the first set) and normals where the mesh has them; its
// polygons, lines and points keep their kind, and a point cloud without
// faces becomes one point per vertex. Each distinct position, texture
// coordinate and normal (the same bits, in world coordinates) is written
// once in the whole file, however many vertices share it, and the faces
// name it. Time and memory are linear in the size of the scene.
//
// Names the writer gives (objects, materials) are made one word (ObjWord);
// file names must be written as they are, so a material library or
// texture path that OBJ cannot hold (WhyNotAnObjFileName) throws
// std::runtime_error with the reason. An embedded texture whose bytes are an
// image file is handed to `textures`, to be written beside the material
// library, and named there (EmbeddedTextureFileName); other embedded
// textures, and all of them when `textures` is empty, are left out.
void WriteObj(const aiScene& scene, const std::string& materialLibraryName, ByteSink& obj,
              ByteSink& mtl, const EmbeddedTextureWriter& textures = {});
// The same of a compact scene, which must be sound (CheckCompactScene): the
// bytes written, and the exceptions thrown, for the library's scene made of
// it for `layoutExtension` (LibrarySceneOfCompact), which is not made; only
// its materials are (LibraryMaterialsOfCompact). A compact scene embeds no
// textures, so `textures` is never called.
void WriteObj(const CompactScene& scene, const std::string& layoutExtension,
              const std::string& materialLibraryName, ByteSink& obj, ByteSink& mtl,
              const EmbeddedTextureWriter& textures = {});

}  // namespace TavoHost
