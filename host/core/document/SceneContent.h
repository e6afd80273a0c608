#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <assimp/scene.h>

namespace TavoHost {

class ScenePart;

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

// Grows `bounds` to hold `added`.
void Include(std::optional<Bounds>& bounds, const Bounds& added);

// One state of a document's content: the scenes of the files it was made
// of, in order, which nobody changes any more. Undo history and the
// document share these states, and the states share the parts they have in
// common, so a change makes a new state that holds the parts it kept
// instead of editing or copying them.
class SceneContent {
  public:
    using Part = std::shared_ptr<const ScenePart>;

    // `scene` must not be empty.
    explicit SceneContent(std::unique_ptr<aiScene> scene);
    explicit SceneContent(Part part);
    ~SceneContent();
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    // The content as one scene, in the form the library's writers take:
    // with one point face per point of a point cloud. Where a part is that
    // already, and is the only one, that is the part itself; otherwise a
    // copy is made on first use (the parts merged, the faces given), and
    // kept until DropMergedScene.
    const aiScene& Scene() const;
    // Frees that copy, if one was made; Scene makes it again.
    void DropMergedScene() const;
    // The scene of the only part, as it was read, or nullptr for a content
    // of several parts. Our own writers take it as it is, without a copy.
    const aiScene* OnlyPart() const;
    // The only part, or nullptr for a content of several parts; unlike
    // OnlyPart it makes no library scene of a compact part.
    const ScenePart* OnlyScenePart() const;

    const std::vector<Part>& Parts() const { return parts_; }
    unsigned Kinds() const { return kinds_; }
    bool HasGeometry() const { return kinds_ != 0; }
    // Empty when the scene has no vertices.
    const std::optional<Bounds>& GetBounds() const { return bounds_; }
    // The bytes of the parts (see SceneBytes), the merged copy not counted.
    std::size_t Bytes() const;

    // A new state holding this content followed by `added`.
    std::shared_ptr<const SceneContent> CombinedWith(std::unique_ptr<aiScene> added) const;
    std::shared_ptr<const SceneContent> CombinedWith(Part added) const;

  private:
    explicit SceneContent(std::vector<Part> parts);

    std::vector<Part> parts_;
    unsigned kinds_ = 0;
    std::optional<Bounds> bounds_;
    mutable std::unique_ptr<aiScene> merged_;
};

// The names of the kinds in `kinds`, in the order meshes, point clouds,
// curves: "Polygon Mesh, Point Cloud, Curves" and "Mesh,Points,Curves".
std::wstring LongContentIds(unsigned kinds);
std::wstring ShortContentIds(unsigned kinds);

}  // namespace TavoHost
