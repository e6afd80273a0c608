// Text files that our writers write hold every float in its shortest form
// that reads back to the same float, so that they round-trip to the bit.
#include <assimp/scene.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ByteSink.h"
#include "CoreTestSupport.h"
#include "MeshInstances.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "SinkBuffer.h"
#include "StlWriter.h"
#include "StringSink.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoHost::FileEncoding;

using TavoTest::StringSink;

// Comparing bits is stricter than comparing floats: 0.0f == -0.0f holds, though their bits are 0
// and 0x80000000. Copying with memcpy is a defined way to read them, which a pointer cast is not.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOf(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Floats whose text forms are hard to get right: the edges of the range,
// subnormals, negative zero, and random bit patterns, which cover every
// exponent evenly; non-finite ones only when `finite` is false.
std::vector<float> HardFloats(std::uint32_t seed, std::size_t count, bool finite) {
    // These 16 values come first whatever `count` is, so a smaller count still returns them all.
    // Two repeat others on purpose or by rounding: 16777217 is 2^24 + 1, which no float holds, and
    // becomes 16777216; 1e-45f becomes the smallest subnormal.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 FloatOf(0x007fffff),  // the largest subnormal
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::epsilon(),
                                 1.0f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 16777216.0f,
                                 16777217.0f,
                                 3.4e38f,
                                 1e-45f};
    if (!finite) {
        values.push_back(std::numeric_limits<float>::infinity());
        values.push_back(-std::numeric_limits<float>::infinity());
    }
    // The engine's sequence is fixed by the standard, so a failure for a given seed can be
    // repeated with the same library.
    std::mt19937 random(seed);
    // Bits 1 to 0x007fffff have a zero exponent and a fraction that is not zero: exactly the
    // positive subnormals.
    std::uniform_int_distribution<std::uint32_t> subnormal(1, 0x007fffff);
    while (values.size() < count) {
        // Random bits hit the zero exponent just once in 256 draws, so every eighth place is
        // reserved for a subnormal. The extra random bit, moved to position 31, is its sign.
        const float value = values.size() % 8 == 0
                                ? FloatOf(subnormal(random) | (random() & 1) << 31)
                                : FloatOf(random());
        // NaNs are dropped in either mode, since text does not keep their bits. A rejected draw
        // leaves the size as it was, and the loop draws again.
        if (std::isfinite(value) || (!finite && std::isinf(value))) {
            values.push_back(value);
        }
    }
    return values;
}

// The float at the start of `text`, which must be one.
float ParsedFloat(std::string_view text) {
    // from_chars leaves the value alone when it fails, so a bad text yields NaN, whose bits match
    // none of the values HardFloats gives.
    float value = std::numeric_limits<float>::quiet_NaN();
    // Reads without regard to the locale, rounds to the nearest float and also accepts inf and
    // nan, which the infinite cases rely on.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << "not a float: " << text;
    EXPECT_EQ(end, text.data() + text.size()) << "more than a float: " << text;
    return value;
}

// Splits at any run of white space. A blank line gives an empty list, so callers test for that
// before they look at the first word.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Blank lines are kept as empty lists, while a final newline adds no line: "v 1\n\nf 2\n" gives
// three entries, the middle one empty.
std::vector<std::vector<std::string>> Lines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Words(line));
    }
    return lines;
}

// Writes 20000 values per seed, one to a line, and parses them back. The limit of 15 characters is
// a sign, one digit, the point, eight more digits and "e-38".
TEST(TextNumbers, EveryFloatReadsBackToTheSameBitsInFewDigits) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<float> values = HardFloats(seed, 20000, false);
        StringSink sink;
        {
            TavoHost::SinkBuffer out(sink);
            for (const float value : values) {
                out.Decimal(value);
                out.Char('\n');
            }
            // Hands over what the buffer still holds, so that sink.bytes is complete when the
            // lines are split.
            out.Flush();
        }
        const std::vector<std::vector<std::string>> lines = Lines(sink.bytes);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(lines.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(lines[i].size(), 1u);
            const std::string& text = lines[i][0];
            EXPECT_EQ(BitsOf(ParsedFloat(text)), BitsOf(values[i])) << text;
            // Never padded to a fixed count of digits: the longest shortest
            // form of a float is like -1.17549435e-38.
            EXPECT_LE(text.size(), 15u) << text;
        }
    }
    // NaN gets its own check without a comparison of bits, because its text says merely that it is
    // a NaN.
    StringSink nan;
    TavoHost::SinkBuffer out(nan);
    out.Decimal(std::numeric_limits<float>::quiet_NaN());
    out.Flush();
    EXPECT_TRUE(std::isnan(ParsedFloat(nan.bytes))) << nan.bytes;
}

// A scene of triangles over `values` taken three by three as positions,
// with normals and texture coordinates of the same values.
std::unique_ptr<aiScene> SceneOfValues(const std::vector<float>& values, bool normals) {
    std::vector<aiVector3D> vertices;
    // A remainder of one or two values is left out, as it makes no full position.
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        vertices.emplace_back(values[i], values[i + 1], values[i + 2]);
    }
    // Cuts the list to whole triangles: 3000 values give 1000 vertices, and 1000 / 3 * 3 = 999 of
    // them stay, for 333 faces.
    vertices.resize(vertices.size() / 3 * 3);
    std::vector<std::vector<unsigned>> faces;
    // No two faces share a vertex, so the order of corners in a file can be compared directly with
    // the order of the vertex array.
    for (unsigned v = 0; v < vertices.size(); v += 3) {
        faces.push_back({v, v + 1, v + 2});
    }
    aiMesh* mesh = NewTestMesh(vertices, faces);
    if (normals) {
        // Written as they are: an identity placement leaves them alone.
        mesh->mNormals = new aiVector3D[vertices.size()];
        mesh->mTextureCoords[0] = new aiVector3D[vertices.size()];
        // Three components, so that the third texture coordinate is part of what a writer has to
        // keep.
        mesh->mNumUVComponents[0] = 3;
        // Normals take the positions in reverse order, and texture coordinates are the same
        // vectors with their components rotated. A writer that mixed up the three lists or their
        // indices would therefore give different bits.
        for (unsigned v = 0; v < vertices.size(); ++v) {
            const aiVector3D& p = vertices[vertices.size() - 1 - v];
            mesh->mNormals[v] = p;
            mesh->mTextureCoords[0][v] = aiVector3D(p.y, p.z, p.x);
        }
    }
    return NewTestScene({mesh}, NewTestNode("root", aiMatrix4x4(), {0}));
}

// `first` is the place of the first number in the line: 1 behind a keyword such as "v", 0 in a PLY
// row. When words are missing, the assertion leaves this helper but not the calling test.
void ExpectSameBits(const std::vector<std::string>& words, std::size_t first,
                    const aiVector3D& expected, const std::string& what) {
    ASSERT_GE(words.size(), first + 3) << what;
    const float values[3] = {expected.x, expected.y, expected.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BitsOf(ParsedFloat(words[first + i])), BitsOf(values[i]))
            << what << " component " << i << ": " << words[first + i];
    }
}

// The parameter is passed to HardFloats as `finite`: true keeps to finite values, false lets
// infinities in as well.
class TextWriterNumbers : public ::testing::TestWithParam<bool> {};

TEST_P(TextWriterNumbers, PlyKeepsEveryPositionAndNormalToTheBit) {
    const std::unique_ptr<aiScene> scene = SceneOfValues(HardFloats(11, 3000, GetParam()), true);
    StringSink sink;
    TavoHost::WritePly(*scene, FileEncoding::Text, sink);
    const std::vector<std::vector<std::string>> lines = Lines(sink.bytes);
    std::size_t body = 0;
    // Skips the header, whose length depends on the properties written. Without an end_header the
    // search stops at the end, and the count check below then fails before any row is read.
    while (body < lines.size() && !(lines[body].size() == 1 && lines[body][0] == "end_header")) {
        ++body;
    }
    ++body;
    const aiMesh& mesh = *scene->mMeshes[0];
    ASSERT_GE(lines.size(), body + mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const std::vector<std::string>& words = lines[body + v];
        // A row has the position in words 0 to 2 and the normal in words 3 to 5; anything after
        // those is not looked at.
        ExpectSameBits(words, 0, mesh.mVertices[v], "vertex " + std::to_string(v));
        ExpectSameBits(words, 3, mesh.mNormals[v], "normal " + std::to_string(v));
    }
}

// The scene comes without normals, and the facet normals in the file are not compared. Corners are
// counted across the facets, which works because SceneOfValues lists its vertices in face order.
TEST_P(TextWriterNumbers, StlKeepsEveryCornerToTheBit) {
    const std::unique_ptr<aiScene> scene = SceneOfValues(HardFloats(12, 3000, GetParam()), false);
    StringSink sink;
    TavoHost::WriteStl(*scene, FileEncoding::Text, sink);
    const aiMesh& mesh = *scene->mMeshes[0];
    unsigned corner = 0;
    for (const std::vector<std::string>& words : Lines(sink.bytes)) {
        if (!words.empty() && words[0] == "vertex") {
            // Stops before a surplus corner would read past the mesh's vertices. The final
            // comparison catches the opposite case, a file with too few.
            ASSERT_LT(corner, mesh.mNumVertices);
            ExpectSameBits(words, 1, mesh.mVertices[corner], "corner " + std::to_string(corner));
            ++corner;
        }
    }
    EXPECT_EQ(corner, mesh.mNumVertices);
}

// The values an OBJ file gives each corner of its polygons, in order: the
// words of its v, vt and vn lines.
struct ObjCorner {
    // These hold whole lines with the keyword at place 0, so the numbers begin at place 1.
    std::vector<std::string> position, uv, normal;
};

struct ObjFile {
    std::map<std::string, std::vector<std::vector<std::string>>> values;  // by keyword
    std::vector<std::vector<ObjCorner>> faces;
};

// Works in two passes. Values and face lines are gathered first, and the faces are resolved once
// every value is known, so it does not matter where in the file the values stand.
ObjFile ParsedObj(const std::string& text) {
    ObjFile file;
    std::vector<std::vector<std::string>> faceLines;
    for (const std::vector<std::string>& words : Lines(text)) {
        if (!words.empty() && (words[0] == "v" || words[0] == "vt" || words[0] == "vn")) {
            file.values[words[0]].push_back(words);
            // "vt u v" has three words. Adding the zero lets every texture coordinate be compared
            // as three numbers.
            if (words[0] == "vt" && words.size() == 3) {
                file.values["vt"].back().push_back("0");  // what a missing w reads as
            }
        } else if (!words.empty() && words[0] == "f") {
            faceLines.push_back(words);
        }
    }
    const auto value = [&](const char* kind, const std::string& number) {
        // OBJ counts from 1, so "1" means the first entry. A "0" wraps round to the largest index
        // and finds nothing.
        const std::size_t index = number.empty() ? 0 : std::stoul(number) - 1;
        const auto& all = file.values[kind];
        // A number beyond the list gives an empty result instead of a read out of range; the
        // comparing helpers report that as too few words.
        return index < all.size() ? all[index] : std::vector<std::string>();
    };
    for (const std::vector<std::string>& words : faceLines) {
        std::vector<ObjCorner>& face = file.faces.emplace_back();
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::vector<std::string> numbers(3);
            std::istringstream corner(words[i]);
            // Takes a corner apart at its slashes: "4/7/2" gives 4, 7 and 2, while "4//2" leaves
            // the middle one empty, and a lone "4" leaves the last two empty.
            for (std::string& number : numbers) {
                std::getline(corner, number, '/');
            }
            face.push_back(
                {value("v", numbers[0]), value("vt", numbers[1]), value("vn", numbers[2])});
        }
    }
    return file;
}

// Every corner of every placed polygon reads back from `file` as its world
// position, texture coordinate and normal, to the bit.
void ExpectCornersToTheBit(const aiScene& scene, const ObjFile& file) {
    // Counts faces through the whole file and is not reset for a new placement, so the file must
    // list its polygons in the order in which MeshInstances gives the placements.
    std::size_t f = 0;
    for (const TavoHost::MeshInstance& instance : TavoHost::MeshInstances(scene)) {
        const aiMesh& mesh = *instance.mesh;
        for (unsigned m = 0; m < mesh.mNumFaces; ++m, ++f) {
            ASSERT_LT(f, file.faces.size());
            // Checked before the corners are indexed, and it also shows a polygon that was split
            // or lost a corner.
            ASSERT_EQ(file.faces[f].size(), mesh.mFaces[m].mNumIndices);
            for (unsigned i = 0; i < mesh.mFaces[m].mNumIndices; ++i) {
                const unsigned v = mesh.mFaces[m].mIndices[i];
                const ObjCorner& corner = file.faces[f][i];
                const std::string what =
                    "face " + std::to_string(f) + " corner " + std::to_string(i);
                ExpectSameBits(corner.position, 1, instance.Position(v), what);
                if (mesh.HasTextureCoords(0)) {
                    ExpectSameBits(corner.uv, 1, mesh.mTextureCoords[0][v], what);
                }
                if (mesh.HasNormals()) {
                    ExpectSameBits(corner.normal, 1, instance.Normal(v), what);
                }
            }
        }
    }
    // Finds surplus faces in the file, which the loop above would never reach.
    EXPECT_EQ(f, file.faces.size());
}

TEST_P(TextWriterNumbers, ObjKeepsEveryCornersValuesToTheBit) {
    const std::unique_ptr<aiScene> scene = SceneOfValues(HardFloats(13, 3000, GetParam()), true);
    StringSink obj;
    StringSink mtl;
    TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
    ExpectCornersToTheBit(*scene, ParsedObj(obj.bytes));
}

using BitTriple = std::array<std::uint32_t, 3>;

// As bits the values have a strict order and zero stays apart from negative zero, so a set counts
// exactly the distinct bit patterns. Floats would merge the two zeros.
BitTriple TripleOf(const aiVector3D& v) {
    return {BitsOf(v.x), BitsOf(v.y), BitsOf(v.z)};
}

// A grid of `side` x `side` squares, each with corners of its own as a
// reader that splits vertices by corner gives them, with normals up (some
// with a negative zero) and texture coordinates over the grid.
aiMesh* SplitGrid(unsigned side) {
    std::vector<aiVector3D> vertices;
    std::vector<std::vector<unsigned>> faces;
    for (unsigned row = 0; row < side; ++row) {
        for (unsigned column = 0; column < side; ++column) {
            // The index of this square's first corner, taken before its four vertices are added.
            const auto first = static_cast<unsigned>(vertices.size());
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
                // Computed from the whole-number grid position, so neighbours agree to the bit:
                // column 0 with dx 1 and column 1 with dx 0 both give 0.1f * 1. Adding up steps of
                // 0.1f could round differently and spoil the count of distinct positions.
                vertices.emplace_back(0.1f * float(column + dx), 0.1f * float(row + dy), 0.0f);
            }
            faces.push_back({first, first + 1, first + 2, first + 3});
        }
    }
    aiMesh* mesh = NewTestMesh(vertices, faces, "grid");
    mesh->mNormals = new aiVector3D[vertices.size()];
    mesh->mTextureCoords[0] = new aiVector3D[vertices.size()];
    mesh->mNumUVComponents[0] = 2;
    for (unsigned v = 0; v < vertices.size(); ++v) {
        // Every seventh vertex gets the other zero, so corners at the same position can have
        // normals that differ in just the sign bit.
        mesh->mNormals[v] = aiVector3D(v % 7 == 0 ? -0.0f : 0.0f, 0, 1);
        mesh->mTextureCoords[0][v] = aiVector3D(vertices[v].x, vertices[v].y, 0);
    }
    return mesh;
}

// Correct corners and matching counts work together: ExpectCornersToTheBit shows that each value
// needed is in the file, and equal counts then leave no room for a second copy of one.
TEST(ObjDistinctValues, EachDistinctValueIsWrittenOnceAndEveryCornerNamesItsOwn) {
    // The grid is placed twice, once as it is and once moved and turned, and a
    // second mesh holds a zero and a negative zero, which stay apart.
    aiMesh* zeros = NewTestMesh({{0, 0, 0}, {-0.0f, 0, 0}, {0.1f, 0, 0}}, {{0, 1, 2}}, "zeros");
    // Mesh 0, the grid, hangs both on the root and on its child, so it is placed twice; mesh 1 is
    // placed once.
    aiNode* root = NewTestNode("root", aiMatrix4x4(), {0, 1},
                               {NewTestNode("moved", TurnThenMove(30, {0, 0, 1}, {1, 2, 3}), {0})});
    const std::unique_ptr<aiScene> scene = NewTestScene({SplitGrid(12), zeros}, root);
    StringSink obj;
    StringSink mtl;
    TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
    const ObjFile file = ParsedObj(obj.bytes);
    ExpectCornersToTheBit(*scene, file);

    std::set<BitTriple> positions, uvs, normals;
    std::size_t corners = 0;
    for (const TavoHost::MeshInstance& instance : TavoHost::MeshInstances(*scene)) {
        for (unsigned v = 0; v < instance.mesh->mNumVertices; ++v, ++corners) {
            positions.insert(TripleOf(instance.Position(v)));
            // The zeros mesh has neither normals nor texture coordinates. The grid has both, so
            // one test covers the two.
            if (instance.mesh->HasNormals()) {
                normals.insert(TripleOf(instance.Normal(v)));
                uvs.insert(TripleOf(instance.mesh->mTextureCoords[0][v]));
            }
        }
    }
    // 13 x 13 grid points in each of two placements; of the zeros' three
    // only the negative zero is not a grid point already.
    EXPECT_EQ(positions.size(), 2u * 13 * 13 + 1);
    // Repeated lines in the file would make its count larger than that of the set.
    EXPECT_EQ(file.values.at("v").size(), positions.size());
    EXPECT_EQ(file.values.at("vt").size(), uvs.size());
    EXPECT_EQ(file.values.at("vn").size(), normals.size());
    // Shows that merging really happens: there are 2 * 12 * 12 * 4 + 3 = 1155 corners but 339
    // distinct positions, and 678 is below 1155.
    EXPECT_LT(file.values.at("v").size() * 2, corners);
}

TEST(TextWriterNumbers, MaterialColoursReadBackToTheBit) {
    const std::vector<float> channels = HardFloats(14, 60, true);
    std::unique_ptr<aiScene> scene =
        NewTestScene({NewTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
                     NewTestNode("root", aiMatrix4x4(), {0}));
    // Places 20 to 23 lie behind the 16 fixed values and are not among the reserved subnormals at
    // 16 and 24, so they are random finite patterns. They need not lie between 0 and 1, so a
    // writer that clamped or rounded them would be noticed.
    const aiColor3D diffuse(channels[20], channels[21], channels[22]);
    const float shininess = channels[23];
    scene->mMaterials[0]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    scene->mMaterials[0]->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    StringSink obj;
    StringSink mtl;
    TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
    // Without these flags a file that lacks the Kd or Ns line would pass, since the loop would
    // compare nothing.
    bool sawColour = false;
    bool sawShininess = false;
    for (const std::vector<std::string>& words : Lines(mtl.bytes)) {
        if (!words.empty() && words[0] == "Kd") {
            ExpectSameBits(words, 1, aiVector3D(diffuse.r, diffuse.g, diffuse.b), "Kd");
            sawColour = true;
        } else if (words.size() == 2 && words[0] == "Ns") {
            EXPECT_EQ(BitsOf(ParsedFloat(words[1])), BitsOf(shininess)) << words[1];
            sawShininess = true;
        }
    }
    EXPECT_TRUE(sawColour) << mtl.bytes;
    EXPECT_TRUE(sawShininess) << mtl.bytes;
}

INSTANTIATE_TEST_SUITE_P(Values, TextWriterNumbers, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Finite" : "WithInfinities";
                         });

// A binary PLY of triangles over `values` taken three by three, with
// nothing for a reader to round.
std::string BinaryPlyOf(const std::vector<float>& values) {
    // A triangle takes nine floats, so 1800 values give 200 triangles and 600 vertices. Values
    // beyond the last full triangle are left out.
    const std::size_t vertices = values.size() / 9 * 3;
    std::string bytes =
        "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(vertices) +
        "\nproperty float x\nproperty float y\nproperty float z\n"
        "element face " +
        std::to_string(vertices / 3) + "\nproperty list uchar int vertex_indices\nend_header\n";
    // Copies the floats as they lie in memory. The header promises little-endian, so this holds on
    // a little-endian machine, and the same goes for the indices below.
    bytes.append(reinterpret_cast<const char*>(values.data()), vertices * 3 * sizeof(float));
    for (std::int32_t v = 0; v < std::int32_t(vertices); v += 3) {
        // The corner count is a single byte, as the header's "list uchar int" says, followed by
        // three indices of four bytes: 13 bytes for a face.
        bytes.push_back(3);
        for (std::int32_t corner = v; corner < v + 3; ++corner) {
            bytes.append(reinterpret_cast<const char*>(&corner), sizeof corner);
        }
    }
    return bytes;
}

// A multiset leaves the order of the triangles open but still counts repeats, so a lost or doubled
// corner shows.
std::multiset<BitTriple> TriplesOf(const std::vector<float>& values) {
    std::multiset<BitTriple> triples;
    // Stops at the last full triangle, the same cut that BinaryPlyOf makes, so both describe the
    // same vertices.
    for (std::size_t i = 0; i + 2 < values.size() / 9 * 9; i += 3) {
        triples.insert({BitsOf(values[i]), BitsOf(values[i + 1]), BitsOf(values[i + 2])});
    }
    return triples;
}

BitTriple ParsedTriple(const std::vector<std::string>& words, std::size_t first) {
    if (words.size() < first + 3) {
        ADD_FAILURE() << "too few numbers";
        // Gives three zeros so that the caller can go on; the failure has been recorded by then.
        return {};
    }
    return {BitsOf(ParsedFloat(words[first])), BitsOf(ParsedFloat(words[first + 1])),
            BitsOf(ParsedFloat(words[first + 2]))};
}

// The corner positions of the triangles in a text file our writers wrote.
std::multiset<BitTriple> CornersInText(const std::string& extension, const std::string& text) {
    std::multiset<BitTriple> corners;
    if (extension == "obj") {
        // Goes through the faces rather than the v lines, because the OBJ writer writes a shared
        // position once.
        for (const std::vector<ObjCorner>& face : ParsedObj(text).faces) {
            for (const ObjCorner& corner : face) {
                corners.insert(ParsedTriple(corner.position, 1));
            }
        }
        return corners;
    }
    const std::vector<std::vector<std::string>> lines = Lines(text);
    if (extension == "stl") {
        for (const std::vector<std::string>& words : lines) {
            if (!words.empty() && words[0] == "vertex") {
                corners.insert(ParsedTriple(words, 1));
            }
        }
        return corners;
    }
    std::size_t line = 0;
    std::size_t vertices = 0;
    for (; line < lines.size() && lines[line] != std::vector<std::string>{"end_header"}; ++line) {
        // Picks the row count out of "element vertex N", the header line of three words with
        // "vertex" in the middle.
        if (lines[line].size() == 3 && lines[line][1] == "vertex") {
            vertices = std::stoul(lines[line][2]);
        }
    }
    // Starts behind end_header and counts vertex rows, not the corners of faces. That equals the
    // corners of the input as long as its triangles, which share no vertices, keep a row for each
    // corner. The second condition stops at a file cut short.
    for (std::size_t v = 0; v < vertices && line + 1 + v < lines.size(); ++v) {
        corners.insert(ParsedTriple(lines[line + 1 + v], 0));
    }
    return corners;
}

class TextSaveAndReload : public CoreTest, public ::testing::WithParamInterface<const char*> {};

// Takes the positions through the whole path: a binary file is loaded, saved as text by the
// session, and the text is parsed here directly. Loading it again through the session would let a
// reader's rounding hide or cause a difference.
TEST_P(TextSaveAndReload, EveryPositionOfTheDocumentIsInTheFileToTheBit) {
    const std::vector<float> values = HardFloats(21, 1800, true);
    Load(folder.Write("input.ply", BinaryPlyOf(values)));
    // Set before the save, because PLY and STL can be written in either encoding and the
    // comparison below needs text.
    Session().SetSaveEncoding(FileEncoding::Text);
    const std::string name = std::string("saved.") + GetParam();
    std::wstring error;
    ASSERT_TRUE(Session().SaveFile(folder.Name(name), error)) << Narrow(error);
    EXPECT_EQ(CornersInText(GetParam(), ReadBytes(folder.Path() / name)), TriplesOf(values));
}

INSTANTIATE_TEST_SUITE_P(Formats, TextSaveAndReload, ::testing::Values("ply", "stl", "obj"));

}  // namespace
}  // namespace TavoCoreTest
