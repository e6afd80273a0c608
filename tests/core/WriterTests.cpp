/*
 * Tests the PLY, STL and OBJ writers by writing small scenes to a scratch folder and reading the
 * files back, mostly with the file-format library and for STL facets also by hand. One
 * parameterised fixture does the writing and reading; the suites derived from it pick the formats
 * that can hold what they check. Expected values come from the source scene with its node
 * transforms applied, since the files are to hold world coordinates. The last tests turn to
 * failure: a sink that throws in mid-write, and a file whose flush to disk fails.
 */
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/Importer.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CheckedIOSystem.h"
#include "CoreTestSupport.h"
#include "FileByteSink.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoHost::FileEncoding;

// The meshes of these tests, as the other writer tests make them.
aiMesh* NewMesh(const std::vector<aiVector3D>& vertices,
                const std::vector<std::vector<unsigned>>& faces, const char* name) {
    return NewTestMesh(vertices, faces, name);
}

void GiveNormalsAndColours(aiMesh& mesh) {
    mesh.mNormals = new aiVector3D[mesh.mNumVertices];
    mesh.mColors[0] = new aiColor4D[mesh.mNumVertices];
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        mesh.mNormals[v] = aiVector3D(0, 0, 1);
        // Green climbs by 0.2 a vertex, from 0 to 0.8 over five vertices, so colours shifted by
        // one vertex would show. A mesh of more than six vertices would take it past 1.
        mesh.mColors[0][v] = aiColor4D(v % 2, 0.2f * v, 1, 1);
    }
}

// A scene of meshes placed by nodes, each mesh with its own transform.
std::unique_ptr<aiScene> NewScene(std::vector<aiMesh*> meshes,
                                  const std::vector<aiMatrix4x4>& transforms) {
    // The scene takes over the raw meshes and frees them when it is destroyed, so a mesh may be
    // passed to one scene only. `transforms` needs an entry for every mesh, as it is indexed by
    // mesh number.
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    // The space is deliberate input: the OBJ test expects the name back as clay_red.
    const aiString materialName("clay red");
    scene->mMaterials[0]->AddProperty(&materialName, AI_MATKEY_NAME);
    const aiColor3D diffuse(0.75f, 0.25f, 0.125f);
    scene->mMaterials[0]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumChildren = scene->mNumMeshes;
    scene->mRootNode->mChildren = new aiNode*[meshes.size()];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        auto* node = new aiNode("part");
        // The child arrays are filled by hand, so the link back to the parent has to be set by
        // hand as well.
        node->mParent = scene->mRootNode;
        node->mTransformation = transforms[m];
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{m};
        scene->mRootNode->mChildren[m] = node;
    }
    return scene;
}

aiMatrix4x4 TurnedAndMoved() {
    aiMatrix4x4 turn;
    aiMatrix4x4::RotationZ(0.5f, turn);
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(10, -2, 3.25f), move);
    // The right-hand factor acts first, so a point is turned about the origin and then moved. (1,
    // 0, 0) turns to about (0.878, 0.479, 0) and lands at about (10.878, -1.521, 3.25); the other
    // order would swing the offset round too.
    return move * turn;
}

// A quad, a triangle and a fraction-laden pentagon; the second mesh is
// turned and moved by its node, so the writers must place it.
std::unique_ptr<aiScene> NewMeshScene() {
    aiMesh* flat = NewMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0.1f}},
                           {{0, 1, 2, 3}, {3, 2, 4}}, "flat part");
    GiveNormalsAndColours(*flat);
    // The coordinates run from 1e-7 to 123456.789 in one mesh, so a text writer with a fixed
    // number of decimals or too few digits would lose some of them.
    aiMesh* placed =
        NewMesh({{0.1f, 0.2f, 0.3f}, {1e-7f, 3, 1}, {123456.789f, 1, 0}, {-4, -5, -6}, {2, 2, 2}},
                {{0, 1, 2, 3, 4}}, "placed");
    GiveNormalsAndColours(*placed);
    // Only this mesh has texture coordinates, so a writer meets meshes with and without them in
    // the same scene.
    placed->mNumUVComponents[0] = 2;
    placed->mTextureCoords[0] = new aiVector3D[placed->mNumVertices];
    for (unsigned v = 0; v < placed->mNumVertices; ++v) {
        placed->mTextureCoords[0][v] = aiVector3D(0.25f * v, 1 - 0.125f * v, 0);
    }
    return NewScene({flat, placed}, {aiMatrix4x4(), TurnedAndMoved()});
}

std::unique_ptr<aiScene> NewPointCloudScene(unsigned points) {
    std::vector<aiVector3D> vertices;
    for (unsigned i = 0; i < points; ++i) {
        // Dividing by 3 gives fractions that end in neither binary nor decimal, so text output has
        // to carry enough digits to read back within the tolerance.
        vertices.emplace_back(0.001f * i, std::sin(0.1f * i), -1.0f * i / 3);
    }
    return NewScene({NewMesh(vertices, {}, "cloud")}, {TurnedAndMoved()});
}

// The scene's meshes with the transforms of the nodes that place them: the
// test scenes and the files the library reads back are one level deep.
std::vector<std::pair<const aiMesh*, aiMatrix4x4>> Placements(const aiScene& scene) {
    // The pairs point into the scene and are valid only as long as it lives.
    std::vector<std::pair<const aiMesh*, aiMatrix4x4>> placements;
    const aiNode& root = *scene.mRootNode;
    for (unsigned i = 0; i < root.mNumMeshes; ++i) {
        placements.emplace_back(scene.mMeshes[root.mMeshes[i]], root.mTransformation);
    }
    for (unsigned c = 0; c < root.mNumChildren; ++c) {
        const aiNode& child = *root.mChildren[c];
        // A deeper node would not be walked, so its meshes would be missing from the result; this
        // makes the test fail instead of comparing a partial list.
        EXPECT_EQ(child.mNumChildren, 0u);
        for (unsigned i = 0; i < child.mNumMeshes; ++i) {
            placements.emplace_back(scene.mMeshes[child.mMeshes[i]],
                                    root.mTransformation * child.mTransformation);
        }
    }
    return placements;
}

// The world positions of the corners of every face of at least
// `fewestCorners` corners, polygons split into fans when `fan` is set.
std::vector<aiVector3D> Corners(const aiScene& scene, unsigned fewestCorners, bool fan) {
    std::vector<aiVector3D> corners;
    for (const auto& [mesh, transform] : Placements(scene)) {
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // With a minimum of 3, one-corner and two-corner faces are left out, so that just the
            // polygons are compared.
            if (face.mNumIndices < fewestCorners) {
                continue;
            }
            if (!fan) {
                for (unsigned i = 0; i < face.mNumIndices; ++i) {
                    corners.push_back(transform * mesh->mVertices[face.mIndices[i]]);
                }
                continue;
            }
            // Each further corner closes a triangle with corner 0 and the corner before it: a quad
            // gives (0, 1, 2) and (0, 2, 3), a pentagon three triangles. A triangle comes out
            // unchanged, so the same call suits the scene and the file read back.
            for (unsigned i = 2; i < face.mNumIndices; ++i) {
                for (unsigned corner : {0u, i - 1, i}) {
                    corners.push_back(transform * mesh->mVertices[face.mIndices[corner]]);
                }
            }
        }
    }
    return corners;
}

// Takes the vertices in stored order, whether or not a face uses them, which is what a point cloud
// needs; Corners sees only those that faces refer to.
std::vector<aiVector3D> Vertices(const aiScene& scene) {
    std::vector<aiVector3D> vertices;
    for (const auto& [mesh, transform] : Placements(scene)) {
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            vertices.push_back(transform * mesh->mVertices[v]);
        }
    }
    return vertices;
}

void ExpectSamePositions(const std::vector<aiVector3D>& expected,
                         const std::vector<aiVector3D>& actual) {
    // The assertion leaves this helper, not the calling test, so a test that fails here goes on
    // with its remaining checks.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance grows with the distance from the origin, as float precision does, and
        // never falls below 1e-6. A position some 123456 away may be off by about 0.12.
        const float tolerance = 1e-6f * std::max(1.0f, expected[i].Length());
        EXPECT_NEAR(expected[i].x, actual[i].x, tolerance) << "position " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, tolerance) << "position " << i;
        EXPECT_NEAR(expected[i].z, actual[i].z, tolerance) << "position " << i;
    }
}

enum class Format { Ply, Stl, Obj };

struct WriterCase {
    // Used as the suffix of the test's name, so it must be unique within a suite and hold only
    // letters, digits and underscores.
    const char* name;
    Format format;
    // Goes to the PLY and STL writers; for OBJ it has no effect, as that writer takes no encoding.
    FileEncoding encoding;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

// The derived suites add no members. They exist because a parameterised suite runs its tests for
// every value it is instantiated with, and not every format can hold what each of them checks.
class WriterTest : public ::testing::TestWithParam<WriterCase> {
  protected:
    // Writes `scene` to model.<format>, and the OBJ's materials to
    // model.mtl; answers the model's path.
    fs::path Write(const aiScene& scene) {
        const WriterCase& c = GetParam();
        const char* extension = c.format == Format::Ply   ? "ply"
                                : c.format == Format::Stl ? "stl"
                                                          : "obj";
        const fs::path path = folder.Path() / (std::string("model.") + extension);
        TavoHost::FileByteSink sink(path);
        if (c.format == Format::Obj) {
            // The name passed to the writer has to match this file's, and both files lie in the
            // same folder, or the reader would not find the materials that the model refers to.
            TavoHost::FileByteSink mtl(folder.Path() / "model.mtl");
            TavoHost::WriteObj(scene, "model.mtl", sink, mtl);
            mtl.Close();
        } else if (c.format == Format::Ply) {
            TavoHost::WritePly(scene, c.encoding, sink);
        } else {
            TavoHost::WriteStl(scene, c.encoding, sink);
        }
        // Closed before the path is handed out, because callers open the file at once.
        sink.Close();
        return path;
    }

    // Reads the file back with the file-format library, with its structure
    // validation unless told otherwise: the library's validation refuses a
    // mesh without faces, which is how its PLY reader hands out points.
    const aiScene& ReadBack(const fs::path& path, bool validate = true) {
        // The scene read belongs to the importer, which frees it at its next ReadFile or when the
        // fixture ends. The reference returned is therefore good for one file at a time.
        const aiScene* read = importer.ReadFile(
            path.string(), validate ? unsigned(aiProcess_ValidateDataStructure) : 0u);
        if (read == nullptr) {
            // A reference cannot stand for a failed read, so the reader's message is thrown and
            // the test fails with it.
            throw std::runtime_error(importer.GetErrorString());
        }
        return *read;
    }

    ScratchFolder folder;
    Assimp::Importer importer;
};

TEST_P(WriterTest, TheLibraryReadsBackTheFacesInWorldCoordinates) {
    const std::unique_ptr<aiScene> scene = NewMeshScene();
    const aiScene& read = ReadBack(Write(*scene));
    const bool stl = GetParam().format == Format::Stl;
    // STL holds nothing but triangles, so the scene's polygons are split into fans before the
    // comparison. The other formats must bring the quad and the pentagon back whole.
    ExpectSamePositions(Corners(*scene, 3, stl), Corners(read, 3, stl));
    if (GetParam().format == Format::Ply) {
        // PLY keeps a table of shared vertices, so all ten must come back in their order. The
        // corners alone would match under any renumbering of the vertices.
        ExpectSamePositions(Vertices(*scene), Vertices(read));
    }
}

TEST_P(WriterTest, AnEncodingStartsAsTheReaderExpectsIt) {
    const std::unique_ptr<aiScene> scene = NewMeshScene();
    const std::string bytes = ReadBytes(Write(*scene));
    // Forty characters hold the longest start looked for, the 36 of the binary PLY one. rfind with
    // position 0 tries only the very beginning, so a result of 0 means that the text starts so.
    const std::string start = bytes.substr(0, 40);
    switch (GetParam().format) {
        case Format::Ply:
            EXPECT_EQ(start.rfind(GetParam().encoding == FileEncoding::Binary
                                      ? "ply\nformat binary_little_endian 1.0\n"
                                      : "ply\nformat ascii 1.0\n",
                                  0),
                      0u);
            break;
        case Format::Stl:
            // Readers commonly tell the two encodings apart by this word, so a binary file whose
            // header began with it could be taken for text.
            EXPECT_EQ(start.rfind("solid", 0) == 0, GetParam().encoding == FileEncoding::Text);
            if (GetParam().encoding == FileEncoding::Binary) {
                // header, count, and 50 bytes for each of the 2 + 1 + 3 triangles
                EXPECT_EQ(bytes.size(), 84u + 50u * 6);
            }
            break;
        case Format::Obj:
            EXPECT_EQ(start.rfind("mtllib model.mtl\n", 0), 0u);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WriterTest,
    ::testing::Values(WriterCase{"BinaryPly", Format::Ply, FileEncoding::Binary},
                      WriterCase{"TextPly", Format::Ply, FileEncoding::Text},
                      WriterCase{"BinaryStl", Format::Stl, FileEncoding::Binary},
                      WriterCase{"TextStl", Format::Stl, FileEncoding::Text},
                      WriterCase{"Obj", Format::Obj, FileEncoding::Text}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// Instantiated without STL, which has no way to store a point that belongs to no triangle.
class PointCloudWriterTest : public WriterTest {};

TEST_P(PointCloudWriterTest, TheLibraryReadsBackEveryPoint) {
    const std::unique_ptr<aiScene> scene = NewPointCloudScene(1000);
    const aiScene& read = ReadBack(Write(*scene), /*validate=*/false);
    ExpectSamePositions(Vertices(*scene), Vertices(read));
    ASSERT_EQ(read.mNumMeshes, 1u);
    // Clearing the point bit must leave nothing. That accepts a mesh marked as points and one with
    // no type at all, as a mesh without faces may have, and refuses one with lines or triangles.
    EXPECT_EQ(read.mMeshes[0]->mPrimitiveTypes & ~unsigned(aiPrimitiveType_POINT), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PointCloudWriterTest,
    ::testing::Values(WriterCase{"BinaryPly", Format::Ply, FileEncoding::Binary},
                      WriterCase{"TextPly", Format::Ply, FileEncoding::Text},
                      WriterCase{"Obj", Format::Obj, FileEncoding::Text}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

class MixedPlyTest : public WriterTest {};

TEST_P(MixedPlyTest, BesideFacesEveryPointReadsBackAsAPoint) {
    // Three kinds of vertex meet here: corners of a triangle, a point with a one-corner face of
    // its own, and points of a mesh that has no faces.
    const std::unique_ptr<aiScene> scene =
        NewScene({NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {3}}, "mesh"),
                  NewMesh({{2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, {}, "cloud")},
                 {aiMatrix4x4(), TurnedAndMoved()});
    const aiScene& read = ReadBack(Write(*scene), /*validate=*/false);
    ExpectSamePositions(Vertices(*scene), Vertices(read));
    ASSERT_EQ(read.mNumMeshes, 1u);
    const aiMesh& mesh = *read.mMeshes[0];
    std::vector<unsigned> points;
    unsigned triangles = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        if (mesh.mFaces[f].mNumIndices == 1) {
            points.push_back(mesh.mFaces[f].mIndices[0]);
        }
        triangles += mesh.mFaces[f].mNumIndices == 3 ? 1 : 0;
    }
    EXPECT_EQ(triangles, 1u);
    // The file's vertices are numbered through: the first mesh takes 0 to 3, so the cloud's 0 to 2
    // become 4 to 6. Vertex 3 had a point face in the source; the cloud's vertices had none and
    // still have to come back as points.
    EXPECT_EQ(points, (std::vector<unsigned>{3, 4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MixedPlyTest,
    ::testing::Values(WriterCase{"BinaryPly", Format::Ply, FileEncoding::Binary},
                      WriterCase{"TextPly", Format::Ply, FileEncoding::Text}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// Covers PLY alone, because the checks rely on both meshes being read back as one, with a single
// run of vertices.
class PlyAttributeTest : public WriterTest {};

TEST_P(PlyAttributeTest, NormalsAndColoursReadBack) {
    const std::unique_ptr<aiScene> scene = NewMeshScene();
    const aiScene& read = ReadBack(Write(*scene));
    ASSERT_EQ(read.mNumMeshes, 1u);
    const aiMesh& mesh = *read.mMeshes[0];
    ASSERT_TRUE(mesh.HasNormals());
    ASSERT_TRUE(mesh.HasVertexColors(0));
    const aiMesh& placed = *scene->mMeshes[1];
    // The placing transform only turns and moves, so its rotation turns normals.
    const aiMatrix3x3 turn(TurnedAndMoved());
    // The second mesh's vertices follow the first one's five, so its vertex v is found at 5 + v.
    const unsigned first = scene->mMeshes[0]->mNumVertices;
    for (unsigned v = 0; v < placed.mNumVertices; ++v) {
        const aiVector3D expected = turn * placed.mNormals[v];
        EXPECT_NEAR(mesh.mNormals[first + v].x, expected.x, 1e-6);
        EXPECT_NEAR(mesh.mNormals[first + v].y, expected.y, 1e-6);
        EXPECT_NEAR(mesh.mNormals[first + v].z, expected.z, 1e-6);
        // One step in 255 leaves room for channels stored as bytes, yet neighbouring vertices
        // differ by 0.2, or 51 steps, so a mix-up of vertices would still fail.
        EXPECT_NEAR(mesh.mColors[0][first + v].g, placed.mColors[0][v].g, 1.0 / 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlyAttributeTest,
                         ::testing::Values(WriterCase{"Binary", Format::Ply, FileEncoding::Binary},
                                           WriterCase{"Text", Format::Ply, FileEncoding::Text}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             return info.param.name;
                         });

// Has a single case but stays parameterised, because the fixture's Write takes its format from
// GetParam.
class ObjAttributeTest : public WriterTest {};

TEST_P(ObjAttributeTest, TheMaterialLibraryKeepsTheNameAndColour) {
    const std::unique_ptr<aiScene> scene = NewMeshScene();
    const aiScene& read = ReadBack(Write(*scene));
    bool found = false;
    for (unsigned m = 0; m < read.mNumMaterials; ++m) {
        // The space in the source's name comes back as an underscore. Other materials that the
        // reader may list are passed over.
        if (std::string(read.mMaterials[m]->GetName().C_Str()) != "clay_red") {
            continue;
        }
        found = true;
        aiColor3D diffuse;
        ASSERT_EQ(read.mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), AI_SUCCESS);
        // An exact comparison is possible because 0.75, 0.25 and 0.125 are exact both as floats
        // and as short decimals.
        EXPECT_EQ(diffuse, aiColor3D(0.75f, 0.25f, 0.125f));
    }
    EXPECT_TRUE(found);
    // A material can be in the library file without being used, so the meshes must also refer to
    // it.
    for (unsigned m = 0; m < read.mNumMeshes; ++m) {
        EXPECT_EQ(read.mMaterials[read.mMeshes[m]->mMaterialIndex]->GetName(),
                  aiString("clay_red"));
    }
}

TEST_P(ObjAttributeTest, CornersKeepTheirTextureCoordinatesAndNormals) {
    const std::unique_ptr<aiScene> scene = NewMeshScene();
    const aiScene& read = ReadBack(Write(*scene));
    ASSERT_EQ(read.mNumMeshes, 2u);
    // The reader gives every corner a vertex of its own, in the order of the
    // corners; the placed mesh's one face runs through its vertices in order.
    const aiMesh& placed = *scene->mMeshes[1];
    const aiMesh& back = *read.mMeshes[1];
    // Checked before the loop, which indexes both meshes with the same v: the pentagon's five
    // corners have to give five vertices.
    ASSERT_EQ(back.mNumVertices, placed.mNumVertices);
    ASSERT_TRUE(back.HasTextureCoords(0));
    ASSERT_TRUE(back.HasNormals());
    const aiMatrix3x3 turn(TurnedAndMoved());
    for (unsigned v = 0; v < placed.mNumVertices; ++v) {
        EXPECT_NEAR(back.mTextureCoords[0][v].x, placed.mTextureCoords[0][v].x, 1e-6);
        EXPECT_NEAR(back.mTextureCoords[0][v].y, placed.mTextureCoords[0][v].y, 1e-6);
        const aiVector3D normal = turn * placed.mNormals[v];
        EXPECT_NEAR(back.mNormals[v].x, normal.x, 1e-6);
        EXPECT_NEAR(back.mNormals[v].y, normal.y, 1e-6);
        EXPECT_NEAR(back.mNormals[v].z, normal.z, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Obj, ObjAttributeTest,
                         ::testing::Values(WriterCase{"Obj", Format::Obj, FileEncoding::Text}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             return info.param.name;
                         });

// Two flat triangles, each with the normal of its face at every corner. The
// second stands upright and is turned and moved by its node, so its normal
// differs from the first one's.
std::unique_ptr<aiScene> NewTwoNormalsScene() {
    aiMesh* lying = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, "lying");
    // The corners are wound so that the geometry agrees with the normal given below: (0, 0, 1) x
    // (0, 1, 0) = (-1, 0, 0). A writer that computes facet normals from the corners and one that
    // uses the stored normals must thus give the same result.
    aiMesh* standing = NewMesh({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 2}}, "standing");
    for (aiMesh* mesh : {lying, standing}) {
        mesh->mNormals = new aiVector3D[3];
    }
    for (unsigned v = 0; v < 3; ++v) {
        lying->mNormals[v] = aiVector3D(0, 0, 1);
        standing->mNormals[v] = aiVector3D(-1, 0, 0);
    }
    return NewScene({lying, standing}, {aiMatrix4x4(), TurnedAndMoved()});
}

// A triangle as a file holds it: its corners, and the normal at each.
struct WrittenTriangle {
    aiVector3D corners[3];
    // An STL facet has one normal, which is repeated at all three corners so that it compares like
    // an OBJ triangle.
    aiVector3D normals[3];
};

aiVector3D LittleEndianVector(const std::string& bytes, std::size_t at) {
    float values[3];
    // Copied rather than read through a float pointer, because the 50-byte records leave most
    // vectors off a 4-byte boundary. The bytes are not swapped, so this expects a little-endian
    // machine. Twelve bytes must be left from `at` on.
    std::memcpy(values, bytes.data() + at, sizeof values);
    return aiVector3D(values[0], values[1], values[2]);
}

// The facets of a binary or text STL file, read by hand, so that the facet
// normals are the ones in the file.
std::vector<WrittenTriangle> StlFacets(const std::string& bytes, FileEncoding encoding) {
    std::vector<WrittenTriangle> facets;
    if (encoding == FileEncoding::Binary) {
        std::uint32_t count = 0;
        // The count follows an 80-byte header, and the facets start right after it at 84. Two
        // facets make a file of 84 + 100 = 184 bytes.
        std::memcpy(&count, bytes.data() + 80, sizeof count);
        EXPECT_EQ(bytes.size(), 84u + 50u * count);
        // The condition asks for a whole record, so a file cut short ends the loop instead of
        // being read past its end.
        for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50) {
            WrittenTriangle facet;
            for (unsigned i = 0; i < 3; ++i) {
                facet.normals[i] = LittleEndianVector(bytes, at);
                // Within a record the normal takes bytes 0 to 11 and the corners start at 12, 24
                // and 36. The two bytes left up to 50 are not looked at.
                facet.corners[i] = LittleEndianVector(bytes, at + 12 + 12 * i);
            }
            facets.push_back(facet);
        }
        return facets;
    }
    std::istringstream text(bytes);
    std::string word;
    unsigned corner = 0;
    while (text >> word) {
        aiVector3D v;
        // The text is read word by word, and only "normal" and "vertex" matter; words such as
        // "facet" and "loop" fall through. A normal opens a new facet. If its three numbers cannot
        // be read, the stream fails and the loop ends with the facets found so far.
        if (word == "normal" && text >> v.x >> v.y >> v.z) {
            facets.emplace_back();
            std::fill(std::begin(facets.back().normals), std::end(facets.back().normals), v);
            corner = 0;
        } else if (word == "vertex" && text >> v.x >> v.y >> v.z && !facets.empty() && corner < 3) {
            facets.back().corners[corner++] = v;
        }
    }
    return facets;
}

// The triangles of a scene the library read, in world coordinates, with the
// normals of their corners.
std::vector<WrittenTriangle> ReadTriangles(const aiScene& scene) {
    std::vector<WrittenTriangle> triangles;
    for (const auto& [mesh, transform] : Placements(scene)) {
        EXPECT_TRUE(mesh->HasNormals());
        // The upper-left 3 x 3 part without the translation, as a normal is a direction. It is
        // right for normals only as long as the transform does not scale unevenly.
        const aiMatrix3x3 turn(transform);
        // EXPECT does not stop the function, so the loop itself has to skip a mesh without normals
        // before they are indexed; the corner loop below guards short faces likewise.
        for (unsigned f = 0; f < mesh->mNumFaces && mesh->HasNormals(); ++f) {
            const aiFace& face = mesh->mFaces[f];
            EXPECT_EQ(face.mNumIndices, 3u);
            WrittenTriangle triangle;
            for (unsigned i = 0; i < 3 && i < face.mNumIndices; ++i) {
                triangle.corners[i] = transform * mesh->mVertices[face.mIndices[i]];
                triangle.normals[i] = turn * mesh->mNormals[face.mIndices[i]];
            }
            triangles.push_back(triangle);
        }
    }
    return triangles;
}

// One of its triangles has a normal that the node's turn about z really changes, whereas (0, 0, 1)
// comes through such a turn as it was. A writer that left normals unplaced, or gave both meshes
// the same ones, would fail here.
class NormalsWriterTest : public WriterTest {};

TEST_P(NormalsWriterTest, EachOfTwoMeshesKeepsItsOwnPlacedNormals) {
    const std::unique_ptr<aiScene> scene = NewTwoNormalsScene();
    const fs::path path = Write(*scene);
    // The STL is read by hand and the OBJ by the library, and both end up as the same kind of
    // triangle, so one set of checks serves the three cases.
    const std::vector<WrittenTriangle> written =
        GetParam().format == Format::Obj ? ReadTriangles(ReadBack(path))
                                         : StlFacets(ReadBytes(path), GetParam().encoding);
    // The standing triangle's normal, (-1, 0, 0), turned by its node.
    const aiVector3D turnedNormal(-std::cos(0.5f), -std::sin(0.5f), 0);
    const aiVector3D expectedNormals[] = {aiVector3D(0, 0, 1), turnedNormal};
    ASSERT_EQ(written.size(), 2u);
    for (unsigned m = 0; m < 2; ++m) {
        SCOPED_TRACE(scene->mMeshes[m]->mName.C_Str());
        const aiMatrix4x4 place = m == 0 ? aiMatrix4x4() : TurnedAndMoved();
        for (unsigned i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            const aiVector3D corner = place * scene->mMeshes[m]->mVertices[i];
            // Corners get ten times the tolerance of normals: the second mesh lies near x = 10,
            // where neighbouring floats are already about 1e-6 apart.
            EXPECT_NEAR(written[m].corners[i].x, corner.x, 1e-5);
            EXPECT_NEAR(written[m].corners[i].y, corner.y, 1e-5);
            EXPECT_NEAR(written[m].corners[i].z, corner.z, 1e-5);
            EXPECT_NEAR(written[m].normals[i].x, expectedNormals[m].x, 1e-6);
            EXPECT_NEAR(written[m].normals[i].y, expectedNormals[m].y, 1e-6);
            EXPECT_NEAR(written[m].normals[i].z, expectedNormals[m].z, 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NormalsWriterTest,
    ::testing::Values(WriterCase{"BinaryStl", Format::Stl, FileEncoding::Binary},
                      WriterCase{"TextStl", Format::Stl, FileEncoding::Text},
                      WriterCase{"Obj", Format::Obj, FileEncoding::Text}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// A sink that refuses its bytes after a while, as a full disk does.
class FailingSink : public TavoHost::ByteSink {
  public:
    void Write(const void*, std::size_t size) override {
        // Counted before the check, so the total includes the bytes refused, and once past 100
        // every later call throws as well. The test uses this to see how much the writer still
        // tried to hand over.
        taken += size;
        if (taken > 100) {
            throw std::runtime_error("disk full");
        }
    }
    std::size_t taken = 0;
};

TEST(WriterFailure, ASinkThatFailsStopsTheWriteWithItsError) {
    const std::unique_ptr<aiScene> scene = NewPointCloudScene(100000);
    for (FileEncoding encoding : {FileEncoding::Binary, FileEncoding::Text}) {
        // A new sink for each encoding, as the count carries on from one write to the next.
        FailingSink sink;
        EXPECT_THROW(TavoHost::WritePly(*scene, encoding, sink), std::runtime_error);
        // The limit is 131072 bytes. At as little as two bytes a point the cloud would come to
        // 200000, so a writer that kept going would exceed it, while one that hands over its data
        // in moderate blocks stays below.
        EXPECT_LT(sink.taken, 1u << 17) << "the writer went on after the sink failed";
    }
}

// A FIFO takes the bytes but cannot be flushed to disk: fsync fails on it
// (EINVAL), as on a disk that fails to write the bytes back, and only once
// the writer closes its file.
TEST(WriterFileAccess, AFailedFlushToDiskAtTheCloseIsTheWritesFailure) {
    ScratchFolder folder;
    const fs::path fifo = folder.Path() / "model.stl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // The reading end has to be open first, because opening a FIFO for writing waits until there
    // is a reader. O_NONBLOCK lets this open return at once although no writer exists yet.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    TavoHost::CheckedIOSystem io;
    Assimp::IOStream* stream = io.Open(fifo.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    // Nobody reads these five bytes; they fit in the pipe's buffer, so the write succeeds without
    // waiting.
    EXPECT_EQ(stream->Write("solid", 1, 5), 5u);
    stream->Flush();
    // Flush only passes the bytes on to the kernel, which a FIFO accepts, so no failure may have
    // been noted up to here.
    EXPECT_FALSE(io.Failed()) << "before the close";
    io.Close(stream);
    io.SyncWritten();
    // Kept open until the writing is over: with no reader left, a write would fail with EPIPE or
    // raise SIGPIPE, and the test would see a different error from the one it is after.
    close(reader);
    EXPECT_TRUE(io.Failed());
    EXPECT_EQ(io.FailedFile(), fifo.string());
    // The error number must still be the one from the failed sync, although other calls, close
    // among them, have run since.
    EXPECT_EQ(io.FailureErrorNumber(), EINVAL);
}

}  // namespace
}  // namespace TavoCoreTest
