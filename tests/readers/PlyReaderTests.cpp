/*
 * Checks a PLY reader by giving it files built in memory, files on disk and a corpus of models,
 * and comparing what comes back with hand-written arrays, the scene that was written, or Assimp's
 * own reading of the same file. A read has three outcomes, and the tests keep them apart: a scene,
 * no scene because the reader declines the file, or a failure with a text. Header and Binary build
 * the files, MeshOf unwraps a successful read, and ExpectSameBits compares floats by their bits.
 * FeatureCases feeds both the reading test and the test of PlyHoldsExactly, while RandomScene and
 * WrittenPly supply larger files from the writer. The last two tests leave files aside and pass
 * hand-built compact scenes to the conversion into an aiScene.
 */
#include <gtest/gtest.h>

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ByteSink.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "OwnReaders.h"
#include "PlyReader.h"
#include "PlyWriter.h"
#include "SceneLoader.h"
#include "StringSink.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::CompactMesh;
using TavoHost::CompactScene;

using Read = TavoHost::Expected<std::optional<CompactScene>>;

// The result nests two questions: the outer Expected says whether the read failed, the inner
// optional whether the reader took the file or declined it. The second part of the source stays
// empty here, where the corpus test gives the file's folder.
Read ReadBytes(const std::string& bytes) {
    return TavoHost::ReadPly(TavoHost::ReadSource{bytes, {}});
}

// The one mesh of a file that must read.
CompactMesh MeshOf(const std::string& bytes, const std::string& what) {
    // The checks below are EXPECT and not ASSERT because ASSERT returns without a value, which a
    // function that gives back a mesh cannot do. Hence the explicit returns of an empty mesh,
    // which let the caller go on to compare and report.
    Read read = ReadBytes(bytes);
    EXPECT_TRUE(read) << what << ": " << (read ? "" : read.failure().text);
    if (!read)
        return {};
    // A declined file is a successful read, so the check above does not catch it; without this one
    // the double dereference below would reach into an empty optional.
    EXPECT_TRUE(read->has_value()) << what << ": declined";
    if (!read->has_value())
        return {};
    const CompactScene& scene = **read;
    EXPECT_EQ(scene.meshes.size(), 1u) << what;
    EXPECT_EQ(scene.materials.size(), 1u) << what;
    EXPECT_EQ(scene.nodes.size(), 1u) << what;
    EXPECT_EQ(scene.nodes[0].meshes, std::vector<std::uint32_t>{0}) << what;
    return scene.meshes.empty() ? CompactMesh{} : scene.meshes[0];
}

std::string Header(const std::string& format, const std::string& lines) {
    return "ply\nformat " + format + " 1.0\n" + lines + "end_header\n";
}

// Three header lines, so they also move the line numbers of whatever follows by three. Uses wrap
// it in std::string first, since two character arrays cannot be joined with a plus.
const char kXyz[] = "property float x\nproperty float y\nproperty float z\n";

// Binary bodies, in either byte order.
class Binary {
  public:
    // True gives big-endian bodies, false little-endian ones. The flag must agree with the format
    // named in the header the body is appended to.
    explicit Binary(bool big) : big_(big) {}
    // Callers name T outright, because the type decides how many bytes are appended:
    // Put<std::uint8_t>(3) adds one byte, where a plain Put(3) would add the four of an int.
    template <class T>
    Binary& Put(T value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // The copy above is in the host's byte order, which is taken to be little-endian: just the
        // big-endian form is reversed. Put<std::uint16_t>(2) gives 02 00, or 00 02 when `big_` is
        // set.
        if (big_)
            std::reverse(raw, raw + sizeof(T));
        bytes.append(raw, sizeof(T));
        // Returning the object itself lets calls be chained, even on a temporary whose `bytes` are
        // then read in the same expression.
        return *this;
    }
    std::string bytes;

  private:
    bool big_;
};

// Comparing bits instead of values tells -0.0 from 0.0 and lets a NaN equal a NaN of the same
// pattern, neither of which the float comparison does. 1.0f, for example, gives 0x3f800000.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Values equal to the bit, or, with `ulps`, at most that many floats apart
// (the same sign, both finite); answers how many are not equal to the bit.
std::size_t ExpectSameBits(const TavoHost::CompactArray<float>& actual,
                           const TavoHost::CompactArray<float>& expected, const std::string& what,
                           std::uint32_t ulps = 0) {
    // Arrays of different sizes cannot be compared value by value, so the function reports the
    // mismatch and counts the whole of `actual` as differing.
    EXPECT_EQ(actual.size(), expected.size()) << what;
    if (actual.size() != expected.size())
        return actual.size();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const std::uint32_t a = BitsOf(actual[i]), b = BitsOf(expected[i]);
        if (a == b)
            continue;
        // Counted before the tolerance is looked at, so the result also includes values that are
        // close enough to pass.
        ++differing;
        // Below the normal range a float apart is a far greater share of
        // the value: there the bound is on the difference itself.
        const bool tiny = std::fabs(expected[i]) < std::numeric_limits<float>::min();
        // With `ulps` 0 this is false for whatever reaches it, so one differing bit fails.
        // Otherwise, for finite floats of one sign, the difference of the patterns is the number
        // of steps between them: 0x3f800000 and 0x3f800003 are 3 apart and pass with 8. Below the
        // normal range the bound is 2^-126 / 1024 = 2^-136, which is 8192 of the smallest steps of
        // 2^-149. The larger pattern is put first because the subtraction is unsigned.
        const bool close =
            ulps > 0 && (a >> 31) == (b >> 31) && std::isfinite(actual[i]) &&
            std::isfinite(expected[i]) &&
            (tiny ? std::fabs(actual[i] - expected[i]) < std::numeric_limits<float>::min() / 1024
                  : (a > b ? a - b : b - a) <= ulps);
        EXPECT_TRUE(close) << what << " value " << i << ": " << actual[i] << " against "
                           << expected[i];
    }
    return differing;
}

// One file and the mesh it must give. An empty array is an expectation too: the mesh must then
// have no such values.
struct FeatureCase {
    const char* what;
    std::string file;
    // Flat arrays, three floats a vertex for positions and normals, four for colours and two for
    // texture coordinates. Colours have their alpha even where the file has none; it is then
    // expected to be 1.
    std::vector<float> positions, normals, colours, textureCoordinates;
    // `faceSizes` stays empty when the faces share one size, and otherwise holds one entry for
    // each face, including those read before the sizes first differed.
    std::vector<std::uint32_t> indices, faceSizes;
    // Compared just where the mesh has corners and `faceSizes` is empty; for point clouds and
    // mixed sizes the number written in a case has no effect.
    std::uint32_t cornersPerFace;
};

// Builds the same two vertices and two faces in either byte order, so that one set of expected
// values serves both. A vertex takes 3 * 8 + 2 + 3 = 29 bytes, an odd size that leaves the second
// vertex's doubles unaligned in the body.
std::string TwoVertexBinary(bool big) {
    Binary body(big);
    body.Put<double>(1.5).Put<double>(-2).Put<double>(1e300);  // the last rounds to infinity
    // The int16 belongs to the property named `skipped` and must not reach the mesh. The three
    // bytes after it become 255 / 255 = 1, 51 / 255 and 0.
    body.Put<std::int16_t>(-7).Put<std::uint8_t>(255).Put<std::uint8_t>(51).Put<std::uint8_t>(0);
    // The negative zero must keep its sign, which the comparison by bits checks, and 0.1 must
    // become the float nearest to it.
    body.Put<double>(0.1).Put<double>(3).Put<double>(-0.0);
    body.Put<std::int16_t>(300).Put<std::uint8_t>(0).Put<std::uint8_t>(102).Put<std::uint8_t>(255);
    // A two-byte length followed by four-byte corners. The two faces give the corners 1, 0, 1 and
    // the sizes 2, 1.
    body.Put<std::uint16_t>(2).Put<std::uint32_t>(1).Put<std::uint32_t>(0);  // a line
    body.Put<std::uint16_t>(1).Put<std::uint32_t>(1);                        // a point
    const std::string format = big ? "binary_big_endian" : "binary_little_endian";
    // The header mixes two names for the same eight-byte type, double and float64, so the reader
    // must know both. The order and widths of these properties must follow the Put calls above
    // exactly.
    return Header(format,
                  "element vertex 2\nproperty double x\nproperty float64 y\nproperty double z\n"
                  "property int16 skipped\nproperty uchar red\nproperty uchar green\n"
                  "property uchar blue\n"
                  "element face 2\nproperty list ushort uint vertex_index\n") +
           body.bytes;
}

// The files the reader must accept, with what it must make of them. Two tests use the list: one
// reads each file and compares the arrays, the other has PlyHoldsExactly compare each file with
// its own scene, so a case added here is run through both.
std::vector<FeatureCase> FeatureCases() {
    const float inf = std::numeric_limits<float>::infinity();
    // Four corners of a unit square, shared by the cases whose faces, not their vertices, are what
    // is tested.
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // In the case of mixed polygons a face's line holds a quality, the corners and a second list.
    // "0.5 4 0 1 2 3 1 5" is quality 0.5, four corners 0 1 2 3 and one flag 5; "1 2 0 2 0" is
    // quality 1, the corners 0 2 and no flags. Reading a list's length wrongly would shift all
    // that follows on the line. In the case of text numbers, -1e-45 must become the negative float
    // nearest to zero, and -nan must keep its sign bit.
    std::vector<FeatureCase> cases = {
        {"text triangle with normals",
         Header("ascii", "element vertex 3\n" + std::string(kXyz) +
                             "property float nx\nproperty float ny\nproperty float nz\n"
                             "element face 1\nproperty list uchar int vertex_indices\n") +
             "0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 -1\n3 0 1 2\n",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 0, 1, 0, 0, 1, 0, 0, -1},
         {},
         {},
         {0, 1, 2},
         {},
         3},
        {"text numbers: shortest forms, exponents, signs, non-finite values",
         Header("ascii", "element vertex 2\n" + std::string(kXyz)) +
             "0.1 -1e-45 3.4028235e38\n+2 inf -nan\n",
         {0.1f, -1e-45f, 3.4028235e38f, 2, inf, -std::numeric_limits<float>::quiet_NaN()},
         {},
         {},
         {},
         {},
         {},
         3},
        {"text uchar colours without alpha, float colours with it",
         Header("ascii", "element vertex 2\n" + std::string(kXyz) +
                             "property uchar red\nproperty uchar green\nproperty uchar blue\n") +
             "0 0 0 255 0 51\n1 1 1 1 2 3\n",
         {0, 0, 0, 1, 1, 1},
         {},
         {1, 0, 51 / 255.0f, 1, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1},
         {},
         {},
         {},
         3},
        {"float colours with alpha",
         Header("ascii", "element vertex 1\n" + std::string(kXyz) +
                             "property float red\nproperty float green\nproperty float blue\n"
                             "property float alpha\n") +
             "0 0 0 0.5 0.25 2 0\n",
         {0, 0, 0},
         {},
         {0.5f, 0.25f, 2, 0},
         {},
         {},
         {},
         3},
        {"texture coordinates as u v",
         Header("ascii",
                "element vertex 1\n" + std::string(kXyz) + "property float u\nproperty float v\n") +
             "0 0 0 0.25 0.75\n",
         {0, 0, 0},
         {},
         {},
         {0.25f, 0.75f},
         {},
         {},
         3},
        {"texture coordinates as s t, before the position",
         Header("ascii",
                "element vertex 1\nproperty float s\nproperty float t\n" + std::string(kXyz)) +
             "0.25 0.75 1 2 3\n",
         {1, 2, 3},
         {},
         {},
         {0.25f, 0.75f},
         {},
         {},
         3},
        {"texture coordinates as texture_u texture_v",
         Header("ascii", "element vertex 1\n" + std::string(kXyz) +
                             "property float texture_u\nproperty float texture_v\n") +
             "0 0 0 1 0\n",
         {0, 0, 0},
         {},
         {},
         {1, 0},
         {},
         {},
         3},
        {"point cloud with comments, object information and blank body lines",
         "ply\ncomment made by hand\nformat ascii 1.0\nobj_info scanner 3\n"
         "element vertex 2\n" +
             std::string(kXyz) + "end_header\n\n0 0 0\n  \n1 2 3\n",
         {0, 0, 0, 1, 2, 3},
         {},
         {},
         {},
         {},
         {},
         3},
        {"polygons of mixed corners, any integer list types, other elements and lists skipped",
         Header(
             "ascii",
             "element vertex 4\n" + std::string(kXyz) +
                 "element edge 2\nproperty int a\nproperty list uchar int b\n"
                 "element face 3\nproperty float quality\nproperty list int8 int16 vertex_indices\n"
                 "property list uint uchar flags\n") +
             "0 0 0\n1 0 0\n1 1 0\n0 1 0\n7 2 9 9\n8 0\n"
             "0.5 4 0 1 2 3 1 5\n1 2 0 2 0\n0 1 3 2 1 1\n",
         square,
         {},
         {},
         {},
         {0, 1, 2, 3, 0, 2, 3},
         {4, 2, 1},
         3},
        {"faces before the vertices",
         Header("ascii",
                "element face 1\nproperty list uchar uint vertex_indices\n"
                "element vertex 4\n" +
                    std::string(kXyz)) +
             "4 3 2 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n",
         square,
         {},
         {},
         {},
         {3, 2, 1, 0},
         {},
         4},
        {"header with CR LF line ends, text body",
         "ply\r\nformat ascii 1.0\r\nelement vertex 1\r\nproperty float x\r\n"
         "property float y\r\nproperty float z\r\nend_header\r\n1 2 3\r\n",
         {1, 2, 3},
         {},
         {},
         {},
         {},
         {},
         3},
        {"binary body whose first byte is 0x0a after a CR LF header",
         [] {
             Binary body(false);
             // The value 10 is also the code of a line feed, and 13 that of a carriage return. The
             // header must therefore end at the first line feed after end_header: a reader that
             // skipped further line ends would eat x and y and read the floats from the wrong
             // place. The fourth property, w, is not part of the position.
             body.Put<std::uint8_t>(10).Put<std::uint8_t>(13).Put<float>(2).Put<float>(3);
             // Written out in full because Header ends its lines with a bare line feed.
             return std::string(
                        "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 1\r\n"
                        "property uchar x\r\nproperty uchar y\r\nproperty float z\r\n"
                        "property float w\r\nend_header\r\n") +
                    body.bytes;
         }(),
         {10, 13, 2},
         {},
         {},
         {},
         {},
         {},
         3},
    };
    {
        // Beside the corners, a face value and a list of no use, and an
        // element of lists before the faces: skipped, each of its size.
        Binary body(false);
        // Three vertices of twelve bytes, the points of the triangle expected below.
        body.Put<float>(0).Put<float>(0).Put<float>(0).Put<float>(1).Put<float>(0).Put<float>(0);
        body.Put<float>(0).Put<float>(1).Put<float>(0);
        // The edge element: a length of 2 and two shorts, five bytes that must be stepped over
        // before the face begins.
        body.Put<std::uint8_t>(2).Put<std::int16_t>(5).Put<std::int16_t>(6);
        // The quality takes eight bytes before the corner list, whose items are single bytes. The
        // corners run 2 1 0, so that an order changed on the way would show.
        body.Put<double>(0.5)
            .Put<std::uint8_t>(3)
            .Put<std::int8_t>(2)
            .Put<std::int8_t>(1)
            .Put<std::int8_t>(0);
        // The list after the corners has a four-byte length, unlike the others in this file, and
        // one float.
        body.Put<std::uint32_t>(1).Put<float>(9);
        cases.push_back(
            {"binary faces beside other values and lists",
             Header("binary_little_endian", "element vertex 3\n" + std::string(kXyz) +
                                                "element edge 1\nproperty list uchar short ends\n"
                                                "element face 1\nproperty double quality\n"
                                                "property list uchar char vertex_indices\n"
                                                "property list uint float weights\n") +
                 body.bytes,
             {0, 0, 0, 1, 0, 0, 0, 1, 0},
             {},
             {},
             {},
             {2, 1, 0},
             {},
             3});
    }
    {
        // Sizes that differ only after some faces: the faces before get
        // theirs too.
        Binary body(false);
        // Four vertices in a row along x, at 0, 1, 2 and 3, so that each can be told from the
        // others.
        for (int v = 0; v < 4; ++v)
            body.Put<float>(float(v)).Put<float>(0).Put<float>(0);
        body.Put<std::uint8_t>(3).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::int32_t>(2);
        body.Put<std::uint8_t>(3).Put<std::int32_t>(0).Put<std::int32_t>(2).Put<std::int32_t>(3);
        // Here the size changes from 3 to 4. From this face on one number no longer describes the
        // faces, and the two triangles already read must get entries of their own.
        body.Put<std::uint8_t>(4).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::int32_t>(2);
        body.Put<std::int32_t>(3);
        // Back to triangles after the quad: the sizes must go on being listed, and do not return
        // to one shared number.
        body.Put<std::uint8_t>(3).Put<std::int32_t>(3).Put<std::int32_t>(2).Put<std::int32_t>(1);
        const std::string faces = "element face 4\nproperty list uchar int vertex_indices\n";
        const std::vector<float> line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
        // The corners of the four faces on end, 3 + 3 + 4 + 3 = 13 of them; just the sizes {3, 3,
        // 4, 3} tell where one face stops.
        const std::vector<std::uint32_t> corners = {0, 1, 2, 0, 2, 3, 0, 1, 2, 3, 3, 2, 1};
        cases.push_back(
            {"binary triangles, then a quad, then a triangle",
             Header("binary_little_endian", "element vertex 4\n" + std::string(kXyz) + faces) +
                 body.bytes,
             line,
             {},
             {},
             {},
             corners,
             {3, 3, 4, 3},
             3});
        // The same mesh as text, held to the same vertices, corners and sizes, so that both forms
        // of the body agree on when sizes are listed.
        cases.push_back({"text triangles, then a quad, then a triangle",
                         Header("ascii", "element vertex 4\n" + std::string(kXyz) + faces) +
                             "0 0 0\n1 0 0\n2 0 0\n3 0 0\n3 0 1 2\n3 0 2 3\n4 0 1 2 3\n3 3 2 1\n",
                         line,
                         {},
                         {},
                         {},
                         corners,
                         {3, 3, 4, 3},
                         3});
    }
    {
        // Faces of one size other than three, a run of them before a face
        // of another size, and a file of them alone.
        Binary quads(false);
        for (int v = 0; v < 4; ++v)
            quads.Put<float>(float(v)).Put<float>(1).Put<float>(0);
        for (int f = 0; f < 3; ++f) {
            quads.Put<std::uint8_t>(4);
            // Face f starts at corner f and wraps round: face 1 is 1 2 3 0 and face 2 is 2 3 0 1.
            // No two quads are alike, so one read twice or left out would show in the corners.
            for (std::uint32_t c = 0; c < 4; ++c)
                quads.Put<std::uint32_t>((c + f) % 4);
        }
        // A copy taken before the triangle is added, which leaves `quads` a body of three faces
        // for the case that has them alone.
        Binary thenTriangle = quads;
        thenTriangle.Put<std::uint8_t>(3).Put<std::uint32_t>(3).Put<std::uint32_t>(2);
        thenTriangle.Put<std::uint32_t>(1);
        const std::vector<float> line = {0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0};
        const std::vector<std::uint32_t> corners = {0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1};
        std::vector<std::uint32_t> withTriangle = corners;
        withTriangle.insert(withTriangle.end(), {3, 2, 1});
        // The count goes into the header and must match the body it is joined to: 3 for `quads`, 4
        // for `thenTriangle`.
        const auto header = [](int faces) {
            return Header("binary_little_endian",
                          "element vertex 4\n" + std::string(kXyz) + "element face " +
                              std::to_string(faces) +
                              "\nproperty list uchar uint vertex_indices\n");
        };
        // Quads alone must give an empty size list and 4 corners a face; it is the one shared size
        // that counts, not that it is three.
        cases.push_back(
            {"binary quads alone", header(3) + quads.bytes, line, {}, {}, {}, corners, {}, 4});
        // Three quads followed by one triangle must give the sizes {4, 4, 4, 3}, the three equal
        // ones being filled in once the triangle is met.
        cases.push_back({"binary quads, then a triangle",
                         header(4) + thenTriangle.bytes,
                         line,
                         {},
                         {},
                         {},
                         withTriangle,
                         {4, 4, 4, 3},
                         4});
    }
    // The file ends with its header. That is a scene with one empty mesh to the reader, not a
    // failure; it is the loader that refuses such a file as holding no geometry.
    cases.push_back({"binary file of no vertices",
                     Header("binary_big_endian", "element vertex 0\n" + std::string(kXyz)),
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     3});
    // Both byte orders must give identical arrays. The third coordinate, 1e300, lies beyond the
    // largest float and is expected as infinity.
    for (const bool big : {false, true}) {
        cases.push_back({big ? "binary big-endian: doubles, skipped values, lists of ushort"
                             : "binary little-endian: doubles, skipped values, lists of ushort",
                         TwoVertexBinary(big),
                         {1.5f, -2, inf, 0.1f, 3, -0.0f},
                         {},
                         {1, 51 / 255.0f, 0, 1, 0, 102 / 255.0f, 1, 1},
                         {},
                         {1, 0, 1},
                         {2, 1},
                         3});
    }
    return cases;
}

TEST(PlyReader, ReadsEachFeature) {
    for (const FeatureCase& c : FeatureCases()) {
        const CompactMesh mesh = MeshOf(c.file, c.what);
        // No tolerance is given, so the values must match to the bit, the sign of zero and of NaN
        // included.
        ExpectSameBits(mesh.positions, c.positions, std::string(c.what) + ", positions");
        ExpectSameBits(mesh.normals, c.normals, std::string(c.what) + ", normals");
        ExpectSameBits(mesh.colours, c.colours, std::string(c.what) + ", colours");
        ExpectSameBits(mesh.textureCoordinates, c.textureCoordinates,
                       std::string(c.what) + ", texture coordinates");
        EXPECT_EQ(mesh.indices, c.indices) << c.what;
        EXPECT_EQ(mesh.faceSizes, c.faceSizes) << c.what;
        // The shared corner count means something just for a mesh that has faces, and just when
        // the sizes are not listed one by one.
        if (!mesh.indices.empty() && c.faceSizes.empty()) {
            EXPECT_EQ(mesh.cornersPerFace, c.cornersPerFace) << c.what;
        }
    }
}

// A file the reader must refuse and the whole text of the failure. The text is compared in full,
// so a changed wording in the reader needs the same change here.
struct ErrorCase {
    const char* what;
    std::string file;
    std::string text;
};

TEST(PlyReader, FailsWithWhatIsWrongAndWhere) {
    const std::string triangleHeader =
        Header("ascii", "element vertex 3\n" + std::string(kXyz) +
                            "element face 1\nproperty list uchar int vertex_indices\n");
    // This header is 169 bytes long, from which the byte offsets below follow. With 36 bytes of
    // vertices the face starts at byte 205, counted from 0; its length is one byte, so its corners
    // start at 206, 210 and 214, and the bad second corner is reported at 210.
    const std::string binaryTriangleHeader = Header(
        "binary_little_endian", "element vertex 3\n" + std::string(kXyz) +
                                    "element face 1\nproperty list uchar int vertex_indices\n");
    // Three vertices of three four-byte floats, all zero. The constructor with a count is needed
    // because a string literal would end at its first zero byte.
    const std::string threeVertices(36, '\0');
    // Faces and vertices are counted from 1 in "face 1 of 1" and "vertex 2 of 3", but a corner is
    // given as the file has it, from 0: with three vertices, 3 is the first number too large. The
    // two oversized counts meet different limits: 1000000000000 is past what a mesh can hold,
    // while 4000000000 still fits 32 bits and is refused against the size of the file. Both are
    // reported at the element's header line, before any of its values is read.
    const ErrorCase cases[] = {
        {"header without its end", "ply\nformat ascii 1.0\nelement vertex 1\n",
         "line 4: the file ends inside the header, before \"end_header\"."},
        {"the format's line cut short", "ply\nformat ascii",
         "line 2: the file ends inside the header, before \"end_header\"."},
        {"no format", "ply\nelement vertex 1\n" + std::string(kXyz) + "end_header\n1 2 3\n",
         "line 6: the header names no format."},
        {"a property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
         "line 3: a property comes before any element."},
        {"a count that is no number", Header("ascii", "element vertex many\n" + std::string(kXyz)),
         "line 3: the count of the element \"vertex\", \"many\", is not a whole number."},
        {"more vertices than the bytes can hold",
         Header("binary_little_endian", "element vertex 1000000000000\n" + std::string(kXyz)) +
             "abc",
         "line 3: the header announces 1000000000000 of the element \"vertex\", more than a mesh "
         "can hold."},
        {"more faces than the bytes can hold",
         Header("ascii", "element vertex 1\n" + std::string(kXyz) +
                             "element face 4000000000\nproperty list uchar int vertex_indices\n") +
             "1 2 3\n3 0 0 0\n",
         "line 7: the header announces 4000000000 of the element \"face\", more than the file's "
         "177 bytes can hold."},
        {"text corner beyond the vertices", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "line 13: face 1 of 1 names vertex 3, but there are 3."},
        {"text negative corner", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n",
         "line 13: face 1 of 1 names vertex -1, but there are 3."},
        {"text corner that is no integer", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1.0 2\n",
         "line 13: \"1.0\" in face 1 of 1 is not a vertex number."},
        {"text list length beyond its type", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n256 0 1 2\n",
         "line 13: the length of the list \"vertex_indices\" of face 1 of 1, \"256\", is not a "
         "count."},
        {"text list length that is no number", triangleHeader + "0 0 0\n1 0 0\n0 1 0\nx 0 1 2\n",
         "line 13: the length of the list \"vertex_indices\" of face 1 of 1, \"x\", is not a "
         "count."},
        {"text negative list length", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n-3 0 1 2\n",
         "line 13: the length of the list \"vertex_indices\" of face 1 of 1, \"-3\", is not a "
         "count."},
        {"text value with letters after its number",
         triangleHeader + "0 0 0\n1 0 1.5x\n0 1 0\n3 0 1 2\n",
         "line 11: \"1.5x\" is not a number of the type the property \"z\" has."},
        {"text face cut short", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1\n",
         "line 13: face 1 of 1 ends inside its property \"vertex_indices\"."},
        {"text vertex cut short", triangleHeader + "0 0 0\n1 0\n0 1 0\n3 0 1 2\n",
         "line 11: vertex 2 of 3 ends before its property \"z\"."},
        {"text value that is no number", triangleHeader + "0 0 0\n1 0 x\n0 1 0\n3 0 1 2\n",
         "line 11: \"x\" is not a number of the type the property \"z\" has."},
        {"text file ending before a face", triangleHeader + "0.000 0.000 0.000\n1 0 0\n0 1 0\n",
         "line 13: the file ends before face 1 of 1."},
        {"binary file ending inside the vertices", binaryTriangleHeader + std::string(20, '\0'),
         "line 3: the header announces 3 of the element \"vertex\", more than the file's 189 "
         "bytes can hold."},
        {"binary file ending inside a face", binaryTriangleHeader + threeVertices + "\x03",
         "byte 205: the file ends inside face 1 of 1."},
        {"binary corner beyond the vertices",
         binaryTriangleHeader + threeVertices +
             Binary(false)
                 .Put<std::uint8_t>(3)
                 .Put<std::int32_t>(0)
                 .Put<std::int32_t>(9)
                 .Put<std::int32_t>(1)
                 .bytes,
         "byte 210: face 1 of 1 names vertex 9, but there are 3."},
        {"binary negative list length",
         Header("binary_little_endian",
                "element vertex 3\n" + std::string(kXyz) +
                    "element face 1\nproperty list char int vertex_indices\n") +
             threeVertices + "\xff",
         "byte 204: the list \"vertex_indices\" of face 1 of 1 has -1 items."},
    };
    for (const ErrorCase& c : cases) {
        Read read = ReadBytes(c.file);
        // Stops the test here, since a read that succeeded has no failure whose text the next line
        // could compare.
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.failure().text, c.text) << c.what;
    }
}

// These files are not errors to the reader: it gives back no scene and no failure, and the loader
// then turns to Assimp. Many are valid PLY files whose meaning the reader does not settle itself.
TEST(PlyReader, DeclinesWhatItLeavesToTheLibrary) {
    // A vertex element of one vertex. Lines added straight after it are further properties of the
    // vertex, until the next element line.
    const std::string vertices = "element vertex 1\n" + std::string(kXyz);
    // Announces no faces, so the cases built on it must be declined for what the header says and
    // not for a face in the body. A property added after it belongs to the face.
    const std::string faces = "element face 0\nproperty list uchar int vertex_indices\n";
    // Some cases can be told from the header, others just from the body. "0 0 0 4" has one value
    // more than the properties and is declined, whereas a line with too few values is a failure in
    // the test above. Likewise a face of length 0 is declined, but one of length -3 fails.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"not a PLY file", "solid cube\nendsolid\n"},
        {"a header line of no keyword",
         "ply\nformat ascii 1.0\nCreated by hand\n" + vertices + "end_header\n0 0 0\n"},
        // The hostile tests' endless reader: the library never ends on it.
        {"a format line without its version", "ply\nformat ascii\n"},
        {"another version", "ply\nformat ascii 2.0\n" + vertices + "end_header\n0 0 0\n"},
        {"an unknown encoding", "ply\nformat binary 1.0\n" + vertices + "end_header\n0 0 0\n"},
        {"a texture file",
         Header("ascii", "comment TextureFile wood.png\n" + vertices) + "0 0 0\n"},
        {"two vertex elements", Header("ascii", vertices + vertices) + "0 0 0\n0 0 0\n"},
        {"triangle strips",
         Header("ascii", vertices + "element tristrips 1\nproperty list int int vertex_indices\n") +
             "0 0 0\n1 0\n"},
        {"materials",
         Header("ascii", vertices + "element material 1\nproperty float a\n") + "0 0 0\n1\n"},
        {"per-face colours",
         Header("ascii", vertices + faces + "property uchar red\n") + "0 0 0\n"},
        {"per-face texture coordinates",
         Header("ascii", vertices + faces + "property list uchar float texcoord\n") + "0 0 0\n"},
        {"faces without corners",
         Header("ascii", vertices + "element face 0\nproperty int a\n") + "0 0 0\n"},
        {"a face of no corners",
         Header("ascii", vertices + "element face 1\nproperty list uchar int vertex_indices\n") +
             "0 0 0\n0\n"},
        {"a list in the vertices",
         Header("ascii", vertices + "property list uchar int vertex_indices\n") + "0 0 0 0\n"},
        {"no position", Header("ascii", "element vertex 1\nproperty float x\n") + "0\n"},
        {"two of a normal's three parts",
         Header("ascii", vertices + "property float nx\nproperty float ny\n") + "0 0 0 0 0\n"},
        {"alpha without colour",
         Header("ascii", vertices + "property uchar alpha\n") + "0 0 0 1\n"},
        {"ushort colours",
         Header("ascii",
                vertices + "property ushort red\nproperty ushort green\nproperty ushort blue\n") +
             "0 0 0 1 1 1\n"},
        {"a property named twice", Header("ascii", vertices + "property float x\n") + "0 0 0 0\n"},
        {"names whose meaning is the library's",
         Header("ascii", vertices + "property uchar r\nproperty uchar g\nproperty uchar b\n") +
             "0 0 0 1 1 1\n"},
        {"a type of no name the format has",
         Header("ascii", vertices + "property int64 id\n") + "0 0 0 1\n"},
        {"more text values than properties", Header("ascii", vertices) + "0 0 0 4\n"},
        {"no vertex element", Header("ascii", "element point 1\nproperty float x\n") + "0\n"},
    };
    for (const auto& c : cases) {
        Read read = ReadBytes(c.file);
        // The outer result must hold, which sets a declined file apart from a broken one; the
        // inner optional must be empty.
        ASSERT_TRUE(read) << c.what << ": " << read.failure().text;
        EXPECT_FALSE(read->has_value()) << c.what;
    }
}

using TavoTest::StringSink;

float RandomFloat(std::mt19937& random) {
    // Any bit pattern but NaN's, whose payload the text form does not keep.
    while (true) {
        // The generator gives 32 bits at a time, which is one whole float. Infinities, both zeros
        // and values below the normal range can therefore occur. Fewer than one pattern in 250 is
        // a NaN, so the loop rarely goes round again.
        const std::uint32_t bits = random();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value))
            return value;
    }
}

// A scene of one mesh at the root with random values to every bit, triangles
// and, when `points`, no faces.
std::unique_ptr<aiScene> RandomScene(std::uint32_t seed, unsigned vertices, bool points) {
    // The seed fixes the values, so a failure can be repeated. The tests compare with the scene
    // itself and not with stored numbers, so it does not matter which drawn value lands in which
    // component.
    std::mt19937 random(seed);
    // The aiScene owns what is attached to it and frees it in its destructor. The arrays must
    // therefore come from new[] and the single objects from new, and no array may be shared
    // between two owners.
    auto scene = std::make_unique<aiScene>();
    auto* mesh = new aiMesh;
    mesh->mNumVertices = vertices;
    mesh->mVertices = new aiVector3D[vertices];
    mesh->mNormals = new aiVector3D[vertices];
    for (unsigned v = 0; v < vertices; ++v) {
        mesh->mVertices[v] =
            aiVector3D(RandomFloat(random), RandomFloat(random), RandomFloat(random));
        mesh->mNormals[v] =
            aiVector3D(RandomFloat(random), RandomFloat(random), RandomFloat(random));
    }
    if (!points) {
        // As many faces as vertices, which keeps one number in charge of the size of both parts of
        // the file.
        mesh->mNumFaces = vertices;
        mesh->mFaces = new aiFace[vertices];
        // Both ends of the range are included, hence the minus one. `vertices` must be at least 1
        // here, since 0 - 1 would wrap to the largest unsigned number.
        std::uniform_int_distribution<unsigned> corner(0, vertices - 1);
        for (unsigned f = 0; f < vertices; ++f) {
            // Corners are drawn independently, so a face can name one vertex twice and some
            // vertices are named by no face.
            mesh->mFaces[f].mNumIndices = 3;
            mesh->mFaces[f].mIndices =
                new unsigned[3]{corner(random), corner(random), corner(random)};
        }
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    } else {
        mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    scene->mNumMaterials = 1;
    // A material with default contents, there so that the mesh's material index 0 names something.
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

// Lays vectors out as x, y, z one after the other, the form of the compact mesh's arrays. With a
// count of 0 the pointer is not touched.
std::vector<float> Flat(const aiVector3D* vectors, unsigned count) {
    std::vector<float> values;
    for (unsigned v = 0; v < count; ++v)
        values.insert(values.end(), {vectors[v].x, vectors[v].y, vectors[v].z});
    return values;
}

// Runs the writer into memory, so the tests can read or cut the bytes without a file on disk.
std::string WrittenPly(const aiScene& scene, TavoHost::FileEncoding encoding) {
    StringSink sink;
    TavoHost::WritePly(scene, encoding, sink);
    return sink.bytes;
}

TEST(PlyReader, ReadsOurWritersFilesBackToTheBit) {
    for (const bool points : {false, true}) {
        for (const TavoHost::FileEncoding encoding :
             {TavoHost::FileEncoding::Binary, TavoHost::FileEncoding::Text}) {
            // Separate seeds give the point cloud and the triangles different values; both
            // encodings are written from the same scene.
            const std::unique_ptr<aiScene> scene = RandomScene(points ? 7 : 8, 2000, points);
            const std::string what =
                std::string(points ? "points" : "triangles") +
                (encoding == TavoHost::FileEncoding::Text ? ", text" : ", binary");
            const CompactMesh mesh = MeshOf(WrittenPly(*scene, encoding), what);
            const aiMesh& written = *scene->mMeshes[0];
            ExpectSameBits(mesh.positions, Flat(written.mVertices, written.mNumVertices),
                           what + ", positions");
            ExpectSameBits(mesh.normals, Flat(written.mNormals, written.mNumVertices),
                           what + ", normals");
            std::vector<std::uint32_t> corners;
            for (unsigned f = 0; f < written.mNumFaces; ++f) {
                // The fixed 3 holds because RandomScene makes nothing but triangles. For points
                // there are no faces, the loop does not run, and the mesh must have no corners
                // either.
                corners.insert(corners.end(), written.mFaces[f].mIndices,
                               written.mFaces[f].mIndices + 3);
            }
            EXPECT_EQ(mesh.indices, corners) << what;
            // Triangles alone share one size, so it must not be listed for each face.
            EXPECT_TRUE(mesh.faceSizes.empty()) << what;
        }
    }
}

// Makes the smallest change a stored float can have: 1.0f, 0x3f800000, becomes 0x3f800001.
// Infinity becomes a NaN this way, which is still a different pattern and so still a change the
// comparison must see.
void FlipLastBit(float& value) {
    std::uint32_t bits = BitsOf(value) ^ 1u;
    std::memcpy(&value, &bits, sizeof bits);
}

// Runs the comparison under test on bytes in memory, with the same empty second part as ReadBytes.
bool HoldsExactly(const std::string& bytes, const CompactScene& expected) {
    return TavoHost::PlyHoldsExactly(TavoHost::ReadSource{bytes, {}}, expected);
}

// The comparison that reads a file a block at a time: true of the scene the
// reader reads from it, false of that scene with anything changed, and of
// the file cut short.
TEST(PlyReader, HoldsExactlyTheSceneItReadsAndNoOther) {
    // Every feature, and files of more vertices and faces than one block.
    std::vector<std::pair<std::string, std::string>> files;
    for (const FeatureCase& c : FeatureCases())
        files.emplace_back(c.what, c.file);
    // Colours of no vertices: arrays the read leaves empty.
    files.emplace_back(
        "no vertices, with colours",
        Header("binary_little_endian",
               "element vertex 0\n" + std::string(kXyz) +
                   "property uchar red\nproperty uchar green\nproperty uchar blue\n"));
    for (const bool points : {false, true}) {
        // 70000 vertices and, for the mesh, as many faces. The first change below needs more than
        // 65540 vertices, and the other files are too small for it.
        const std::unique_ptr<aiScene> scene = RandomScene(points ? 11 : 12, 70000, points);
        files.emplace_back(points ? "points, binary" : "triangles, binary",
                           WrittenPly(*scene, TavoHost::FileEncoding::Binary));
        files.emplace_back(points ? "points, text" : "triangles, text",
                           WrittenPly(*scene, TavoHost::FileEncoding::Text));
    }
    const struct {
        // More than a label: the loop below searches this text for words such as "corner" or
        // "colours" to decide which meshes a change applies to. Rewording one can make its change
        // run where it alters nothing, or be skipped where it should run.
        const char* what;
        void (*change)(CompactScene&);
    } changes[] = {
        {"a position's last bit in the second block",
         [](CompactScene& s) { FlipLastBit(s.meshes[0].positions[3 * 65540 + 1]); }},
        {"the last position's last bit",
         [](CompactScene& s) { FlipLastBit(s.meshes[0].positions.back()); }},
        {"the last normal's last bit",
         [](CompactScene& s) { FlipLastBit(s.meshes[0].normals.back()); }},
        {"the last corner",
         [](CompactScene& s) {
             // Picks a number that surely differs from the present one: 0 becomes 1, anything else
             // becomes 0.
             s.meshes[0].indices.back() = s.meshes[0].indices.back() == 0 ? 1 : 0;
         }},
        {"a face's corner count",
         [](CompactScene& s) {
             // A shared size is first written out as a list, so that one face can be given another
             // size than the rest.
             CompactMesh& mesh = s.meshes[0];
             if (mesh.faceSizes.empty())
                 mesh.faceSizes.assign(mesh.FaceCount(), mesh.cornersPerFace);
             // The size and the corner grow together, so the sizes still add up: two triangles
             // become sizes {3, 4} with 7 corners. The changed scene is then well formed and
             // differs from the file just in its last face.
             mesh.faceSizes.back() += 1;
             mesh.indices.push_back(0);
         }},
        {"no normals", [](CompactScene& s) { s.meshes[0].normals.clear(); }},
        {"colours",
         [](CompactScene& s) { s.meshes[0].colours.assign(s.meshes[0].VertexCount() * 4, 1); }},
        {"a vertex more",
         [](CompactScene& s) {
             // Normals grow along with the positions where the mesh has them, which keeps one for
             // each vertex.
             CompactMesh& mesh = s.meshes[0];
             mesh.positions.insert(mesh.positions.end(), {0, 0, 0});
             if (!mesh.normals.empty())
                 mesh.normals.insert(mesh.normals.end(), {0, 0, 1});
         }},
        {"the root moved", [](CompactScene& s) { s.nodes[0].transform[3] = 1; }},
        {"under a child that moves it",
         [](CompactScene& s) {
             // Moves the mesh from the root to a new child by swapping with the child's empty
             // list, so the mesh is still placed once. What differs from the file is then the
             // child's shift alone.
             TavoHost::CompactNode child;
             child.parent = 0;
             child.transform[7] = 2;
             child.meshes.swap(s.nodes[0].meshes);
             s.nodes.push_back(child);
         }},
        {"placed twice", [](CompactScene& s) { s.nodes[0].meshes.push_back(0); }},
        {"a second mesh",
         [](CompactScene& s) {
             // The copy is equal to the first mesh and also placed at the root, so it is the
             // number of meshes, not their contents, that must make the comparison fail.
             s.meshes.push_back(s.meshes[0]);
             s.nodes[0].meshes.push_back(1);
         }},
    };
    for (const auto& [what, bytes] : files) {
        Read read = ReadBytes(bytes);
        ASSERT_TRUE(read) << what;
        if (!read->has_value())
            continue;  // declined: nothing to compare with
        const CompactScene& scene = **read;
        const CompactMesh& mesh = scene.meshes[0];
        // The baseline for all that follows: without it, a comparison that always answered false
        // would pass the checks on changed scenes.
        EXPECT_TRUE(HoldsExactly(bytes, scene)) << what;
        // The same mesh under a node of its own that does not move it, as an
        // OBJ model's object is.
        CompactScene nested = scene;
        // The child goes in after the root it names as parent, the order the conversion to an
        // aiScene demands as well. The root keeps no meshes after the swap.
        TavoHost::CompactNode child;
        child.parent = 0;
        child.meshes.swap(nested.nodes[0].meshes);
        nested.nodes.push_back(child);
        EXPECT_TRUE(HoldsExactly(bytes, nested)) << what;
        // A binary file loses one byte, a text file three. From a last line "1 2 3" with a line
        // feed the cut takes the space, the 3 and the line feed; with CR LF it takes the 3 and
        // both line end characters. Either way a value is gone, not just the line end. In a binary
        // file of no vertices the lost byte is the end of the header itself.
        const bool text = bytes.find("format ascii") != std::string::npos;
        // A text file's last line end may go; its last value may not.
        EXPECT_FALSE(HoldsExactly(bytes.substr(0, bytes.size() - (text ? 3 : 1)), scene)) << what;
        for (const auto& change : changes) {
            // A change that needs what the mesh does not have is no change.
            const bool large = mesh.VertexCount() > 65540;
            // The words are looked for in the change's own text. "corner" covers both the last
            // corner and the face's corner count, and "position's" both changes of a position.
            // Colours are skipped where the mesh has some already, and where it has no vertices,
            // since four values for each of none would leave the array empty as before.
            if ((std::strstr(change.what, "second block") != nullptr && !large) ||
                (std::strstr(change.what, "position's") != nullptr && mesh.positions.empty()) ||
                (std::strstr(change.what, "normal's") != nullptr && mesh.normals.empty()) ||
                (std::strstr(change.what, "corner") != nullptr && mesh.indices.empty()) ||
                (std::strstr(change.what, "no normals") != nullptr && mesh.normals.empty()) ||
                (std::strstr(change.what, "colours") != nullptr &&
                 (!mesh.colours.empty() || mesh.positions.empty()))) {
                continue;
            }
            // A fresh copy for each change, so that they do not add up and hide which one went
            // unnoticed.
            CompactScene changed = scene;
            change.change(changed);
            EXPECT_FALSE(HoldsExactly(bytes, changed)) << what << ": " << change.what;
        }
    }
}

// The process number in the name keeps test programs running side by side out of each other's
// folder. Within one process the tests share the folder, and creating it again when it exists is
// no error. Callers remove it at their end.
fs::path TemporaryFolder() {
    fs::path folder = fs::temp_directory_path() / ("ply-reader." + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// The stream is a temporary and closes at the end of the statement, so the file is complete before
// anything reads it. Binary mode keeps line ends and bodies as they are.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A property is told apart by its key, semantic and index together, since textures of several
// kinds share one key. The material's name, for example, gives "?mat.name/0/0".
std::string Key(const aiMaterialProperty& property) {
    return std::string(property.mKey.C_Str()) + "/" + std::to_string(property.mSemantic) + "/" +
           std::to_string(property.mIndex);
}

// Our scene, made into the library's, against the library's own scene of
// the same file: everything the core takes from it, value by value; the
// vectors within `ulps` (the library's text numbers are not always the
// nearest float). `differing` counts the values not equal to the bit.
void ExpectSameScene(const aiScene& ours, const aiScene& library, const std::string& what,
                     std::uint32_t ulps, std::size_t& differing) {
    // ASSERT needs a function that returns nothing, which is why the count comes back through
    // `differing`. A failed ASSERT leaves this function alone; the caller goes on to its next
    // file.
    EXPECT_EQ(ours.mFlags, library.mFlags) << what;
    ASSERT_EQ(ours.mNumMeshes, library.mNumMeshes) << what;
    for (unsigned m = 0; m < ours.mNumMeshes; ++m) {
        const aiMesh& a = *ours.mMeshes[m];
        const aiMesh& b = *library.mMeshes[m];
        EXPECT_STREQ(a.mName.C_Str(), b.mName.C_Str()) << what;
        EXPECT_EQ(a.mPrimitiveTypes, b.mPrimitiveTypes) << what;
        EXPECT_EQ(a.mMaterialIndex, b.mMaterialIndex) << what;
        // The loops below index both meshes by the count of the first, so unequal counts must stop
        // here.
        ASSERT_EQ(a.mNumVertices, b.mNumVertices) << what;
        differing += ExpectSameBits(Flat(a.mVertices, a.mNumVertices),
                                    Flat(b.mVertices, b.mNumVertices), what + ", positions", ulps);
        ASSERT_EQ(a.HasNormals(), b.HasNormals()) << what;
        // Reached when both have normals or neither has, so testing one of them is enough.
        if (a.HasNormals()) {
            differing += ExpectSameBits(Flat(a.mNormals, a.mNumVertices),
                                        Flat(b.mNormals, b.mNumVertices), what + ", normals", ulps);
        }
        ASSERT_EQ(a.HasVertexColors(0), b.HasVertexColors(0)) << what;
        // The comparison covers the first set of colours, so a second one in the library's mesh
        // would otherwise pass unseen. The same holds for texture coordinates further down.
        EXPECT_FALSE(b.HasVertexColors(1)) << what;
        if (a.HasVertexColors(0)) {
            std::vector<float> ca, cb;
            for (unsigned v = 0; v < a.mNumVertices; ++v) {
                const aiColor4D &x = a.mColors[0][v], &y = b.mColors[0][v];
                ca.insert(ca.end(), {x.r, x.g, x.b, x.a});
                cb.insert(cb.end(), {y.r, y.g, y.b, y.a});
            }
            differing += ExpectSameBits(ca, cb, what + ", colours", ulps);
        }
        ASSERT_EQ(a.HasTextureCoords(0), b.HasTextureCoords(0)) << what;
        EXPECT_FALSE(b.HasTextureCoords(1)) << what;
        if (a.HasTextureCoords(0)) {
            // The component count is compared apart, because Flat takes x, y and z of the
            // coordinates whatever that count says.
            EXPECT_EQ(a.mNumUVComponents[0], b.mNumUVComponents[0]) << what;
            differing +=
                ExpectSameBits(Flat(a.mTextureCoords[0], a.mNumVertices),
                               Flat(b.mTextureCoords[0], b.mNumVertices), what + ", uv", ulps);
        }
        ASSERT_EQ(a.mNumFaces, b.mNumFaces) << what;
        for (unsigned f = 0; f < a.mNumFaces; ++f) {
            // Comparing the corners as whole vectors checks their number and their order at once.
            const aiFace &x = a.mFaces[f], &y = b.mFaces[f];
            ASSERT_EQ(std::vector<unsigned>(x.mIndices, x.mIndices + x.mNumIndices),
                      std::vector<unsigned>(y.mIndices, y.mIndices + y.mNumIndices))
                << what << ", face " << f;
        }
    }
    ASSERT_EQ(ours.mNumMaterials, library.mNumMaterials) << what;
    for (unsigned i = 0; i < ours.mNumMaterials; ++i) {
        const aiMaterial &a = *ours.mMaterials[i], &b = *library.mMaterials[i];
        ASSERT_EQ(a.mNumProperties, b.mNumProperties) << what;
        // Properties are compared by position, so the conversion must add them in the library's
        // order and not merely add the same ones.
        for (unsigned p = 0; p < a.mNumProperties; ++p) {
            const aiMaterialProperty &x = *a.mProperties[p], &y = *b.mProperties[p];
            EXPECT_EQ(Key(x), Key(y)) << what;
            EXPECT_EQ(x.mType, y.mType) << what << " " << Key(y);
            // The raw bytes are compared, with the length given, because the data can hold zero
            // bytes at which a C string would stop.
            EXPECT_EQ(std::string(x.mData, x.mDataLength), std::string(y.mData, y.mDataLength))
                << what << " " << Key(y);
        }
    }
    // Looks at the root itself: its name, transform and meshes, and how many children it has. The
    // children are not walked.
    const aiNode &a = *ours.mRootNode, &b = *library.mRootNode;
    EXPECT_STREQ(a.mName.C_Str(), b.mName.C_Str()) << what;
    EXPECT_EQ(a.mNumChildren, b.mNumChildren) << what;
    EXPECT_TRUE(a.mTransformation == b.mTransformation) << what;
    EXPECT_EQ(std::vector<unsigned>(a.mMeshes, a.mMeshes + a.mNumMeshes),
              std::vector<unsigned>(b.mMeshes, b.mMeshes + b.mNumMeshes))
        << what;
}

// Every corpus file of the format and files of our writer: what our reader
// and the conversion make of it is what the library's reader makes.
TEST(PlyReader, MakesWhatTheLibrarysReaderMakesOfEveryFile) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(TAVO_TEST_MODELS)) {
        std::string extension = entry.path().extension().string();
        // The cast is needed because std::tolower is undefined for negative values, which a plain
        // char can have.
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Empty files are left out of the corpus, whatever the case of their extension.
        if (extension == ".ply" && fs::file_size(entry.path()) > 0)
            files.push_back(entry.path());
    }
    // Guards against a corpus that is missing files, with which the test would pass while
    // comparing next to nothing.
    ASSERT_GE(files.size(), 8u);
    const fs::path folder = TemporaryFolder();
    // Three seeds, two shapes and two encodings add twelve files to the corpus.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        for (const bool points : {false, true}) {
            for (const TavoHost::FileEncoding encoding :
                 {TavoHost::FileEncoding::Binary, TavoHost::FileEncoding::Text}) {
                const fs::path path =
                    folder /
                    ("random-" + std::to_string(seed) + (points ? "-points" : "-mesh") +
                     (encoding == TavoHost::FileEncoding::Text ? "-text" : "-binary") + ".ply");
                // On disk rather than in memory, because the library's importer is given a path
                // below. The "-mesh" in the name is looked for further down to tell which files
                // must give a warning.
                WriteFile(path, WrittenPly(*RandomScene(seed, 500, points), encoding));
                files.push_back(path);
            }
        }
    }
    std::set<std::string> declined;
    for (const fs::path& path : files) {
        const std::string what = path.filename().string();
        TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        ASSERT_TRUE(file) << what;
        // Here the source has the file's folder as well as its bytes, unlike the reads from
        // memory.
        Read read = TavoHost::ReadPly(TavoHost::ReadSource{file->Bytes(), path.parent_path()});
        if (what == "pond.0.ply") {
            // Its body is 69 bytes shorter than its header says (as if line
            // ends had been converted in it); the library reads on, and its
            // last vertices are noise.
            ASSERT_FALSE(read) << what;
            EXPECT_EQ(read.failure().text,
                      "line 3: the header announces 70051 of the element \"vertex\", more than "
                      "the file's 2171788 bytes can hold.");
            continue;
        }
        ASSERT_TRUE(read) << what << ": " << read.failure().text;
        if (!read->has_value()) {
            // Collected and not failed at once, so that the whole set can be compared at the end.
            declined.insert(what);
            continue;
        }
        std::vector<std::string> warnings;
        // The scene is moved out of `read`, which must not be used for its contents after this.
        TavoHost::Expected<std::unique_ptr<aiScene>> ours =
            TavoHost::LibrarySceneFromCompact(std::move(**read), "ply", warnings);
        ASSERT_TRUE(ours) << what << ": " << ours.failure().text;
        // Random corners leave vertices no face names, of which the
        // validation warns.
        const bool randomMesh = what.find("-mesh-") != std::string::npos;
        // One warning for the file, however many vertices are unused. With 500 vertices and 1500
        // random corners about one vertex in twenty, some 25, is named by no face, so the warning
        // is sure to come in practice.
        EXPECT_EQ(warnings.size(), randomMesh ? 1u : 0u) << what;
        // Without the validation step, which refuses the library's own
        // point clouds: the loader gives them a face while it runs.
        Assimp::Importer importer;
        // The importer owns the scene it returns, so it has to live until the comparison is done.
        const aiScene* library = importer.ReadFile(path.string(), 0);
        ASSERT_NE(library, nullptr) << what << ": " << importer.GetErrorString();
        // Our text numbers are the nearest floats (our writer's files read
        // back to the bit above); the library's are at times a few floats
        // away, and further below the normal range.
        const bool text = file->Bytes().find("format ascii") != std::string_view::npos;
        std::size_t differing = 0;
        // Binary values must agree to the bit; just text gets the tolerance of 8 floats.
        ExpectSameScene(**ours, *library, what, text ? 8 : 0, differing);
        // Differences within the tolerance are printed, not failed, so that their number can be
        // followed from run to run.
        if (differing > 0) {
            std::printf("%s: %zu values not the library's to the bit\n", what.c_str(), differing);
        }
    }
    // Wuson.ply has a header line of no keyword; issue623.ply announces a
    // list in each vertex that its lines do not hold, which the library
    // skips with a warning.
    EXPECT_EQ(declined, (std::set<std::string>{"Wuson.ply", "issue623.ply"}));
    fs::remove_all(folder);
}

// The loader takes our reader's scene, the library's when it declines, and
// gives our reader's failure as a read error of the file.
TEST(PlyReader, IsTheLoadersReaderOfItsFormat) {
    // The reader is found under the upper-case name too.
    ASSERT_TRUE(TavoHost::FindOwnReader("PLY"));
    const fs::path folder = TemporaryFolder();
    const std::string triangleHeader =
        Header("ascii", "element vertex 4\n" + std::string(kXyz) +
                            "element face 1\nproperty list uchar int vertex_indices\n");

    // Vertex 3, at 5 5 5, is named by no face. It must be kept, as the count of 4 shows, and be
    // the cause of a warning and not of a failure.
    WriteFile(folder / "unused.ply", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n5 5 5\n3 0 1 2\n");
    TavoHost::LoadedScene unused = TavoHost::ReadSceneHere(folder / "unused.ply", "unused.ply");
    ASSERT_TRUE(unused.scene);
    EXPECT_TRUE(unused.readByOwnReader);
    EXPECT_EQ((*unused.scene)->mMeshes[0]->mNumVertices, 4u);
    EXPECT_EQ(unused.warnings,
              std::vector<std::string>{"Validation warning: There are unreferenced vertices"});

    // Corner 4 is one past the last of the four vertices. The reader's text must come through
    // unchanged, with the loader adding the name it was given in front and a full stop being
    // already there.
    WriteFile(folder / "bad.ply", triangleHeader + "0 0 0\n1 0 0\n0 1 0\n5 5 5\n3 0 1 4\n");
    TavoHost::LoadedScene bad = TavoHost::ReadSceneHere(folder / "bad.ply", "bad.ply");
    ASSERT_FALSE(bad.scene);
    EXPECT_EQ(bad.scene.failure().text,
              "Cannot read \"bad.ply\": line 14: face 1 of 1 names vertex 4, but there "
              "are 4.");

    // The reader accepts a file of no vertices; the refusal, with its different text, comes from
    // the loader.
    WriteFile(folder / "nothing.ply", Header("ascii", "element vertex 0\n" + std::string(kXyz)));
    TavoHost::LoadedScene nothing = TavoHost::ReadSceneHere(folder / "nothing.ply", "nothing.ply");
    ASSERT_FALSE(nothing.scene);
    EXPECT_EQ(nothing.scene.failure().text, "The file \"nothing.ply\" holds no geometry.");

    // Declined: the library reads it, not our reader.
    WriteFile(folder / "declined.ply",
              Header("ascii", "element vertex 2\n" + std::string(kXyz) + "property int64 id\n") +
                  "0 0 0 1\n1 1 1 2\n");
    TavoHost::LoadedScene declined = TavoHost::ReadSceneHere(folder / "declined.ply", "d.ply");
    EXPECT_FALSE(declined.readByOwnReader);
    // A point cloud from the corpus must come through with no faces added to it and without
    // warnings.
    TavoHost::LoadedScene points =
        TavoHost::ReadSceneHere(fs::path(TAVO_TEST_MODELS) / "PLY" / "points.ply", "points.ply");
    ASSERT_TRUE(points.scene) << points.scene.failure().text;
    EXPECT_EQ((*points.scene)->mMeshes[0]->mNumFaces, 0u);
    EXPECT_TRUE(points.warnings.empty());
    fs::remove_all(folder);
}

// The conversion refuses a scene the library's validation would refuse.
TEST(LibrarySceneFromCompact, RefusesWhatTheValidationRefuses) {
    // The smallest scene the conversion accepts: one triangle, one material and a root that places
    // the mesh. Each case below spoils a copy of it in one respect.
    CompactScene good;
    good.meshes.resize(1);
    good.meshes[0].positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    good.meshes[0].indices = {0, 1, 2};
    good.materials.resize(1);
    good.nodes.resize(1);
    good.nodes[0].meshes = {0};
    const struct {
        const char* what;
        // Changes the scene in place. The lambdas capture nothing, which is what lets them convert
        // to a plain function pointer.
        void (*spoil)(CompactScene&);
        const char* text;
    } cases[] = {
        {"a corner beyond the vertices", [](CompactScene& s) { s.meshes[0].indices[2] = 3; },
         "mesh 0: a face names vertex 3, but there are 3"},
        {"a face of no corners",
         [](CompactScene& s) {
             // The sizes 3 + 0 still add up to the three corners, so it must be the empty face
             // that is refused, not the sum.
             s.meshes[0].faceSizes = {3, 0};
         },
         "mesh 0: a face has no corners"},
        {"sizes that miss corners", [](CompactScene& s) { s.meshes[0].faceSizes = {2}; },
         "mesh 0: its face sizes do not add up to its corners"},
        {"normals of too few vertices",
         [](CompactScene& s) {
             // One normal of three floats for three vertices, where nine floats are needed.
             s.meshes[0].normals = {0, 0, 1};
         },
         "mesh 0: its normals are not one per vertex"},
        {"a material that is not there", [](CompactScene& s) { s.meshes[0].material = 1; },
         "mesh 0: it names a material that does not exist"},
        {"a node before its parent",
         [](CompactScene& s) {
             // Node 1 hangs under node 2 and node 2 under the root: a proper tree without a cycle,
             // wrong just in that a child stands before its parent.
             s.nodes.resize(3);
             s.nodes[1].parent = 2;
             s.nodes[2].parent = 0;
         },
         "node 1 comes before its parent"},
        {"a node naming a mesh that is not there", [](CompactScene& s) { s.nodes[0].meshes = {1}; },
         "node 0 names a mesh that does not exist"},
        {"no material", [](CompactScene& s) { s.materials.clear(); }, "it has no material"},
    };
    for (const auto& c : cases) {
        // The conversion takes the scene over, so each case spoils and gives away its own copy.
        CompactScene spoilt = good;
        c.spoil(spoilt);
        std::vector<std::string> warnings;
        TavoHost::Expected<std::unique_ptr<aiScene>> made =
            TavoHost::LibrarySceneFromCompact(std::move(spoilt), "ply", warnings);
        ASSERT_FALSE(made) << c.what;
        EXPECT_EQ(made.failure().text,
                  std::string("the reader's scene is malformed: ") + c.text + ".")
            << c.what;
    }
    // The unspoilt scene must pass, which shows that each refusal above comes from the one thing
    // its case changed.
    std::vector<std::string> warnings;
    TavoHost::Expected<std::unique_ptr<aiScene>> made =
        TavoHost::LibrarySceneFromCompact(good, "ply", warnings);
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)->mMeshes[0]->mPrimitiveTypes, unsigned(aiPrimitiveType_TRIANGLE));
}

// A tree of nodes with their transforms, meshes of each primitive kind and a
// named material with a base colour and a texture, as the library holds them.
TEST(LibrarySceneFromCompact, KeepsTheNodeTreeAndTheMaterial) {
    CompactScene scene;
    scene.meshes.resize(2);
    scene.meshes[0].name = "lines and points";
    // Five vertices, matched by five pairs of texture coordinates below; the fifth is named by the
    // last face alone.
    scene.meshes[0].positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    scene.meshes[0].textureCoordinates = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f};
    scene.meshes[0].indices = {0, 1, 2, 3, 0, 1, 2, 4};
    scene.meshes[0].faceSizes = {2, 1, 1, 4};
    // A mesh without faces, which the conversion must mark as points although it makes no face for
    // them.
    scene.meshes[1].positions = {0, 0, 0};
    scene.meshes[1].material = 1;
    scene.materials.resize(2);
    scene.materials[1].name = "paint";
    scene.materials[1].baseColour = {0.5f, 0.25f, 1, 0.75f};
    scene.materials[1].hasBaseColour = true;
    scene.materials[1].baseColourTexture = "wood.png";
    scene.nodes.resize(3);
    scene.nodes[0].name = "root";
    scene.nodes[1].name = "moved";
    scene.nodes[1].parent = 0;
    scene.nodes[1].transform[3] = 5;  // x += 5
    scene.nodes[1].meshes = {0, 1};
    scene.nodes[2].name = "inner";
    scene.nodes[2].parent = 1;
    // Mesh 1 is placed by node 1 as well, so a mesh named by two nodes must stay one mesh and keep
    // both placements.
    scene.nodes[2].meshes = {1};
    std::vector<std::string> warnings;
    TavoHost::Expected<std::unique_ptr<aiScene>> made =
        TavoHost::LibrarySceneFromCompact(scene, "gltf", warnings);
    ASSERT_TRUE(made) << made.failure().text;
    const aiScene& s = **made;
    // The kinds of the faces are joined into one set of flags. The face of four corners counts as
    // a polygon, and no triangle flag may be set, since no face has three.
    EXPECT_EQ(s.mMeshes[0]->mPrimitiveTypes,
              unsigned(aiPrimitiveType_LINE | aiPrimitiveType_POINT | aiPrimitiveType_POLYGON));
    EXPECT_STREQ(s.mMeshes[0]->mName.C_Str(), "lines and points");
    EXPECT_EQ(s.mMeshes[0]->mNumUVComponents[0], 2u);
    // The library keeps three components for a texture coordinate, so the third must be filled
    // with 0 and the count above must say that two are in use.
    EXPECT_EQ(s.mMeshes[0]->mTextureCoords[0][4], aiVector3D(0.5f, 0.5f, 0));
    EXPECT_EQ(s.mMeshes[0]->mFaces[3].mNumIndices, 4u);
    EXPECT_EQ(s.mMeshes[0]->mFaces[3].mIndices[3], 4u);
    EXPECT_EQ(s.mMeshes[1]->mNumFaces, 0u);
    EXPECT_EQ(s.mMeshes[1]->mPrimitiveTypes, unsigned(aiPrimitiveType_POINT));
    EXPECT_EQ(warnings, std::vector<std::string>{});

    const aiMaterial& paint = *s.mMaterials[1];
    aiString name, texture;
    aiColor4D diffuse, base;
    float opacity = 0;
    EXPECT_EQ(paint.Get(AI_MATKEY_NAME, name), AI_SUCCESS);
    EXPECT_STREQ(name.C_Str(), "paint");
    EXPECT_EQ(paint.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), AI_SUCCESS);
    // The alpha of 0.75 is taken apart: the diffuse colour has alpha 1 and the 0.75 becomes the
    // opacity, while the base colour keeps all four values as given.
    EXPECT_EQ(diffuse, aiColor4D(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(paint.Get(AI_MATKEY_OPACITY, opacity), AI_SUCCESS);
    EXPECT_EQ(opacity, 0.75f);
    EXPECT_EQ(paint.Get(AI_MATKEY_BASE_COLOR, base), AI_SUCCESS);
    EXPECT_EQ(base, aiColor4D(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(paint.GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
    EXPECT_STREQ(texture.C_Str(), "wood.png");
    // The first material was given no name, and must have no name property at all instead of an
    // empty one.
    EXPECT_EQ(s.mMaterials[0]->Get(AI_MATKEY_NAME, name), AI_FAILURE);

    const aiNode& root = *s.mRootNode;
    EXPECT_STREQ(root.mName.C_Str(), "root");
    ASSERT_EQ(root.mNumChildren, 1u);
    const aiNode& moved = *root.mChildren[0];
    // The link back to the parent must be set as well as the list of children, since the two are
    // separate fields in an aiNode.
    EXPECT_EQ(moved.mParent, &root);
    // Index 3 of the compact transform must land in a4, the x shift of the library's matrix, whose
    // translation is in the last column.
    EXPECT_EQ(moved.mTransformation.a4, 5.0f);
    EXPECT_EQ(moved.mNumMeshes, 2u);
    ASSERT_EQ(moved.mNumChildren, 1u);
    EXPECT_STREQ(moved.mChildren[0]->mName.C_Str(), "inner");
    EXPECT_EQ(moved.mChildren[0]->mMeshes[0], 1u);
}

}  // namespace
