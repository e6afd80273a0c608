/*
 * Checks that plain C++ functions can be bound as script functions, with conversions, error texts
 * and descriptions taken from their signatures. A small table of sample functions is defined in an
 * engine; one test calls them from scripts, and the other reads the table's descriptions without
 * calling anything.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/ShellBinding.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

using TavoShell::Bind;
using TavoShell::CallContext;
using TavoShell::ShellFunction;
using Texts = std::vector<std::wstring>;

// Joins what the optional arguments were, so that the script sees which were
// left out.
std::wstring Describe(const CallContext&, std::optional<Texts> texts, std::optional<bool> flag) {
    std::wstring text;
    // Texts left out give "none," while an empty array gives nothing, so a script can tell the two
    // apart. The loop keeps the temporary vector from value_or alive until it ends.
    for (const std::wstring& element : texts.value_or(Texts{L"none"})) {
        text += element + L",";
    }
    return text + (flag.value_or(true) ? L"true" : L"false");
}

// The arguments' count and the call's own name, which a rest parameter leaves
// to the body.
double CountRest(const CallContext& call, std::wstring, TavoShell::RestArguments rest) {
    // The comparison adds 1 when the name is right: `Deep.count('x')` gives 0 + 1 = 1, and three
    // further arguments give 3 + 1 = 4.
    return static_cast<double>(rest.End() - rest.First()) + (call.CallName() == "Deep.count");
}

std::optional<std::wstring> Maybe(const CallContext&, bool give) {
    return give ? std::optional<std::wstring>(L"given") : std::nullopt;
}

// The names in each row cover only what a script passes; the CallContext parameter has none. The
// last row has a signature but no function behind it.
const std::vector<ShellFunction>& Table() {
    static const std::vector<ShellFunction> table = {
        Bind<&Describe>("Deep.Nested.describe", {"texts", "flag"}, "Describes its arguments."),
        Bind<&CountRest>("Deep.count", {"first", "rest"}, "Counts the rest."),
        Bind<&Maybe>("Deep.maybe", {"give"}, "A text or nothing."),
        TavoShell::DescribeEngineFunction<double()>("Deep.described", "Only described."),
    };
    return table;
}

// The order of the members matters: services holds the address of core, and the engine, whose
// functions were defined with services, is destroyed before both.
class ShellBindingTest : public ::testing::Test {
  protected:
    ShellBindingTest() { TavoShell::DefineShellFunctions(engine.Context(), Table(), services); }

    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "", {}};
    TavoShell::DuktapeEngine engine;
};

TEST_F(ShellBindingTest, ArgumentsArriveConvertedAndResultsGoBack) {
    // An explicit `undefined` counts as left out, so `describe(undefined, false)` gives
    // "none,false". The failing calls turn the caught error into a string, so its type and its
    // text are compared together.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Deep.Nested.describe()", L"none,true"},
        {L"Deep.Nested.describe(undefined, false)", L"none,false"},
        {L"Deep.Nested.describe([], undefined)", L"true"},
        {L"Deep.Nested.describe(['a', 'b'], true)", L"a,b,true"},
        {L"Deep.count('x')", L"1"},
        {L"Deep.count('x', 1, null, {})", L"4"},
        {L"Deep.maybe(true)", L"given"},
        {L"typeof Deep.maybe(false)", L"undefined"},
        {L"try { Deep.count() } catch (e) { String(e) }",
         L"TypeError: Deep.count: argument 1 (first) is missing; it must be a string"},
        {L"try { Deep.Nested.describe([], true, 3) } catch (e) { String(e) }",
         L"TypeError: Deep.Nested.describe: unexpected argument 3; the call is "
         L"Deep.Nested.describe(texts?: string[], flag?: boolean)"},
    };
    for (const auto& [call, result] : cases) {
        EXPECT_EQ(Eval(engine, call), result) << call;
    }
}

TEST_F(ShellBindingTest, TheDescriptionComesFromTheSignature) {
    // A row that is only described must not appear as a callable function in the engine.
    EXPECT_EQ(Eval(engine, L"typeof Deep.described"), L"undefined");
    const auto described = TavoShell::DescribeShellFunctions(Table());
    ASSERT_EQ(described.size(), 4u);
    const auto& describe = described[0];
    EXPECT_EQ(describe.callName, "Deep.Nested.describe");
    // Describe takes three C++ parameters, but the call context is supplied by the binding and is
    // not part of the description.
    ASSERT_EQ(describe.parameters.size(), 2u);
    EXPECT_EQ(describe.parameters[0].type, "string[]");
    EXPECT_TRUE(describe.parameters[0].optional);
    EXPECT_EQ(describe.parameters[1].type, "boolean");
    EXPECT_EQ(describe.resultType, "string");
    EXPECT_EQ(describe.description, L"Describes its arguments.");
    ASSERT_EQ(described[1].parameters.size(), 2u);
    EXPECT_FALSE(described[1].parameters[0].optional);
    // The dots come from the RestArguments type, as the table names this parameter just "rest".
    EXPECT_EQ(described[1].parameters[1].name, "...rest");
    EXPECT_EQ(described[1].parameters[1].type, "any[]");
    EXPECT_EQ(described[1].resultType, "number");
    // An optional result is described as possibly undefined, matching what `Deep.maybe(false)`
    // returns.
    EXPECT_EQ(described[2].resultType, "string | undefined");
    EXPECT_EQ(described[3].resultType, "number");
    EXPECT_TRUE(described[3].parameters.empty());
}

}  // namespace
}  // namespace TavoShellTest
