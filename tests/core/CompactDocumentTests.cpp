// A file that our readers read stays, in the document, the compact scene
// they made: what the document says of it, what our writers write of it and
// what a save's check finds must be what they would be of the library's
// scene made of it, which is made only when something asks for it.
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "CompactScene.h"
#include "CoreTestSupport.h"
#include "FormatWriters.h"
#include "GltfWriter.h"
#include "LibrarySceneFromCompact.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "SceneContent.h"
#include "SceneLoader.h"
#include "ScenePart.h"
#include "SceneWriter.h"
#include "StlWriter.h"
#include "StringSink.h"
#include "TestScenes.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CompactMesh;
using TavoHost::CompactNode;
using TavoHost::CompactScene;
using TavoHost::FileEncoding;

using TavoTest::StringSink;

CompactScene SceneOf(std::vector<CompactMesh> meshes, std::vector<CompactNode> nodes) {
    CompactScene scene;
    scene.meshes = std::move(meshes);
    scene.nodes = std::move(nodes);
    scene.materials.resize(1);
    return scene;
}

// Triangles with normals and colours, placed twice: as they are and by a
// turn of 90 degrees about z with a move and a scale, which turns the
// normals too.
CompactScene TurnedTriangles() {
    CompactMesh mesh = CompactTestMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f}, {0, 1, 2, 1, 3, 2});
    mesh.normals = {0, 0, 1, 0, 0, 1, 0.6f, 0, 0.8f, 0, 0, 1};
    mesh.colours = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f, 0.25f, 0.25f, 0.25f, 1};
    return SceneOf({mesh},
                   {CompactTestNode(-1, {0}),
                    CompactTestNode(0, {0}, {0, -2, 0, 3, 2, 0, 0, 0, 0, 0, 2, -1, 0, 0, 0, 1})});
}

// Polygons, a triangle, segments and points in one mesh, segments in
// another, a cloud of points and a mesh no node places, under a tree whose
// walk order is not its nodes' order.
CompactScene MixedTree() {
    std::vector<CompactMesh> meshes;
    meshes.push_back(CompactTestMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 2},
                                     {0, 1, 2, 3, 0, 2, 4, 3, 4, 4}, {4, 3, 2, 1}));
    meshes.push_back(CompactTestMesh({0, 9, 0, 1, 9, 0}, {0, 1, 1, 0}, {}, 2));
    meshes.push_back(CompactTestMesh({7, 0, 0, 8, 0, 0}, {}));
    meshes.push_back(CompactTestMesh({-3, -3, -3}, {}));
    return SceneOf(meshes,
                   {CompactTestNode(-1, {0}, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                    CompactTestNode(0, {1, 2}, {2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1}),
                    CompactTestNode(0, {1}), CompactTestNode(1, {0})});
}

// A point cloud alone: a PLY file of vertices without faces.
CompactScene Cloud() {
    return SceneOf({CompactTestMesh({1, 2, 3, 4, 5, 6, 7, 8, 9}, {})}, {CompactTestNode(-1, {0})});
}

// A polygon of 300 corners: PLY's corner counts no longer fit a byte.
CompactScene WidePolygon() {
    CompactMesh mesh;
    for (std::uint32_t c = 0; c < 300; ++c) {
        mesh.positions.insert(mesh.positions.end(), {float(c), float(c % 7), 0});
        mesh.indices.push_back(c);
    }
    mesh.faceSizes = {300};
    return SceneOf({mesh}, {CompactTestNode(-1, {0})});
}

// A vertex whose x's lowest byte is a line feed starts a binary PLY body.
CompactScene LineFeedFirst() {
    float x = 1.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bits = (bits & ~0xffu) | '\n';
    std::memcpy(&x, &bits, sizeof x);
    return SceneOf({CompactTestMesh({x, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2})},
                   {CompactTestNode(-1, {0})});
}

CompactScene NonFinite() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return SceneOf({CompactTestMesh({inf, 0, 0, 0, nan, 0, 0, 0, -0.0f}, {0, 1, 2})},
                   {CompactTestNode(-1, {0}, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})});
}

TavoHost::CompactMaterial Material(std::string name, std::array<float, 4> colour,
                                   std::string texture = {}) {
    TavoHost::CompactMaterial material;
    material.name = std::move(name);
    material.baseColour = colour;
    material.hasBaseColour = true;
    material.baseColourTexture = std::move(texture);
    return material;
}

// Materials whose names OBJ takes, repeats, lacks or must change, one with a
// texture file and one with an embedded texture's name, which a compact
// scene has none of; meshes of each kind of face with texture coordinates,
// normals, both or neither, with names that must change, repeat, are empty,
// stop at a NUL or run past what the library's string holds; an empty mesh;
// all under a tree of moves, turns and scales, one mesh placed twice.
CompactScene NamedMaterials() {
    std::vector<CompactMesh> meshes;
    CompactMesh triangles =
        CompactTestMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3});
    triangles.name = "a b#c\\d\x01e";
    triangles.normals = {0, 0, 1, 0, 0, 1, 0, 0.6f, 0.8f, 0, 0, -1};
    triangles.textureCoordinates = {0, 0, 1, 0, 0, 1, 1, 1};
    meshes.push_back(triangles);
    CompactMesh quad = CompactTestMesh({0, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1, 5, 5, 5},
                                       {0, 1, 2, 3, 4, 0, 2}, {4, 1, 2});
    quad.textureCoordinates = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
    quad.material = 1;
    meshes.push_back(quad);
    CompactMesh lines = CompactTestMesh({0, 0, 0, 0, 0, 3, 0, 3, 3}, {0, 1, 1, 2}, {}, 2);
    lines.name = "twice";
    lines.normals = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    lines.material = 3;
    meshes.push_back(lines);
    CompactMesh points = CompactTestMesh({4, 4, 4, 0, 0, 0}, {1, 0}, {}, 1);
    points.name = "twice";
    points.textureCoordinates = {0.25f, 0.75f, 0, 0};
    points.material = 2;
    meshes.push_back(points);
    CompactMesh cut = CompactTestMesh({9, 9, 9, 8, 8, 8, 7, 7, 7}, {0, 1, 2});
    cut.name = std::string("kept\0dropped", 12);
    cut.material = 4;
    meshes.push_back(cut);
    CompactMesh longName = CompactTestMesh({1, 2, 3}, {});
    longName.name = std::string(1500, 'n');
    longName.material = 5;
    meshes.push_back(longName);
    meshes.push_back(CompactTestMesh({}, {}));
    CompactScene scene = SceneOf(
        meshes, {CompactTestNode(-1, {0, 6}, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}),
                 CompactTestNode(0, {1, 2}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                 CompactTestNode(1, {0, 3}, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}),
                 CompactTestNode(0, {4, 5})});
    scene.materials = {Material("red", {1, 0, 0, 1}, "textures/wood.png"),
                       Material("red", {0, 1, 0, 0.5f}),
                       Material("", {0, 0, 1, 1}),
                       Material("glass #2\tthin", {0.5f, 0.5f, 0.5f, 0.25f}, "*0"),
                       Material("material_1", {0.1f, 0.2f, 0.3f, 1}),
                       Material(std::string(1100, 'm'), {1, 1, 1, 1})};
    return scene;
}

// Points alone, with normals and texture coordinates that OBJ's points do
// not carry, and a named material with a texture: what the OBJ layout gives
// a file of vertices alone.
CompactScene TexturedCloud() {
    CompactMesh mesh = CompactTestMesh({1, 2, 3, 4, 5, 6, 1, 2, 3}, {});
    mesh.name = "cloud";
    mesh.normals = {0, 0, 1, 0, 1, 0, 0, 0, 1};
    mesh.textureCoordinates = {0, 0, 1, 1, 0, 0};
    CompactScene scene = SceneOf(
        {mesh}, {CompactTestNode(-1, {}),
                 CompactTestNode(0, {0}, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})});
    scene.materials = {Material("dots", {0.2f, 0.4f, 0.6f, 1}, "dots.png")};
    return scene;
}

// A texture whose file name OBJ cannot hold.
CompactScene BlankInTexture() {
    CompactScene scene = SceneOf({CompactTestMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2})},
                                 {CompactTestNode(-1, {0})});
    scene.materials = {Material("fine", {1, 1, 1, 1}),
                       Material("odd", {1, 1, 1, 1}, "my wood.png")};
    return scene;
}

struct NamedScene {
    const char* name;
    CompactScene (*make)();
};

const NamedScene kScenes[] = {
    {"turned triangles", TurnedTriangles},
    {"mixed tree", MixedTree},
    {"cloud", Cloud},
    {"wide polygon", WidePolygon},
    {"line feed first", LineFeedFirst},
    {"non-finite", NonFinite},
    {"named materials", NamedMaterials},
    {"textured cloud", TexturedCloud},
    {"blank in texture", BlankInTexture},
};

std::unique_ptr<aiScene> LibraryScene(const CompactScene& scene, const std::string& extension) {
    TavoHost::Expected<std::unique_ptr<aiScene>> made =
        TavoHost::LibrarySceneOfCompact(scene, extension);
    EXPECT_TRUE(made) << (made ? "" : made.failure().text);
    return made ? *std::move(made) : nullptr;
}

TEST(CompactWriters, WriteWhatTheyWriteOfTheLibrarySceneMadeOfTheScene) {
    using Writer = void (*)(const CompactScene&, FileEncoding, TavoHost::ByteSink&);
    using LibraryWriter = void (*)(const aiScene&, FileEncoding, TavoHost::ByteSink&);
    const struct {
        const char* format;
        Writer compact;
        LibraryWriter library;
    } writers[] = {{"ply", TavoHost::WritePly, TavoHost::WritePly},
                   {"stl", TavoHost::WriteStl, TavoHost::WriteStl}};
    for (const NamedScene& named : kScenes) {
        const CompactScene scene = named.make();
        for (const char* layout : {"ply", "obj", "stl", "gltf"}) {
            const std::unique_ptr<aiScene> library = LibraryScene(scene, layout);
            ASSERT_NE(library, nullptr);
            for (const auto& writer : writers) {
                for (FileEncoding encoding : {FileEncoding::Binary, FileEncoding::Text}) {
                    StringSink ours;
                    StringSink theirs;
                    writer.compact(scene, encoding, ours);
                    writer.library(*library, encoding, theirs);
                    EXPECT_FALSE(theirs.bytes.empty());
                    EXPECT_EQ(ours.bytes, theirs.bytes)
                        << named.name << " as ." << writer.format << " from the " << layout
                        << " layout, " << (encoding == FileEncoding::Binary ? "binary" : "text");
                }
            }
        }
    }
}

// What an OBJ write gave: both files, or what it threw.
struct ObjWritten {
    std::string obj;
    std::string mtl;
    std::string thrown;
};

template <class Write>
ObjWritten WrittenObj(Write write) {
    ObjWritten written;
    StringSink obj;
    StringSink mtl;
    try {
        write(obj, mtl);
    } catch (const std::exception& e) {
        written.thrown = std::string(typeid(e).name()) + ": " + e.what();
    }
    written.obj = obj.bytes;
    written.mtl = mtl.bytes;
    return written;
}

TEST(CompactWriters, WriteTheObjAndMtlTheyWriteOfTheLibrarySceneMadeOfTheScene) {
    int threw = 0;
    for (const NamedScene& named : kScenes) {
        const CompactScene scene = named.make();
        for (const char* layout : {"ply", "obj", "stl", "gltf"}) {
            const std::unique_ptr<aiScene> library = LibraryScene(scene, layout);
            ASSERT_NE(library, nullptr);
            for (const char* materialLibrary : {"model.mtl", "my model.mtl"}) {
                const std::string what = std::string(named.name) + " from the " + layout +
                                         " layout, materials in " + materialLibrary;
                int handed = 0;
                const TavoHost::EmbeddedTextureWriter textures =
                    [&](const std::string&, const aiTexture&) { ++handed; };
                const ObjWritten ours = WrittenObj([&](StringSink& obj, StringSink& mtl) {
                    TavoHost::WriteObj(scene, layout, materialLibrary, obj, mtl, textures);
                });
                const ObjWritten theirs = WrittenObj([&](StringSink& obj, StringSink& mtl) {
                    TavoHost::WriteObj(*library, materialLibrary, obj, mtl, textures);
                });
                EXPECT_EQ(ours.thrown, theirs.thrown) << what;
                EXPECT_EQ(ours.obj, theirs.obj) << what;
                EXPECT_EQ(ours.mtl, theirs.mtl) << what;
                EXPECT_EQ(handed, 0) << what;
                if (theirs.thrown.empty()) {
                    EXPECT_NE(theirs.obj.find("\no "), std::string::npos) << what;
                    EXPECT_NE(theirs.mtl.find("newmtl "), std::string::npos) << what;
                } else {
                    ++threw;
                }
            }
        }
    }
    // Every scene with the material library's blank, and the texture's blank
    // in each layout that keeps the texture (all but STL's).
    EXPECT_EQ(threw, int(std::size(kScenes)) * 4 + 3);
}

TEST(CompactDocument, APartSaysWhatThePartOfTheLibrarySceneWouldAndMakesThatSceneWhenAsked) {
    for (const NamedScene& named : kScenes) {
        int made = 0;
        const TavoHost::ScenePart part(named.make(), "ply", [&](const CompactScene& scene) {
            ++made;
            return LibraryScene(scene, "ply");
        });
        const TavoHost::ScenePart library(LibraryScene(named.make(), "ply"));
        EXPECT_EQ(part.Kinds(), library.Kinds()) << named.name;
        ASSERT_EQ(part.GetBounds().has_value(), library.GetBounds().has_value()) << named.name;
        const auto corners = [](const TavoHost::Bounds& b) {
            return std::vector<double>{b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        };
        // Compared as text so that NaN bounds compare equal.
        EXPECT_EQ(::testing::PrintToString(corners(*part.GetBounds())),
                  ::testing::PrintToString(corners(*library.GetBounds())))
            << named.name;
        const std::size_t compactBytes = part.Bytes();
        EXPECT_EQ(compactBytes, TavoHost::CompactSceneBytes(*part.Compact()));
        EXPECT_EQ(made, 0) << named.name;
        EXPECT_EQ(part.Scene().mNumMeshes, library.Scene().mNumMeshes) << named.name;
        EXPECT_EQ(&part.Scene(), &part.Scene()) << "made once and kept";
        EXPECT_EQ(made, 1) << named.name;
        EXPECT_EQ(part.Bytes(), compactBytes + library.Bytes()) << named.name;
    }
}

// Every mesh as the PLY reader reads it: one mesh of these vertices and faces.
std::string PlyText(const std::vector<std::string>& vertices,
                    const std::vector<std::string>& faces) {
    std::string text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(vertices.size()) +
                       "\nproperty float x\nproperty float y\nproperty float z\n";
    if (!faces.empty()) {
        text += "element face " + std::to_string(faces.size()) +
                "\nproperty list uchar int vertex_indices\n";
    }
    text += "end_header\n";
    for (const std::string& line : vertices) {
        text += line + "\n";
    }
    for (const std::string& line : faces) {
        text += line + "\n";
    }
    return text;
}

class CompactDocumentTest : public CoreTest {
  protected:
    const TavoHost::ScenePart& OnlyPart() {
        const TavoHost::ScenePart* part = Session().Document().GetContent()->OnlyScenePart();
        EXPECT_NE(part, nullptr);
        return *part;
    }
};

// The files our writer of `extension` writes of `library` as "saved.<extension>":
// the model's name and bytes, and the material library's for OBJ.
std::vector<std::pair<std::string, std::string>> OurFiles(const aiScene& library,
                                                          const std::string& extension,
                                                          FileEncoding encoding) {
    StringSink model;
    if (extension == "ply") {
        TavoHost::WritePly(library, encoding, model);
    } else if (extension == "stl") {
        TavoHost::WriteStl(library, encoding, model);
    } else {
        StringSink materials;
        TavoHost::WriteObj(library, "saved.mtl", model, materials);
        return {{"saved.obj", model.bytes}, {"saved.mtl", materials.bytes}};
    }
    return {{"saved." + extension, model.bytes}};
}

class CompactSaveTest : public CompactDocumentTest {
  protected:
    // Saves the document, read by our reader from `file`, in each of our
    // formats: each save writes what ours write of the library's scene made
    // of the part, which the saves do not make; a writer of the library's,
    // which takes only that scene, makes it.
    void ExpectOurSavesWriteTheLibrarySceneBytes(const std::wstring& file) {
        Load(file);
        const TavoHost::ScenePart& part = OnlyPart();
        ASSERT_NE(part.Compact(), nullptr);
        const std::size_t compactBytes = part.Bytes();
        const std::unique_ptr<aiScene> library =
            LibraryScene(*part.Compact(), part.LayoutExtension());
        ASSERT_NE(library, nullptr);
        for (FileEncoding encoding : {FileEncoding::Binary, FileEncoding::Text}) {
            Session().SetSaveEncoding(encoding);
            for (const char* extension : {"ply", "stl", "obj"}) {
                std::wstring error;
                ASSERT_TRUE(
                    Session().SaveFile(folder.Name(std::string("saved.") + extension), error))
                    << Narrow(error);
                for (const auto& [name, bytes] : OurFiles(*library, extension, encoding)) {
                    EXPECT_FALSE(bytes.empty()) << name;
                    EXPECT_EQ(ReadBytes(folder.Path() / name), bytes) << name;
                }
            }
        }
        // glTF in both forms; its writer takes no encoding.
        std::wstring error;
        ASSERT_TRUE(Session().SaveFile(folder.Name("saved.glb"), error)) << Narrow(error);
        ASSERT_TRUE(Session().SaveFile(folder.Name("saved.gltf"), error)) << Narrow(error);
        StringSink glb;
        TavoHost::WriteGlb(*library, glb);
        EXPECT_EQ(ReadBytes(folder.Path() / "saved.glb"), glb.bytes);
        StringSink json;
        StringSink bin;
        TavoHost::WriteGltf(*library, "saved.bin", json, bin);
        EXPECT_EQ(ReadBytes(folder.Path() / "saved.gltf"), json.bytes);
        EXPECT_EQ(ReadBytes(folder.Path() / "saved.bin"), bin.bytes);
        EXPECT_EQ(part.Bytes(), compactBytes) << "a save of ours made the library's scene";
        ASSERT_TRUE(Session().SaveFile(folder.Name("saved.dae"), error)) << Narrow(error);
        EXPECT_GT(part.Bytes(), compactBytes);
    }
};

TEST_F(CompactSaveTest, SavesOfOurFormatsMakeNoLibrarySceneAndWriteItsBytes) {
    ExpectOurSavesWriteTheLibrarySceneBytes(folder.Write(
        "quad.ply", PlyText({"0 0 0", "1 0 0", "1 1 0", "0 1 0.5"}, {"4 0 1 2 3", "3 0 2 3"})));
}

// An OBJ model of two objects, two named materials (one textured), texture
// coordinates and normals, saved as OBJ as well: the .obj and .mtl are
// those of the library's scene in the OBJ reader's layout.
TEST_F(CompactSaveTest, SavesOfAnObjModelMakeNoLibrarySceneAndWriteItsBytes) {
    folder.Write("model.mtl",
                 "newmtl red\nKd 1 0 0\nmap_Kd red.png\n\nnewmtl blue\nKd 0 0 1\nd 0.5\n");
    ExpectOurSavesWriteTheLibrarySceneBytes(
        folder.Write("model.obj",
                     "mtllib model.mtl\n"
                     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0.5\nv 2 2 2\n"
                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                     "vn 0 0 1\nvn 0 0.6 0.8\n"
                     "o first\nusemtl red\nf 1/1/1 2/2/1 3/3/2 4/4/2\n"
                     "o second\nusemtl blue\nf 1/1/1 3/3/1 5/4/2\nf 2/2/1 3/3/1 4/4/1\n"));
}

// A compact writer that writes the document's two triangles with the
// corners of the second in another order: the counts and the box stay, the
// faces do not.
TavoHost::Expected<void> WriteCutOtherwise(const CompactScene&, const std::string&,
                                           const std::string& path, Assimp::IOSystem& io) {
    const std::string bytes = PlyText({"0 0 0", "1 0 0", "1 1 0", "0 1 0"}, {"3 0 1 3", "3 1 2 3"});
    Assimp::IOStream* stream = io.Open(path.c_str(), "wb");
    stream->Write(bytes.data(), 1, bytes.size());
    io.Close(stream);
    return {};
}

TEST_F(CompactDocumentTest, ACompactSaveWhoseFacesMovedIsRefusedAndTheFileKept) {
    Load(folder.Write("square.ply",
                      PlyText({"0 0 0", "1 0 0", "1 1 0", "0 1 0"}, {"3 0 1 2", "3 0 2 3"})));
    ASSERT_NE(OnlyPart().Compact(), nullptr);
    folder.Write("model.ply", "precious");
    TavoHost::FormatWriter writer = *TavoHost::FindFormatWriter("ply");
    ASSERT_NE(writer.writeCompact, nullptr);
    writer.writeCompact = WriteCutOtherwise;
    TavoHost::WriteOptions options;
    options.writer = &writer;
    const TavoHost::Expected<void> saved =
        TavoHost::WriteContent(*Session().Document().GetContent(),
                               TavoCore::Utf16ToUtf8(folder.Name("model.ply")), options);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.failure().text.find(
                  "read back, the .ply file holds corner 3 of triangle 1 at (0, 1, 0) where the "
                  "document's is at (1, 1, 0), so the save would not keep the document's "
                  "geometry."),
              std::string::npos)
        << saved.failure().text;
    EXPECT_EQ(ReadBytes(folder.Path() / "model.ply"), "precious");
}

// The document's read of a file our reader takes fails and warns as the
// read that makes the library's scene does.
TEST(CompactDocument, AReadFailsAndWarnsAsTheLibrarySceneReadDoes) {
    ScratchFolder folder;
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"unused.ply", PlyText({"0 0 0", "1 0 0", "0 1 0", "5 5 5"}, {"3 0 1 2"})},
        {"cloud.ply", PlyText({"0 0 0", "1 0 0"}, {})},
        {"outside.ply", PlyText({"0 0 0", "1 0 0", "0 1 0"}, {"3 0 1 7"})},
        {"nothing.ply", PlyText({}, {})},
        {"triangle.stl",
         "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
         "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n"},
    };
    for (const auto& file : files) {
        const fs::path path = folder.Path() / file.name;
        WriteBytes(path, file.bytes);
        TavoHost::LoadedScene scene = TavoHost::LoadScene(path, file.name);
        const TavoHost::LoadedPart part = TavoHost::LoadScenePart(path, file.name);
        EXPECT_EQ(part.warnings, scene.warnings) << file.name;
        ASSERT_EQ(static_cast<bool>(part.part), static_cast<bool>(scene.scene)) << file.name;
        if (!scene.scene) {
            EXPECT_EQ(part.part.failure().text, scene.scene.failure().text) << file.name;
            continue;
        }
        EXPECT_NE((*part.part)->Compact(), nullptr) << file.name;
        EXPECT_EQ((*part.part)->Kinds(), TavoHost::ScenePart(*std::move(scene.scene)).Kinds())
            << file.name;
    }
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoCoreTest {
namespace {

// A save through a writer of the library's makes the compact part's library
// scene there; past the memory limit that is the save's failure, with the
// limit's text.
TEST(CompactDocument, ASaveThatCannotMakeTheLibrarySceneFailsWithTheReason) {
    struct LimitReached : std::bad_alloc {
        const char* what() const noexcept override { return "out of memory (as a test)"; }
    };
    ScratchFolder folder;
    folder.Write("model.dae", "precious");
    const TavoHost::SceneContent content(std::make_shared<const TavoHost::ScenePart>(
        TurnedTriangles(), "ply",
        [](const CompactScene&) -> std::unique_ptr<aiScene> { throw LimitReached(); }));
    const std::string name = TavoCore::Utf16ToUtf8(folder.Name("model.dae"));
    const TavoHost::Expected<void> saved = TavoHost::WriteContent(content, name, {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().text, "Cannot write \"" + name + "\": out of memory (as a test)");
    EXPECT_EQ(ReadBytes(folder.Path() / "model.dae"), "precious");
    // Our writer takes the part as it is.
    EXPECT_TRUE(
        TavoHost::WriteContent(content, TavoCore::Utf16ToUtf8(folder.Name("model.ply")), {}));
}

}  // namespace
}  // namespace TavoCoreTest
