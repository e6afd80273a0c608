/*
 * Checks the commands for undo, redo, content type and updating the view on content changes, by
 * the core calls they journal and the result they leave. Each test sets up the core, runs a
 * command and compares the outcome. Undo, Redo and EnableUpdateOnContentModified answer true on
 * success and must read false after a core error, even when an earlier run of the same object
 * succeeded.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "EnableUpdateOnContentModified.h"
#include "GetContentType.h"
#include "RecordingCore.h"
#include "Redo.h"
#include "Undo.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using Journal = std::vector<std::string>;
using namespace Tavo::AppScriptCommands;
using TavoTest::Make;
using TavoTest::RecordingCore;
using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::WeakValue;

TEST(UndoRedoTest, OnlyUndoAnnouncesTheContentChangeAndBothAnswerTrue) {
    struct Case {
        std::string label;
        std::shared_ptr<CommandBase> (*make)();
        Journal journal;
    };
    const Case cases[] = {
        {"Undo", Make<Undo>, {"GetActiveSession", "PrepareContentChange", "Document", "Undo"}},
        {"Redo", Make<Redo>, {"GetActiveSession", "Document", "Redo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingCore core;
        const auto command = c.make();
        EXPECT_EQ(TavoTest::ResultOf(*command), WeakValue(false));
        RunCommand(*command);
        EXPECT_EQ(core.Journal(), c.journal);
        EXPECT_EQ(TavoTest::ResultOf(*command), WeakValue(true));

        // A failing run after a successful one must not still answer true.
        core.FailAt(c.label);
        const std::string error = TavoTest::RunExpectingError(*command);
        // The failing call is journaled too, and the error text depends on its index. For Undo the
        // good run fills entries 0 to 3 and the failing one 4 to 7, so the text is that of index
        // 7; for Redo it is 5.
        EXPECT_EQ(error, RecordingCore::InjectedErrorText(core.Journal().size() - 1));
        EXPECT_EQ(TavoTest::ResultOf(*command), WeakValue(false));
    }
}

TEST(EnableUpdateOnContentModifiedTest, UpdatesTheViewOnlyWhenSwitchingOnFromOff) {
    struct Case {
        bool enable;
        bool before;
        Journal journal;
    };
    // UpdateView follows only for true on a view that was off, and it comes after the switch. In
    // the three other cases the switch is still sent, even when it changes nothing.
    const Case cases[] = {
        {true,
         false,
         {"GetActiveSession", "EnableUpdateOnContentModified(true)", "UpdateView(true)"}},
        {true, true, {"GetActiveSession", "EnableUpdateOnContentModified(true)"}},
        {false, true, {"GetActiveSession", "EnableUpdateOnContentModified(false)"}},
        {false, false, {"GetActiveSession", "EnableUpdateOnContentModified(false)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << ", before " << c.before);
        RecordingCore core;
        core.answers.updateOnContentModified = c.before;
        EnableUpdateOnContentModified command;
        TavoTest::SetInput(command, "enable", WeakValue(c.enable));
        RunCommand(command);
        EXPECT_EQ(core.Journal(), c.journal);
        EXPECT_EQ(TavoTest::ResultOf(command), WeakValue(true));
    }
}

TEST(EnableUpdateOnContentModifiedTest, WithoutArgumentSwitchesOn) {
    RecordingCore core;
    core.answers.updateOnContentModified = false;
    EnableUpdateOnContentModified command;
    EXPECT_EQ(TavoTest::GetInput(command, "enable"), WeakValue(true));
    RunCommand(command);
    EXPECT_EQ(core.Journal(), (Journal{"GetActiveSession", "EnableUpdateOnContentModified(true)",
                                       "UpdateView(true)"}));
}

TEST(EnableUpdateOnContentModifiedTest, CoreErrorLeavesTheResultFalse) {
    for (const char* operation : {"EnableUpdateOnContentModified", "UpdateView"}) {
        SCOPED_TRACE(operation);
        RecordingCore core;
        core.answers.updateOnContentModified = false;
        EnableUpdateOnContentModified command;
        // This run succeeds and leaves true, so the false checked below shows that the failing run
        // reset it.
        RunCommand(command);
        core.FailAt(operation);
        // Puts the state back to off before the failing run. Starting from on, the command would
        // not call UpdateView, and the failure injected there would not occur.
        core.answers.updateOnContentModified = false;
        EXPECT_THROW(RunCommand(command), std::runtime_error);
        EXPECT_EQ(TavoTest::ResultOf(command), WeakValue(false));
    }
}

TEST(GetContentTypeTest, AnswersNoneOrTheShortIdsUnchanged) {
    struct Case {
        bool hasContent;
        std::wstring shortIds;
        Journal journal;
        std::wstring result;
    };
    // None stands only for missing content. With content and empty ids the result is empty, not
    // None; without content the ids are not even asked for, though the core has mesh ready as an
    // answer.
    const Case cases[] = {
        {false, L"mesh", {"GetActiveSession", "Document", "HasContent"}, L"None"},
        {true,
         L"mesh, points",
         {"GetActiveSession", "Document", "HasContent", "GetContentIdsShort"},
         L"mesh, points"},
        {true, L"", {"GetActiveSession", "Document", "HasContent", "GetContentIdsShort"}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasContent);
        RecordingCore core;
        core.answers.hasContent = c.hasContent;
        core.answers.contentIdsShort = c.shortIds;
        GetContentType command;
        RunCommand(command);
        EXPECT_EQ(core.Journal(), c.journal);
        EXPECT_EQ(TavoTest::ResultOf(command), WeakValue(c.result));
    }
}

}  // namespace
