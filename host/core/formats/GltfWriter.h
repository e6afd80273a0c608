#pragma once

#include <string>

#include "ByteSink.h"
#include "CompactScene.h"

struct aiScene;

namespace TavoHost {

// Writes the scene as glTF 2.0: every mesh with vertices as a mesh of
// primitives that share its vertices (its polygons fanned from their first
// corner into triangles, as the STL writer does, its lines and its points;
// a mesh without faces, a point cloud as the core holds it, as points),
// with POSITION (and its bounds), NORMAL, COLOR_0 and TEXCOORD_0 as the mesh
// holds them (v turned into glTF's 1 - v), indices as 16 bits where they
// fit and 32 bits otherwise; the node tree with names and transforms (an
// exact identity left out), one glTF mesh for each list of meshes a node
// places, shared by every node that places the same list; materials with
// their name, base colour (or diffuse colour and opacity) and base colour
// or diffuse texture (a file name as the image's URI; an embedded PNG or
// JPEG image in the buffer). Cameras, lights, bones, morph targets and
// animations are not written.
//
// glTF holds finite numbers only, so a coordinate, normal, colour, texture
// coordinate or transform that is not finite makes the writer throw
// std::runtime_error saying which one, before anything is written; so does
// a scene too large for 32-bit sizes (std::length_error).
//
// .gltf: the JSON to `json`, the binary data to `bin`, which the JSON names
// by `binFileName` (made a URI here); nothing goes to `bin`
// when there is no binary data.
void WriteGltf(const aiScene& scene, const std::string& binFileName, ByteSink& json, ByteSink& bin);
// .glb: the JSON and the binary data as the two chunks of one file.
void WriteGlb(const aiScene& scene, ByteSink& sink);

// The same of a compact scene, without the library's scene made of it: the
// bytes (and the exceptions) are those of the overloads above for
// LibrarySceneFromCompact(scene, layoutExtension), whose extension chooses
// the materials as the library's reader of that format would make them.
// A scene that CheckCompactScene refuses makes these throw
// std::invalid_argument with its text.
void WriteGltf(const CompactScene& scene, const std::string& layoutExtension,
               const std::string& binFileName, ByteSink& json, ByteSink& bin);
void WriteGlb(const CompactScene& scene, const std::string& layoutExtension, ByteSink& sink);

// Whether the scene holds what WriteGltf does not write and the library's
// writer does (bones, morph targets, animations).
bool NeedsLibraryGltfWriter(const aiScene& scene);

// `fileName` as a URI reference that names it: every byte that a URI does
// not allow as it is percent-encoded.
std::string FileNameUri(const std::string& fileName);

}  // namespace TavoHost
