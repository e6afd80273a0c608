/*
 * Checks a glTF 2.0 reader against small hand-written documents with known results and against
 * Assimp, the file-format library, on a model corpus and on files Assimp itself exports.
 * SquareGltf and Glb build documents in memory, Read runs the reader on bytes, ReadPath does so on
 * a mapped file, and both sort the answer into declined, failed or read. ExpectSameAsLibrary then
 * compares a read scene with Assimp's. One test tries the reader's holdsExactly on scenes it has
 * read and on altered copies of them. Tests that need files put them in a temporary folder named
 * after the process.
 */
#include <gtest/gtest.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GltfBuffers.h"
#include "GltfReader.h"
#include "MappedFile.h"
#include "OwnReaders.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::CompactMesh;
using TavoHost::CompactScene;

// Flattens the reader's nested result into one value that tests can compare. The failure text is
// set only with kFailed and the scene only with kRead; otherwise they stay empty.
struct Outcome {
    // kDeclined is the starting value, so an outcome that nothing fills in counts as declined,
    // including the one ReadPath returns when a file cannot be opened.
    enum Kind { kDeclined, kFailed, kRead } kind = kDeclined;
    std::string failure;
    CompactScene scene;
};

// The bytes are only viewed, so they must stay alive during the call. An empty folder means that
// the document has no place on disk from which to load further files.
Outcome Read(std::string_view bytes, const std::string& extension, const fs::path& folder = {}) {
    const std::optional<TavoHost::OwnReader> reader = TavoHost::FindOwnReader(extension);
    // EXPECT is used because ASSERT needs a function that returns void. The plain check below then
    // does the early return.
    EXPECT_TRUE(reader.has_value());
    Outcome outcome;
    if (!reader)
        return outcome;
    // The result has two layers: a failed Expected carries the reason, while a successful one may
    // still hold an empty optional, which means that the reader declined the document.
    TavoHost::Expected<std::optional<CompactScene>> read = reader->read({bytes, folder});
    if (!read) {
        outcome.kind = Outcome::kFailed;
        outcome.failure = read.failure().text;
    } else if (*read) {
        outcome.kind = Outcome::kRead;
        // The first star opens the Expected and the second the optional inside it.
        outcome.scene = std::move(**read);
    }
    return outcome;
}

// The mapping closes when this function returns, so the scene in the outcome must not point into
// the file's bytes.
Outcome ReadPath(const fs::path& path) {
    TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
    EXPECT_TRUE(file) << path;
    if (!file)
        return {};
    // substr(1) drops the dot, turning ".gltf" into "gltf", and would throw for a path without an
    // extension. The parent folder goes along so that buffers named relative to the document can
    // be found.
    return Read(file->Bytes(), path.extension().string().substr(1), path.parent_path());
}

// Turns three bytes at a time into four digits of six bits and pads a short last group with '='.
// The single byte 'M' is 0x4D: shifted up by 16 it gives the digits 19 and 16, so the result is
// "TQ==".
std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The step through uint8_t matters where char is signed: without it a byte such as 0xFF
        // would be sign-extended and would set bits beyond its own eight.
        std::uint32_t bits = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            bits |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            bits |= std::uint8_t(bytes[i + 2]);
        text += digits[bits >> 18 & 63];
        text += digits[bits >> 12 & 63];
        text += i + 1 < bytes.size() ? digits[bits >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? digits[bits & 63] : '=';
    }
    return text;
}

// Appends the values as they lie in memory. Callers name T explicitly because it sets the width:
// four indices as std::uint16_t take 8 bytes, while plain int literals would otherwise be deduced
// as int. glTF data is little-endian, so the tests count on a host with that byte order.
template <class T>
void Append(std::string& bytes, std::initializer_list<T> values) {
    for (T value : values)
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Four vertices of a unit square at z = 0 (48 bytes), then the indices
// 0 1 2 3 as unsigned shorts (8 bytes).
std::string SquareBytes() {
    // Tests change single bytes by offset, so this layout must hold: index i begins at byte 48 + 2
    // * i, which puts the low byte of the third index at 52.
    std::string bytes;
    Append<float>(bytes, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    Append<std::uint16_t>(bytes, {0, 1, 2, 3});
    return bytes;
}

// A document over the square's buffer, embedded as a data: URI: accessor 0
// the positions, accessor 1 the indices; `primitive` and `extra` complete it.
std::string SquareGltf(const std::string& primitive, const std::string& extra = "",
                       const std::string& buffer = "") {
    const std::string bytes = SquareBytes();
    // A given buffer replaces the whole URI, while the byteLength in the document stays at 56. A
    // replacement must therefore supply 56 bytes unless the mismatch is what the test is after.
    const std::string uri =
        buffer.empty() ? "data:application/octet-stream;base64," + Base64(bytes) : buffer;
    // The primitive is inserted as an element of the primitives array. The extra text goes in
    // after the scenes and just before the closing brace, so it has to begin with its own comma.
    // Other tests search for and replace pieces of this text literally, spacing included.
    return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 56, "uri": ")" +
           uri + R"("}],
  "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 8}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": 4, "type": "SCALAR"}],
  "meshes": [{"name": "square", "primitives": [)" +
           primitive + R"(]}],
  "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}])" +
           extra + "}";
}

// Draws the square through its four indices, with the mode deciding what faces they make.
std::string Indexed(int mode) {
    return R"({"attributes": {"POSITION": 0}, "indices": 1, "mode": )" + std::to_string(mode) + "}";
}

TEST(GltfReader, ConvertsEveryPrimitiveModeToItsFaces) {
    struct Case {
        std::string primitive;
        std::uint32_t corners;
        std::vector<std::uint32_t> indices;
    };
    // The line loop of mode 2 closes with 3, 0, which the strip of mode 3 lacks. In the triangle
    // strip of mode 5 the second face is 2, 1, 3 and not 1, 2, 3, so that both faces keep the same
    // winding, and the fan of mode 6 shares vertex 0. The last two cases have no indices and must
    // behave as if 0 to 3 were listed. Mode 4 is missing because four indices make no whole number
    // of triangles.
    const std::vector<Case> cases = {
        {Indexed(0), 1, {0, 1, 2, 3}},
        {Indexed(1), 2, {0, 1, 2, 3}},
        {Indexed(2), 2, {0, 1, 1, 2, 2, 3, 3, 0}},
        {Indexed(3), 2, {0, 1, 1, 2, 2, 3}},
        {Indexed(5), 3, {0, 1, 2, 2, 1, 3}},
        {Indexed(6), 3, {0, 1, 2, 0, 2, 3}},
        {R"({"attributes": {"POSITION": 0}, "mode": 6})", 3, {0, 1, 2, 0, 2, 3}},
        {R"({"attributes": {"POSITION": 0}, "mode": 0})", 1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Read(SquareGltf(c.primitive), "gltf");
        // The failure text is printed as well, because it says why a document was not read.
        ASSERT_EQ(outcome.kind, Outcome::kRead) << c.primitive << outcome.failure;
        ASSERT_EQ(outcome.scene.meshes.size(), 1u);
        const CompactMesh& mesh = outcome.scene.meshes[0];
        EXPECT_EQ(mesh.cornersPerFace, c.corners) << c.primitive;
        EXPECT_EQ(mesh.indices, c.indices) << c.primitive;
        EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        EXPECT_EQ(mesh.name, "square");
        // The file names no material: the default one, the only one.
        ASSERT_EQ(outcome.scene.materials.size(), 1u);
        EXPECT_EQ(mesh.material, 0u);
        ASSERT_EQ(outcome.scene.nodes.size(), 1u);
        EXPECT_EQ(outcome.scene.nodes[0].meshes, std::vector<std::uint32_t>{0});
    }
}

// Failure messages are compared word for word, so the reader's wording and the position it names
// are part of what this test fixes. Changing a message in the reader means changing it here.
TEST(GltfReader, FailsOnWhatTheFormatForbidsWithItsPlace) {
    struct Case {
        std::string gltf;
        std::string failure;
    };
    std::string outOfRange = SquareBytes();
    outOfRange[48 + 4] = 9;  // the third index names vertex 9
    const std::string badIndex =
        SquareGltf(Indexed(4).replace(Indexed(4).find("\"indices\""), 0, ""), "",
                   "data:application/octet-stream;base64," + Base64(outOfRange));
    // In the accessor case, five elements of 12 bytes need 60 bytes while the view has 48. Its
    // offset is looked up in a document without a primitive, which works because the text before
    // the primitive is the same. "AAAA" decodes to 3 bytes, against the 56 announced. The two
    // nodes that are each other's child bring the walk back to nodes[0]. The cut-off document is
    // 30 characters long, so the parser runs out of text at byte 30.
    const std::vector<Case> cases = {
        {SquareGltf(Indexed(4)),
         "meshes[0].primitives[0] has 4 vertex indices, which is no whole number of triangles."},
        {SquareGltf(Indexed(7)),
         "meshes[0].primitives[0] has the mode 7, which glTF 2.0 does not know."},
        {SquareGltf(R"({"attributes": {"POSITION": 0}, "indices": 1, "mode": 1})")
             .replace(SquareGltf("").find("\"count\": 4, \"type\": \"VEC3\""), 10, "\"count\": 5"),
         "accessors[0]: 5 elements of 12 bytes, 12 apart from byte 0, do not fit in the 48 bytes "
         "of bufferViews[0]."},
        {SquareGltf(R"({"attributes": {"POSITION": 0}, "indices": 3})"),
         "meshes[0].primitives[0] names accessors[3], but there are 2."},
        {SquareGltf(Indexed(0), "", "data:application/octet-stream;base64,AAA*"),
         "buffers[0]: the data URI's payload is not valid base64."},
        {SquareGltf(Indexed(0), "", "data:application/octet-stream;base64,AAAA"),
         "buffers[0] has a byteLength of 56, but holds 3 bytes."},
        {R"({"asset": {"version": "2.0"}, "nodes": [{"children": [1]}, {"children": [0]}],
             "scenes": [{"nodes": [0]}]})",
         "the node tree reaches nodes[0] more than once."},
        {R"({"asset": {"version": "2.0"}, "nodes": [{"children": [4]}], "scenes": [{"nodes": [0]}]})",
         "nodes[0].children names nodes[4], but there is 1."},
        {R"({"asset": {"version": "2.0"}, "nodes": [{"name": "top"}], "scenes": [{"nodes": [0, 2]}]})",
         "the scene names nodes[2], but there is 1."},
        {R"({"asset": {"version": "2.0"}, "scene": 1, "scenes": [{"nodes": []}]})",
         "scene names scenes[1], but there is 1."},
        {R"({"asset": {"version": "2.0"}, "nodes": [{"matrix": [1, 0, 0]}]})",
         "nodes[0].matrix is not 16 numbers."},
        {"{\"asset\": {\"version\": \"2.0\"}, ", "byte 30: the JSON document is not valid."},
    };
    (void)badIndex;
    for (const Case& c : cases) {
        const Outcome outcome = Read(c.gltf, "gltf");
        ASSERT_EQ(outcome.kind, Outcome::kFailed) << c.gltf;
        EXPECT_EQ(outcome.failure, c.failure);
    }
    // An index beyond the vertices.
    std::string bytes = SquareBytes();
    // Changes the low byte of the third index, from 2 to 9.
    bytes[48 + 4] = 9;
    // Mode 3 accepts any four indices as a line strip. With triangles the count of four would be
    // refused, and the message about the vertex would not be the one reported.
    std::string triangles =
        SquareGltf(R"({"attributes": {"POSITION": 0}, "indices": 1, "mode": 3})", "",
                   "data:application/octet-stream;base64," + Base64(bytes));
    const Outcome outcome = Read(triangles, "gltf");
    ASSERT_EQ(outcome.kind, Outcome::kFailed);
    EXPECT_EQ(outcome.failure, "accessors[1]: index 2 names vertex 9, but there are 4.");
}

// Declining differs from failing: the reader gives no reason and reports no error. The cases take
// in another glTF version, extensions, animations, skins, cameras, further attributes, morph
// targets, embedded or missing images and buffers that do not lie under the document's folder.
TEST(GltfReader, DeclinesWhatItLeavesToTheLibrary) {
    const std::string plain = Indexed(0);
    // Apart from the first, these are the readable square with something added or replaced, so the
    // addition is what makes the reader step back.
    std::vector<std::string> declined = {
        std::string(R"({"asset": {"version": "1.0"}})"),
        SquareGltf(plain, R"(, "extensionsUsed": ["EXT_mesh_gpu_instancing"])"),
        SquareGltf(plain, R"(, "extensionsRequired": ["KHR_draco_mesh_compression"])"),
        SquareGltf(plain, R"(, "animations": [{"channels": [], "samplers": []}])"),
        SquareGltf(plain, R"(, "skins": [{"joints": [0]}])"),
        SquareGltf(plain, R"(, "cameras": [{"type": "perspective"}])"),
        SquareGltf(R"({"attributes": {"POSITION": 0, "TEXCOORD_1": 0}})"),
        SquareGltf(R"({"attributes": {"POSITION": 0, "TANGENT": 0}})"),
        SquareGltf(R"({"attributes": {"POSITION": 0}, "targets": [{"POSITION": 0}]})"),
        SquareGltf(plain, "", "../square.bin"),
        SquareGltf(plain, "", "/tmp/square.bin"),
        SquareGltf(plain, "", "http://example.invalid/square.bin"),
        SquareGltf(R"({"attributes": {"POSITION": 0}, "material": 0})",
                   R"(, "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
                      "textures": [{"source": 0}], "images": [{"bufferView": 1, "mimeType": "image/png"}])"),
        SquareGltf(R"({"attributes": {"POSITION": 0}, "material": 0})",
                   R"(, "materials": [{"normalTexture": {"index": 0}}])"),
    };
    // A number beyond a double (the fuzzer's find): JSON allows it.
    declined.push_back(SquareGltf(plain, R"(, "extras": {"far": 1e400})"));
    // EXPECT lets the loop go on, so one run shows every document that is no longer declined.
    for (const std::string& gltf : declined) {
        const Outcome outcome = Read(gltf, "gltf");
        EXPECT_EQ(outcome.kind, Outcome::kDeclined) << gltf << "\n" << outcome.failure;
    }
    // A sparse accessor.
    std::string sparse = SquareGltf(plain);
    // The 14 characters replaced are the first "type": "VEC3", which belongs to the positions. The
    // empty indices and values objects show that a sparse accessor is declined before its contents
    // are held against it.
    sparse.replace(sparse.find("\"type\": \"VEC3\""), 14,
                   R"("type": "VEC3", "sparse": {"count": 1, "indices": {}, "values": {}})");
    EXPECT_EQ(Read(sparse, "gltf").kind, Outcome::kDeclined);
}

TEST(GltfReader, ReadsTheNodeTreeMaterialsAndAttributes) {
    // The buffer grows in the order of the bufferViews below: positions at 0, indices at 48,
    // normals at 56, colours at 104 and texture coordinates at 120, for 136 bytes in total.
    // Inserting anything in between means moving the later byteOffsets.
    std::string bytes = SquareBytes();
    // normals (48 bytes), u8 normalized RGB colours padded to 4 (16), u16 normalized UVs (16)
    Append<float>(bytes, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    // Each colour takes three bytes and a padding byte, which the byteStride of 4 steps over. The
    // fourth group pads with 0 although its colour is white, so padding mistaken for alpha would
    // show up as 0 instead of 1.
    Append<std::uint8_t>(bytes, {255, 0, 51, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0});
    Append<std::uint16_t>(bytes, {0, 0, 65535, 0, 65535, 65535, 0, 65535});
    // One mesh with two primitives hangs under two nodes, once placed by translation, rotation and
    // scale and once by a matrix. The second scene holds a node that the default scene does not
    // reach.
    const std::string gltf = R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": )" +
                             std::to_string(bytes.size()) +
                             R"(, "uri": "data:application/gltf-buffer;base64,)" + Base64(bytes) +
                             R"("}],
  "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 8},
                  {"buffer": 0, "byteOffset": 56, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 104, "byteLength": 16, "byteStride": 4},
                  {"buffer": 0, "byteOffset": 120, "byteLength": 16}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": 4, "type": "SCALAR"},
                {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3"},
                {"bufferView": 3, "componentType": 5121, "normalized": true, "count": 4, "type": "VEC3"},
                {"bufferView": 4, "componentType": 5123, "normalized": true, "count": 4, "type": "VEC2"}],
  "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 0.5],
                 "baseColorTexture": {"index": 0}}}],
  "textures": [{"source": 0}], "images": [{"uri": "wood.png"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 2, "COLOR_0": 3, "TEXCOORD_0": 4},
                              "indices": 1, "mode": 1, "material": 0},
                             {"attributes": {"POSITION": 0}, "mode": 1}]}],
  "nodes": [{"name": "top", "children": [1, 2]},
            {"translation": [1, 2, 3], "rotation": [0, 0, 2, 2], "scale": [2, 3, 4], "mesh": 0},
            {"name": "again", "mesh": 0,
             "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1]},
            {"name": "elsewhere"}],
  "scene": 0, "scenes": [{"nodes": [0]}, {"nodes": [3]}]})";
    const Outcome outcome = Read(gltf, "gltf");
    ASSERT_EQ(outcome.kind, Outcome::kRead) << outcome.failure;
    const CompactScene& scene = outcome.scene;
    ASSERT_EQ(scene.meshes.size(), 2u);
    // The mesh has no name and two primitives, so each part is named after the mesh's place in the
    // file and its own number. The square in the mode test has a name and one primitive, and gets
    // no suffix.
    EXPECT_EQ(scene.meshes[0].name, "meshes[0]-0");
    EXPECT_EQ(scene.meshes[1].name, "meshes[0]-1");
    const CompactMesh& points = scene.meshes[0];  // lines, with every attribute
    EXPECT_EQ(points.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    // Normalized bytes are divided by 255, so 51 becomes 0.2, and the missing alpha is filled in
    // as 1.
    EXPECT_EQ(points.colours,
              (std::vector<float>{1, 0, 51 / 255.0f, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1}));
    // v counts from the image's bottom, as in the library's scene.
    EXPECT_EQ(points.textureCoordinates, (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(points.material, 0u);
    EXPECT_EQ(scene.meshes[1].material, 1u);  // the default material after the file's
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[0].name, "red");
    EXPECT_EQ(scene.materials[0].baseColour, (std::array<float, 4>{1, 0, 0, 0.5f}));
    EXPECT_EQ(scene.materials[0].baseColourTexture, "wood.png");
    // Tells a default material apart from one whose file happens to give the same colour.
    EXPECT_FALSE(scene.materials[1].hasBaseColour);

    // The default scene's one root is the root; a mesh used twice.
    ASSERT_EQ(scene.nodes.size(), 3u);
    EXPECT_EQ(scene.nodes[0].name, "top");
    EXPECT_EQ(scene.nodes[1].name, "nodes[1]");
    EXPECT_EQ(scene.nodes[2].name, "again");
    // A parent is an index into the same list, and a parent stands before its children.
    EXPECT_EQ(scene.nodes[1].parent, 0);
    EXPECT_EQ(scene.nodes[2].parent, 0);
    EXPECT_EQ(scene.nodes[1].meshes, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(scene.nodes[2].meshes, (std::vector<std::uint32_t>{0, 1}));
    // T * R * S with the quaternion (0, 0, 2, 2) normalised: a quarter turn about z.
    const std::array<float, 16> turned{0, -3, 0, 1, 2, 0, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(scene.nodes[1].transform[i], turned[i], 1e-6) << i;
    // The file writes a matrix column by column, with 5, 6, 7 near its end, and the scene keeps it
    // row by row. Moving cells involves no rounding, so exact equality is right here.
    EXPECT_EQ(scene.nodes[2].transform,
              (std::array<float, 16>{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}));
}

TEST(GltfReader, OrdersMeshesAndMaterialsAsTheLibraryDoes) {
    // Meshes as a walk of the node tree meets them, children before their
    // parent, meshes no node uses left out; materials by first use.
    std::string gltf = SquareGltf(Indexed(0));
    // Left without its closing brace so that a material can be added before the primitive is
    // closed.
    const std::string point = R"({"attributes": {"POSITION": 0}, "mode": 0)";
    // Cuts from "meshes" up to "scenes", which replaces the nodes as well as the meshes and leaves
    // buffers, accessors and the scene list as they were.
    gltf.replace(gltf.find(R"("meshes")"), gltf.find(R"("scenes")") - gltf.find(R"("meshes")"),
                 R"("meshes": [{"name": "A", "primitives": [)" + point + R"(, "material": 1}]},
                {"name": "B", "primitives": [)" +
                     point + R"(}]},
                {"name": "C", "primitives": [)" +
                     point + R"(, "material": 2}, )" + point + R"(}]}],
  "materials": [{"name": "unused"}, {"name": "first"}, {"name": "second"}],
  "nodes": [{"name": "top", "children": [1, 2]}, {"name": "n1", "mesh": 0, "children": [3]},
            {"name": "n2", "mesh": 2}, {"name": "n3", "mesh": 0}],
  )");
    const Outcome outcome = Read(gltf, "gltf");
    ASSERT_EQ(outcome.kind, Outcome::kRead) << outcome.failure;
    const CompactScene& scene = outcome.scene;
    std::vector<std::string> meshes, materials;
    for (const CompactMesh& mesh : scene.meshes) {
        // Joins name and material number, so one comparison covers the order of the meshes and the
        // renumbering of their materials.
        meshes.push_back(mesh.name + ":" + std::to_string(mesh.material));
    }
    for (const TavoHost::CompactMaterial& material : scene.materials) {
        materials.push_back(material.name);
    }
    // B is used by no node and drops out. A uses materials[1], the first one met, which becomes 0;
    // the first part of C uses materials[2], which becomes 1; its second part names none and gets
    // the default at 2. "unused" drops out in the same way.
    EXPECT_EQ(meshes, (std::vector<std::string>{"A:0", "C-0:1", "C-1:2"}));
    EXPECT_EQ(materials, (std::vector<std::string>{"first", "second", ""}));
    // The node list puts parents first, unlike the order in which meshes are met: top, n1, n3, n2.
    ASSERT_EQ(scene.nodes.size(), 4u);
    EXPECT_EQ(scene.nodes[1].meshes, std::vector<std::uint32_t>{0});  // n1
    EXPECT_EQ(scene.nodes[2].meshes, std::vector<std::uint32_t>{0});  // n3, its child
    EXPECT_EQ(scene.nodes[3].meshes, (std::vector<std::uint32_t>{1, 2}));
}

TEST(GltfReader, ReadsBuffersFromFilesInTheFolderOnly) {
    // The process id keeps test runs that happen at the same time out of each other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("gltf-reader." + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the file.
    std::ofstream(folder / "sub" / "square.bin", std::ios::binary) << SquareBytes();
    const std::string gltf = SquareGltf(Indexed(0), "", "sub/square.bin");
    Outcome outcome = Read(gltf, "gltf", folder);
    ASSERT_EQ(outcome.kind, Outcome::kRead) << outcome.failure;
    EXPECT_EQ(outcome.scene.meshes[0].VertexCount(), 4u);
    // Without a folder, and for a missing file.
    EXPECT_EQ(Read(gltf, "gltf").kind, Outcome::kDeclined);
    // The name stays inside the folder, so the reader takes the document on. The file's absence is
    // then a failure with a reason and not a case for declining.
    outcome = Read(SquareGltf(Indexed(0), "", "missing.bin"), "gltf", folder);
    ASSERT_EQ(outcome.kind, Outcome::kFailed);
    EXPECT_EQ(outcome.failure,
              "buffers[0] names the file \"missing.bin\", which cannot be read: Cannot open the "
              "file: No such file or directory.");
    // A name that climbs out and back in is still declined.
    EXPECT_EQ(Read(SquareGltf(Indexed(0), "", "sub/../sub/square.bin"), "gltf", folder).kind,
              Outcome::kDeclined);
    fs::remove_all(folder);

    EXPECT_TRUE(TavoHost::Gltf::StaysInFolder("a/b.bin"));
    // The forms refused are the empty name, an absolute path, a climb above the folder, a
    // backslash, a drive letter and a percent escape. The last three count as unacceptable
    // whatever they would resolve to.
    for (const char* uri :
         {"", "/a.bin", "..", "a/../../b.bin", "..\\b.bin", "C:b.bin", "a%2e.bin"}) {
        EXPECT_FALSE(TavoHost::Gltf::StaysInFolder(uri)) << uri;
    }
}

// Lays out a 12-byte header (mark, version, total length), then for each chunk a length, a type
// and the contents. The JSON length is thus at byte 12 and the JSON text starts at byte 20,
// offsets that the container test relies on. Without withBin the file ends after the JSON.
std::string Glb(const std::string& json, const std::string& binary, bool withBin = true) {
    std::string padded = json;
    // Chunks are padded to four bytes. JSON takes spaces, which a parser skips, and the binary
    // chunk takes zeros.
    while (padded.size() % 4 != 0)
        padded += ' ';
    std::string bin = binary;
    while (bin.size() % 4 != 0)
        bin += '\0';
    std::string bytes = "glTF";
    // The total covers the headers and the padding too: 12 for the file header, 8 for a chunk
    // header and the padded contents. It has to be known before anything is written.
    const auto total = std::uint32_t(12 + 8 + padded.size() + (withBin ? 8 + bin.size() : 0));
    Append<std::uint32_t>(bytes, {2, total, std::uint32_t(padded.size()), 0x4E4F534A});
    bytes += padded;
    if (withBin) {
        Append<std::uint32_t>(bytes, {std::uint32_t(bin.size()), 0x004E4942});
        bytes += bin;
    }
    return bytes;
}

TEST(GltfReader, ReadsTheBinaryContainerAndChecksItsLengths) {
    std::string json = SquareGltf(Indexed(3));
    // Removes the uri and leaves the byteLength, since a buffer without a uri is the one the BIN
    // chunk holds. The search for "}]" starts at the uri and finds the end of the buffers array,
    // as base64 text contains neither character.
    json.replace(json.find(", \"uri\""),
                 json.find("}]", json.find(", \"uri\"")) - json.find(", \"uri\""), "");
    const std::string glb = Glb(json, SquareBytes());
    const Outcome outcome = Read(glb, "glb");
    ASSERT_EQ(outcome.kind, Outcome::kRead) << outcome.failure;
    EXPECT_EQ(outcome.scene.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3}));

    struct Case {
        std::string bytes;
        std::string failure;
    };
    // Byte 8 is the low byte of the total length, so the header now announces more than the file
    // has.
    std::string longer = glb;
    longer[8] = char(longer[8] + 4);
    std::string overrun = glb;
    // Byte 15 is the top byte of the JSON chunk's length, so this adds 0x10000000 to it. The
    // expected message rebuilds the number from the bytes below it, and "left" leaves out the 20
    // bytes of the two headers.
    overrun[15] = 0x10;
    // The 7-byte case passes its length explicitly, because the string would otherwise end at its
    // first zero byte. Cutting 60 bytes off the end makes the header's total length disagree with
    // the file.
    const std::vector<Case> cases = {
        {std::string("glTF\2\0\0", 7),
         "byte 0: the file has 7 bytes, fewer than the 12 of a binary glTF header."},
        {"GLTF" + glb.substr(4),
         "byte 0: the file does not start with the binary glTF mark \"glTF\"."},
        {longer, "byte 8: the header gives a length of " + std::to_string(glb.size() + 4) +
                     " bytes, but the file has " + std::to_string(glb.size()) + "."},
        {overrun, "byte 12: chunk 0 has " +
                      std::to_string(std::uint32_t(0x10000000) + std::uint8_t(overrun[12]) +
                                     256 * std::uint8_t(overrun[13])) +
                      " bytes, but " + std::to_string(glb.size() - 20) + " are left."},
        {glb.substr(0, glb.size() - 60), ""},
        {Glb(json, "", false), "buffers[0] has no uri, and no BIN chunk holds it."},
    };
    for (const Case& c : cases) {
        const Outcome bad = Read(c.bytes, "glb");
        ASSERT_EQ(bad.kind, Outcome::kFailed) << c.failure;
        // An empty text means that the case checks only that the read fails, not which of the
        // possible reasons is given.
        if (!c.failure.empty()) {
            EXPECT_EQ(bad.failure, c.failure);
        }
    }
    std::string version1 = glb;
    // The version begins at byte 4. Version 1 is declined here just as a text document with
    // version "1.0" is.
    version1[4] = 1;
    EXPECT_EQ(Read(version1, "glb").kind, Outcome::kDeclined);
    EXPECT_EQ(Read(glb, "gltf").kind, Outcome::kDeclined);  // binary under the text's name
}

// ---- Against the file-format library ----

std::string Name(const aiString& name) {
    // Uses the stored length and not the terminator, so a name with a zero byte inside is compared
    // in full.
    return std::string(name.C_Str(), name.length);
}

// Compares our scene with the library's, value by value; `exactTransforms`
// false allows the last bits of a transform composed from TRS.
void ExpectSameAsLibrary(const CompactScene& ours, const aiScene& library, const std::string& what,
                         bool exactTransforms = true) {
    // A failed ASSERT leaves this function only; the calling test goes on. ASSERT guards the sizes
    // that later loops and memcmp calls depend on, while EXPECT is used for values so that several
    // differences show up in one run.
    ASSERT_EQ(ours.meshes.size(), library.mNumMeshes) << what;
    for (unsigned m = 0; m < library.mNumMeshes; ++m) {
        const CompactMesh& mine = ours.meshes[m];
        const aiMesh& theirs = *library.mMeshes[m];
        const std::string at = what + " mesh " + std::to_string(m);
        EXPECT_EQ(mine.name, Name(theirs.mName)) << at;
        EXPECT_EQ(mine.material, theirs.mMaterialIndex) << at;
        ASSERT_EQ(mine.VertexCount(), theirs.mNumVertices) << at;
        const std::size_t n = theirs.mNumVertices;
        // Compares bits and not numbers, so even 0 and -0 count as different. A position is three
        // floats, 12 bytes, on both sides; a colour below is four, 16 bytes.
        EXPECT_EQ(std::memcmp(mine.positions.data(), theirs.mVertices, n * 12), 0) << at;
        // Both sides must agree on whether normals exist before any are compared, and the same
        // holds for colours and texture coordinates.
        ASSERT_EQ(!mine.normals.empty(), theirs.HasNormals()) << at;
        if (theirs.HasNormals()) {
            EXPECT_EQ(std::memcmp(mine.normals.data(), theirs.mNormals, n * 12), 0) << at;
        }
        ASSERT_EQ(!mine.colours.empty(), theirs.HasVertexColors(0)) << at;
        if (theirs.HasVertexColors(0)) {
            EXPECT_EQ(std::memcmp(mine.colours.data(), theirs.mColors[0], n * 16), 0) << at;
        }
        ASSERT_EQ(!mine.textureCoordinates.empty(), theirs.HasTextureCoords(0)) << at;
        // A memcmp would not do here: the library keeps three components per vertex and ours keeps
        // two, so x and y are matched one by one.
        for (std::size_t v = 0; theirs.HasTextureCoords(0) && v < n; ++v) {
            ASSERT_EQ(mine.textureCoordinates[2 * v], theirs.mTextureCoords[0][v].x) << at << v;
            ASSERT_EQ(mine.textureCoordinates[2 * v + 1], theirs.mTextureCoords[0][v].y) << at << v;
        }
        ASSERT_EQ(mine.FaceCount(), theirs.mNumFaces) << at;
        // Our indices lie in one flat list, with corner c of face f at f * cornersPerFace + c. The
        // size check keeps the loop below within that list.
        ASSERT_EQ(mine.indices.size(), std::size_t(theirs.mNumFaces) * mine.cornersPerFace) << at;
        for (unsigned f = 0; f < theirs.mNumFaces; ++f) {
            const aiFace& face = theirs.mFaces[f];
            ASSERT_EQ(face.mNumIndices, mine.cornersPerFace) << at << " face " << f;
            for (unsigned c = 0; c < face.mNumIndices; ++c) {
                ASSERT_EQ(mine.indices[f * mine.cornersPerFace + c], face.mIndices[c])
                    << at << " face " << f;
            }
        }
    }
    ASSERT_EQ(ours.materials.size(), library.mNumMaterials) << what;
    // Stops before the last material, which is covered only by the count above. Writing the bound
    // as i + 1 also holds for zero materials, where mNumMaterials - 1 would wrap around.
    for (unsigned i = 0; i + 1 < library.mNumMaterials; ++i) {
        const aiMaterial& theirs = *library.mMaterials[i];
        aiString name;
        theirs.Get(AI_MATKEY_NAME, name);
        EXPECT_EQ(ours.materials[i].name, Name(name)) << what << " material " << i;
        aiColor4D base;
        ASSERT_EQ(theirs.Get(AI_MATKEY_BASE_COLOR, base), AI_SUCCESS);
        EXPECT_EQ(ours.materials[i].baseColour,
                  (std::array<float, 4>{base.r, base.g, base.b, base.a}))
            << what << " material " << i;
        aiString texture;
        // A material without a texture is compared as an empty name, which is what our side holds
        // then.
        if (theirs.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) != AI_SUCCESS) {
            texture = aiString();
        }
        EXPECT_EQ(ours.materials[i].baseColourTexture, Name(texture)) << what;
    }
    // The node tree, depth first, as ours lists it.
    std::vector<std::pair<const aiNode*, int>> stack = {{library.mRootNode, -1}};
    std::size_t next = 0;
    while (!stack.empty()) {
        // The pair is copied, not referenced, because the next line removes it from the stack.
        const auto [node, parent] = stack.back();
        stack.pop_back();
        ASSERT_LT(next, ours.nodes.size()) << what;
        const TavoHost::CompactNode& mine = ours.nodes[next];
        const std::string at = what + " node " + std::to_string(next);
        EXPECT_EQ(mine.name, Name(node->mName)) << at;
        EXPECT_EQ(mine.parent, parent) << at;
        EXPECT_EQ(mine.meshes,
                  std::vector<std::uint32_t>(node->mMeshes, node->mMeshes + node->mNumMeshes))
            << at;
        // The matrix holds its 16 floats one after another, row by row, starting with a1, so they
        // can be indexed like our transform.
        const float* cells = &node->mTransformation.a1;
        for (int i = 0; i < 16; ++i) {
            if (exactTransforms) {
                EXPECT_EQ(mine.transform[i], cells[i]) << at << " cell " << i;
            } else {
                // The tolerance grows with the cell: about 1e-6 near zero and about 1e-4 for a
                // cell of 100.
                EXPECT_NEAR(mine.transform[i], cells[i], 1e-6 * (1 + std::fabs(cells[i]))) << at;
            }
        }
        // Children are pushed last to first, so that the first child is popped next and its whole
        // subtree comes before its sibling. For a root with children A and B, A gets index 1 and B
        // follows after A's descendants.
        for (unsigned c = node->mNumChildren; c-- > 0;) {
            stack.push_back({node->mChildren[c], int(next)});
        }
        ++next;
    }
    // The loop catches nodes we lack; this catches nodes we have too many of.
    EXPECT_EQ(next, ours.nodes.size()) << what;
}

// The importer owns the scene, so the pointer is good only while the importer lives and reads
// nothing else. Validation is the one step asked for, since steps that join or reorder vertices
// would spoil a comparison by position. The result is null when the library refuses the file.
const aiScene* LibraryRead(Assimp::Importer& importer, const fs::path& path) {
    return importer.ReadFile(path.string(), aiProcess_ValidateDataStructure);
}

TEST(GltfReader, ReadsTheCorpusAsTheLibraryDoes) {
    const fs::path corpus = fs::path(TAVO_TEST_MODELS) / "glTF2";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".gltf" || extension == ".glb")
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, and sorting keeps the printed report the same from
    // run to run.
    std::sort(files.begin(), files.end());
    // Keeps the test from passing on an empty or incomplete corpus.
    ASSERT_GE(files.size(), 40u);
    // Where the library loads what glTF 2.0 forbids, dropping the faces
    // that name no vertex or lack a corner, we fail with the reason.
    const std::map<std::string, std::string> failures = {
        {"IncorrectVertexArrays/Cube.gltf",
         "meshes[1].primitives[0] has 35 vertex indices, which is no whole number of triangles."},
        {"IndexOutOfRange/IndexOutOfRange.gltf",
         "accessors[0]: index 0 names vertex 255, but there are 24."},
        {"IndexOutOfRange/AllIndicesOutOfRange.gltf",
         "accessors[0]: index 0 names vertex 65535, but there are 24."},
        {"MissingBin/BoxTextured.gltf",
         "buffers[0] names the file \"BoxTextured0.bin\", which cannot be read: Cannot open the "
         "file: No such file or directory."},
        {"RecursiveNodes/RecursiveNodes.gltf", "the node tree reaches nodes[0] more than once."},
        // The buffers are read before the scene is looked at.
        {"SchemaFailures/sceneWrongType.gltf",
         "buffers[0] names the file \"BoxTextured0.bin\", which cannot be read: Cannot open the "
         "file: No such file or directory."},
        {"TestNoRootNode/NoScene.gltf", "scene names scenes[0], but there are 0."},
    };
    int read = 0, declined = 0, failed = 0;
    for (const fs::path& path : files) {
        const std::string name = fs::relative(path, corpus).string();
        const Outcome outcome = ReadPath(path);
        // A new importer for each file, declared in the loop body so that its scene lives until
        // the comparison is done.
        Assimp::Importer importer;
        const aiScene* library = LibraryRead(importer, path);
        SCOPED_TRACE(name);
        if (outcome.kind == Outcome::kDeclined) {
            // Declined files are listed and not compared. The lower bound on read files at the end
            // catches a reader that begins to decline too much.
            std::cout << name << ": declined\n";
            ++declined;
            continue;
        }
        if (outcome.kind == Outcome::kFailed) {
            ++failed;
            // The library loads these two, dropping what is wrong.
            const bool libraryReadsIt = name == "IncorrectVertexArrays/Cube.gltf" ||
                                        name == "IndexOutOfRange/IndexOutOfRange.gltf";
            EXPECT_EQ(library != nullptr, libraryReadsIt);
            const auto expected = failures.find(name);
            // A failure that the table does not list is accepted only if the library refuses the
            // file too, and the reason must at least end as a sentence.
            if (expected == failures.end()) {
                // A file the library refuses as well: ours says why.
                EXPECT_EQ(library, nullptr) << outcome.failure;
                EXPECT_EQ(outcome.failure.back(), '.');
                std::cout << name << ": " << outcome.failure << "\n";
            } else {
                EXPECT_EQ(outcome.failure, expected->second);
            }
            continue;
        }
        ++read;
        // A file listed as failing must not turn out readable, or its entry in the table is out of
        // date.
        EXPECT_EQ(failures.count(name), 0u);
        ASSERT_NE(library, nullptr) << importer.GetErrorString();
        ExpectSameAsLibrary(outcome.scene, *library, name);
    }
    std::cout << "glTF corpus: " << read << " read as the library reads them, " << failed
              << " failed with the reason, " << declined << " declined\n";
    EXPECT_GE(read, 20);
}

// A random scene of triangles, lines and points with normals, colours and
// texture coordinates on some, under nodes with transforms.
std::unique_ptr<aiScene> RandomScene(std::mt19937& random) {
    // The generator comes from the caller with a fixed seed, so a failing round can be repeated.
    // The exact numbers may differ between standard libraries and compilers, which does no harm,
    // since two readings of the same file are compared.
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::uniform_real_distribution<float> unit(0, 1);
    auto scene = std::make_unique<aiScene>();
    const unsigned meshCount = 1 + random() % 4;
    scene->mNumMeshes = meshCount;
    // Arrays and objects are made with new because aiScene and its parts delete them in their
    // destructors. The counts must match the arrays for the same reason.
    scene->mMeshes = new aiMesh*[meshCount];
    scene->mNumMaterials = 1 + random() % 3;
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        scene->mMaterials[i] = new aiMaterial;
        const aiString name("material " + std::to_string(i));
        scene->mMaterials[i]->AddProperty(&name, AI_MATKEY_NAME);
        const aiColor4D colour(unit(random), unit(random), unit(random), 1);
        scene->mMaterials[i]->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
    for (unsigned m = 0; m < meshCount; ++m) {
        auto* mesh = new aiMesh;
        scene->mMeshes[m] = mesh;
        const unsigned corners = std::array<unsigned, 3>{3, 2, 1}[random() % 3];
        // A multiple of the corner count, so the division that gives the number of faces below
        // leaves no remainder.
        const unsigned vertices = corners * (1 + random() % 50);
        mesh->mName = aiString("mesh " + std::to_string(m));
        mesh->mMaterialIndex = random() % scene->mNumMaterials;
        mesh->mNumVertices = vertices;
        mesh->mVertices = new aiVector3D[vertices];
        // Drawn separately for each mesh, so files mix meshes that have an attribute with meshes
        // that lack it.
        const bool normals = random() % 2, colours = random() % 2, uvs = random() % 2;
        if (normals)
            mesh->mNormals = new aiVector3D[vertices];
        if (colours)
            mesh->mColors[0] = new aiColor4D[vertices];
        if (uvs) {
            mesh->mTextureCoords[0] = new aiVector3D[vertices];
            // Tells the exporter that the coordinates are pairs, although each is stored as a
            // three-component vector.
            mesh->mNumUVComponents[0] = 2;
        }
        for (unsigned v = 0; v < vertices; ++v) {
            mesh->mVertices[v] =
                aiVector3D(coordinate(random), coordinate(random), coordinate(random));
            if (normals)
                mesh->mNormals[v] =
                    aiVector3D(unit(random), unit(random), unit(random)).Normalize();
            if (colours)
                mesh->mColors[0][v] =
                    aiColor4D(unit(random), unit(random), unit(random), unit(random));
            if (uvs)
                mesh->mTextureCoords[0][v] = aiVector3D(unit(random), unit(random), 0);
        }
        mesh->mNumFaces = vertices / corners;
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        mesh->mPrimitiveTypes = corners == 3   ? aiPrimitiveType_TRIANGLE
                                : corners == 2 ? aiPrimitiveType_LINE
                                               : aiPrimitiveType_POINT;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            mesh->mFaces[f].mNumIndices = corners;
            mesh->mFaces[f].mIndices = new unsigned[corners];
            // Corners are picked freely among the vertices, so some vertices may be shared,
            // repeated within a face or not used at all.
            for (unsigned c = 0; c < corners; ++c)
                mesh->mFaces[f].mIndices[c] = random() % vertices;
        }
    }
    scene->mRootNode = new aiNode("root");
    const unsigned children = random() % 3;
    std::vector<aiNode*> nodes = {scene->mRootNode};
    // The first meshCount nodes carry one mesh each, so every mesh is used exactly once. The
    // remaining zero to two nodes are empty.
    for (unsigned c = 0; c < children + meshCount; ++c) {
        // The parent is chosen among the nodes made so far, beginning with the root, so the result
        // is always a tree without cycles.
        aiNode* parent = nodes[random() % nodes.size()];
        auto* node = new aiNode("node " + std::to_string(c));
        aiMatrix4x4::Translation(aiVector3D(coordinate(random), coordinate(random), 0),
                                 node->mTransformation);
        aiMatrix4x4 turn;
        // Multiplies the turn in on the right of the translation, so the node is turned first and
        // then moved.
        node->mTransformation *= aiMatrix4x4::RotationZ(unit(random) * 6, turn);
        if (c < meshCount) {
            node->mNumMeshes = 1;
            node->mMeshes = new unsigned[1]{c};
        }
        node->mParent = parent;
        // The child list is a plain array, so it is grown by one through a copy. For a parent
        // without children the copy covers nothing and the delete acts on a null pointer.
        auto** grown = new aiNode*[parent->mNumChildren + 1];
        std::copy(parent->mChildren, parent->mChildren + parent->mNumChildren, grown);
        grown[parent->mNumChildren++] = node;
        delete[] parent->mChildren;
        parent->mChildren = grown;
        nodes.push_back(node);
    }
    return scene;
}

TEST(GltfReader, ReadsWhatTheLibrarysWritersWriteAsTheLibraryDoes) {
    const fs::path folder =
        fs::temp_directory_path() / ("gltf-random." + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 random(26);
    int compared = 0;
    for (int round = 0; round < 100; ++round) {
        const std::unique_ptr<aiScene> scene = RandomScene(random);
        for (const char* format : {"gltf2", "glb2"}) {
            // The third character tells the formats apart: 'b' in "glb2" and 't' in "gltf2". The
            // same two names are written over in each round.
            const fs::path path =
                folder / (std::string("scene") + (format[2] == 'b' ? ".glb" : ".gltf"));
            Assimp::Exporter exporter;
            ASSERT_EQ(exporter.Export(scene.get(), format, path.string()), AI_SUCCESS)
                << exporter.GetErrorString();
            const Outcome outcome = ReadPath(path);
            ASSERT_EQ(outcome.kind, Outcome::kRead) << format << " " << round << outcome.failure;
            Assimp::Importer importer;
            const aiScene* library = LibraryRead(importer, path);
            ASSERT_NE(library, nullptr) << importer.GetErrorString();
            // Exact transforms are expected here, unlike in the test that composes them from
            // translation, rotation and scale.
            ExpectSameAsLibrary(outcome.scene, *library,
                                std::string(format) + " round " + std::to_string(round));
            ++compared;
        }
    }
    fs::remove_all(folder);
    std::cout << "random scenes: " << compared << " files compared with the library\n";
    // 100 rounds with two formats each. An ASSERT that stops the test early is reported on its
    // own.
    EXPECT_EQ(compared, 200);
}

// Makes the smallest change a float can have, so a comparison with any tolerance would miss it. A
// 1 becomes about 1.00000012, and a 0 becomes the smallest positive float. The copies through
// memcpy avoid reading a float through an integer pointer.
void FlipLastBit(float& value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits ^= 1u;
    std::memcpy(&value, &bits, sizeof bits);
}

// The comparison in the file itself: true of the scene a read makes of it,
// false of that scene with any of its geometry changed. Over the corpus,
// every primitive mode and files of the library's writers with normals,
// colours, texture coordinates and transforms.
TEST(GltfReader, HoldsExactlyTheGeometryItReadsAndNoOther) {
    struct File {
        std::string what;
        std::string extension;
        std::string bytes;  // or read from `path`
        fs::path path;
    };
    std::vector<File> files;
    // Mode 4 is included although four indices cannot be read as triangles; the loop over the
    // files skips it because the read fails.
    for (int mode = 0; mode <= 6; ++mode)
        files.push_back({"mode " + std::to_string(mode), "gltf", SquareGltf(Indexed(mode)), {}});
    files.push_back(
        {"no indices", "gltf", SquareGltf(R"({"attributes": {"POSITION": 0}, "mode": 0})"), {}});
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TAVO_TEST_MODELS) / "glTF2")) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".gltf" || extension == ".glb")
            files.push_back({entry.path().string(), extension.substr(1), {}, entry.path()});
    }
    const fs::path folder =
        fs::temp_directory_path() / ("gltf-exact." + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 random(27);
    for (int round = 0; round < 10; ++round) {
        const std::unique_ptr<aiScene> scene = RandomScene(random);
        // Each round has its own file name, since the files are read only after all of them have
        // been written.
        const fs::path path = folder / ("scene" + std::to_string(round) + ".glb");
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene.get(), "glb2", path.string()), AI_SUCCESS);
        files.push_back({"random " + std::to_string(round), "glb", {}, path});
    }
    // Each entry names a change, says whether it applies to a scene and carries it out. The
    // condition keeps back() and front() away from empty lists. The changes work on the last mesh
    // or the last node.
    const struct {
        const char* what;
        bool (*applies)(const CompactScene&);
        void (*change)(CompactScene&);
    } changes[] = {
        {"a position's last bit", [](const CompactScene&) { return true; },
         [](CompactScene& s) { FlipLastBit(s.meshes.back().positions.back()); }},
        {"a normal's last bit",
         [](const CompactScene& s) { return !s.meshes.back().normals.empty(); },
         [](CompactScene& s) { FlipLastBit(s.meshes.back().normals.back()); }},
        {"a colour's last bit",
         [](const CompactScene& s) { return !s.meshes.back().colours.empty(); },
         [](CompactScene& s) { FlipLastBit(s.meshes.back().colours.front()); }},
        {"a texture coordinate's last bit",
         [](const CompactScene& s) { return !s.meshes.back().textureCoordinates.empty(); },
         [](CompactScene& s) { FlipLastBit(s.meshes.back().textureCoordinates.back()); }},
        {"no normals", [](const CompactScene& s) { return !s.meshes.back().normals.empty(); },
         [](CompactScene& s) { s.meshes.back().normals.clear(); }},
        {"the last corner", [](const CompactScene& s) { return s.meshes.back().VertexCount() > 1; },
         [](CompactScene& s) {
             // Always gives a different corner that still names a vertex: 0 becomes 1, and
             // anything else becomes 0. The condition of more than one vertex is what makes 1
             // valid.
             std::uint32_t& corner = s.meshes.back().indices.back();
             corner = corner == 0 ? 1 : 0;
         }},
        {"a corner more", [](const CompactScene& s) { return s.meshes.back().cornersPerFace == 1; },
         [](CompactScene& s) { s.meshes.back().indices.push_back(0); }},
        {"a node moved", [](const CompactScene&) { return true; },
         [](CompactScene& s) { s.nodes.back().transform[3] += 1; }},
        {"a mesh fewer", [](const CompactScene&) { return true; },
         [](CompactScene& s) {
             // After pop_back the size equals the index of the mesh just removed. Erasing that
             // index from the nodes keeps the altered scene consistent, so it differs by a missing
             // mesh and not by a dangling reference.
             s.meshes.pop_back();
             for (TavoHost::CompactNode& node : s.nodes) {
                 node.meshes.erase(std::remove(node.meshes.begin(), node.meshes.end(),
                                               std::uint32_t(s.meshes.size())),
                                   node.meshes.end());
             }
         }},
    };
    int compared = 0;
    for (const File& file : files) {
        // Declared outside the branch because bytes views into the mapping, which has to stay open
        // until the last comparison for this file.
        std::optional<TavoHost::MappedFile> mapped;
        std::string_view bytes = file.bytes;
        if (!file.path.empty()) {
            mapped = *TavoHost::MappedFile::Open(file.path);
            bytes = mapped->Bytes();
        }
        const fs::path from = file.path.empty() ? fs::path() : file.path.parent_path();
        const Outcome outcome = Read(bytes, file.extension, from);
        // A document that was declined or failed gives no scene to compare.
        if (outcome.kind != Outcome::kRead)
            continue;
        // Hands the reader the same bytes and folder as the read did, so a difference can only
        // come from the scene. Read has already found a reader for this extension.
        const auto holds = [&](const CompactScene& scene) {
            return TavoHost::FindOwnReader(file.extension)->holdsExactly({bytes, from}, scene);
        };
        EXPECT_TRUE(holds(outcome.scene)) << file.what;
        for (const auto& change : changes) {
            // The mesh check comes first, because the conditions themselves call meshes.back().
            if (outcome.scene.meshes.empty() || !change.applies(outcome.scene))
                continue;
            // A new copy for each change, so that changes do not add up and a later one cannot
            // hide behind an earlier one.
            CompactScene changed = outcome.scene;
            change.change(changed);
            EXPECT_FALSE(holds(changed)) << file.what << ": " << change.what;
        }
        ++compared;
    }
    fs::remove_all(folder);
    // Keeps the test from passing when hardly any file could be read.
    EXPECT_GE(compared, 30);
}

}  // namespace

namespace {

TEST(GltfReader, ComposesTranslationRotationAndScaleAsTheLibraryDoes) {
    const fs::path folder = fs::temp_directory_path() / ("gltf-trs." + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-3, 3);
    auto number = [](double x) {
        char text[32];
        // 17 significant digits bring back the same double when parsed, so both readers start from
        // the values drawn here.
        std::snprintf(text, sizeof text, "%.17g", x);
        return std::string(text);
    };
    std::string nodes;
    for (int n = 0; n < 50; ++n) {
        auto three = [&] {
            return "[" + number(value(random)) + ", " + number(value(random)) + ", " +
                   number(value(random)) + "]";
        };
        // Unit quaternions: for others the library's matrix is no rotation
        // (it does not normalise them; ours does, as glTF 2.0 has it).
        double q[4], length = 0;
        for (double& c : q) {
            c = value(random);
            length += c * c;
        }
        // Dividing the four components by this length makes the quaternion a unit one.
        length = std::sqrt(length);
        const std::string rotation = "[" + number(q[0] / length) + ", " + number(q[1] / length) +
                                     ", " + number(q[2] / length) + ", " + number(q[3] / length) +
                                     "]";
        nodes += std::string(n == 0 ? "" : ", ") + R"({"mesh": 0, "translation": )" + three() +
                 R"(, "rotation": )" + rotation + R"(, "scale": )" + three() + "}";
    }
    std::string gltf = SquareGltf(Indexed(0));
    // Must match the text of SquareGltf exactly, spacing included. If it is not found, replace
    // throws std::out_of_range.
    const std::string oneNode = R"("nodes": [{"mesh": 0}])";
    gltf.replace(gltf.find(oneNode), oneNode.size(), R"("nodes": [)" + nodes + "]");
    // Makes all fifty nodes roots of the scene. The scenes then end up as one root node with the
    // fifty below it.
    std::string roots;
    for (int n = 0; n < 50; ++n)
        roots += (n == 0 ? "" : ", ") + std::to_string(n);
    const std::string oneRoot = R"("scenes": [{"nodes": [0]}])";
    gltf.replace(gltf.find(oneRoot), oneRoot.size(), R"("scenes": [{"nodes": [)" + roots + "]}]");
    const fs::path path = folder / "turned.gltf";
    std::ofstream(path) << gltf;
    const Outcome outcome = ReadPath(path);
    ASSERT_EQ(outcome.kind, Outcome::kRead) << outcome.failure;
    Assimp::Importer importer;
    const aiScene* library = LibraryRead(importer, path);
    ASSERT_NE(library, nullptr) << importer.GetErrorString();
    // The last argument allows for rounding, since the two sides may compose the matrices by
    // different arithmetic.
    ExpectSameAsLibrary(outcome.scene, *library, "TRS", false);
    // Counts cells that are not bit for bit the same. The number is only printed, and the
    // tolerance above decides whether the test passes.
    int differentCells = 0;
    for (unsigned n = 0; n < library->mRootNode->mNumChildren; ++n) {
        const float* cells = &library->mRootNode->mChildren[n]->mTransformation.a1;
        for (int i = 0; i < 16; ++i) {
            // Our nodes[0] is the root above the fifty, so the library's child n is our node n +
            // 1. Fifty nodes of 16 cells make the 800 in the report.
            differentCells += outcome.scene.nodes[n + 1].transform[i] != cells[i];
        }
    }
    std::cout << "TRS: " << differentCells << " of 800 cells differ from the library's\n";
    fs::remove_all(folder);
}

}  // namespace
