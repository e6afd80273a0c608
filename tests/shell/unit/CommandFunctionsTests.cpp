/*
 * Checks how the commands of a module become script functions. The fixture registers three test
 * commands, builds the functions from the initialized module and puts them on a global App object;
 * scripts then call them through the engine. Arguments are checked and converted before a command
 * runs, its result or error travels back to the script, and a callback counts the calls that
 * completed. Further tests cover the limits on arrays, several sets of functions on one engine,
 * and the release of everything a failing call made.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "RecordingCore.h"
#include "RegisterCommand.h"
#include "ShellTestSupport.h"
#include "TestCommands.h"
#include "ZELCommands/KRTError.h"
#include "ZELCommandsHost/KRTErrorAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "bridge/CommandFunctions.h"

namespace TavoShellTest {
namespace {

using Tavo::AppScriptCommands::AppCommandBase;
using Tavo::AppScriptCommands::RegisterCommand;

// Counts live objects of the commands below, to show that a failing call
// destroys what it made while the engine unwinds.
int liveCommands = 0;

// Fails with a text of its "text" argument narrowed to its low bytes, or, for
// the text "framework", with a framework error object raised by pointer.
class FailCommand : public AppCommandBase {
  public:
    // The count rises here and falls in the destructor, so it returns to 0 only if every object
    // made was destroyed. The argument list names the property declared just before it, which is
    // how the script's first argument ends up in text.
    FailCommand() {
        ++liveCommands;
        RegisterCommandInfo("Fail", L"Fails.");
        Tavo::AppScriptCommands::DeclareInputProperty<&FailCommand::text>(this, "text", L"Text.");
        Tavo::AppScriptCommands::DeclareArguments(this, {"text"});
    }
    ~FailCommand() override { --liveCommands; }
    std::size_t SizeOfImpl() const override { return sizeof(*this); }
    std::wstring text;

  protected:
    void RunImpl() override {
        // At this length the characters live on the heap; a short text could sit inside the string
        // object, and a skipped destructor would then go unnoticed.
        const std::wstring keepAlive(4096, L'x');  // must be freed by the unwinding
        if (text == L"framework") {
            // What is thrown is a pointer, so the object does not go away with the exception by
            // itself; the catching side has to release it.
            throw ZELCommandsNamespace::NewKRTError("framework says no");
        }
        std::string narrow;
        for (wchar_t unit : text) {
            // Keeps the low byte of each unit: 0xE9 stays 0xE9, while 0x20AC becomes 0xAC.
            narrow += static_cast<char>(unit & 0xFF);
        }
        throw std::runtime_error(narrow);
    }
};

// A command without arguments and result.
class QuietCommand : public AppCommandBase {
  public:
    QuietCommand() {
        RegisterCommandInfo("Quiet", L"Does nothing.");
        // The empty list is what makes App.quiet(1) an error about an unexpected argument.
        Tavo::AppScriptCommands::DeclareArguments(this, {});
    }
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override { ++runs; }

  public:
    // Shared by all objects of the class and not reset by the fixture, so a test that expects an
    // exact number depends on which tests ran before it in the same process.
    static inline int runs = 0;
};

void RegisterTestCommands(ZELCommandsNamespace::ZELStrongModule& module) {
    RegisterCommand<TavoTest::AllTypesCommand>(module);  // also has an options constructor
    RegisterCommand<FailCommand>(module);
    RegisterCommand<QuietCommand>(module);
}

class CommandFunctionsTest : public ::testing::Test {
  protected:
    CommandFunctionsTest() : module("Test", L"Test module", "App", &RegisterTestCommands, nullptr) {
        // The module is initialized before the functions are built from it, since they are made
        // from its registered commands.
        module.Initialize();
        // The callback holds this fixture's address and counts in afterCalls; it is not reached
        // when the arguments are refused.
        functions = std::make_unique<TavoShell::CommandFunctions>(module, [this] { ++afterCalls; });
        duk_context* context = engine.Context();
        duk_push_global_object(context);
        duk_push_object(context);
        // The stack holds the global object and the new object on top, which receives the
        // functions. Storing it as App takes it off, and the final pop removes the global object,
        // leaving the stack as it was.
        functions->DefineOn(context, -1);
        duk_put_prop_string(context, -2, "App");
        duk_pop(context);
    }

    // The members stand in order of dependence. Destruction runs backwards, so the engine goes
    // first, then the functions, then the module, and the message sink last.
    TavoTest::RecordingCore core;  // the message sink the commands need
    ZELCommandsNamespace::ZELStrongModule module;
    std::unique_ptr<TavoShell::CommandFunctions> functions;
    TavoShell::DuktapeEngine engine;
    int afterCalls = 0;
};

TEST_F(CommandFunctionsTest, DefinesOneFunctionPerCommandButNoneForOptionsConstructors) {
    // Three registrations give four commands, because AllTypesCommand adds a second one for its
    // options constructor. That one gets no function, hence three names and three bindings below.
    ASSERT_EQ(GetCommands(module).size(), 4u);
    EXPECT_EQ(Eval(engine, L"Object.keys(App).sort().join(' ')"), L"allTypes fail quiet");
    EXPECT_EQ(functions->Bindings().size(), 3u);
    EXPECT_EQ(functions->Bindings()[0]->description.callName, "App.allTypes");
}

TEST_F(CommandFunctionsTest, ConvertsArgumentsAndTheResult) {
    // The command answers its numbers argument, so the result shows both directions of the
    // conversion.
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a'], [1.5, -2]))"),
              L"[1.5,-2]");
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(false, '', [], []))"), L"[]");
    EXPECT_EQ(Eval(engine, L"typeof App.quiet()"), L"undefined");
    EXPECT_EQ(QuietCommand::runs, 1);
    // Two calls of allTypes and one of quiet; a command without a result counts as well.
    EXPECT_EQ(afterCalls, 3);
}

TEST_F(CommandFunctionsTest, AnOptionalArgumentMayBeLeftOut) {
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a']))"), L"[]");
    // An explicit undefined is treated like a missing argument.
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a'], undefined))"), L"[]");
}

TEST_F(CommandFunctionsTest, ACallGetsNothingOfTheArgumentsOfTheCallBefore) {
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a'], [1.5, -2]))"),
              L"[1.5,-2]");
    // If the numbers of the call before were kept, this would answer [1.5,-2] instead of an empty
    // array.
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a']))"), L"[]");
    EXPECT_EQ(Eval(engine, L"JSON.stringify(App.allTypes(true, 'x', ['a'], [3]))"), L"[3]");
}

// Defines the functions of `functions` on the global object `name` and calls
// its "quiet" there through the engine.
void DefineAndCallQuiet(duk_context* context, TavoShell::CommandFunctions& functions,
                        const char* name) {
    // Stack, bottom to top: the global object and the new object, which leaves when it is stored
    // under the name. The two reads then push the object and its function, the call replaces the
    // function with its result, and the last line pops all three.
    duk_push_global_object(context);
    duk_push_object(context);
    functions.DefineOn(context, -1);
    duk_put_prop_string(context, -2, name);
    duk_get_prop_string(context, -1, name);
    duk_get_prop_string(context, -1, "quiet");
    ASSERT_EQ(duk_pcall(context, 0), DUK_EXEC_SUCCESS) << duk_safe_to_string(context, -1);
    duk_pop_3(context);
}

TEST_F(CommandFunctionsTest, EachSetOfFunctionsReachesItsOwnCommandsAndGivesItsPlaceBack) {
    // Each set has its own counter, so a call that reached the wrong set would show in the other
    // number.
    int calls[2] = {0, 0};
    TavoShell::CommandFunctions first(module, [&calls] { ++calls[0]; });
    TavoShell::CommandFunctions second(module, [&calls] { ++calls[1]; });
    duk_context* context = engine.Context();
    DefineAndCallQuiet(context, first, "First");
    DefineAndCallQuiet(context, second, "Second");
    // Defining the same set again on a new object under the same name must work, and the call
    // still reaches that set.
    DefineAndCallQuiet(context, second, "Second");
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 2);
    // The two sets above must not have disturbed the functions the fixture defined earlier on the
    // same engine.
    EXPECT_EQ(Eval(engine, L"App.quiet(); typeof App.quiet"), L"function");
    EXPECT_EQ(afterCalls, 1) << "the fixture's set still reaches its own";
    // More sets one after another than the engine could tell apart at once:
    // it has 32 768 places, and a set takes three.
    for (int i = 0; i < 32768 / 3 + 100; ++i) {
        // The loop makes 32768 / 3 + 100 = 11022 sets, which need 33066 places, more than there
        // are. It can finish only if each set gives its places back when it is destroyed at the
        // end of its turn. A fresh counter per turn shows that a reused place leads to the new set
        // and not to an earlier one.
        int made = 0;
        TavoShell::CommandFunctions passing(module, [&made] { ++made; });
        DefineAndCallQuiet(context, passing, "Passing");
        ASSERT_EQ(made, 1) << "set " << i;
    }
}

TEST_F(CommandFunctionsTest, WrongCallsThrowTypeErrorsNamingCommandArgumentAndType) {
    // An empty array fits both kinds of array, so [] lets a call get as far as the argument that
    // should fail. Null is a given value and is refused, unlike undefined. A refused surplus
    // argument is answered with the whole signature, where the question mark marks the optional
    // one.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"App.allTypes(true, 'x')",
         L"TypeError: App.allTypes: argument 3 (texts) is missing; it must be an array of strings"},
        {L"App.allTypes()",
         L"TypeError: App.allTypes: argument 1 (flag) is missing; it must be a boolean"},
        {L"App.quiet(1)", L"TypeError: App.quiet: unexpected argument 1; the call is App.quiet()"},
        {L"App.allTypes(true, 'x', [], [], 5)",
         L"TypeError: App.allTypes: unexpected argument 5; the call is App.allTypes(flag: "
         L"boolean, text: string, texts: string[], numbers?: number[])"},
        {L"App.allTypes('yes', 'x', [])",
         L"TypeError: App.allTypes: argument 1 (flag) must be a boolean, got string"},
        {L"App.allTypes(true, 7, [])",
         L"TypeError: App.allTypes: argument 2 (text) must be a string, got number"},
        {L"App.allTypes(true, 'x', 'a')",
         L"TypeError: App.allTypes: argument 3 (texts) must be an array of strings, got string"},
        {L"App.allTypes(true, 'x', [1])",
         L"TypeError: App.allTypes: argument 3 (texts) must be an array of strings, got number[]"},
        {L"App.allTypes(true, 'x', [], ['1'])",
         L"TypeError: App.allTypes: argument 4 (numbers) must be an array of numbers, got "
         L"string[]"},
        {L"App.allTypes(true, 'x', [], [1, 'a'])",
         L"TypeError: App.allTypes: argument 4 (numbers) must be an array of numbers, got mixed "
         L"array"},
        {L"App.allTypes(null, 'x', [])",
         L"TypeError: App.allTypes: argument 1 (flag) must be a boolean, got null"},
        {L"App.allTypes(true, {}, [])",
         L"TypeError: App.allTypes: argument 2 (text) must be a string, got object"},
    };
    for (const auto& [call, message] : cases) {
        // An error of another type gets a prefix, so it fails even if its text is right.
        EXPECT_EQ(Eval(engine, std::wstring(L"try { ") + call +
                                   L"; 'no error' } catch (e) { e instanceof TypeError ? String(e) "
                                   L": 'not a TypeError: ' + e }"),
                  message);
    }
    EXPECT_EQ(afterCalls, 0) << "no command ran";
}

// A script may claim any array length for free; the claim is refused before
// any element is read, and so is any value of the wrong type.
TEST_F(CommandFunctionsTest, ArraysOverTheirLimitAreRangeErrorsAndNoElementIsReadFirst) {
    // Setting the length makes a sparse array that takes no room for its elements. The getter on
    // element 0 counts reads, and both globals stay available to the later scripts on this engine.
    Eval(engine,
         L"var reads = 0;"
         L"function claiming(length) {"
         L"  var a = [];"
         L"  Object.defineProperty(a, 0, { get: function () { reads++; return 'a'; } });"
         L"  a.length = length;"
         L"  return a;"
         L"}");
    // The first case is refused for its type, and the message says just "array", because naming
    // the element type would mean reading elements. 4294967295 is the greatest length an array can
    // have; 1048577 is one above the limit for numbers.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"App.allTypes(true, claiming(67108864), [])",
         L"TypeError: App.allTypes: argument 2 (text) must be a string, got array"},
        {L"App.allTypes(true, 'x', claiming(4294967295))",
         L"RangeError: App.allTypes: argument 3 (texts) has 4294967295 elements, more than the "
         L"limit of 65536"},
        {L"App.allTypes(true, 'x', [], claiming(1048577))",
         L"RangeError: App.allTypes: argument 4 (numbers) has 1048577 elements, more than the "
         L"limit of 1048576"},
    };
    for (const auto& [call, message] : cases) {
        EXPECT_EQ(Eval(engine,
                       std::wstring(L"try { ") + call + L"; 'no error' } catch (e) { String(e) }"),
                  message);
    }
    // Covers all three cases above, since the counter is not reset between them.
    EXPECT_EQ(Eval(engine, L"reads"), L"0");
    // This limit is on the characters of all texts together, so a single element one character too
    // long is enough. The array itself is far below its own limit.
    EXPECT_EQ(Eval(engine,
                   L"try { App.allTypes(true, 'x', ['x'.repeat(16777217)]) }"
                   L"catch (e) { String(e) }"),
              L"RangeError: App.allTypes: argument 3 (texts) has more characters in all than the "
              L"limit of 16777216");
    EXPECT_EQ(afterCalls, 0) << "no command ran";
}

TEST_F(CommandFunctionsTest, CommandErrorsBecomeErrorsWithEachByteOneCharacter) {
    // U+20AC narrows to its low byte 0xAC, which comes back as U+00AC.
    EXPECT_EQ(Eval(engine,
                   L"try { App.fail('caf\\u00e9 \\u20ac') } catch (e) {"
                   L" e.name + '|' + e.message.length + '|' + e.message.charCodeAt(3) +"
                   L" '|' + e.message.charCodeAt(5) }"),
              L"Error|6|233|172");
    // An error raised by pointer reaches the script in the same form as a standard exception.
    EXPECT_EQ(Eval(engine, L"try { App.fail('framework') } catch (e) { String(e) }"),
              L"Error: framework says no");
}

TEST_F(CommandFunctionsTest, AnUncaughtCommandErrorNamesTheScriptLine) {
    EXPECT_FALSE(engine.RunScript(L"var a = 1;\nApp.fail('broken');\n", L"calls.js"));
    EXPECT_EQ(engine.GetLastErrorMessage(), L"calls.js:2: Error: broken");
}

// Under the sanitizers this also shows that nothing of the failed calls
// leaks: the command objects, their texts and the framework error objects.
TEST_F(CommandFunctionsTest, ErrorsThrownInALoopAreCaughtByTheScriptAndFreeEverything) {
    // Odd turns raise the framework error and even ones the standard exception, 1000 of each. Only
    // real Error objects are counted, so 2000 means that both kinds arrived as such.
    EXPECT_EQ(Eval(engine,
                   L"var caught = 0;"
                   L"for (var i = 0; i < 2000; i++) {"
                   L"  try { App.fail(i % 2 ? 'framework' : 'plain ' + i); }"
                   L"  catch (e) { if (e instanceof Error) caught++; }"
                   L"}"
                   L"caught"),
              L"2000");
    // The count spans the whole process, so an object left over by an earlier test would show here
    // too.
    EXPECT_EQ(liveCommands, 0);
}

}  // namespace
}  // namespace TavoShellTest
