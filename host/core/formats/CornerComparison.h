#pragma once

#include <string>

struct aiScene;

namespace TavoHost {

struct CompactScene;

// How closely a read-back must match the document, corner by corner.
enum class CornerPrecision {
    // Every coordinate the same float, bit for bit (a NaN matches any NaN;
    // +0 and -0 match): for writers whose numbers read back exactly, binary
    // floats and shortest-form text read by a reader that rounds correctly.
    Exact,
    // Within the rounding of a format that prints fewer digits: 1e-4 of the
    // size of the document's box of finite coordinates (at least 1e-4),
    // and non-finite values in the same class.
    Rounded,
};

// The geometry as a reader of a flat file sees it, in three streams: the
// corners of the triangles (a polygon as the fan its first corner makes,
// as the writers of triangle formats cut it), the ends of the line
// segments, and the points (a face of one corner, or a vertex of a mesh
// without faces), each in world coordinates, meshes in the order of a
// depth-first walk of the nodes and faces in their order. Empty when
// `readBack` holds the same streams as `original` at `precision`;
// otherwise the first difference, e.g. "corner 2 of triangle 17 at
// (1, 0.5, 2) where the document's is at (1, 0.50000006, 2)" or "12
// triangles where the document holds 16". The streams are walked, never
// copied.
std::wstring DescribeCornerDifference(const aiScene& original, const aiScene& readBack,
                                      CornerPrecision precision);
// The same where either is a compact scene (the document's, or the one our
// reader read back), walked as the library's scene made of it would be.
std::wstring DescribeCornerDifference(const aiScene& original, const CompactScene& readBack,
                                      CornerPrecision precision);
std::wstring DescribeCornerDifference(const CompactScene& original, const aiScene& readBack,
                                      CornerPrecision precision);
std::wstring DescribeCornerDifference(const CompactScene& original, const CompactScene& readBack,
                                      CornerPrecision precision);

}  // namespace TavoHost
