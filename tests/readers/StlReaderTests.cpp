#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ByteSink.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "OwnReaders.h"
#include "StlReader.h"
#include "StlWriter.h"
#include "StringSink.h"
#include "TestScenes.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using TavoHost::CompactMesh;
using TavoHost::CompactScene;
using TavoHost::Expected;
using TavoHost::ReadSource;
using TavoHost::ReadStl;

using ReadResult = Expected<std::optional<CompactScene>>;

ReadResult Read(const std::string& bytes) {
    return ReadStl(ReadSource{bytes, {}});
}

// The scene read from `bytes`, which must be read, neither refused nor declined.
CompactScene MustRead(const std::string& bytes) {
    ReadResult read = Read(bytes);
    if (!read) {
        ADD_FAILURE() << "refused: " << read.failure().text;
        return {};
    }
    if (!*read) {
        ADD_FAILURE() << "declined";
        return {};
    }
    return std::move(**read);
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

void PutLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

struct Triangle {
    float normal[3];
    float corners[9];
    std::uint16_t attribute = 0;
};

// A binary STL file: the header padded to 80 bytes, the count, the triangles.
std::string BinaryStl(std::string header, const std::vector<Triangle>& triangles,
                      std::uint32_t count) {
    header.resize(80, '\0');
    std::string out = header;
    PutLittleEndian(out, count);
    for (const Triangle& t : triangles) {
        for (float f : t.normal)
            PutLittleEndian(out, Bits(f));
        for (float f : t.corners)
            PutLittleEndian(out, Bits(f));
        out.push_back(static_cast<char>(t.attribute & 0xff));
        out.push_back(static_cast<char>(t.attribute >> 8));
    }
    return out;
}

std::string BinaryStl(const std::string& header, const std::vector<Triangle>& triangles) {
    return BinaryStl(header, triangles, static_cast<std::uint32_t>(triangles.size()));
}

const std::vector<Triangle> kTwoTriangles = {
    {{0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {{0.6f, 0.8f, 0}, {1, 2, 3, -4, 5.5f, 6, INFINITY, -0.0f, 1e-40f}},
};

std::vector<std::uint32_t> Sequence(std::uint32_t count) {
    std::vector<std::uint32_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = i;
    return out;
}

void ExpectSameFloats(const TavoHost::CompactArray<float>& expected,
                      const TavoHost::CompactArray<float>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(Bits(expected[i]), Bits(actual[i]))
            << what << " [" << i << "]: " << expected[i] << " against " << actual[i];
    }
}

TEST(StlReader, ReadsBinaryTrianglesWithAVertexPerCornerAndTheFacetNormalOnEach) {
    const CompactScene scene = MustRead(BinaryStl("made by hand", kTwoTriangles));
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    std::vector<float> positions;
    std::vector<float> normals;
    for (const Triangle& t : kTwoTriangles) {
        positions.insert(positions.end(), t.corners, t.corners + 9);
        for (int i = 0; i < 3; ++i)
            normals.insert(normals.end(), t.normal, t.normal + 3);
    }
    ExpectSameFloats(positions, mesh.positions, "positions");
    ExpectSameFloats(normals, mesh.normals, "normals");
    EXPECT_EQ(mesh.indices, Sequence(6));
    EXPECT_TRUE(mesh.faceSizes.empty());
    EXPECT_EQ(mesh.cornersPerFace, 3u);
    EXPECT_TRUE(mesh.colours.empty());
    EXPECT_TRUE(mesh.textureCoordinates.empty());
    EXPECT_EQ(mesh.name, "");
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].name, "DefaultMaterial");
    EXPECT_EQ(scene.materials[0].baseColour, (std::array<float, 4>{1, 1, 1, 1}));
    ASSERT_EQ(scene.nodes.size(), 2u);
    EXPECT_EQ(scene.nodes[0].name, "<STL_BINARY>");
    EXPECT_TRUE(scene.nodes[0].meshes.empty());
    EXPECT_EQ(scene.nodes[1].parent, 0);
    EXPECT_EQ(scene.nodes[1].name, "");
    EXPECT_EQ(scene.nodes[1].meshes, std::vector<std::uint32_t>{0});
}

TEST(StlReader, ABinaryFileStartingWithSolidIsBinaryWhenItsSizeIsThatOfItsCount) {
    const CompactScene scene = MustRead(BinaryStl("solid exported", kTwoTriangles));
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].VertexCount(), 6u);
    EXPECT_EQ(scene.nodes[0].name, "<STL_BINARY>");
    // One byte more and it is text, which this is not.
    ReadResult text = Read(BinaryStl("solid exported", kTwoTriangles) + " ");
    EXPECT_TRUE(!text || !*text);
}

TEST(StlReader, RefusesBinaryFilesWhoseSizeIsNotThatOfTheirCount) {
    const std::string two = BinaryStl("", kTwoTriangles);
    struct Case {
        std::string bytes;
        std::string failure;
    };
    const Case cases[] = {
        {"",
         "the file has 0 bytes, too few for a binary STL file's header and triangle count "
         "(84 bytes), and it does not start with \"solid\" as a text one does."},
        {std::string(83, 'x'),
         "the file has 83 bytes, too few for a binary STL file's header and triangle count (84 "
         "bytes), and it does not start with \"solid\" as a text one does."},
        {BinaryStl("", {}), "byte 80: the file counts no triangles."},
        {two.substr(0, two.size() - 1), "byte 183: the file ends inside triangle 2 of 2."},
        {BinaryStl("", kTwoTriangles, 3), "byte 184: the file ends inside triangle 3 of 3."},
        {BinaryStl("", kTwoTriangles, 0xffffffff),
         "byte 184: the file ends inside triangle 3 of 4294967295."},
        {BinaryStl("", kTwoTriangles, 1),
         "byte 134: the file goes on for 50 bytes after its 1 "
         "triangles."},
        {two + std::string(3, '\0'),
         "byte 184: the file goes on for 3 bytes after its 2 "
         "triangles."},
    };
    for (const Case& c : cases) {
        ReadResult read = Read(c.bytes);
        ASSERT_FALSE(read) << c.failure;
        EXPECT_EQ(read.failure().text, c.failure);
    }
}

// What the library reads its own way: colours in the attribute bytes, a
// header of materials.
TEST(StlReader, DeclinesBinaryColoursAndMaterials) {
    std::vector<Triangle> coloured = kTwoTriangles;
    coloured[1].attribute = 0x801f;
    std::string header = "COLOR=";
    header += std::string{'\x33', '\x66', '\x99', '\xff'};
    std::vector<Triangle> ignored = kTwoTriangles;
    ignored[0].attribute = 0x2020;  // some writers fill them with spaces
    const std::string declined[] = {
        BinaryStl("", coloured),
        BinaryStl(header, coloured),
        BinaryStl("COLOR=\x01\x02\x03 MATERIAL=", kTwoTriangles),
        BinaryStl(std::string(74, ' ') + "COLOR=\x01\x02", kTwoTriangles),
    };
    for (const std::string& bytes : declined) {
        ReadResult read = Read(bytes);
        ASSERT_TRUE(read) << read.failure().text;
        EXPECT_FALSE(*read);
    }
    EXPECT_EQ(MustRead(BinaryStl("", ignored)).meshes[0].VertexCount(), 6u);
}

const char kFacet[] =
    "facet normal 0 0 1\n outer loop\n  vertex 1 2 3\n  vertex 4 5 6\n  vertex 7 8 9\n"
    " endloop\nendfacet\n";

std::string Solid(const std::string& name, int facets = 1) {
    std::string out = "solid " + name + "\n";
    for (int i = 0; i < facets; ++i)
        out += kFacet;
    return out + "endsolid " + name + "\n";
}

TEST(StlReader, ReadsTextSolidsAsMeshesUnderNodesOfTheirNames) {
    const CompactScene scene = MustRead(Solid("first", 2) + Solid("second") + Solid("first"));
    ASSERT_EQ(scene.meshes.size(), 3u);
    ASSERT_EQ(scene.nodes.size(), 4u);
    EXPECT_EQ(scene.nodes[0].name, "");
    const char* names[] = {"first", "second", "first"};
    for (std::uint32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(scene.meshes[m].name, names[m]);
        EXPECT_EQ(scene.nodes[m + 1].name, names[m]);
        EXPECT_EQ(scene.nodes[m + 1].parent, 0);
        EXPECT_EQ(scene.nodes[m + 1].meshes, std::vector<std::uint32_t>{m});
        EXPECT_EQ(scene.meshes[m].material, 0u);
    }
    const CompactMesh& first = scene.meshes[0];
    ExpectSameFloats({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, first.positions,
                     "positions");
    ExpectSameFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, first.normals,
                     "normals");
    EXPECT_EQ(first.indices, Sequence(6));
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].name, "DefaultMaterial");
}

// The same facet written in the ways text STL files are written.
TEST(StlReader, ReadsTheLayoutsOfText) {
    struct Case {
        const char* what;
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"line feeds", Solid("a"), "a"},
        {"carriage returns",
         "solid a\r\nfacet normal 0 0 1\r\nouter loop\r\nvertex 1 2 3\r\n"
         "vertex 4 5 6\r\nvertex 7 8 9\r\nendloop\r\nendfacet\r\nendsolid a\r\n",
         "a"},
        {"one line of tabs and spaces",
         "solid a\tfacet\tnormal  0 0 1 outer loop vertex 1 2 3 "
         "vertex\t4 5 6 vertex 7\v8\f9 endloop endfacet endsolid",
         "a"},
        {"no endsolid", "solid a\n" + std::string(kFacet), "a"},
        {"no loop keywords",
         "solid a\nfacet normal 0 0 1\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 "
         "9\nendfacet\nendsolid a\n",
         "a"},
        {"the name's first word", "solid a b  c\n" + std::string(kFacet) + "endsolid a b c\n", "a"},
        {"a name run on", "solidname\n" + std::string(kFacet) + "endsolid\n", "name"},
        {"a name like a keyword", "solid solid2\n" + std::string(kFacet) + "endsolid solid2\n",
         "solid2"},
        {"padding after", Solid("a") + "\n\n  \0\0\0"s, "a"},
        {"numbers of other forms",
         "solid a\nfacet normal 0.0 0 1e0\nouter loop\nvertex +1. 2.0 3\n"
         "vertex 4e0 .5e1 6.000\nvertex 70e-1 +8 9\nendloop\nendfacet\n",
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CompactScene scene = MustRead(c.text);
        ASSERT_EQ(scene.meshes.size(), 1u);
        EXPECT_EQ(scene.meshes[0].name, c.name);
        ExpectSameFloats({1, 2, 3, 4, 5, 6, 7, 8, 9}, scene.meshes[0].positions, "positions");
        ExpectSameFloats({0, 0, 1, 0, 0, 1, 0, 0, 1}, scene.meshes[0].normals, "normals");
    }
}

TEST(StlReader, KeepsNonFiniteAndOutOfRangeNumbersAsTheyRead) {
    const CompactScene scene = MustRead(
        "solid\nfacet normal nan inf -inf\nouter loop\nvertex 1e-46 3.4e39 -0\nvertex -1e39 "
        "1e-45 -nan\nvertex infinity 0 0\nendloop\nendfacet\nendsolid\n");
    ASSERT_EQ(scene.meshes.size(), 1u);
    const auto& p = scene.meshes[0].positions;
    const auto& n = scene.meshes[0].normals;
    EXPECT_TRUE(std::isnan(n[0]));
    EXPECT_EQ(n[1], INFINITY);
    EXPECT_EQ(n[2], -INFINITY);
    EXPECT_EQ(Bits(p[0]), Bits(0.0f));
    EXPECT_EQ(p[1], INFINITY);
    EXPECT_EQ(Bits(p[2]), Bits(-0.0f));
    EXPECT_EQ(p[3], -INFINITY);
    EXPECT_EQ(p[4], std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(p[5]));
    EXPECT_EQ(p[6], INFINITY);
    // A solid without a name gives the root the library's name for text files.
    EXPECT_EQ(scene.nodes[0].name, "<STL_ASCII>");
    EXPECT_EQ(MustRead(Solid("a") + Solid("")).nodes[0].name, "<STL_ASCII>");
}

TEST(StlReader, RefusesBrokenTextWithTheLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string failure;
    };
    const Case cases[] = {
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 x3\n",
         "line 4: \"x3\" after \"vertex\" is no number."},
        {"solid a\nfacet normal 0 0 1.5f\n", "line 2: \"1.5f\" after \"normal\" is no number."},
        {"solid a\nfacet normal 0 0 0x10\n", "line 2: \"0x10\" after \"normal\" is no number."},
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 \xff\xfe\n",
         "line 4: a word that is not plain text after \"vertex\" is no number."},
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 " + std::string(40, '7') + "q\n",
         "line 4: \"777777777777777777777777...\" after \"vertex\" is no number."},
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2\n",
         "line 5: the file ends inside the numbers after \"vertex\"."},
        {"solid a\n" + std::string(kFacet) + "facet normal 0 0 1\nouter loop\nvertex 1 2 3\n",
         "line 12: the file ends inside facet 2."},
        {"solid a\nfacet", "line 2: the file ends inside facet 1."},
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nendloop\n"
         "endfacet\n",
         "line 7: facet 1 has 2 vertices; a facet has 3."},
        {"solid a\nfacet normal 0 0 1\nendfacet\n",
         "line 3: facet 1 has 0 vertices; a facet has 3."},
        {"Solid a\n",
         "the file has 8 bytes, too few for a binary STL file's header and triangle "
         "count (84 bytes), and it does not start with \"solid\" as a text one does."},
    };
    for (const Case& c : cases) {
        ReadResult read = Read(c.text);
        ASSERT_FALSE(read) << c.failure;
        EXPECT_EQ(read.failure().text, c.failure);
    }
}

// Text the library reads its own way, or refuses in its own words.
TEST(StlReader, DeclinesTextTheGrammarDoesNotHold) {
    const std::string declined[] = {
        "solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nvertex 1 2 3\n"
        "vertex 1 2 3\nendloop\nendfacet\nendsolid\n",
        "solid a\nfacet\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nvertex 1 2 3\nendloop\n"
        "endfacet\nendsolid\n",
        "solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nvertex 1 2 3\n"
        "end loop\nendfacet\nendsolid\n",
        "solid a\nfacet normal 0 0 1\nouter\nvertex 1 2 3\n",
        "solid a\nFACET normal 0 0 1\n",
        "solid empty\nendsolid empty\n",
        "solid",
        Solid("a") + "solid empty\nendsolid empty\n",
        "solid a\n" + std::string(kFacet) + "endsolid a solid b\n" + kFacet,
        "solid a\n" + std::string(kFacet) + "endsolid a facet\n",
        Solid("a") + "trailing words\n",
    };
    for (const std::string& text : declined) {
        ReadResult read = Read(text);
        ASSERT_TRUE(read) << read.failure().text;
        EXPECT_FALSE(*read) << text;
    }
}

TEST(StlReader, IsTheReaderOfStlFilesInAnyLetterCase) {
    for (const char* extension : {"stl", "STL", "Stl"}) {
        const std::optional<TavoHost::OwnReader> reader = TavoHost::FindOwnReader(extension);
        ASSERT_TRUE(reader) << extension;
        EXPECT_EQ(reader->read, &ReadStl);
    }
}

// ---- our writer's files ----

using TavoTest::StringSink;

// A float from random bits: any finite value, subnormals and -0 among them,
// or, with `nonFinite`, any bit pattern at all.
float RandomFloat(std::mt19937& random, bool nonFinite) {
    while (true) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        if (random() % 8 == 0)
            bits &= 0x807fffff;  // subnormal or zero
        float value;
        std::memcpy(&value, &bits, 4);
        if (nonFinite || std::isfinite(value))
            return value;
    }
}

// Meshes of random triangles and quads (which the writer splits into two
// triangles around the first corner) under an identity root.
std::unique_ptr<aiScene> RandomScene(std::mt19937& random, bool nonFinite) {
    std::vector<aiMesh*> meshes;
    std::vector<unsigned> placed;
    const unsigned meshCount = 1 + random() % 3;
    for (unsigned m = 0; m < meshCount; ++m) {
        const unsigned vertexCount = 4 + random() % 40;
        std::vector<aiVector3D> vertices;
        for (unsigned v = 0; v < vertexCount; ++v) {
            vertices.emplace_back(RandomFloat(random, nonFinite), RandomFloat(random, nonFinite),
                                  RandomFloat(random, nonFinite));
        }
        std::vector<std::vector<unsigned>> faces;
        const unsigned faceCount = 1 + random() % 30;
        for (unsigned f = 0; f < faceCount; ++f) {
            std::vector<unsigned> face(3 + random() % 2);
            for (unsigned& corner : face)
                corner = random() % vertexCount;
            faces.push_back(face);
        }
        meshes.push_back(TavoCoreTest::NewTestMesh(vertices, faces));
        placed.push_back(m);
    }
    return TavoCoreTest::NewTestScene(meshes, TavoCoreTest::NewTestNode("root", {}, placed));
}

// The corners of the triangles the writer makes of every face, in order.
std::vector<float> WrittenCorners(const aiScene& scene) {
    std::vector<float> out;
    const auto put = [&](const aiVector3D& v) { out.insert(out.end(), {v.x, v.y, v.z}); };
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            for (unsigned i = 2; i < face.mNumIndices; ++i) {
                put(mesh.mVertices[face.mIndices[0]]);
                put(mesh.mVertices[face.mIndices[i - 1]]);
                put(mesh.mVertices[face.mIndices[i]]);
            }
        }
    }
    return out;
}

// The bytes our writer writes of a library scene or a compact one.
template <class Scene>
std::string Written(const Scene& scene, TavoHost::FileEncoding encoding) {
    StringSink sink;
    TavoHost::WriteStl(scene, encoding, sink);
    return sink.bytes;
}

TEST(StlReader, ReadsOurWritersFilesBackBitForBit) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Text carries no NaN's payload: its scenes are finite, and binary
        // ones any bits at all.
        const std::unique_ptr<aiScene> finite = RandomScene(random, false);
        const std::unique_ptr<aiScene> anyBits = RandomScene(random, true);
        const CompactScene text = MustRead(Written(*finite, TavoHost::FileEncoding::Text));
        const CompactScene binary = MustRead(Written(*finite, TavoHost::FileEncoding::Binary));
        const CompactScene anyBinary = MustRead(Written(*anyBits, TavoHost::FileEncoding::Binary));
        ASSERT_EQ(text.meshes.size(), 1u);
        ASSERT_EQ(binary.meshes.size(), 1u);
        ASSERT_EQ(anyBinary.meshes.size(), 1u);
        EXPECT_EQ(text.meshes[0].name, "scene");
        ExpectSameFloats(WrittenCorners(*finite), text.meshes[0].positions, "text");
        ExpectSameFloats(WrittenCorners(*finite), binary.meshes[0].positions, "binary");
        ExpectSameFloats(WrittenCorners(*anyBits), anyBinary.meshes[0].positions, "any bits");
        // The writer's facet normals, the same in both encodings.
        ExpectSameFloats(binary.meshes[0].normals, text.meshes[0].normals, "normals");
        EXPECT_EQ(text.meshes[0].indices, Sequence(text.meshes[0].VertexCount()));
    }
}

// ---- the library's reading of the corpus ----

std::vector<fs::path> CorpusStlFiles() {
    std::vector<fs::path> out;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TAVO_TEST_MODELS)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && extension == ".stl")
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<float> Floats(const aiVector3D* vectors, unsigned count) {
    std::vector<float> out;
    for (unsigned i = 0; i < count; ++i)
        out.insert(out.end(), {vectors[i].x, vectors[i].y, vectors[i].z});
    return out;
}

// The numbers after each `keyword` of a text file, as glibc's correctly
// rounding strtof reads them.
std::vector<float> TextNumbers(const std::string& text, const std::string& keyword) {
    std::istringstream in(text);
    std::vector<float> out;
    std::string word;
    while (in >> word) {
        if (word != keyword)
            continue;
        for (int i = 0; i < 3 && in >> word; ++i)
            out.push_back(std::strtof(word.c_str(), nullptr));
    }
    return out;
}

// How many of the values differ from the library's, failing unless each
// is near: the library's text numbers are not always the nearest float
// (off by a unit or two in the last place, more among subnormals, where
// its digits run out), and it reads "-nan" as a NaN without its sign.
std::size_t LibraryTextApart(const TavoHost::CompactArray<float>& library,
                             const TavoHost::CompactArray<float>& ours, const std::string& what) {
    EXPECT_EQ(library.size(), ours.size()) << what;
    std::size_t apart = 0;
    for (std::size_t i = 0; i < library.size() && i < ours.size(); ++i) {
        const float theirs = library[i];
        const float mine = ours[i];
        if (Bits(theirs) == Bits(mine))
            continue;
        ++apart;
        const float larger = std::max(std::fabs(theirs), std::fabs(mine));
        EXPECT_TRUE((std::isnan(theirs) && std::isnan(mine)) || larger < FLT_MIN ||
                    std::fabs(theirs - mine) <= 4e-7f * larger)
            << what << " [" << i << "]: " << theirs << " against " << mine;
    }
    return apart;
}

// Our scene against the library's, value by value: the same meshes, names,
// nodes, corners, positions and normals. For `text`, ours must be what
// strtof reads, and the library's near them (LibraryTextApart).
void ExpectAsTheLibraryReadsIt(const aiScene& library, const CompactScene& ours,
                               const std::string& text = {}, std::size_t* apart = nullptr) {
    std::vector<float> allPositions;
    std::vector<float> allNormals;
    ASSERT_EQ(library.mNumMeshes, ours.meshes.size());
    for (unsigned m = 0; m < library.mNumMeshes; ++m) {
        const aiMesh& theirs = *library.mMeshes[m];
        const CompactMesh& mesh = ours.meshes[m];
        EXPECT_EQ(theirs.mName.C_Str(), mesh.name);
        ASSERT_EQ(theirs.mNumVertices, mesh.VertexCount());
        ASSERT_TRUE(theirs.HasNormals());
        if (text.empty()) {
            ExpectSameFloats(Floats(theirs.mVertices, theirs.mNumVertices), mesh.positions,
                             "positions");
            ExpectSameFloats(Floats(theirs.mNormals, theirs.mNumVertices), mesh.normals, "normals");
        } else {
            *apart += LibraryTextApart(Floats(theirs.mVertices, theirs.mNumVertices),
                                       mesh.positions, "positions");
            *apart += LibraryTextApart(Floats(theirs.mNormals, theirs.mNumVertices), mesh.normals,
                                       "normals");
            allPositions.insert(allPositions.end(), mesh.positions.begin(), mesh.positions.end());
            // Each facet's normal once, as the file has it.
            for (std::size_t v = 0; v < mesh.normals.size(); v += 9) {
                allNormals.insert(allNormals.end(), mesh.normals.begin() + v,
                                  mesh.normals.begin() + v + 3);
            }
        }
        EXPECT_EQ(theirs.HasVertexColors(0), !mesh.colours.empty());
        ASSERT_EQ(theirs.mNumFaces, mesh.FaceCount());
        std::vector<std::uint32_t> corners;
        for (unsigned f = 0; f < theirs.mNumFaces; ++f) {
            corners.insert(corners.end(), theirs.mFaces[f].mIndices,
                           theirs.mFaces[f].mIndices + theirs.mFaces[f].mNumIndices);
        }
        EXPECT_EQ(corners, mesh.indices);
        EXPECT_EQ(theirs.mMaterialIndex, mesh.material);
    }
    if (!text.empty()) {
        ExpectSameFloats(TextNumbers(text, "vertex"), allPositions,
                         "positions as strtof reads them");
        ExpectSameFloats(TextNumbers(text, "normal"), allNormals, "normals as strtof reads them");
    }
    ASSERT_EQ(library.mNumMaterials, ours.materials.size());
    aiString materialName;
    library.mMaterials[0]->Get(AI_MATKEY_NAME, materialName);
    EXPECT_EQ(materialName.C_Str(), ours.materials[0].name);
    aiColor4D diffuse;
    library.mMaterials[0]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    EXPECT_EQ((std::array<float, 4>{diffuse.r, diffuse.g, diffuse.b, diffuse.a}),
              ours.materials[0].baseColour);
    const aiNode& root = *library.mRootNode;
    EXPECT_EQ(root.mName.C_Str(), ours.nodes[0].name);
    EXPECT_EQ(root.mNumMeshes, ours.nodes[0].meshes.size());
    ASSERT_EQ(root.mNumChildren + 1, ours.nodes.size());
    for (unsigned c = 0; c < root.mNumChildren; ++c) {
        const aiNode& child = *root.mChildren[c];
        const TavoHost::CompactNode& node = ours.nodes[c + 1];
        EXPECT_EQ(child.mName.C_Str(), node.name);
        EXPECT_EQ(node.parent, 0);
        EXPECT_EQ(child.mNumChildren, 0u);
        EXPECT_TRUE(child.mTransformation.IsIdentity());
        EXPECT_EQ(std::vector<std::uint32_t>(child.mMeshes, child.mMeshes + child.mNumMeshes),
                  node.meshes);
    }
}

TEST(StlReader, ReadsTheCorpusAsTheLibraryDoes) {
    const std::vector<fs::path> files = CorpusStlFiles();
    ASSERT_GE(files.size(), 8u);
    unsigned compared = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        ASSERT_TRUE(file) << file.failure().text;
        ReadResult ours = ReadStl(ReadSource{file->Bytes(), path.parent_path()});
        Assimp::Importer importer;
        const aiScene* library = importer.ReadFile(path.string(), aiProcess_ValidateDataStructure);
        if (library == nullptr) {
            // The library refuses an empty solid, which we leave to it.
            EXPECT_TRUE(ours && !*ours) << importer.GetErrorString();
            continue;
        }
        ASSERT_TRUE(ours) << ours.failure().text;
        ASSERT_TRUE(*ours) << "declined";
        const bool text = file->Bytes().substr(0, 5) == "solid";
        std::size_t apart = 0;
        ExpectAsTheLibraryReadsIt(*library, **ours, text ? std::string(file->Bytes()) : "", &apart);
        ++compared;
        if (apart > 0) {
            std::cout << path.filename().string() << ": " << apart
                      << " values of the positions and normals not the library's\n";
        }
    }
    EXPECT_GE(compared, 7u);
}

// Our writer's files of random scenes, read by the library and by us: text
// numbers are near where the library rounds otherwise (LibraryTextApart),
// binary ones the same bits, NaNs' payloads included.
TEST(StlReader, ReadsOurWritersFilesAsTheLibraryDoes) {
    std::size_t apart = 0;
    std::size_t values = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const std::unique_ptr<aiScene> finite = RandomScene(random, false);
        const std::unique_ptr<aiScene> anyBits = RandomScene(random, true);
        const std::pair<std::string, bool> files[] = {
            {Written(*finite, TavoHost::FileEncoding::Text), true},
            {Written(*finite, TavoHost::FileEncoding::Binary), false},
            {Written(*anyBits, TavoHost::FileEncoding::Binary), false},
        };
        for (const auto& [bytes, text] : files) {
            Assimp::Importer importer;
            const aiScene* library = importer.ReadFileFromMemory(
                bytes.data(), bytes.size(), aiProcess_ValidateDataStructure, "stl");
            ASSERT_NE(library, nullptr) << importer.GetErrorString();
            const CompactScene ours = MustRead(bytes);
            ExpectAsTheLibraryReadsIt(*library, ours, text ? bytes : "", &apart);
            if (text)
                values += 2 * ours.meshes[0].positions.size();
        }
    }
    std::cout << "random text files: " << apart << " of " << values
              << " values of the positions and normals not the library's\n";
}

// Hand-made files where the library's reading and ours meet at their edges.
TEST(StlReader, ReadsTheEdgeCasesAsTheLibraryDoes) {
    std::vector<Triangle> spaces = kTwoTriangles;
    spaces[0].attribute = spaces[1].attribute = 0x2020;
    std::string colourHeader = "COLOR=";
    colourHeader += std::string{'\x10', '\x20', '\x30', '\x40'};
    const std::string files[] = {
        BinaryStl("solid but binary", kTwoTriangles),
        BinaryStl("", spaces),
        BinaryStl(colourHeader, kTwoTriangles),
        Solid("a") + Solid("") + Solid("b", 3),
        "solid a\nfacet normal 0 0 1\nvertex 0.1 0.2 0.3\nvertex 1e-3 +5 7.25\nvertex 1 1 1\n"
        "endfacet",
        "solidity\n" + std::string(kFacet),
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 20));
        Assimp::Importer importer;
        const aiScene* library = importer.ReadFileFromMemory(
            bytes.data(), bytes.size(), aiProcess_ValidateDataStructure, "stl");
        ASSERT_NE(library, nullptr) << importer.GetErrorString();
        std::size_t apart = 0;
        const bool text = bytes.substr(0, 5) == "solid" && bytes.size() % 50 != 34;
        ExpectAsTheLibraryReadsIt(*library, MustRead(bytes), text ? bytes : "", &apart);
        EXPECT_EQ(apart, 0u);
    }
}

}  // namespace

namespace {

// A material's properties as text, key by key, for comparing two materials.
std::string MaterialText(const aiMaterial& material) {
    std::ostringstream out;
    for (unsigned p = 0; p < material.mNumProperties; ++p) {
        const aiMaterialProperty& property = *material.mProperties[p];
        out << property.mKey.C_Str() << " " << property.mSemantic << " " << property.mIndex << " "
            << property.mType << ":";
        for (unsigned b = 0; b < property.mDataLength; ++b) {
            out << " " << static_cast<int>(static_cast<unsigned char>(property.mData[b]));
        }
        out << "\n";
    }
    return out.str();
}

// Once our scene is made into the library's, as the loader makes it, it is
// the library's own reading of the file, materials with all their keys
// included.
TEST(StlReader, MadeIntoTheLibrarysSceneItIsWhatTheLibraryReads) {
    std::string colourHeader = "COLOR=";
    colourHeader += std::string{'\x10', '\x20', '\x30', '\x40'};
    std::vector<std::string> files = {BinaryStl(colourHeader, kTwoTriangles),
                                      Solid("a") + Solid("b", 2)};
    for (const fs::path& path : CorpusStlFiles()) {
        Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        ASSERT_TRUE(file) << file.failure().text;
        if (path.filename() != "triangle_with_empty_solid.stl") {
            files.emplace_back(file->Bytes());
        }
    }
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 20));
        Assimp::Importer importer;
        const aiScene* library = importer.ReadFileFromMemory(
            bytes.data(), bytes.size(), aiProcess_ValidateDataStructure, "stl");
        ASSERT_NE(library, nullptr) << importer.GetErrorString();
        std::vector<std::string> warnings;
        Expected<std::unique_ptr<aiScene>> made =
            TavoHost::LibrarySceneFromCompact(MustRead(bytes), "stl", warnings);
        ASSERT_TRUE(made) << made.failure().text;
        const aiScene& ours = **made;
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(library->mNumMaterials, ours.mNumMaterials);
        EXPECT_EQ(MaterialText(*library->mMaterials[0]), MaterialText(*ours.mMaterials[0]));
        ASSERT_EQ(library->mNumMeshes, ours.mNumMeshes);
        for (unsigned m = 0; m < ours.mNumMeshes; ++m) {
            const aiMesh& theirs = *library->mMeshes[m];
            const aiMesh& mine = *ours.mMeshes[m];
            EXPECT_EQ(theirs.mName, mine.mName);
            EXPECT_EQ(theirs.mPrimitiveTypes, mine.mPrimitiveTypes);
            ASSERT_EQ(theirs.mNumVertices, mine.mNumVertices);
            ASSERT_EQ(theirs.mNumFaces, mine.mNumFaces);
            EXPECT_NE(mine.mNormals, nullptr);
            EXPECT_EQ(mine.mColors[0], nullptr);
            for (unsigned f = 0; f < mine.mNumFaces; ++f) {
                ASSERT_EQ(mine.mFaces[f].mNumIndices, 3u);
                for (unsigned i = 0; i < 3; ++i) {
                    ASSERT_EQ(theirs.mFaces[f].mIndices[i], mine.mFaces[f].mIndices[i]);
                }
            }
        }
        EXPECT_EQ(library->mRootNode->mName, ours.mRootNode->mName);
        ASSERT_EQ(library->mRootNode->mNumChildren, ours.mRootNode->mNumChildren);
        for (unsigned c = 0; c < ours.mRootNode->mNumChildren; ++c) {
            EXPECT_EQ(library->mRootNode->mChildren[c]->mName, ours.mRootNode->mChildren[c]->mName);
            EXPECT_EQ(ours.mRootNode->mChildren[c]->mParent, ours.mRootNode);
        }
    }
}

// A document of shared vertices, with every bit pattern among its
// positions, or, for text, which carries no NaN's payload, every one but
// NaNs. The first ones are the values whose shortest text is the least
// usual: zeros of both signs, subnormals, the largest and smallest normal
// values, infinity.
CompactScene SharedVertexScene(std::uint32_t triangles, bool nans = true) {
    std::mt19937 random(triangles);
    const float edges[] = {-0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(),
                           std::nextafter(FLT_MIN, 0.0f),
                           FLT_MIN,
                           -FLT_MAX,
                           INFINITY,
                           FLT_MAX,
                           1.17549e-30f};
    std::vector<float> positions(edges, edges + 9);
    while (positions.size() < std::size_t(triangles + 2) * 3) {
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (nans || !std::isnan(value))
            positions.push_back(value);
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t t = 0; t < triangles; ++t)
        indices.insert(indices.end(), {t, t + 1, t + 2});  // a strip: each vertex shared
    CompactScene scene;
    scene.meshes.push_back(TavoCoreTest::CompactTestMesh(positions, indices));
    scene.materials.emplace_back();
    scene.nodes.push_back(TavoCoreTest::CompactTestNode(-1, {0}));
    return scene;
}

bool Holds(const std::string& file, const CompactScene& scene) {
    return TavoHost::StlHoldsExactly(ReadSource{file, {}}, scene);
}

// Our text writer's file with its text changed: the first facet's text,
// the last one's, and the end of the last corner's line.
std::size_t FirstFacet(const std::string& text) {
    return text.find("facet normal");
}
std::size_t LastFacet(const std::string& text) {
    return text.rfind("facet normal");
}
std::size_t FacetEnd(const std::string& text, std::size_t facet) {
    return text.find("endfacet\n", facet) + 9;
}
std::size_t LastCornerEnd(const std::string& text) {
    return text.find('\n', text.rfind("vertex "));
}

// The text with the last corner's last number replaced by that of the next
// float up: the least change of its digits that the value shows.
std::string WithTheNextFloat(std::string text) {
    const std::size_t end = LastCornerEnd(text);
    const std::size_t start = text.rfind(' ', end) + 1;
    float value = 0;
    std::from_chars(text.data() + start, text.data() + end, value);
    char next[32];
    const std::to_chars_result put =
        std::to_chars(next, next + sizeof next, std::nextafter(value, INFINITY));
    return text.replace(start, end - start, next, std::size_t(put.ptr - next));
}

// The comparison in the file: true of the document it was written of and of
// the scene a read makes of it, false of either with its geometry changed.
TEST(StlReader, HoldsExactlyTheTrianglesItWasWrittenOfAndNoOther) {
    const struct {
        TavoHost::FileEncoding encoding;
        bool nans;
    } encodings[] = {{TavoHost::FileEncoding::Binary, true}, {TavoHost::FileEncoding::Text, false}};
    for (const auto& encoding : encodings) {
        for (const std::uint32_t triangles : {1u, 70000u}) {
            const bool text = encoding.encoding == TavoHost::FileEncoding::Text;
            SCOPED_TRACE(std::string(text ? "text, " : "binary, ") + std::to_string(triangles) +
                         " triangles");
            const CompactScene document = SharedVertexScene(triangles, encoding.nans);
            const std::string bytes = Written(document, encoding.encoding);
            EXPECT_TRUE(Holds(bytes, document));
            EXPECT_TRUE(Holds(bytes, MustRead(bytes)));
            // The pages behind the comparison are let go of as it goes.
            std::size_t released = 0;
            EXPECT_TRUE(TavoHost::StlHoldsExactly(
                ReadSource{bytes, {}, "", [&](std::size_t end) { released = end; }}, document));
            EXPECT_LE(released, bytes.size());
            EXPECT_EQ(released != 0, triangles > 65536);
            // Geometry alone is compared: neither the mesh's name nor the
            // normals (which the writer makes of the corners).
            CompactScene renamed = document;
            renamed.meshes[0].name = "other";
            renamed.nodes[0].name = "other";
            EXPECT_TRUE(Holds(bytes, renamed));
            const struct {
                const char* what;
                void (*change)(CompactScene&);
            } changes[] = {
                {"a position's last bit",
                 [](CompactScene& s) {
                     std::uint32_t bits;
                     std::memcpy(&bits, &s.meshes[0].positions.back(), sizeof bits);
                     bits ^= 1u;
                     std::memcpy(&s.meshes[0].positions.back(), &bits, sizeof bits);
                 }},
                {"the last corner", [](CompactScene& s) { s.meshes[0].indices.back() = 0; }},
                {"a vertex no face names",
                 [](CompactScene& s) {
                     s.meshes[0].positions.insert(s.meshes[0].positions.end(), {0, 0, 0});
                 }},
                {"a triangle more",
                 [](CompactScene& s) {
                     s.meshes[0].indices.insert(s.meshes[0].indices.end(), {0, 1, 2});
                 }},
                {"the last triangle less",
                 [](CompactScene& s) {
                     s.meshes[0].indices.resize(s.meshes[0].indices.size() - 3);
                 }},
                {"the root moved", [](CompactScene& s) { s.nodes[0].transform[3] = 1; }},
                {"placed twice", [](CompactScene& s) { s.nodes[0].meshes.push_back(0); }},
                {"a second mesh",
                 [](CompactScene& s) {
                     s.meshes.push_back(s.meshes[0]);
                     s.nodes[0].meshes.push_back(1);
                 }},
            };
            for (const auto& change : changes) {
                CompactScene changed = document;
                change.change(changed);
                EXPECT_FALSE(Holds(bytes, changed)) << change.what;
            }
        }
    }
    std::string coloured = Written(SharedVertexScene(1), TavoHost::FileEncoding::Binary);
    coloured[84 + 49] = char(0x80);  // the first triangle's attribute bytes
    EXPECT_FALSE(Holds(coloured, SharedVertexScene(1)));
}

// A text file holds the document only where a read of it makes exactly the
// document's triangles: one solid of them, in order, and no file the
// reader declines or fails.
TEST(StlReader, HoldsExactlyTheTrianglesOfTextItReadsAndNoOther) {
    for (const std::uint32_t triangles : {1u, 3u, 1000u}) {
        SCOPED_TRACE(std::to_string(triangles) + " triangles");
        const CompactScene document = SharedVertexScene(triangles, false);
        const std::string written = Written(document, TavoHost::FileEncoding::Text);
        ASSERT_TRUE(Holds(written, document));
        const struct {
            const char* what;
            std::string (*change)(std::string);
            bool holds;
        } changes[] = {
            // What the reader reads as the same triangles.
            {"no endsolid", [](std::string t) { return t.substr(0, t.rfind("endsolid")); }, true},
            {"carriage returns and other names",
             [](std::string t) {
                 std::string out = "solid other words\r\n";
                 for (std::size_t at = t.find('\n') + 1; at < t.size(); ++at)
                     out += t[at] == '\n' ? "\r\n"s : std::string(1, t[at]);
                 return out;
             },
             true},
            {"padding after", [](std::string t) { return t + "\n\0\0"s; }, true},
            // What it reads as other triangles, or as more than one mesh.
            {"a corner's last digits", &WithTheNextFloat, false},
            {"the first facet missing",
             [](std::string t) {
                 return t.erase(FirstFacet(t), FacetEnd(t, FirstFacet(t)) - FirstFacet(t));
             },
             false},
            {"the last facet missing",
             [](std::string t) {
                 return t.erase(LastFacet(t), FacetEnd(t, LastFacet(t)) - LastFacet(t));
             },
             false},
            {"a facet more",
             [](std::string t) {
                 const std::size_t first = FirstFacet(t);
                 return t.insert(first, t.substr(first, FacetEnd(t, first) - first));
             },
             false},
            {"a facet's corners turned",
             [](std::string t) {
                 const std::size_t a = t.find("vertex ");
                 const std::size_t b = t.find("vertex ", a + 1);
                 const std::string first = t.substr(a, b - a);
                 t.erase(a, b - a);
                 return t.insert(t.find("endloop"), first);
             },
             false},
            {"the last facet in a second solid",
             [](std::string t) { return t.insert(LastFacet(t), "endsolid scene\nsolid scene\n"); },
             false},
            {"the file twice", [](std::string t) { return t + t; }, false},
            // What it declines or fails.
            {"words after the solid", [](std::string t) { return t + "more words\n"; }, false},
            {"a misspelt loop",
             [](std::string t) { return t.replace(t.find("outer loop"), 10, "outer lop"); }, false},
            {"a corner no number", [](std::string t) { return t.insert(LastCornerEnd(t), "x"); },
             false},
            {"cut inside the last facet",
             [](std::string t) { return t.substr(0, t.rfind("endloop")); }, false},
            {"cut inside the last corner",
             [](std::string t) { return t.substr(0, t.rfind(' ', LastCornerEnd(t))); }, false},
        };
        for (const auto& change : changes) {
            const std::string changed = change.change(written);
            ASSERT_NE(changed, written) << change.what;
            EXPECT_EQ(Holds(changed, document), change.holds) << change.what;
            // Where it holds the document, a read of it makes the same
            // triangles; where a read makes a scene of one mesh, the file
            // holds that scene.
            const ReadResult read = Read(changed);
            const bool oneMesh = read && *read && (*read)->meshes.size() == 1;
            if (change.holds) {
                ASSERT_TRUE(oneMesh) << change.what;
                ExpectSameFloats((*read)->meshes[0].positions,
                                 MustRead(written).meshes[0].positions, change.what);
            }
            if (oneMesh) {
                EXPECT_TRUE(Holds(changed, **read)) << change.what;
            }
        }
    }
    // Of our writer's files of random scenes, split faces among them: each
    // holds what its read makes, and with a triangle less, not.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const std::string text = Written(*RandomScene(random, false), TavoHost::FileEncoding::Text);
        CompactScene read = MustRead(text);
        EXPECT_TRUE(Holds(text, read));
        read.meshes[0].indices.resize(read.meshes[0].indices.size() - 3);
        EXPECT_FALSE(Holds(text, read));
    }
}

}  // namespace
