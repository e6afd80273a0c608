#pragma once

#include <optional>
#include <string>

#include "SceneContent.h"

struct aiScene;

namespace TavoHost {

// What a file holds, counted the way every format can be compared: each
// mesh as often as nodes place it, polygons as the triangles they make, the
// vertices of a mesh without faces as points.
struct GeometryTally {
    unsigned long long triangles = 0;
    unsigned long long points = 0;
    unsigned long long curveSegments = 0;
    std::optional<Bounds> bounds;
};

GeometryTally TallyGeometry(const aiScene& scene);

// Empty when `readBack` holds what `original` holds; otherwise what differs,
// e.g. "11 of the document's 16 triangles" or "8 triangles where the
// document holds 0".
std::wstring DescribeLoss(const GeometryTally& original, const GeometryTally& readBack);

}  // namespace TavoHost
