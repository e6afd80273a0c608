/*
 * Runs small scripts through DuktapeEngine and judges it by what RunScript returns, by the text of
 * GetLastErrorMessage and by values read back with Eval. The tests that need an engine build their
 * own, so globals, limits and errors cannot pass from one test to another. The timing tests use
 * real clocks and real sleeps, with short limits and wide margins. The EngineStrings tests at the
 * end check the conversion between wide text and the byte strings the engine holds.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "TextEncoding.h"
#include "engine/EngineStrings.h"

namespace TavoShellTest {
namespace {

using TavoShell::DuktapeEngine;

TEST(Engine, ReportsItsVersion) {
    DuktapeEngine engine;
    EXPECT_EQ(engine.GetVersion(), "Duktape 2.7.0");
}

TEST(Engine, ErrorsNameTheSourceAndLine) {
    struct Case {
        const wchar_t* script;
        const wchar_t* message;
    };
    // An Error object carries the line it was made on: two newlines before the throw give x.js:3.
    // A thrown string or number carries none, so its message has the file name alone.
    const Case cases[] = {
        {L"var a = 1;\n\nthrow new Error('boom');", L"x.js:3: Error: boom"},
        {L"undefinedFunction();",
         L"x.js:1: ReferenceError: identifier 'undefinedFunction' "
         L"undefined"},
        {L"throw 'not a defined style';", L"x.js: uncaught exception: not a defined style"},
        {L"throw 42;", L"x.js: uncaught exception: 42"},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps an earlier case's message from satisfying a later one.
        DuktapeEngine engine;
        EXPECT_FALSE(engine.RunScript(c.script, L"x.js"));
        EXPECT_EQ(engine.GetLastErrorMessage(), c.message);
    }
}

TEST(Engine, SyntaxErrorsNameTheSource) {
    DuktapeEngine engine;
    EXPECT_FALSE(engine.RunScript(L"var ok = 1;\nvar = ;", L"bad.js"));
    const std::wstring message = engine.GetLastErrorMessage();
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // rest of the parser's wording is left open.
    EXPECT_EQ(message.rfind(L"bad.js:2: SyntaxError: ", 0), 0u)
        << std::string(message.begin(), message.end());
}

TEST(Engine, NestedRunsShareTheGlobalObject) {
    DuktapeEngine engine;
    ASSERT_TRUE(engine.RunScript(L"var shared = 41;", L"a.js"));
    // The second script finds the variable of the first because globals outlive a run: 41 becomes
    // 42, which a third piece of code then reads.
    ASSERT_TRUE(engine.RunScript(L"shared++;", L"b.js"));
    EXPECT_EQ(Eval(engine, L"shared"), L"42");
}

TEST(Engine, TheTimeLimitStopsARunawayScriptEvenThroughItsCatch) {
    DuktapeEngine engine;
    engine.SetTimeLimit(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    // The inner catch swallows the timeout error and the outer loop starts over, so the run ends
    // only if the error is raised again after being caught.
    EXPECT_FALSE(
        engine.RunScript(L"for (;;) { try { while (true) {} } catch (e) {} }", L"loop.js"));
    // The bound is far above the 200 ms limit so that a slow machine does not fail the test; it
    // only tells a stopped script from an endless one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(engine.GetLastErrorMessage(),
              L"loop.js:1: RangeError: execution timeout (the script ran longer than the time "
              L"limit of 0.2 s)");
    EXPECT_TRUE(engine.RunScript(L"var afterwards = 1;", L"next.js"))
        << "the limit covers each run on its own";
}

// A Duktape C function receives nothing but the context, so RunNested finds its engine here. It
// must be set before a script calls nested().
DuktapeEngine* nestingEngine = nullptr;

duk_ret_t RunNested(duk_context*) {
    nestingEngine->RunScript(L"var inner = 1;", L"inner.js");
    // Returning 0 tells Duktape that no value was pushed; the script gets undefined.
    return 0;
}

// Script code that the engine runs on its own accord after the script: to
// show the result, to describe the error, to release values. Each must stop
// at the deadline like the script itself.
TEST(Engine, TheTimeLimitCoversShowingResultsAndDescribingErrors) {
    struct Case {
        const char* name;
        const wchar_t* code;
        bool evaluate;  // as the prompt does, showing the result
        const wchar_t* message;
    };
    // In the first three cases the script throws and the loop sits in code that runs while the
    // error is described. In the last two the script itself succeeds and the loop starts when
    // Evaluate turns the result into text.
    const Case cases[] = {
        {"thrown value whose toString loops",
         L"throw { toString: function () { while (true) {} } }", false,
         L"x.js: the script ran longer than the time limit of 0.2 s"},
        {"error whose fileName getter loops",
         L"var e = new Error('x');\n"
         L"Object.defineProperty(e, 'fileName', { get: function () { for (;;) {} } });\n"
         L"throw e;",
         false, L"x.js: the script ran longer than the time limit of 0.2 s"},
        {"error whose message getter restarts the limit through a nested run",
         L"var e = new Error('x');\n"
         L"Object.defineProperty(e, 'message', { get: function () {\n"
         L"  nested(); for (;;) {} } });\n"
         L"throw e;",
         false, L"x.js: the script ran longer than the time limit of 0.2 s"},
        {"result whose toJSON loops", L"({ toJSON: function () { while (true) {} } })", true,
         L"x.js: the script ran longer than the time limit of 0.2 s"},
        {"function result whose toString loops",
         L"var f = function () {}; f.toString = function () { for (;;) {} }; f", true,
         L"x.js: the script ran longer than the time limit of 0.2 s"},
    };
    for (const Case& c : cases) {
        DuktapeEngine engine;
        engine.SetTimeLimit(std::chrono::milliseconds(200));
        // A nested run, as App.loadScript makes one, must not start a
        // deadline of its own.
        duk_context* context = engine.Context();
        nestingEngine = &engine;
        duk_push_c_function(context, &RunNested, 0);
        // Takes the function off the value stack again, so the stack is as it was before the run.
        duk_put_global_string(context, "nested");
        const auto start = std::chrono::steady_clock::now();
        std::wstring display;
        const bool succeeded = c.evaluate ? engine.Evaluate(c.code, L"x.js", display)
                                          : engine.RunScript(c.code, L"x.js");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
        EXPECT_FALSE(succeeded) << c.name;
        // A result whose display was cut off must leave no partial text behind.
        EXPECT_EQ(display, L"") << c.name;
        EXPECT_EQ(engine.GetLastErrorMessage(), c.message)
            << c.name << ": " << TavoCore::Utf16ToUtf8(engine.GetLastErrorMessage());
        // The spent deadline must not carry over: the same engine runs the next script normally.
        EXPECT_TRUE(engine.RunScript(L"var afterwards = 1;", L"next.js")) << c.name;
    }
}

duk_ret_t SleepLong(duk_context*) {
    // Much longer than the limit and the hard stop's delay together (0.2 s + 0.3 s), so the sleep
    // cannot end first and hide a stop that did not happen.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}

// A native call that does not come back is out of the interrupt's reach; the
// hard stop ends the process soon after the deadline instead.
TEST(EngineDeathTest, TheHardStopEndsAProcessStuckInANativeCall) {
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // which matters when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto stuckRun = [] {
        DuktapeEngine engine;
        engine.SetTimeLimit(std::chrono::milliseconds(200));
        engine.EnableHardStop(std::chrono::milliseconds(300), 7);
        duk_push_c_function(engine.Context(), &SleepLong, 0);
        duk_put_global_string(engine.Context(), "sleepLong");
        const auto start = std::chrono::steady_clock::now();
        engine.RunScript(L"sleepLong();", L"stuck.js");
        std::fprintf(
            stderr, "came back after %g s\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Reached only if the hard stop did not act. Code 0 differs from the expected 7, and the
        // time printed above shows in the failure report.
        std::exit(0);
    };
    EXPECT_EXIT(stuckRun(), ::testing::ExitedWithCode(7),
                "^stuck.js: the script ran longer than the time limit of 0.2 s and was stopped "
                "inside a native call\n$");
}

TEST(Engine, TheHardStopLeavesRunsThatEndInTimeAlone) {
    DuktapeEngine engine;
    engine.SetTimeLimit(std::chrono::milliseconds(100));
    engine.EnableHardStop(std::chrono::milliseconds(50), 7);
    EXPECT_FALSE(engine.RunScript(L"while (true) {}", L"loop.js"));
    // Waits past the point where the hard stop would fall due (100 ms + 50 ms). If it were still
    // armed after the run had ended, the whole test process would exit with code 7 here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(engine.RunScript(L"var after = 1;", L"next.js"));
}

TEST(Engine, AllocationFailuresCanBeInjectedAndReachTheScriptAsErrors) {
    DuktapeEngine engine;
    bool failing = false;
    // The flag is captured by reference, so the test turns failures on and off without installing
    // the injector again. Requests below 4096 bytes still succeed, which leaves the engine room to
    // build its error.
    engine.Heap().SetAllocationFailureInjector(
        [&failing](std::size_t size) { return failing && size >= 4096; });
    failing = true;
    // The string doubles each time round, so the twelfth doubling needs 4096 bytes for its
    // characters alone and must fail.
    EXPECT_FALSE(
        engine.RunScript(L"var s = 'x'; for (var i = 0; i < 24; i++) s = s + s;", L"big.js"));
    EXPECT_EQ(engine.GetLastErrorMessage(), L"big.js:1: Error: alloc failed")
        << TavoCore::Utf16ToUtf8(engine.GetLastErrorMessage());
    failing = false;
    // Ends at 2^16 = 65536 characters, well above the injector's threshold, so success shows that
    // the heap is usable again after a failure.
    EXPECT_TRUE(
        engine.RunScript(L"var t = 'x'; for (var i = 0; i < 16; i++) t = t + t;", L"big.js"));
}

TEST(EngineStrings, Utf16TextsMakeTheRoundTripUnchanged) {
    DuktapeEngine engine;
    duk_context* context = engine.Context();
    const std::wstring texts[] = {
        L"plain",
        std::wstring(),
        std::wstring(L"a\0b", 3),
        std::wstring{L'e', static_cast<wchar_t>(0xE9), static_cast<wchar_t>(0x20AC)},
        std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)},  // a pair
        std::wstring{L'x', static_cast<wchar_t>(0xDC00), L'y'},                    // lone
        // ASCII runs around other units, long enough for bulk copying
        std::wstring(40, L'a') + static_cast<wchar_t>(0xE9) + std::wstring(40, L'b') +
            static_cast<wchar_t>(0xD800) + L"c",
    };
    for (const std::wstring& text : texts) {
        TavoShell::PushWide(context, text);
        // A surrogate pair therefore counts as 2 and an embedded null as 1, the way script code
        // counts string length.
        EXPECT_EQ(duk_get_length(context, -1), text.size()) << "one unit per element";
        EXPECT_EQ(TavoShell::ToWide(context, -1), text);
        duk_pop(context);
    }
}

TEST(EngineStrings, EachUnitIsEncodedOnItsOwn) {
    const std::wstring text{
        L'a', L'b', static_cast<wchar_t>(0xE9), L'c', static_cast<wchar_t>(0xD83D), L'd'};
    // 0xE9 becomes C3 A9, and the lone surrogate 0xD83D becomes the three bytes ED A0 BD. The
    // literal is split because c and d are hex digits and would be read as part of the escape
    // before them.
    const std::string bytes =
        "ab\xC3\xA9"
        "c\xED\xA0\xBD"
        "d";
    EXPECT_EQ(TavoShell::ToEngineEncoding(text), bytes);
    EXPECT_EQ(TavoShell::FromEngineEncoding(bytes), text);
}

TEST(EngineStrings, CharactersOutsideTheBmpInSourceBecomeSurrogatePairs) {
    DuktapeEngine engine;
    // U+1F600 written as four bytes of UTF-8 in the source text.
    const std::string source = "'\xF0\x9F\x98\x80'";
    // Script length counts UTF-16 units, so the one character, held as D83D DE00, gives 2.
    EXPECT_EQ(Eval(engine, TavoShell::FromEngineEncoding(source) + L".length"), L"2");
}

}  // namespace
}  // namespace TavoShellTest
