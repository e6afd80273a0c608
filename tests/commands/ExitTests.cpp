#include <gtest/gtest.h>

#include "Exit.h"
#include "RecordingCore.h"

namespace {

TEST(ExitTest, QuitsOnceAndDeclaresNothing) {
    TavoTest::RecordingCore core;
    Tavo::AppScriptCommands::Exit command;
    const auto& info = command.GetReflectionInfo();
    EXPECT_EQ(command.GetName(), "Exit");
    EXPECT_EQ(info.GetDescription(), L"Exits the application.");
    EXPECT_TRUE(info.GetProperties().empty());
    EXPECT_EQ(info.GetReturnValue(), nullptr);
    EXPECT_TRUE(info.GetArguments().empty());
    EXPECT_FALSE(info.ContainsOptionalProperties());

    command.Run();
    EXPECT_EQ(core.Journal(), (std::vector<std::string>{"GetApplication", "Quit"}));
}

TEST(ExitTest, CoreErrorsPassThrough) {
    TavoTest::RecordingCore core;
    core.FailAt("Quit");
    Tavo::AppScriptCommands::Exit command;
    EXPECT_THROW(command.Run(), std::runtime_error);
}

TEST(ExitTest, WithoutInstalledCoreTheErrorIsClear) {
    Tavo::AppScriptCommands::Exit command;
    try {
        command.Run();
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("SessionMgr::Instance"), std::string::npos);
    }
}

}  // namespace
