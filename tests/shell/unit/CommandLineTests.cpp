/*
 * Pins down how a list of argument words becomes shell options: which words are options or their
 * values, where the script begins, and which message comes back for a line that is refused.
 * ParseCommandLine fills in the error string and returns an empty result on refusal, so a test
 * asserts the result before it reads several fields. Refusals are tables that pair the words with
 * the exact message, so rewording a message means changing its row here. The option list of the
 * usage text is compared character by character as well.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace TavoShellTest {
namespace {

using TavoShell::ParseCommandLine;

// The words mix "--name value" with "--name=value" and repeat -e and the file option. "main.js" is
// the first word that is neither an option nor an option's value, so it is the script. From there
// on nothing is parsed: the closing "--timeout" has no value, yet it is passed on instead of being
// refused.
TEST(CommandLine, KeepsCodesAndFilesInOrderAndHandsTheRestToTheScript) {
    std::string error;
    const auto options = ParseCommandLine({"-e",
                                           "a()",
                                           "-f",
                                           "one.js",
                                           "--module",
                                           "/x/m.so",
                                           "-e",
                                           "b()",
                                           "--file=two.js",
                                           "-i",
                                           "--timeout=1.5",
                                           "--memory-limit",
                                           "256",
                                           "--read-timeout=0.5",
                                           "-q",
                                           "-v",
                                           "main.js",
                                           "in",
                                           "-e",
                                           "--",
                                           "--timeout"},
                                          error);
    // An assertion rather than an expectation, because the lines below dereference the result; on
    // failure it prints the parser's own message.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->codes, (std::vector<std::string>{"a()", "b()"}));
    // -f and --file= feed one list, separate from the -e codes. This checks the order within each
    // kind, not between a code and a file.
    EXPECT_EQ(options->preludes, (std::vector<std::string>{"one.js", "two.js"}));
    EXPECT_EQ(options->script, "main.js");
    // The "--" is kept here because it comes after the script; before a script it would end the
    // options and be dropped, as the next test shows.
    EXPECT_EQ(options->scriptArguments, (std::vector<std::string>{"in", "-e", "--", "--timeout"}));
    EXPECT_EQ(options->modulePath, "/x/m.so");
    EXPECT_TRUE(options->interactive);
    EXPECT_TRUE(options->quiet);
    EXPECT_TRUE(options->verbose);
    // 1.5 and 0.5 have exact binary forms, so comparing for equality is sound.
    EXPECT_EQ(options->timeoutSeconds, 1.5);
    EXPECT_EQ(options->memoryLimitMegabytes, 256u);
    EXPECT_EQ(options->readTimeoutSeconds, 0.5);
}

TEST(CommandLine, ScriptFromStandardInputAndArgumentsWithoutScript) {
    // In the first row "-" takes the script's place and the rest are its arguments. In the second,
    // "--" ends the options without naming a script, so "b.js" is an argument although it looks
    // like a file to run.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"-", "a", "b"}, {"a", "b"}},
        {{"-e", "x()", "--", "-a", "b.js"}, {"-a", "b.js"}},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string error;
        const auto options = ParseCommandLine(arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scriptArguments, expected);
    }
    std::string error;
    // The dash is stored as written, so whoever runs the script must recognise it.
    EXPECT_EQ(ParseCommandLine({"-", "a"}, error)->script, "-");
    EXPECT_FALSE(ParseCommandLine({"--", "a.js"}, error)->script);
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
    // A value that is present but empty differs from a missing one: "--timeout=" is refused as a
    // bad number, while a bare "--memory-limit" needs a value. An unknown "--frob=1" is reported
    // without its "=1". 9.3e9 seconds are 9.3e18 nanoseconds, just over the 9.22e18 a signed
    // 64-bit count can hold, and 99999999999999 megabytes are about 1.05e20 bytes, more than 64
    // bits can count. The value 1000000000.5 shows that the limit is applied without rounding down
    // first.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-e"}, "option -e needs a value"},
        {{"-i", "--module"}, "option --module needs a value"},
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
        {{"--timeout="}, "--timeout needs a positive number of seconds, not \"\""},
        {{"--timeout", "inf"}, "--timeout needs a positive number of seconds, not \"inf\""},
        // Past the clock's range the deadline would wrap and pass at once.
        {{"--timeout", "9.3e9"}, "--timeout can be at most 1000000000 seconds, not \"9.3e9\""},
        {{"--timeout=1000000000.5"},
         "--timeout can be at most 1000000000 seconds, not \"1000000000.5\""},
        {{"--read-timeout", "0"},
         "--read-timeout needs a positive number of seconds up to 1e9, not \"0\""},
        {{"--read-timeout", "2e9"},
         "--read-timeout needs a positive number of seconds up to 1e9, not \"2e9\""},
        {{"--quiet=yes"}, "option --quiet takes no value"},
        {{"--frob=1"}, "unknown option --frob"},
        {{"--manifest", "--typescript"}, "--manifest and --typescript cannot be given together"},
    };
    for (const auto& [arguments, message] : cases) {
        // A fresh string for each row, so a message left by an earlier row cannot make a later one
        // pass.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(arguments, error));
        EXPECT_EQ(error, message);
    }
}

// The upper limit itself is allowed: 1e9 passes here, while 1000000000.5 is refused above.
// Exponent notation is accepted as a number.
TEST(CommandLine, TakesTheLongestTimeLimitItCanHold) {
    std::string error;
    const auto options = ParseCommandLine({"--timeout", "1e9"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->timeoutSeconds, 1e9);
}

// Each option's help comes from its declaration; the columns must line up
// also for a name too long for its column.
TEST(CommandLine, UsageListsEveryOptionWithItsHelp) {
    const std::string usage = TavoShell::UsageText();
    // A missing "  -e" gives npos, which is not less than any end, so the assertion below stops
    // the test before substr could throw.
    const std::size_t start = usage.find("  -e");
    const std::size_t end = usage.find("\n\nThe first word");
    ASSERT_LT(start, end);
    // The length takes in the first of the two newlines found at the end, which is why the
    // expected text closes with one. Help starts at column 21, counted from zero. "      --timeout
    // SECONDS" is already 23 characters wide, so its help moves to a line of its own, while "
    // --module PATH" with 19 still leaves two spaces.
    EXPECT_EQ(usage.substr(start, end + 1 - start),
              "  -e CODE            run CODE (may be given more than once)\n"
              "  -f, --file FILE    run FILE before the script (may be given more\n"
              "                     than once)\n"
              "  -i, --interactive  start the interactive prompt after the scripts\n"
              "  -q, --quiet        leave out the commands' confirmations on stdout\n"
              "  -v, --verbose      show the stack of an uncaught error\n"
              "      --module PATH  load the command module from PATH instead of the\n"
              "                     one beside this program\n"
              "      --timeout SECONDS\n"
              "                     stop a script that runs longer than SECONDS\n"
              "      --read-timeout SECONDS\n"
              "                     stop a reader that takes longer than SECONDS to read\n"
              "                     a file (default 120)\n"
              "      --memory-limit MB\n"
              "                     let the shell hold at most MB megabytes; past them a\n"
              "                     load or a command fails with \"out of memory\"\n"
              "      --lock-wait SECONDS\n"
              "                     give up a save that waits longer than SECONDS for a\n"
              "                     folder another process has locked (default 60)\n"
              "      --manifest     print a JSON manifest of everything a script can\n"
              "                     call, once the start-up script has run, and exit\n"
              "      --typescript   print TypeScript declarations of the same, and exit\n"
              "  -h, --help         show this text and exit\n"
              "      --version      show the version and exit\n");
}

// A group of short options is the options one by one; the last one may take
// the next word as its value.
TEST(CommandLine, GroupedShortOptionsAreTheOptionsOneByOne) {
    struct Case {
        std::vector<std::string> arguments;
        bool quiet, verbose, interactive;
        std::vector<std::string> codes, preludes;
        std::optional<std::string> script;
        std::vector<std::string> scriptArguments;
    };
    // In the fourth row -v and -q are set and f takes "p.js"; then -i is set and e takes the next
    // word, "-q", as code although it looks like an option. The codes are therefore "-q" and
    // "b()". A repeated letter, as in "-qq", does no harm, and a group after the script or after
    // "--" is left whole as an argument.
    const Case cases[] = {
        {{"-qe", "a()"}, true, false, false, {"a()"}, {}, std::nullopt, {}},
        {{"-qi"}, true, false, true, {}, {}, std::nullopt, {}},
        {{"-vq", "s.js", "-qe"}, true, true, false, {}, {}, "s.js", {"-qe"}},
        {{"-vqf", "p.js", "-ie", "-q", "-e", "b()"},
         true,
         true,
         true,
         {"-q", "b()"},
         {"p.js"},
         std::nullopt,
         {}},
        {{"-qq", "--", "-qe"}, true, false, false, {}, {}, std::nullopt, {"-qe"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = ParseCommandLine(c.arguments, error);
        // The first word of a row labels its failures, so a row needs at least one word.
        ASSERT_TRUE(options) << c.arguments[0] << ": " << error;
        EXPECT_EQ(options->quiet, c.quiet) << c.arguments[0];
        EXPECT_EQ(options->verbose, c.verbose) << c.arguments[0];
        EXPECT_EQ(options->interactive, c.interactive) << c.arguments[0];
        EXPECT_EQ(options->codes, c.codes) << c.arguments[0];
        EXPECT_EQ(options->preludes, c.preludes) << c.arguments[0];
        EXPECT_EQ(options->script, c.script) << c.arguments[0];
        EXPECT_EQ(options->scriptArguments, c.scriptArguments) << c.arguments[0];
    }
}

TEST(CommandLine, RejectsAGroupItCannotSplit) {
    // "-eq" is not read as -e with the value "q": a letter that takes a value must end its group.
    // In "-qe" it does, but no word follows, so the ordinary message for a missing value appears.
    // "=" counts as just another letter, so a short option cannot be given a value that way. -h
    // does not end parsing either: the unknown option after it is still refused.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-eq", "a()"},
         "option -e needs a value, so it must come last in -eq (its value is the next word)"},
        {{"-qfv", "p.js"},
         "option -f needs a value, so it must come last in -qfv (its value is the next word)"},
        {{"-qe"}, "option -e needs a value"},
        {{"-qx"}, "unknown option -x in -qx"},
        {{"-q=1"}, "unknown option -= in -q=1"},
        {{"-qh", "--frob"}, "unknown option --frob"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(arguments, error)) << arguments[0];
        EXPECT_EQ(error, message);
    }
}

TEST(CommandLine, FlagsSetTheirOption) {
    std::string error;
    // -h and --help set the same field and may both be given. --typescript is accepted here
    // because it clashes only with --manifest, which must stay false, as must a flag that was not
    // given.
    const auto options = ParseCommandLine({"--typescript", "-h", "--version", "--help"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->manifest);
    EXPECT_TRUE(options->typescript);
    EXPECT_TRUE(options->help);
    EXPECT_TRUE(options->version);
    EXPECT_FALSE(options->interactive);
}

}  // namespace
}  // namespace TavoShellTest
