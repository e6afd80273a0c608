#include "ObjWriter.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DistinctVectors.h"
#include "LibrarySceneFromCompact.h"
#include "MeshAccess.h"
#include "ObjNames.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// Every material gets a name of its own, its given one where it has one
// that no earlier material took.
std::vector<std::string> MaterialNames(const std::vector<const aiMaterial*>& materials) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t m = 0; m < materials.size(); ++m) {
        std::string name = ObjWord(materials[m]->GetName().C_Str());
        if (name.empty() || taken.count(name) != 0) {
            name = "material_" + std::to_string(m);
        }
        while (taken.count(name) != 0) {
            name += "_";
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

void PutColour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
               const char* keyword, SinkBuffer& out) {
    aiColor3D colour;
    if (material.Get(key, type, index, colour) != AI_SUCCESS) {
        return;
    }
    out.Text(keyword);
    for (float channel : {colour.r, colour.g, colour.b}) {
        out.Char(' ');
        out.Decimal(channel);
    }
    out.Char('\n');
}

void PutNumber(const aiMaterial& material, const char* key, unsigned type, unsigned index,
               const char* keyword, SinkBuffer& out) {
    float value = 0;
    if (material.Get(key, type, index, value) != AI_SUCCESS) {
        return;
    }
    out.Text(keyword);
    out.Char(' ');
    out.Decimal(value);
    out.Char('\n');
}

// The file name a texture path of the scene is written as, empty when it is
// left out: an embedded texture goes into a file of its own beside the
// material library (once, however many materials use it) when `textures`
// takes it, a path to a file stays as it is. `scene` holds the embedded
// textures; without one (a compact scene) there are none.
std::string TextureFileName(const aiScene* scene, const char* path, const std::string& stem,
                            const EmbeddedTextureWriter& textures, std::set<int>& written) {
    const auto [embedded, index] = scene != nullptr ? scene->GetEmbeddedTextureAndIndex(path)
                                                    : std::pair<const aiTexture*, int>(nullptr, -1);
    if (embedded == nullptr) {
        // "*" and a number name an embedded texture, and no file.
        return path[0] == '*' ? std::string() : std::string(path);
    }
    const std::string fileName =
        textures ? EmbeddedTextureFileName(stem, unsigned(index), *embedded) : std::string();
    if (!fileName.empty() && written.insert(index).second) {
        textures(fileName, *embedded);
    }
    return fileName;
}

void WriteMaterials(const std::vector<const aiMaterial*>& materials,
                    const std::vector<std::string>& names, const aiScene* scene,
                    const std::string& stem, const EmbeddedTextureWriter& textures,
                    ByteSink& sink) {
    SinkBuffer out(sink);
    std::set<int> written;
    for (std::size_t m = 0; m < materials.size(); ++m) {
        const aiMaterial& material = *materials[m];
        out.Text("newmtl " + names[m] + "\n");
        PutColour(material, AI_MATKEY_COLOR_AMBIENT, "Ka", out);
        PutColour(material, AI_MATKEY_COLOR_DIFFUSE, "Kd", out);
        PutColour(material, AI_MATKEY_COLOR_SPECULAR, "Ks", out);
        PutColour(material, AI_MATKEY_COLOR_EMISSIVE, "Ke", out);
        PutNumber(material, AI_MATKEY_SHININESS, "Ns", out);
        PutNumber(material, AI_MATKEY_OPACITY, "d", out);
        aiString texture;
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            const std::string fileName =
                TextureFileName(scene, texture.C_Str(), stem, textures, written);
            const std::string why = WhyNotAnObjFileName(fileName);
            if (!why.empty()) {
                throw std::runtime_error("the texture " + QuotedForMessage(fileName) +
                                         " of the material " +
                                         QuotedForMessage(material.GetName().C_Str()) +
                                         " cannot be named in the .mtl file: " + why + ".");
            }
            if (!fileName.empty()) {
                out.Text("map_Kd " + fileName + "\n");
            }
        }
        out.Char('\n');
    }
    out.Flush();
}

// Each distinct position, texture coordinate and normal of the file is
// written once, and numbered as OBJ counts each kind, from 1; a mesh's
// vertices then name the numbers of their values.
struct ObjValues {
    DistinctVectors positions;
    DistinctVectors uvs;
    DistinctVectors normals;
    // The file's numbers of the current mesh's vertices, reused from mesh to
    // mesh.
    std::vector<std::uint32_t> position;
    std::vector<std::uint32_t> uv;
    std::vector<std::uint32_t> normal;
};

void PutValues(const char* keyword, const float* values, unsigned components, SinkBuffer& out) {
    out.Text(keyword);
    for (unsigned i = 0; i < components; ++i) {
        out.Char(' ');
        out.Decimal(values[i]);
    }
    out.Char('\n');
}

// Numbers `v` among `distinct`, writing it when it is new, and answers its
// number in the file.
std::uint32_t Numbered(const char* keyword, const aiVector3D& v, unsigned components,
                       DistinctVectors& distinct, SinkBuffer& out) {
    // A texture coordinate of two components reads back with a third of 0.
    const float values[3] = {v.x, v.y, components == 3 ? v.z : 0.0f};
    const auto [number, added] =
        distinct.Number(DistinctVectors::BitsOf(values[0], values[1], values[2]));
    if (added) {
        PutValues(keyword, values, components, out);
    }
    return number + 1;
}

void PutCorner(unsigned vertex, const ObjValues& values, bool uvs, bool normals, SinkBuffer& out) {
    out.Char(' ');
    out.Decimal(std::uint64_t(values.position[vertex]));
    if (uvs || normals) {
        out.Char('/');
        if (uvs) {
            out.Decimal(std::uint64_t(values.uv[vertex]));
        }
        if (normals) {
            out.Char('/');
            out.Decimal(std::uint64_t(values.normal[vertex]));
        }
    }
}

// What the writer asks of a mesh beyond MeshAccess.h, of both kinds: a
// compact mesh answers as the library's mesh made of it
// (LibrarySceneOfCompact) would.

// The name as the library's string holds it: up to its first NUL, and no
// longer than the string holds.
std::string MeshName(const aiMesh& mesh) {
    return mesh.mName.C_Str();
}
std::string MeshName(const CompactMesh& mesh) {
    const std::size_t held = std::min(mesh.name.size(), std::size_t(MAXLEN - 1));
    return std::string(mesh.name.data(),
                       std::find(mesh.name.data(), mesh.name.data() + held, '\0'));
}
// The first set of texture coordinates.
bool HasUvs(const aiMesh& mesh) {
    return mesh.HasTextureCoords(0);
}
bool HasUvs(const CompactMesh& mesh) {
    return !mesh.textureCoordinates.empty();
}
unsigned UvComponents(const aiMesh& mesh) {
    return mesh.mNumUVComponents[0] == 3 ? 3 : 2;
}
unsigned UvComponents(const CompactMesh&) {
    return 2;
}
aiVector3D Uv(const aiMesh& mesh, std::size_t vertex) {
    return mesh.mTextureCoords[0][vertex];
}
aiVector3D Uv(const CompactMesh& mesh, std::size_t vertex) {
    const float* uv = mesh.textureCoordinates.data() + 2 * vertex;
    return aiVector3D(uv[0], uv[1], 0);
}
std::size_t MaterialOf(const aiMesh& mesh) {
    return mesh.mMaterialIndex;
}
std::size_t MaterialOf(const CompactMesh& mesh) {
    return mesh.material;
}

// How many values ahead the lookups of distinct values are fetched.
constexpr std::size_t kLookAhead = 16;

template <typename Instance>
void WriteMesh(const Instance& instance, unsigned number, const std::vector<std::string>& names,
               ObjValues& values, SinkBuffer& out) {
    const auto& mesh = *instance.mesh;
    const std::size_t vertices = VertexCount(mesh);
    const std::string name = ObjWord(MeshName(mesh));
    out.Text("o " + (name.empty() ? "mesh_" + std::to_string(number) : name) + "\n");
    values.position.resize(vertices);
    values.positions.Reserve(values.positions.Size() + vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        if (v + kLookAhead < vertices) {
            const aiVector3D ahead = instance.Position(v + kLookAhead);
            values.positions.Prefetch(DistinctVectors::BitsOf(ahead.x, ahead.y, ahead.z));
        }
        values.position[v] = Numbered("v", instance.Position(v), 3, values.positions, out);
    }
    const bool uvs = HasUvs(mesh);
    if (uvs) {
        const unsigned components = UvComponents(mesh);
        values.uv.resize(vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            values.uv[v] = Numbered("vt", Uv(mesh, v), components, values.uvs, out);
        }
    }
    const bool normals = HasNormals(mesh);
    if (normals) {
        values.normal.resize(vertices);
        values.normals.Reserve(values.normals.Size() + vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            if (v + kLookAhead < vertices) {
                const aiVector3D ahead = instance.Normal(v + kLookAhead);
                values.normals.Prefetch(DistinctVectors::BitsOf(ahead.x, ahead.y, ahead.z));
            }
            values.normal[v] = Numbered("vn", instance.Normal(v), 3, values.normals, out);
        }
    }
    if (MaterialOf(mesh) < names.size()) {
        out.Text("usemtl " + names[MaterialOf(mesh)] + "\n");
    }
    if (FaceCount(mesh) == 0) {
        for (std::size_t v = 0; v < vertices; ++v) {
            out.Char('p');
            PutCorner(static_cast<unsigned>(v), values, false, false, out);
            out.Char('\n');
        }
    }
    ForEachFace(mesh, [&](const FaceCorners& face) {
        if (face.count == 0) {
            return;
        }
        const bool polygon = face.count >= 3;
        out.Char(polygon ? 'f' : face.count == 2 ? 'l' : 'p');
        for (std::size_t i = 0; i < face.count; ++i) {
            // Lines and points carry no normals in OBJ.
            PutCorner(face.index[i], values, polygon && uvs, polygon && normals, out);
        }
        out.Char('\n');
    });
}

// Both kinds of scene, their materials in the library's form;
// `textureScene` holds the embedded textures, if any.
template <typename Scene>
void WriteAnyObj(const Scene& scene, const std::vector<const aiMaterial*>& materials,
                 const aiScene* textureScene, const std::string& materialLibraryName, ByteSink& obj,
                 ByteSink& mtl, const EmbeddedTextureWriter& textures) {
    const std::vector<std::string> names = MaterialNames(materials);
    const std::string stem = materialLibraryName.substr(0, materialLibraryName.rfind('.'));
    WriteMaterials(materials, names, textureScene, stem, textures, mtl);
    SinkBuffer out(obj);
    out.Text("mtllib " + materialLibraryName + "\n");
    ObjValues values;
    unsigned number = 0;
    for (const auto& instance : Instances(scene)) {
        WriteMesh(instance, number++, names, values, out);
    }
    out.Flush();
}

void CheckMaterialLibraryName(const std::string& materialLibraryName) {
    const std::string why = WhyNotAnObjFileName(materialLibraryName);
    if (!why.empty()) {
        throw std::runtime_error("the material library " + QuotedForMessage(materialLibraryName) +
                                 " cannot be named in the .obj file: " + why +
                                 "; choose a file name without blanks, \"#\" or line breaks.");
    }
}

}  // namespace

void WriteObj(const aiScene& scene, const std::string& materialLibraryName, ByteSink& obj,
              ByteSink& mtl, const EmbeddedTextureWriter& textures) {
    CheckMaterialLibraryName(materialLibraryName);
    const std::vector<const aiMaterial*> materials(scene.mMaterials,
                                                   scene.mMaterials + scene.mNumMaterials);
    WriteAnyObj(scene, materials, &scene, materialLibraryName, obj, mtl, textures);
}

void WriteObj(const CompactScene& scene, const std::string& layoutExtension,
              const std::string& materialLibraryName, ByteSink& obj, ByteSink& mtl,
              const EmbeddedTextureWriter& textures) {
    CheckMaterialLibraryName(materialLibraryName);
    const std::vector<std::unique_ptr<aiMaterial>> made =
        LibraryMaterialsOfCompact(scene, layoutExtension);
    std::vector<const aiMaterial*> materials;
    materials.reserve(made.size());
    for (const std::unique_ptr<aiMaterial>& material : made) {
        materials.push_back(material.get());
    }
    WriteAnyObj(scene, materials, nullptr, materialLibraryName, obj, mtl, textures);
}

}  // namespace TavoHost
