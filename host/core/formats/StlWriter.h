#pragma once

#include "ByteSink.h"
#include "FileEncoding.h"

struct aiScene;

namespace TavoHost {

struct CompactScene;

// Writes the scene's polygons as STL facets in world coordinates; a polygon
// of more than three corners becomes a fan of triangles around its first
// corner. STL holds nothing else: faces of fewer than three corners are
// left out, so the caller refuses a scene that holds points or lines. The
// facet normal is that of the triangle's corners. Time and memory are
// linear in the size of the scene. Throws std::length_error for more
// triangles than binary STL can count.
void WriteStl(const aiScene& scene, FileEncoding encoding, ByteSink& sink);
// The same of a compact scene: the bytes written for the library's scene
// made of it.
void WriteStl(const CompactScene& scene, FileEncoding encoding, ByteSink& sink);

}  // namespace TavoHost
