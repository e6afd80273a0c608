#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace TavoShellTest {
namespace {

using TavoShell::ParseCommandLine;

TEST(CommandLine, KeepsCodesAndFilesInOrder) {
    std::string error;
    const auto options =
        ParseCommandLine({"-e", "a()", "one.js", "--module", "/x/m.so", "-e", "b()", "two.js", "-i",
                          "--timeout", "1.5", "--memory-limit", "256", "--", "-three.js"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->codes, (std::vector<std::string>{"a()", "b()"}));
    EXPECT_EQ(options->files, (std::vector<std::string>{"one.js", "two.js", "-three.js"}));
    EXPECT_EQ(options->modulePath, "/x/m.so");
    EXPECT_TRUE(options->interactive);
    EXPECT_EQ(options->timeoutSeconds, 1.5);
    EXPECT_EQ(options->memoryLimitMegabytes, 256u);
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-e"}, "option -e needs a value"},
        {{"x.js", "--module"}, "option --module needs a value"},
        {{"--timeout", "0"}, "--timeout needs a positive number of seconds, not \"0\""},
        {{"--timeout", "soon"}, "--timeout needs a positive number of seconds, not \"soon\""},
        {{"--memory-limit"}, "option --memory-limit needs a value"},
        {{"--memory-limit", "0"},
         "--memory-limit needs a whole positive number of megabytes, not \"0\""},
        {{"--memory-limit", "1.5"},
         "--memory-limit needs a whole positive number of megabytes, not \"1.5\""},
        {{"--memory-limit", "-5"},
         "--memory-limit needs a whole positive number of megabytes, not \"-5\""},
        {{"--memory-limit", "99999999999999"},
         "--memory-limit needs a whole positive number of megabytes, not \"99999999999999\""},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(arguments, error));
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace TavoShellTest
