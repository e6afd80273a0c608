// `tavo-shell info` as batch users run it: the program itself, over the
// examples' models, a file that cannot be read among them.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The path appears just as the command was given it, and kinds of face that count zero are left
// out. The newline is part of the text, so joined lines are the exact output for several files.
const char kPyramidLine[] =
    "models/pyramid.obj: 1 mesh, 5 vertices, 5 faces (4 triangles, 1 polygon), 1 material, "
    "2 nodes, box (2, 0, 0) to (3, 1, 1)\n";
const char kCubeLine[] =
    "models/cube.obj: 1 mesh, 8 vertices, 6 faces (6 polygons), 1 material, 2 nodes, "
    "box (0, 0, 0) to (1, 1, 1)\n";
// Unlike the text line, the JSON form keeps the zero counts. With a single mesh, the totals and
// the perMesh entry carry the same figures.
const char kPyramidJson[] =
    "{\"file\": \"models/pyramid.obj\", \"meshes\": 1, \"vertices\": 5, \"faces\": "
    "{\"total\": 5, \"triangles\": 4, \"points\": 0, \"lines\": 0, \"polygons\": 1}, "
    "\"materials\": 1, \"nodes\": 2, \"bounds\": {\"min\": [2, 0, 0], \"max\": [3, 1, 1]}, "
    "\"perMesh\": [{\"name\": \"pyramid\", \"material\": \"DefaultMaterial\", \"vertices\": 5, "
    "\"faces\": {\"total\": 5, \"triangles\": 4, \"points\": 0, \"lines\": 0, \"polygons\": 1}, "
    "\"bounds\": {\"min\": [2, 0, 0], \"max\": [3, 1, 1]}}]}\n";

class ShellInfoTest : public ::testing::Test {
  protected:
    ShellInfoTest() {
        std::string pattern = (fs::temp_directory_path() / "tavo-info-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer.
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            // remove_all deletes this link without following it, so the cleanup leaves the
            // examples' models alone.
            fs::create_symlink(TAVO_EXAMPLE_MODELS, folder_ / "models");
            std::ofstream(folder_ / "say \"hi\".obj") << "this is no model\n";
        }
    }
    ~ShellInfoTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs `tavo-shell info ARGUMENTS` in the scratch folder; answers its
    // exit status, its output in `out` and `err`.
    int RunInfo(const std::string& arguments) {
        // Changing into the folder first lets the tests use relative names, which the output
        // repeats. The arguments stay unquoted so that the command shell splits them into words.
        const std::string command = "cd '" + folder_.string() + "' && '" TAVO_SHELL_PATH "' info " +
                                    arguments + " >out.txt 2>err.txt </dev/null";
        const int status = std::system(command.c_str());
        out = Read("out.txt");
        err = Read("err.txt");
        // system() answers a wait status that must be unpacked; -1 matches no status the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) const {
        std::ostringstream text;
        // An empty or missing file inserts nothing and reads as "", which the checks for silence
        // rely on.
        text << std::ifstream(folder_ / name).rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::string out;
    std::string err;
};

TEST_F(ShellInfoTest, PrintsALinePerFile) {
    ASSERT_EQ(RunInfo("models/pyramid.obj models/cube.obj"), 0) << err;
    EXPECT_EQ(out, std::string(kPyramidLine) + kCubeLine);
    EXPECT_EQ(err, "");
}

// The files after one that cannot be read still print; the status says
// that one failed.
TEST_F(ShellInfoTest, AFileThatCannotBeReadGivesItsErrorAndTheOthersStillPrint) {
    EXPECT_EQ(RunInfo("models/pyramid.obj missing.obj models/cube.obj"), 1);
    EXPECT_EQ(out, std::string(kPyramidLine) + kCubeLine);
    EXPECT_EQ(err, "tavo-shell info: The file \"missing.obj\" does not exist.\n");
}

TEST_F(ShellInfoTest, PrintsAJsonObjectPerFileWithTheErrorsAmongThem) {
    EXPECT_EQ(RunInfo("--json models/pyramid.obj missing.obj"), 1);
    // The error is reported twice: as an object in the JSON output, with the name's quotes
    // escaped, and as plain text in the error output.
    EXPECT_EQ(out, std::string(kPyramidJson) +
                       "{\"file\": \"missing.obj\", \"error\": \"The file \\\"missing.obj\\\" "
                       "does not exist.\"}\n");
    EXPECT_EQ(err, "tavo-shell info: The file \"missing.obj\" does not exist.\n");
}

TEST_F(ShellInfoTest, NamesWithQuotesStayValidJson) {
    EXPECT_EQ(RunInfo("--json 'say \"hi\".obj'"), 1);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning and leaves the wording of the reason open.
    EXPECT_EQ(out.rfind("{\"file\": \"say \\\"hi\\\".obj\", \"error\": \"", 0), 0u) << out;
    EXPECT_NE(err.find("say \"hi\".obj"), std::string::npos) << err;
}

TEST_F(ShellInfoTest, WithoutFilesItIsAUsageError) {
    // Status 2 sets wrong usage apart from status 1, a file that failed.
    EXPECT_EQ(RunInfo("--json"), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "tavo-shell: info needs at least one FILE\nTry 'tavo-shell --help'.\n");
}

}  // namespace
