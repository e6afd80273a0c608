/*
 * Writes a scene as glTF 2.0, either as a JSON text with a separate binary buffer or as one .glb
 * that holds both. LayOut first checks the values and gives each array and embedded image its
 * range of the buffer, JsonPart then describes these ranges, and PutBinary writes them in the same
 * order. The GltfLayout ties the steps together: lengths are fixed before a byte is written, so
 * PutPiece must write exactly what was planned. Library and compact scenes share all this code
 * through view classes. What cannot be written is refused by an exception, thrown by the layout,
 * the JSON step or the size check before anything goes to a sink.
 */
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
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "JsonText.h"
#include "LibrarySceneFromCompact.h"
#include "MeshAccess.h"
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
    // Null for the arrays of a mesh, which PutPiece fetches through the scene view. The bytes
    // belong to the scene's texture, so the scene must outlive the layout.
    const void* image;     // an embedded image's bytes
};

// --- What the writer reads of a scene ---
//
// The writer walks the library's scene or a compact one through these views,
// so that the two give the same file: each holds the same arrays of floats
// (the library's vectors are packed), names as the library holds them
// (aiString, which a compact scene's names become in the library's scene)
// and materials as aiMaterials, which a compact scene's are made into as
// LibrarySceneFromCompact makes them.

class LibraryMeshView {
  public:
    // The view keeps a reference and copies nothing, so the mesh must outlive it.
    explicit LibraryMeshView(const aiMesh& mesh) : mesh_(mesh) {}
    // The library holds texture coordinates as vectors of three floats; the third is stepped over
    // and not written.
    static constexpr unsigned kUvStride = 3;

    std::size_t VertexCount() const { return mesh_.mNumVertices; }
    // Needs at least one vertex. LayOut plans no pieces for a mesh without vertices, so neither
    // the layout nor PutPiece asks for the positions of one.
    const float* Positions() const { return &mesh_.mVertices[0].x; }
    const float* Normals() const { return mesh_.HasNormals() ? &mesh_.mNormals[0].x : nullptr; }
    const float* Colours() const {
        return mesh_.HasVertexColors(0) ? &mesh_.mColors[0][0].r : nullptr;
    }
    // u and v of each vertex, kUvStride apart.
    const float* Uvs() const {
        return mesh_.HasTextureCoords(0) ? &mesh_.mTextureCoords[0][0].x : nullptr;
    }
    const aiString& Name() const { return mesh_.mName; }
    unsigned Material() const { return mesh_.mMaterialIndex; }
    std::size_t FaceCount() const { return mesh_.mNumFaces; }
    // The corners of a mesh of triangles alone as one array, or null: the
    // library's faces are arrays of their own.
    const std::uint32_t* TriangleCorners() const { return nullptr; }
    // `visit(corners, count)` for each face in order.
    template <class Visit>
    void ForEachFace(Visit visit) const {
        // The namespace must be spelled out, because the member of the same name hides the
        // function.
        TavoHost::ForEachFace(mesh_,
                              [&](const FaceCorners& face) { visit(face.index, face.count); });
    }

  private:
    const aiMesh& mesh_;
};

class CompactMeshView {
  public:
    explicit CompactMeshView(const CompactMesh& mesh) : mesh_(mesh) {}
    // Compact meshes hold u and v packed in pairs. The stride is the one difference between the
    // two views' arrays that the templates must allow for.
    static constexpr unsigned kUvStride = 2;

    std::size_t VertexCount() const { return mesh_.VertexCount(); }
    const float* Positions() const { return mesh_.positions.data(); }
    const float* Normals() const { return mesh_.normals.empty() ? nullptr : mesh_.normals.data(); }
    const float* Colours() const { return mesh_.colours.empty() ? nullptr : mesh_.colours.data(); }
    const float* Uvs() const {
        return mesh_.textureCoordinates.empty() ? nullptr : mesh_.textureCoordinates.data();
    }
    // Returned by value, since the aiString is made here. Callers bind it to a const reference,
    // which keeps it alive, and so the same code serves the library's view, which returns a
    // reference.
    aiString Name() const { return aiString(mesh_.name); }
    unsigned Material() const { return mesh_.material; }
    std::size_t FaceCount() const { return mesh_.FaceCount(); }
    // Non-null where all faces have three corners, so that PutIndices can copy the whole index
    // array at once. Meshes with faceSizes go face by face.
    const std::uint32_t* TriangleCorners() const {
        return mesh_.faceSizes.empty() && mesh_.cornersPerFace == 3 ? mesh_.indices.data()
                                                                    : nullptr;
    }
    template <class Visit>
    void ForEachFace(Visit visit) const {
        TavoHost::ForEachFace(mesh_,
                              [&](const FaceCorners& face) { visit(face.index, face.count); });
    }

  private:
    const CompactMesh& mesh_;
};

// Passes the walk straight on to the library's structures. A node is identified by its pointer,
// which also serves as the key in PutNodes' map.
class LibrarySceneView {
  public:
    using MeshView = LibraryMeshView;
    using Node = const aiNode*;

    explicit LibrarySceneView(const aiScene& scene) : scene_(scene) {}

    unsigned MeshCount() const { return scene_.mNumMeshes; }
    MeshView Mesh(unsigned m) const { return MeshView(*scene_.mMeshes[m]); }
    unsigned MaterialCount() const { return scene_.mNumMaterials; }
    const aiMaterial& Material(unsigned m) const { return *scene_.mMaterials[m]; }
    std::pair<const aiTexture*, int> EmbeddedTexture(const char* name) const {
        return scene_.GetEmbeddedTextureAndIndex(name);
    }

    bool HasNodes() const { return scene_.mRootNode != nullptr; }
    Node Root() const { return scene_.mRootNode; }
    const aiString& Name(Node node) const { return node->mName; }
    const aiMatrix4x4& Transform(Node node) const { return node->mTransformation; }
    unsigned MeshCount(Node node) const { return node->mNumMeshes; }
    unsigned MeshOf(Node node, unsigned i) const { return node->mMeshes[i]; }
    unsigned ChildCount(Node node) const { return node->mNumChildren; }
    Node Child(Node node, unsigned c) const { return node->mChildren[c]; }

  private:
    const aiScene& scene_;
};

class CompactSceneView {
  public:
    using MeshView = CompactMeshView;
    using Node = std::uint32_t;  // an index into the scene's nodes

    CompactSceneView(const CompactScene& scene, const std::string& layoutExtension)
        : scene_(scene),
          materials_(LibraryMaterialsOfCompact(scene, layoutExtension)),
          firstChild_(scene.nodes.size() + 1, 0) {
        // The children of each node, in the order of the nodes, which is
        // theirs: counted, then placed.
        for (std::size_t n = 1; n < scene.nodes.size(); ++n) {
            // Counts the children of node p in slot p + 1, so that the running sum below turns
            // counts into starts. If nodes 1, 2 and 3 have the parents 0, 0 and 1, the counts 0 2
            // 1 0 0 become the starts 0 2 3 3 3, and children_ becomes 1 2 3. Each parent must be
            // a valid node index; node 0 is the root and its parent is not looked at.
            ++firstChild_[std::size_t(scene.nodes[n].parent) + 1];
        }
        for (std::size_t n = 1; n < firstChild_.size(); ++n) {
            firstChild_[n] += firstChild_[n - 1];
        }
        // Each node but the root is a child once. The test keeps an empty scene from wrapping 0 -
        // 1 to a huge size.
        children_.resize(scene.nodes.size() > 0 ? scene.nodes.size() - 1 : 0);
        // A copy of the starts serves as the moving write position of each node; firstChild_
        // itself must stay as it is for ChildCount and Child.
        std::vector<std::uint32_t> placed(firstChild_.begin(), firstChild_.end() - 1);
        for (std::size_t n = 1; n < scene.nodes.size(); ++n) {
            children_[placed[std::size_t(scene.nodes[n].parent)]++] = std::uint32_t(n);
        }
    }

    unsigned MeshCount() const { return static_cast<unsigned>(scene_.meshes.size()); }
    MeshView Mesh(unsigned m) const { return MeshView(scene_.meshes[m]); }
    unsigned MaterialCount() const { return static_cast<unsigned>(materials_.size()); }
    const aiMaterial& Material(unsigned m) const { return *materials_[m]; }
    // A compact scene embeds no textures.
    std::pair<const aiTexture*, int> EmbeddedTexture(const char*) const { return {nullptr, -1}; }

    bool HasNodes() const { return !scene_.nodes.empty(); }
    Node Root() const { return 0; }
    aiString Name(Node node) const { return aiString(scene_.nodes[node].name); }
    aiMatrix4x4 Transform(Node node) const {
        // Both are row-major with column vectors.
        aiMatrix4x4 transform;
        // The 16 floats of the matrix lie in a row from a1 on, so they can be filled by index.
        float* cells = &transform.a1;
        for (int i = 0; i < 16; ++i) {
            cells[i] = scene_.nodes[node].transform[i];
        }
        return transform;
    }
    unsigned MeshCount(Node node) const {
        return static_cast<unsigned>(scene_.nodes[node].meshes.size());
    }
    unsigned MeshOf(Node node, unsigned i) const { return scene_.nodes[node].meshes[i]; }
    // The extra entry at the end of firstChild_ makes this work for the last node too.
    unsigned ChildCount(Node node) const { return firstChild_[node + 1] - firstChild_[node]; }
    Node Child(Node node, unsigned c) const { return children_[firstChild_[node] + c]; }

  private:
    const CompactScene& scene_;
    std::vector<std::unique_ptr<aiMaterial>> materials_;
    std::vector<std::uint32_t> firstChild_;  // into children_, per node and one past
    std::vector<std::uint32_t> children_;
};

// Chosen once per mesh by NormalFormOf and obeyed by PutPiece: the floats copied, each normal
// divided by its length, or no NORMAL attribute at all.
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
    // Counted in indices, not faces: a quad adds 6 here. They become the accessors' counts, and a
    // count of 0 makes no accessor.
    std::uint64_t triangleIndices = 0;
    std::uint64_t lineIndices = 0;
    std::uint64_t pointIndices = 0;
    // Whether indices take 32 bits instead of 16. The layout computes lengths from it and
    // PutIndices writes by it, so both must read this one flag.
    bool wideIndices = false;
    NormalForm normalForm = NormalForm::AsHeld;
    bool clampColours = false;
    // The bounds of the positions, which glTF requires on a POSITION accessor.
    aiVector3D min;
    aiVector3D max;
};

struct Accessor {
    unsigned view;
    int componentType;
    std::uint64_t count;
    const char* type;
    // Points into GltfLayout::meshes, so that vector must not be resized once accessors exist, and
    // the accessors must not outlive it.
    const MeshPart* bounds;  // POSITION's, or null
};

struct Image {
    std::string uri;  // or, for an embedded image:
    int view = -1;
    std::string mimeType;
};

// The arrays refer to each other by position, and the JSON uses the same positions as glTF's
// numbers: an accessor's view indexes pieces, a material's image indexes images. Entries may be
// appended but not reordered or removed.
struct GltfLayout {
    std::vector<BufferPiece> pieces;
    std::vector<Accessor> accessors;
    std::vector<MeshPart> meshes;  // one per mesh of the scene
    std::vector<Image> images;
    std::vector<int> materialImage;  // per material, -1: no texture
    // The sum of the padded lengths, and while laying out, the offset of the next piece.
    std::uint64_t bufferLength = 0;
};

// Clamps to the range 0 to 1: 1.5 gives 1 and -0.25 gives 0.
float Unit(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// Rounds up to a multiple of 4: 5 gives 8, while 0 and 8 stay as they are.
std::uint64_t Padded(std::uint64_t length) {
    return (length + 3) / 4 * 4;
}

std::string Quoted(const aiString& name) {
    return "\"" + ValidUtf8(name.C_Str()) + "\"";
}

// Refuses what glTF cannot hold, naming the first value of the mesh that is
// not finite.
template <class MeshView>
void ExpectFinite(const MeshView& mesh, unsigned m, const float* values, unsigned components,
                  unsigned stride, const char* what) {
    const std::size_t vertices = mesh.VertexCount();
    for (std::size_t v = 0; v < vertices; ++v) {
        for (unsigned c = 0; c < components; ++c) {
            // Looks at the first `components` of each `stride` floats, so a library texture
            // coordinate's third value, which is not written, cannot make the scene refused.
            if (!std::isfinite(values[std::size_t(v) * stride + c])) {
                throw std::runtime_error(
                    "glTF files hold finite numbers only, and the " + std::string(what) +
                    " of vertex " + std::to_string(v) + " of mesh " + std::to_string(m) +
                    (mesh.Name().length != 0 ? " " + Quoted(mesh.Name()) : std::string()) +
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
double Length(const float* v) {
    // Computed in double, because the squares of small floats vanish in single precision: 1e-30
    // squared is 1e-60, which a float cannot hold.
    return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}

NormalForm NormalFormOf(const float* normals, std::size_t vertices) {
    NormalForm form = NormalForm::AsHeld;
    for (std::size_t v = 0; v < vertices; ++v) {
        const double length = Length(normals + 3 * v);
        // One such normal decides for the whole mesh, even after an earlier one asked for
        // normalising, since dividing by a length near 0 gives no usable direction.
        if (!(length > 1e-20)) {
            return NormalForm::None;
        }
        // Stricter than the validator's limit: a length of 1.00005 leaves the normals as held, and
        // 1.01 has the whole mesh normalised.
        if (std::abs(length - 1) > 1e-4) {
            form = NormalForm::Normalised;
        }
    }
    return form;
}

void Bounds(const float* positions, std::size_t vertices, MeshPart& part) {
    // The first vertex starts both ends, so there must be one. The positions must have passed
    // ExpectFinite, since comparisons with NaN would make the result depend on the order of the
    // vertices.
    part.min = part.max = aiVector3D(positions[0], positions[1], positions[2]);
    for (std::size_t v = 1; v < vertices; ++v) {
        const float* p = positions + 3 * v;
        for (unsigned a = 0; a < 3; ++a) {
            part.min[a] = std::min(part.min[a], p[a]);
            part.max[a] = std::max(part.max[a], p[a]);
        }
    }
}

// Appends to the layout and hands back the position of the new entry, which is the number the JSON
// refers to it by.
class LayoutBuilder {
  public:
    explicit LayoutBuilder(GltfLayout& layout) : layout_(layout) {}

    int Add(Piece kind, unsigned item, std::uint64_t length, int componentType, std::uint64_t count,
            const char* type, const MeshPart* bounds = nullptr) {
        // Each accessor gets a view of its own, so the JSON needs no byte offset within a view.
        const unsigned view = AddView(kind, item, length);
        layout_.accessors.push_back({view, componentType, count, type, bounds});
        return static_cast<int>(layout_.accessors.size() - 1);
    }

    unsigned AddView(Piece kind, unsigned item, std::uint64_t length, const void* image = nullptr) {
        // The piece starts where the last one's padding ended: after a piece of 6 bytes at offset
        // 0 the next starts at 8. The piece keeps the 6 as its length, and PutBinary writes the 2
        // bytes between.
        layout_.pieces.push_back({kind, item, layout_.bufferLength, length, image});
        layout_.bufferLength += Padded(length);
        return static_cast<unsigned>(layout_.pieces.size() - 1);
    }

  private:
    GltfLayout& layout_;
};

// Plans the arrays of a mesh that has at least one vertex, and records in `part` how each is to be
// written. A mesh of 4 vertices and one quad, with positions alone, gets 48 bytes of positions and
// 6 indices of 2 bytes, 12 bytes in all.
template <class MeshView>
void LayOutMesh(const MeshView& mesh, unsigned m, LayoutBuilder& builder, MeshPart& part) {
    const std::uint64_t n = mesh.VertexCount();
    // Comes before Bounds, which relies on finite values.
    ExpectFinite(mesh, m, mesh.Positions(), 3, 3, "position");
    Bounds(mesh.Positions(), n, part);
    part.positions = builder.Add(Piece::Positions, m, 12 * n, kFloat, n, "VEC3", &part);
    if (const float* normals = mesh.Normals()) {
        ExpectFinite(mesh, m, normals, 3, 3, "normal");
        part.normalForm = NormalFormOf(normals, n);
        if (part.normalForm != NormalForm::None) {
            // For the form None the index stays -1, so that neither a piece nor an attribute is
            // made.
            part.normals = builder.Add(Piece::Normals, m, 12 * n, kFloat, n, "VEC3");
        }
    }
    if (const float* channels = mesh.Colours()) {
        ExpectFinite(mesh, m, channels, 4, 4, "colour");
        // glTF's colours lie between 0 and 1; where one of the mesh's does
        // not, every channel is clamped to that range as it is written.
        for (std::size_t c = 0; c < 4 * n && !part.clampColours; ++c) {
            part.clampColours = !(channels[c] >= 0 && channels[c] <= 1);
        }
        part.colours = builder.Add(Piece::Colours, m, 16 * n, kFloat, n, "VEC4");
    }
    if (const float* uvs = mesh.Uvs()) {
        ExpectFinite(mesh, m, uvs, 2, MeshView::kUvStride, "texture coordinate");
        part.uvs = builder.Add(Piece::Uvs, m, 8 * n, kFloat, n, "VEC2");
    }
    // Must count exactly what PutIndices later writes. A polygon is cut into corners - 2 triangles
    // of 3 indices: 6 for a quad, 9 for a pentagon. Faces without corners count for nothing in
    // both places.
    mesh.ForEachFace([&part](const unsigned*, std::size_t corners) {
        if (corners >= 3) {
            part.triangleIndices += 3 * std::uint64_t(corners - 2);
        } else if (corners == 2) {
            part.lineIndices += 2;
        } else if (corners == 1) {
            part.pointIndices += 1;
        }
    });
    // The largest value of an index type means a restart, which glTF forbids.
    part.wideIndices = n > 0xffff;
    // With 65535 vertices the largest index is 65534, which still fits below the forbidden 65535.
    // One vertex more would need 65535 itself, so such a mesh takes 32 bits.
    const int type = part.wideIndices ? kUnsignedInt : kUnsignedShort;
    const std::uint64_t size = part.wideIndices ? 4 : 2;
    // glTF has no accessors of zero elements, so a kind of face that the mesh lacks gets none, and
    // its -1 tells PutMeshes to leave the primitive out.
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
    // The library sets a height of 0 for a texture held as an encoded image file. Any other height
    // means raw texels, which glTF cannot embed.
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
template <class SceneView>
int MaterialImage(const SceneView& scene, const aiMaterial& material, LayoutBuilder& builder,
                  GltfLayout& layout, std::map<std::string, int>& images) {
    aiString path;
    // The base colour's texture is preferred; the diffuse one is asked for when there is none.
    if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
        material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) {
        return -1;
    }
    const std::string name = path.C_Str();
    if (name.empty()) {
        return -1;
    }
    // Materials that name the same texture share one image. Names that gave no image are not
    // remembered and are looked up again for the next material.
    const auto known = images.find(name);
    if (known != images.end()) {
        return known->second;
    }
    Image image;
    const auto [embedded, index] = scene.EmbeddedTexture(name.c_str());
    if (embedded != nullptr) {
        image.mimeType = MimeType(*embedded);
        // For an encoded texture mWidth is its size in bytes, which is also the length of the
        // piece below. A texture of another type or without bytes is dropped, and the material is
        // written without it.
        if (image.mimeType.empty() || embedded->mWidth == 0) {
            return -1;
        }
        image.view = static_cast<int>(
            builder.AddView(Piece::Image, unsigned(index), embedded->mWidth, embedded->pcData));
    } else if (name[0] == '*') {
        return -1;  // names an embedded texture the scene does not hold
    } else {
        // A texture that is not embedded is referred to by its name, escaped as a URI: "wood
        // 1.png" becomes "wood%201.png". The file itself is neither copied nor looked for here.
        image.uri = FileNameUri(name);
    }
    layout.images.push_back(image);
    // The number returned serves as the texture's number as well, because PutMaterials writes one
    // texture per image in the same order.
    return images[name] = static_cast<int>(layout.images.size() - 1);
}

template <class SceneView>
GltfLayout LayOut(const SceneView& scene) {
    GltfLayout layout;
    LayoutBuilder builder(layout);
    // Sized once, before the first accessor takes a pointer to a part's bounds; growing it later
    // would leave those pointers dangling.
    layout.meshes.resize(scene.MeshCount());
    for (unsigned m = 0; m < scene.MeshCount(); ++m) {
        const typename SceneView::MeshView mesh = scene.Mesh(m);
        // A mesh without vertices keeps its default part, so that layout.meshes can still be
        // indexed by the scene's mesh number. ListNodes leaves such meshes out of the nodes.
        if (mesh.VertexCount() != 0) {
            LayOutMesh(mesh, m, builder, layout.meshes[m]);
        }
    }
    std::map<std::string, int> images;
    for (unsigned m = 0; m < scene.MaterialCount(); ++m) {
        layout.materialImage.push_back(
            MaterialImage(scene, scene.Material(m), builder, layout, images));
    }
    // glTF counts bytes with 32 bits at most in a .glb, and so do readers.
    if (layout.bufferLength > std::numeric_limits<std::uint32_t>::max() - 4096) {
        // The length is summed in 64 bits, so it has not wrapped by the time it is tested here.
        throw std::length_error("the scene's data is too large for a glTF buffer");
    }
    return layout;
}

// --- The JSON part ---

// The nodes in the order they are numbered: depth first from the root.
template <class Node>
struct NodeList {
    // The position in this list is the node's glTF number; `mesh` runs parallel to it.
    std::vector<Node> nodes;
    std::vector<int> mesh;                         // the glTF mesh of each node, or -1
    std::vector<std::vector<unsigned>> meshLists;  // each glTF mesh's scene meshes
};

// Depth first without recursion, which a tree as deep as the limit would
// take past the stack of a checked build.
template <class SceneView>
void ListNodes(const SceneView& scene, typename SceneView::Node root,
               NodeList<typename SceneView::Node>& list,
               std::map<std::vector<unsigned>, int>& meshOfList) {
    // The explicit stack holds nodes still to be listed, each with its depth, since the depth
    // cannot be told from the stack's size.
    struct Visit {
        typename SceneView::Node node;
        unsigned depth;
    };
    std::vector<Visit> pending{{root, 0}};
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        // The root has depth 0, so 10000 levels below it are accepted. The limit also ends the
        // walk of a tree that refers back into itself, and it refuses the scene rather than
        // cutting the tree short.
        if (visit.depth > 10000) {
            throw std::runtime_error("the node tree is too deep for a glTF file");
        }
        const typename SceneView::Node node = visit.node;
        std::vector<unsigned> meshes;
        for (unsigned i = 0; i < scene.MeshCount(node); ++i) {
            const unsigned m = scene.MeshOf(node, i);
            // Drops mesh numbers outside the scene and meshes without vertices, for which the
            // layout has no positions. A node left with none is written without a mesh.
            if (m < scene.MeshCount() && scene.Mesh(m).VertexCount() != 0) {
                meshes.push_back(m);
            }
        }
        int mesh = -1;
        if (!meshes.empty()) {
            // A glTF node takes one mesh, so all the scene meshes of a node become the primitives
            // of one. Nodes with the same list share it: two nodes holding 3 and 5 refer to one
            // glTF mesh, while a node holding 5 and 3 gets another.
            const auto found = meshOfList.find(meshes);
            if (found != meshOfList.end()) {
                mesh = found->second;
            } else {
                mesh = static_cast<int>(list.meshLists.size());
                meshOfList[meshes] = mesh;
                list.meshLists.push_back(meshes);
            }
        }
        list.nodes.push_back(node);
        list.mesh.push_back(mesh);
        // Pushed last first, so that the first child is listed next.
        for (unsigned c = scene.ChildCount(node); c > 0; --c) {
            pending.push_back({scene.Child(node, c - 1), visit.depth + 1});
        }
    }
}

void PutVector(JsonText& json, const aiVector3D& v) {
    json.BeginArray();
    json.Number(v.x);
    json.Number(v.y);
    json.Number(v.z);
    json.EndArray();
}

template <class SceneView>
void PutNodes(const SceneView& scene, const NodeList<typename SceneView::Node>& list,
              JsonText& json) {
    json.Key("nodes");
    json.BeginArray();
    // Filled completely before the first node is written, because a node names its children by
    // number and they come later in the list.
    std::map<typename SceneView::Node, std::size_t> number;
    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        number[list.nodes[i]] = i;
    }
    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        const typename SceneView::Node node = list.nodes[i];
        const auto& name = scene.Name(node);
        json.BeginObject();
        if (name.length != 0) {
            json.Key("name");
            json.String(name.C_Str());
        }
        if (list.mesh[i] >= 0) {
            json.Key("mesh");
            json.Number(list.mesh[i]);
        }
        const auto& t = scene.Transform(node);
        // glTF takes a node without a matrix as placed by the identity, so this one need not be
        // written.
        if (!IsExactIdentity(t)) {
            for (unsigned r = 0; r < 4; ++r) {
                for (unsigned c = 0; c < 4; ++c) {
                    // All 16 cells are checked, also those of the last row, which is replaced
                    // below.
                    if (!std::isfinite(t[r][c])) {
                        throw std::runtime_error(
                            "glTF files hold finite numbers only, and the transform of the "
                            "node " +
                            Quoted(name) + " is not finite.");
                    }
                }
            }
            json.Key("matrix");
            json.BeginArray();
            // glTF lists a matrix by columns. Its last row must be 0 0 0 1;
            // the scene's, which a few files make 0.99999994 or so, places
            // nothing (aiMatrix4x4 * aiVector3D does not look at it).
            for (unsigned c = 0; c < 4; ++c) {
                // The row is the inner loop, which turns the scene's rows into glTF's columns: a
                // translation by (5, 6, 7), held in the last column, comes out as the 13th to 15th
                // numbers.
                for (unsigned r = 0; r < 3; ++r) {
                    json.Number(t[r][c]);
                }
                json.Number(c == 3 ? 1 : 0);
            }
            json.EndArray();
        }
        // Left out for a leaf, since glTF does not allow an empty array of children.
        if (scene.ChildCount(node) != 0) {
            json.Key("children");
            json.BeginArray();
            for (unsigned c = 0; c < scene.ChildCount(node); ++c) {
                // ListNodes pushes the children of each node it lists, so at() finds them all.
                json.Number(std::uint64_t(number.at(scene.Child(node, c))));
            }
            json.EndArray();
        }
        json.EndObject();
    }
    json.EndArray();
}

// Writes one primitive from accessor numbers. With `indices` at -1 it draws the vertices in their
// order, and with `material` at -1 a reader uses glTF's default material.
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
        // Added before the number is computed, which counts on it: with 5 materials in the scene
        // the first copy gets 5 + 1 - 1 = 5 and the next one 6, following the scene's 0 to 4.
        of.push_back(material);
        return number[material] = static_cast<int>(materials + of.size() - 1);
    }
};

// Writes the glTF meshes in the order ListNodes numbered them. It also decides which materials
// need a copy without texture, so it must run before PutMaterials.
template <class SceneView>
void PutMeshes(const SceneView& scene, const GltfLayout& layout,
               const NodeList<typename SceneView::Node>& list, UntexturedCopies& copies,
               JsonText& json) {
    json.Key("meshes");
    json.BeginArray();
    for (const std::vector<unsigned>& meshes : list.meshLists) {
        json.BeginObject();
        // A glTF mesh made of several scene meshes has no single name to take, and is written
        // without one.
        if (meshes.size() == 1) {
            const auto& name = scene.Mesh(meshes[0]).Name();
            if (name.length != 0) {
                json.Key("name");
                json.String(name.C_Str());
            }
        }
        json.Key("primitives");
        json.BeginArray();
        for (const unsigned m : meshes) {
            const typename SceneView::MeshView mesh = scene.Mesh(m);
            const MeshPart& part = layout.meshes[m];
            int material = -1;
            // A material number outside the scene leaves -1, so the primitive names no material.
            if (mesh.Material() < scene.MaterialCount()) {
                // Tests what was laid out rather than the material alone: a texture that gave no
                // image needs no copy, and the scene's material is used as it is.
                material = layout.materialImage[mesh.Material()] >= 0 && part.uvs < 0
                               ? copies.For(mesh.Material(), scene.MaterialCount())
                               : int(mesh.Material());
            }
            // A mesh without faces is a point cloud, drawn from its vertices without indices. The
            // loop below adds nothing for it, since no indices were counted.
            if (mesh.FaceCount() == 0) {
                PutPrimitive(part, kPoints, -1, material, json);
            }
            // A primitive has one mode, so a mesh that mixes triangles and lines becomes two
            // primitives, which share the same vertex accessors.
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

// Describes the layout's accessors, views and single buffer. `binUri` names the file of the
// buffer; it is null for a .glb, where the buffer is the file's binary chunk.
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
        // Set for the positions alone, where glTF requires the bounds.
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
        // An offset of 0 is glTF's default and is left out.
        if (piece.offset != 0) {
            json.Key("byteOffset");
            json.Number(piece.offset);
        }
        json.Key("byteLength");
        json.Number(piece.length);
        // The target tells vertex data from indices; a view that holds an image has neither use
        // and gets none.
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

// Writes one material. `image` is the number of its texture, or -1 for none, which is also how the
// copies without texture are made.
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
    // The diffuse colour stands in when there is no base colour, and takes its alpha from the
    // separate opacity if there is one. A base colour keeps its own alpha.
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
    // The result need not be tested: without the property the 0 set above stays.
    material.Get(AI_MATKEY_METALLIC_FACTOR, metallic);
    json.Key("metallicFactor");
    // Written in any case, because a reader would take a missing factor as 1, a full metal.
    json.Number(finite({metallic}) ? Unit(metallic) : 0.0f);
    float roughness = 1;
    // A missing or non-finite roughness is left out, which glTF reads as 1.
    if (material.Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS && finite({roughness})) {
        json.Key("roughnessFactor");
        json.Number(Unit(roughness));
    }
    json.EndObject();
    json.EndObject();
}

template <class SceneView>
void PutMaterials(const SceneView& scene, const GltfLayout& layout, const UntexturedCopies& copies,
                  JsonText& json) {
    if (scene.MaterialCount() != 0) {
        json.Key("materials");
        json.BeginArray();
        // The scene's materials come first and in their own order, so their numbers stay valid in
        // the primitives. The copies follow in the order in which UntexturedCopies numbered them.
        for (unsigned m = 0; m < scene.MaterialCount(); ++m) {
            PutMaterial(scene.Material(m), layout.materialImage[m], json);
        }
        for (const unsigned m : copies.of) {
            PutMaterial(scene.Material(m), -1, json);
        }
        json.EndArray();
    }
    // Without images both arrays are left out, since glTF allows no empty ones.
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
        // An image lies either in a view of the buffer, which must then state its type, or in a
        // file of its own, named by the URI.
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

// Builds the whole JSON text in an order the steps depend on: ListNodes numbers the nodes and
// meshes, PutMeshes uses those numbers and collects the material copies, and PutMaterials writes
// the copies. Sections that would be empty are left out.
template <class SceneView>
std::string JsonPart(const SceneView& scene, const GltfLayout& layout, const std::string* binUri) {
    NodeList<typename SceneView::Node> list;
    std::map<std::vector<unsigned>, int> meshOfList;
    if (scene.HasNodes()) {
        ListNodes(scene, scene.Root(), list, meshOfList);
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
        // ListNodes lists the root first, so its number is 0.
        json.Number(0);
        json.EndArray();
        json.EndObject();
        json.EndArray();
        PutNodes(scene, list, json);
    }
    UntexturedCopies copies;
    // Holds the meshes that nodes place. The data of a mesh that no node places is still laid out
    // in the buffer, without a mesh that refers to it.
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
    // The number 1 has its low byte first in memory on a little-endian machine, and a 0 there on a
    // big-endian one.
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

void PutFloats(const float* values, std::size_t count, SinkBuffer& out) {
    // glTF stores numbers low byte first, so such a host can write the array as it lies in memory.
    // Others put the bytes in order value by value, with the same result.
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
            // Loses nothing for the index of a vertex: the layout chooses 16 bits for at most
            // 65535 vertices.
            out_.LittleEndian(static_cast<std::uint16_t>(index));
        }
    }

  private:
    bool wide_;
    SinkBuffer& out_;
};

// Writes the indices of one kind of face and skips the other kinds, so a mesh with triangles and
// lines is walked once for each.
template <class MeshView>
void PutIndices(const MeshView& mesh, Piece kind, bool wide, SinkBuffer& out) {
    // The array can be copied whole when the file's indices are 32 bits wide like the held ones
    // and the byte order agrees. Otherwise, or when the view has no such array, the loop below
    // writes the same indices one by one.
    if (kind == Piece::Triangles && wide && HostIsLittleEndian()) {
        if (const std::uint32_t* corners = mesh.TriangleCorners()) {
            // Each triangle is its own fan, so the corners go as they are.
            out.Bytes(corners, 3 * mesh.FaceCount() * sizeof(std::uint32_t));
            return;
        }
    }
    IndexWriter put(wide, out);
    mesh.ForEachFace([&](const unsigned* face, std::size_t corners) {
        if (kind == Piece::Triangles && corners >= 3) {
            // Cuts the polygon as a fan from its first corner: a quad of corners 0 1 2 3 gives 0 1
            // 2 and 0 2 3, the 6 indices that LayOutMesh counted.
            for (std::size_t i = 2; i < corners; ++i) {
                put(face[0]);
                put(face[i - 1]);
                put(face[i]);
            }
        } else if ((kind == Piece::Lines && corners == 2) ||
                   (kind == Piece::Points && corners == 1)) {
            for (std::size_t i = 0; i < corners; ++i) {
                put(face[i]);
            }
        }
    });
}

template <class SceneView>
void PutPiece(const SceneView& scene, const GltfLayout& layout, const BufferPiece& piece,
              SinkBuffer& out) {
    // Handled before the mesh is fetched, because the item of an image is a texture's number and
    // not a mesh's.
    if (piece.kind == Piece::Image) {
        out.Bytes(piece.image, piece.length);
        return;
    }
    const typename SceneView::MeshView mesh = scene.Mesh(piece.item);
    const std::size_t n = mesh.VertexCount();
    switch (piece.kind) {
        case Piece::Positions:
            PutFloats(mesh.Positions(), 3 * n, out);
            break;
        case Piece::Normals:
            // Follows the form chosen in the layout. Normals of the form None have no piece, so
            // what remains after this test is Normalised.
            if (layout.meshes[piece.item].normalForm == NormalForm::AsHeld) {
                PutFloats(mesh.Normals(), 3 * n, out);
                break;
            }
            for (std::size_t v = 0; v < n; ++v) {
                const float* normal = mesh.Normals() + 3 * v;
                const double length = Length(normal);
                for (unsigned c = 0; c < 3; ++c) {
                    // Divided in double and rounded once to a float: (0, 3, 4) has the length 5
                    // and becomes (0, 0.6, 0.8). The length is not 0 here, as NormalFormOf gives
                    // None for such a mesh.
                    out.LittleEndian(static_cast<float>(normal[c] / length));
                }
            }
            break;
        case Piece::Colours:
            if (!layout.meshes[piece.item].clampColours) {
                PutFloats(mesh.Colours(), 4 * n, out);
                break;
            }
            for (std::size_t c = 0; c < 4 * n; ++c) {
                out.LittleEndian(Unit(mesh.Colours()[c]));
            }
            break;
        case Piece::Uvs:
            // glTF's v runs down the image, the scene's up.
            for (std::size_t v = 0; v < n; ++v) {
                const float* uv = mesh.Uvs() + SceneView::MeshView::kUvStride * v;
                out.LittleEndian(uv[0]);
                // A v of 0.25 is written as 0.75.
                out.LittleEndian(1 - uv[1]);
            }
            break;
        default:
            // Triangles, lines and points are what is left; the other kinds have cases of their
            // own.
            PutIndices(mesh, piece.kind, layout.meshes[piece.item].wideIndices, out);
            break;
    }
}

template <class SceneView>
void PutBinary(const SceneView& scene, const GltfLayout& layout, SinkBuffer& out) {
    static const char kZeros[4] = {};
    for (const BufferPiece& piece : layout.pieces) {
        PutPiece(scene, layout, piece, out);
        // Adds up to 3 zero bytes, so that the next piece starts at the offset the layout gave it:
        // a piece of 6 bytes is followed by 2.
        out.Bytes(kZeros, Padded(piece.length) - piece.length);
    }
}

template <class SceneView>
void WriteGltfOf(const SceneView& scene, const std::string& binFileName, ByteSink& json,
                 ByteSink& bin) {
    const GltfLayout layout = LayOut(scene);
    const std::string binUri = FileNameUri(binFileName);
    const std::string text = JsonPart(scene, layout, &binUri);
    json.Write(text.data(), text.size());
    // Without data nothing is written to `bin`, and the JSON names no buffer either, since
    // JsonPart makes the same test.
    if (layout.bufferLength != 0) {
        SinkBuffer out(bin);
        PutBinary(scene, layout, out);
        out.Flush();
    }
}

template <class SceneView>
void WriteGlbOf(const SceneView& scene, ByteSink& sink) {
    const GltfLayout layout = LayOut(scene);
    std::string text = JsonPart(scene, layout, nullptr);
    // Each chunk is padded to 4 bytes, the JSON with spaces.
    text.append(Padded(text.size()) - text.size(), ' ');
    // The 8 bytes are the chunk's length and type. A scene without data gets no binary chunk at
    // all.
    const std::uint64_t binChunk = layout.bufferLength == 0 ? 0 : 8 + layout.bufferLength;
    // The file's header takes 12 bytes and the JSON chunk's header 8. A padded JSON of 104 bytes
    // and a buffer of 48 give 12 + 8 + 104 + 56 = 180. The total stands at the start of the file,
    // so it must be known before anything is written.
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
        // Already a multiple of 4, because each piece was laid out with its padding.
        out.LittleEndian(std::uint32_t(layout.bufferLength));
        // The length is given because the type ends in a zero byte, at which a plain literal would
        // be cut off.
        out.Text(std::string_view("BIN\0", 4));
        PutBinary(scene, layout, out);
    }
    // Hands on what the buffer still holds; without it the end of the file could be missing.
    out.Flush();
}

// A compact scene as the writer walks it, once it is known to be sound:
// its faces are walked by their sizes, which must add up.
CompactSceneView SoundView(const CompactScene& scene, const std::string& layoutExtension) {
    // Must come before the view is made, whose constructor already indexes by the nodes' parents.
    // The failure becomes an exception, as the writer's other refusals are.
    if (Expected<void> sound = CheckCompactScene(scene); !sound) {
        throw std::invalid_argument(sound.failure().text);
    }
    return CompactSceneView(scene, layoutExtension);
}

}  // namespace

// Escapes byte by byte, so a character of several UTF-8 bytes becomes several escapes: a space
// gives %20, and the two bytes C3 A9 give %C3%A9. A percent sign is escaped too, so a name that is
// already escaped would be escaped twice.
std::string FileNameUri(const std::string& fileName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : fileName) {
        // A plain char may be negative, which would index kHex out of its range below.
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
    // The view is a temporary that lives until the call returns, and the layout that borrows from
    // the scene ends within it.
    WriteGltfOf(LibrarySceneView(scene), binFileName, json, bin);
}

void WriteGlb(const aiScene& scene, ByteSink& sink) {
    WriteGlbOf(LibrarySceneView(scene), sink);
}

void WriteGltf(const CompactScene& scene, const std::string& layoutExtension,
               const std::string& binFileName, ByteSink& json, ByteSink& bin) {
    // The extension goes on to LibraryMaterialsOfCompact, which makes the materials; the rest of
    // the writer does not see it.
    WriteGltfOf(SoundView(scene, layoutExtension), binFileName, json, bin);
}

void WriteGlb(const CompactScene& scene, const std::string& layoutExtension, ByteSink& sink) {
    WriteGlbOf(SoundView(scene, layoutExtension), sink);
}

// Looks for what this writer leaves out: animations, bones and morph targets (the library's anim
// meshes). One mesh with any of them is enough, whether or not a node places it, and the writer
// table uses the answer to hand the whole scene over.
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
