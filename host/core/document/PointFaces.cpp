/*
 * Gives meshes that have vertices but no faces point faces, in two ways. GiveValidationFaces adds
 * one face per mesh and returns the meshes for TakeBackValidationFaces to strip again, while
 * GivePointFaces adds one per vertex and is not undone.
 */
#include "PointFaces.h"

#include <assimp/scene.h>

namespace TavoHost {
namespace {

bool IsFaceless(const aiMesh& mesh) {
    // A mesh without vertices is left out: a point face on it would index a vertex that does not
    // exist.
    return mesh.mNumFaces == 0 && mesh.mNumVertices != 0;
}

}  // namespace

const char* const kUnreferencedVerticesWarning =
    "Validation warning: There are unreferenced vertices";

std::vector<aiMesh*> GiveValidationFaces(aiScene& scene) {
    std::vector<aiMesh*> changed;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        if (!IsFaceless(mesh)) {
            continue;
        }
        // Some readers leave an empty array rather than none.
        delete[] mesh.mFaces;
        mesh.mFaces = new aiFace[1];
        mesh.mFaces[0].mNumIndices = 1;
        // The face owns this array and frees it in its destructor, so it has to come from new[].
        mesh.mFaces[0].mIndices = new unsigned[1]{0};
        mesh.mNumFaces = 1;
        mesh.mPrimitiveTypes = aiPrimitiveType_POINT;
        changed.push_back(&mesh);
    }
    return changed;
}

void TakeBackValidationFaces(const std::vector<aiMesh*>& meshes) {
    for (aiMesh* mesh : meshes) {
        delete[] mesh->mFaces;
        // The mesh's destructor deletes mFaces too, so a pointer left here would be freed twice.
        mesh->mFaces = nullptr;
        mesh->mNumFaces = 0;
    }
}

void GivePointFaces(aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        if (!IsFaceless(mesh)) {
            continue;
        }
        delete[] mesh.mFaces;
        mesh.mFaces = new aiFace[mesh.mNumVertices];
        mesh.mNumFaces = mesh.mNumVertices;
        // Face v holds just vertex v: three vertices give the faces {0}, {1} and {2}.
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            mesh.mFaces[v].mNumIndices = 1;
            mesh.mFaces[v].mIndices = new unsigned[1]{v};
        }
        mesh.mPrimitiveTypes = aiPrimitiveType_POINT;
    }
}

bool HasMeshWithoutFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (IsFaceless(*scene.mMeshes[m])) {
            return true;
        }
    }
    return false;
}

}  // namespace TavoHost
