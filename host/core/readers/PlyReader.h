#pragma once

#include <optional>

#include "CompactScene.h"
#include "Expected.h"
#include "OwnReaders.h"

namespace TavoHost {

// Reads a PLY file (text, or binary of either byte order) into one mesh:
// positions, normals, colours and texture coordinates per vertex, and faces
// of any corner count, or a point cloud when there are none. Elements and
// properties it has no use for are skipped. Declines what the mesh cannot
// hold or what it leaves to the library: several vertex elements, triangle
// strips, materials, per-face colours or texture coordinates, a texture file,
// header lines it does not know.
Expected<std::optional<CompactScene>> ReadPly(const ReadSource& source);
// Whether ReadPly would read the scene `expected` from the file, to the bit:
// one mesh placed once by nodes that do not move it, the same attributes,
// every value and face the same.
bool PlyHoldsExactly(const ReadSource& source, const CompactScene& expected);

}  // namespace TavoHost
