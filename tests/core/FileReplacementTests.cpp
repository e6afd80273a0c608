#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "FileReplacement.h"
#include "StagingFolder.h"

namespace TavoCoreTest {
namespace {

using TavoHost::ReplacementSteps;
using TavoHost::StagedFile;

// The replacement's moves, in order, when nothing fails: each existing
// companion is moved aside and its staged file in; the new companion is
// moved in; the main file last.
constexpr int kMoves = 6;

// The system's steps, with the moves from the `firstFailing`-th one
// (counted from 1) on failing with EIO, `failing` of them.
struct CountedSteps {
    CountedSteps(int firstFailing, int failing) {
        steps = TavoHost::SystemReplacementSteps();
        const auto move = steps.move;
        steps.move = [this, move, firstFailing, failing](const fs::path& from, const fs::path& to) {
            ++moves;
            if (moves >= firstFailing && moves - firstFailing < failing) {
                return EIO;
            }
            return move(from, to);
        };
    }
    CountedSteps(const CountedSteps&) = delete;
    CountedSteps& operator=(const CountedSteps&) = delete;

    ReplacementSteps steps;
    int moves = 0;
};

// A save of model.obj with three companions in the folder "target": a.mtl
// and b.png replace files that exist, c.png is new. Every file holds "old "
// or "new " and its name.
class ReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = folder.Path() / "target";
        fs::create_directory(target);
        for (const char* name : {"a.mtl", "b.png", "model.obj"}) {
            WriteBytes(target / name, std::string("old ") + name);
        }
        const TavoHost::Expected<void> created = staging.emplace().Create(target);
        ASSERT_TRUE(created) << created.failure().text;
        for (const char* name : {"a.mtl", "b.png", "c.png"}) {
            companions.push_back(Staged(name));
        }
        main = Staged("model.obj");
    }

    StagedFile Staged(const std::string& name) {
        StagedFile file;
        file.staged = staging->Path() / name;
        WriteBytes(file.staged, "new " + name);
        TavoHost::Expected<TavoHost::SaveTarget> found =
            TavoHost::FindSaveTarget(target / name, (target / name).string());
        EXPECT_TRUE(found) << found.failure().text;
        if (found) {
            file.target = *found;
        }
        return file;
    }

    bool Commit(const ReplacementSteps& steps, std::wstring& error) {
        const TavoHost::Expected<void> committed =
            TavoHost::CommitStagedFiles(staging->Path(), companions, main, "Cannot write: ", steps);
        staging.reset();  // as after every save, with whatever is left in it
        if (!committed) {
            error = Wide(committed.failure().text);
        }
        return static_cast<bool>(committed);
    }

    std::string Quoted(const std::string& name) const {
        return "\"" + (target / name).string() + "\"";
    }

    ScratchFolder folder;
    fs::path target;
    std::optional<TavoHost::StagingFolder> staging;
    std::vector<StagedFile> companions;
    StagedFile main;
};

TEST_F(ReplacementTest, WithoutAFailureEveryFileIsReplacedInSixMoves) {
    CountedSteps counted(1, 0);
    std::wstring error;
    ASSERT_TRUE(Commit(counted.steps, error)) << Narrow(error);
    EXPECT_EQ(counted.moves, kMoves);
    for (const char* name : {"a.mtl", "b.png", "c.png", "model.obj"}) {
        EXPECT_EQ(ReadBytes(target / name), std::string("new ") + name);
    }
}

TEST_F(ReplacementTest, AStagedFileThatCannotBeFlushedToDiskReplacesNothing) {
    CountedSteps counted(1, 0);
    counted.steps.sync = [](int) { return EIO; };
    std::wstring error;
    EXPECT_FALSE(Commit(counted.steps, error));
    EXPECT_EQ(Narrow(error), std::string("Cannot write: ") + std::strerror(EIO));
    EXPECT_EQ(counted.moves, 0);
    EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"a.mtl", "b.png", "model.obj"}));
}

class FailedMoveTest : public ReplacementTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedMoveTest, EveryFileIsAsItWasAndTheErrorSaysSo) {
    CountedSteps counted(GetParam(), 1);
    std::wstring error;
    EXPECT_FALSE(Commit(counted.steps, error));
    EXPECT_NE(Narrow(error).find("could not be replaced: " + std::string(std::strerror(EIO))),
              std::string::npos)
        << Narrow(error);
    EXPECT_EQ(Narrow(error).find("put back"), std::string::npos) << Narrow(error);
    EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"a.mtl", "b.png", "model.obj"}));
    for (const char* name : {"a.mtl", "b.png", "model.obj"}) {
        EXPECT_EQ(ReadBytes(target / name), std::string("old ") + name);
    }
}

TEST_P(FailedMoveTest, AFailedPutBackIsAnErrorThatSaysWhereTheEarlierContentIsKept) {
    // The failing move and every move after it fail, so nothing moved
    // aside can be moved back.
    CountedSteps counted(GetParam(), INT_MAX);
    std::wstring error;
    EXPECT_FALSE(Commit(counted.steps, error));
    const std::string text = Narrow(error);
    // a.mtl is moved aside by the first move and b.png by the third.
    struct Companion {
        const char* name;
        bool movedAside;
    };
    std::vector<std::string> entries{"model.obj"};
    for (const Companion& c :
         {Companion{"a.mtl", GetParam() > 1}, Companion{"b.png", GetParam() > 3}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (!c.movedAside) {
            entries.push_back(name);
            EXPECT_EQ(ReadBytes(target / name), "old " + name);
            continue;
        }
        entries.push_back(name + ".kept");
        EXPECT_NE(text.find(Quoted(name) + " could not be put back (" + std::strerror(EIO) +
                            "), its earlier content is kept as " + Quoted(name + ".kept")),
                  std::string::npos)
            << text;
        EXPECT_EQ(ReadBytes(target / (name + ".kept")), "old " + name);
        // What is in its place, when anything is, is the new companion.
        if (fs::exists(target / name)) {
            entries.push_back(name);
            EXPECT_EQ(ReadBytes(target / name), "new " + name);
        }
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(EntriesOf(target), entries);
    EXPECT_EQ(ReadBytes(target / "model.obj"), "old model.obj");
}

INSTANTIATE_TEST_SUITE_P(EachMove, FailedMoveTest, ::testing::Range(1, kMoves + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Move" + std::to_string(info.param);
                         });

TEST_F(ReplacementTest, AnEarlierContentThatCannotBeKeptEitherIsReportedLost) {
    CountedSteps counted(2, INT_MAX);  // a.mtl's staged file cannot move in
    counted.steps.link = [](const fs::path&, const fs::path&) { return EIO; };
    std::wstring error;
    EXPECT_FALSE(Commit(counted.steps, error));
    EXPECT_NE(Narrow(error).find(Quoted("a.mtl") + " could not be put back (" + std::strerror(EIO) +
                                 ") and its earlier content is lost"),
              std::string::npos)
        << Narrow(error);
}

TEST_F(ReplacementTest, ANewCompanionThatCannotBeRemovedAgainIsNamed) {
    CountedSteps counted(kMoves, 1);  // the main file cannot move in
    counted.steps.remove = [](const fs::path&) { return EIO; };
    std::wstring error;
    EXPECT_FALSE(Commit(counted.steps, error));
    EXPECT_NE(Narrow(error).find("the new " + Quoted("c.png") + " could not be removed (" +
                                 std::strerror(EIO) + ")"),
              std::string::npos)
        << Narrow(error);
    for (const char* name : {"a.mtl", "b.png", "model.obj"}) {
        EXPECT_EQ(ReadBytes(target / name), std::string("old ") + name);
    }
}

}  // namespace
}  // namespace TavoCoreTest
