/*
 * Turns a compact scene, whose meshes are flat arrays, into an aiScene that owns separately
 * allocated meshes, faces, materials and nodes. Both scene converters run CheckCompactScene first,
 * because the copying after it indexes and block-copies without tests of its own. MakeLibraryScene
 * then copies the meshes, has the materials built by file extension and links the node tree,
 * keeping the order of meshes and materials so that indices carry over unchanged. The two
 * converters share that path and differ in the release pointer, which is null when the source must
 * stay whole.
 */
#include "LibrarySceneFromCompact.h"

#include <assimp/material.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "PointFaces.h"

namespace TavoHost {
namespace {

Failure Malformed(const std::string& what) {
    return Failure{"the reader's scene is malformed: " + what + "."};
}

std::string MeshText(std::size_t m) {
    return "mesh " + std::to_string(m);
}

// What the library's structure validation refuses in a mesh, checked before
// anything is copied.
std::string MeshFault(const CompactMesh& mesh, std::size_t materialCount) {
    const std::size_t vertices = mesh.VertexCount();
    if (mesh.positions.size() % 3 != 0)
        return "its positions are not in threes";
    // CopyMesh narrows the count to the 32 bits of mNumVertices.
    if (vertices > 0xffffffffu)
        return "it has more vertices than the library can index";
    // An empty array means that the mesh lacks the attribute. Otherwise the lengths count floats:
    // 10 vertices need 30 for normals, 40 for colours and 20 for texture coordinates.
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) {
        return "its normals are not one per vertex";
    }
    if (!mesh.colours.empty() && mesh.colours.size() != vertices * 4) {
        return "its colours are not one per vertex";
    }
    if (!mesh.textureCoordinates.empty() && mesh.textureCoordinates.size() != vertices * 2) {
        return "its texture coordinates are not one per vertex";
    }
    if (mesh.material >= materialCount)
        return "it names a material that does not exist";
    // Without face sizes all faces have cornersPerFace corners: 12 indices at 3 corners are 4
    // faces, and 13 are refused. Testing for zero first keeps the remainder below from dividing by
    // zero.
    if (mesh.faceSizes.empty()) {
        if (mesh.cornersPerFace == 0)
            return "its faces have no corners";
        if (mesh.indices.size() % mesh.cornersPerFace != 0) {
            return "its corners do not make whole faces";
        }
    } else {
        // CopyFaces steps through the indices by these sizes, so a sum that is too large would
        // take it past the end of the array. Sizes 3, 4 and 3 need exactly 10 indices.
        std::size_t corners = 0;
        for (std::uint32_t size : mesh.faceSizes) {
            if (size == 0)
                return "a face has no corners";
            corners += size;
        }
        if (corners != mesh.indices.size())
            return "its face sizes do not add up to its corners";
    }
    if (mesh.FaceCount() > 0xffffffffu)
        return "it has more faces than the library can hold";
    // CopyFaces uses each index as a subscript into an array of one byte per vertex, so an index
    // equal to the vertex count is already too large.
    for (std::uint32_t index : mesh.indices) {
        if (index >= vertices) {
            return "a face names vertex " + std::to_string(index) + ", but there are " +
                   std::to_string(vertices);
        }
    }
    // An empty text means that no fault was found; the caller tests for that.
    return {};
}

// Each result is a single bit, so CopyFaces can combine them: a mesh of triangles and quads ends
// up with both the triangle and the polygon bit. A size of 0 would land in the default case, but
// MeshFault refuses such faces.
unsigned PrimitiveType(std::uint32_t corners) {
    switch (corners) {
        case 1:
            return aiPrimitiveType_POINT;
        case 2:
            return aiPrimitiveType_LINE;
        case 3:
            return aiPrimitiveType_TRIANGLE;
        default:
            return aiPrimitiveType_POLYGON;
    }
}

// The faces, one index array each as the library's structure has them, in
// one pass; answers whether some vertex is named by no face.
bool CopyFaces(const CompactMesh& from, aiMesh& to) {
    const std::size_t faceCount = from.FaceCount();
    // A point cloud keeps a null face array and is marked as points. The answer is false although
    // no face names its vertices, since without faces that is nothing to warn of.
    if (faceCount == 0) {
        to.mPrimitiveTypes = aiPrimitiveType_POINT;
        return false;
    }
    // One byte per vertex, sized by the count in the target mesh, which CopyMesh must therefore
    // have set before this call.
    std::vector<unsigned char> used(to.mNumVertices, 0);  // the positions are gone
    to.mFaces = new aiFace[faceCount];
    to.mNumFaces = static_cast<unsigned>(faceCount);
    // Runs through the flat index array, moved on by each face's size: with sizes 3 and 4, the
    // second face starts at index 3 and the third at 7.
    const std::uint32_t* corner = from.indices.data();
    unsigned types = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        const std::uint32_t size = from.faceSizes.empty() ? from.cornersPerFace : from.faceSizes[f];
        aiFace& face = to.mFaces[f];
        face.mIndices = new unsigned[size];
        face.mNumIndices = size;
        std::memcpy(face.mIndices, corner, size * sizeof(unsigned));
        for (std::uint32_t c = 0; c < size; ++c)
            used[corner[c]] = 1;
        corner += size;
        types |= PrimitiveType(size);
    }
    to.mPrimitiveTypes = types;
    // A byte still 0 belongs to a vertex that no face has marked.
    return std::memchr(used.data(), 0, used.size()) != nullptr;
}

// The block copies below take float arrays for arrays of these types, so padding or
// double-precision members would scramble the values. These checks stop the build instead.
static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "packed vectors");
static_assert(sizeof(aiColor4D) == 4 * sizeof(float), "packed colours");
static_assert(sizeof(unsigned) == sizeof(std::uint32_t), "32-bit indices");

// Copies one mesh; with `release` (the mesh itself) frees each of its
// compact arrays once copied. True when some of its vertices are named by
// no face (a mesh with faces only).
bool CopyMesh(const CompactMesh& from, aiMesh& to, CompactMesh* release) {
    // Takes a pointer to a member and swaps that vector with an empty one, which gives the memory
    // back; clear() would keep the capacity. When releasing, `from` and `release` are the same
    // mesh, so an array must not be read through `from` after this.
    const auto freed = [release](auto member) {
        if (release != nullptr) {
            std::remove_reference_t<decltype(release->*member)>().swap(release->*member);
        }
    };
    // Read before the positions are freed and used for every array below.
    const std::size_t vertices = from.VertexCount();
    to.mName = aiString(from.name);
    to.mMaterialIndex = from.material;
    to.mNumVertices = static_cast<unsigned>(vertices);
    if (vertices > 0) {
        to.mVertices = new aiVector3D[vertices];
        std::memcpy(static_cast<void*>(to.mVertices), from.positions.data(),
                    vertices * sizeof(aiVector3D));
    }
    freed(&CompactMesh::positions);
    if (!from.normals.empty()) {
        to.mNormals = new aiVector3D[vertices];
        std::memcpy(static_cast<void*>(to.mNormals), from.normals.data(),
                    vertices * sizeof(aiVector3D));
    }
    freed(&CompactMesh::normals);
    if (!from.colours.empty()) {
        to.mColors[0] = new aiColor4D[vertices];
        std::memcpy(static_cast<void*>(to.mColors[0]), from.colours.data(),
                    vertices * sizeof(aiColor4D));
    }
    freed(&CompactMesh::colours);
    if (!from.textureCoordinates.empty()) {
        to.mTextureCoords[0] = new aiVector3D[vertices];
        to.mNumUVComponents[0] = 2;
        const float* uv = from.textureCoordinates.data();
        // The library stores texture coordinates as vectors of three, so the pairs cannot be
        // copied as a block: (0.25, 0.5) becomes (0.25, 0.5, 0). The component count of 2 marks
        // the third as unused.
        for (std::size_t v = 0; v < vertices; ++v) {
            to.mTextureCoords[0][v] = aiVector3D(uv[2 * v], uv[2 * v + 1], 0);
        }
    }
    freed(&CompactMesh::textureCoordinates);
    // Reads both the indices and the face sizes, so neither may be freed before it returns.
    const bool unreferenced = CopyFaces(from, to);
    freed(&CompactMesh::indices);
    freed(&CompactMesh::faceSizes);
    return unreferenced;
}

// Without a texture the key is left out altogether, rather than set to an empty name.
void AddTexture(aiMaterial& to, const std::string& file) {
    if (file.empty())
        return;
    const aiString name(file);
    to.AddProperty(&name, AI_MATKEY_TEXTURE_DIFFUSE(0));
}

// The library's .ply reader gives every file one material of its own make:
// the colours white, Gouraud shading, and two-sided faces (a PLY face has no
// defined winding) or, for points alone, wireframe.
aiMaterial* PlyMaterial(const CompactMaterial& from, bool pointsOnly) {
    auto* to = new aiMaterial;
    // AddProperty copies the value into the material, so locals may serve as the source here and
    // in the other material builders.
    const int gouraud = aiShadingMode_Gouraud;
    to->AddProperty(&gouraud, 1, AI_MATKEY_SHADING_MODEL);
    const aiColor3D colour(from.baseColour[0], from.baseColour[1], from.baseColour[2]);
    to->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    to->AddProperty(&colour, 1, AI_MATKEY_COLOR_SPECULAR);
    to->AddProperty(&colour, 1, AI_MATKEY_COLOR_AMBIENT);
    const int on = 1;
    if (pointsOnly) {
        to->AddProperty(&on, 1, AI_MATKEY_ENABLE_WIREFRAME);
    } else {
        to->AddProperty(&on, 1, AI_MATKEY_TWOSIDED);
    }
    AddTexture(*to, from.baseColourTexture);
    return to;
}

// The library's .obj reader gives each material (its default one among
// them) the same keys in this order, with the values of an MTL file that
// sets no more than a compact material holds.
// A file of vertices alone gets none from it, but the library's default
// material: the diffuse colour, then the name.
aiMaterial* ObjMaterial(const CompactMaterial& from, bool pointsOnly) {
    auto* to = new aiMaterial;
    // Returns before the shading, illumination and texture keys below, so a material for points
    // alone carries just these two.
    if (pointsOnly) {
        const aiColor3D colour(from.baseColour[0], from.baseColour[1], from.baseColour[2]);
        to->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
        const aiString name(from.name);
        to->AddProperty(&name, AI_MATKEY_NAME);
        return to;
    }
    const aiString name(from.name);
    to->AddProperty(&name, AI_MATKEY_NAME);
    const int gouraud = aiShadingMode_Gouraud;
    to->AddProperty(&gouraud, 1, AI_MATKEY_SHADING_MODEL);
    const int illumination = 1;
    // The key the library keeps the MTL illumination model under.
    to->AddProperty(&illumination, 1, "$mat.illum", 0, 0);
    const aiColor3D black(0, 0, 0);
    const aiColor3D diffuse(from.baseColour[0], from.baseColour[1], from.baseColour[2]);
    to->AddProperty(&black, 1, AI_MATKEY_COLOR_AMBIENT);
    to->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    to->AddProperty(&black, 1, AI_MATKEY_COLOR_SPECULAR);
    to->AddProperty(&black, 1, AI_MATKEY_COLOR_EMISSIVE);
    const float zero = 0;
    const float one = 1;
    to->AddProperty(&zero, 1, AI_MATKEY_SHININESS);
    // The fourth component of the base colour is the opacity and is written even when it is 1,
    // unlike in PlainMaterial.
    to->AddProperty(&from.baseColour[3], 1, AI_MATKEY_OPACITY);
    const aiColor3D white(1, 1, 1);
    to->AddProperty(&white, 1, AI_MATKEY_COLOR_TRANSPARENT);
    to->AddProperty(&zero, 1, AI_MATKEY_ANISOTROPY_FACTOR);
    to->AddProperty(&one, 1, AI_MATKEY_REFRACTI);
    // The key for the texture coordinate channel goes in only together with a texture, and names
    // channel 0, the one CopyMesh fills.
    if (!from.baseColourTexture.empty()) {
        AddTexture(*to, from.baseColourTexture);
        const int channel = 0;
        to->AddProperty(&channel, 1, AI_MATKEY_UVWSRC_DIFFUSE(0));
    }
    return to;
}

// The library's .stl reader gives its one material the name, the diffuse
// colour and the same specular one, and a dim ambient one.
aiMaterial* StlMaterial(const CompactMaterial& from) {
    auto* to = new aiMaterial;
    const aiString name(from.name);
    to->AddProperty(&name, AI_MATKEY_NAME);
    // Four components here, so the opacity travels inside the colour and gets no key of its own.
    const aiColor4D colour(from.baseColour[0], from.baseColour[1], from.baseColour[2],
                           from.baseColour[3]);
    to->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    to->AddProperty(&colour, 1, AI_MATKEY_COLOR_SPECULAR);
    const aiColor4D ambient(0.05f, 0.05f, 0.05f, 1.0f);
    to->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    return to;
}

// A material as the library's readers of most formats give it: the name, the
// diffuse colour with its opacity, and the base colour where the file has one.
aiMaterial* PlainMaterial(const CompactMaterial& from) {
    auto* to = new aiMaterial;
    if (!from.name.empty()) {
        const aiString name(from.name);
        to->AddProperty(&name, AI_MATKEY_NAME);
    }
    const aiColor3D diffuse(from.baseColour[0], from.baseColour[1], from.baseColour[2]);
    to->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    // Full opacity is expressed by leaving the key out: 0.5 is written, 1 is not.
    if (from.baseColour[3] != 1) {
        to->AddProperty(&from.baseColour[3], 1, AI_MATKEY_OPACITY);
    }
    if (from.hasBaseColour) {
        const aiColor4D base(from.baseColour[0], from.baseColour[1], from.baseColour[2],
                             from.baseColour[3]);
        to->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    }
    AddTexture(*to, from.baseColourTexture);
    // The same file is then listed twice, as the diffuse texture and as the base colour texture.
    if (from.hasBaseColour && !from.baseColourTexture.empty()) {
        const aiString file(from.baseColourTexture);
        to->AddProperty(&file, AI_MATKEY_TEXTURE(aiTextureType_BASE_COLOR, 0));
    }
    return to;
}

void SetTransform(const std::array<float, 16>& from, aiMatrix4x4& to) {
    // Both are row-major with column vectors.
    float* cells = &to.a1;
    // The sixteen cells lie one after another from a1 to d4, so the first one's address serves as
    // an array. The translation sits in cells 3, 7 and 11.
    for (int i = 0; i < 16; ++i)
        cells[i] = from[i];
}

std::string NodeFault(const CompactScene& scene, std::size_t n) {
    const CompactNode& node = scene.nodes[n];
    // One comparison covers both faults: node 0 with a parent, and a later node with a negative
    // one.
    if ((n == 0) != (node.parent < 0))
        return "only the first node may be a root";
    // The parent is known not to be negative here, so the cast keeps its value. Requiring a
    // smaller index also rules out cycles and nodes that are their own parent.
    if (n > 0 && static_cast<std::size_t>(node.parent) >= n) {
        return "node " + std::to_string(n) + " comes before its parent";
    }
    for (std::uint32_t mesh : node.meshes) {
        if (mesh >= scene.meshes.size()) {
            return "node " + std::to_string(n) + " names a mesh that does not exist";
        }
    }
    return {};
}

void BuildNodes(const CompactScene& from, aiScene& to) {
    const std::size_t count = from.nodes.size();
    std::vector<aiNode*> nodes(count);
    std::vector<unsigned> childCounts(count, 0);
    // Children are counted beforehand so that each child array can be allocated once at its exact
    // size.
    for (std::size_t n = 1; n < count; ++n)
        ++childCounts[from.nodes[n].parent];
    for (std::size_t n = 0; n < count; ++n) {
        const CompactNode& node = from.nodes[n];
        aiNode* made = new aiNode(node.name);
        if (n == 0) {
            to.mRootNode = made;
        } else {
            aiNode* parent = nodes[node.parent];
            made->mParent = parent;
            // The parent came earlier in the list, so its node and child array exist by now. Its
            // mNumChildren starts at 0 and doubles as the next free slot, which keeps the children
            // in list order.
            parent->mChildren[parent->mNumChildren++] = made;
        }
        nodes[n] = made;
        SetTransform(node.transform, made->mTransformation);
        if (childCounts[n] > 0)
            made->mChildren = new aiNode*[childCounts[n]];
        if (!node.meshes.empty()) {
            made->mMeshes = new unsigned[node.meshes.size()];
            made->mNumMeshes = static_cast<unsigned>(node.meshes.size());
            // The mesh numbers can be copied as they are because MakeLibraryScene adds the meshes
            // in the same order.
            std::memcpy(made->mMeshes, node.meshes.data(), node.meshes.size() * sizeof(unsigned));
        }
    }
}

}  // namespace

// Stops at the first fault, meshes before nodes, and names the place, as in "mesh 2: its faces
// have no corners". A scene without meshes passes, but one without a material or a node does not.
Expected<void> CheckCompactScene(const CompactScene& scene) {
    if (scene.materials.empty())
        return Malformed("it has no material");
    if (scene.nodes.empty())
        return Malformed("it has no node");
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const std::string fault = MeshFault(scene.meshes[m], scene.materials.size());
        if (!fault.empty())
            return Malformed(MeshText(m) + ": " + fault);
    }
    for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
        const std::string fault = NodeFault(scene, n);
        if (!fault.empty())
            return Malformed(fault);
    }
    return {};
}

namespace {

// Makes one material for each compact one, in the same order, so the meshes' material numbers stay
// right. The extension is compared exactly: "PLY" or ".ply" would get a plain material.
std::vector<std::unique_ptr<aiMaterial>> LibraryMaterials(
    const std::vector<CompactMaterial>& materials, const std::string& extension, bool pointsOnly) {
    std::vector<std::unique_ptr<aiMaterial>> made;
    made.reserve(materials.size());
    for (const CompactMaterial& material : materials) {
        made.emplace_back(extension == "ply"   ? PlyMaterial(material, pointsOnly)
                          : extension == "obj" ? ObjMaterial(material, pointsOnly)
                          : extension == "stl" ? StlMaterial(material)
                                               : PlainMaterial(material));
    }
    return made;
}

// A scene without any mesh counts as points only too, since all_of is true of an empty range.
bool PointsOnly(const CompactScene& scene) {
    return std::all_of(scene.meshes.begin(), scene.meshes.end(),
                       [](const CompactMesh& mesh) { return mesh.indices.empty(); });
}

// The library's scene of `scene`, which is checked; with `release` (the
// scene itself) the compact arrays are freed as they are copied.
std::unique_ptr<aiScene> MakeLibraryScene(const CompactScene& scene, const std::string& extension,
                                          std::vector<std::string>& warnings,
                                          CompactScene* release) {
    auto made = std::make_unique<aiScene>();
    // Must be asked before the meshes are copied: releasing empties their index arrays, after
    // which every mesh would look like a point cloud.
    const bool pointsOnly = PointsOnly(scene);
    bool unreferenced = false;
    made->mMeshes = new aiMesh*[scene.meshes.size()]();
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const CompactMesh& mesh = scene.meshes[m];
        aiMesh* to = new aiMesh;
        // The scene owns the mesh before it is filled, so its destructor frees the mesh if a later
        // allocation throws.
        made->mMeshes[made->mNumMeshes++] = to;
        // CopyMesh stands to the left of the || so that it runs for every mesh. The other way
        // round, meshes after the first with unreferenced vertices would not be copied.
        unreferenced =
            CopyMesh(mesh, *to, release != nullptr ? &release->meshes[m] : nullptr) || unreferenced;
    }
    std::vector<std::unique_ptr<aiMaterial>> materials =
        LibraryMaterials(scene.materials, extension, pointsOnly);
    made->mMaterials = new aiMaterial*[materials.size()]();
    for (std::unique_ptr<aiMaterial>& material : materials) {
        // Ownership passes to the scene, whose destructor deletes its materials.
        made->mMaterials[made->mNumMaterials++] = material.release();
    }
    BuildNodes(scene, *made);
    // One warning for the whole scene, however many meshes it concerns.
    if (unreferenced)
        warnings.emplace_back(kUnreferencedVerticesWarning);
    return made;
}

}  // namespace

Expected<std::unique_ptr<aiScene>> LibrarySceneFromCompact(CompactScene scene,
                                                           const std::string& extension,
                                                           std::vector<std::string>& warnings) {
    if (Expected<void> sound = CheckCompactScene(scene); !sound)
        return sound.failure();
    // The by-value parameter is both the source and the scene to release, so the arrays freed are
    // this function's own.
    return Expected<std::unique_ptr<aiScene>>(MakeLibraryScene(scene, extension, warnings, &scene));
}

Expected<std::unique_ptr<aiScene>> LibrarySceneOfCompact(const CompactScene& scene,
                                                         const std::string& extension) {
    if (Expected<void> sound = CheckCompactScene(scene); !sound)
        return sound.failure();
    // Filled by the shared path and then dropped; HasUnreferencedVertices answers the same
    // question for a compact scene.
    std::vector<std::string> warnings;
    return Expected<std::unique_ptr<aiScene>>(
        MakeLibraryScene(scene, extension, warnings, nullptr));
}

std::vector<std::unique_ptr<aiMaterial>> LibraryMaterialsOfCompact(const CompactScene& scene,
                                                                   const std::string& extension) {
    // Runs no check of its own; it reads the materials and whether each mesh has indices.
    return LibraryMaterials(scene.materials, extension, PointsOnly(scene));
}

bool HasUnreferencedVertices(const CompactScene& scene) {
    for (const CompactMesh& mesh : scene.meshes) {
        // Skipped to agree with CopyFaces, which answers false for a mesh without faces.
        if (mesh.FaceCount() == 0) {
            continue;
        }
        std::vector<unsigned char> used(mesh.VertexCount(), 0);
        for (std::uint32_t index : mesh.indices) {
            // The index is not tested against the vertex count, which is why the scene must have
            // been checked before.
            used[index] = 1;
        }
        if (std::memchr(used.data(), 0, used.size()) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace TavoHost
