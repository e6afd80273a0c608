#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"

namespace TavoCoreTest {
namespace {

class HistoryTest : public CoreTest {
  protected:
    // A change the way the commands make one: checkpoint first.
    void LoadAsChange(const char* name, const char* bytes, bool open = true) {
        Session().PrepareContentChange();
        Load(folder.Write(name, bytes), open);
    }
    std::wstring Kinds() { return Session().Document().GetContentIdsShort(); }
};

TEST_F(HistoryTest, UndoAndRedoStepThroughTheRecordedChanges) {
    LoadAsChange("triangle.obj", kTriangleObj);
    LoadAsChange("lines.obj", kLinesObj);
    LoadAsChange("points.obj", kPointsObj, /*open=*/false);
    ASSERT_EQ(Kinds(), L"Points,Curves");

    TavoCore::Document& document = Session().Document();
    document.Undo();
    EXPECT_EQ(Kinds(), L"Curves");
    document.Undo();
    EXPECT_EQ(Kinds(), L"Mesh");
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
    Session().PrepareContentChange();
    Session().Document().Undo();
    EXPECT_EQ(Kinds(), L"Mesh");
}

TEST_F(HistoryTest, WithNothingToUndoOrRedoTheyDoNothing) {
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    Session().Document().Undo();
    Session().Document().Redo();
    EXPECT_FALSE(Session().Document().HasContent());

    Load(folder.Write("triangle.obj", kTriangleObj));  // not announced: no step recorded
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
    for (std::size_t i = 0; i < TavoHost::HeadlessDocument::kMaxUndoSteps + 5; ++i) {
        Session().PrepareContentChange();
        Load(triangle);
    }
    EXPECT_EQ(Session().Document().UndoSteps(), TavoHost::HeadlessDocument::kMaxUndoSteps);
    for (std::size_t i = 0; i < TavoHost::HeadlessDocument::kMaxUndoSteps + 5; ++i) {
        Session().Document().Undo();
    }
    EXPECT_TRUE(Session().Document().HasContent());  // the empty start was dropped
}

}  // namespace
}  // namespace TavoCoreTest
