/*
 * Checks the save command against a recording core. A run asks for the session, saves the file and
 * prints a confirmation; a refused save ends in an error instead of the confirmation. The tests
 * fix the exact calls, the error text and the file name as the core receives it.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppSaveLumora.h"
#include "CommandHarness.h"
#include "RecordingCore.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using Journal = std::vector<std::string>;
using Tavo::AppScriptCommands::AppSaveLumora;
using TavoTest::RecordingCore;

TEST(SaveTest, SuccessPrintsSavedOnceAndLogsNothing) {
    RecordingCore core;
    AppSaveLumora command;
    TavoTest::SetInput(command, "filename", TavoTest::Str(L"out.lum"));
    RunCommand(command);
    EXPECT_EQ(core.Journal(),
              (Journal{"GetActiveSession", "SaveFile(out.lum)", "PrintMessage(Saved!)"}));
}

TEST(SaveTest, FailureRaisesThePrefixFollowedDirectlyByTheCoreText) {
    struct Case {
        std::wstring coreText;
        std::string expected;
    };
    // Only the core's text is filtered; the line feed that ends the prefix stays. In the last case
    // U+0144 does not fit into one byte and becomes '?', while U+00FF does and is kept as FF.
    const Case cases[] = {
        {L"", "\"App.save\" has failed :\n"},
        {L"disk full", "\"App.save\" has failed :\ndisk full"},
        // Control characters of the core's text reach the user as '?'.
        {L"line one\nline two\x1B[2J", "\"App.save\" has failed :\nline one?line two?[2J"},
        {{L'd', wchar_t(0x0144), wchar_t(0x00FF)}, "\"App.save\" has failed :\nd?\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RecordingCore core;
        core.answers.saveResult = false;
        core.answers.saveError = c.coreText;
        AppSaveLumora command;
        TavoTest::SetInput(command, "filename", TavoTest::Str(L"out.lum"));
        EXPECT_EQ(TavoTest::RunExpectingError(command), c.expected);
        EXPECT_EQ(core.Journal(), (Journal{"GetActiveSession", "SaveFile(out.lum)"}));
    }
}

// Every name goes to the core whole, a NUL inside and an empty name too; the
// core decides what it can save to.
TEST(SaveTest, FileNameReachesTheCoreWhole) {
    struct Case {
        std::wstring filename;
        std::string entry;
    };
    // The lengths keep the characters after the NUL: 7 + 1 + 4 = 12 for the name, and 9 for
    // "SaveFile(" plus 12 plus the closing bracket = 22 for the entry.
    const Case cases[] = {
        {std::wstring(L"out.lum\0tail", 12), std::string("SaveFile(out.lum\0tail)", 22)},
        {L"", "SaveFile()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RecordingCore core;
        AppSaveLumora command;
        TavoTest::SetInput(command, "filename", TavoTest::Str(c.filename));
        RunCommand(command);
        // Entry 0 is GetActiveSession, so the save is entry 1.
        EXPECT_EQ(core.Journal().at(1), c.entry);
    }
}

TEST(SaveTest, CoreErrorsPassOnUnchanged) {
    for (const char* operation : {"GetActiveSession", "SaveFile", "PrintMessage"}) {
        SCOPED_TRACE(operation);
        RecordingCore core;
        core.FailAt(operation);
        AppSaveLumora command;
        const std::string error = TavoTest::RunExpectingError(command);
        // The failing call is journaled and nothing follows it, so its number is the journal's
        // size less one: 0, 1 and 2 for the three operations. The text arrives without the
        // "App.save" prefix.
        EXPECT_EQ(error, RecordingCore::InjectedErrorText(core.Journal().size() - 1));
    }
}

}  // namespace
