#pragma once

#include <cstddef>

struct aiScene;

namespace TavoHost {

// The bytes the scene's arrays take: vertex data, faces and their indices,
// bones, embedded textures, material properties, animation keys and nodes.
// The allocator's own overhead is not counted, so this is a floor for the
// memory the scene holds, good for comparing and budgeting.
std::size_t SceneBytes(const aiScene& scene);

}  // namespace TavoHost
