#pragma once

#include <optional>

#include "CompactScene.h"
#include "Expected.h"
#include "OwnReaders.h"

namespace TavoHost {

// Reads an STL file, binary or text, into the scene the file-format
// library makes of it: one mesh per solid, three vertices of their own per
// triangle (none shared), the facet's normal on each of its corners as it
// stands in the file, one material "DefaultMaterial", and under a root node
// one node per solid, named as its mesh.
//
// A file is text when it starts with "solid", unless its size is that of a
// binary file with the triangle count at byte 80 (binary files often start
// with "solid" too). Declined, for the library: binary triangles whose
// attribute bytes carry a colour (bit 15), a header naming materials, text
// with words the grammar does not hold where a keyword belongs, a facet of
// more than three vertices, an empty solid, anything but white space after
// the last solid.
Expected<std::optional<CompactScene>> ReadStl(const ReadSource& source);
// Whether the file, binary or text, holds the geometry of `expected`, one
// triangle mesh placed once by nodes that do not move it: every triangle's
// corners, in the order of its faces, to the bit, and no other triangle
// (the facet normals, which STL's writer makes of the corners, and the
// names, are not compared). Compared in the file itself as ReadStl reads
// it, without a second scene; false for what ReadStl declines or fails, and
// for a text file of more than one solid.
bool StlHoldsExactly(const ReadSource& source, const CompactScene& expected);

}  // namespace TavoHost
