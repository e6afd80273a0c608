#include "GltfWriter.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "JsonText.h"
#include "MeshInstances.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// glTF's numbers for component types, primitive modes and buffer targets.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kPoints = 0;
constexpr int kLines = 1;
constexpr int kTriangles = 4;
constexpr int kVertexData = 34962;
constexpr int kIndexData = 34963;

// What a range of the binary buffer holds: an array of a mesh (`item`), or
// an embedded image (`item` is the texture's index in the scene).
enum class Piece { Positions, Normals, Colours, Uvs, Triangles, Lines, Points, Image };

// A range of the binary buffer, a buffer view of its own; every view starts
// at a multiple of 4.
struct BufferPiece {
    Piece kind;
    unsigned item;
    std::uint64_t offset;
    std::uint64_t length;  // without the padding to 4
};

enum class NormalForm { AsHeld, Normalised, None };

// What a mesh's primitives are made of: the indices of its accessors (-1:
// none) and how many indices of each kind.
struct MeshPart {
    int positions = -1;
    int normals = -1;
    int colours = -1;
    int uvs = -1;
    int triangles = -1;
    int lines = -1;
    int points = -1;
    std::uint64_t triangleIndices = 0;
    std::uint64_t lineIndices = 0;
    std::uint64_t pointIndices = 0;
    bool wideIndices = false;
    NormalForm normalForm = NormalForm::AsHeld;
    bool clampColours = false;
    aiVector3D min;
    aiVector3D max;
};

struct Accessor {
    unsigned view;
    int componentType;
    std::uint64_t count;
    const char* type;
    const MeshPart* bounds;  // POSITION's, or null
};

struct Image {
    std::string uri;  // or, for an embedded image:
    int view = -1;
    std::string mimeType;
};

struct GltfLayout {
    std::vector<BufferPiece> pieces;
    std::vector<Accessor> accessors;
    std::vector<MeshPart> meshes;  // one per mesh of the scene
    std::vector<Image> images;
    std::vector<int> materialImage;  // per material, -1: no texture
    std::uint64_t bufferLength = 0;
};

float Unit(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

std::uint64_t Padded(std::uint64_t length) {
    return (length + 3) / 4 * 4;
}

std::string Quoted(const aiString& name) {
    return "\"" + ValidUtf8(name.C_Str()) + "\"";
}

// Refuses what glTF cannot hold, naming the first value of the mesh that is
// not finite.
void ExpectFinite(const aiMesh& mesh, unsigned m, const float* values, unsigned components,
                  unsigned stride, const char* what) {
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        for (unsigned c = 0; c < components; ++c) {
            if (!std::isfinite(values[std::size_t(v) * stride + c])) {
                throw std::runtime_error(
                    "glTF files hold finite numbers only, and the " + std::string(what) +
                    " of vertex " + std::to_string(v) + " of mesh " + std::to_string(m) +
                    (mesh.mName.length != 0 ? " " + Quoted(mesh.mName) : std::string()) +
                    " is not finite.");
            }
        }
    }
}

// glTF's normals are of unit length (the validator allows 5e-4 of it). A
// mesh's normals that all are go as they are, to the bit; where one is not,
// every one is written normalised; where one is of no length or too short
// to say a direction, the mesh goes without normals, as a reader would make
// them anyway.
NormalForm NormalFormOf(const aiMesh& mesh) {
    NormalForm form = NormalForm::AsHeld;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& normal = mesh.mNormals[v];
        const double length = std::sqrt(double(normal.x) * normal.x + double(normal.y) * normal.y +
                                        double(normal.z) * normal.z);
        if (!(length > 1e-20)) {
            return NormalForm::None;
        }
        if (std::abs(length - 1) > 1e-4) {
            form = NormalForm::Normalised;
        }
    }
    return form;
}

void Bounds(const aiMesh& mesh, MeshPart& part) {
    part.min = part.max = mesh.mVertices[0];
    for (unsigned v = 1; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        for (unsigned a = 0; a < 3; ++a) {
            part.min[a] = std::min(part.min[a], p[a]);
            part.max[a] = std::max(part.max[a], p[a]);
        }
    }
}

class LayoutBuilder {
  public:
    explicit LayoutBuilder(GltfLayout& layout) : layout_(layout) {}

    int Add(Piece kind, unsigned item, std::uint64_t length, int componentType, std::uint64_t count,
            const char* type, const MeshPart* bounds = nullptr) {
        const unsigned view = AddView(kind, item, length);
        layout_.accessors.push_back({view, componentType, count, type, bounds});
        return static_cast<int>(layout_.accessors.size() - 1);
    }

    unsigned AddView(Piece kind, unsigned item, std::uint64_t length) {
        layout_.pieces.push_back({kind, item, layout_.bufferLength, length});
        layout_.bufferLength += Padded(length);
        return static_cast<unsigned>(layout_.pieces.size() - 1);
    }

  private:
    GltfLayout& layout_;
};

void LayOutMesh(const aiMesh& mesh, unsigned m, LayoutBuilder& builder, MeshPart& part) {
    const std::uint64_t n = mesh.mNumVertices;
    ExpectFinite(mesh, m, &mesh.mVertices[0].x, 3, 3, "position");
    Bounds(mesh, part);
    part.positions = builder.Add(Piece::Positions, m, 12 * n, kFloat, n, "VEC3", &part);
    if (mesh.HasNormals()) {
        ExpectFinite(mesh, m, &mesh.mNormals[0].x, 3, 3, "normal");
        part.normalForm = NormalFormOf(mesh);
        if (part.normalForm != NormalForm::None) {
            part.normals = builder.Add(Piece::Normals, m, 12 * n, kFloat, n, "VEC3");
        }
    }
    if (mesh.HasVertexColors(0)) {
        ExpectFinite(mesh, m, &mesh.mColors[0][0].r, 4, 4, "colour");
        // glTF's colours lie between 0 and 1; where one of the mesh's does
        // not, every channel is clamped to that range as it is written.
        const float* channels = &mesh.mColors[0][0].r;
        for (std::size_t c = 0; c < 4 * n && !part.clampColours; ++c) {
            part.clampColours = !(channels[c] >= 0 && channels[c] <= 1);
        }
        part.colours = builder.Add(Piece::Colours, m, 16 * n, kFloat, n, "VEC4");
    }
    if (mesh.HasTextureCoords(0)) {
        ExpectFinite(mesh, m, &mesh.mTextureCoords[0][0].x, 2, 3, "texture coordinate");
        part.uvs = builder.Add(Piece::Uvs, m, 8 * n, kFloat, n, "VEC2");
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const unsigned corners = mesh.mFaces[f].mNumIndices;
        if (corners >= 3) {
            part.triangleIndices += 3 * std::uint64_t(corners - 2);
        } else if (corners == 2) {
            part.lineIndices += 2;
        } else if (corners == 1) {
            part.pointIndices += 1;
        }
    }
    // The largest value of an index type means a restart, which glTF forbids.
    part.wideIndices = n > 0xffff;
    const int type = part.wideIndices ? kUnsignedInt : kUnsignedShort;
    const std::uint64_t size = part.wideIndices ? 4 : 2;
    if (part.triangleIndices != 0) {
        part.triangles = builder.Add(Piece::Triangles, m, size * part.triangleIndices, type,
                                     part.triangleIndices, "SCALAR");
    }
    if (part.lineIndices != 0) {
        part.lines =
            builder.Add(Piece::Lines, m, size * part.lineIndices, type, part.lineIndices, "SCALAR");
    }
    if (part.pointIndices != 0) {
        part.points = builder.Add(Piece::Points, m, size * part.pointIndices, type,
                                  part.pointIndices, "SCALAR");
    }
}

// The image type of an embedded texture that glTF takes, or empty.
std::string MimeType(const aiTexture& texture) {
    if (texture.mHeight != 0) {
        return std::string();
    }
    const std::string hint = texture.achFormatHint;
    if (hint == "png") {
        return "image/png";
    }
    if (hint == "jpg" || hint == "jpeg") {
        return "image/jpeg";
    }
    return std::string();
}

// The texture a material's base colour takes, as an image of the layout.
int MaterialImage(const aiScene& scene, const aiMaterial& material, LayoutBuilder& builder,
                  GltfLayout& layout, std::map<std::string, int>& images) {
    aiString path;
    if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
        material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) {
        return -1;
    }
    const std::string name = path.C_Str();
    if (name.empty()) {
        return -1;
    }
    const auto known = images.find(name);
    if (known != images.end()) {
        return known->second;
    }
    Image image;
    const auto [embedded, index] = scene.GetEmbeddedTextureAndIndex(name.c_str());
    if (embedded != nullptr) {
        image.mimeType = MimeType(*embedded);
        if (image.mimeType.empty() || embedded->mWidth == 0) {
            return -1;
        }
        image.view =
            static_cast<int>(builder.AddView(Piece::Image, unsigned(index), embedded->mWidth));
    } else if (name[0] == '*') {
        return -1;  // names an embedded texture the scene does not hold
    } else {
        image.uri = FileNameUri(name);
    }
    layout.images.push_back(image);
    return images[name] = static_cast<int>(layout.images.size() - 1);
}

GltfLayout LayOut(const aiScene& scene) {
    GltfLayout layout;
    LayoutBuilder builder(layout);
    layout.meshes.resize(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m]->mNumVertices != 0) {
            LayOutMesh(*scene.mMeshes[m], m, builder, layout.meshes[m]);
        }
    }
    std::map<std::string, int> images;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        layout.materialImage.push_back(
            MaterialImage(scene, *scene.mMaterials[m], builder, layout, images));
    }
    // glTF counts bytes with 32 bits at most in a .glb, and so do readers.
    if (layout.bufferLength > std::numeric_limits<std::uint32_t>::max() - 4096) {
        throw std::length_error("the scene's data is too large for a glTF buffer");
    }
    return layout;
}

// --- The JSON part ---

// The nodes in the order they are numbered: depth first from the root.
struct NodeList {
    std::vector<const aiNode*> nodes;
    std::vector<int> mesh;                         // the glTF mesh of each node, or -1
    std::vector<std::vector<unsigned>> meshLists;  // each glTF mesh's scene meshes
};

void ListNodes(const aiScene& scene, const aiNode& node, NodeList& list,
               std::map<std::vector<unsigned>, int>& meshOfList, unsigned depth) {
    if (depth > 10000) {
        throw std::runtime_error("the node tree is too deep for a glTF file");
    }
    std::vector<unsigned> meshes;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned m = node.mMeshes[i];
        if (m < scene.mNumMeshes && scene.mMeshes[m]->mNumVertices != 0) {
            meshes.push_back(m);
        }
    }
    int mesh = -1;
    if (!meshes.empty()) {
        const auto found = meshOfList.find(meshes);
        if (found != meshOfList.end()) {
            mesh = found->second;
        } else {
            mesh = static_cast<int>(list.meshLists.size());
            meshOfList[meshes] = mesh;
            list.meshLists.push_back(meshes);
        }
    }
    list.nodes.push_back(&node);
    list.mesh.push_back(mesh);
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        ListNodes(scene, *node.mChildren[c], list, meshOfList, depth + 1);
    }
}

void PutVector(JsonText& json, const aiVector3D& v) {
    json.BeginArray();
    json.Number(v.x);
    json.Number(v.y);
    json.Number(v.z);
    json.EndArray();
}

void PutNodes(const NodeList& list, JsonText& json) {
    json.Key("nodes");
    json.BeginArray();
    std::map<const aiNode*, std::size_t> number;
    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        number[list.nodes[i]] = i;
    }
    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        const aiNode& node = *list.nodes[i];
        json.BeginObject();
        if (node.mName.length != 0) {
            json.Key("name");
            json.String(node.mName.C_Str());
        }
        if (list.mesh[i] >= 0) {
            json.Key("mesh");
            json.Number(list.mesh[i]);
        }
        if (!IsExactIdentity(node.mTransformation)) {
            const aiMatrix4x4& t = node.mTransformation;
            for (unsigned r = 0; r < 4; ++r) {
                for (unsigned c = 0; c < 4; ++c) {
                    if (!std::isfinite(t[r][c])) {
                        throw std::runtime_error(
                            "glTF files hold finite numbers only, and the transform of the "
                            "node " +
                            Quoted(node.mName) + " is not finite.");
                    }
                }
            }
            json.Key("matrix");
            json.BeginArray();
            // glTF lists a matrix by columns. Its last row must be 0 0 0 1;
            // the scene's, which a few files make 0.99999994 or so, places
            // nothing (aiMatrix4x4 * aiVector3D does not look at it).
            for (unsigned c = 0; c < 4; ++c) {
                for (unsigned r = 0; r < 3; ++r) {
                    json.Number(t[r][c]);
                }
                json.Number(c == 3 ? 1 : 0);
            }
            json.EndArray();
        }
        if (node.mNumChildren != 0) {
            json.Key("children");
            json.BeginArray();
            for (unsigned c = 0; c < node.mNumChildren; ++c) {
                json.Number(std::uint64_t(number.at(node.mChildren[c])));
            }
            json.EndArray();
        }
        json.EndObject();
    }
    json.EndArray();
}

void PutPrimitive(const MeshPart& part, int mode, int indices, int material, JsonText& json) {
    json.BeginObject();
    json.Key("attributes");
    json.BeginObject();
    json.Key("POSITION");
    json.Number(part.positions);
    for (const auto& [name, accessor] :
         {std::make_pair("NORMAL", part.normals), std::make_pair("COLOR_0", part.colours),
          std::make_pair("TEXCOORD_0", part.uvs)}) {
        if (accessor >= 0) {
            json.Key(name);
            json.Number(accessor);
        }
    }
    json.EndObject();
    if (indices >= 0) {
        json.Key("indices");
        json.Number(indices);
    }
    if (material >= 0) {
        json.Key("material");
        json.Number(material);
    }
    json.Key("mode");
    json.Number(mode);
    json.EndObject();
}

// A textured material on a mesh without texture coordinates is invalid in
// glTF: such a mesh gets a copy of its material without the texture, listed
// after the scene's materials. The copies made, in order of their numbers.
struct UntexturedCopies {
    std::vector<unsigned> of;  // the scene's material of each copy
    std::map<unsigned, int> number;

    int For(unsigned material, unsigned materials) {
        const auto found = number.find(material);
        if (found != number.end()) {
            return found->second;
        }
        of.push_back(material);
        return number[material] = static_cast<int>(materials + of.size() - 1);
    }
};

void PutMeshes(const aiScene& scene, const GltfLayout& layout, const NodeList& list,
               UntexturedCopies& copies, JsonText& json) {
    json.Key("meshes");
    json.BeginArray();
    for (const std::vector<unsigned>& meshes : list.meshLists) {
        json.BeginObject();
        if (meshes.size() == 1 && scene.mMeshes[meshes[0]]->mName.length != 0) {
            json.Key("name");
            json.String(scene.mMeshes[meshes[0]]->mName.C_Str());
        }
        json.Key("primitives");
        json.BeginArray();
        for (const unsigned m : meshes) {
            const aiMesh& mesh = *scene.mMeshes[m];
            const MeshPart& part = layout.meshes[m];
            int material = -1;
            if (mesh.mMaterialIndex < scene.mNumMaterials) {
                material = layout.materialImage[mesh.mMaterialIndex] >= 0 && part.uvs < 0
                               ? copies.For(mesh.mMaterialIndex, scene.mNumMaterials)
                               : int(mesh.mMaterialIndex);
            }
            if (mesh.mNumFaces == 0) {
                PutPrimitive(part, kPoints, -1, material, json);
            }
            for (const auto& [mode, indices] :
                 {std::make_pair(kTriangles, part.triangles), std::make_pair(kLines, part.lines),
                  std::make_pair(kPoints, part.points)}) {
                if (indices >= 0) {
                    PutPrimitive(part, mode, indices, material, json);
                }
            }
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

void PutBuffers(const GltfLayout& layout, const std::string* binUri, JsonText& json) {
    json.Key("accessors");
    json.BeginArray();
    for (const Accessor& accessor : layout.accessors) {
        json.BeginObject();
        json.Key("bufferView");
        json.Number(accessor.view);
        json.Key("componentType");
        json.Number(accessor.componentType);
        json.Key("count");
        json.Number(accessor.count);
        json.Key("type");
        json.String(accessor.type);
        if (accessor.bounds != nullptr) {
            json.Key("min");
            PutVector(json, accessor.bounds->min);
            json.Key("max");
            PutVector(json, accessor.bounds->max);
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("bufferViews");
    json.BeginArray();
    for (const BufferPiece& piece : layout.pieces) {
        json.BeginObject();
        json.Key("buffer");
        json.Number(0);
        if (piece.offset != 0) {
            json.Key("byteOffset");
            json.Number(piece.offset);
        }
        json.Key("byteLength");
        json.Number(piece.length);
        if (piece.kind != Piece::Image) {
            json.Key("target");
            const bool indices = piece.kind == Piece::Triangles || piece.kind == Piece::Lines ||
                                 piece.kind == Piece::Points;
            json.Number(indices ? kIndexData : kVertexData);
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("buffers");
    json.BeginArray();
    json.BeginObject();
    json.Key("byteLength");
    json.Number(layout.bufferLength);
    if (binUri != nullptr) {
        json.Key("uri");
        json.String(*binUri);
    }
    json.EndObject();
    json.EndArray();
}

void PutMaterial(const aiMaterial& material, int image, JsonText& json) {
    json.BeginObject();
    aiString name;
    if (material.Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length != 0) {
        json.Key("name");
        json.String(name.C_Str());
    }
    json.Key("pbrMetallicRoughness");
    json.BeginObject();
    aiColor4D colour;
    bool coloured = material.Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS;
    if (!coloured && material.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
        coloured = true;
        float opacity = 1;
        if (material.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) {
            colour.a = opacity;
        }
    }
    // glTF's factors lie between 0 and 1; one that is not a number is left
    // out.
    const auto finite = [](std::initializer_list<float> values) {
        for (const float value : values) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
        return true;
    };
    if (coloured && finite({colour.r, colour.g, colour.b, colour.a})) {
        json.Key("baseColorFactor");
        json.BeginArray();
        for (const float channel : {colour.r, colour.g, colour.b, colour.a}) {
            json.Number(Unit(channel));
        }
        json.EndArray();
    }
    if (image >= 0) {
        json.Key("baseColorTexture");
        json.BeginObject();
        json.Key("index");
        json.Number(image);
        json.EndObject();
    }
    // A material of a diffuse colour is no metal; glTF's default is.
    float metallic = 0;
    material.Get(AI_MATKEY_METALLIC_FACTOR, metallic);
    json.Key("metallicFactor");
    json.Number(finite({metallic}) ? Unit(metallic) : 0.0f);
    float roughness = 1;
    if (material.Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS && finite({roughness})) {
        json.Key("roughnessFactor");
        json.Number(Unit(roughness));
    }
    json.EndObject();
    json.EndObject();
}

void PutMaterials(const aiScene& scene, const GltfLayout& layout, const UntexturedCopies& copies,
                  JsonText& json) {
    if (scene.mNumMaterials != 0) {
        json.Key("materials");
        json.BeginArray();
        for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
            PutMaterial(*scene.mMaterials[m], layout.materialImage[m], json);
        }
        for (const unsigned m : copies.of) {
            PutMaterial(*scene.mMaterials[m], -1, json);
        }
        json.EndArray();
    }
    if (layout.images.empty()) {
        return;
    }
    // One texture per image, of the image's own number.
    json.Key("textures");
    json.BeginArray();
    for (std::size_t i = 0; i < layout.images.size(); ++i) {
        json.BeginObject();
        json.Key("source");
        json.Number(std::uint64_t(i));
        json.EndObject();
    }
    json.EndArray();
    json.Key("images");
    json.BeginArray();
    for (const Image& image : layout.images) {
        json.BeginObject();
        if (image.view >= 0) {
            json.Key("bufferView");
            json.Number(image.view);
            json.Key("mimeType");
            json.String(image.mimeType);
        } else {
            json.Key("uri");
            json.String(image.uri);
        }
        json.EndObject();
    }
    json.EndArray();
}

std::string JsonPart(const aiScene& scene, const GltfLayout& layout, const std::string* binUri) {
    NodeList list;
    std::map<std::vector<unsigned>, int> meshOfList;
    if (scene.mRootNode != nullptr) {
        ListNodes(scene, *scene.mRootNode, list, meshOfList, 0);
    }
    JsonText json;
    json.BeginObject();
    json.Key("asset");
    json.BeginObject();
    json.Key("version");
    json.String("2.0");
    json.Key("generator");
    json.String("tavo");
    json.EndObject();
    if (!list.nodes.empty()) {
        json.Key("scene");
        json.Number(0);
        json.Key("scenes");
        json.BeginArray();
        json.BeginObject();
        json.Key("nodes");
        json.BeginArray();
        json.Number(0);
        json.EndArray();
        json.EndObject();
        json.EndArray();
        PutNodes(list, json);
    }
    UntexturedCopies copies;
    if (!list.meshLists.empty()) {
        PutMeshes(scene, layout, list, copies, json);
    }
    if (layout.bufferLength != 0) {
        PutBuffers(layout, binUri, json);
    }
    PutMaterials(scene, layout, copies, json);
    json.EndObject();
    return json.Text();
}

// --- The binary part ---

bool HostIsLittleEndian() {
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

void PutFloats(const float* values, std::size_t count, SinkBuffer& out) {
    if (HostIsLittleEndian()) {
        out.Bytes(values, count * sizeof(float));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out.LittleEndian(values[i]);
    }
}

class IndexWriter {
  public:
    IndexWriter(bool wide, SinkBuffer& out) : wide_(wide), out_(out) {}
    void operator()(unsigned index) {
        if (wide_) {
            out_.LittleEndian(std::uint32_t(index));
        } else {
            out_.LittleEndian(static_cast<std::uint16_t>(index));
        }
    }

  private:
    bool wide_;
    SinkBuffer& out_;
};

void PutIndices(const aiMesh& mesh, Piece kind, bool wide, SinkBuffer& out) {
    IndexWriter put(wide, out);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const unsigned corners = face.mNumIndices;
        if (kind == Piece::Triangles && corners >= 3) {
            for (unsigned i = 2; i < corners; ++i) {
                put(face.mIndices[0]);
                put(face.mIndices[i - 1]);
                put(face.mIndices[i]);
            }
        } else if ((kind == Piece::Lines && corners == 2) ||
                   (kind == Piece::Points && corners == 1)) {
            for (unsigned i = 0; i < corners; ++i) {
                put(face.mIndices[i]);
            }
        }
    }
}

void PutPiece(const aiScene& scene, const GltfLayout& layout, const BufferPiece& piece,
              SinkBuffer& out) {
    if (piece.kind == Piece::Image) {
        out.Bytes(scene.mTextures[piece.item]->pcData, piece.length);
        return;
    }
    const aiMesh& mesh = *scene.mMeshes[piece.item];
    const std::size_t n = mesh.mNumVertices;
    switch (piece.kind) {
        case Piece::Positions:
            PutFloats(&mesh.mVertices[0].x, 3 * n, out);
            break;
        case Piece::Normals:
            if (layout.meshes[piece.item].normalForm == NormalForm::AsHeld) {
                PutFloats(&mesh.mNormals[0].x, 3 * n, out);
                break;
            }
            for (std::size_t v = 0; v < n; ++v) {
                const aiVector3D& normal = mesh.mNormals[v];
                const double length =
                    std::sqrt(double(normal.x) * normal.x + double(normal.y) * normal.y +
                              double(normal.z) * normal.z);
                for (const float c : {normal.x, normal.y, normal.z}) {
                    out.LittleEndian(static_cast<float>(c / length));
                }
            }
            break;
        case Piece::Colours:
            if (!layout.meshes[piece.item].clampColours) {
                PutFloats(&mesh.mColors[0][0].r, 4 * n, out);
                break;
            }
            for (std::size_t c = 0; c < 4 * n; ++c) {
                out.LittleEndian(Unit((&mesh.mColors[0][0].r)[c]));
            }
            break;
        case Piece::Uvs:
            // glTF's v runs down the image, the scene's up.
            for (std::size_t v = 0; v < n; ++v) {
                out.LittleEndian(mesh.mTextureCoords[0][v].x);
                out.LittleEndian(1 - mesh.mTextureCoords[0][v].y);
            }
            break;
        default:
            PutIndices(mesh, piece.kind, layout.meshes[piece.item].wideIndices, out);
            break;
    }
}

void PutBinary(const aiScene& scene, const GltfLayout& layout, SinkBuffer& out) {
    static const char kZeros[4] = {};
    for (const BufferPiece& piece : layout.pieces) {
        PutPiece(scene, layout, piece, out);
        out.Bytes(kZeros, Padded(piece.length) - piece.length);
    }
}

}  // namespace

std::string FileNameUri(const std::string& fileName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        // Unreserved characters, sub-delimiters, ':', '@' and '/' stand
        // for themselves in a path.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

void WriteGltf(const aiScene& scene, const std::string& binFileName, ByteSink& json,
               ByteSink& bin) {
    const GltfLayout layout = LayOut(scene);
    const std::string binUri = FileNameUri(binFileName);
    const std::string text = JsonPart(scene, layout, &binUri);
    json.Write(text.data(), text.size());
    if (layout.bufferLength != 0) {
        SinkBuffer out(bin);
        PutBinary(scene, layout, out);
        out.Flush();
    }
}

void WriteGlb(const aiScene& scene, ByteSink& sink) {
    const GltfLayout layout = LayOut(scene);
    std::string text = JsonPart(scene, layout, nullptr);
    // Each chunk is padded to 4 bytes, the JSON with spaces.
    text.append(Padded(text.size()) - text.size(), ' ');
    const std::uint64_t binChunk = layout.bufferLength == 0 ? 0 : 8 + layout.bufferLength;
    const std::uint64_t total = 12 + 8 + text.size() + binChunk;
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("the scene is too large for a .glb file");
    }
    SinkBuffer out(sink);
    out.Text("glTF");
    out.LittleEndian(std::uint32_t(2));
    out.LittleEndian(std::uint32_t(total));
    out.LittleEndian(std::uint32_t(text.size()));
    out.Text("JSON");
    out.Text(text);
    if (binChunk != 0) {
        out.LittleEndian(std::uint32_t(layout.bufferLength));
        out.Text(std::string_view("BIN\0", 4));
        PutBinary(scene, layout, out);
    }
    out.Flush();
}

bool NeedsLibraryGltfWriter(const aiScene& scene) {
    if (scene.mNumAnimations != 0) {
        return true;
    }
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m]->mNumBones != 0 || scene.mMeshes[m]->mNumAnimMeshes != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace TavoHost
