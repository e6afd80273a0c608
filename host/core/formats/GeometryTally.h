#pragma once

#include <array>
#include <string>

struct aiScene;

namespace TavoHost {

struct CompactScene;

// The coordinates of the vertices along one axis: the range of the finite
// ones, and which values that are not finite occur. Neither depends on how
// often a reader repeats a vertex, so every format can be compared by it.
struct AxisExtent {
    bool finite = false;  // whether a finite value occurs; `min` and `max` are theirs
    double min = 0;
    double max = 0;
    bool positiveInfinity = false;
    bool negativeInfinity = false;
    bool notANumber = false;

    void Include(float value);
};

// What a file holds, counted the way every format can be compared: each
// mesh as often as nodes place it, polygons as the triangles they make, the
// vertices of a mesh without faces as points.
struct GeometryTally {
    unsigned long long triangles = 0;
    unsigned long long points = 0;
    unsigned long long curveSegments = 0;
    bool hasVertices = false;
    std::array<AxisExtent, 3> axes;  // x, y, z in world coordinates
};

GeometryTally TallyGeometry(const aiScene& scene);
// The same of a compact scene, as of the library's scene made of it.
GeometryTally TallyGeometry(const CompactScene& scene);

// Empty when `readBack` holds what `original` holds; otherwise what differs,
// e.g. "11 of the document's 16 triangles", "8 triangles where the
// document holds 0" or "the bounding box (0, 0, 0) to (2, 1, 1) where the
// document's is (0, 0, 0) to (1, 1, 1)". The finite coordinates' box may move by rounding,
// 1e-4 of its size (at least 1e-4); values that are not finite must be
// there in the same classes (infinity of each sign, NaN) on the same axes.
std::wstring DescribeLoss(const GeometryTally& original, const GeometryTally& readBack);

}  // namespace TavoHost
