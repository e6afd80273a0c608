/*
 * Runs the Exit command against a recording core, checking its reflection data, the two core calls
 * it makes in order, and the errors that reach the caller.
 */
#include <gtest/gtest.h>

#include "Exit.h"
#include "RecordingCore.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

TEST(ExitTest, QuitsOnceAndDeclaresNothing) {
    TavoTest::RecordingCore core;
    Tavo::AppScriptCommands::Exit command;
    const auto& info = command.GetReflectionInfo();
    EXPECT_EQ(command.GetName(), "Exit");
    EXPECT_EQ(GetDescription(info), L"Exits the application.");
    EXPECT_TRUE(GetProperties(info).empty());
    EXPECT_EQ(GetReturnValue(info), nullptr);
    EXPECT_TRUE(GetArguments(info).empty());
    EXPECT_FALSE(info.ContainsOptionalProperties());

    RunCommand(command);
    EXPECT_EQ(core.Journal(), (std::vector<std::string>{"GetApplication", "Quit"}));
}

TEST(ExitTest, CoreErrorsPassThrough) {
    TavoTest::RecordingCore core;
    core.FailAt("Quit");
    Tavo::AppScriptCommands::Exit command;
    EXPECT_THROW(RunCommand(command), std::runtime_error);
}

// No RecordingCore is created here, so the run must end in a logic_error that names
// SessionMgr::Instance. A core left installed by an earlier test would make this one fail.
TEST(ExitTest, WithoutInstalledCoreTheErrorIsClear) {
    Tavo::AppScriptCommands::Exit command;
    try {
        RunCommand(command);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("SessionMgr::Instance"), std::string::npos);
    }
}

}  // namespace
