#include "ObjWriter.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DistinctVectors.h"
#include "MeshInstances.h"
#include "ObjNames.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// Every material gets a name of its own, its given one where it has one
// that no earlier material took.
std::vector<std::string> MaterialNames(const aiScene& scene) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        std::string name = ObjWord(scene.mMaterials[m]->GetName().C_Str());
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
// takes it, a path to a file stays as it is.
std::string TextureFileName(const aiScene& scene, const char* path, const std::string& stem,
                            const EmbeddedTextureWriter& textures, std::set<int>& written) {
    const auto [embedded, index] = scene.GetEmbeddedTextureAndIndex(path);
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

void WriteMaterials(const aiScene& scene, const std::vector<std::string>& names,
                    const std::string& stem, const EmbeddedTextureWriter& textures,
                    ByteSink& sink) {
    SinkBuffer out(sink);
    std::set<int> written;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial& material = *scene.mMaterials[m];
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

void WriteMesh(const MeshInstance& instance, unsigned number, const std::vector<std::string>& names,
               ObjValues& values, SinkBuffer& out) {
    const aiMesh& mesh = *instance.mesh;
    std::string name = ObjWord(mesh.mName.C_Str());
    out.Text("o " + (name.empty() ? "mesh_" + std::to_string(number) : name) + "\n");
    values.position.resize(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        values.position[v] = Numbered("v", instance.Position(v), 3, values.positions, out);
    }
    const bool uvs = mesh.HasTextureCoords(0);
    if (uvs) {
        const unsigned components = mesh.mNumUVComponents[0] == 3 ? 3 : 2;
        values.uv.resize(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            values.uv[v] = Numbered("vt", mesh.mTextureCoords[0][v], components, values.uvs, out);
        }
    }
    const bool normals = mesh.HasNormals();
    if (normals) {
        values.normal.resize(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            values.normal[v] = Numbered("vn", instance.Normal(v), 3, values.normals, out);
        }
    }
    if (mesh.mMaterialIndex < names.size()) {
        out.Text("usemtl " + names[mesh.mMaterialIndex] + "\n");
    }
    if (mesh.mNumFaces == 0) {
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            out.Char('p');
            PutCorner(v, values, false, false, out);
            out.Char('\n');
        }
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 0) {
            continue;
        }
        const bool polygon = face.mNumIndices >= 3;
        out.Char(polygon ? 'f' : face.mNumIndices == 2 ? 'l' : 'p');
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            // Lines and points carry no normals in OBJ.
            PutCorner(face.mIndices[i], values, polygon && uvs, polygon && normals, out);
        }
        out.Char('\n');
    }
}

}  // namespace

void WriteObj(const aiScene& scene, const std::string& materialLibraryName, ByteSink& obj,
              ByteSink& mtl, const EmbeddedTextureWriter& textures) {
    const std::string why = WhyNotAnObjFileName(materialLibraryName);
    if (!why.empty()) {
        throw std::runtime_error("the material library " + QuotedForMessage(materialLibraryName) +
                                 " cannot be named in the .obj file: " + why +
                                 "; choose a file name without blanks, \"#\" or line breaks.");
    }
    const std::vector<std::string> names = MaterialNames(scene);
    const std::string stem = materialLibraryName.substr(0, materialLibraryName.rfind('.'));
    WriteMaterials(scene, names, stem, textures, mtl);
    SinkBuffer out(obj);
    out.Text("mtllib " + materialLibraryName + "\n");
    ObjValues values;
    unsigned number = 0;
    for (const MeshInstance& instance : MeshInstances(scene)) {
        WriteMesh(instance, number++, names, values, out);
    }
    out.Flush();
}

}  // namespace TavoHost
