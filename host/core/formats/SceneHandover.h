#pragma once

#include <string>
#include <string_view>

#include "Expected.h"
#include "SceneLoader.h"

namespace TavoHost {

// A read runs in a child process (see LoadScene); these carry what it
// produced to the parent. The scene travels in the library's own binary
// scene format, which holds everything the library's scenes hold; the
// warnings and the error as UTF-8 texts beside it.

// Appends the bytes of `loaded` to `bytes`, taking the meshes' arrays out of
// its scene on the way; fails when the scene cannot be put into them.
Expected<void> PackLoadedScene(LoadedScene& loaded, std::string& bytes);
// `loaded` from the bytes of PackLoadedScene; fails when they cannot be
// taken (no memory for the scene, for one).
Expected<void> UnpackLoadedScene(std::string_view bytes, LoadedScene& loaded);

}  // namespace TavoHost
