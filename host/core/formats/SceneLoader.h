#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <assimp/scene.h>

namespace TavoHost {

// What one read of a file produced.
struct LoadedScene {
    std::unique_ptr<aiScene> scene;
    std::vector<std::wstring> warnings;
    std::wstring error;  // set when `scene` is nullptr
};

// Reads a 3D file through the file-format library, with its structure
// validation on. `displayName` is the name as the user gave it, for texts.
LoadedScene LoadScene(const std::filesystem::path& path, const std::wstring& displayName);

// The extensions, without dot and in lower case, that the library reads.
std::vector<std::string> ReadableExtensions();

}  // namespace TavoHost
