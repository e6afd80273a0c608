/*
 * Calls the shell's functions from script code and checks both ends: what arrives in a fake core,
 * and what the script gets back or sees thrown. The fixture defines the function table on a new
 * engine for each test, with services that point at the fake core. Refused arguments must leave
 * the core as it was, while a refusal by the core itself comes back as an error that names the
 * function. The last test compares the names a script can find with the names in the table.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleText.h"
#include "ShellTestSupport.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

// Google Test builds a new fixture object for each test, so the fake's records start at their
// defaults. The engine is declared last and so destroyed first, while the services and the core
// still exist.
class HostFunctionsTest : public ::testing::Test {
  protected:
    HostFunctionsTest() {
        // Members are initialized before this body runs, so services and engine are ready here
        // although they are declared further down.
        TavoShell::DefineShellFunctions(engine.Context(), TavoShell::ShellFunctionTable(),
                                        services);
    }

    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "/the/program/folder", {L"in dir", L"-x"}};
    TavoShell::DuktapeEngine engine;
};

TEST_F(HostFunctionsTest, ColorFunctionsSetTheViewSettings) {
    // The script counts backgrounds from 1, so index 2 must land in background[1]. The last
    // expression shows that a colour is an ordinary object with three number fields.
    ASSERT_EQ(Eval(engine,
                   L"var c = App.Color.RGB(1, 2, 3);"
                   L"App.setDefaultFaceColor(c); App.setDefaultFaceAlpha(153);"
                   L"App.setDefaultEdgeColor(App.Color.RGB(4, 5, 6));"
                   L"App.setDefaultEdgeAlpha(7);"
                   L"App.setDefaultVertexColor(App.Color.RGB(8, 9, 10));"
                   L"App.setDefaultVertexAlpha(0);"
                   L"App.setBackgroundColor(2, App.Color.RGB(255, 0, 255));"
                   L"View.rerender(); View.rerender(); JSON.stringify(c)"),
              L"{\"red\":1,\"green\":2,\"blue\":3}");
    const TavoHost::ViewSettings& s = core.settings;
    EXPECT_EQ(s.faceColor, (TavoHost::Color{1, 2, 3}));
    EXPECT_EQ(s.faceAlpha, 153);
    EXPECT_EQ(s.edgeColor, (TavoHost::Color{4, 5, 6}));
    EXPECT_EQ(s.edgeAlpha, 7);
    EXPECT_EQ(s.vertexColor, (TavoHost::Color{8, 9, 10}));
    EXPECT_EQ(s.vertexAlpha, 0);
    // The script never set background 1, so this is still the default of the settings.
    EXPECT_EQ(s.background[0], (TavoHost::Color{255, 255, 255}));
    EXPECT_EQ(s.background[1], (TavoHost::Color{255, 0, 255}));
    EXPECT_EQ(s.rerenderCount, 2);
    EXPECT_EQ(core.viewRenders, 2);
    // Reads the settings back through the shell. Unlike the setter's index, the script's
    // background array counts from 0.
    EXPECT_EQ(Eval(engine,
                   L"Host.viewSettings().background[1].blue + ' ' +"
                   L"Host.viewSettings().rerenderCount"),
              L"255 2");
}

// Host.args is a value made once: an array that keeps what a script does to it.
TEST_F(HostFunctionsTest, ArgumentsAreOneArrayOfTheWordsGiven) {
    EXPECT_EQ(Eval(engine, L"JSON.stringify(Host.args)"), L"[\"in dir\",\"-x\"]");
    // Two words were handed over, so one push makes 3. An array built anew on each access would
    // lose the push and give 2.
    EXPECT_EQ(Eval(engine, L"Host.args.push('more'); Host.args.length"), L"3");
    // Objects are equal to a script only when they are the same object, so this fails if each
    // access makes a copy.
    EXPECT_EQ(Eval(engine, L"Host.args === Host.args"), L"true");
}

std::wstring ErrorOf(TavoShell::DuktapeEngine& engine, const std::wstring& call) {
    // The value of the try statement is its last expression: the error's text, or 'no error' if
    // the call went through. The call is pasted in as text, so it may be several statements.
    return Eval(engine, L"try { " + call + L"; 'no error' } catch (e) { String(e) }");
}

TEST_F(HostFunctionsTest, WrongCallsThrowAndChangeNothing) {
    // Wrong types, missing arguments and extra arguments give a TypeError, while integers out of
    // range and arrays that are too long give a RangeError. A negative sag counts as a wrong type,
    // hence its \"got number\". The array of length 4294967295 holds no elements at all; its
    // length alone must get it refused.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"App.Color.RGB(256, 0, 0)",
         L"RangeError: App.Color.RGB: red must be an integer from 0 to 255"},
        {L"App.Color.RGB(0, 1.5, 0)",
         L"RangeError: App.Color.RGB: green must be an integer from 0 to 255"},
        {L"App.Color.RGB(0, 0)",
         L"TypeError: App.Color.RGB: argument 3 (blue) is missing; it must be a number"},
        {L"App.Color.RGB(0, 0, 0, 0)",
         L"TypeError: App.Color.RGB: unexpected argument 4; the call is App.Color.RGB(red: "
         L"number, green: number, blue: number)"},
        {L"App.setDefaultFaceColor([1, 2, 3])",
         L"TypeError: App.setDefaultFaceColor: argument 1 (colour) must be a colour from "
         L"App.Color.RGB, got number[]"},
        {L"App.setDefaultFaceColor()",
         L"TypeError: App.setDefaultFaceColor: argument 1 (colour) is missing; it must be a "
         L"colour from App.Color.RGB"},
        {L"App.setDefaultFaceColor({red: 0, green: 'x', blue: 0})",
         L"TypeError: App.setDefaultFaceColor: green must be a number, got string"},
        {L"App.setDefaultVertexColor({red: 0, green: 0, blue: 300})",
         L"RangeError: App.setDefaultVertexColor: blue must be an integer from 0 to 255"},
        {L"App.setDefaultEdgeAlpha('255')",
         L"TypeError: App.setDefaultEdgeAlpha: argument 1 (alpha) must be a number, got string"},
        {L"App.setBackgroundColor(3, App.Color.RGB(0, 0, 0))",
         L"RangeError: App.setBackgroundColor: the background index must be 1 or 2"},
        // A text index is a wrong type like any other, not an index out of range.
        {L"App.setBackgroundColor('1', App.Color.RGB(0, 0, 0))",
         L"TypeError: App.setBackgroundColor: argument 1 (index) must be a number, got string"},
        {L"View.rerender(1)",
         L"TypeError: View.rerender: unexpected argument 1; the call is View.rerender()"},
        {L"View.setTessellationParameters(-1)",
         L"TypeError: View.setTessellationParameters: sag must be a number of at least 0, got "
         L"number"},
        {L"View.setTessellationParameters(1, 'fine')",
         L"TypeError: View.setTessellationParameters: argument 2 (step) must be a number, got "
         L"string"},
        {L"Host.pressKey(17)",
         L"TypeError: Host.pressKey: argument 1 (combination) must be a string, got number"},
        {L"Host.fireRay([1, 2], [0, 0, 1], 1)",
         L"TypeError: Host.fireRay: argument 1 (origin) must be an array of 3 numbers, got "
         L"number[]"},
        {L"Host.fireRay([1, 2, 3, 4], [0, 0, 1], 1)",
         L"RangeError: Host.fireRay: argument 1 (origin) has 4 elements, more than the limit of "
         L"3"},
        {L"var a = []; a.length = 4294967295; Host.fireRay([1, 2, 3], a, 1)",
         L"RangeError: Host.fireRay: argument 2 (direction) has 4294967295 elements, more than "
         L"the limit of 3"},
        {L"Host.fireRay([1, 2, 3], [0, 0, 1])",
         L"TypeError: Host.fireRay: argument 3 (t) is missing; it must be a number"},
        {L"View.saveImage(7, 10, 10)",
         L"TypeError: View.saveImage: argument 1 (path) must be a string, got number"},
        {L"View.saveImage('a.png', 10)",
         L"TypeError: View.saveImage: argument 3 (height) is missing; it must be a number"},
        {L"View.saveImage('a.png', '10', 10)",
         L"TypeError: View.saveImage: argument 2 (width) must be a number, got string"},
        {L"View.saveImage('a.png', 0, 10)",
         L"RangeError: View.saveImage: width must be an integer from 1 to 4096"},
        {L"View.saveImage('a.png', 10, 4097)",
         L"RangeError: View.saveImage: height must be an integer from 1 to 4096"},
        {L"View.saveImage('a.png', 10.5, 10)",
         L"RangeError: View.saveImage: width must be an integer from 1 to 4096"},
        {L"View.saveImage('a.png', NaN, 10)",
         L"RangeError: View.saveImage: width must be an integer from 1 to 4096"},
        {L"View.saveImage('a.png', 10, 10, 10)",
         L"TypeError: View.saveImage: unexpected argument 4; the call is View.saveImage(path: "
         L"string, width: number, height: number)"},
        {L"Host.pickAt(1)",
         L"TypeError: Host.pickAt: argument 2 (y) is missing; it must be a number"},
        {L"Host.pickAt([1], 2)",
         L"TypeError: Host.pickAt: argument 1 (x) must be a number, got number[]"},
        {L"Host.pickAt(-1, 0)", L"RangeError: Host.pickAt: x must be an integer from 0 to 4095"},
        {L"Host.pickAt(0, 0.5)", L"RangeError: Host.pickAt: y must be an integer from 0 to 4095"},
        {L"Host.pickAt(1e10, 0)", L"RangeError: Host.pickAt: x must be an integer from 0 to 4095"},
    };
    for (const auto& [call, message] : cases) {
        // All cases share one engine and one core, so a single call that slipped through would
        // show in the checks after the loop.
        EXPECT_EQ(ErrorOf(engine, call), message) << call;
    }
    // Settings straight from their constructor serve as the expected values, so the test does not
    // repeat the defaults.
    const TavoHost::ViewSettings untouched;
    EXPECT_EQ(core.settings.faceColor, untouched.faceColor);
    EXPECT_EQ(core.settings.vertexColor, untouched.vertexColor);
    EXPECT_EQ(core.settings.edgeAlpha, untouched.edgeAlpha);
    EXPECT_EQ(core.settings.background[0], untouched.background[0]);
    EXPECT_EQ(core.settings.rerenderCount, 0);
    // A call with every parameter left out would store -1 here, so 0 means that no call arrived.
    EXPECT_EQ(core.tessellation[0], 0) << "no call reached the core";
    EXPECT_EQ(core.pressed, L"");
    EXPECT_EQ(core.saved.fileName, L"");
    // The smallest coordinate a script may pass is 0, so -1 can only be the fake's starting value.
    EXPECT_EQ(core.picked, (std::pair{-1, -1}));
}

TEST_F(HostFunctionsTest, TessellationParametersLeftOutResetToTheirDefault) {
    // An explicit undefined counts as left out, just like the third parameter, which is not given
    // at all. The core receives -1 for both.
    Eval(engine, L"View.setTessellationParameters(0.5, undefined)");
    EXPECT_EQ(core.tessellation[0], 0.5);
    EXPECT_EQ(core.tessellation[1], -1);
    EXPECT_EQ(core.tessellation[2], -1);
    Eval(engine, L"View.setTessellationParameters()");
    // The call without arguments must replace the 0.5 set before, not keep it.
    EXPECT_EQ(core.tessellation[0], -1);
}

TEST_F(HostFunctionsTest, FireRayHandsTheRayToTheCore) {
    EXPECT_EQ(Eval(engine, L"Host.fireRay([1, 2, 3], [0, 0, -1], 0.25)"), L"");
    // Exact comparison of floating-point values works here because 2, -1 and 0.25 have exact
    // binary forms.
    EXPECT_EQ(core.ray.origin[1], 2.0f);
    EXPECT_EQ(core.ray.direction[2], -1.0f);
    EXPECT_EQ(core.ray.parameter, 0.25);
}

TEST_F(HostFunctionsTest, PressKeyReportsWhatTheCoreRefused) {
    // The core supplies only the reason; the error type and the function's name in front are added
    // on the way to the script.
    EXPECT_EQ(Eval(engine, L"try { Host.pressKey('Ctrl-Q') } catch (e) { String(e) }"),
              L"Error: Host.pressKey: nothing bound");
    // The refused combination is still recorded, which shows that the refusal came from the core
    // and not from the argument checks.
    EXPECT_EQ(core.pressed, L"Ctrl-Q");
}

TEST_F(HostFunctionsTest, PictureAndPickCallsReachTheCoreAndReportItsRefusal) {
    // Takes both ends of each range: sizes run from 1 to 4096, coordinates from 0 to 4095, as
    // pixels of the largest picture are counted from 0.
    EXPECT_EQ(Eval(engine, L"View.saveImage('view.png', 4096, 1); Host.pickAt(4095, 0)"), L"");
    EXPECT_EQ(core.saved.fileName, L"view.png");
    EXPECT_EQ(core.saved.width, 4096);
    EXPECT_EQ(core.saved.height, 1);
    EXPECT_EQ(core.picked, (std::pair{4095, 0}));

    // From here on the fake answers these calls with this refusal.
    core.refusal = L"the core's reason.";
    EXPECT_EQ(ErrorOf(engine, L"View.saveImage('view.png', 2, 3)"),
              L"Error: View.saveImage: the core's reason.");
    EXPECT_EQ(ErrorOf(engine, L"Host.pickAt(5, 6)"), L"Error: Host.pickAt: the core's reason.");
    // The arguments arrived before the refusal, so the range checks had let them pass.
    EXPECT_EQ(core.picked, (std::pair{5, 6}));
}

TEST_F(HostFunctionsTest, WriteTextHandsTheCoreUtf8AndReportsItsRefusal) {
    // The doubled backslashes leave the escapes for the script to read, so the null and the
    // surrogates are made by the engine and not by the C++ compiler.
    EXPECT_EQ(Eval(engine, L"Host.writeText('caf\\u00e9.txt', 'a\\u0000\\u00e9\\ud83d\\ude00')"),
              L"");
    EXPECT_EQ(core.written.first, L"caf\u00e9.txt");
    EXPECT_EQ(core.written.second, std::string("a\0\xc3\xa9\xf0\x9f\x98\x80", 8));

    core.refusal = L"Cannot write \"x.txt\": it is a folder.";
    EXPECT_EQ(ErrorOf(engine, L"Host.writeText('x.txt', '')"),
              L"Error: Host.writeText: Cannot write \"x.txt\": it is a folder.");
}

TEST_F(HostFunctionsTest, ProgramFolderIsTheOneHandedOver) {
    EXPECT_EQ(Eval(engine, L"Host.programFolder()"), L"/the/program/folder");
}

// The described surface and the functions the shell really defines are the
// same set, so the manifest and the declarations cannot drift from the shell.
TEST_F(HostFunctionsTest, DescribedSurfaceIsWhatTheShellDefines) {
    // Walks the global object, which is what this means in a plain call of a non-strict function.
    // Built-ins such as JSON stay out because Object.keys lists only enumerable properties.
    // Functions and arrays are recorded and not entered, so Host.args counts as a name; other
    // objects are followed to a bounded depth. App.Color.RGB, for example, is found through App,
    // then Color.
    const std::wstring defined = Eval(
        engine,
        L"(function () {"
        L"  var names = [];"
        L"  function walk(object, prefix, depth) {"
        L"    Object.keys(object).forEach(function (key) {"
        L"      var value = object[key];"
        L"      if (typeof value === 'function' || Array.isArray(value)) names.push(prefix + key);"
        L"      else if (value && typeof value === 'object' && depth < 3)"
        L"        walk(value, prefix + key + '.', depth + 1);"
        L"    });"
        L"  }"
        L"  walk(this, '', 0);"
        L"  return names.sort().join(',');"
        L"})()");
    std::vector<std::string> described;
    for (const auto& function : TavoShell::ShellFunctionTable()) {
        described.push_back(function.description.callName);
    }
    // The script sorts its names too, so both lists must be in the same order before they are
    // joined. For ASCII names, order by bytes and order by UTF-16 units agree.
    std::sort(described.begin(), described.end());
    std::wstring expected;
    for (const std::string& name : described) {
        // The comma goes in front of every name but the first, matching what join(',') produces in
        // the script.
        expected += (expected.empty() ? L"" : L",") + TavoHost::WidenBytes(name);
    }
    EXPECT_EQ(defined, expected);
}

}  // namespace
}  // namespace TavoShellTest
