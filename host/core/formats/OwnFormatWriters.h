#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

#include "Expected.h"

struct aiScene;

namespace TavoHost {

struct CompactScene;

// The core's own writers (PlyWriter, StlWriter, ObjWriter, GltfWriter) in the form of
// FormatWriter::WriteFunction, one for each form of a format: every file is
// opened through `io`, and the format id is not looked at.
Expected<void> WriteBinaryPlyFile(const aiScene& scene, const char* formatId,
                                  const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteTextPlyFile(const aiScene& scene, const char* formatId, const std::string& path,
                                Assimp::IOSystem& io);
Expected<void> WriteBinaryStlFile(const aiScene& scene, const char* formatId,
                                  const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteTextStlFile(const aiScene& scene, const char* formatId, const std::string& path,
                                Assimp::IOSystem& io);
// The same of a compact scene (ScenePart::Compact), whose library scene
// for `layoutExtension` (SceneLoader.h's CompactRead) they write the bytes
// of, without making it.
Expected<void> WriteBinaryPlyCompact(const CompactScene& scene, const std::string& layoutExtension,
                                     const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteTextPlyCompact(const CompactScene& scene, const std::string& layoutExtension,
                                   const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteBinaryStlCompact(const CompactScene& scene, const std::string& layoutExtension,
                                     const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteTextStlCompact(const CompactScene& scene, const std::string& layoutExtension,
                                   const std::string& path, Assimp::IOSystem& io);
// The material library goes beside the model, named as the model with the
// extension ".mtl", and so do the embedded textures it names.
Expected<void> WriteObjFile(const aiScene& scene, const char* formatId, const std::string& path,
                            Assimp::IOSystem& io);
// The same of a compact scene, as WriteBinaryPlyCompact.
Expected<void> WriteObjCompact(const CompactScene& scene, const std::string& layoutExtension,
                               const std::string& path, Assimp::IOSystem& io);
// glTF (GltfWriter.h): the .gltf with its buffer beside it, named as the
// model with the extension ".bin", or the one .glb file. A scene with bones,
// morph targets or animations, which ours does not write, goes to the
// library's writer of `formatId` (WriteWithLibraryNearIdentityApart).
Expected<void> WriteGltfFile(const aiScene& scene, const char* formatId, const std::string& path,
                             Assimp::IOSystem& io);
Expected<void> WriteGlbFile(const aiScene& scene, const char* formatId, const std::string& path,
                            Assimp::IOSystem& io);
// The same files of a compact scene, written from it as they are of the
// library's scene made of it for `layoutExtension`
// (LibrarySceneFromCompact), which has nothing the library's writer is
// needed for. A scene that CheckCompactScene refuses fails with its text,
// before any file is opened.
Expected<void> WriteGltfCompact(const CompactScene& scene, const std::string& layoutExtension,
                                const std::string& path, Assimp::IOSystem& io);
Expected<void> WriteGlbCompact(const CompactScene& scene, const std::string& layoutExtension,
                               const std::string& path, Assimp::IOSystem& io);

}  // namespace TavoHost
