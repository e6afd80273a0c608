#pragma once

#include <memory>
#include <optional>
#include <string>

#include <assimp/scene.h>

namespace TavoHost {

// The kinds of geometry a document can hold, as bits of a mask.
enum ContentKind : unsigned {
    PolygonMeshes = 1,
    PointClouds = 2,
    Curves = 4,
};

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// An axis-aligned box around geometry, in world coordinates.
struct Bounds {
    Point3 min;
    Point3 max;
    Point3 Centre() const;
    // Half the length of the box's diagonal.
    double Radius() const;
};

// One state of a document's content: a scene of the file-format library that
// nobody changes any more. Undo history and the document share these states,
// so every change makes a new one instead of editing in place.
class SceneContent {
  public:
    // `scene` must not be empty.
    explicit SceneContent(std::unique_ptr<aiScene> scene);
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    const aiScene& Scene() const { return *scene_; }
    unsigned Kinds() const { return kinds_; }
    bool HasGeometry() const { return kinds_ != 0; }
    // Empty when the scene has no vertices.
    const std::optional<Bounds>& GetBounds() const { return bounds_; }

    // A new state holding this content followed by `added`.
    std::shared_ptr<const SceneContent> CombinedWith(std::unique_ptr<aiScene> added) const;

  private:
    std::unique_ptr<aiScene> scene_;
    unsigned kinds_ = 0;
    std::optional<Bounds> bounds_;
};

// The names of the kinds in `kinds`, in the order meshes, point clouds,
// curves: "Polygon Mesh, Point Cloud, Curves" and "Mesh,Points,Curves".
std::wstring LongContentIds(unsigned kinds);
std::wstring ShortContentIds(unsigned kinds);

}  // namespace TavoHost
