#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

struct aiScene;

namespace TavoHost {

// The core's own writers (PlyWriter, StlWriter, ObjWriter, GltfWriter) in the form of
// FormatWriter::WriteFunction, one for each form of a format: every file is
// opened through `io`, and the format id is not looked at.
bool WriteBinaryPlyFile(const aiScene& scene, const char* formatId, const std::string& path,
                        Assimp::IOSystem& io, std::string& error);
bool WriteTextPlyFile(const aiScene& scene, const char* formatId, const std::string& path,
                      Assimp::IOSystem& io, std::string& error);
bool WriteBinaryStlFile(const aiScene& scene, const char* formatId, const std::string& path,
                        Assimp::IOSystem& io, std::string& error);
bool WriteTextStlFile(const aiScene& scene, const char* formatId, const std::string& path,
                      Assimp::IOSystem& io, std::string& error);
// The material library goes beside the model, named as the model with the
// extension ".mtl", and so do the embedded textures it names.
bool WriteObjFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error);
// glTF (GltfWriter.h): the .gltf with its buffer beside it, named as the
// model with the extension ".bin", or the one .glb file. A scene with bones,
// morph targets or animations, which ours does not write, goes to the
// library's writer of `formatId` (WriteWithLibraryNearIdentityApart).
bool WriteGltfFile(const aiScene& scene, const char* formatId, const std::string& path,
                   Assimp::IOSystem& io, std::string& error);
bool WriteGlbFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error);

}  // namespace TavoHost
