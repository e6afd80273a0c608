/*
 * Checks how shell functions given as table rows read their script arguments. The fixture defines
 * a small table on a fresh engine, the tests call its functions through evaluated script text, and
 * the bodies hand what they read back as a string. The same table also goes to the describing
 * function, which needs no engine.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/ShellFunctions.h"
#include "engine/EngineStrings.h"

namespace TavoShellTest {
namespace {

using TavoShell::Arguments;
using TavoShell::OptionalParameter;
using TavoShell::Parameter;
using TavoShell::ShellFunction;
using Texts = std::vector<std::wstring>;

// Joins what the optional arguments read, so that the script sees which
// fallbacks applied.
duk_ret_t Describe(const Arguments& arguments) {
    // Positions count from 0 here, while the error messages count from 1.
    const Texts texts = arguments.Optional<Texts>(0, Texts{L"none"});
    const bool flag = arguments.Optional<bool>(1, true);
    std::wstring text;
    for (const std::wstring& element : texts) {
        // The comma after every element tells an empty array, which adds nothing, from the
        // fallback, which adds "none,".
        text += element + L",";
    }
    text += flag ? L"true" : L"false";
    TavoShell::PushWide(arguments.Context(), text);
    // Returning 1 makes the pushed string the call's result; returning 0 gives the script
    // undefined.
    return 1;
}

// Reads its string parameter as a number: a fault of the table, not of
// the script.
duk_ret_t MisreadsItsParameter(const Arguments& arguments) {
    arguments.Required<double>(0);
    return 0;
}

const std::vector<ShellFunction>& Table() {
    static const std::vector<ShellFunction> table = {
        {"Deep.Nested.describe",
         {OptionalParameter<Texts>("texts"), OptionalParameter<bool>("flag")},
         "string",
         "Describes its arguments.",
         &Describe},
        {"Deep.misreads",
         {Parameter<std::wstring>("name")},
         "void",
         "Misreads.",
         &MisreadsItsParameter},
        {"Deep.described", {}, "void", "Only described."},
    };
    return table;
}

class ArgumentsTest : public ::testing::Test {
  protected:
    // The members below are complete before this body runs, so the engine and the services can be
    // used here.
    ArgumentsTest() { TavoShell::DefineShellFunctions(engine.Context(), Table(), services); }

    FakeCoreAccess core;
    // The services point at core, which is therefore declared first; the engine, declared last, is
    // destroyed before both.
    const TavoShell::ShellServices services{&core, "", {}};
    TavoShell::DuktapeEngine engine;
};

TEST_F(ArgumentsTest, OptionalArgumentsReadTheirValueOrTheirFallback) {
    // An undefined argument counts as left out, so a later one can be given alone. An empty array
    // is a value: describe([], undefined) gives "true", not "none,true".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Deep.Nested.describe()", L"none,true"},
        {L"Deep.Nested.describe(undefined, false)", L"none,false"},
        {L"Deep.Nested.describe([], undefined)", L"true"},
        {L"Deep.Nested.describe(['a', 'b'], true)", L"a,b,true"},
    };
    for (const auto& [call, result] : cases) {
        EXPECT_EQ(Eval(engine, call), result) << call;
    }
}

TEST_F(ArgumentsTest, WrongValuesAndMisreadsAreErrors) {
    // Values are not converted: 0 is refused as a boolean.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Deep.Nested.describe(['a', 1])",
         L"TypeError: Deep.Nested.describe: argument 1 (texts) must be an array of strings, got "
         L"mixed array"},
        {L"Deep.Nested.describe([], 0)",
         L"TypeError: Deep.Nested.describe: argument 2 (flag) must be a boolean, got number"},
        {L"Deep.Nested.describe([], true, 3)",
         L"TypeError: Deep.Nested.describe: unexpected argument 3; the call is "
         L"Deep.Nested.describe(texts?: string[], flag?: boolean)"},
        {L"Deep.misreads('x')",
         L"Error: Deep.misreads: argument 1 is read as number but declared as string"},
    };
    for (const auto& [call, message] : cases) {
        // The script's value is that of the last statement run, so a call that does not throw
        // yields its own result and fails the comparison.
        EXPECT_EQ(Eval(engine, std::wstring(L"try { ") + call + L" } catch (e) { String(e) }"),
                  message)
            << call;
    }
}

TEST_F(ArgumentsTest, RowsWithoutBodyAreOnlyDescribed) {
    // typeof gives "undefined" for a missing property without throwing.
    EXPECT_EQ(Eval(engine, L"typeof Deep.described"), L"undefined");
    const auto described = TavoShell::DescribeShellFunctions(Table());
    ASSERT_EQ(described.size(), 3u);
    // Descriptions keep the order of the rows, and the row without a body is among them.
    EXPECT_EQ(described[2].dottedName, "Deep.described");
    EXPECT_EQ(described[0].parameters[1].type, "boolean");
    EXPECT_TRUE(described[0].parameters[1].optional);
}

}  // namespace
}  // namespace TavoShellTest
