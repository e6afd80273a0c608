#pragma once

#include <vector>

namespace TavoHost {

class SceneContent;

// A document's geometry in world coordinates, flattened into the arrays that
// OpenGL draws and that picks are tested against: three vertices per
// triangle (polygons are split into fans), two per line segment, one per
// point, each vertex as x, y, z.
struct FrameGeometry {
    std::vector<float> trianglePositions;
    std::vector<float> triangleNormals;  // one per triangle vertex
    std::vector<float> linePositions;
    std::vector<float> pointPositions;

    std::size_t TriangleCount() const { return trianglePositions.size() / 9; }
};

FrameGeometry FlattenScene(const SceneContent& content);

}  // namespace TavoHost
