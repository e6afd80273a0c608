/*
 * Checks how facts about the open document reach a script, as objects from Host.documentStats()
 * and Host.formats(), and a reader, as one line of text from StatsLine. The script tests fill a
 * fake core, evaluate script text in an engine and compare the results as strings, so they need no
 * model file. The last test covers the "info" form of the command line, which takes files instead
 * of a script.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/CommandLine.h"
#include "bridge/DocumentStatsText.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

// The totals agree with the meshes: 4 + 3 vertices, 2 triangles and 1 line. The second mesh leaves
// name, material and box unset to exercise the empty cases. Only the first mesh's box holds an
// infinite value; the document's own stays finite for the text line.
TavoHost::DocumentStats TwoMeshes() {
    TavoHost::DocumentStats stats;
    stats.meshes = 2;
    stats.vertices = 7;
    stats.faces.triangles = 2;
    stats.faces.lines = 1;
    stats.materials = 3;
    stats.nodes = 4;
    stats.bounds = TavoHost::Bounds{{-1, 0, 0.5}, {2, 3, 4.25}};
    TavoHost::MeshStats first;
    // A quote, a backslash, a newline and a non-ASCII letter would each expose a value pasted into
    // script text without escaping.
    first.name = L"say \"hi\"\\\n\u00e9";
    first.material = L"Skin";
    first.vertices = 4;
    first.faces.triangles = 2;
    first.bounds = TavoHost::Bounds{{-1, 0, 0.5}, {std::numeric_limits<double>::infinity(), 3, 4}};
    TavoHost::MeshStats second;
    second.vertices = 3;
    second.faces.lines = 1;
    stats.perMesh = {first, second};
    return stats;
}

class DocumentFunctionsTest : public ::testing::Test {
  protected:
    DocumentFunctionsTest() {
        TavoShell::DefineShellFunctions(engine.Context(), TavoShell::ShellFunctionTable(),
                                        services);
    }

    // Members are destroyed in reverse order, so the engine goes before the services and the core
    // that its functions work with.
    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "/program", {}};
    TavoShell::DuktapeEngine engine;
};

TEST_F(DocumentFunctionsTest, StatsAreAnObjectOfCountsBoxesAndMeshes) {
    // Set after the functions were defined, so the test also relies on the core being asked at the
    // time of the call.
    core.stats = TwoMeshes();
    // The variable s is global in the engine, so the later evaluations read this same object. The
    // total of 3 is the sum of 2 triangles and 1 line; TwoMeshes does not set it.
    EXPECT_EQ(Eval(engine,
                   L"var s = Host.documentStats();"
                   L"[s.meshes, s.vertices, s.faces.total, s.faces.triangles, s.faces.lines,"
                   L" s.faces.points, s.faces.polygons, s.materials, s.nodes].join(' ')"),
              L"2 7 3 2 1 0 0 3 4");
    EXPECT_EQ(Eval(engine, L"JSON.stringify(s.bounds)"),
              L"{\"min\":[-1,0,0.5],\"max\":[2,3,4.25]}");
    // Names arrive as they are, whatever they hold; a coordinate that is
    // not finite is null; a mesh without material has an empty name.
    EXPECT_EQ(Eval(engine, L"s.perMesh[0].name === 'say \"hi\"\\\\\\n\\u00e9'"), L"true");
    EXPECT_EQ(Eval(engine, L"JSON.stringify(s.perMesh[0].bounds.max)"), L"[null,3,4]");
    // join writes null as an empty string, which is why the expected text ends in a space.
    // Undefined would look the same, so the check for null follows separately.
    EXPECT_EQ(Eval(engine,
                   L"var m = s.perMesh[1]; [m.name === '', m.material === '', m.vertices,"
                   L" m.faces.lines, m.bounds].join(' ')"),
              L"true true 3 1 ");
    EXPECT_EQ(Eval(engine, L"s.perMesh[1].bounds === null && s.perMesh.length === 2"), L"true");
}

TEST_F(DocumentFunctionsTest, StatsOfAnEmptyDocumentHaveNoBoxAndNoMeshes) {
    EXPECT_EQ(Eval(engine,
                   L"var s = Host.documentStats();"
                   L"[s.meshes, s.faces.total, s.bounds === null, s.perMesh.length].join(' ')"),
              L"0 0 true 0");
}

TEST_F(DocumentFunctionsTest, FormatsListWhatOpensAndWhatSaves) {
    core.formats.opens = {{"Wavefront Object Importer", {"obj"}},
                          {"glTF2 Importer", {"gltf", "glb"}}};
    // The first flag selects the writer, "own" for true and "library" for false; the second
    // becomes readBack. The comparison also fixes the order of the properties, since
    // JSON.stringify keeps it.
    core.formats.saves = {{"ply", TavoHost::FileEncoding::Text, true, true},
                          {"glb", TavoHost::FileEncoding::Binary, false, true}};
    EXPECT_EQ(Eval(engine, L"JSON.stringify(Host.formats())"),
              L"{\"opens\":[{\"name\":\"Wavefront Object Importer\",\"extensions\":[\"obj\"]},"
              L"{\"name\":\"glTF2 Importer\",\"extensions\":[\"gltf\",\"glb\"]}],"
              L"\"saves\":[{\"extension\":\"ply\",\"encoding\":\"text\",\"writer\":\"own\","
              L"\"readBack\":true},{\"extension\":\"glb\",\"encoding\":\"binary\","
              L"\"writer\":\"library\",\"readBack\":true}]}");
}

TEST(StatsLine, NamesTheKindsOfFacesThatOccurAndTheBox) {
    EXPECT_EQ(TavoShell::StatsLine(TwoMeshes()),
              "2 meshes, 7 vertices, 3 faces (2 triangles, 1 line), 3 materials, 4 nodes, "
              "box (-1, 0, 0.5) to (2, 3, 4.25)");
    // Ones throughout bring out the singular forms, including "vertex". With no bounds set, the
    // box part is left out.
    TavoHost::DocumentStats one;
    one.meshes = 1;
    one.vertices = 1;
    one.faces.points = 1;
    one.materials = 1;
    one.nodes = 1;
    EXPECT_EQ(TavoShell::StatsLine(one), "1 mesh, 1 vertex, 1 face (1 point), 1 material, 1 node");
}

TEST(InfoCommandLine, TakesFilesAndJsonAnywhereAndRefusesTheRest) {
    std::string error;
    auto options = TavoShell::ParseCommandLine({"info", "a.obj", "--json", "b.ply"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->info);
    EXPECT_TRUE(options->infoJson);
    EXPECT_EQ(options->infoFiles, (std::vector<std::string>{"a.obj", "b.ply"}));
    EXPECT_FALSE(options->script);

    // After "--" even "--json" is a file name, so the JSON flag stays off.
    options = TavoShell::ParseCommandLine({"info", "--", "--json", "-x.obj"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->infoJson);
    EXPECT_EQ(options->infoFiles, (std::vector<std::string>{"--json", "-x.obj"}));

    // "info" after an option, or a script named ./info, is a script.
    options = TavoShell::ParseCommandLine({"-q", "info", "x"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->info);
    EXPECT_EQ(options->script, "info");

    // -q is valid for the shell itself but not after "info", which has its own short set of
    // options. --json alone does not count as a file.
    for (const auto& [arguments, message] :
         {std::make_pair(std::vector<std::string>{"info"}, "info needs at least one FILE"),
          std::make_pair(std::vector<std::string>{"info", "--json"},
                         "info needs at least one FILE"),
          std::make_pair(std::vector<std::string>{"info", "-q", "a.obj"},
                         "unknown option -q of info")}) {
        EXPECT_FALSE(TavoShell::ParseCommandLine(arguments, error));
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace TavoShellTest
