/*
 * Exercises undo and redo of a headless document through a session. A change is a call of
 * PrepareContentChange, which marks the state to return to, followed by a load or a clear; a load
 * without that call replaces the content but records no step. Undo and Redo then move through the
 * recorded contents, which the tests tell apart by their kinds or by the vertex count of their
 * first part. The later tests cover the two limits, a number of steps and a budget of bytes, and
 * the sharing of parts between steps.
 */
#include <assimp/scene.h>

#include <string>

#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"
#include "ScenePart.h"

namespace TavoCoreTest {
namespace {

class HistoryTest : public CoreTest {
  protected:
    // A change the way the commands make one: checkpoint first.
    void LoadAsChange(const char* name, const char* bytes, bool open = true) {
        Session().PrepareContentChange();
        Load(folder.Write(name, bytes), open);
    }
    // A short list such as "Points,Curves", enough to tell the contents of most tests apart.
    std::wstring Kinds() { return Session().Document().GetContentIdsShort(); }
    TavoHost::HeadlessDocument& Document() { return Session().Document(); }
    // The number of vertices of the content's first part, which tells the
    // generated clouds apart.
    unsigned FirstPartVertices() {
        // Needs content with at least one part whose scene has a mesh; there is no check for an
        // empty document.
        return Document().GetContent()->Parts().front()->Scene().mMeshes[0]->mNumVertices;
    }
};

// A PLY cloud of `points` points, each file with points of its own.
std::string PointCloudPly(unsigned points) {
    // The header's vertex count must equal the number of lines written below it.
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(points) +
                      "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    for (unsigned i = 0; i < points; ++i) {
        // The count also serves as each point's y, so clouds of different sizes share no point.
        ply += std::to_string(i) + " " + std::to_string(points) + " 0.5\n";
    }
    return ply;
}

TEST_F(HistoryTest, UndoAndRedoStepThroughTheRecordedChanges) {
    LoadAsChange("triangle.obj", kTriangleObj);
    LoadAsChange("lines.obj", kLinesObj);
    // With open false the file is added to the content instead of replacing it, so this step leads
    // from "Curves" to "Points,Curves".
    LoadAsChange("points.obj", kPointsObj, /*open=*/false);
    ASSERT_EQ(Kinds(), L"Points,Curves");

    // Used through the base class, the way a command that knows only TavoCore::Document would.
    TavoCore::Document& document = Session().Document();
    document.Undo();
    EXPECT_EQ(Kinds(), L"Curves");
    document.Undo();
    EXPECT_EQ(Kinds(), L"Mesh");
    // The third step back reaches the empty document from before the first load.
    document.Undo();
    EXPECT_FALSE(document.HasContent());
    document.Redo();
    document.Redo();
    EXPECT_EQ(Kinds(), L"Curves");
    document.Redo();
    EXPECT_EQ(Kinds(), L"Points,Curves");
}

TEST_F(HistoryTest, UndoAfterACheckpointWithoutAChangeStillUndoesTheLastChange) {
    // The undo command announces a change before it undoes.
    LoadAsChange("triangle.obj", kTriangleObj);
    LoadAsChange("lines.obj", kLinesObj);
    // A checkpoint with no load after it must not count as a step, or the undo would return to the
    // same lines.
    Session().PrepareContentChange();
    Session().Document().Undo();
    EXPECT_EQ(Kinds(), L"Mesh");
}

TEST_F(HistoryTest, WithNothingToUndoOrRedoTheyDoNothing) {
    EventRecorder events;
    // The recorder is a local object, so it has to be removed again before the test ends.
    Session().GetController()->AddListener(&events);
    Session().Document().Undo();
    Session().Document().Redo();
    EXPECT_FALSE(Session().Document().HasContent());

    Load(folder.Write("triangle.obj", kTriangleObj));  // not announced: no step recorded
    // Forgets what the load reported, so that only events of Undo and Redo could remain.
    events.kinds.clear();
    Session().Document().Undo();
    Session().Document().Redo();
    EXPECT_EQ(Kinds(), L"Mesh");
    EXPECT_TRUE(events.kinds.empty());
    Session().GetController()->RemoveListener(&events);
}

TEST_F(HistoryTest, ANewChangeDropsTheStepsThatCouldBeRedone) {
    LoadAsChange("triangle.obj", kTriangleObj);
    LoadAsChange("lines.obj", kLinesObj);
    // Back at the triangle with the lines still to redo. Loading the points drops that step: the
    // redo does nothing, and the undo goes to the triangle, not to the lines.
    Session().Document().Undo();
    LoadAsChange("points.obj", kPointsObj);
    Session().Document().Redo();
    EXPECT_EQ(Kinds(), L"Points");
    Session().Document().Undo();
    EXPECT_EQ(Kinds(), L"Mesh");
}

TEST_F(HistoryTest, AFailedLoadRecordsNoStep) {
    LoadAsChange("triangle.obj", kTriangleObj);
    Session().PrepareContentChange();
    std::wstring error;
    std::vector<std::wstring> warnings;
    // The load must fail after the checkpoint has been made; that is the case under test.
    ASSERT_FALSE(TryLoad(folder.Name("absent.obj"), true, error, warnings));
    Session().Document().Undo();
    EXPECT_FALSE(Session().Document().HasContent());  // back before the triangle, not to it
}

TEST_F(HistoryTest, ClearingIsUndoableButANewDocumentForgetsTheHistory) {
    LoadAsChange("triangle.obj", kTriangleObj);
    Session().PrepareContentChange();
    Session().ClearContent();
    EXPECT_FALSE(Session().Document().HasContent());
    Session().Document().Undo();
    EXPECT_EQ(Kinds(), L"Mesh");

    // Cleared without a checkpoint and then replaced by a new document, after which neither
    // direction has a step left.
    Session().ClearContent();
    Session().NewDocument();
    Session().Document().Undo();
    EXPECT_FALSE(Session().Document().HasContent());
    EXPECT_EQ(Session().Document().UndoSteps(), 0u);
    EXPECT_EQ(Session().Document().RedoSteps(), 0u);
}

TEST_F(HistoryTest, AStepUpdatesTheViewAndTellsTheListeners) {
    LoadAsChange("triangle.obj", kTriangleObj);
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    // Taken after the load, so the count below covers just the two steps, with one render for
    // each.
    const int renders = Session().GetView3D()->RenderCount();
    Session().Document().Undo();
    Session().Document().Redo();
    EXPECT_EQ(Session().GetView3D()->RenderCount(), renders + 2);
    EXPECT_EQ(events.kinds, (std::vector<int>{TavoHost::EventKind::HistoryStep,
                                              TavoHost::EventKind::HistoryStep}));
    Session().GetController()->RemoveListener(&events);
}

TEST_F(HistoryTest, KeepsOnlyTheMostRecentSteps) {
    const std::wstring triangle = folder.Write("triangle.obj", kTriangleObj);
    // Five changes more than the limit, so the five oldest states are dropped, the empty start
    // first.
    for (std::size_t i = 0; i < TavoHost::HeadlessDocument::kMaxUndoSteps + 5; ++i) {
        Session().PrepareContentChange();
        Load(triangle);
    }
    EXPECT_EQ(Session().Document().UndoSteps(), TavoHost::HeadlessDocument::kMaxUndoSteps);
    // More undos than there are steps; the surplus ones do nothing.
    for (std::size_t i = 0; i < TavoHost::HeadlessDocument::kMaxUndoSteps + 5; ++i) {
        Session().Document().Undo();
    }
    EXPECT_TRUE(Session().Document().HasContent());  // the empty start was dropped
}

TEST_F(HistoryTest, StepsShareTheFilesTheyHaveInCommonInsteadOfCopyingThem) {
    const std::wstring cloud = folder.Write("cloud.ply", PointCloudPly(500));
    // Adding the same file 200 times gives a content of 200 parts, and each step holds one part
    // fewer than the next.
    for (int i = 0; i < 200; ++i) {
        Session().PrepareContentChange();
        Load(cloud, /*open=*/false);
    }
    // Held through the undos below, to compare the older steps with it.
    const TavoHost::HeadlessDocument::Content current = Document().GetContent();
    ASSERT_EQ(current->Parts().size(), 200u);
    EXPECT_EQ(Document().UndoSteps(), TavoHost::HeadlessDocument::kMaxUndoSteps);
    // Every file's part exists once: the history keeps nothing of its own.
    EXPECT_EQ(Document().HistoryBytes(), 0u);
    // A lower bound from the positions alone: 200 parts of 500 points.
    EXPECT_GE(current->Bytes(), 200u * 500 * sizeof(aiVector3D));
    for (std::size_t parts = 199; parts >= 100; --parts) {
        Document().Undo();
        const auto& stepParts = Document().GetContent()->Parts();
        ASSERT_EQ(stepParts.size(), parts);
        // Parts are held by pointer, so equal elements mean the very same parts in the same order,
        // not copies.
        EXPECT_TRUE(std::equal(stepParts.begin(), stepParts.end(), current->Parts().begin()));
    }
    EXPECT_EQ(Document().GetContent()->Scene().mNumMeshes, 100u);
}

TEST_F(HistoryTest, TheBudgetDropsTheOldestStepsFirst) {
    std::vector<std::wstring> clouds;
    for (unsigned points : {1000u, 1001u, 1002u, 1003u}) {
        clouds.push_back(
            folder.Write("cloud" + std::to_string(points) + ".ply", PointCloudPly(points)));
    }
    // Loaded without a checkpoint, so this cloud is the state that the first recorded step returns
    // to.
    Load(clouds[0]);
    const std::size_t cloudBytes = Document().GetContent()->Bytes();
    // Multiplied before dividing, to keep the half. The clouds differ by a point each, so their
    // sizes are nearly equal. Once 1003 is loaded, the history would hold 1000, 1001 and 1002,
    // about 3 clouds against room for 2.5, and the oldest goes.
    Document().SetHistoryBudget(cloudBytes * 5 / 2);  // room for two clouds, not three
    for (std::size_t i = 1; i < clouds.size(); ++i) {
        Session().PrepareContentChange();
        Load(clouds[i]);
    }
    EXPECT_LE(Document().HistoryBytes(), Document().HistoryBudget());
    ASSERT_EQ(Document().UndoSteps(), 2u);
    Document().Undo();
    EXPECT_EQ(FirstPartVertices(), 1002u);
    Document().Undo();
    EXPECT_EQ(FirstPartVertices(), 1001u);
    Document().Undo();
    EXPECT_EQ(FirstPartVertices(), 1001u);  // the first cloud was dropped
    // Redo still reaches the newest cloud, so undoing within the budget loses nothing.
    Document().Redo();
    Document().Redo();
    EXPECT_EQ(FirstPartVertices(), 1003u);
}

TEST_F(HistoryTest, ABudgetTooSmallForAStepLeavesNothingToUndo) {
    const std::wstring small = folder.Write("small.ply", PointCloudPly(10));
    const std::wstring large = folder.Write("large.ply", PointCloudPly(5000));
    Load(large);
    // Half of what the large cloud takes, so the step back to it cannot be kept, even as the only
    // one.
    Document().SetHistoryBudget(Document().GetContent()->Bytes() / 2);
    Session().PrepareContentChange();
    Load(small);
    EXPECT_EQ(Document().UndoSteps(), 0u);

    // Lowering the budget drops the steps it no longer holds at once.
    Document().SetHistoryBudget(TavoHost::HeadlessDocument::kDefaultHistoryBudget);
    Session().PrepareContentChange();
    Load(large);
    Session().PrepareContentChange();
    Load(small);
    ASSERT_EQ(Document().UndoSteps(), 2u);
    Document().SetHistoryBudget(0);
    EXPECT_EQ(Document().UndoSteps(), 0u);
    // The budget limits the history only; the current content stays.
    EXPECT_EQ(FirstPartVertices(), 10u);
}

}  // namespace
}  // namespace TavoCoreTest
