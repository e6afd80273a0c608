// Writes scenes through our glTF writer, as .gltf (with its .bin) and .glb,
// into a folder for the glTF validator (validate_gltf.js) to check, and reads
// every file back with the file-format library's glTF reader, comparing it
// with the scene: the node tree (names, transforms to the bit, which meshes
// each node places) and every vertex of every primitive (positions, normals,
// colours and texture coordinates to the bit, v through the file's 1 - v),
// and the corners of every triangle, line and point. The scenes are random
// ones of fixed seeds (meshes of triangles, polygons, lines and points,
// point clouds, node trees that place a mesh more than once, materials with
// colours and textures, names that are not plain text) and, with CORPUS, the
// model files the core opens there (every STEP-th, in the order of their
// paths).
//
// Usage: tavo_gltf_samples FOLDER SEEDS [CORPUS STEP]
#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FileByteSink.h"
#include "GltfWriter.h"
#include "JsonText.h"
#include "SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// --- Random scenes ---

aiMesh* RandomMesh(std::mt19937& random, unsigned number, unsigned materials) {
    // Every choice comes from the one generator, so a draw added or moved here changes the rest of
    // the scene for each seed. The arrays are handed to the mesh, whose destructor frees them.
    auto* mesh = new aiMesh;
    static const char* const kNames[] = {"plain",
                                         "quote \" and \\ backslash",
                                         "tab\tline\nend",
                                         "bad \xff\xfe utf-8 \xc0\xaf",
                                         "\xe2\x82\xac uro",
                                         ""};
    // The number is added only half of the time, so two meshes of a scene can bear the same name.
    mesh->mName = std::string(kNames[random() % 6]) + (random() % 2 ? std::to_string(number) : "");
    const unsigned kind = random() % 5;  // 0 cloud, 1 triangles, 2 polygons, 3 lines, 4 mixed
    // Now and then more vertices than 16-bit indices can number.
    const unsigned n = random() % 20 == 0 ? 70000 + random() % 100 : 3 + random() % 40;
    // n is 3 to 42, or 70000 to 70099 about once in twenty, past the 65536 vertices that 16 bits
    // can tell apart.
    mesh->mNumVertices = n;
    mesh->mVertices = new aiVector3D[n];
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> zeroToOne(0, 1);
    for (unsigned v = 0; v < n; ++v) {
        mesh->mVertices[v] = aiVector3D(coordinate(random), coordinate(random), coordinate(random));
        // Negative zero equals zero under == but has other bits, so it shows whether the sign
        // survives the trip through the file.
        if (random() % 50 == 0) {
            mesh->mVertices[v].y = -0.0f;
        }
    }
    // Adding 2 keeps z at 1 or more, so no normal has zero length before it is normalised.
    if (random() % 3 != 0) {
        mesh->mNormals = new aiVector3D[n];
        for (unsigned v = 0; v < n; ++v) {
            mesh->mNormals[v] =
                aiVector3D(unit(random), unit(random), unit(random) + 2).Normalize();
        }
    }
    if (random() % 2 == 0) {
        mesh->mColors[0] = new aiColor4D[n];
        for (unsigned v = 0; v < n; ++v) {
            mesh->mColors[0][v] =
                aiColor4D(zeroToOne(random), zeroToOne(random), zeroToOne(random), 1);
        }
    }
    if (random() % 2 == 0) {
        mesh->mTextureCoords[0] = new aiVector3D[n];
        mesh->mNumUVComponents[0] = 2;
        // Mostly within the image, some repeating it.
        std::uniform_real_distribution<float> uv(random() % 4 == 0 ? -3 : 0, 1);
        for (unsigned v = 0; v < n; ++v) {
            mesh->mTextureCoords[0][v] = aiVector3D(uv(random), uv(random), 0);
        }
    }
    std::vector<std::vector<unsigned>> faces;
    const auto corner = [&] { return unsigned(random() % n); };
    // Draws corners until enough different ones are found. It would never end if asked for more
    // corners than the mesh has vertices, which is why the call below caps the number at n.
    const auto distinct = [&](unsigned corners) {
        std::vector<unsigned> face;
        while (face.size() < corners) {
            const unsigned c = corner();
            if (std::find(face.begin(), face.end(), c) == face.end()) {
                face.push_back(c);
            }
        }
        return face;
    };
    // Kind 0 gets no faces at all, which makes the mesh a point cloud.
    if (kind != 0) {
        const unsigned count = 1 + random() % 30;
        for (unsigned f = 0; f < count; ++f) {
            unsigned corners = 3;
            if (kind == 2) {
                // Three to six corners, so a mesh of polygons may hold triangles too.
                corners = 3 + random() % 4;
            } else if (kind == 3) {
                corners = 2;
            } else if (kind == 4) {
                // One to five corners, so that points, lines, triangles and polygons can meet in
                // one mesh, which the writer must then split into several primitives.
                corners = 1 + random() % 5;
            }
            faces.push_back(distinct(std::min(corners, n)));
        }
    }
    mesh->mNumFaces = unsigned(faces.size());
    mesh->mFaces = faces.empty() ? nullptr : new aiFace[faces.size()];
    for (std::size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = unsigned(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
        const std::size_t c = faces[f].size();
        // The types are flags gathered over the faces: a mesh with a line and a quad ends with
        // both the LINE and the POLYGON bit set.
        mesh->mPrimitiveTypes |= c == 1   ? aiPrimitiveType_POINT
                                 : c == 2 ? aiPrimitiveType_LINE
                                 : c == 3 ? aiPrimitiveType_TRIANGLE
                                          : aiPrimitiveType_POLYGON;
    }
    if (faces.empty()) {
        mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
    }
    // Needs at least one material, or the remainder would divide by zero; RandomScene makes one to
    // three.
    mesh->mMaterialIndex = unsigned(random() % materials);
    return mesh;
}

// Gives the identity a third of the time, and otherwise a turn and a move, with an uneven scale in
// one of three of those. Unset matrices are the identity, so the product holds without a scale.
aiMatrix4x4 RandomTransform(std::mt19937& random) {
    if (random() % 3 == 0) {
        return aiMatrix4x4();
    }
    std::uniform_real_distribution<float> unit(-1, 1);
    aiMatrix4x4 turn;
    aiMatrix4x4::Rotation(unit(random) * 3.14159f,
                          aiVector3D(unit(random), unit(random), unit(random) + 2).Normalize(),
                          turn);
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(unit(random), unit(random), unit(random)) * 50.0f, move);
    aiMatrix4x4 scale;
    if (random() % 3 == 0) {
        aiMatrix4x4::Scaling(aiVector3D(1 + unit(random) * 0.5f, 2, 0.5f), scale);
    }
    // Assimp's matrices act on column vectors, so the scale applies first, then the turn, then the
    // move.
    return move * turn * scale;
}

// Builds a subtree depth first. `count` is shared by the whole recursion, which gives each node of
// a scene its own number in its name. Depths 0 to 3 with at most two children each bound the tree
// at 1 + 2 + 4 + 8 = 15 nodes.
aiNode* RandomNode(std::mt19937& random, unsigned meshes, unsigned depth, unsigned& count) {
    auto* node = new aiNode("node \"" + std::to_string(count++) + "\"");
    node->mTransformation = RandomTransform(random);
    const unsigned placed = random() % 3;
    if (placed != 0) {
        node->mNumMeshes = placed;
        node->mMeshes = new unsigned[placed];
        for (unsigned i = 0; i < placed; ++i) {
            // The draws are independent, so one node may place the same mesh twice and a mesh may
            // be placed by no node at all.
            node->mMeshes[i] = unsigned(random() % meshes);
        }
    }
    const unsigned children = depth < 3 ? random() % 3 : 0;
    if (children != 0) {
        node->mNumChildren = children;
        node->mChildren = new aiNode*[children];
        for (unsigned c = 0; c < children; ++c) {
            node->mChildren[c] = RandomNode(random, meshes, depth + 1, count);
            // Assimp's nodes do not set the link to their parent by themselves when the child
            // array is filled by hand.
            node->mChildren[c]->mParent = node;
        }
    }
    return node;
}

aiMaterial* RandomMaterial(std::mt19937& random, unsigned number) {
    auto* material = new aiMaterial;
    // The + binds tighter than the ?:, so only even materials carry their number: materials 0 and
    // 2 get different names, while all odd ones would share the oak name.
    const aiString name(number % 2 ? "wood \"oak\"\x01" : "metal\\" + std::to_string(number));
    material->AddProperty(&name, AI_MATKEY_NAME);
    std::uniform_real_distribution<float> unit(0, 1);
    const aiColor4D colour(unit(random), unit(random), unit(random), unit(random));
    // Half of the materials give a base colour with its alpha, the others only a diffuse colour
    // without one, so that the writer meets both properties.
    if (random() % 2 == 0) {
        material->AddProperty(&colour, 1, AI_MATKEY_BASE_COLOR);
    } else {
        const aiColor3D diffuse(colour.r, colour.g, colour.b);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
    if (random() % 2 == 0) {
        // Spaces, #, % and letters outside ASCII cannot stand as they are in a URI, and the name
        // with a slash needs a folder of its own.
        static const char* const kFiles[] = {"wood.png", "a folder/with spaces #1.jpg",
                                             "\xc3\xa9t\xc3\xa9.png", "100%.png"};
        const aiString file(kFiles[random() % 4]);
        material->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
    }
    return material;
}

// Materials come before meshes and meshes before nodes, because each step draws indices below the
// count fixed by the one before. The scene owns all that is hung on it and frees it when the
// pointer goes.
std::unique_ptr<aiScene> RandomScene(std::uint32_t seed) {
    std::mt19937 random(seed);
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1 + random() % 3;
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        scene->mMaterials[m] = RandomMaterial(random, m);
    }
    scene->mNumMeshes = 1 + random() % 4;
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        scene->mMeshes[m] = RandomMesh(random, m, scene->mNumMaterials);
    }
    unsigned count = 0;
    scene->mRootNode = RandomNode(random, scene->mNumMeshes, 0, count);
    return scene;
}

// The smallest PNG image, one grey pixel, for the validator to find in the
// files that materials name.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
    0x00, 0x3a, 0x7e, 0x9b, 0x55, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xcd, 0x72, 0xb6, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Puts the pixel under each diffuse texture's name, relative to the folder the scenes are written
// to. Materials without a texture are passed over, and a name used by several scenes is just
// written again with the same bytes, PNG ones even where the name ends in .jpg.
void WriteTextures(const aiScene& scene, const fs::path& folder) {
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        aiString file;
        if (scene.mMaterials[m]->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS) {
            const fs::path path = folder / file.C_Str();
            // One of the names lies in a subfolder, which must exist before the file can be
            // opened.
            fs::create_directories(path.parent_path());
            TavoHost::FileByteSink sink(path);
            sink.Write(kPixel, sizeof kPixel);
            sink.Close();
        }
    }
}

// --- The comparison with what the library's reader gives back ---

class Comparison {
  public:
    // One object serves one file read back: Nodes walks both trees in step and hands each placed
    // primitive to Mesh, and both report through Differ, which keeps the count.
    explicit Comparison(std::string file) : file_(std::move(file)) {}
    unsigned Differences() const { return differences_; }

    // `ours` and `theirs` are the nodes at the same place in the two trees, and the mesh indices
    // of each count within its own scene. Call it with the two roots; it recurses into the
    // children in order.
    void Nodes(const aiScene& original, const aiNode& ours, const aiScene& read,
               const aiNode& theirs) {
        const std::string name = ours.mName.C_Str();
        // An empty name, or one that ValidUtf8 would change, is not compared, since such a name
        // need not come back as it was.
        if (!name.empty() && TavoHost::ValidUtf8(name) == name && name != theirs.mName.C_Str()) {
            Differ("node \"" + name + "\" reads back named \"" + theirs.mName.C_Str() + "\"");
        }
        // To the bit, but a zero may lose its sign where the identity is
        // left out, and the last row, which places nothing, is 0 0 0 1.
        bool sameTransform = true;
        for (unsigned r = 0; r < 4; ++r) {
            for (unsigned c = 0; c < 4; ++c) {
                const float a = r < 3 ? ours.mTransformation[r][c] : c == 3 ? 1.0f : 0.0f;
                const float b = theirs.mTransformation[r][c];
                // Comparing bits also lets a NaN match itself, which == would not.
                sameTransform = sameTransform && (SameBits(&a, &b, 4) || (a == 0 && b == 0));
            }
        }
        if (!sameTransform) {
            Differ("the transform of node \"" + name + "\"");
        }
        // Each mesh the node places, once for each of its primitives.
        std::vector<std::pair<const aiMesh*, unsigned>> primitives;
        // The file is expected to give one mesh for each primitive, in the order triangles, lines,
        // points. A node placing a mesh of triangles and lines and then a cloud thus expects three
        // meshes: (first, 0), (first, 1), (cloud, 0).
        for (unsigned i = 0; i < ours.mNumMeshes; ++i) {
            const aiMesh& mesh = *original.mMeshes[ours.mMeshes[i]];
            // A mesh without vertices is expected to leave nothing in the file, so it must not
            // count here.
            if (mesh.mNumVertices == 0) {
                continue;
            }
            const unsigned kinds = PrimitiveKinds(mesh);
            for (unsigned k = 0; k < kinds; ++k) {
                primitives.emplace_back(&mesh, k);
            }
        }
        // The lists are paired by position, so with different lengths the meshes are not compared
        // at all; the children still are.
        if (primitives.size() != theirs.mNumMeshes) {
            Differ("node \"" + name + "\" places " + std::to_string(theirs.mNumMeshes) +
                   " meshes, not " + std::to_string(primitives.size()));
        } else {
            for (unsigned i = 0; i < theirs.mNumMeshes; ++i) {
                Mesh(*primitives[i].first, primitives[i].second, *read.mMeshes[theirs.mMeshes[i]]);
            }
        }
        if (ours.mNumChildren != theirs.mNumChildren) {
            Differ("node \"" + name + "\" has " + std::to_string(theirs.mNumChildren) +
                   " children, not " + std::to_string(ours.mNumChildren));
            // Without equal counts the children cannot be paired, and the loop below would run
            // past the end of the shorter list.
            return;
        }
        for (unsigned c = 0; c < ours.mNumChildren; ++c) {
            Nodes(original, *ours.mChildren[c], read, *theirs.mChildren[c]);
        }
    }

  private:
    static bool HasCorners(const aiMesh& mesh, unsigned low, unsigned high) {
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices >= low && mesh.mFaces[f].mNumIndices <= high) {
                return true;
            }
        }
        return false;
    }
    // The primitives the writer makes of a mesh: triangles, lines, points.
    static unsigned PrimitiveKinds(const aiMesh& mesh) {
        // A mesh without faces is a cloud: one primitive of points, made of all its vertices.
        if (mesh.mNumFaces == 0) {
            return 1;
        }
        return unsigned(HasCorners(mesh, 3, ~0u)) + unsigned(HasCorners(mesh, 2, 2)) +
               unsigned(HasCorners(mesh, 1, 1));
    }
    // The corners of the `kind`-th primitive of the mesh, in order.
    static std::vector<unsigned> Corners(const aiMesh& mesh, unsigned kind, unsigned& perFace) {
        // `kind` counts only the primitives the mesh has. With triangles and points but no lines,
        // kind 1 passes over the triangles, finds no lines and stops at `which` 2, so perFace is 3
        // - 2 = 1.
        std::vector<unsigned> corners;
        const bool kinds[3] = {HasCorners(mesh, 3, ~0u), HasCorners(mesh, 2, 2),
                               HasCorners(mesh, 1, 1)};
        unsigned which = 0;
        for (unsigned seen = 0; which < 3; ++which) {
            if (kinds[which] && seen++ == kind) {
                break;
            }
        }
        perFace = 3 - which;
        if (mesh.mNumFaces == 0) {
            // A cloud has no faces to find a kind by, so the search above ran to 3 and left
            // perFace at 0; its vertices are taken as points in their own order.
            perFace = 1;
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                corners.push_back(v);
            }
            return corners;
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (perFace == 3 && face.mNumIndices >= 3) {
                // Splits a polygon into a fan around its first corner: corners 0 1 2 3 4 become 0
                // 1 2, 0 2 3 and 0 3 4. The comparison goes corner by corner, so this must be the
                // same split, in the same order, as the writer's.
                for (unsigned i = 2; i < face.mNumIndices; ++i) {
                    corners.insert(corners.end(),
                                   {face.mIndices[0], face.mIndices[i - 1], face.mIndices[i]});
                }
            } else if (face.mNumIndices == perFace && perFace < 3) {
                corners.insert(corners.end(), face.mIndices, face.mIndices + perFace);
            }
        }
        return corners;
    }

    static bool SameBits(const void* a, const void* b, std::size_t size) {
        return std::memcmp(a, b, size) == 0;
    }

    // Compares one primitive of our mesh with the mesh read back for it. It stops at the first
    // difference, so a broken mesh adds one to the count, not one for each vertex.
    void Mesh(const aiMesh& ours, unsigned kind, const aiMesh& theirs) {
        const std::string what = "mesh \"" + std::string(ours.mName.C_Str()) + "\"";
        unsigned perFace = 0;
        const std::vector<unsigned> corners = Corners(ours, kind, perFace);
        // A triangle and a quad give 3 + 6 = 9 corners, so three faces must come back. Past this
        // check, f * perFace + i stays within `corners` below.
        if (theirs.mNumFaces * perFace != corners.size()) {
            Differ(what + ": " + std::to_string(theirs.mNumFaces) + " faces read back, not " +
                   std::to_string(corners.size() / perFace));
            return;
        }
        // The reader may keep each primitive's vertices or only those it
        // uses; each corner is compared by what it names.
        // Normals that are not all of unit length are written normalised,
        // or not at all when one has no length (GltfWriter.h).
        bool unitNormals = ours.HasNormals();
        bool normals = ours.HasNormals();
        bool clampColours = false;
        // Goes through the colours as one run of floats, four to a vertex. The negated test makes
        // a NaN count as out of range too, as it fails both comparisons.
        for (unsigned c = 0; ours.HasVertexColors(0) && c < 4 * ours.mNumVertices; ++c) {
            const float channel = (&ours.mColors[0][0].r)[c];
            clampColours = clampColours || !(channel >= 0 && channel <= 1);
        }
        // Ends at the first normal without length, or with a NaN one, since `normals` is then
        // false and no normals are expected in the file.
        for (unsigned v = 0; normals && v < ours.mNumVertices; ++v) {
            const float length = ours.mNormals[v].Length();
            unitNormals = unitNormals && std::abs(length - 1) <= 1e-4f;
            normals = length > 1e-20f;
        }
        const bool colours = ours.HasVertexColors(0);
        const bool uvs = ours.HasTextureCoords(0);
        // An attribute that is missing and one that was added both count as a difference.
        // Returning here keeps the loop below from reading an array that one side does not have.
        if (normals != theirs.HasNormals() || colours != theirs.HasVertexColors(0) ||
            uvs != theirs.HasTextureCoords(0)) {
            Differ(what + ": the vertex attributes differ");
            return;
        }
        for (unsigned f = 0; f < theirs.mNumFaces; ++f) {
            const aiFace& face = theirs.mFaces[f];
            // Checked before the corners are read, as the loop below takes perFace indices from
            // each face.
            if (face.mNumIndices != perFace) {
                Differ(what + ": face " + std::to_string(f) + " has " +
                       std::to_string(face.mNumIndices) + " corners");
                return;
            }
            for (unsigned i = 0; i < perFace; ++i) {
                // The numbers a and b may differ, as each counts in its own mesh's vertices.
                // Corner 1 of triangle 2 is entry 2 * 3 + 1 = 7 of our list.
                const unsigned a = corners[f * perFace + i];
                const unsigned b = face.mIndices[i];
                bool same = SameBits(&ours.mVertices[a], &theirs.mVertices[b], 12);
                // Normals that had to be normalised are only known to be there; their values are
                // not compared.
                same = same && (!normals || !unitNormals ||
                                SameBits(&ours.mNormals[a], &theirs.mNormals[b], 12));
                if (colours) {
                    aiColor4D expected = ours.mColors[0][a];
                    if (clampColours) {
                        for (float* c : {&expected.r, &expected.g, &expected.b, &expected.a}) {
                            *c = std::min(1.0f, std::max(0.0f, *c));
                        }
                    }
                    same = same && SameBits(&expected, &theirs.mColors[0][b], 16);
                }
                if (uvs) {
                    // What the file holds is 1 - v; the reader turns it back.
                    const aiVector3D& uv = ours.mTextureCoords[0][a];
                    // Does the same two subtractions in float, since they can lose bits: a v of
                    // 1e-9 is held as 1 and comes back as 0, which is right for this file format
                    // and must not count as a difference.
                    const float held = 1 - uv.y;
                    const float back = 1 - held;
                    same = same && SameBits(&uv.x, &theirs.mTextureCoords[0][b].x, 4) &&
                           SameBits(&back, &theirs.mTextureCoords[0][b].y, 4);
                }
                if (!same) {
                    Differ(what + ": corner " + std::to_string(i) + " of face " +
                           std::to_string(f) + " (vertex " + std::to_string(a) + ")");
                    return;
                }
            }
        }
    }

    void Differ(const std::string& what) {
        // Every difference is counted, but only the first five of a file are printed, so that one
        // broken file does not flood the output.
        if (++differences_ <= 5) {
            std::printf("%s: %s\n", file_.c_str(), what.c_str());
        }
    }

    std::string file_;
    unsigned differences_ = 0;
};

// `write` gets the open sink and fills it. If it throws, the exception passes on and the Close
// below is not reached.
template <typename Write>
void WriteFile(const fs::path& path, Write write) {
    TavoHost::FileByteSink sink(path);
    write(sink);
    sink.Close();
}

// Writes the scene as STEM.gltf (with STEM.bin) and STEM.glb and compares
// both read back; the number of files that differ.
unsigned WriteAndCompare(const aiScene& scene, const fs::path& stem) {
    // The extension is replaced on copies of the stem, whose name must hold no dot of its own, as
    // what follows it would be cut off: "corpus7" gives "corpus7.gltf", but "a.b" would give
    // "a.gltf".
    const fs::path gltf = fs::path(stem).replace_extension(".gltf");
    const fs::path bin = fs::path(stem).replace_extension(".bin");
    const fs::path glb = fs::path(stem).replace_extension(".glb");
    {
        TavoHost::FileByteSink json(gltf);
        TavoHost::FileByteSink buffer(bin);
        // Only the name of the .bin is passed, without its folder, so that the .gltf refers to a
        // file beside itself. Both sinks are closed before anything is read back.
        TavoHost::WriteGltf(scene, bin.filename().string(), json, buffer);
        json.Close();
        buffer.Close();
    }
    WriteFile(glb, [&](TavoHost::ByteSink& sink) { TavoHost::WriteGlb(scene, sink); });
    unsigned differing = 0;
    for (const fs::path& file : {gltf, glb}) {
        // The importer owns the scene it returns, so the comparison has to finish before this
        // round of the loop ends. The 0 asks for no post-processing, which could join, split or
        // reorder what the file holds.
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(file.string(), 0);
        Comparison comparison(file.filename().string());
        if (read == nullptr || read->mRootNode == nullptr) {
            std::printf("%s: cannot be read back: %s\n", file.filename().string().c_str(),
                        importer.GetErrorString());
            ++differing;
            continue;
        }
        comparison.Nodes(scene, *scene.mRootNode, *read, *read->mRootNode);
        // Counts the file once, however many differences it has, so the function returns 0, 1 or
        // 2.
        differing += comparison.Differences() != 0 ? 1 : 0;
    }
    return differing;
}

}  // namespace

// Exits with 0 when every file reads back the same, 1 when one differs or an exception ends the
// run, and 2 on a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER SEEDS [CORPUS STEP]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        // Deletes the folder with everything in it, so that no file of an earlier run reaches the
        // validator. FOLDER must not hold anything worth keeping.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const unsigned seeds = unsigned(std::stoul(argv[2]));
        unsigned written = 0;
        unsigned differing = 0;
        // The seed is in the file name, so random12.glb can be made again from seed 12. An
        // exception here ends the whole run, unlike one from a corpus model.
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
            const std::unique_ptr<aiScene> scene = RandomScene(seed);
            WriteTextures(*scene, folder);
            differing += WriteAndCompare(*scene, folder / ("random" + std::to_string(seed)));
            // The .gltf and the .glb; the .bin is not counted.
            written += 2;
        }
        unsigned models = 0;
        unsigned refused = 0;
        if (argc == 5) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(argv[3])) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            // A directory is listed in no set order. Sorting makes the same STEP pick the same
            // files each time, and keeps the numbers in the corpus names steady while the corpus
            // stays the same.
            std::sort(files.begin(), files.end());
            // A STEP of 0 would never move the loop on, so it counts as 1. With 3, files 0, 3 and
            // 6 are taken and written as corpus0, corpus3 and corpus6.
            const std::size_t step = std::max<std::size_t>(1, std::stoul(argv[4]));
            for (std::size_t i = 0; i < files.size(); i += step) {
                // In a child process, as the core opens files: the library's readers
                // crash or leak on some.
                TavoHost::LoadedScene loaded = TavoHost::LoadScene(files[i], "model");
                // A file the core does not open is no model to write, so it is passed over without
                // being counted or reported.
                if (!loaded.scene) {
                    continue;
                }
                ++models;
                const fs::path stem = folder / ("corpus" + std::to_string(i));
                try {
                    differing += WriteAndCompare(**loaded.scene, stem);
                    written += 2;
                } catch (const std::runtime_error& e) {
                    // What glTF cannot hold, refused with its reason before
                    // anything was written to the files.
                    for (const char* extension : {".gltf", ".bin", ".glb"}) {
                        const fs::path file = fs::path(stem).replace_extension(extension);
                        // Which of the three exist depends on how far the writing came: when
                        // WriteGltf throws, the .glb was never opened, and file_size would throw
                        // on a missing file.
                        if (fs::exists(file) && fs::file_size(file) != 0) {
                            std::printf("%s: a refused file holds bytes\n", stem.c_str());
                            ++differing;
                        }
                        // Takes away the empty files as well, so that the validator does not meet
                        // them.
                        fs::remove(file);
                    }
                    std::printf("%s: refused: %s\n", files[i].string().c_str(), e.what());
                    ++refused;
                }
            }
        }
        std::printf(
            "%u files written (%u random scenes, %u corpus models, %u refused), %u "
            "read back otherwise\n",
            written, seeds, models, refused, differing);
        // Refused models are reported but do not fail the run, unless one left bytes behind and
        // was counted in `differing`.
        return differing == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
