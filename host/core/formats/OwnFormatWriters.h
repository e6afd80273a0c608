#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

struct aiScene;

namespace TavoHost {

// The core's own writers (PlyWriter, StlWriter, ObjWriter) in the form of
// FormatWriter::WriteFunction: every file is opened through `io`. The
// format id names the form, as the library names its writers: "plyb" and
// "stlb" are binary, "ply" and "stl" text.
bool WritePlyFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error);
bool WriteStlFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error);
// The material library goes beside the model, named as the model with the
// extension ".mtl".
bool WriteObjFile(const aiScene& scene, const char* formatId, const std::string& path,
                  Assimp::IOSystem& io, std::string& error);

}  // namespace TavoHost
