/*
 * Checks ReadObj in three ways: against scenes written out by hand, against what Assimp makes of
 * the same files, and against scenes that WriteObj wrote. A read has three outcomes the tests keep
 * apart: a failure with a text, an empty optional when the reader declines a file, or a
 * CompactScene. ReadWith sets up a temporary folder for the material libraries, and ReadOrStop
 * turns the first two outcomes into test failures. For the comparisons ReadByLibrary runs Assimp
 * on a file on disk, CompareWithLibrary matches the two scenes corner by corner, and
 * CompareConverted matches the Assimp scene built from ours. Small rounding gaps are counted in
 * Differences instead of failing.
 */
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ByteSink.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "ObjReader.h"
#include "ObjWriter.h"
#include "StringSink.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::CompactMesh;
using TavoHost::CompactScene;

// A folder with a name of its own for as long as the object lives, so that tests running side by
// side do not meet in one place. Its destructor removes the folder with its contents; keep the
// object in scope until the last read from the folder is done.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        // mkdtemp replaces the six X's in place, so it needs a string it may write to, and returns
        // that same buffer. The assignment to path_ copies the name before the buffer goes away
        // with the constructor.
        std::string pattern = (fs::temp_directory_path() / "tavo-obj-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        // With an error code remove_all reports trouble there instead of throwing, which in a
        // destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a reader opens it. The name is taken relative to the folder.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// What the reader made of `obj`, with the given files beside it.
TavoHost::Expected<std::optional<CompactScene>> ReadWith(
    const std::string& obj, const std::map<std::string, std::string>& files = {}) {
    // The folder is gone once this function returns, so the result can hold names of files in it
    // but nothing that still has to be read from there.
    TemporaryFolder folder;
    for (const auto& [name, bytes] : files)
        folder.Write(name, bytes);
    // The third field, the file's name, stays at its default here. Tests that compare the root
    // node's name with the library's pass one or set the name afterwards.
    return TavoHost::ReadObj({obj, folder.Path()});
}

// For tests that expect a scene. A failure or a declined file is recorded with ADD_FAILURE, which
// does not stop the caller: it goes on with an empty scene, so callers check the number of meshes
// before they index them.
CompactScene ReadOrStop(const std::string& obj,
                        const std::map<std::string, std::string>& files = {}) {
    auto read = ReadWith(obj, files);
    if (!read) {
        ADD_FAILURE() << "failed: " << read.failure().text;
        return {};
    }
    if (!*read) {
        ADD_FAILURE() << "declined";
        return {};
    }
    // The first star takes the optional out of the Expected, the second the scene out of the
    // optional; both were checked above.
    return std::move(**read);
}

// Comparing bits tells -0 from 0 and lets a NaN equal itself, which == on floats does not. The
// memcpy reads the bits without breaking the aliasing rules.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The corners of a unit square, counter-clockwise, as positions 1 to 4. Tests append faces to it,
// and those with negative indices count on there being exactly four.
const char kSquare[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// --- what the reader makes of hand-written files -------------------------

TEST(ObjReader, PolygonsStayWholeSharingTheirVerticesWithTheDefaultMaterial) {
    // The seven corners name only four positions, so four vertices are expected and the triangle
    // reuses the first three of the quad.
    const CompactScene scene = ReadOrStop(std::string(kSquare) + "f 1 2 3 4\nf 1 2 3\n");
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    EXPECT_EQ(mesh.name, "defaultobject");
    EXPECT_EQ(mesh.VertexCount(), 4u);
    // Faces of different sizes need a size each. Where the sizes are all the same, faceSizes is
    // empty and cornersPerFace holds the one size, as the next test expects.
    EXPECT_EQ(mesh.faceSizes, (std::vector<std::uint32_t>{4, 3}));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].name, "DefaultMaterial");
    EXPECT_EQ(scene.materials[0].baseColour, (std::array<float, 4>{0.6f, 0.6f, 0.6f, 1}));
    // Node 0 is the root, without meshes of its own; the object's node follows and names its
    // parent by index.
    ASSERT_EQ(scene.nodes.size(), 2u);
    EXPECT_EQ(scene.nodes[1].name, "defaultobject");
    EXPECT_EQ(scene.nodes[1].parent, 0);
    EXPECT_EQ(scene.nodes[1].meshes, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(scene.nodes[0].meshes.empty());
}

// One small file with Windows line ends covers the ways to name a corner: all three numbers, no
// texture coordinate, and no normal. The backslash carries the first face over to the next line,
// where -1/-1/-1 counts back from the last values given and so means 3/2/1.
TEST(ObjReader, CornerFormsNegativeIndicesContinuationsCommentsAndCrLf) {
    const std::string obj =
        "# a comment\r\nv 0 0 0\r\nv 1 0 0\r\nv 1 1 0 2\r\nvt 0.25 0.5\r\nvt 1 1\r\n"
        "vn 0 0 1\r\ns 1\r\nf 1/1/1 2/2/1 \\\r\n -1/-1/-1\r\nf 1//1 2//1 3//1\r\n"
        "f 1/2 2/2 3/1\r\n";
    const CompactScene scene = ReadOrStop(obj);
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    // No two of the nine corners name the same three numbers: 1/1/1, 1//1 and 1/2 share a position
    // but are three vertices.
    EXPECT_EQ(mesh.VertexCount(), 9u);
    EXPECT_EQ(mesh.cornersPerFace, 3u);
    EXPECT_TRUE(mesh.faceSizes.empty());
    // The homogeneous vertex divided by its weight.
    EXPECT_EQ(std::vector<float>(mesh.positions.begin() + 6, mesh.positions.begin() + 9),
              (std::vector<float>{0.5f, 0.5f, 0}));
    // The second face names no texture coordinates, so its three vertices, floats 6 to 11, hold
    // zeros. The mesh has the array because other faces name some.
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{0.25f, 0.5f, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                                                           0, 1, 1, 1, 1, 0.25f, 0.5f}));
    // The third face names no normals: zero, as the library leaves them.
    EXPECT_EQ(std::vector<float>(mesh.normals.begin() + 18, mesh.normals.end()),
              std::vector<float>(9, 0.0f));
    EXPECT_EQ(std::vector<float>(mesh.normals.begin(), mesh.normals.begin() + 3),
              (std::vector<float>{0, 0, 1}));
}

// A vertex line of six numbers is a position followed by a colour.
TEST(ObjReader, LinesBecomeSegmentsAndPointsOnePerVertex) {
    const CompactScene scene = ReadOrStop(
        "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 2 0 0 0 0 1\n"
        "l 1 2 3\np 3 1\n");
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    // The segments on both sides of the line's inner point share its vertex,
    // colour and all (the library makes a second one of it, without
    // colour), and the points name the line's vertices.
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
    // "l 1 2 3" gives the segments 0-1 and 1-2, and "p 3 1" the single indices 2 and 0. The face
    // sizes 2, 2, 1, 1 are what tells them apart in the one index list.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(mesh.faceSizes, (std::vector<std::uint32_t>{2, 2, 1, 1}));
    // The file gives red, green and blue; the fourth component is filled in as 1.
    EXPECT_EQ(mesh.colours, (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1}));
}

// A vertex per distinct position, texture coordinate and normal as the file
// numbers them, in the order of first use, within each mesh.
TEST(ObjReader, CornersNamingTheSameValuesShareAVertex) {
    const std::string obj = std::string(kSquare) +
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 0 -1\n"
                            // Two triangles on one edge, then the first position
                            // with the other normal (in negative numbers), and
                            // corners without a normal.
                            "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n"
                            "f -4/-4/-1 2/2/2 3/3/1\nf 1/1 2/2 4/4\n"
                            // Another mesh numbers its own vertices.
                            "g other\nf 3/3/1 4/4/1 1/1/1\n";
    const CompactScene scene = ReadOrStop(obj);
    ASSERT_EQ(scene.meshes.size(), 2u);
    const CompactMesh& mesh = scene.meshes[0];
    // Twelve corners make nine vertices. The first two faces share the corners 1/1/1 and 3/3/1,
    // which leaves 0 to 3. In the third, -4/-4/-1 means 1/1/2 and is new, 2/2/2 is new, and 3/3/1
    // is vertex 2 again. The fourth has no normals, so its corners become 6, 7 and 8 although
    // their positions are known.
    EXPECT_EQ(mesh.VertexCount(), 9u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 2, 6, 7, 8}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0,
                                                  0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.textureCoordinates,
              (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(mesh.normals, (std::vector<float>{0,  0, 1, 0,  0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
                                                -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const CompactMesh& other = scene.meshes[1];
    // Numbering starts again at 0 in the new mesh: 3/3/1 was vertex 2 in the first mesh and is
    // vertex 0 here.
    EXPECT_EQ(other.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(other.positions, (std::vector<float>{1, 1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(other.textureCoordinates, (std::vector<float>{1, 1, 0, 1, 0, 0}));
}

// Positions each with more normals than the reader follows one by one: the
// rest of their corners still find their vertices.
TEST(ObjReader, APositionOfManyNormalsKeepsOneVertexPerNormal) {
    // The three positions get 100 normals each, so that a lookup by position alone has 100
    // candidates for a corner.
    constexpr unsigned kNormals = 100;
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (unsigned n = 1; n <= kNormals; ++n)
        obj += "vn " + std::to_string(n) + " 0 1\n";
    std::vector<std::uint32_t> expected;
    for (unsigned n = 1; n <= kNormals; ++n) {
        const std::string k = std::to_string(n);
        obj += "f 1//" + k + " 2//" + k + " 3//" + k + "\n";
        // Face n is the first to use normal n and so makes the next three vertices: 0, 1, 2 for n
        // = 1 and 297, 298, 299 for n = 100.
        expected.insert(expected.end(), {3 * n - 3, 3 * n - 2, 3 * n - 1});
    }
    // Again, from the last normal to the first, and with the corners turned.
    for (unsigned n = kNormals; n >= 1; --n) {
        const std::string k = std::to_string(n);
        obj += "f 2//" + k + " 3//" + k + " 1//" + k + "\n";
        // The corners now run 2, 3, 1, so for n = 100 the indices are 298, 299, 297. These faces
        // add no vertices, which the vertex count below confirms.
        expected.insert(expected.end(), {3 * n - 2, 3 * n - 1, 3 * n - 3});
    }
    const CompactScene scene = ReadOrStop(obj);
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    ASSERT_EQ(mesh.VertexCount(), 3 * kNormals);
    EXPECT_EQ(mesh.indices, expected);
    for (unsigned v = 0; v < 3 * kNormals; ++v) {
        // Vertex v comes from face v / 3 + 1 and position v % 3 + 1. Vertex 4, for example, has
        // normal 2 and the second position, the one whose x is 1.
        EXPECT_EQ(mesh.normals[v * 3], float(v / 3 + 1)) << v;
        EXPECT_EQ(mesh.positions[v * 3], v % 3 == 1 ? 1.0f : 0.0f) << v;
    }
}

// Whether the file's positions and normals are each named once, at most
// once or more often, the mesh's vertices hold them in the order the faces
// first use them.
TEST(ObjReader, VerticesHoldTheValuesInTheOrderOfFirstUse) {
    const std::string positions = "v 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\n";
    // The number of times a value is named must not show in the result. In the first case the
    // corners 3//2 1//4 2//1, then 2//1 1//4 4//3 give the indices 0 1 2, 2 1 3, with positions in
    // the order 3, 1, 2, 4 and normals in the order 2, 4, 1, 3. In the last case 3//2 and 3//1 are
    // two vertices of one position, which makes five.
    const struct {
        const char* what;
        std::string obj;
        std::vector<std::uint32_t> indices;
        std::vector<float> positions;
        std::vector<float> normals;
    } cases[] = {
        {"each named once",
         positions + "vn 0 0 1\nvn 0 0 2\nvn 0 0 3\nvn 0 0 4\nf 3//2 1//4 2//1\nf 2//1 1//4 4//3\n",
         {0, 1, 2, 2, 1, 3},
         {3, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0},
         {0, 0, 2, 0, 0, 4, 0, 0, 1, 0, 0, 3}},
        {"positions named by no face",
         "v 1 0 0\nv 9 9 9\nv 2 0 0\nv 3 0 0\nv 4 0 0\nv 8 8 8\n"
         "vn 0 0 1\nvn 0 0 2\nvn 0 0 3\nvn 0 0 4\nf 4//2 1//4 3//1\nf 3//1 1//4 5//3\n",
         {0, 1, 2, 2, 1, 3},
         {3, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0},
         {0, 0, 2, 0, 0, 4, 0, 0, 1, 0, 0, 3}},
        {"a normal named twice",
         positions + "vn 0 0 1\nvn 0 0 2\nvn 0 0 3\nf 3//2 1//3 2//1\nf 2//1 1//3 4//1\n",
         {0, 1, 2, 2, 1, 3},
         {3, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0},
         {0, 0, 2, 0, 0, 3, 0, 0, 1, 0, 0, 1}},
        {"a position named twice",
         positions + "vn 0 0 1\nvn 0 0 2\nvn 0 0 3\nvn 0 0 4\nf 3//2 1//4 2//1\nf 3//1 1//4 4//3\n",
         {0, 1, 2, 3, 1, 4},
         {3, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0},
         {0, 0, 2, 0, 0, 4, 0, 0, 1, 0, 0, 1, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        // Names the case in each failure below. A failed ASSERT ends the whole test, so the cases
        // after it do not run.
        SCOPED_TRACE(c.what);
        const CompactScene scene = ReadOrStop(c.obj);
        ASSERT_EQ(scene.meshes.size(), 1u);
        const CompactMesh& mesh = scene.meshes[0];
        EXPECT_EQ(mesh.indices, c.indices);
        EXPECT_EQ(mesh.positions, c.positions);
        EXPECT_EQ(mesh.normals, c.normals);
    }
}

// A face may name positions, texture coordinates and normals the file gives
// after it; its corners still share the vertices of the same numbers.
TEST(ObjReader, FacesMayNameValuesGivenAfterThem) {
    // Positive numbers count from the start of the file, so they can name values still to come.
    // Negative ones count back from the face and cannot; the error cases below have one that
    // tries.
    const std::string obj =
        "vt 0 0\nvn 0 0 1\nf 1/2/2 2/1/1 3/3/2\nf 3/3/2 2/1/1 4/2/2\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 1 0\nvt 1 1\nvn 1 0 0\n";
    const CompactScene scene = ReadOrStop(obj);
    ASSERT_EQ(scene.meshes.size(), 1u);
    const CompactMesh& mesh = scene.meshes[0];
    // 3/3/2 and 2/1/1 return in the second face and keep the vertices 2 and 1; only 4/2/2 is new.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    // The first corner, 1/2/2, takes the second texture coordinate, 1 0, which the file gives
    // after the faces.
    EXPECT_EQ(mesh.textureCoordinates, (std::vector<float>{1, 0, 0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(mesh.normals, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0}));
}

// Positions of more normals than the reader follows one by one, in meshes
// one after another that name the same values in other orders: each mesh
// numbers its vertices by its own corners alone.
TEST(ObjReader, EachMeshNumbersItsVerticesOfCrowdedPositionsAnew) {
    constexpr unsigned kNormals = 40;
    constexpr unsigned kMeshes = 3;
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (unsigned n = 1; n <= kNormals; ++n)
        obj += "vn " + std::to_string(n) + " 0 1\n";
    // Mesh m: its corners' positions turned by m, its normals in rising
    // order for even m, falling for odd, then again the other way round.
    const auto normalAt = [&](unsigned m, unsigned j) { return m % 2 == 0 ? j + 1 : kNormals - j; };
    // normalAt gives the normal's number, from 1, for face j of a mesh's first pass: in mesh 0
    // face 0 has normal 1, in mesh 1 it has normal 40.
    for (unsigned m = 0; m < kMeshes; ++m) {
        obj += "g part" + std::to_string(m) + "\n";
        for (unsigned pass = 0; pass < 2; ++pass) {
            for (unsigned j = 0; j < kNormals; ++j) {
                // The second pass takes the same faces from last to first, so each corner is named
                // twice in its mesh and must find the vertex the first pass made.
                const std::string k = std::to_string(normalAt(m, pass == 0 ? j : kNormals - 1 - j));
                obj += "f";
                // Mesh m starts its faces at position m + 1: mesh 1 writes the positions 2, 3, 1.
                // The same pair of position and normal therefore has another vertex number in each
                // mesh, and a number kept from the mesh before would show.
                for (unsigned i = 0; i < 3; ++i)
                    obj += " " + std::to_string((i + m) % 3 + 1) + "//" + k;
                obj += "\n";
            }
        }
    }
    const CompactScene scene = ReadOrStop(obj);
    ASSERT_EQ(scene.meshes.size(), kMeshes);
    for (unsigned m = 0; m < kMeshes; ++m) {
        const CompactMesh& mesh = scene.meshes[m];
        ASSERT_EQ(mesh.VertexCount(), 3 * kNormals) << m;
        // The same list holds for the three meshes, since it depends on the order of first use and
        // not on which values are used: 0 to 119 rising, then the faces backwards with their
        // corners in the old order.
        std::vector<std::uint32_t> expected;
        for (unsigned j = 0; j < kNormals; ++j)
            expected.insert(expected.end(), {3 * j, 3 * j + 1, 3 * j + 2});
        // The test comes before the decrement takes effect in the body, so j runs from 39 to 0 and
        // the unsigned counter ends the loop without being used below zero.
        for (unsigned j = kNormals; j-- > 0;)
            expected.insert(expected.end(), {3 * j, 3 * j + 1, 3 * j + 2});
        EXPECT_EQ(mesh.indices, expected) << m;
        for (unsigned v = 0; v < 3 * kNormals; ++v) {
            // Only the first pass makes vertices, so v / 3 is the number of the face in that pass.
            EXPECT_EQ(mesh.normals[v * 3], float(normalAt(m, v / 3))) << m << " " << v;
            // Undoes the turn: in mesh 1 vertex 0 is the second position, with x = 1, as (0 + 1) %
            // 3 == 1.
            EXPECT_EQ(mesh.positions[v * 3], (v % 3 + m) % 3 == 1 ? 1.0f : 0.0f) << m << " " << v;
        }
    }
}

// Objects, groups and materials each may start a mesh, and which of them does, and what name the
// mesh gets, has to match the library. No texture file is written to the folder: the reader keeps
// the path as text.
TEST(ObjReader, ObjectsGroupsAndMaterialsSplitMeshesAsTheLibraryDoes) {
    const std::string mtl =
        "# materials\nnewmtl red\nKd 1 0 0\nd 0.5\nmap_Kd textures/red.png\n\n"
        "newmtl glass box\nKd 0 0 1\nTr 0.25\n";
    const std::string obj = std::string("mtllib scene.mtl\n") + kSquare +
                            "o first\nusemtl red\nf 1 2 3\nusemtl glass box\nf 1 3 4\n"
                            "g second\nf 1 2 4\no first\nf 2 3 4\n";
    const CompactScene scene = ReadOrStop(obj, {{"scene.mtl", mtl}});
    // Material 0 is the default one, so the library's materials start at 1 even though every face
    // here has a material.
    ASSERT_EQ(scene.materials.size(), 3u);
    EXPECT_EQ(scene.materials[1].name, "red");
    EXPECT_EQ(scene.materials[1].baseColour, (std::array<float, 4>{1, 0, 0, 0.5f}));
    EXPECT_EQ(scene.materials[1].baseColourTexture, "textures/red.png");
    // A material's name runs to the end of the line, blanks included, both in newmtl and in
    // usemtl.
    EXPECT_EQ(scene.materials[2].name, "glass box");
    // Tr is transparency, so 0.25 gives an alpha of 1 - 0.25 = 0.75, while d above is the alpha
    // itself.
    EXPECT_EQ(scene.materials[2].baseColour, (std::array<float, 4>{0, 0, 1, 0.75f}));
    // "o first" again goes back to the object and on with the mesh it had.
    ASSERT_EQ(scene.meshes.size(), 3u);
    EXPECT_EQ(scene.meshes[0].name, "first");
    EXPECT_EQ(scene.meshes[0].material, 1u);
    // A mesh begun by a change of material within an object is named after the material, not after
    // the object.
    EXPECT_EQ(scene.meshes[1].name, "glass box");
    EXPECT_EQ(scene.meshes[1].material, 2u);
    EXPECT_EQ(scene.meshes[2].name, "second");
    // The group names no material; the one in force carries over from the object before.
    EXPECT_EQ(scene.meshes[2].material, 2u);
    // The faces are "f 1 2 4" and the one after the second "o first": going back to an object does
    // not start a mesh, so that last face joins the current one, listed under the node "second".
    EXPECT_EQ(scene.meshes[2].FaceCount(), 2u);
    ASSERT_EQ(scene.nodes.size(), 3u);
    EXPECT_EQ(scene.nodes[1].name, "first");
    EXPECT_EQ(scene.nodes[1].meshes, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(scene.nodes[2].name, "second");
    EXPECT_EQ(scene.nodes[2].meshes, (std::vector<std::uint32_t>{2}));
}

TEST(ObjReader, VerticesWithoutFacesArePointsUnderTheRoot) {
    // Without faces nothing names a normal, so they go to the points by order: the first normal to
    // the first vertex. That the two kinds of line alternate makes no difference.
    const CompactScene scene = ReadOrStop("vn 0 0 1\nv 1 2 3\nvn 1 0 0\nv 4 5 6\n");
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].positions, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(scene.meshes[0].normals, (std::vector<float>{0, 0, 1, 1, 0, 0}));
    EXPECT_TRUE(scene.meshes[0].indices.empty());
    // There is only the root; no object node is made for points that belong to no object.
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].meshes, (std::vector<std::uint32_t>{0}));
}

// Values at the edges of float: 1e39 is too large and becomes infinity, 1e-46 is less than half
// the smallest subnormal and becomes zero, and 16777217 lies midway between two floats and goes to
// the even one, 16777216.
TEST(ObjReader, NumbersReadToTheNearestFloatAndNonFiniteOnesStay) {
    const CompactScene scene = ReadOrStop(
        "v 1e39 -inf nan\nv +0.1 -0 3.4028235e38\nv 1e-46 16777217 0.30000001\n"
        "f 1 2 3\n");
    // at(0) throws if reading failed and the scene is empty, where [] would read out of bounds.
    const auto& p = scene.meshes.at(0).positions;
    EXPECT_TRUE(std::isinf(p[0]) && p[0] > 0);
    EXPECT_TRUE(std::isinf(p[1]) && p[1] < 0);
    EXPECT_TRUE(std::isnan(p[2]));
    EXPECT_EQ(BitsOf(p[3]), BitsOf(0.1f));
    // Compared by bits, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(BitsOf(p[4]), BitsOf(-0.0f));
    EXPECT_EQ(BitsOf(p[5]), BitsOf(3.4028235e38f));
    EXPECT_EQ(BitsOf(p[6]), 0u);
    EXPECT_EQ(p[7], 16777216.0f);
    EXPECT_EQ(BitsOf(p[8]), BitsOf(0.30000001f));
}

TEST(ObjReader, ErrorsSayWhatAndWhere) {
    const struct {
        const char* obj;
        const char* failure;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 9\n",
         "line 4: a face names vertex 9, but the file has 3."},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\n\n# c\nf 1 2 0\n",
         "line 6: a face names vertex 0; OBJ counts from 1."},
        {"v 0 0 0\nv 1 0 0\nf 1 2 -3\nv 1 1 0\n",
         "line 3: a face names vertex -3, but there are 2 before it."},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 1\nf 1 2 3\n",
         "line 4: a texture coordinate has 1 number; OBJ takes 2 or 3."},
        {"v 0 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", "line 1: the vertex has the weight 0."},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/0 2/1 3/1\n",
         "line 5: a face names texture coordinate 0; OBJ counts from 1."},
    };
    for (const auto& c : cases) {
        // ReadWith, not ReadOrStop, as the failure is what is wanted here.
        const auto read = ReadWith(c.obj);
        ASSERT_FALSE(read) << c.obj;
        EXPECT_EQ(read.failure().text, c.failure);
    }
}

// What the library reads in a way of its own, warns about, or holds in what
// a compact scene has no place for.
TEST(ObjReader, DeclinesWhatTheLibraryReadsOtherwise) {
    const std::string face = "f 1 2 3\n";
    const std::string square(kSquare);
    // The spoilt libraries are small, so that the statement under test is the likely reason for
    // declining. "plain.mtl" is the counterpart that must be read.
    const std::map<std::string, std::string> libraries = {
        {"plain.mtl", "newmtl a\nKd 1 1 1\nnewmtl b\n"},
        {"shiny.mtl", "newmtl a\nKs 1 1 1\n"},
        {"glossy.mtl", "newmtl a\nKs 0 0 0\nNs 10\n"},
        {"signed.mtl", "newmtl a\nKa -0 0 0\n"},
        {"option.mtl", "newmtl a\nmap_Kd -clamp on a.png\n"},
        {"up.mtl", "newmtl a\nmap_Kd ../a.png\n"},
        {"early.mtl", "Kd 1 1 1\nnewmtl a\n"},
    };
    // Declining means success with an empty optional, which is not the same as failing. Many cases
    // add one oddity to the square and its face, which read well without it. The NUL case gives
    // the string's length, since a plain literal would end at the NUL.
    const struct {
        const char* why;
        std::string obj;
    } cases[] = {
        {"too small for the library", "v 0 0 0\nf 1 1 1"},
        {"a byte order mark", "\xEF\xBB\xBF" + square + face},
        {"a NUL", square + std::string("\0", 1) + face},
        {"a form feed", square + "\f" + face},
        {"an unknown statement", square + "vp 1 2\n" + face},
        {"a curve", square + "curv 0 1 1 2\n" + face},
        {"a statement after a blank", square + " f 1 2 3\n"},
        {"a three-component texture coordinate", square + "vt 1 2 3\nf 1/1 2/1 3/1\n"},
        {"a vertex of five numbers", "v 1 2 3 4 5\n" + square + face},
        {"a word that is no number", "v 1 2 .5\n" + square + face},
        {"an inline comment", square + "f 1 2 3 # c\n"},
        {"a face of two corners", square + "f 1 2\n"},
        {"a line of one point", square + "l 1\n"},
        {"an empty point statement", square + "p\n"},
        {"a point with a slash", square + "p 1/1\n"},
        {"corners with and without normals", square + "vn 0 0 1\nf 1//1 2 3\n"},
        {"a texture coordinate before any", square + "vn 0 0 1\nf 1/1 2/1 3/1\n"},
        {"a normal out of range", square + "vn 0 0 1\nf 1//1 2//1 3//2\n"},
        {"a plus sign in an index", square + "f +1 2 3\n"},
        {"an unknown material", square + "usemtl nothing\n" + face},
        {"a material before any object", "mtllib plain.mtl\nusemtl a\n" + square + face},
        {"a missing material library", "mtllib missing.mtl\n" + square + face},
        {"a material library outside the folder", "mtllib ../plain.mtl\n" + square + face},
        {"an absolute material library", "mtllib /etc/passwd\n" + square + face},
        {"a material library name with blanks", "mtllib plain.mtl x\n" + square + face},
        {"a material statement we do not read", "mtllib shiny.mtl\n" + square + face},
        {"a shininess we do not hold", "mtllib glossy.mtl\n" + square + face},
        {"an ambient colour of negative zero", "mtllib signed.mtl\n" + square + face},
        {"a texture option", "mtllib option.mtl\n" + square + face},
        {"a texture outside the folder", "mtllib up.mtl\n" + square + face},
        {"a material statement before newmtl", "mtllib early.mtl\n" + square + face},
        {"a group of two names", square + "g a b\n" + face},
        {"an object of two names", square + "o a b\n" + face},
        {"objects without faces", square + "o a\n"},
        {"texture coordinates in a point cloud", square + "vt 0 0\n"},
        {"fewer normals than points", square + "vn 0 0 1\n"},
        {"a colour after a vertex without one", square + "v 0 0 0 1 1 1\n" + face},
        {"a vertex without a colour after one with", "v 0 0 0 1 1 1\n" + square + face},
        {"a backslash at the end", square + face + "\\"},
        {"a backslash before a lone CR", square + "f 1 2 \\\r3\n"},
    };
    for (const auto& c : cases) {
        const auto read = ReadWith(c.obj, libraries);
        // Checks first that the read did not fail, then that it holds no scene. Dereferencing a
        // failed result would not give an answer.
        ASSERT_TRUE(read) << c.why << ": " << read.failure().text;
        EXPECT_FALSE(*read) << c.why;
    }
    // The plain library itself is read.
    const auto plain = ReadWith("mtllib plain.mtl\n" + square + face, libraries);
    // Without this a folder set up wrongly could make the library cases decline for the wrong
    // reason and still pass.
    ASSERT_TRUE(plain);
    EXPECT_TRUE(*plain);
}

// --- what the library reads from the same files ---------------------------

// The library's warnings and errors while it reads.
class Collector : public Assimp::LogStream {
  public:
    // Keeps a reference, so the vector must outlive the stream.
    explicit Collector(std::vector<std::string>& messages) : messages_(messages) {}
    void write(const char* message) override { messages_.emplace_back(message); }

  private:
    std::vector<std::string>& messages_;
};

// The importer owns the scene: `scene` is valid only as long as the importer is, so keep the whole
// struct while the scene is used. Moving the struct is fine, as the importer itself stays where it
// is on the heap.
struct LibraryRead {
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
    std::vector<std::string> messages;
};

LibraryRead ReadByLibrary(const fs::path& path) {
    LibraryRead read;
    // The logger is global to the process. It has to exist before the import starts, and is taken
    // down again below so that one file's messages do not reach another's list.
    Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL);
    // The logger takes over the stream and deletes it with itself. The mask lets only warnings and
    // errors through; informational messages would make a clean read look noisy.
    Assimp::DefaultLogger::get()->attachStream(new Collector(read.messages),
                                               Assimp::Logger::Warn | Assimp::Logger::Err);
    read.importer = std::make_unique<Assimp::Importer>();
    // Without post-processing flags the scene is as the importer built it: polygons are not cut
    // into triangles and equal vertices are not joined, which the comparisons rely on.
    read.scene = read.importer->ReadFile(path.string(), 0);
    // Must come before the return: the collector refers to the local read.messages, which may be
    // moved to another address on the way out.
    Assimp::DefaultLogger::kill();
    return read;
}

// Counts of the values that differ in their last bits: the library's text
// number parser rounds some decimals to a neighbouring float.
struct Differences {
    // Counts the equal values as well, so it is the total the other two are measured against.
    std::size_t values = 0;
    std::size_t roundings = 0;   // within 2 units in the last place
    std::size_t subnormals = 0;  // subnormal, within 16 units
};

// Adds to `differences` and fails only for gaps that the library's rounding does not account for.
// Two NaNs count as equal whatever their bits.
void CompareFloats(const float* ours, const float* theirs, std::size_t count,
                   Differences& differences, const std::string& what) {
    for (std::size_t i = 0; i < count; ++i) {
        ++differences.values;
        if (BitsOf(ours[i]) == BitsOf(theirs[i]) ||
            (std::isnan(ours[i]) && std::isnan(theirs[i]))) {
            continue;
        }
        // Neighbouring floats of one sign have neighbouring bit patterns, so the difference of the
        // patterns counts the steps between them: 1.0f and the next float are 1 apart. Values of
        // different sign, 0 and -0 included, come out far apart and fail. The 64-bit type holds
        // the difference without overflow.
        const auto gap = std::abs(std::int64_t(BitsOf(ours[i])) - std::int64_t(BitsOf(theirs[i])));
        const bool subnormal = std::fpclassify(ours[i]) == FP_SUBNORMAL;
        if (gap <= 2) {
            ++differences.roundings;
        } else if (subnormal && gap <= 16) {
            ++differences.subnormals;
        } else {
            // Stops at the first bad value, so that one shifted array does not print a failure for
            // each float.
            ADD_FAILURE() << what << " value " << i << ": " << ours[i] << " against " << theirs[i];
            return;
        }
    }
}

// The library's vertex that holds the colour of its vertex `v` of `mesh`:
// of a line's inner point it makes two vertices, the end of the segment
// before it and, one before that, the start of the segment after it; the
// first has no colour.
std::vector<unsigned> ColourSources(const aiMesh& mesh) {
    // Starts with each vertex as its own source; only inner points of lines are changed.
    std::vector<unsigned> sources(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        sources[v] = v;
    // Written as f + 1 < count, since count - 1 would wrap around for a mesh without faces.
    for (unsigned f = 0; f + 1 < mesh.mNumFaces; ++f) {
        const aiFace& segment = mesh.mFaces[f];
        const aiFace& next = mesh.mFaces[f + 1];
        // For the segments {0, 2} and {1, 3} the test 1 + 1 == 2 holds, so vertex 2 takes its
        // colour from vertex 1. For {0, 1} and {2, 3}, two separate lines, 2 + 1 is not 1 and
        // nothing changes.
        if (segment.mNumIndices == 2 && next.mNumIndices == 2 &&
            next.mIndices[0] + 1 == segment.mIndices[1]) {
            sources[segment.mIndices[1]] = next.mIndices[0];
        }
    }
    return sources;
}

// The library makes a vertex per corner, we make one per distinct corner:
// every corner of every face must carry the same values, and each of our
// vertices be some corner's. A point cloud has the same vertices.
void CompareWithLibrary(const CompactScene& ours, const aiScene& theirs, Differences& differences,
                        const std::string& file) {
    // An ASSERT in a helper returns from the helper alone. The test goes on to its next step or
    // file, with the failure recorded.
    ASSERT_EQ(ours.meshes.size(), theirs.mNumMeshes) << file;
    for (unsigned m = 0; m < theirs.mNumMeshes; ++m) {
        const CompactMesh& mesh = ours.meshes[m];
        const aiMesh& their = *theirs.mMeshes[m];
        const std::string what = file + " mesh " + std::to_string(m);
        EXPECT_EQ(mesh.name, their.mName.C_Str()) << what;
        EXPECT_EQ(mesh.material, their.mMaterialIndex) << what;
        const std::size_t vertices = mesh.VertexCount();
        // The library has a vertex per corner and we merge corners, so ours can be fewer but not
        // more.
        ASSERT_LE(vertices, their.mNumVertices) << what;
        ASSERT_EQ(!mesh.normals.empty(), their.HasNormals()) << what;
        ASSERT_EQ(!mesh.textureCoordinates.empty(), their.HasTextureCoords(0)) << what;
        if (their.HasTextureCoords(0)) {
            EXPECT_EQ(their.mNumUVComponents[0], 2u) << what;
        }
        ASSERT_EQ(!mesh.colours.empty(), their.HasVertexColors(0)) << what;
        const std::vector<unsigned> colourSources = ColourSources(their);
        // Our vertex `v` against the library's `t`.
        const auto compare = [&](std::uint32_t v, unsigned t, const std::string& at) {
            // The library's vectors are copied to a plain array so that one function can compare
            // arrays of 2, 3 and 4 floats. The 12 bytes are three floats.
            float flat[4];
            std::memcpy(flat, &their.mVertices[t], 12);
            CompareFloats(&mesh.positions[v * 3], flat, 3, differences, at + " position");
            if (their.HasNormals()) {
                std::memcpy(flat, &their.mNormals[t], 12);
                CompareFloats(&mesh.normals[v * 3], flat, 3, differences, at + " normal");
            }
            if (their.HasTextureCoords(0)) {
                // Copied one by one because the library stores three components where we store
                // two.
                flat[0] = their.mTextureCoords[0][t].x;
                flat[1] = their.mTextureCoords[0][t].y;
                CompareFloats(&mesh.textureCoordinates[v * 2], flat, 2, differences, at + " uv");
            }
            if (their.HasVertexColors(0)) {
                // The 16 bytes are four floats. The colour comes from colourSources[t] because
                // vertex t itself may be the copy without one.
                std::memcpy(flat, &their.mColors[0][colourSources[t]], 16);
                CompareFloats(&mesh.colours[v * 4], flat, 4, differences, at + " colour");
            }
        };
        ASSERT_EQ(mesh.FaceCount(), their.mNumFaces) << what;
        if (their.mNumFaces == 0) {
            // A point cloud: the file's vertices, one by one.
            ASSERT_EQ(vertices, their.mNumVertices) << what;
            for (unsigned v = 0; v < their.mNumVertices; ++v)
                compare(v, v, what + " vertex " + std::to_string(v));
            // A point cloud has no indices, so the walk over the corners and the check for unused
            // vertices below do not apply.
            continue;
        }
        std::vector<bool> used(vertices, false);
        std::size_t corner = 0;
        for (unsigned f = 0; f < their.mNumFaces; ++f) {
            const aiFace& face = their.mFaces[f];
            // An empty faceSizes means that the faces all have cornersPerFace corners.
            const std::uint32_t size =
                mesh.faceSizes.empty() ? mesh.cornersPerFace : mesh.faceSizes[f];
            ASSERT_EQ(size, face.mNumIndices) << what << " face " << f;
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                const std::uint32_t v = mesh.indices[corner + i];
                const std::string at =
                    what + " face " + std::to_string(f) + " corner " + std::to_string(i);
                // Checked before v is used as an index here and in compare.
                ASSERT_LT(v, vertices) << at;
                used[v] = true;
                compare(v, face.mIndices[i], at);
            }
            // `corner` is where the face's indices start in our flat list: sizes 4 and 3 put the
            // second face at 4 and end at 7, the length of the list.
            corner += size;
        }
        EXPECT_EQ(corner, mesh.indices.size()) << what;
        // Catches vertices that no face names, which the comparison by corners would pass over.
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << what << ": vertices unused";
    }
    ASSERT_EQ(ours.materials.size(), theirs.mNumMaterials) << file;
    for (unsigned m = 0; m < theirs.mNumMaterials; ++m) {
        const aiMaterial& material = *theirs.mMaterials[m];
        EXPECT_EQ(ours.materials[m].name, material.GetName().C_Str()) << file;
        aiColor3D diffuse;
        // Get leaves its argument as it was when the material lacks the key, so a material without
        // opacity compares as opaque.
        float opacity = 1;
        material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        material.Get(AI_MATKEY_OPACITY, opacity);
        const std::array<float, 4> colour{diffuse.r, diffuse.g, diffuse.b, opacity};
        Differences ignored;
        CompareFloats(ours.materials[m].baseColour.data(), colour.data(), 4, differences,
                      file + " material " + std::to_string(m));
        aiString texture;
        material.GetTexture(aiTextureType_DIFFUSE, 0, &texture);
        EXPECT_EQ(ours.materials[m].baseColourTexture, texture.C_Str()) << file;
    }
    const aiNode& root = *theirs.mRootNode;
    // Our nodes are a flat list with the root first, so the library's child c is our node 1 + c.
    // Its tree must be one level deep for this to hold, which is checked for each child below.
    ASSERT_EQ(ours.nodes.size(), 1 + root.mNumChildren) << file;
    EXPECT_EQ(ours.nodes[0].meshes,
              std::vector<std::uint32_t>(root.mMeshes, root.mMeshes + root.mNumMeshes))
        << file;
    for (unsigned c = 0; c < root.mNumChildren; ++c) {
        const aiNode& child = *root.mChildren[c];
        EXPECT_EQ(ours.nodes[1 + c].name, child.mName.C_Str()) << file;
        EXPECT_EQ(ours.nodes[1 + c].parent, 0) << file;
        EXPECT_EQ(child.mNumChildren, 0u) << file;
        EXPECT_EQ(ours.nodes[1 + c].meshes,
                  std::vector<std::uint32_t>(child.mMeshes, child.mMeshes + child.mNumMeshes))
            << file;
    }
}

// The library's scene the loader makes of ours: the same materials, key by
// key and byte by byte, the same primitive types and root name.
void CompareConverted(CompactScene ours, const aiScene& theirs, const std::string& file) {
    // The scene is taken by value because the conversion consumes it; the caller's copy stays
    // usable.
    std::vector<std::string> warnings;
    const auto made = TavoHost::LibrarySceneFromCompact(std::move(ours), "obj", warnings);
    ASSERT_TRUE(made) << file << ": " << made.failure().text;
    EXPECT_TRUE(warnings.empty()) << file;
    const aiScene& scene = **made;
    EXPECT_STREQ(scene.mRootNode->mName.C_Str(), theirs.mRootNode->mName.C_Str()) << file;
    ASSERT_EQ(scene.mNumMeshes, theirs.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        EXPECT_EQ(scene.mMeshes[m]->mPrimitiveTypes, theirs.mMeshes[m]->mPrimitiveTypes) << file;
    }
    ASSERT_EQ(scene.mNumMaterials, theirs.mNumMaterials);
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial& a = *scene.mMaterials[m];
        const aiMaterial& b = *theirs.mMaterials[m];
        // Properties are compared at the same place in both lists, so their order has to agree as
        // well as their contents.
        ASSERT_EQ(a.mNumProperties, b.mNumProperties) << file << " material " << m;
        for (unsigned p = 0; p < a.mNumProperties; ++p) {
            const aiMaterialProperty& x = *a.mProperties[p];
            const aiMaterialProperty& y = *b.mProperties[p];
            const std::string what = file + " material " + std::to_string(m) + " " + y.mKey.C_Str();
            EXPECT_STREQ(x.mKey.C_Str(), y.mKey.C_Str()) << what;
            EXPECT_EQ(x.mSemantic, y.mSemantic) << what;
            EXPECT_EQ(x.mIndex, y.mIndex) << what;
            EXPECT_EQ(x.mType, y.mType) << what;
            // The lengths must agree before memcmp, which would otherwise read past the shorter
            // block.
            ASSERT_EQ(x.mDataLength, y.mDataLength) << what;
            EXPECT_EQ(std::memcmp(x.mData, y.mData, x.mDataLength), 0) << what;
        }
    }
}

TEST(ObjReader, CorpusFilesReadAsTheLibraryReadsThem) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(TAVO_TEST_MODELS)) {
        // Lower-cased so that files named .OBJ are found too.
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(c));
        if (entry.is_regular_file() && extension == ".obj")
            files.push_back(entry.path());
    }
    // The directory iterator promises no order; sorting keeps the printed lists the same from run
    // to run.
    std::sort(files.begin(), files.end());
    // An empty or wrong models folder would otherwise pass without having compared anything.
    ASSERT_GE(files.size(), 20u);
    std::size_t read = 0;
    std::string declined;
    std::string failed;
    Differences differences;
    for (const fs::path& path : files) {
        auto mapped = TavoHost::MappedFile::Open(path);
        ASSERT_TRUE(mapped) << path;
        // The reader works on the mapped bytes, which stay mapped until the end of this turn of
        // the loop. The file's name is passed because CompareConverted checks the root node's
        // name.
        const auto ours =
            TavoHost::ReadObj({mapped->Bytes(), path.parent_path(), path.filename().string()});
        const LibraryRead theirs = ReadByLibrary(path);
        const std::string name = path.filename().string();
        if (!ours) {
            // A file we refuse the library refuses too.
            EXPECT_EQ(theirs.scene, nullptr) << name << ": " << ours.failure().text;
            failed += " " + name;
            continue;
        }
        // Declining is allowed here and only listed; a declined file is not compared, and the
        // count at the end keeps this from covering the whole corpus.
        if (!*ours) {
            declined += " " + name;
            continue;
        }
        ++read;
        // A file we read is one the library reads without a word.
        ASSERT_NE(theirs.scene, nullptr) << name;
        // front() is evaluated only when the check fails, and then there is at least one message.
        EXPECT_TRUE(theirs.messages.empty()) << name << ": " << theirs.messages.front();
        CompareWithLibrary(**ours, *theirs.scene, differences, name);
        CompareConverted(**ours, *theirs.scene, name);
    }
    std::cout << "[ corpus ] " << files.size() << " files: " << read
              << " read, declined:" << declined << "; failed:" << failed << "; "
              << differences.values << " values compared, " << differences.roundings
              << " a unit or two apart in the last place\n";
    EXPECT_GE(read, 4u);
}

// Hand-written files of every feature we read, against the library.
TEST(ObjReader, HandWrittenFilesReadAsTheLibraryReadsThem) {
    // The last material states values the library treats as its defaults, so that writing them out
    // and leaving them out can both be compared property by property.
    const std::string mtl =
        "newmtl red\nKd 1 0 0\nd 0.5\nmap_Kd red.png\n\nnewmtl glass box\nKd 0 0 1\nTr 0.25\n"
        "newmtl last\n"
        // As our writer writes them: what the library holds unset.
        "newmtl written\nKa 0 0 0\nKd 0.25 0.5 1\nKs 0 0 0\nKe 0 0 0\nNs 0\nd 1\n";
    const std::string square(kSquare);
    // Among them: negative indices, returning to earlier objects and groups, a library named
    // twice, lines and points with colours, CRLF with a continued line, a coloured point cloud,
    // non-finite numbers, and faces before their values.
    const std::string files[] = {
        square + "f 1 2 3 4\nf 1 2 3\nf -4 -3 -2 -1\n",
        "mtllib scene.mtl\n" + square +
            "o first\nusemtl red\nf 1 2 3\nusemtl glass box\nf 1 3 4\ng second\nf 1 2 4\n"
            "o first\nf 2 3 4\ng second\nusemtl red\nl 1 2 3 4\np 1 2\ng third\nf 1 2 3\n"
            "usemtl written\nf 2 3 4\n",
        "mtllib scene.mtl\no a\n" + square + "f 1 2 3\nmtllib scene.mtl\nf 1 3 4\n",
        "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 2 0 0 0 0 1\nv 3 0 0 1 1 1\nl 1 2 3 4\np 3 1\nf 1 2 3 4\n",
        "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0 2\r\nvt 0.25 0.5\r\nvt 1 1\r\nvn 0 0 1\r\ns off\r\n"
        "f 1/1/1 2/2/1 \\\r\n -1/-1/-1\r\nf 1//1 2//1 3//1\r\nf 1/2 2/2 3/1\r\nl 1/1 2/2 3/1\r\n",
        "vn 0 0 1\nv 1 2 3 1 1 1\nvn 1 0 0\nv 4 5 6 0.5 0.25 1\nvn 0 1 0\n",
        "v nan inf -inf\nv 1e39 -1e39 infinity\nv NaN Inf 1\nvt nan inf\nvt -inf 1e39\nvt 1 1\n"
        "f 1/1 2/2 3/3\n",
        "vt 0 0\nvn 0 0 1\ng a\nf 1/2/2 2/1/1 3/3/2\nf 3/3/2 2/1/1 4/2/2\ng b\nf 4/3/1 1/2/2 "
        "2/2/2\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 1 0\nvt 1 1\nvn 1 0 0\n",
    };
    Differences differences;
    for (const std::string& obj : files) {
        TemporaryFolder folder;
        folder.Write("scene.mtl", mtl);
        folder.Write("scene.obj", obj);
        const auto ours = TavoHost::ReadObj({obj, folder.Path(), "scene.obj"});
        // Both parts are needed: these files must be read, where the corpus may also be declined.
        ASSERT_TRUE(ours && *ours) << obj;
        const LibraryRead theirs = ReadByLibrary(folder.Path() / "scene.obj");
        ASSERT_NE(theirs.scene, nullptr) << obj;
        EXPECT_TRUE(theirs.messages.empty()) << obj << theirs.messages.front();
        CompareWithLibrary(**ours, *theirs.scene, differences, obj);
        CompareConverted(**ours, *theirs.scene, obj);
    }
    // Stricter than for the corpus: for these numbers both parsers have to arrive at the same
    // float.
    EXPECT_EQ(differences.roundings, 0u);
}

// --- our writer's files read back -------------------------------------------

using TavoTest::StringSink;

// Draws the 32 bits of a float directly, so that exponents of every size turn up, where a range of
// values would favour large ones. The loop draws again for infinities and NaNs.
float RandomFloat(std::mt19937& random) {
    for (;;) {
        std::uint32_t bits = random();
        if (random() % 16 == 0)
            bits &= 0x807fffffu;  // a subnormal now and then
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            return value;
    }
}

// A scene of meshes under the root: triangles and quads with texture
// coordinates and normals, lines and points; some values repeat, so that
// the writer shares them.
std::unique_ptr<aiScene> RandomScene(unsigned seed) {
    // mt19937 gives the same numbers for a seed on each run, so a seed named in a failure can be
    // run again with the same build.
    std::mt19937 random(seed);
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    // The arrays and objects made with new from here on belong to the scene, whose destructor
    // frees them. They must be allocated this way and not be freed elsewhere.
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    const aiString name("paint");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    const unsigned meshes = 1 + random() % 4;
    scene->mNumMeshes = meshes;
    scene->mMeshes = new aiMesh*[meshes];
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumMeshes = meshes;
    scene->mRootNode->mMeshes = new unsigned[meshes];
    for (unsigned m = 0; m < meshes; ++m) {
        auto* mesh = new aiMesh;
        scene->mMeshes[m] = mesh;
        scene->mRootNode->mMeshes[m] = m;
        mesh->mName = "part" + std::to_string(m);
        const unsigned kind = random() % 3;  // polygons, lines, points
        // Triangles or quads, segments, or points. The size is drawn once per mesh, so the faces
        // of a mesh all have the same number of corners, which the check of cornersPerFace later
        // relies on.
        const unsigned corners = kind == 0 ? 3 + random() % 2 : kind == 1 ? 2 : 1;
        const unsigned faces = 1 + random() % 50;
        // A vertex per corner with nothing shared: 10 quads have 40 vertices. Sharing has to come
        // from equal values.
        mesh->mNumVertices = faces * corners;
        mesh->mVertices = new aiVector3D[mesh->mNumVertices];
        const bool attributes = kind == 0 && random() % 2 == 0;
        if (attributes) {
            mesh->mNormals = new aiVector3D[mesh->mNumVertices];
            mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
            mesh->mNumUVComponents[0] = 2;
        }
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            // About one vertex in four repeats an earlier position. The test for v > 0 comes
            // first, as the remainder by zero below would be undefined.
            const bool repeat = v > 0 && random() % 4 == 0;
            const unsigned from = repeat ? unsigned(random() % v) : v;
            mesh->mVertices[v] =
                repeat ? mesh->mVertices[from]
                       : aiVector3D(RandomFloat(random), RandomFloat(random), RandomFloat(random));
            if (attributes) {
                // Normals and texture coordinates are drawn anew even where the position repeats,
                // so repeated positions merge into one vertex mainly in meshes without these
                // attributes.
                mesh->mNormals[v] =
                    aiVector3D(RandomFloat(random), RandomFloat(random), RandomFloat(random));
                mesh->mTextureCoords[0][v] =
                    aiVector3D(RandomFloat(random), RandomFloat(random), 0);
            }
        }
        mesh->mNumFaces = faces;
        mesh->mFaces = new aiFace[faces];
        for (unsigned f = 0; f < faces; ++f) {
            mesh->mFaces[f].mNumIndices = corners;
            // Face f takes the vertices f * corners onwards, so corner number and vertex number
            // are the same throughout the mesh: face 2 of a triangle mesh has 6, 7 and 8.
            mesh->mFaces[f].mIndices = new unsigned[corners];
            for (unsigned i = 0; i < corners; ++i)
                mesh->mFaces[f].mIndices[i] = f * corners + i;
        }
        mesh->mPrimitiveTypes =
            kind == 0   ? (corners == 3 ? aiPrimitiveType_TRIANGLE : aiPrimitiveType_POLYGON)
            : kind == 1 ? aiPrimitiveType_LINE
                        : aiPrimitiveType_POINT;
    }
    return scene;
}

// Writes 40 random scenes and reads them back. Our reader has to return the same bits, while the
// library is allowed its roundings.
TEST(ObjReader, OurWritersFilesReadBackToTheBit) {
    std::size_t values = 0;
    std::size_t shared = 0;  // corners whose vertex an earlier corner made
    Differences libraryDifferences;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::unique_ptr<aiScene> scene = RandomScene(seed);
        StringSink obj;
        StringSink mtl;
        // The name given to the writer goes into the OBJ as its material library, so the file must
        // be stored under the same name for both readers.
        TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
        const CompactScene read = ReadOrStop(obj.bytes, {{"model.mtl", mtl.bytes}});
        {
            // The library makes the same scene of the file, through its own
            // rounding of the numbers.
            TemporaryFolder folder;
            folder.Write("scene.obj", obj.bytes);
            folder.Write("model.mtl", mtl.bytes);
            const LibraryRead theirs = ReadByLibrary(folder.Path() / "scene.obj");
            ASSERT_NE(theirs.scene, nullptr) << seed;
            EXPECT_TRUE(theirs.messages.empty()) << seed << theirs.messages.front();
            // ReadOrStop gave the reader no file name, while the library names the root after the
            // file; the copy gets that name so that the two can be compared.
            CompactScene named = read;
            named.nodes[0].name = "scene.obj";
            CompareWithLibrary(named, *theirs.scene, libraryDifferences,
                               "seed " + std::to_string(seed));
            CompareConverted(named, *theirs.scene, "seed " + std::to_string(seed));
        }
        ASSERT_EQ(read.meshes.size(), scene->mNumMeshes) << seed;
        // The default material stands first, so "paint" is number 1, the one the meshes must name.
        ASSERT_EQ(read.materials.size(), 2u);
        EXPECT_EQ(read.materials[1].name, "paint");
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh& mesh = *scene->mMeshes[m];
            const CompactMesh& ours = read.meshes[m];
            EXPECT_EQ(ours.name, mesh.mName.C_Str());
            EXPECT_EQ(ours.material, 1u);
            ASSERT_EQ(ours.FaceCount(), mesh.mNumFaces) << seed;
            EXPECT_EQ(ours.cornersPerFace, mesh.mFaces[0].mNumIndices);
            EXPECT_EQ(ours.normals.empty(), !mesh.HasNormals());
            EXPECT_EQ(ours.textureCoordinates.empty(), !mesh.HasTextureCoords(0));
            // The writer writes each distinct value once, so that the
            // corners of the same bits name the same numbers and share a
            // vertex: one per distinct corner, in the order of first use.
            std::map<std::vector<std::uint32_t>, std::uint32_t> distinct;
            // The vertex number expected for each corner, worked out without the reader.
            std::vector<std::uint32_t> expected;
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                // The key is the bits of the corner's values, 3 or, with normals and texture
                // coordinates, 8 of them. Keys of bits keep 0 and -0 apart.
                std::vector<std::uint32_t> bits;
                for (unsigned k = 0; k < 3; ++k) {
                    bits.push_back(BitsOf(mesh.mVertices[v][k]));
                    if (mesh.HasNormals())
                        bits.push_back(BitsOf(mesh.mNormals[v][k]));
                    if (k < 2 && mesh.HasTextureCoords(0))
                        bits.push_back(BitsOf(mesh.mTextureCoords[0][v][k]));
                }
                // The map's size before the insertion is the next free number. For a key already
                // there emplace changes nothing and returns the old entry, so corners A, B, A, C
                // get 0, 1, 0, 2.
                const auto added =
                    distinct.emplace(bits, static_cast<std::uint32_t>(distinct.size()));
                expected.push_back(added.first->second);
            }
            ASSERT_EQ(ours.VertexCount(), distinct.size()) << seed;
            // The corners run through the vertices in order, as written.
            ASSERT_EQ(ours.indices, expected) << seed << " mesh " << m;
            // v serves both as the corner's place in our index list and as the vertex in the
            // original mesh, which agree because of how RandomScene numbers its faces.
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                const std::size_t at = ours.indices[v];
                for (unsigned k = 0; k < 3; ++k) {
                    ASSERT_EQ(BitsOf(ours.positions[at * 3 + k]), BitsOf(mesh.mVertices[v][k]))
                        << seed << " mesh " << m << " corner " << v;
                    if (mesh.HasNormals()) {
                        ASSERT_EQ(BitsOf(ours.normals[at * 3 + k]), BitsOf(mesh.mNormals[v][k]));
                    }
                    if (k < 2 && mesh.HasTextureCoords(0)) {
                        ASSERT_EQ(BitsOf(ours.textureCoordinates[at * 2 + k]),
                                  BitsOf(mesh.mTextureCoords[0][v][k]));
                    }
                }
                // Counts positions only, three floats per corner; normals and texture coordinates
                // are checked but not counted.
                values += 3;
            }
            shared += mesh.mNumVertices - ours.VertexCount();
        }
    }
    // Guards against a generator that makes too little to prove anything, or nothing that the
    // reader could merge.
    EXPECT_GT(values, 1000u);
    EXPECT_GT(shared, 100u);  // the scenes repeat values
    std::cout << "[ writer ] " << libraryDifferences.values << " values against the library's, "
              << libraryDifferences.roundings << " a unit or two apart in the last place, "
              << libraryDifferences.subnormals << " subnormal ones further\n";
}

}  // namespace
