#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "DocumentStats.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

const char kModels[] = "/usr/share/assimp/models/";

struct ExpectedMesh {
    unsigned long long vertices;
    unsigned long long faces;
    const char* kinds;  // the kinds of its faces, as `assimp info` names them
};

struct ExpectedFile {
    const char* file;  // under kModels
    unsigned long long meshes;
    unsigned long long vertices;
    unsigned long long faces;
    unsigned long long materials;
    unsigned long long nodes;
    std::array<double, 3> min;
    std::array<double, 3> max;
    std::vector<ExpectedMesh> perMesh;
    std::vector<std::string> materialNames;  // its "Named Materials"
};

void PrintTo(const ExpectedFile& expected, std::ostream* out) {
    *out << expected.file;
}

// Taken with `assimp info FILE -r` (Debian's assimp-utils): "-r" reads the
// file without post-processing, as the core does; without it the tool joins
// identical vertices, splits meshes by kind of face and drops unused
// materials, and so describes another scene than the one the document holds.
// Numbers are its Meshes, Vertices, Faces, Materials, Nodes, Minimum point,
// Maximum point, the per-mesh "[vertices / bones / faces | primitive_types]"
// and the names under "Named Materials". It prints the corners with 6
// decimals. Its corners of teapot_instancenodes.DAE, (-126.261345 2.580640
// -1.105802) to (-1.905909 6.902917 1.105802), do not place the second
// instance by its parent node; the box below is the tool's for the file
// written with the placements baked in (`assimp export FILE out.obj -ptv`,
// then `assimp info out.obj -r`), which is where the nodes put the vertices.
const std::vector<ExpectedFile>& Table() {
    static const std::vector<ExpectedFile> table = {
        {"OBJ/spider.obj",
         19,
         4104,
         1368,
         6,
         20,
         {-92.655235, -42.233826, -106.691200},
         {57.936218, 37.503952, 86.691200},
         {{240, 80, "triangle"},
          {180, 60, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {294, 98, "triangle"},
          {126, 42, "triangle"},
          {126, 42, "triangle"},
          {270, 90, "triangle"},
          {60, 20, "triangle"},
          {270, 90, "triangle"},
          {126, 42, "triangle"},
          {126, 42, "triangle"},
          {114, 38, "triangle"},
          {114, 38, "triangle"}},
         {"DefaultMaterial", "Skin", "Brusttex", "HLeibTex", "BeinTex", "Augentex"}},
        {"PLY/cube.ply", 1, 8, 6, 1, 1, {0, 0, 0}, {1, 1, 1}, {{8, 6, "polygon"}}, {""}},
        // The tool names the primitive type "point" but counts no faces: a
        // point cloud is held as vertices without faces.
        {"PLY/points.ply", 1, 4, 0, 1, 1, {0, 0, 0}, {0, 1, 1}, {{4, 0, ""}}, {""}},
        {"STL/Spider_binary.stl",
         1,
         4104,
         1368,
         1,
         2,
         {-3.114895, -4.000000, -1.649329},
         {3.114895, 4.000000, 1.649329},
         {{4104, 1368, "triangle"}},
         {"DefaultMaterial"}},
        {"3DS/fels.3ds",
         1,
         2304,
         768,
         1,
         2,
         {-2.221913, -2.564741, -0.121266},
         {1.282885, 2.116860, 3.084285},
         {{2304, 768, "triangle"}},
         {"Default"}},
        {"Collada/duck.dae",
         1,
         8500,
         2144,
         1,
         4,
         {-0.692985, 0.099294, -0.613282},
         {0.961799, 1.639700, 0.539252},
         {{8500, 2144, "triangle polygon"}},
         {"blinn3"}},
        {"X/test_cube_text.x",
         1,
         36,
         12,
         1,
         2,
         {-1.000000, -1.000001, -1.000000},
         {1.000000, 1.000000, 1.000000},
         {{36, 12, "triangle"}},
         {"Material"}},
        {"AC/openLine.ac",
         1,
         8,
         4,
         1,
         2,
         {-1.000000, -0.500000, 0.000000},
         {1.000000, 0.500000, 0.000000},
         {{8, 4, "line"}},
         {""}},
        {"OFF/Wuson.off",
         1,
         3205,
         3732,
         1,
         1,
         {-0.459976, -0.000566, -1.622242},
         {0.459976, 1.515251, 1.622242},
         {{3205, 3732, "triangle"}},
         {""}},
        {"glTF2/BoxTextured-glTF/BoxTextured.gltf",
         1,
         24,
         12,
         2,
         2,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5},
         {{24, 12, "triangle"}},
         {"Texture", ""}},
        {"Collada/teapot_instancenodes.DAE",
         1,
         3072,
         1024,
         1,
         4,
         {-4.823608, 0.000000, -1.236898},
         {1.798858, 1.741637, 1.040253},
         {{3072, 1024, "triangle"}},
         {"ColorMaterial_1C1CB100"}},
    };
    return table;
}

// The kinds of faces that occur, in the tool's words and order.
std::string KindsOf(const TavoHost::FaceCounts& faces) {
    std::string kinds;
    for (const auto& [count, name] :
         {std::make_pair(faces.points, "point"), std::make_pair(faces.lines, "line"),
          std::make_pair(faces.triangles, "triangle"), std::make_pair(faces.polygons, "polygon")}) {
        if (count != 0) {
            kinds += (kinds.empty() ? "" : " ") + std::string(name);
        }
    }
    return kinds;
}

std::array<double, 3> Corner(const TavoHost::Point3& p) {
    return {p.x, p.y, p.z};
}

// The tool's corners are rounded to 6 decimals.
void ExpectCorner(const std::array<double, 3>& expected, const TavoHost::Point3& actual) {
    const std::array<double, 3> got = Corner(actual);
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_NEAR(got[a], expected[a], 5e-6 * std::max(1.0, std::fabs(expected[a])))
            << "axis " << a;
    }
}

class StatsOfCorpusFiles : public CoreTest, public ::testing::WithParamInterface<ExpectedFile> {};

TEST_P(StatsOfCorpusFiles, EqualWhatTheLibrarysToolReports) {
    const ExpectedFile& expected = GetParam();
    const std::string path = std::string(kModels) + expected.file;
    if (!fs::exists(path)) {
        GTEST_SKIP() << path << " is not installed (Debian's assimp-testmodels)";
    }
    Load(TavoCore::Utf8ToUtf16(path));
    const TavoHost::DocumentStats stats = core.GetDocumentStats();
    EXPECT_EQ(stats.meshes, expected.meshes);
    EXPECT_EQ(stats.vertices, expected.vertices);
    EXPECT_EQ(stats.faces.Total(), expected.faces);
    EXPECT_EQ(stats.materials, expected.materials);
    EXPECT_EQ(stats.nodes, expected.nodes);
    ASSERT_TRUE(stats.bounds.has_value());
    ExpectCorner(expected.min, stats.bounds->min);
    ExpectCorner(expected.max, stats.bounds->max);

    ASSERT_EQ(stats.perMesh.size(), expected.perMesh.size());
    TavoHost::FaceCounts sum;
    for (std::size_t m = 0; m < stats.perMesh.size(); ++m) {
        const TavoHost::MeshStats& mesh = stats.perMesh[m];
        EXPECT_EQ(mesh.vertices, expected.perMesh[m].vertices) << "mesh " << m;
        EXPECT_EQ(mesh.faces.Total(), expected.perMesh[m].faces) << "mesh " << m;
        EXPECT_EQ(KindsOf(mesh.faces), expected.perMesh[m].kinds) << "mesh " << m;
        const std::string material = TavoCore::Utf16ToUtf8(mesh.material);
        EXPECT_NE(std::find(expected.materialNames.begin(), expected.materialNames.end(), material),
                  expected.materialNames.end())
            << "mesh " << m << " names the material \"" << material << "\"";
        sum.points += mesh.faces.points;
        sum.lines += mesh.faces.lines;
        sum.triangles += mesh.faces.triangles;
        sum.polygons += mesh.faces.polygons;
    }
    EXPECT_EQ(KindsOf(sum), KindsOf(stats.faces));
    EXPECT_EQ(sum.Total(), stats.faces.Total());
}

INSTANTIATE_TEST_SUITE_P(Corpus, StatsOfCorpusFiles, ::testing::ValuesIn(Table()));

TEST_F(CoreTest, StatsOfAnEmptyDocumentAreZeroWithoutABox) {
    const TavoHost::DocumentStats stats = core.GetDocumentStats();
    EXPECT_EQ(stats.meshes, 0u);
    EXPECT_EQ(stats.vertices, 0u);
    EXPECT_EQ(stats.faces.Total(), 0u);
    EXPECT_EQ(stats.nodes, 0u);
    EXPECT_FALSE(stats.bounds.has_value());
    EXPECT_TRUE(stats.perMesh.empty());
}

// An import adds the file's scene to what is there: the stats are the sums,
// the meshes of both in order, the box around both.
TEST_F(CoreTest, StatsCountEveryFileOfTheDocument) {
    Load(folder.Write("square.obj", kSquareObj));
    Load(folder.Write("lines.obj", kLinesObj), false);
    const TavoHost::DocumentStats stats = core.GetDocumentStats();
    TavoHost::DocumentStats square;
    TavoHost::DocumentStats lines;
    {
        TavoHost::HeadlessCore other;
        std::wstring error;
        bool open = true;
        std::vector<std::wstring> warnings;
        ASSERT_TRUE(other.GetSession().LoadFile(folder.Name("square.obj"), error, open, warnings));
        square = other.GetDocumentStats();
        ASSERT_TRUE(other.GetSession().LoadFile(folder.Name("lines.obj"), error, open, warnings));
        lines = other.GetDocumentStats();
    }
    EXPECT_EQ(square.faces.triangles, 2u);
    EXPECT_EQ(stats.meshes, square.meshes + lines.meshes);
    EXPECT_EQ(stats.vertices, square.vertices + lines.vertices);
    EXPECT_EQ(stats.faces.triangles, square.faces.triangles);
    EXPECT_EQ(stats.faces.lines, lines.faces.lines);
    EXPECT_GT(stats.faces.lines, 0u);
    EXPECT_EQ(stats.materials, square.materials + lines.materials);
    EXPECT_EQ(stats.nodes, square.nodes + lines.nodes);
    ASSERT_EQ(stats.perMesh.size(), square.perMesh.size() + lines.perMesh.size());
    ASSERT_TRUE(square.bounds && stats.bounds);
    EXPECT_DOUBLE_EQ(square.bounds->min.x, 4);
    EXPECT_DOUBLE_EQ(square.bounds->max.y, 6);
    // The box holds both files: the lines from (0, 0) to (1, 1), the square
    // from (4, 4) to (6, 6).
    EXPECT_DOUBLE_EQ(stats.bounds->min.x, 0);
    EXPECT_DOUBLE_EQ(stats.bounds->max.x, 6);
    ASSERT_TRUE(stats.perMesh[0].bounds.has_value());
    EXPECT_DOUBLE_EQ(stats.perMesh[0].bounds->min.x, 4);
    EXPECT_EQ(KindsOf(stats.perMesh.back().faces), "line");
}

}  // namespace
}  // namespace TavoCoreTest
