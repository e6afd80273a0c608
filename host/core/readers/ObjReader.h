#pragma once

#include <optional>

#include "CompactScene.h"
#include "Expected.h"
#include "OwnReaders.h"

namespace TavoHost {

// Reads an OBJ model, and the material libraries it names in the source's
// folder, into the scene the file-format library makes of it, corner by
// corner: a root node with one child per object or group, a mesh per
// object, group and change of material, the library's default material
// first. Polygons keep their corners; a line of n points becomes n - 1
// segments, a point statement one point per vertex. A file of vertices and
// no faces is a point cloud under the root.
//
// Where the library makes a vertex per corner, a mesh here has one per
// distinct corner: per position, texture coordinate and normal as the
// file numbers them (after negative numbers are resolved), in the order
// of their first use, and the faces share them. Equal values under other
// numbers stay apart. So the segments on both sides of a line's inner point
// share its vertex, colour included, where the library's second copy of it
// has no colour; a corner that names no normal or texture coordinate in a
// mesh with them has zeros, as in the library's.
//
// What the library reads in a way of its own, with a warning, or into what
// a compact scene cannot hold (material statements other than Kd, d, Tr and
// map_Kd, texture coordinates of three components, curves, unknown
// statements, a missing material library or one outside the folder) is
// declined and left to it.
Expected<std::optional<CompactScene>> ReadObj(const ReadSource& source);

}  // namespace TavoHost
