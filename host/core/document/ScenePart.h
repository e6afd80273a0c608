#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "SceneContent.h"

struct aiScene;

namespace TavoHost {

// The scene of one file as it was read, which nobody changes any more.
// Every content state that holds the file's geometry shares the one part,
// so a change that adds a file does not copy what was there before.
class ScenePart {
  public:
    // `scene` must not be empty.
    explicit ScenePart(std::unique_ptr<aiScene> scene);
    ~ScenePart();
    ScenePart(const ScenePart&) = delete;
    ScenePart& operator=(const ScenePart&) = delete;

    const aiScene& Scene() const { return *scene_; }
    unsigned Kinds() const { return kinds_; }
    const std::optional<Bounds>& GetBounds() const { return bounds_; }
    std::size_t Bytes() const { return bytes_; }

  private:
    std::unique_ptr<aiScene> scene_;
    unsigned kinds_ = 0;
    std::optional<Bounds> bounds_;
    std::size_t bytes_ = 0;
};

}  // namespace TavoHost
