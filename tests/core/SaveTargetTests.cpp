/*
 * Saves a small loaded model onto prepared paths and then inspects the disk, to pin down what a
 * save may change there. A table drives the first group: a case prepares the folder, the test
 * saves through the session, and the case's own check looks at bytes, mode and links. Two further
 * groups cap the file size during the save, once at 64 bytes for every writable extension and once
 * at 4096 bytes in the middle of a large grid, and expect the old target to survive. The
 * conditions that provoke a failure live in inner blocks, so that loading beforehand and checking
 * afterwards run without them.
 */
#include <assimp/scene.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "SceneWriter.h"
#include "TextEncoding.h"
#include "WriteFailureConditions.h"

namespace TavoCoreTest {
namespace {

// At 44 bytes this differs in length from the 184 bytes of a saved square in binary STL, so a size
// check alone tells an untouched target from a replaced one.
constexpr const char* kPrecious = "precious bytes that no failed save may touch";

// symlink_status looks at the link itself. A plain status would follow it, and a dangling link
// would then look like a missing file.
bool IsLink(const fs::path& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

// What is at a save's path before it, and what must be there after it.
struct SaveTargetCase {
    // Serves both as the printed form of the case and as the suffix of the test's name, so it must
    // be unique and made of letters and digits.
    const char* name;
    // Prepares the folder; answers the name to save to.
    std::function<std::string(const fs::path& folder)> prepare;
    // Decides which half of the test applies: when false, the error text must contain errorPart;
    // when true, errorPart is not read and stays empty.
    bool saves;
    const wchar_t* errorPart;  // in the error text, when the save fails
    // Checks the folder afterwards: bytes, mode, link state.
    std::function<void(const fs::path& folder)> check;
    // Stands last with a default, so that table rows can leave it out.
    bool needsPermissionChecks = false;  // meaningless where the user bypasses them
};

// GoogleTest finds this through the type's namespace. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const SaveTargetCase& c, std::ostream* out) {
    *out << c.name;
}

// What a saved square is in binary STL: a header of 80 bytes, a count and
// two facets of 50 bytes.
constexpr std::size_t kSquareStlBytes = 84 + 2 * 50;

// Gives the size alone. That is enough to recognise a complete file, since a cut-off one would be
// shorter than kSquareStlBytes.
std::size_t Stl(const fs::path& file) {
    return ReadBytes(file).size();
}

// The prepare function returns a path relative to the test folder, and the check function names
// the same files again, so the two must change together. Files listed as square.obj come from the
// load that the test does before prepare runs.
const SaveTargetCase kSaveTargetCases[] = {
    {"ExistingFileOfMode0600",
     [](const fs::path& folder) {
         WriteBytes(folder / "private.stl", kPrecious);
         // A mode narrower than new files usually get, so a target replaced by a freshly made file
         // with default permissions would show.
         fs::permissions(folder / "private.stl", fs::perms(0600));
         return std::string("private.stl");
     },
     true, L"",
     [](const fs::path& folder) {
         EXPECT_EQ(Stl(folder / "private.stl"), kSquareStlBytes);
         EXPECT_EQ(ModeOf(folder / "private.stl"), 0600u);
         // Comparing the whole listing also catches a temporary file left beside the target.
         EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"private.stl", "square.obj"}));
     }},
    {"Symlink",
     [](const fs::path& folder) {
         fs::create_directory(folder / "real");
         WriteBytes(folder / "real/model.stl", kPrecious);
         fs::permissions(folder / "real/model.stl", fs::perms(0640));
         // The link's text is relative and is resolved from the folder that holds the link, so it
         // leads to real/model.stl under the test folder.
         fs::create_symlink("real/model.stl", folder / "link.stl");
         return std::string("link.stl");
     },
     true, L"",
     [](const fs::path& folder) {
         // An assertion rather than an expectation, because read_symlink on the next line throws
         // when the path is no longer a link. It ends this check function, not the whole test.
         ASSERT_TRUE(IsLink(folder / "link.stl"));
         EXPECT_EQ(fs::read_symlink(folder / "link.stl"), "real/model.stl");
         EXPECT_EQ(Stl(folder / "real/model.stl"), kSquareStlBytes);
         EXPECT_EQ(ModeOf(folder / "real/model.stl"), 0640u);
         // The listing is taken in the folder of the real file, where a temporary file made next
         // to the link's target would remain.
         EXPECT_EQ(EntriesOf(folder / "real"), (std::vector<std::string>{"model.stl"}));
     }},
    {"DanglingSymlink",
     [](const fs::path& folder) {
         // Nothing exists under the name the link gives. The save has to create that file and
         // leave the link in place, and with no earlier mode to keep, the new file gets the mode
         // of any new file.
         fs::create_symlink("missing.stl", folder / "link.stl");
         return std::string("link.stl");
     },
     true, L"",
     [](const fs::path& folder) {
         ASSERT_TRUE(IsLink(folder / "link.stl"));
         EXPECT_EQ(fs::read_symlink(folder / "link.stl"), "missing.stl");
         EXPECT_EQ(Stl(folder / "missing.stl"), kSquareStlBytes);
         EXPECT_EQ(ModeOf(folder / "missing.stl"), ModeOfNewFile());
     }},
    {"Fifo",
     [](const fs::path& folder) {
         // An ordinary open of a pipe for writing waits until somebody reads from it. Nobody does
         // here, so a save that opened the path before looking at its type would hang instead of
         // failing.
         mkfifo((folder / "pipe.stl").c_str(), 0600);
         return std::string("pipe.stl");
     },
     false, L"it is not a regular file.",
     [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "pipe.stl")));
         EXPECT_EQ(ModeOf(folder / "pipe.stl"), 0600u);
         EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"pipe.stl", "square.obj"}));
     }},
    {"Folder",
     [](const fs::path& folder) {
         // The folder is left empty on purpose: a plain remove succeeds on an empty folder, so
         // clearing the way for the new file could delete it unnoticed if it were not checked for
         // below.
         fs::create_directory(folder / "sub.stl");
         return std::string("sub.stl");
     },
     false, L"it is a folder.",
     [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "sub.stl")));
         EXPECT_TRUE(fs::is_empty(folder / "sub.stl"));
     }},
    {"ReadOnlyFolder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "locked");
         WriteBytes(folder / "locked/model.stl", kPrecious);
         // Without write permission on the folder no entry can be created or renamed in it, even
         // though the file inside may itself be writable.
         fs::permissions(folder / "locked", fs::perms(0555));
         return std::string("locked/model.stl");
     },
     false, L"Permission denied",
     [](const fs::path& folder) {
         EXPECT_EQ(ReadBytes(folder / "locked/model.stl"), kPrecious);
         EXPECT_EQ(EntriesOf(folder / "locked"), (std::vector<std::string>{"model.stl"}));
         // Gives the write permission back, since the file inside could not be deleted from a
         // folder of mode 0555 when the test folder is cleared. The expectations above do not
         // return early, so a failed one still leads here.
         fs::permissions(folder / "locked", fs::perms(0755));
     },
     true},
    // The system follows linked/ to real/deep/ first, and the ".." in the
    // link's text from there: real/target.stl is what it opens, not
    // target.stl beside linked/, which a lexical reading would write.
    {"DotDotInALinkReachedThroughALinkedFolder",
     [](const fs::path& folder) {
         fs::create_directories(folder / "real/deep");
         WriteBytes(folder / "real/target.stl", kPrecious);
         fs::permissions(folder / "real/target.stl", fs::perms(0640));
         // A decoy at the place that a purely textual reading of linked/../target.stl would give.
         // It must still hold its old bytes after the save.
         WriteBytes(folder / "target.stl", kPrecious);
         fs::create_directory_symlink("real/deep", folder / "linked");
         fs::create_symlink("../target.stl", folder / "real/deep/out.stl");
         return std::string("linked/out.stl");
     },
     true, L"",
     [](const fs::path& folder) {
         EXPECT_EQ(Stl(folder / "real/target.stl"), kSquareStlBytes);
         EXPECT_EQ(ModeOf(folder / "real/target.stl"), 0640u);
         EXPECT_EQ(ReadBytes(folder / "target.stl"), kPrecious);
         EXPECT_EQ(fs::read_symlink(folder / "real/deep/out.stl"), "../target.stl");
         EXPECT_EQ(EntriesOf(folder),
                   (std::vector<std::string>{"linked", "real", "square.obj", "target.stl"}));
         EXPECT_EQ(EntriesOf(folder / "real"), (std::vector<std::string>{"deep", "target.stl"}));
     }},
    {"NameOf255Bytes", [](const fs::path&) { return std::string(251, 'n') + ".stl"; }, true, L"",
     [](const fs::path& folder) {
         // 251 letters and the four of ".stl" make 255 bytes, the longest name common Linux file
         // systems accept. A temporary name made by adding to the target's name would be refused.
         // The two entries expected are this file and square.obj.
         EXPECT_EQ(Stl(folder / (std::string(251, 'n') + ".stl")), kSquareStlBytes);
         EXPECT_EQ(EntriesOf(folder).size(), 2u);
     }},
    {"NameWithANewline", [](const fs::path&) { return std::string("two\nlines.stl"); }, true, L"",
     [](const fs::path& folder) {
         // A newline is a legal byte in a POSIX file name, so the name must come through the
         // conversion to wide text and back unchanged.
         EXPECT_EQ(Stl(folder / "two\nlines.stl"), kSquareStlBytes);
         EXPECT_EQ(EntriesOf(folder).size(), 2u);
     }},
};

// CoreTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SavesToTarget : public CoreTest, public ::testing::WithParamInterface<SaveTargetCase> {};

// The model is loaded before the case prepares its folder, so what prepare does cannot disturb the
// load. The check runs for refused saves too, since a refusal must also leave the path as it was.
TEST_P(SavesToTarget, KeepsWhatIsAtThePathOrRefusesClearly) {
    const SaveTargetCase& c = GetParam();
    Load(folder.Write("square.obj", kSquareObj));
    const std::string name = c.prepare(folder.Path());
    std::wstring error;
    bool saved = false;
    {
        // Lives just for this block, so that the case's check below runs outside it.
        const PermissionChecksHeld checks;
        if (c.needsPermissionChecks && !checks.Held()) {
            // This returns before the case's check, so the locked folder keeps mode 0555. The skip
            // happens when such modes do not hold the user back.
            GTEST_SKIP() << "file permissions do not hold back this user";
        }
        saved = Session().SaveFile(Wide(folder.Path() / name), error);
    }
    EXPECT_EQ(saved, c.saves) << Narrow(error);
    if (!c.saves) {
        // Looks for a part of the message, so the wording around the reason may change without
        // breaking the case.
        EXPECT_NE(error.find(c.errorPart), std::wstring::npos) << Narrow(error);
    }
    c.check(folder.Path());
}

INSTANTIATE_TEST_SUITE_P(Targets, SavesToTarget, ::testing::ValuesIn(kSaveTargetCases),
                         [](const ::testing::TestParamInfo<SaveTargetCase>& info) {
                             return std::string(info.param.name);
                         });

// The parameter is a file extension without its dot.
class ShortWrite : public CoreTest, public ::testing::WithParamInterface<std::string> {};

// Most writers write through the checked streams, so the failed write itself
// is the reason. The rest fail in their own ways, all before the target.
std::wstring ExpectedShortWriteReason(const std::string& extension) {
    if (extension == "3mf") {
        return L"the written file cannot be read back";  // its zip writer opens files itself
    }
    if (extension == "fbx") {
        // Signal 6 is SIGABRT, which a failed assert raises. Its being reported as an error text
        // means the abort must not end the process that runs the test.
        return L"the .fbx writer crashed (signal 6)";  // it asserts on a short write
    }
    if (extension == "assxml" || extension == "json" || extension == "pbrt") {
        return L"files but cannot read them back, so the save cannot be checked.";
    }
    // The default for any extension not named above, so a newly writable format is held to this
    // reason until it gets a branch of its own.
    return L"File too large.";
}

TEST_P(ShortWrite, FailsWithTheReasonAndLeavesTheTargetAsItWas) {
    Load(folder.Write("square.obj", kSquareObj));
    const std::string name = "model." + GetParam();
    folder.Write(name, kPrecious);
    fs::permissions(folder.Path() / name, fs::perms(0640));
    std::wstring error;
    bool saved = false;
    {
        // Even the compact binary STL of the square needs 184 bytes and so runs past 64. The old
        // target is written before the limit starts and read after it ends.
        const FileSizeLimit limit(64);
        saved = Session().SaveFile(folder.Name(name), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find(ExpectedShortWriteReason(GetParam())), std::wstring::npos)
        << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / name), kPrecious);
    EXPECT_EQ(ModeOf(folder.Path() / name), 0640u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{name, "square.obj"}));
}

INSTANTIATE_TEST_SUITE_P(EveryWritableFormat, ShortWrite,
                         ::testing::ValuesIn(TavoHost::WritableExtensions()));

// A grid of side x side cells, two triangles each, as OBJ: its files are far
// larger than a stdio buffer, so that a writer meets the full disk in the
// middle of its bytes rather than when the file is closed.
std::string GridObj(unsigned side) {
    std::string obj;
    // Both loops include `side` itself, since a row of 100 cells has 101 points. With side 100
    // this gives 101 x 101 = 10201 vertices.
    for (unsigned y = 0; y <= side; ++y) {
        for (unsigned x = 0; x <= side; ++x) {
            obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        }
    }
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            // A row holds side + 1 points, and OBJ counts vertices from 1. With side 100, x 0 and
            // y 1 the corner is 1 * 101 + 0 + 1 = 102; then b is 103, and in the next row d is 203
            // and c is 204.
            const unsigned corner = y * (side + 1) + x + 1;
            const std::string a = std::to_string(corner), b = std::to_string(corner + 1),
                              c = std::to_string(corner + side + 2),
                              d = std::to_string(corner + side + 1);
            // Both triangles share the diagonal from a to c and run the same way round, so the
            // whole grid faces one side.
            obj += "f " + a + " " + b + " " + c + "\nf " + a + " " + c + " " + d + "\n";
        }
    }
    return obj;
}

class ShortWriteMidway
    : public CoreTest,
      public ::testing::WithParamInterface<std::pair<const char*, TavoHost::FileEncoding>> {};

TEST_P(ShortWriteMidway, FailsWithTheReasonAndLeavesTheTargetAsItWas) {
    Load(folder.Write("grid.obj", GridObj(100)));
    Session().SetSaveEncoding(GetParam().second);
    const std::string name = std::string("model.") + GetParam().first;
    folder.Write(name, kPrecious);
    std::wstring error;
    bool saved = false;
    {
        // Large enough for a writer to get under way, yet far below the full file: 100 x 100 x 2 =
        // 20000 triangles take 84 + 50 * 20000 = 1000084 bytes as binary STL.
        const FileSizeLimit limit(4096);
        saved = Session().SaveFile(folder.Name(name), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find(L"File too large."), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / name), kPrecious);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"grid.obj", name}));
}

INSTANTIATE_TEST_SUITE_P(OurWriters, ShortWriteMidway,
                         ::testing::Values(std::make_pair("ply", TavoHost::FileEncoding::Binary),
                                           std::make_pair("ply", TavoHost::FileEncoding::Text),
                                           std::make_pair("stl", TavoHost::FileEncoding::Binary),
                                           std::make_pair("stl", TavoHost::FileEncoding::Text),
                                           std::make_pair("obj", TavoHost::FileEncoding::Text)));

}  // namespace
}  // namespace TavoCoreTest
