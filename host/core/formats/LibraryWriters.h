#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

#include "Expected.h"

struct aiScene;

namespace TavoHost {

// The file-format library's writers in the form of
// FormatWriter::WriteFunction: `formatId` names the library's writer, and
// every file is opened through `io`. They differ in how the scene is handed
// to the writer, so that every vertex lands where the scene places it.

// The scene as it is, for writers that keep every node's transform.
Expected<void> WriteWithLibrary(const aiScene& scene, const char* formatId, const std::string& path,
                                Assimp::IOSystem& io);
// For writers that drop a transform near the identity (the glTF writers):
// such nodes are put apart (WriterScene::NearIdentityNodesApart).
Expected<void> WriteWithLibraryNearIdentityApart(const aiScene& scene, const char* formatId,
                                                 const std::string& path, Assimp::IOSystem& io);
// For writers that keep no transform exactly: every placement baked into
// its vertices (WriterScene::PlacementsBaked).
Expected<void> WriteWithLibraryPlacementsBaked(const aiScene& scene, const char* formatId,
                                               const std::string& path, Assimp::IOSystem& io);

// For writers that keep no transform exactly and write a Z-up format whose
// reader turns it to Y-up, while the writer does not turn it back (.3ds):
// every placement baked, and turned to Z-up (WriterScene::PlacementsBakedZUp).
Expected<void> WriteWithLibraryPlacementsBakedZUp(const aiScene& scene, const char* formatId,
                                                  const std::string& path, Assimp::IOSystem& io);

}  // namespace TavoHost
