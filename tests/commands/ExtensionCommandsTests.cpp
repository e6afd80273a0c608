/*
 * Exercises three script commands that add, find and describe extensions, each run against a
 * RecordingCore that answers as told and journals the calls it gets. A test sets the core's
 * answers and the command's inputs, runs the command, then compares the result text, the journal
 * or both. The core has to exist before the run and stay alive through it. Help finds its texts in
 * a store that is filled without the core, so its fixture empties that store around each test.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddExtension.h"
#include "CommandHarness.h"
#include "FindExtensions.h"
#include "Help.h"
#include "RecordingCore.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace {

using namespace TavoTest;
using Tavo::AppScriptCommands::AddExtension;
using Tavo::AppScriptCommands::FindExtensions;
using Tavo::AppScriptCommands::Help;
using Journal = std::vector<std::string>;

// ---- AddExtension ----

TEST(AddExtensionTest, HandsNamePartsArgumentsAndDescriptionInThatOrder) {
    struct Case {
        bool coreAnswer;
        std::vector<std::wstring> name;
        std::wstring expected;
        std::string journaled;
    };
    // The core's answer alone picks the result text: the two Docs cases send the same call, and
    // true reads as registered while false reads as the error. The journal prints a single empty
    // name part as [], just as it prints a list with no parts.
    const Case cases[] = {
        {true,
         {L"Docs", L"getGreenColor"},
         L"Extension successfully registered!",
         "AddExtensionInfo([Docs, getGreenColor], [color], Returns green.)"},
        {false,
         {L"Docs", L"getGreenColor"},
         L"Error: extension not successfully added!",
         "AddExtensionInfo([Docs, getGreenColor], [color], Returns green.)"},
        // A vector that holds elements passes, even an empty part.
        {true,
         {L""},
         L"Extension successfully registered!",
         "AddExtensionInfo([], [color], Returns green.)"},
        {false,
         {L""},
         L"Error: extension not successfully added!",
         "AddExtensionInfo([], [color], Returns green.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journaled + (c.coreAnswer ? " accepted" : " refused"));
        RecordingCore core;
        core.answers.addExtensionResult = c.coreAnswer;
        AddExtension command;
        SetInput(command, "name", Strs(c.name));
        SetInput(command, "arguments", Strs({L"color"}));
        SetInput(command, "description", Str(L"Returns green."));
        RunCommand(command);
        EXPECT_EQ(ResultOf(command).AsString(), c.expected);
        EXPECT_EQ(core.Journal(), Journal{c.journaled});
    }
}

TEST(AddExtensionTest, EmptyArgumentsAndDescriptionReachTheCoreUnchanged) {
    RecordingCore core;
    AddExtension command;
    SetInput(command, "name", Strs({L"f"}));
    RunCommand(command);
    EXPECT_EQ(core.Journal(), Journal{"AddExtensionInfo([f], [], )"});
}

// A good run comes first so that there is a result to keep. The second run throws before it
// touches the core, and the command still shows the success text of the first, so a caller must go
// by the exception and not by the result.
TEST(AddExtensionTest, EmptyNameThrowsBeforeAnyCoreCallAndKeepsTheResult) {
    RecordingCore core;
    AddExtension command;
    SetInput(command, "name", Strs({L"Docs", L"f"}));
    RunCommand(command);
    core.ClearJournal();

    SetInput(command, "name", Strs({}));
    try {
        RunCommand(command);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "App.addExtension: You must specify a function name!");
    }
    EXPECT_TRUE(core.Journal().empty());
    EXPECT_EQ(ResultOf(command).AsString(), L"Extension successfully registered!");
}

// ---- FindExtensions ----

TEST(FindExtensionsTest, ListsWhatTheCoreDeliversAfterTheErrorTextWhenItFindsNothing) {
    struct Case {
        bool coreAnswer;
        std::vector<std::wstring> delivered;
        std::wstring expected;
    };
    // The error text ends in a space without a line break, and the delivered names follow it
    // directly, each with its own line break. With false and two equal names the result is the
    // error text and then the name twice: duplicates stay.
    const Case cases[] = {
        {true,
         {L"Docs.getGreenColor", L"Docs.getRedColor"},
         L"Docs.getGreenColor\nDocs.getRedColor\n"},
        {true, {}, L""},
        {false, {}, L"Error: no extension matches keyword "},
        {false,
         {L"Docs.getGreenColor", L"Docs.getGreenColor"},
         L"Error: no extension matches keyword Docs.getGreenColor\nDocs.getGreenColor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coreAnswer << " with " << c.delivered.size());
        RecordingCore core;
        core.answers.findExtensionsResult = c.coreAnswer;
        core.answers.foundExtensions = c.delivered;
        FindExtensions command;
        SetInput(command, "keyword", Str(L"Color"));
        RunCommand(command);
        EXPECT_EQ(ResultOf(command).AsString(), c.expected);
        EXPECT_EQ(core.Journal(), Journal{"FindExtensions(Color)"});
    }
}

// The same command object runs three times, so the result has to be rebuilt on each run. If text
// were appended, the second result would still begin with the error line for a, and the last,
// where nothing is delivered, would not be empty.
TEST(FindExtensionsTest, ASecondRunShowsOnlyItsOwnResult) {
    RecordingCore core;
    FindExtensions command;
    core.answers.findExtensionsResult = false;
    core.answers.foundExtensions = {L"a"};
    RunCommand(command);
    ASSERT_EQ(ResultOf(command).AsString(), L"Error: no extension matches keyword a\n");

    core.answers.findExtensionsResult = true;
    core.answers.foundExtensions = {L"b"};
    RunCommand(command);
    EXPECT_EQ(ResultOf(command).AsString(), L"b\n");

    core.answers.foundExtensions = {};
    RunCommand(command);
    EXPECT_EQ(ResultOf(command).AsString(), L"");
}

// ---- Help ----

class HelpTest : public testing::Test {
  protected:
    // The help strings belong to no object of this fixture, so they are cleared before a test as
    // well as after it; a leftover entry could turn an expected warning into a found text.
    void SetUp() override { ZELCommandsNamespace::ClearExtensionHelpStrings(); }
    void TearDown() override { ZELCommandsNamespace::ClearExtensionHelpStrings(); }
    RecordingCore core;
};

TEST_F(HelpTest, ReturnsRegisteredHelpOrWarnsWithAHintChosenByTheDot) {
    ZELCommandsNamespace::SetExtensionHelpString(L"Docs.getGreenColor", L"Returns\tgreen.\n");
    const std::string spelling = "Is the spelling correct?";
    const std::string nameSpace = "Did you forget to include the namespace in the name?";
    struct Case {
        std::wstring extension;
        std::wstring expected;
        Journal journal;
    };
    // When the lookup fails, a dot anywhere in the name, even first or last as in .getBlueColor
    // and getBlueColor., selects the spelling hint; a name without a dot, the empty name included,
    // gets the namespace hint.
    const Case cases[] = {
        {L"Docs.getGreenColor", L"Returns\tgreen.\n", {}},
        {L"Docs.getBlueColor",
         L"",
         {"LogWarningMessage(\"Docs.getBlueColor\" not found: " + spelling + ", 0)"}},
        {L".getBlueColor",
         L"",
         {"LogWarningMessage(\".getBlueColor\" not found: " + spelling + ", 0)"}},
        {L"getBlueColor.",
         L"",
         {"LogWarningMessage(\"getBlueColor.\" not found: " + spelling + ", 0)"}},
        {L"getGreenColor",
         L"",
         {"LogWarningMessage(\"getGreenColor\" not found: " + nameSpace + ", 0)"}},
        {L"", L"", {"LogWarningMessage(\"\" not found: " + nameSpace + ", 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extension of " << c.extension.size() << " units");
        core.ClearJournal();
        Help command;
        SetInput(command, "extension", Str(c.extension));
        RunCommand(command);
        EXPECT_EQ(ResultOf(command).AsString(), c.expected);
        EXPECT_EQ(core.Journal(), c.journal);
    }
}

TEST_F(HelpTest, TheWarningQuotesALongNameByItsStartLengthAndEnd) {
    const std::string hint = "Did you forget to include the namespace in the name?";
    struct Case {
        std::size_t units;
        std::string quoted;
    };
    // A name of 1000 units is quoted whole. The one of 2000000 keeps its first 500 and last 500
    // with the full length between them, so a huge input does not flood the log.
    const Case cases[] = {
        {1000, std::string(1000, 'n')},
        {2000000, std::string(500, 'n') + "... (2000000 characters) ..." + std::string(500, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        core.ClearJournal();
        Help command;
        SetInput(command, "extension", Str(std::wstring(c.units, L'n')));
        RunCommand(command);
        EXPECT_EQ(core.Journal(),
                  Journal{"LogWarningMessage(\"" + c.quoted + "\" not found: " + hint + ", 0)"});
    }
}

TEST_F(HelpTest, AMissingHelpTextReplacesAnEarlierResult) {
    ZELCommandsNamespace::SetExtensionHelpString(L"Docs.a", L"help of a");
    Help command;
    SetInput(command, "extension", Str(L"Docs.a"));
    RunCommand(command);
    ASSERT_EQ(ResultOf(command).AsString(), L"help of a");

    // Nothing is registered for Docs.b, so the run has to clear the help of a; AddExtension, by
    // contrast, keeps its old result when it fails.
    SetInput(command, "extension", Str(L"Docs.b"));
    RunCommand(command);
    EXPECT_EQ(ResultOf(command).AsString(), L"");
}

}  // namespace
