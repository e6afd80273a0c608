/*
 * Walks the scenes of a content's parts and adds up their nodes, materials, vertices and faces.
 * StatsOf hands one DocumentStats to AddScene for each part in turn, so the totals and the
 * per-mesh list grow in part order. Equal meshes or materials in two parts count twice.
 */
#include "DocumentStats.h"

#include <assimp/scene.h>

#include "ScenePart.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

// Counts the node itself plus its subtree: a root with two leaves gives 1 + 1 + 1 = 3.
unsigned long long CountNodes(const aiNode& node, unsigned depth) {
    // A node tree that refers back into itself would never end.
    if (depth > 10000) {
        return 0;
    }
    unsigned long long count = 1;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        count += CountNodes(*node.mChildren[i], depth + 1);
    }
    return count;
}

// A face without corners raises no counter, so Total() can be lower than the mesh's own face
// count.
void CountFace(const aiFace& face, FaceCounts& counts) {
    switch (face.mNumIndices) {
        case 0:
            break;
        case 1:
            ++counts.points;
            break;
        case 2:
            ++counts.lines;
            break;
        case 3:
            ++counts.triangles;
            break;
        default:
            ++counts.polygons;
    }
}

std::wstring MaterialName(const aiScene& scene, unsigned index) {
    // The index must be checked before mMaterials is read; one out of range gives an empty name.
    if (index >= scene.mNumMaterials) {
        return std::wstring();
    }
    aiString name;
    if (scene.mMaterials[index]->Get(AI_MATKEY_NAME, name) != AI_SUCCESS) {
        return std::wstring();
    }
    return TavoCore::Utf8ToUtf16(name.C_Str());
}

MeshStats StatsOfMesh(const aiScene& scene, const aiMesh& mesh) {
    MeshStats stats;
    stats.name = TavoCore::Utf8ToUtf16(mesh.mName.C_Str());
    stats.material = MaterialName(scene, mesh.mMaterialIndex);
    stats.vertices = mesh.mNumVertices;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        CountFace(mesh.mFaces[f], stats.faces);
    }
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        // A vertex goes in as a box whose two corners coincide.
        Include(stats.bounds, Bounds{{p.x, p.y, p.z}, {p.x, p.y, p.z}});
    }
    return stats;
}

void Add(FaceCounts& sum, const FaceCounts& added) {
    sum.points += added.points;
    sum.lines += added.lines;
    sum.triangles += added.triangles;
    sum.polygons += added.polygons;
}

void AddScene(const aiScene& scene, DocumentStats& stats) {
    stats.meshes += scene.mNumMeshes;
    stats.materials += scene.mNumMaterials;
    if (scene.mRootNode != nullptr) {
        stats.nodes += CountNodes(*scene.mRootNode, 0);
    }
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        MeshStats mesh = StatsOfMesh(scene, *scene.mMeshes[m]);
        stats.vertices += mesh.vertices;
        Add(stats.faces, mesh.faces);
        // Moved from last, because the totals above still read the mesh's counts.
        stats.perMesh.push_back(std::move(mesh));
    }
}

}  // namespace

DocumentStats StatsOf(const SceneContent* content) {
    DocumentStats stats;
    if (content == nullptr) {
        return stats;
    }
    for (const SceneContent::Part& part : content->Parts()) {
        AddScene(part->Scene(), stats);
    }
    // The perMesh bounds cannot be merged for this, being local: a mesh spanning 0 to 1 in x and
    // moved by 5 spans 5 to 6 in the world.
    stats.bounds = content->GetBounds();
    return stats;
}

}  // namespace TavoHost
