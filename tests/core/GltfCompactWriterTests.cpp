// The glTF writer's walk of a compact scene against its walk of the library's
// scene made of it (LibrarySceneFromCompact): the same bytes, the same
// exceptions and the same files, for scenes made to reach each branch of the
// writer and for the corpus files our readers read, with the materials of
// each layout.
#include <assimp/DefaultIOSystem.h>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "CoreTestSupport.h"
#include "GltfWriter.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "OwnFormatWriters.h"
#include "OwnReaders.h"
#include "StringSink.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CompactMaterial;
using TavoHost::CompactMesh;
using TavoHost::CompactNode;
using TavoHost::CompactScene;

// ExpectSameBothWays walks these in order and answers with the JSON of the last one, so the parts
// a SceneCase looks for are found in the "gltf" output. The corpus test passes each file's own
// extension instead, which is how "glb" also gets walked as a layout.
const char* const kLayouts[] = {"ply", "obj", "stl", "gltf"};

using TavoTest::StringSink;

// What one writer gave: the bytes, or the exception's type and text.
struct Written {
    // The three texts are copied from the sinks whether or not a writer threw, so bytes that went
    // out before an exception still show in the comparison.
    std::string json;
    std::string bin;
    std::string glb;
    // Empty when the writer returned normally, which makes "both succeeded" and "both threw the
    // same" one string comparison.
    std::string gltfError;
    std::string glbError;
};

// Since e is a reference to a polymorphic type, typeid gives the type that was really thrown: a
// runtime_error and an invalid_argument with equal text stay different. The type's name depends on
// the platform, so results are compared only within one run. An exception not derived from
// std::exception passes through to the test framework.
std::string Thrown(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    }
    return {};
}

// Runs both writers straight on the compact scene. The calls must match those of ThroughLibrary,
// down to the binary file's name, or the results could not be equal. That name holds a space, so a
// difference in how the two walks put it into the JSON would show.
Written Direct(const CompactScene& scene, const std::string& layout) {
    Written written;
    StringSink json, bin, glb;
    // Each writer runs in its own Thrown, so a refusal of the .gltf does not keep the .glb from
    // being tried.
    written.gltfError =
        Thrown([&] { TavoHost::WriteGltf(scene, layout, "model name.bin", json, bin); });
    written.glbError = Thrown([&] { TavoHost::WriteGlb(scene, layout, glb); });
    written.json = json.bytes;
    written.bin = bin.bytes;
    written.glb = glb.bytes;
    return written;
}

// The reference side: it first turns the compact scene into an aiScene and then gives that to the
// writer's overloads for library scenes. The layout goes into the conversion here, while Direct
// hands it to the writer. When the conversion fails, the failure is recorded and the answer is
// nullopt, so callers just skip the comparison.
std::optional<Written> ThroughLibrary(const CompactScene& scene, const std::string& layout) {
    std::vector<std::string> warnings;
    TavoHost::Expected<std::unique_ptr<aiScene>> made =
        TavoHost::LibrarySceneFromCompact(scene, layout, warnings);
    // The streamed text is evaluated only when the expectation fails, so failure() is not asked of
    // a result that holds a scene.
    EXPECT_TRUE(made) << made.failure().text;
    if (!made)
        return std::nullopt;
    Written written;
    StringSink json, bin, glb;
    // The first star opens the Expected, the second the unique_ptr; the writer takes the aiScene
    // by reference.
    written.gltfError = Thrown([&] { TavoHost::WriteGltf(**made, "model name.bin", json, bin); });
    written.glbError = Thrown([&] { TavoHost::WriteGlb(**made, glb); });
    written.json = json.bytes;
    written.bin = bin.bytes;
    written.glb = glb.bytes;
    return written;
}

// Compares the two walks of `scene` for every layout; answers the .gltf
// JSON of the last, for the caller's checks of what the case reaches.
std::string ExpectSameBothWays(const CompactScene& scene) {
    // The scene has to be well formed, or both sides would stop at the check and the walks would
    // not be compared. NaN and infinity do pass this check: the scenes spoiled with them below
    // come through here too, and it is the writers that refuse them.
    EXPECT_TRUE(TavoHost::CheckCompactScene(scene));
    // Stays empty if the conversion fails for each layout; a caller that searches it then fails as
    // well.
    std::string json;
    for (const char* layout : kLayouts) {
        SCOPED_TRACE(layout);
        const std::optional<Written> expected = ThroughLibrary(scene, layout);
        // ThroughLibrary has already recorded the failure, so going on to the next layout hides
        // nothing.
        if (!expected)
            continue;
        const Written got = Direct(scene, layout);
        // Two empty strings mean that both walks succeeded. The bytes are compared in either case,
        // so walks that threw must also have left the same output behind.
        EXPECT_EQ(got.gltfError, expected->gltfError);
        EXPECT_EQ(got.glbError, expected->glbError);
        // Whole-byte comparisons of long strings print little on failure.
        EXPECT_TRUE(got.json == expected->json) << got.json << "\n---\n" << expected->json;
        EXPECT_TRUE(got.bin == expected->bin)
            << got.bin.size() << " bytes of binary data, not " << expected->bin.size();
        EXPECT_TRUE(got.glb == expected->glb)
            << got.glb.size() << " bytes of .glb, not " << expected->glb.size();
        json = expected->json;
    }
    return json;
}

// --- Scenes ---

CompactMesh Mesh(std::vector<float> positions, std::vector<std::uint32_t> indices,
                 std::uint32_t cornersPerFace = 3, std::vector<std::uint32_t> faceSizes = {}) {
    CompactMesh mesh;
    mesh.name = "mesh";
    mesh.positions = std::move(positions);
    mesh.indices = std::move(indices);
    mesh.cornersPerFace = cornersPerFace;
    mesh.faceSizes = std::move(faceSizes);
    return mesh;
}

// Vertices along a bent line, so that the bounds differ on each axis.
std::vector<float> Line(std::size_t vertices) {
    std::vector<float> positions;
    for (std::size_t v = 0; v < vertices; ++v) {
        // Vertex 4, for example, lies at (4, 0.5, 0.25): y runs through seven steps from -3.5 to
        // 2.5, and z through 0, 0.25 and 0.5. The values are exact in a float for the vertex
        // counts used here.
        positions.insert(positions.end(), {float(v), float(v % 7) - 3.5f, 0.25f * float(v % 3)});
    }
    return positions;
}

// Makes the smallest scene round the meshes: one material at index 0 and one node, the root, that
// places each mesh once. Cases that need more append to the result, so their materials start at
// index 1 and their nodes at 1. A mesh appended afterwards is not placed by the root.
CompactScene SceneOf(std::vector<CompactMesh> meshes) {
    CompactScene scene;
    CompactMaterial material;
    material.name = "DefaultMaterial";
    scene.materials.push_back(material);
    CompactNode root;
    root.name = "root";
    for (std::uint32_t m = 0; m < meshes.size(); ++m)
        root.meshes.push_back(m);
    scene.nodes.push_back(root);
    // Moved only now, because the loop above still needs meshes.size().
    scene.meshes = std::move(meshes);
    return scene;
}

// The transform is given row by row, with the translation at indices 3, 7 and 11. The parent is an
// index into scene.nodes; this function only fills the node in, so the caller must append it after
// the parent that it names.
CompactNode Node(const std::string& name, std::int32_t parent, std::vector<std::uint32_t> meshes,
                 std::array<float, 16> transform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                    1}) {
    CompactNode node;
    node.name = name;
    node.parent = parent;
    node.meshes = std::move(meshes);
    node.transform = transform;
    return node;
}

struct SceneCase {
    const char* name;
    // A function rather than a scene, so that a scene, such as the one with 70000 vertices, is
    // built only when its case runs and is freed after it.
    std::function<CompactScene()> make;
    // What the .gltf JSON holds when the case reaches what it is for.
    std::vector<std::string> jsonHolds;
};

// The parts to look for guard the cases themselves: two walks that both left out an attribute
// would still agree, but the search in the JSON would fail. In glTF, mode 0 means points, 1 lines
// and 4 triangles.
std::vector<SceneCase> SceneCases() {
    std::vector<SceneCase> cases;
    cases.push_back({"triangles with unit normals",
                     [] {
                         CompactMesh mesh = Mesh(Line(4), {0, 1, 2, 2, 1, 3});
                         // All of unit length: the last has 0.6 * 0.6 + 0.8 * 0.8 = 0.36 + 0.64 =
                         // 1, up to float rounding.
                         mesh.normals = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.6f, 0.8f, 0};
                         return SceneOf({mesh});
                     },
                     {"\"NORMAL\"", "\"mode\":4"}});
    cases.push_back({"polygons, lines and points in one mesh",
                     [] {
                         // The sizes 4, 2, 1, 3 and 5 add up to the 15 indices. The faces are
                         // 0-1-2-3, 4-5, 6, 7-0-1 and 2-5-6-7-3, so one mesh has to give a
                         // primitive of each of the three modes.
                         return SceneOf(
                             {Mesh(Line(8), {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 5, 6, 7, 3}, 3,
                                   {4, 2, 1, 3, 5})});
                     },
                     {"\"mode\":4", "\"mode\":1", "\"mode\":0"}});
    cases.push_back({"lines",
                     [] {
                         return SceneOf({Mesh(Line(5), {0, 1, 1, 2, 3, 4}, 2)});
                     },
                     {"\"mode\":1"}});
    cases.push_back({"points as faces",
                     [] {
                         // One corner per face, in the order 2, 0, 1. Points given as faces keep
                         // their indices, hence the search for "indices"; the point cloud below
                         // has no faces at all.
                         return SceneOf({Mesh(Line(3), {2, 0, 1}, 1)});
                     },
                     {"\"mode\":0", "\"indices\""}});
    cases.push_back({"point cloud with colours",
                     [] {
                         // No indices: the vertices themselves are the points.
                         CompactMesh mesh = Mesh(Line(3), {});
                         // Four floats per vertex, so alpha is 1, 0.5 and 0 for the three points.
                         mesh.colours = {1, 0, 0, 1, 0, 1, 0, 0.5f, 0, 0, 1, 0};
                         CompactScene scene = SceneOf({mesh});
                         // What the library's readers of some formats
                         // leave out of a point cloud's material.
                         scene.materials[0].baseColour = {0.5f, 0.25f, 1, 0.5f};
                         scene.materials[0].baseColourTexture = "points.png";
                         return scene;
                     },
                     {"\"COLOR_0\"", "\"mode\":0"}});
    // Normals that must be normalised, normals of which one says no
    // direction, colours to clamp, texture coordinates.
    cases.push_back({"attributes in each form",
                     [] {
                         CompactMesh scaled = Mesh(Line(3), {0, 1, 2});
                         // The lengths are 2, 3 and 0.1, so normalising gives the z, y and x axis.
                         scaled.normals = {0, 0, 2, 0, 3, 0, 0.1f, 0, 0};
                         scaled.textureCoordinates = {0, 0, 1, 0.25f, 0.5f, 1};
                         CompactMesh flat = Mesh(Line(3), {0, 1, 2});
                         // The middle normal is zero and has no length to divide by.
                         flat.normals = {0, 0, 1, 0, 0, 0, 1, 0, 0};
                         // Out of the range 0 to 1 are the first vertex's red 2 and green -1 and
                         // the last vertex's alpha 1.5.
                         flat.colours = {2, -1, 0.5f, 1, 0, 0, 0, 1, 1, 1, 1, 1.5f};
                         // An empty mesh name takes the writer down the path for meshes without
                         // one.
                         flat.name = "";
                         return SceneOf({scaled, flat});
                     },
                     {"\"TEXCOORD_0\"", "\"COLOR_0\"", "\"NORMAL\""}});
    // Materials of each kind: the default, a base colour with opacity, a
    // texture by a file name that needs escaping (on meshes with and
    // without texture coordinates), a name of an embedded texture that the
    // scene does not hold; a mesh without vertices and one that no node
    // places.
    cases.push_back(
        {"meshes and materials",
         [] {
             CompactMesh plain = Mesh(Line(3), {0, 1, 2});
             CompactMesh textured = Mesh(Line(4), {0, 1, 2, 3}, 4, {4});
             textured.textureCoordinates = {0, 0, 1, 0, 1, 1, 0, 1};
             // Material indices are set before the materials exist: SceneOf puts DefaultMaterial
             // at 0, and the insert at the end adds red, wood and star as 1, 2 and 3.
             textured.material = 2;
             CompactMesh bare = Mesh(Line(3), {0, 1, 2});
             // The same textured material as the mesh before, but this mesh has no texture
             // coordinates to go with it.
             bare.material = 2;
             bare.name = "bare";
             CompactMesh coloured = Mesh(Line(3), {0, 1, 2});
             coloured.material = 1;
             CompactMesh starred = Mesh(Line(3), {0, 1, 2});
             starred.material = 3;
             starred.textureCoordinates = {0, 0, 1, 0, 1, 1};
             CompactMesh empty = Mesh({}, {});
             CompactMesh unplaced = Mesh(Line(3), {0, 1, 2});
             CompactScene scene = SceneOf({plain, textured, bare, coloured, starred, empty});
             // Added after SceneOf has filled the root's list, so this mesh, index 6, is in the
             // scene but in no node.
             scene.meshes.push_back(unplaced);
             CompactMaterial red;
             // The two bytes are one UTF-8 character outside ASCII, which the JSON has to carry
             // through.
             red.name = "red \xc3\xa9";
             red.baseColour = {0.8f, 0.1f, 0.1f, 0.5f};
             red.hasBaseColour = true;
             CompactMaterial wood;
             wood.name = "wood";
             // The space becomes %20 and the # becomes %23. An unescaped # would begin a fragment
             // and cut the URI short.
             wood.baseColourTexture = "textures/wood grain#1.png";
             wood.hasBaseColour = true;
             CompactMaterial star;
             // A star and a number is how Assimp refers to a texture held inside the scene; no
             // such texture is here.
             star.baseColourTexture = "*0";
             star.baseColour = {0.2f, 0.3f, 0.4f, 1};
             scene.materials.insert(scene.materials.end(), {red, wood, star});
             return scene;
         },
         {"wood%20grain%231.png", "\"images\""}});
    // A tree of transforms in which a mesh is placed twice and a list of
    // meshes is placed twice; names empty, long past what the library's
    // strings hold, and beginning with a zero byte.
    cases.push_back(
        {"node tree",
         [] {
             CompactScene scene =
                 SceneOf({Mesh(Line(3), {0, 1, 2}), Mesh(Line(4), {0, 1, 2, 3}, 2)});
             scene.meshes[1].name = std::string(1500, 'm');
             // SceneOf lets the root place both meshes. Clearing its list leaves the placing to
             // the child nodes, which come to 1 "a", 2 with an empty name, 3 with the zero byte, 4
             // with the long name, 5 "c" and 6 "d".
             scene.nodes[0].meshes.clear();
             // The sine and cosine of 45 degrees, about 0.7071, for a rotation about z in the
             // second child.
             const float half = std::sqrt(0.5f);
             scene.nodes.push_back(
                 Node("a", 0, {0}, {1, 0, 0, 5, 0, 1, 0, -2, 0, 0, 1, 0.5f, 0, 0, 0, 1}));
             scene.nodes.push_back(Node(
                 "", 0, {0, 1}, {half, -half, 0, 0, half, half, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
             // The length 3 has to be given: built from the literal alone, the string would end at
             // the zero byte and be empty.
             scene.nodes.push_back(Node(std::string("\0bc", 3), 1, {0}));
             // Places the same list {0, 1} as its parent, node 2, so the list occurs twice. The
             // matrix scales by 2, and its last element is 0.99 where the other nodes have 1.
             scene.nodes.push_back(Node(std::string(2000, 'n'), 2, {0, 1},
                                        {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.99f}));
             scene.nodes.push_back(Node("c", 1, {1}));
             // A leaf without meshes or children.
             scene.nodes.push_back(Node("d", 0, {}));
             return scene;
         },
         {"\"matrix\"", "\"children\""}});
    cases.push_back({"32-bit indices",
                     [] {
                         std::vector<std::uint32_t> indices;
                         // A fan about vertex 0, from (0, 1, 2) to (0, 69998, 69999). It refers to
                         // each of the 70000 vertices, which is more than 16-bit indices can
                         // reach; 5125 is glTF's number for 32-bit unsigned components.
                         for (std::uint32_t v = 2; v < 70000; ++v)
                             indices.insert(indices.end(), {0, v - 1, v});
                         return SceneOf({Mesh(Line(70000), indices)});
                     },
                     {"5125"}});
    cases.push_back({"16-bit indices at their edge",
                     [] {
                         // The largest index is 65534. The next one, 65535, is the restart value
                         // that glTF does not allow among 16-bit indices, so this is the largest
                         // mesh that can still use 5123, the 16-bit type.
                         return SceneOf({Mesh(Line(65535), {0, 1, 65534})});
                     },
                     {"5123"}});
    // No mesh, but SceneOf still adds the root, so there is a node to write.
    cases.push_back({"no meshes", [] { return SceneOf({}); }, {"\"nodes\""}});
    return cases;
}

TEST(GltfCompactWriter, WritesTheBytesOfTheLibrarysSceneMadeOfIt) {
    for (const SceneCase& c : SceneCases()) {
        SCOPED_TRACE(c.name);
        // The scene is made once per case and then walked for each layout.
        const std::string json = ExpectSameBothWays(c.make());
        for (const std::string& part : c.jsonHolds)
            EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    }
}

// Each value glTF cannot hold, in each place, and scenes too deep: the
// same exception with the same text before anything is written.
TEST(GltfCompactWriter, RefusesWhatTheLibrarysSceneIsRefusedFor) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each fault changes one thing in the otherwise sound scene built below. The lambdas refer to
    // nan and inf by reference, which holds because they run within this test. The indices hit
    // vertex 1: positions[4] is its y, normals[5] its z, colours[7] its alpha and
    // textureCoordinates[3] its second coordinate. transform[3] is the x translation of the node
    // "moved".
    const std::vector<std::pair<const char*, std::function<void(CompactScene&)>>> faults = {
        {"position", [&](CompactScene& s) { s.meshes[1].positions[4] = nan; }},
        {"normal", [&](CompactScene& s) { s.meshes[1].normals[5] = -inf; }},
        {"colour", [&](CompactScene& s) { s.meshes[1].colours[7] = nan; }},
        {"texture coordinate", [&](CompactScene& s) { s.meshes[1].textureCoordinates[3] = inf; }},
        {"transform", [&](CompactScene& s) { s.nodes[1].transform[3] = nan; }},
        {"unnamed mesh",
         [&](CompactScene& s) {
             // Without a name, the text has to describe the mesh in some other way, and both walks
             // must do so alike.
             s.meshes[1].name.clear();
             s.meshes[1].positions[0] = inf;
         }},
        {"deep tree",
         [&](CompactScene& s) {
             // Each new node takes the last one so far as its parent: size() - 1 is worked out
             // before the node is appended. The first hangs under node 1, "moved", so the result
             // is one chain of 10004 nodes from the root down.
             for (int n = 0; n < 10002; ++n)
                 s.nodes.push_back(Node("deep", std::int32_t(s.nodes.size() - 1), {}));
         }},
    };
    for (const auto& [what, spoil] : faults) {
        SCOPED_TRACE(what);
        CompactMesh first = Mesh(Line(3), {0, 1, 2});
        CompactMesh second = Mesh(Line(3), {0, 1, 2});
        second.name = "second";
        second.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        second.colours = std::vector<float>(12, 0.5f);
        second.textureCoordinates = std::vector<float>(6, 0.5f);
        // The faults go into the second mesh, so a walk has a sound mesh before it reaches them.
        // The root and "moved" both place that mesh.
        CompactScene scene = SceneOf({first, second});
        scene.nodes.push_back(
            Node("moved", 0, {1}, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        spoil(scene);
        const Written got = Direct(scene, "ply");
        // Searched for rather than compared, because the platform decorates type names in its own
        // way.
        EXPECT_NE(got.gltfError.find("runtime_error"), std::string::npos) << got.gltfError;
        // Sinks keep what they receive, so empty ones show that the values were checked before the
        // first byte went out.
        EXPECT_TRUE(got.json.empty() && got.bin.empty() && got.glb.empty());
        ExpectSameBothWays(scene);
    }
}

// A malformed scene is reported as invalid_argument, while values glTF cannot hold give a
// runtime_error. Index 3 is out of range here, as three vertices allow only 0 to 2.
TEST(GltfCompactWriter, RefusesAMalformedSceneWithTheChecksText) {
    CompactScene scene = SceneOf({Mesh(Line(3), {0, 1, 3})});
    const TavoHost::Expected<void> check = TavoHost::CheckCompactScene(scene);
    // Ends the test on a mismatch, since the lines below read the text from check.failure().
    ASSERT_FALSE(check);
    StringSink json, bin, glb;
    EXPECT_EQ(Thrown([&] { TavoHost::WriteGltf(scene, "ply", "m.bin", json, bin); }),
              std::string(typeid(std::invalid_argument).name()) + ": " + check.failure().text);
    EXPECT_EQ(Thrown([&] { TavoHost::WriteGlb(scene, "ply", glb); }),
              std::string(typeid(std::invalid_argument).name()) + ": " + check.failure().text);
    EXPECT_TRUE(json.bytes.empty() && bin.bytes.empty() && glb.bytes.empty());
}

// --- Files ---

struct ReadCorpusFile {
    // In lower case and without the dot; it chooses the reader and is later passed on as the
    // layout.
    std::string extension;
    CompactScene scene;
};

// Answers nullopt for whatever cannot take part: no extension, no reader for it, a file that will
// not open or one the reader does not take. The corpus test skips those and relies on its count at
// the end to notice if too many drop out.
std::optional<ReadCorpusFile> ReadWithOurReader(const fs::path& path) {
    if (path.extension().empty())
        return std::nullopt;
    // Drops the dot. substr(1) would throw on an empty string, which the check above rules out.
    std::string extension = path.extension().string().substr(1);
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::optional<TavoHost::OwnReader> reader = TavoHost::FindOwnReader(extension);
    if (!reader)
        return std::nullopt;
    // Kept in a local variable so that the bytes stay mapped while the reader works on them.
    TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
    if (!file)
        return std::nullopt;
    TavoHost::Expected<std::optional<CompactScene>> read =
        reader->read({file->Bytes(), path.parent_path(), path.filename().string()});
    // Two ways to have no scene: the read failed, or it succeeded with an empty optional.
    if (!read || !*read)
        return std::nullopt;
    return ReadCorpusFile{extension, std::move(**read)};
}

// The corpus files our readers read, written from their compact scenes with
// their own format's layout, as a document that keeps what it read saves.
TEST(GltfCompactWriter, WritesCorpusFilesAsTheLibrarysSceneOfThem) {
    const fs::path corpus = "/usr/share/assimp/models";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "Debian's assimp-testmodels are not installed";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes runs and their output comparable.
    std::sort(files.begin(), files.end());
    std::size_t compared = 0;
    std::vector<std::string> formats;
    for (const fs::path& path : files) {
        std::optional<ReadCorpusFile> read = ReadWithOurReader(path);
        if (!read)
            continue;
        SCOPED_TRACE(path.string());
        const std::optional<Written> expected = ThroughLibrary(read->scene, read->extension);
        if (!expected)
            continue;
        const Written got = Direct(read->scene, read->extension);
        // A file that the writer refuses counts as compared too, provided that both walks refuse
        // it in the same words.
        EXPECT_EQ(got.gltfError, expected->gltfError);
        EXPECT_EQ(got.glbError, expected->glbError);
        EXPECT_TRUE(got.json == expected->json) << got.json << "\n---\n" << expected->json;
        EXPECT_TRUE(got.bin == expected->bin);
        EXPECT_TRUE(got.glb == expected->glb);
        if (std::find(formats.begin(), formats.end(), read->extension) == formats.end())
            formats.push_back(read->extension);
        ++compared;
    }
    // 36 files of the corpus as Debian ships it.
    EXPECT_GE(compared, 30u);
    // The count alone could be reached with a few formats; this asks for at least one compared
    // file of each.
    for (const char* format : {"gltf", "glb", "ply", "stl", "obj"})
        EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end()) << format;
}

// The files as WriteGltfFile and WriteGlbFile write them: the .bin beside
// the .gltf only when there is binary data, and the same failures.
TEST(GltfCompactWriter, WritesTheFilesOfTheFileWriters) {
    const std::vector<std::pair<const char*, CompactScene>> scenes = {
        {"with data", SceneOf({Mesh(Line(4), {0, 1, 2, 3}, 4, {4})})},
        {"without data", SceneOf({})},
    };
    for (const auto& [what, scene] : scenes) {
        SCOPED_TRACE(what);
        std::vector<std::string> warnings;
        TavoHost::Expected<std::unique_ptr<aiScene>> made =
            TavoHost::LibrarySceneFromCompact(scene, "obj", warnings);
        ASSERT_TRUE(made);
        // Two folders, so that both sides can use the same file names. The .gltf refers to its
        // .bin by name, and with different names the bytes could not match.
        ScratchFolder direct, library;
        Assimp::DefaultIOSystem io;
        for (const char* name : {"model.gltf", "model.glb"}) {
            const bool glb = std::strcmp(name, "model.glb") == 0;
            const std::string directPath = (direct.Path() / name).string();
            const std::string libraryPath = (library.Path() / name).string();
            const TavoHost::Expected<void> a =
                glb ? TavoHost::WriteGlbCompact(scene, "obj", directPath, io)
                    : TavoHost::WriteGltfCompact(scene, "obj", directPath, io);
            const TavoHost::Expected<void> b =
                glb ? TavoHost::WriteGlbFile(**made, "glb2", libraryPath, io)
                    : TavoHost::WriteGltfFile(**made, "gltf2", libraryPath, io);
            EXPECT_TRUE(a) << a.failure().text;
            EXPECT_TRUE(b) << b.failure().text;
        }
        const std::vector<std::string> entries = direct.Entries();
        EXPECT_EQ(entries, library.Entries());
        // Only the .gltf brings a model.bin, as a .glb carries its data inside; so one is expected
        // with data and none without.
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "model.bin"),
                  std::strcmp(what, "with data") == 0 ? 1 : 0);
        for (const std::string& entry : entries) {
            EXPECT_TRUE(ReadBytes(direct.Path() / entry) == ReadBytes(library.Path() / entry))
                << entry;
        }
    }
}

TEST(GltfCompactWriter, FailsAsTheFileWritersFail) {
    ScratchFolder folder;
    Assimp::DefaultIOSystem io;
    // The first case fails on a value, the second on a folder that is never made.
    CompactScene infinite = SceneOf({Mesh(Line(3), {0, 1, 2})});
    infinite.meshes[0].positions[2] = std::numeric_limits<float>::infinity();
    const std::string missingFolder = (folder.Path() / "missing" / "model.gltf").string();
    const std::string inFolder = (folder.Path() / "model.gltf").string();
    const std::vector<std::pair<CompactScene, std::string>> cases = {
        {infinite, inFolder},
        {SceneOf({Mesh(Line(3), {0, 1, 2})}), missingFolder},
    };
    for (const auto& [scene, path] : cases) {
        SCOPED_TRACE(path);
        std::vector<std::string> warnings;
        TavoHost::Expected<std::unique_ptr<aiScene>> made =
            TavoHost::LibrarySceneFromCompact(scene, "stl", warnings);
        // Infinity does not stop the conversion, so the failures below come from the file writers.
        ASSERT_TRUE(made);
        const std::string glbPath = fs::path(path).replace_extension(".glb").string();
        // Both sides write to the same paths, so a text that mentions the path can still be equal.
        const TavoHost::Expected<void> gltf = TavoHost::WriteGltfCompact(scene, "stl", path, io);
        const TavoHost::Expected<void> glb = TavoHost::WriteGlbCompact(scene, "stl", glbPath, io);
        const TavoHost::Expected<void> libraryGltf =
            TavoHost::WriteGltfFile(**made, "gltf2", path, io);
        const TavoHost::Expected<void> libraryGlb =
            TavoHost::WriteGlbFile(**made, "glb2", glbPath, io);
        ASSERT_FALSE(gltf);
        ASSERT_FALSE(glb);
        ASSERT_FALSE(libraryGltf);
        ASSERT_FALSE(libraryGlb);
        EXPECT_EQ(gltf.failure().text, libraryGltf.failure().text);
        EXPECT_EQ(glb.failure().text, libraryGlb.failure().text);
    }
}

// A scene that the library's would not be made of fails with the reason,
// and no file is made.
TEST(GltfCompactWriter, RefusesAMalformedSceneBeforeAnyFile) {
    CompactScene malformed = SceneOf({Mesh(Line(3), {0, 1, 2})});
    // SceneOf makes a single material, so 0 is the only valid index.
    malformed.meshes[0].material = 4;
    std::vector<std::string> warnings;
    const auto made = TavoHost::LibrarySceneFromCompact(malformed, "stl", warnings);
    ASSERT_FALSE(made);
    ScratchFolder folder;
    Assimp::DefaultIOSystem io;
    const TavoHost::Expected<void> glb =
        TavoHost::WriteGlbCompact(malformed, "stl", (folder.Path() / "m.glb").string(), io);
    const TavoHost::Expected<void> gltf =
        TavoHost::WriteGltfCompact(malformed, "stl", (folder.Path() / "m.gltf").string(), io);
    ASSERT_FALSE(glb);
    ASSERT_FALSE(gltf);
    EXPECT_EQ(glb.failure().text, made.failure().text);
    EXPECT_EQ(gltf.failure().text, made.failure().text);
    // Neither writer may create its file before it has checked the scene, not even an empty one.
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace TavoCoreTest
