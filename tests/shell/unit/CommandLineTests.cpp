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
                          "--timeout", "1.5", "--", "-three.js"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->codes, (std::vector<std::string>{"a()", "b()"}));
    EXPECT_EQ(options->files, (std::vector<std::string>{"one.js", "two.js", "-three.js"}));
    EXPECT_EQ(options->modulePath, "/x/m.so");
    EXPECT_TRUE(options->interactive);
    EXPECT_EQ(options->timeoutSeconds, 1.5);
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-e"}, "option -e needs a value"},
        {{"x.js", "--module"}, "option --module needs a value"},
        {{"--timeout", "0"}, "--timeout needs a positive number of seconds, not \"0\""},
        {{"--timeout", "soon"}, "--timeout needs a positive number of seconds, not \"soon\""},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(arguments, error));
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace TavoShellTest
