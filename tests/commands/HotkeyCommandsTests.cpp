/*
 * Runs SetHotkey and UnsetHotkey against a recording core and follows the ownership of the Hotkey
 * object each of them creates. A run checks the key combination, then for SetHotkey the function
 * text, then asks the session for its controller and hands the object over. RunFor turns the way a
 * run ends into an Outcome, and HotkeyAccess::LiveCount, compared with a count taken earlier,
 * shows whether an object is still held. A run that fails before the hand-over must leave no
 * object behind; after it, the object lives until the core is destroyed.
 */
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "RecordingCore.h"
#include "SetHotkey.h"
#include "TavoCore/Hotkey.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "UnsetHotkey.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using namespace TavoTest;
using Tavo::AppScriptCommands::SetHotkey;
using Tavo::AppScriptCommands::UnsetHotkey;
using TavoCore::Hotkey;
using TavoCore::HotkeyAccess;
using Journal = std::vector<std::string>;

const char kInvalidHotkey[] =
    "Invalid hotkey specified! Valid examples are 'Ctrl-Z' and 'Ctrl-Alt-T'";
const char kInvalidFunction[] =
    "Invalid function specified! Valid examples are 'App.undo()' and 'View.top()'";

enum class Kind { None, InvalidArgument, RuntimeError };

// How a run ended. Both the kind and the exact text count in a comparison, so a changed error text
// fails the tests as much as a changed exception type.
struct Outcome {
    Kind kind;
    std::string text;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.kind == b.kind && a.text == b.text;
}
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << static_cast<int>(o.kind) << " \"" << o.text << "\"";
}

// Runs the command and tells how it ended; invalid_argument is told apart
// from the runtime_error of a missing controller.
Outcome RunFor(ZELCommandsNamespace::CommandBase& command) {
    // The order of the two handlers does not matter, since invalid_argument derives from
    // logic_error and not from runtime_error. An exception outside these two families passes
    // through and fails the test.
    try {
        RunCommand(command);
    } catch (const std::invalid_argument& error) {
        return {Kind::InvalidArgument, error.what()};
    } catch (const std::runtime_error& error) {
        return {Kind::RuntimeError, error.what()};
    }
    return {Kind::None, ""};
}

std::unique_ptr<SetHotkey> MakeSet(const std::wstring& hotkey, const std::wstring& function) {
    auto command = std::make_unique<SetHotkey>();
    SetInput(*command, "hotkey", Str(hotkey));
    SetInput(*command, "function", Str(function));
    return command;
}

TEST(SetHotkeyTest, AcceptsOnlyTextsEndingInEmptyParenthesesAfterACallee) {
    struct Case {
        std::wstring function;
        bool accepted;
    };
    // The text has to end in () with something before it. A lone () has no callee, App.undo(1) has
    // an argument, and the space after f() or the semicolon in f(); means that the text no longer
    // ends in the parentheses.
    const Case cases[] = {
        {L"App.undo()", true}, {L"View.top()", true},   {L"x()", true},
        {L"()", false},        {L"App.undo(1)", false}, {L"f() ", false},
        {L"f();", false},      {L")(", false},          {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function of " << c.function.size() << " units");
        // Live objects are counted as a difference from here, so hotkeys that already exist for
        // other reasons do not matter.
        const std::size_t liveBefore = HotkeyAccess::LiveCount();
        {
            RecordingCore core;
            auto command = MakeSet(L"Ctrl-Z", c.function);
            if (c.accepted) {
                EXPECT_EQ(RunFor(*command), (Outcome{Kind::None, ""}));
                EXPECT_TRUE(ResultOf(*command).AsBoolean());
                EXPECT_EQ(core.HotkeysTakenOver(), 1u);
                // The hotkey outlives the run because the core now holds it; it goes when the core
                // is destroyed at the end of this block.
                EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore + 1);
                ASSERT_EQ(core.Journal().size(), 3u);
                EXPECT_EQ(core.Journal()[0], "GetActiveSession");
                EXPECT_EQ(core.Journal()[1], "GetController");
                // rfind with start position 0 can match only at the front, so this tests how the
                // entry begins. The rest depends on the function of the case.
                EXPECT_EQ(core.Journal()[2].rfind("AddHotkey(Ctrl-Z, ", 0), 0u);
            } else {
                EXPECT_EQ(RunFor(*command), (Outcome{Kind::InvalidArgument, kInvalidFunction}));
                EXPECT_FALSE(ResultOf(*command).AsBoolean());
                EXPECT_TRUE(core.Journal().empty());
                EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore);
            }
        }
        EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore);
    }
}

TEST(SetHotkeyTest, SuccessBindsTheCallAndEmptiesTheInputs) {
    RecordingCore core;
    auto command = MakeSet(L"Ctrl-Alt-T", L"App.undo()");
    ASSERT_EQ(RunFor(*command), (Outcome{Kind::None, ""}));
    EXPECT_EQ(core.Journal(),
              (Journal{"GetActiveSession", "GetController", "AddHotkey(Ctrl-Alt-T, App.undo())"}));
    EXPECT_TRUE(ResultOf(*command).AsBoolean());
    // A successful run uses up its inputs; to run the same object again, both have to be set anew.
    EXPECT_EQ(GetInput(*command, "hotkey").AsString(), L"");
    EXPECT_EQ(GetInput(*command, "function").AsString(), L"");
}

TEST(UnsetHotkeyTest, SuccessRemovesTheBindingEvenWhenThereWasNoneAndEmptiesTheInput) {
    RecordingCore core;
    const std::size_t liveBefore = HotkeyAccess::LiveCount();
    UnsetHotkey command;
    SetInput(command, "hotkey", Str(L"Ctrl-Z"));
    ASSERT_EQ(RunFor(command), (Outcome{Kind::None, ""}));
    EXPECT_EQ(core.Journal(),
              (Journal{"GetActiveSession", "GetController", "RemoveHotkey(Ctrl-Z)"}));
    EXPECT_TRUE(ResultOf(command).AsBoolean());
    EXPECT_EQ(GetInput(command, "hotkey").AsString(), L"");
    // RemoveHotkey takes over the object it is given as well, so one more hotkey stays alive
    // although a binding is removed, not added.
    EXPECT_EQ(core.HotkeysTakenOver(), 1u);
    EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore + 1);
}

TEST(HotkeyCommandsTest, ChecksKeyThenCallThenControllerAndFreesTheHotkeyOnEveryFailure) {
    const Journal sessionOnly{"GetActiveSession", "GetController"};
    struct Case {
        bool set;  // SetHotkey, else UnsetHotkey
        std::wstring hotkey;
        std::wstring function;
        bool hasController;
        Outcome outcome;
        // Whether the session was asked for its controller. A flag rather
        // than a journal per case: copying a journal into each case made
        // GCC's -O3 misread the table's clean-up as using uninitialised texts.
        bool reachedSession;
    };
    // The cases pin the order by breaking several things at once. Ctrl- with f(); and no
    // controller reports the key; Ctrl-Z with f(); and no controller reports the function; only
    // when the inputs are valid does the missing controller show, and only then has the session
    // been asked.
    const Case cases[] = {
        {true, L"Ctrl-", L"f();", false, {Kind::InvalidArgument, kInvalidHotkey}, false},
        {true, L"", L"App.undo()", true, {Kind::InvalidArgument, kInvalidHotkey}, false},
        {true, L"Ctrl-Z", L"f();", false, {Kind::InvalidArgument, kInvalidFunction}, false},
        {true,
         L"Ctrl-Z",
         L"App.undo()",
         false,
         {Kind::RuntimeError, "Cannot set hotkeys without a controller!"},
         true},
        {false, L"Ctrl-Ctrl-Z", L"", false, {Kind::InvalidArgument, kInvalidHotkey}, false},
        {false,
         L"Ctrl-Z",
         L"",
         false,
         {Kind::RuntimeError, "Cannot unset hotkeys without a controller!"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome.text);
        const std::size_t liveBefore = HotkeyAccess::LiveCount();
        RecordingCore core;
        core.answers.hasController = c.hasController;
        std::unique_ptr<ZELCommandsNamespace::CommandBase> command;
        if (c.set) {
            command = MakeSet(c.hotkey, c.function);
        } else {
            command = std::make_unique<UnsetHotkey>();
            SetInput(*command, "hotkey", Str(c.hotkey));
        }
        EXPECT_EQ(RunFor(*command), c.outcome);
        EXPECT_EQ(core.Journal(), c.reachedSession ? sessionOnly : Journal{});
        EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore);
        EXPECT_EQ(core.HotkeysTakenOver(), 0u);
        EXPECT_FALSE(ResultOf(*command).AsBoolean());
        // A failed run leaves the inputs as they were set.
        EXPECT_EQ(GetInput(*command, "hotkey").AsString(), c.hotkey);
        if (c.set) {
            EXPECT_EQ(GetInput(*command, "function").AsString(), c.function);
        }
    }
}

TEST(HotkeyCommandsTest, AFailedRunAfterASuccessfulOneReadsFalse) {
    RecordingCore core;
    auto command = MakeSet(L"Ctrl-Z", L"App.undo()");
    ASSERT_EQ(RunFor(*command), (Outcome{Kind::None, ""}));
    ASSERT_TRUE(ResultOf(*command).AsBoolean());
    // The inputs are empty now, so the key combination is invalid.
    EXPECT_EQ(RunFor(*command), (Outcome{Kind::InvalidArgument, kInvalidHotkey}));
    EXPECT_FALSE(ResultOf(*command).AsBoolean());

    UnsetHotkey unset;
    SetInput(unset, "hotkey", Str(L"Ctrl-Z"));
    ASSERT_EQ(RunFor(unset), (Outcome{Kind::None, ""}));
    core.answers.hasController = false;
    // The good run emptied the input; if it were not set again, the key check would throw
    // invalid_argument before the controller is looked for.
    SetInput(unset, "hotkey", Str(L"Ctrl-Z"));
    EXPECT_EQ(RunFor(unset).kind, Kind::RuntimeError);
    EXPECT_FALSE(ResultOf(unset).AsBoolean());
}

TEST(HotkeyCommandsTest, ACoreErrorAfterTheHandOverLeavesTheHotkeyWithTheController) {
    const std::size_t liveBefore = HotkeyAccess::LiveCount();
    {
        RecordingCore core;
        core.FailAt("AddHotkey");
        auto set = MakeSet(L"Ctrl-Z", L"App.undo()");
        // The failing call counts as well: GetActiveSession is 0, GetController 1 and AddHotkey 2.
        // The second command continues the same journal with 3 and 4, so its RemoveHotkey fails as
        // number 5.
        EXPECT_EQ(RunFor(*set), (Outcome{Kind::RuntimeError, RecordingCore::InjectedErrorText(2)}));
        core.FailAt("RemoveHotkey");
        UnsetHotkey unset;
        SetInput(unset, "hotkey", Str(L"Ctrl-Z"));
        EXPECT_EQ(RunFor(unset),
                  (Outcome{Kind::RuntimeError, RecordingCore::InjectedErrorText(5)}));
        // Both objects were taken over; the command freed neither of them.
        EXPECT_EQ(core.HotkeysTakenOver(), 2u);
        EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore + 2);
        EXPECT_FALSE(ResultOf(*set).AsBoolean());
        EXPECT_EQ(GetInput(*set, "hotkey").AsString(), L"Ctrl-Z");
    }
    // Leaving the block destroyed the core and with it both hotkeys. Had the commands freed them
    // too, they would have been deleted twice.
    EXPECT_EQ(HotkeyAccess::LiveCount(), liveBefore);
}

}  // namespace
