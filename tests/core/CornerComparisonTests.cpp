/*
 * Checks the comparison that finds the first corner at which a scene read back from a file differs
 * from the document, and the saves that depend on it. Faces are compared as streams of triangles,
 * lines and points in walk order, with polygons cut into fans and vertices placed by their nodes.
 * Small scene pairs pin down the rules and the wording, long strips the batching, and two save
 * tests swap in a writer function of their own to see a save refused or accepted. The last part
 * builds compact scenes and demands the same answer for them as for the library scenes made from
 * them.
 */
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CompactScene.h"
#include "CoreTestSupport.h"
#include "CornerComparison.h"
#include "FormatWriters.h"
#include "GeometryTally.h"
#include "LibrarySceneFromCompact.h"
#include "LibraryWriters.h"
#include "SceneContent.h"
#include "SceneWriter.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CornerPrecision;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The root node carries the one mesh, so `transform` alone decides where its vertices end up.
std::unique_ptr<aiScene> OneMesh(const std::vector<aiVector3D>& vertices,
                                 const std::vector<std::vector<unsigned>>& faces,
                                 const aiMatrix4x4& transform = aiMatrix4x4()) {
    return NewTestScene({NewTestMesh(vertices, faces)}, NewTestNode("root", transform, {0}));
}

// One row of the table below. The scenes are given as functions, so a row can be copied and each
// run builds its own pair.
struct CornerCase {
    const char* name;
    std::unique_ptr<aiScene> (*original)();
    std::unique_ptr<aiScene> (*readBack)();
    CornerPrecision precision;
    const wchar_t* difference;  // empty: the two match
};

// The corners run around the edge, so the face 0 1 2 3 has the fan 0 1 2 and 0 2 3.
const std::vector<aiVector3D> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::unique_ptr<aiScene> Square() {
    return OneMesh(kSquare, {{0, 1, 2, 3}});
}
// The square as the fan of its first corner, as STL holds it.
std::unique_ptr<aiScene> SquareAsFan() {
    return OneMesh(kSquare, {{0, 1, 2}, {0, 2, 3}});
}
// The same four corners cut along the other diagonal: the same box, the
// same counts.
std::unique_ptr<aiScene> SquareCutOtherwise() {
    return OneMesh(kSquare, {{0, 1, 3}, {1, 2, 3}});
}
// The square turned by a quarter around its middle: every corner where
// another was.
std::unique_ptr<aiScene> SquareTurned() {
    return OneMesh({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {{0, 1, 2, 3}});
}
// The square placed by a node, and its vertices where the node puts them.
std::unique_ptr<aiScene> SquareMovedByItsNode() {
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(2, 0, 0), move);
    return OneMesh(kSquare, {{0, 1, 2, 3}}, move);
}
// What the node's move by 2 along x makes of the square: x 0 becomes 2 and x 1 becomes 3, with y
// and z kept.
std::unique_ptr<aiScene> SquareMovedInPlace() {
    return OneMesh({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, {{0, 1, 2, 3}});
}
// The third corner's y is the next float above 1, which the messages print as 1.0000001.
std::unique_ptr<aiScene> SquareOneUlpOff() {
    return OneMesh({{0, 0, 0}, {1, 0, 0}, {1, std::nextafter(1.0f, 2.0f), 0}, {0, 1, 0}},
                   {{0, 1, 2, 3}});
}
std::unique_ptr<aiScene> SquareWithATriangleMore() {
    return OneMesh(kSquare, {{0, 1, 2, 3}, {0, 1, 2}});
}
std::unique_ptr<aiScene> LinesAndPoints() {
    return OneMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1}, {1, 2}, {2}});
}
// The same segments and point in a file that keeps the point as a vertex
// of a mesh without faces.
std::unique_ptr<aiScene> LinesAndAPointCloud() {
    return NewTestScene({NewTestMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1}, {1, 2}}),
                         NewTestMesh({{2, 0, 0}}, {})},
                        NewTestNode("root", aiMatrix4x4(), {0, 1}));
}
// Only the first segment runs the other way; the second segment and the point are as in
// LinesAndPoints.
std::unique_ptr<aiScene> LinesReversed() {
    return OneMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 0}, {1, 2}, {2}});
}
// The last corner ends in a negative zero, which the scene below replaces with a plain zero.
std::unique_ptr<aiScene> NonFinite() {
    return OneMesh({{kInfinity, 0, 0}, {0, kNaN, 0}, {0, 0, -0.0f}}, {{0, 1, 2}});
}
std::unique_ptr<aiScene> NonFiniteWithZero() {
    return OneMesh({{kInfinity, 0, 0}, {0, kNaN, 0}, {0, 0, 0}}, {{0, 1, 2}});
}
std::unique_ptr<aiScene> NonFiniteSwapped() {
    return OneMesh({{kNaN, 0, 0}, {0, kInfinity, 0}, {0, 0, 0}}, {{0, 1, 2}});
}
std::unique_ptr<aiScene> NonFiniteOtherSign() {
    return OneMesh({{-kInfinity, 0, 0}, {0, kNaN, 0}, {0, 0, 0}}, {{0, 1, 2}});
}

// Each difference names the corner read back first and the document's second, counting triangles,
// lines and corners from 1. An empty text means that the two must match.
std::vector<CornerCase> Cases() {
    std::vector<CornerCase> cases;
    auto add = [&](const char* name, std::unique_ptr<aiScene> (*original)(),
                   std::unique_ptr<aiScene> (*readBack)(), CornerPrecision precision,
                   const wchar_t* difference) {
        cases.push_back({name, original, readBack, precision, difference});
    };
    const CornerPrecision exact = CornerPrecision::Exact;
    const CornerPrecision rounded = CornerPrecision::Rounded;
    add("itself", Square, Square, exact, L"");
    add("a polygon and its fan", Square, SquareAsFan, exact, L"");
    // The fan starts with corners 0 1 2 and the other cut with 0 1 3. The first two agree, so the
    // third is named: (0, 1, 0) against (1, 1, 0).
    add("the other cut", Square, SquareCutOtherwise, exact,
        L"corner 3 of triangle 1 at (0, 1, 0) where the document's is at (1, 1, 0)");
    // The outline is the same and only starts one corner later. Corners are compared in their
    // order, with no search for a matching start, and a whole unit is too much even for Rounded.
    add("turned by a quarter", Square, SquareTurned, rounded,
        L"corner 1 of triangle 1 at (1, 0, 0) where the document's is at (0, 0, 0)");
    add("placed by the node", SquareMovedByItsNode, SquareMovedInPlace, exact, L"");
    // This row and the next use the same two scenes, so the precision alone decides whether one
    // step of a float counts.
    add("one unit in the last place, exactly", Square, SquareOneUlpOff, exact,
        L"corner 3 of triangle 1 at (1, 1.0000001, 0) where the document's is at (1, 1, 0)");
    add("one unit in the last place, rounded", Square, SquareOneUlpOff, rounded, L"");
    // Counts are of triangles, not faces: the quad gives 2 and the extra triangle makes 3. The
    // first two triangles agree, so only the end of the stream tells the scenes apart.
    add("a triangle more", Square, SquareWithATriangleMore, exact,
        L"3 triangles where the document holds 2");
    add("a triangle less", SquareWithATriangleMore, Square, exact,
        L"2 triangles where the document holds 3");
    // Both scenes have their point at (2, 0, 0), once as a face of one index and once as the
    // vertex of a mesh without faces.
    add("a point face and a point of a cloud", LinesAndPoints, LinesAndAPointCloud, exact, L"");
    // A segment has a direction here: 1 0 is not the same as 0 1, though both cover the same line.
    add("a segment turned round", LinesAndPoints, LinesReversed, exact,
        L"corner 1 of line 1 at (1, 0, 0) where the document's is at (0, 0, 0)");
    // Exact is not a comparison of bits: -0 matches 0. NaN never equals itself under ==, so two
    // NaNs have to match by class.
    add("non-finite values by class, zero by value", NonFinite, NonFiniteWithZero, exact, L"");
    add("non-finite values swapped", NonFinite, NonFiniteSwapped, rounded,
        L"corner 1 of triangle 1 at (NaN, 0, 0) where the document's is at (Infinity, 0, 0)");
    // The sign of an infinity counts, even when rounded.
    add("an infinity of the other sign", NonFinite, NonFiniteOtherSign, rounded,
        L"corner 1 of triangle 1 at (-Infinity, 0, 0) where the document's is at (Infinity, 0, "
        L"0)");
    return cases;
}

TEST(CornerComparison, FindsTheFirstCornerThatDiffers) {
    for (const CornerCase& c : Cases()) {
        const std::unique_ptr<aiScene> original = c.original();
        const std::unique_ptr<aiScene> readBack = c.readBack();
        // Both texts are narrowed so that a failure prints them readably. EXPECT_EQ lets the
        // remaining cases run after one has failed.
        EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*original, *readBack, c.precision)),
                  Narrow(c.difference))
            << c.name;
    }
}

// Long streams are compared in batches: a difference or an end past the
// first batches is found, and named by its place in the whole stream.
TEST(CornerComparison, FindsDifferencesPastTheFirstBatches) {
    // Builds separate triangles side by side along x, each with three vertices of its own. `moved`
    // counts from 1 like the messages do, so 0 moves none.
    const auto strip = [](unsigned triangles, unsigned moved) {
        std::vector<aiVector3D> vertices;
        std::vector<std::vector<unsigned>> faces;
        for (unsigned t = 0; t < triangles; ++t) {
            const float x = static_cast<float>(t);
            vertices.push_back({x, 0, 0});
            vertices.push_back({x + 1, 0, 0});
            // For `moved` 2731 this is the triangle with t = 2730, whose third corner goes from
            // (2730, 1, 0) to (2730, 2, 0).
            vertices.push_back({x, t + 1 == moved ? 2.0f : 1.0f, 0});
            faces.push_back({3 * t, 3 * t + 1, 3 * t + 2});
        }
        return OneMesh(vertices, faces);
    };
    // 3000 triangles make a stream of 9000 corners.
    const std::unique_ptr<aiScene> original = strip(3000, 0);
    EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*original, *strip(3000, 0),
                                                        CornerPrecision::Exact)),
              "");
    // The 2730 triangles before the moved one agree, so 8190 corners have to pass before the
    // difference is met, and its number must still count from the start of the stream.
    EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*original, *strip(3000, 2731),
                                                        CornerPrecision::Exact)),
              "corner 3 of triangle 2731 at (2730, 2, 0) where the document's is at (2730, 1, 0)");
    // The shorter stream is the one read back here and the document's in the next check. Its 2999
    // triangles all agree with the longer one, so the missing end has to be noticed from either
    // side.
    EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*original, *strip(2999, 0),
                                                        CornerPrecision::Exact)),
              "2999 triangles where the document holds 3000");
    EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*strip(2999, 0), *original,
                                                        CornerPrecision::Exact)),
              "3000 triangles where the document holds 2999");
}

// A writer that writes the document's two triangles with the corners of
// the second in another order: the counts and the box stay, the faces do
// not.
TavoHost::Expected<void> WriteSquareCutOtherwise(const aiScene&, const char*,
                                                 const std::string& path, Assimp::IOSystem& io) {
    // The text is fixed and ignores the scene it is given. The vertices are those of the square,
    // but the faces are 0 1 3 and 1 2 3 where the document has 0 1 2 and 0 2 3. It is ASCII for
    // both encodings, which the header states for the reader.
    const std::string bytes =
        "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
        "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 3\n3 1 2 3\n";
    Assimp::IOStream* stream = io.Open(path.c_str(), "wb");
    stream->Write(bytes.data(), 1, bytes.size());
    // A stream opened through an IOSystem is given back to the same IOSystem.
    io.Close(stream);
    return {};
}

TEST(CornerComparison, ASaveWhoseFacesMovedIsRefusedAndTheFileKept) {
    for (TavoHost::FileEncoding encoding :
         {TavoHost::FileEncoding::Binary, TavoHost::FileEncoding::Text}) {
        ScratchFolder folder;
        // An earlier file of the same name, whose content has to survive the refused save.
        folder.Write("model.ply", "precious");
        // A copy of the registered writer, so replacing its write function leaves the registered
        // one alone. The options keep only a pointer to it, so it has to live until the save is
        // done.
        TavoHost::FormatWriter writer = *TavoHost::FindFormatWriter("ply", encoding);
        ASSERT_TRUE(writer.corners.has_value());
        writer.write = WriteSquareCutOtherwise;
        TavoHost::WriteOptions options;
        options.writer = &writer;
        std::wstring error;
        const std::unique_ptr<aiScene> scene = SquareAsFan();
        EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name("model.ply"), error,
                                  options));
        EXPECT_NE(error.find(L"read back, the .ply file holds corner 3 of triangle 1 at (0, 1, 0) "
                             L"where the document's is at (1, 1, 0), so the save would not keep "
                             L"the document's geometry."),
                  std::wstring::npos)
            << Narrow(error);
        // The bad file was written and read back, yet the file under the target name still has its
        // earlier bytes.
        EXPECT_EQ(ReadBytes(folder.Path() / "model.ply"), "precious");
    }
}

// The library's .3ds writer writes the scene's Y-up coordinates into the
// Z-up format unturned, and its reader turns them: a cube around the
// origin, whose box and counts survive the turn, came back turned by a quarter around x. Written
// turned to Z-up first, it comes back in place.
TEST(CornerComparison, ThreeDsSavesComeBackUnturned) {
    // The first four vertices lie at z = -1 and the last four at z = 1. All coordinates are 1 or
    // -1, so a quarter turn maps the cube onto itself and only the order of the corners gives it
    // away.
    const std::unique_ptr<aiScene> cube = OneMesh({{-1, -1, -1},
                                                   {1, -1, -1},
                                                   {1, 1, -1},
                                                   {-1, 1, -1},
                                                   {-1, -1, 1},
                                                   {1, -1, 1},
                                                   {1, 1, 1},
                                                   {-1, 1, 1}},
                                                  {{0, 3, 2},
                                                   {0, 2, 1},
                                                   {4, 5, 6},
                                                   {4, 6, 7},
                                                   {0, 1, 5},
                                                   {0, 5, 4},
                                                   {1, 2, 6},
                                                   {1, 6, 5},
                                                   {2, 3, 7},
                                                   {2, 7, 6},
                                                   {3, 0, 4},
                                                   {3, 4, 7}});
    // Each writer comes with whether its save must succeed: the one that leaves the coordinates
    // unturned is refused, the one that turns them to Z-up is accepted.
    for (const auto& [write, saved] :
         {std::make_pair(&TavoHost::WriteWithLibraryPlacementsBaked, false),
          std::make_pair(&TavoHost::WriteWithLibraryPlacementsBakedZUp, true)}) {
        ScratchFolder folder;
        TavoHost::FormatWriter writer = *TavoHost::FindFormatWriter("3ds");
        writer.write = write;
        TavoHost::WriteOptions options;
        options.writer = &writer;
        std::wstring error;
        EXPECT_EQ(
            WriteSceneAs(*cube, TavoHost::PolygonMeshes, folder.Name("cube.3ds"), error, options),
            saved)
            << Narrow(error);
        // The turn takes (x, y, z) to (x, z, -y), so the first corner (-1, -1, -1) comes back as
        // (-1, -1, 1), which the refusal names.
        if (!saved) {
            EXPECT_NE(error.find(L"read back, the .3ds file holds corner 1 of triangle 1 at (-1, "
                                 L"-1, 1) where the document's is at (-1, -1, -1)"),
                      std::wstring::npos)
                << Narrow(error);
        }
    }
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoCoreTest {
namespace {

using TavoHost::CompactMesh;
using TavoHost::CompactNode;
using TavoHost::CompactScene;

// The matrix is stored row by row: the scale sits on the diagonal and the move in elements 3, 7
// and 11, which is why a variant below can shift a node by writing transform[3].
std::array<float, 16> Moved(float x, float y, float z, float scale = 1) {
    return {scale, 0, 0, x, 0, scale, 0, y, 0, 0, scale, z, 0, 0, 0, 1};
}

// Meshes of every kind of face, placed by a tree whose walk order differs
// from the order of its nodes: the root and its children A and B, and C
// under A (nodes in the order root, A, B, C; walked root, A, C, B).
CompactScene Tree() {
    CompactScene scene;
    scene.materials.resize(1);
    // A quad, a triangle, a segment and a point, in one mesh.
    scene.meshes.push_back(CompactTestMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 2},
                                           {0, 1, 2, 3, 0, 2, 4, 3, 4, 4}, {4, 3, 2, 1}));
    scene.meshes.push_back(CompactTestMesh({5, 5, 5, 6, 5, 5, 6, 6, 5}, {0, 1, 2}));
    scene.meshes.push_back(CompactTestMesh({7, 0, 0, 8, 0, 0}, {}));  // a cloud of two points
    scene.meshes.push_back(
        CompactTestMesh({0, 9, 0, 1, 9, 0}, {0, 1, 1, 0}, {}, 2));  // two segments
    // No node refers to this mesh, so it adds nothing to the compared streams; a variant below
    // moves it to show that.
    scene.meshes.push_back(CompactTestMesh({-3, -3, -3}, {}));      // placed by no node
    scene.nodes.push_back(CompactTestNode(-1, {0}, Moved(10, 0, 0)));
    // A doubles and moves by 1 along y, and the root then moves by 10 along x. The first corner of
    // mesh 1 goes from (5, 5, 5) to (10, 11, 10) and on to (20, 11, 10).
    scene.nodes.push_back(CompactTestNode(0, {1, 2}, Moved(0, 1, 0, 2)));
    scene.nodes.push_back(CompactTestNode(0, {3}));
    // C uses meshes 0 and 3 a second time, so one change to either shows up at two places. Its
    // scale of 0.5 and A's of 2 cancel out: the corner (0, 0, 0) goes to (0, 0, -4), (0, 1, -8)
    // and finally (10, 1, -8).
    scene.nodes.push_back(CompactTestNode(1, {0, 3}, Moved(0, 0, -4, 0.5f)));
    return scene;
}

TEST(CornerComparison, ACompactReadBackIsComparedAsTheLibrarySceneMadeOfIt) {
    // Being constexpr, it can be read in the lambdas below without a capture, which they could not
    // have and still convert to function pointers.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // `differs` is the answer settled by hand. Without it the test would pass if the compact and
    // the library comparison were wrong in the same way.
    struct Variant {
        const char* name;
        void (*change)(CompactScene&);
        bool differs;
    };
    // In mesh 0, positions[7] is the y of vertex 2, a corner of the quad. indices[9] is the only
    // index of the point face, so setting it to 3 moves the point from (2, 2, 2) to (0, 1, 0).
    const Variant variants[] = {
        {"the same", [](CompactScene&) {}, false},
        {"a corner of the quad moved", [](CompactScene& s) { s.meshes[0].positions[7] = 1.5f; },
         true},
        {"the point after the segment moved", [](CompactScene& s) { s.meshes[0].indices[9] = 3; },
         true},
        {"the segments turned",
         [](CompactScene& s) {
             // The segments were 0 1 and 1 0. Vertices and counts stay the same, and only the
             // order of the corners changes.
             s.meshes[3].indices = {1, 0, 0, 1};
         },
         true},
        {"B before A",
         [](CompactScene& s) {
             // After the swap A is node 2, so C's parent has to follow to keep C under A. Every
             // mesh stays in its place, but the walk becomes root, B, A, C and the faces come in
             // another order.
             std::swap(s.nodes[1], s.nodes[2]);
             s.nodes[3].parent = 2;
         },
         true},
        {"C moved", [](CompactScene& s) { s.nodes[3].transform[3] = 1; }, true},
        {"a point of the cloud lost", [](CompactScene& s) { s.meshes[2].positions.resize(3); },
         true},
        {"the unplaced mesh moved", [](CompactScene& s) { s.meshes[4].positions[0] = 100; }, false},
        {"a coordinate infinite", [](CompactScene& s) { s.meshes[1].positions[4] = kInf; }, true},
        {"the same, a transform given as another of equal value",
         [](CompactScene& s) { s.nodes[2].transform[1] = -0.0f; }, false},
        {"the quad as its fan",
         [](CompactScene& s) {
             // The quad 0 1 2 3 becomes 0 1 2 and 0 2 3. The sizes 3, 3, 3, 2 and 1 add up to the
             // 12 indices, as 4, 3, 2 and 1 did to the 10 before.
             s.meshes[0].indices = {0, 1, 2, 0, 2, 3, 0, 2, 4, 3, 4, 4};
             s.meshes[0].faceSizes = {3, 3, 3, 2, 1};
         },
         false},
    };
    const std::unique_ptr<aiScene> original = [] {
        std::vector<std::string> warnings;
        return *TavoHost::LibrarySceneFromCompact(Tree(), "ply", warnings);
    }();
    for (const Variant& variant : variants) {
        // Every variant starts from a fresh tree, so changes do not add up.
        CompactScene readBack = Tree();
        variant.change(readBack);
        // A change must leave the scene valid, or the comparisons below would be about a broken
        // scene. A failure ends the whole test, not only this variant.
        ASSERT_TRUE(TavoHost::CheckCompactScene(readBack)) << variant.name;
        std::vector<std::string> warnings;
        const std::unique_ptr<aiScene> library =
            *TavoHost::LibrarySceneFromCompact(readBack, "ply", warnings);
        for (CornerPrecision precision : {CornerPrecision::Exact, CornerPrecision::Rounded}) {
            // The answer for two library scenes is the measure. The three checks that follow put a
            // compact scene on the read-back side, on both sides, and on the document's side, and
            // want the same words each time.
            const std::wstring expected =
                TavoHost::DescribeCornerDifference(*original, *library, precision);
            EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(*original, readBack, precision)),
                      Narrow(expected))
                << variant.name;
            // The document's side compact too, as a file of ours opened is.
            EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(Tree(), readBack, precision)),
                      Narrow(expected))
                << variant.name;
            EXPECT_EQ(Narrow(TavoHost::DescribeCornerDifference(Tree(), *library, precision)),
                      Narrow(expected))
                << variant.name;
            // The answer must be the same for both precisions, so each change that counts is
            // larger than Rounded lets pass.
            EXPECT_EQ(!expected.empty(), variant.differs)
                << variant.name << ": " << Narrow(expected);
        }
        // The tallies behind the loss message have to agree as well: a compact scene must be
        // reported as losing exactly what its library form loses.
        const TavoHost::GeometryTally ours = TavoHost::TallyGeometry(*original);
        EXPECT_EQ(Narrow(TavoHost::DescribeLoss(ours, TavoHost::TallyGeometry(readBack))),
                  Narrow(TavoHost::DescribeLoss(ours, TavoHost::TallyGeometry(*library))))
            << variant.name;
    }
}

}  // namespace
}  // namespace TavoCoreTest
