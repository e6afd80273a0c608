/*
 * Runs Host.listFiles and the matcher MatchInFolder against real folders under the system's
 * temporary directory. The fixture builds a small tree, stores its path in the script variable
 * root and lets each case add the remaining arguments as script text. Results are compared as
 * JSON, so order and spelling count as well as the set of names. The last test uses a large folder
 * of its own to reach the limit on matches.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "TextEncoding.h"
#include "bridge/FolderGlob.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

namespace fs = std::filesystem;

// Host.listFiles over a small tree:
//   a.obj  B.OBJ  c.stl  .hidden.obj  x{y}.obj
//   parts/  gear.obj  .cache/old.obj  deep/nut.OBJ  deep/up -> ../..  (a loop)
class ListFilesTest : public ::testing::Test {
  protected:
    ListFilesTest() {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("tavo-list-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind, and extra files in it
        // would change the lists.
        fs::remove_all(root_);
        for (const char* name : {"a.obj", "B.OBJ", "c.stl", ".hidden.obj", "x{y}.obj",
                                 "parts/gear.obj", "parts/.cache/old.obj", "parts/deep/nut.OBJ"}) {
            fs::create_directories((root_ / name).parent_path());
            std::ofstream(root_ / name) << "x\n";
        }
        // A relative link target is resolved from the folder that holds the link, so ../.. from
        // parts/deep is the root itself.
        fs::create_directory_symlink("../..", root_ / "parts/deep/up");
        TavoShell::DefineShellFunctions(engine_.Context(), TavoShell::ShellFunctionTable(),
                                        services_);
        Eval(engine_, L"var root = " + Quoted(root_.wstring()) + L";");
    }
    // remove_all deletes a symbolic link and does not follow it, so the loop does no harm here.
    ~ListFilesTest() override { fs::remove_all(root_); }

    // JSON of Host.listFiles(root, ARGUMENTS), or the error's text.
    std::wstring List(const std::wstring& arguments) {
        // The arguments carry their own leading comma; an empty text calls the function with the
        // folder alone.
        return Eval(engine_, L"JSON.stringify(Host.listFiles(root" + arguments + L"))");
    }

    // Nothing is escaped, so the text must not contain a quote or a backslash.
    static std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

    fs::path root_;
    FakeCoreAccess core_;
    const TavoShell::ShellServices services_{&core_, "/the/program/folder", {}};
    TavoShell::DuktapeEngine engine_;
};

TEST_F(ListFilesTest, PlainPatternsListTheFolderAloneAsBefore) {
    // Capitals sort before small letters, which puts B.OBJ first. Names with a leading dot appear
    // only when the pattern itself begins with a dot, and matching respects case: [ab]* finds
    // a.obj but not B.OBJ.
    const struct {
        const wchar_t* arguments;
        const wchar_t* names;
    } cases[] = {
        {L"", LR"(["B.OBJ","a.obj","c.stl","parts","x{y}.obj"])"},
        {L", '*.obj'", LR"(["a.obj","x{y}.obj"])"},
        {L", '.*'", LR"([".hidden.obj"])"},
        {L", '[ab]*'", LR"(["a.obj"])"},
        {L", '[*'", L"[]"},  // a broken bracket matches nothing
        {L", ''", L"[]"},
        {L", 'x{y}.obj'", LR"(["x{y}.obj"])"},  // a brace without a comma is itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(List(c.arguments), c.names) << c.arguments;
    }
}

TEST_F(ListFilesTest, AlternativesDepthAndCase) {
    const struct {
        const wchar_t* arguments;
        const wchar_t* names;
    } cases[] = {
        {L", '*.{obj,stl}'", LR"(["a.obj","c.stl","x{y}.obj"])"},
        {L", '{a,c}.{obj,stl}'", LR"(["a.obj","c.stl"])"},
        {L", '{a,{B,c}}.*'", LR"(["B.OBJ","a.obj","c.stl"])"},
        {L", '*.obj', { recursive: true }", LR"(["a.obj","parts/gear.obj","x{y}.obj"])"},
        {L", '*.obj', { recursive: true, ignoreCase: true }",
         LR"(["B.OBJ","a.obj","parts/deep/nut.OBJ","parts/gear.obj","x{y}.obj"])"},
        // The link back up is listed, not entered again.
        {L", '**/*.OBJ'", LR"(["B.OBJ","parts/deep/nut.OBJ"])"},
        {L", 'parts/**'",
         LR"(["parts/deep","parts/deep/nut.OBJ","parts/deep/up","parts/gear.obj"])"},
        {L", 'parts/*'", LR"(["parts/deep","parts/gear.obj"])"},
        {L", 'parts/.*/*'", LR"(["parts/.cache/old.obj"])"},
        {L", '*', { ignoreCase: false }", LR"(["B.OBJ","a.obj","c.stl","parts","x{y}.obj"])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(List(c.arguments), c.names) << c.arguments;
    }
}

TEST_F(ListFilesTest, WrongOptionsAndLimitsAreTheCallsErrors) {
    // Joining an array of 12 empty slots gives 11 copies of the separator, so the first long
    // pattern stands for 2^11 = 2048 alternatives, above 1024. The second nests 19999 braces
    // around one pair, which must end in an error and not in exhausted stack space.
    const struct {
        const wchar_t* arguments;
        const wchar_t* error;
    } cases[] = {
        {L", '*', { recurse: true }",
         L"error: test.js:1: RangeError: Host.listFiles: unknown option \"recurse\"; the options "
         L"are: recursive, "
         L"ignoreCase"},
        {L", '*', { recursive: 1 }",
         L"error: test.js:1: TypeError: Host.listFiles: recursive must be a boolean, got number"},
        {L", '*', 'r'",
         L"error: test.js:1: TypeError: Host.listFiles: argument 3 (options) must be an object of "
         L"list options, "
         L"got string"},
        {L", new Array(12).join('{a,b}')",
         L"error: test.js:1: RangeError: Host.listFiles: the pattern stands for more than 1024 "
         L"{a,b} "
         L"alternatives"},
        {L", new Array(20000).join('{') + 'a,b' + new Array(20000).join('}')",
         L"error: test.js:1: RangeError: Host.listFiles: the pattern's braces are nested too deep "
         L"to expand"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(List(c.arguments), c.error) << c.arguments;
    }
    // A folder that does not exist is an error that carries the system's reason, whereas an empty
    // pattern on an existing folder gives an empty list.
    EXPECT_EQ(Eval(engine_, L"Host.listFiles(root + '/nothing', '', { recursive: true })"),
              L"error: test.js:1: Error: Host.listFiles: cannot list \"" + root_.wstring() +
                  L"/nothing\": No such file or directory");
}

TEST(FolderGlob, ManyMatchesAreRefusedNotCutShort) {
    const fs::path root =
        fs::temp_directory_path() / ("tavo-glob-many-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (int i = 0; i < 300; ++i) {
        std::ofstream(root / ("f" + std::to_string(i)));
    }
    std::vector<std::string> matches;
    std::string error;
    // 300 files, each matched by every one of 128 alternatives: one name each.
    EXPECT_TRUE(TavoShell::MatchInFolder(root, "{f,f}{*,*}{*,*}{*,*}{*,*}{*,*}{*,*}{*,*}", {},
                                         matches, error));
    EXPECT_EQ(matches.size(), 300u);
    // 300 links to one folder of 300 files: 300 * 300 paths.
    fs::create_directory(root / "files");
    for (int i = 0; i < 300; ++i) {
        std::ofstream(root / "files" / ("f" + std::to_string(i)));
        // The link target is relative to root, so d0 to d299 all lead to the same 300 files under
        // different paths.
        fs::create_directory_symlink("files", root / ("d" + std::to_string(i)));
    }
    // Too many matches raise an exception, so a caller cannot mistake a shortened list for a
    // complete one.
    EXPECT_THROW(TavoShell::MatchInFolder(root, "*/*", {}, matches, error),
                 TavoShell::GlobLimitExceeded);
    // The checks above are EXPECT and not ASSERT, so this cleanup is reached even when one of them
    // fails.
    fs::remove_all(root);
}

}  // namespace
}  // namespace TavoShellTest
