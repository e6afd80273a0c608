#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleText.h"
#include "ShellTestSupport.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

using TavoHost::WidenBytes;

// What a call of each parameter type passes, and how its errors name the
// type. A row with a type missing here fails the test until it is added.
struct TypeCase {
    std::wstring valid;   // a value that the parameter takes
    std::wstring phrase;  // "a number"
};

const std::map<std::string, TypeCase>& TypeCases() {
    static const std::map<std::string, TypeCase> cases = {
        {"number", {L"1", L"a number"}},
        {"string", {L"'x'", L"a string"}},
        {"boolean", {L"true", L"a boolean"}},
        {"number[]", {L"[0, 0, 1]", L"an array of 3 numbers"}},
        {"any", {L"App.Color.RGB(1, 2, 3)", L"a colour from App.Color.RGB"}},
        {"{ text?: boolean }", {L"{}", L"an object of save options"}},
        {"{ recursive?: boolean, ignoreCase?: boolean }", {L"{}", L"an object of list options"}},
        {"{ eye?: number[], target?: number[], up?: number[], fov?: number }",
         {L"{}", L"an object of camera settings"}},
        {"\"front\" | \"back\" | \"left\" | \"right\" | \"top\" | \"bottom\" | \"iso\"",
         {L"'front'", L"a string"}},
    };
    return cases;
}

class ShellFunctionTableTest : public ::testing::Test {
  protected:
    ShellFunctionTableTest() {
        TavoShell::DefineShellFunctions(engine.Context(), TavoShell::ShellFunctionTable(),
                                        services);
    }

    // The error text of `call`, or what it gave back when it threw nothing.
    std::wstring ErrorOf(const std::wstring& call) {
        return Eval(engine, L"try { String(" + call + L") } catch (e) { String(e) }");
    }

    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "/the/program/folder", {}};
    TavoShell::DuktapeEngine engine;
};

// Every function of the table refuses a value of another type for each
// parameter, a required argument left out, and one argument too many, with
// the shared texts, before its body does anything.
TEST_F(ShellFunctionTableTest, EveryRowRefusesWrongCallsWithTheSharedTexts) {
    std::size_t rowsCalled = 0;
    for (const TavoShell::ShellFunction& row : TavoShell::ShellFunctionTable()) {
        const TavoHost::CallableDescription& function = row.description;
        if (row.native == nullptr || function.isValue) {
            continue;  // the engine's own, or a property
        }
        ++rowsCalled;
        const std::wstring name = WidenBytes(function.callName);
        SCOPED_TRACE(function.callName);
        std::wstring validArguments;
        std::wstring callForm = name + L"(";
        bool rest = false;
        for (std::size_t i = 0; i < function.parameters.size(); ++i) {
            const TavoHost::ParameterDescription& parameter = function.parameters[i];
            const std::wstring separator = i > 0 ? L", " : L"";
            callForm += separator + WidenBytes(parameter.name) +
                        (parameter.optional ? L"?: " : L": ") + WidenBytes(parameter.type);
            if (parameter.name.rfind("...", 0) == 0) {
                rest = true;  // takes anything
                continue;
            }
            const auto found = TypeCases().find(parameter.type);
            ASSERT_NE(found, TypeCases().end()) << "no case for type " << parameter.type;
            const TypeCase& type = found->second;
            const std::wstring argument =
                L"argument " + std::to_wstring(i + 1) + L" (" + WidenBytes(parameter.name) + L")";
            EXPECT_EQ(ErrorOf(name + L"(" + validArguments + separator + L"null)"),
                      L"TypeError: " + name + L": " + argument + L" must be " + type.phrase +
                          L", got null");
            if (!parameter.optional) {
                EXPECT_EQ(ErrorOf(name + L"(" + validArguments + L")"),
                          L"TypeError: " + name + L": " + argument + L" is missing; it must be " +
                              type.phrase);
            }
            validArguments += separator + type.valid;
        }
        callForm += L")";
        if (!rest) {
            const std::size_t extra = function.parameters.size() + 1;
            EXPECT_EQ(ErrorOf(name + L"(" + validArguments + (extra > 1 ? L", " : L"") + L"0)"),
                      L"TypeError: " + name + L": unexpected argument " + std::to_wstring(extra) +
                          L"; the call is " + callForm);
        }
    }
    EXPECT_GE(rowsCalled, 25u);
    // Nothing of the refused calls reached the core.
    EXPECT_EQ(core.settings.rerenderCount, 0);
    EXPECT_TRUE(core.pressed.empty());
    EXPECT_TRUE(core.written.first.empty());
    EXPECT_FALSE(core.saveEncoding.has_value());
}

}  // namespace
}  // namespace TavoShellTest
