#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CompactScene.h"
#include "SceneContent.h"

struct aiScene;

namespace TavoHost {

// The scene of one file as it was read, which nobody changes any more.
// Every content state that holds the file's geometry shares the one part,
// so a change that adds a file does not copy what was there before.
//
// A file that one of our readers read is kept as its compact arrays, which
// our writers and the save's check take as they are; the library's scene,
// with its allocation per face, is made of them only when something asks
// for it (Scene), and then kept.
class ScenePart {
  public:
    // Makes the library's scene of a compact scene, or throws.
    using LibrarySceneMaker = std::function<std::unique_ptr<aiScene>(const CompactScene&)>;

    // `scene` must not be empty.
    explicit ScenePart(std::unique_ptr<aiScene> scene);
    // `scene` must be sound (every index within its mesh, nodes after their
    // parents) and have vertices; `layoutExtension` names the library reader
    // whose layout its library scene takes (SceneLoader.h's CompactRead).
    ScenePart(CompactScene scene, std::string layoutExtension, LibrarySceneMaker makeLibraryScene);
    ~ScenePart();
    ScenePart(const ScenePart&) = delete;
    ScenePart& operator=(const ScenePart&) = delete;

    // For a compact part made on first use, which may throw what the maker
    // throws (std::bad_alloc past the memory limit); then the next call
    // tries again.
    const aiScene& Scene() const;
    // The compact scene, or nullptr for a part that the library read.
    const CompactScene* Compact() const { return compact_ ? &*compact_ : nullptr; }
    const std::string& LayoutExtension() const { return layoutExtension_; }
    unsigned Kinds() const { return kinds_; }
    const std::optional<Bounds>& GetBounds() const { return bounds_; }
    // What the part's arrays take (SceneBytes, CompactSceneBytes): for a
    // compact part, the library's scene too once it was made.
    std::size_t Bytes() const;

  private:
    std::optional<CompactScene> compact_;
    std::string layoutExtension_;
    LibrarySceneMaker makeLibraryScene_;
    mutable std::mutex making_;
    mutable std::unique_ptr<aiScene> scene_;
    mutable std::size_t sceneBytes_ = 0;
    std::size_t compactBytes_ = 0;
    unsigned kinds_ = 0;
    std::optional<Bounds> bounds_;
};

// The bytes of the scene's arrays and names.
std::size_t CompactSceneBytes(const CompactScene& scene);

}  // namespace TavoHost
