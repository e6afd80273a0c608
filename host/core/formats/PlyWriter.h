#pragma once

#include "ByteSink.h"
#include "FileEncoding.h"

struct aiScene;

namespace TavoHost {

struct CompactScene;

// Writes the scene as one PLY model: the vertices of every placed mesh in
// world coordinates, with normals and the first set of colours when every
// mesh has them, and its faces. A file of points alone has no faces, its
// vertices are the points; beside lines or polygons every point (a point
// face, or a vertex of a mesh without faces) gets a face of one corner, so
// that it reads back as a point. Time and memory are linear in the
// size of the scene, and nothing but the header is held. Throws
// std::length_error for a scene with more vertices than PLY can index.
void WritePly(const aiScene& scene, FileEncoding encoding, ByteSink& sink);
// The same of a compact scene: the bytes written for the library's scene
// made of it.
void WritePly(const CompactScene& scene, FileEncoding encoding, ByteSink& sink);

}  // namespace TavoHost
