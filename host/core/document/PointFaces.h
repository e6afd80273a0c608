#pragma once

#include <vector>

struct aiMesh;
struct aiScene;

namespace TavoHost {

// Readers give a file of bare vertices, a point cloud, no faces, and the
// core holds it that way: a face per point would cost an allocation per
// point and more memory than the points. Two consumers need faces, though.

// The library's structure validation refuses a mesh without faces. While
// it runs, each such mesh gets a single point face on its first vertex,
// which the validation accepts, warning only that the other vertices are
// unreferenced. Answers the meshes it changed, for TakeBackValidationFaces.
std::vector<aiMesh*> GiveValidationFaces(aiScene& scene);
void TakeBackValidationFaces(const std::vector<aiMesh*>& meshes);
// The text of the warning the validation gives such a mesh.
extern const char* const kUnreferencedVerticesWarning;

// The library's writers take a point only from a point face: each mesh
// without faces gets one point face per vertex. For a copy that is about to
// be written, never for the content the document holds.
void GivePointFaces(aiScene& scene);
bool HasMeshWithoutFaces(const aiScene& scene);

}  // namespace TavoHost
