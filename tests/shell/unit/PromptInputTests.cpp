/*
 * Checks three helpers for an interactive prompt: deciding whether typed text needs another line,
 * completing a global name, and laying out an uncaught error. The first two tests run the helper
 * against a live engine and then use Eval to confirm that it left the engine undisturbed. The
 * third is text in, text out.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/GlobalNames.h"
#include "app/IncompleteInput.h"
#include "app/UncaughtError.h"

namespace TavoShellTest {
namespace {

TEST(IncompleteInput, ReadsOnOnlyWhenTheTextStopsInsideAStatement) {
    TavoShell::DuktapeEngine engine;
    // The flag is true where a further line could still complete the text. It is false for
    // finished code and also for errors that no further line can mend, such as a stray `)` or a
    // string left open at the line's end.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"function f(a) {", true},
        {L"function f(a) {\n  return a;\n}", false},
        {L"[1, 2,", true},
        {L"if (x)", true},
        {L"var s = 1 +", true},
        {L"1 + 2", false},
        {L"var = 3", false},  // wrong where it stands: an error now, not more input
        {L"x = {a:", true},
        {L"/* a comment", true},
        {L"f(\"(\",", true},  // a bracket in quotes counts for nothing
        {L")", false},
        {L"f(1))", false},
        {L"]", false},
        {L"\"abc", false},
        {L"", false},
    };
    for (const auto& [code, incomplete] : cases) {
        EXPECT_EQ(TavoShell::EndsInsideStatement(engine.Context(), code), incomplete) << code;
    }
    // Only compiled, never run.
    EXPECT_FALSE(TavoShell::EndsInsideStatement(engine.Context(), L"var ran = true"));
    // `typeof` gives "undefined" for an undeclared name instead of throwing, so this shows that
    // the `var` was not even declared.
    EXPECT_EQ(Eval(engine, L"typeof ran"), L"undefined");
}

TEST(GlobalNames, CompletesGlobalsAndMembersOfWhatTheEngineHolds) {
    TavoShell::DuktapeEngine engine;
    // `hidden` is not enumerable and is still expected below, so completion cannot rest on
    // Object.keys or for-in.
    Eval(engine,
         L"var Tool = { alpha: 1, also: [1, 2], nested: { deep: 2 } };"
         L"Object.defineProperty(Tool, 'hidden', { value: 3, enumerable: false });"
         L"Object.defineProperty(Tool, 'angry', { get: function () { throw 1; }, enumerable: true "
         L"});");
    using Names = std::vector<std::string>;
    // Each expected entry repeats the whole path, `Tool.nested.deep` and not `deep`. The vectors
    // are compared in order, so alpha must come before also.
    const std::pair<const char*, Names> cases[] = {
        {"Too", {"Tool"}},
        {"Tool.al", {"Tool.alpha", "Tool.also"}},
        {"Tool.h", {"Tool.hidden"}},
        {"Tool.nested.d", {"Tool.nested.deep"}},
        {"Tool.also.", {"Tool.also.length"}},  // no indices
        {"Tool.alpha.x", {}},                  // not an object
        {"Nothing.x", {}},
        {"Tool.angry.x", {}},  // a getter that throws completes nothing
        {"Math.P", {"Math.PI"}},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(TavoShell::GlobalNamesCompleting(engine.Context(), word), expected) << word;
    }
    EXPECT_EQ(Eval(engine, L"1 + 1"), L"2");  // the stack is as it was
}

TEST(UncaughtError, IndentsTheRestOfTheMessageAndShowsTheStackOnRequest) {
    const std::wstring description = L"a.js:3: Error: first\nsecond\n\nthird";
    const std::wstring stack = L"Error: first\nsecond\n    at f (a.js:3)\n    at global (a.js:5)";
    EXPECT_EQ(TavoShell::UncaughtErrorReport(description, stack, false),
              L"a.js:3: Error: first\n  second\n  third");
    // The stack text opens with the message again; only its frames are added, with their own four
    // spaces.
    EXPECT_EQ(
        TavoShell::UncaughtErrorReport(description, stack, true),
        L"a.js:3: Error: first\n  second\n  third\n    at f (a.js:3)\n    at global (a.js:5)");
    // The thrown 7 has an empty stack, so asking for the stack adds nothing.
    EXPECT_EQ(TavoShell::UncaughtErrorReport(L"a.js: uncaught exception: 7", L"", true),
              L"a.js: uncaught exception: 7");
}

}  // namespace
}  // namespace TavoShellTest
