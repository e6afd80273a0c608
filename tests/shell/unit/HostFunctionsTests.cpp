#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/HostFunctions.h"
#include "bridge/ViewFunctions.h"

namespace TavoShellTest {
namespace {

class HostFunctionsTest : public ::testing::Test {
  protected:
    HostFunctionsTest() {
        duk_context* context = engine.Context();
        duk_push_global_object(context);
        duk_push_object(context);
        duk_push_object(context);
        TavoShell::DefineViewFunctions(context, -2, -1, core);
        duk_put_prop_string(context, -3, "View");
        duk_put_prop_string(context, -2, "App");
        duk_pop(context);
        TavoShell::DefineHostFunctions(context, core, "/the/program/folder");
    }

    FakeCoreAccess core;
    TavoShell::DuktapeEngine engine;
};

TEST_F(HostFunctionsTest, ColorFunctionsSetTheViewSettings) {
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
    EXPECT_EQ(s.background[0], (TavoHost::Color{255, 255, 255}));
    EXPECT_EQ(s.background[1], (TavoHost::Color{255, 0, 255}));
    EXPECT_EQ(s.rerenderCount, 2);
    EXPECT_EQ(Eval(engine,
                   L"Host.viewSettings().background[1].blue + ' ' +"
                   L"Host.viewSettings().rerenderCount"),
              L"255 2");
}

TEST_F(HostFunctionsTest, BadColourArgumentsThrowAndChangeNothing) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"App.Color.RGB(256, 0, 0)",
         L"RangeError: App.Color.RGB: red must be an integer from 0 to 255"},
        {L"App.Color.RGB(0, 1.5, 0)",
         L"RangeError: App.Color.RGB: green must be an integer from 0 to 255"},
        {L"App.Color.RGB(0, 0)", L"TypeError: App.Color.RGB: expects 3 argument(s), got 2"},
        {L"App.setDefaultFaceColor([1, 2, 3])",
         L"TypeError: App.setDefaultFaceColor: expects a colour from App.Color.RGB, got "
         L"number[]"},
        {L"App.setDefaultEdgeAlpha('255')",
         L"TypeError: App.setDefaultEdgeAlpha: alpha must be a number, got string"},
        {L"App.setBackgroundColor(3, App.Color.RGB(0, 0, 0))",
         L"RangeError: App.setBackgroundColor: the background index must be 1 or 2"},
    };
    for (const auto& [call, message] : cases) {
        EXPECT_EQ(Eval(engine,
                       std::wstring(L"try { ") + call + L"; 'no error' } catch (e) { String(e) }"),
                  message);
    }
    EXPECT_EQ(core.settings.faceColor, TavoHost::ViewSettings().faceColor);
    EXPECT_EQ(core.settings.background[0], TavoHost::ViewSettings().background[0]);
}

TEST_F(HostFunctionsTest, TessellationParametersLeftOutResetToTheirDefault) {
    Eval(engine, L"View.setTessellationParameters(0.5, undefined)");
    EXPECT_EQ(core.tessellation[0], 0.5);
    EXPECT_EQ(core.tessellation[1], -1);
    EXPECT_EQ(core.tessellation[2], -1);
    Eval(engine, L"View.setTessellationParameters()");
    EXPECT_EQ(core.tessellation[0], -1);
}

TEST_F(HostFunctionsTest, FireRayHandsTheRayToTheCore) {
    EXPECT_EQ(Eval(engine, L"Host.fireRay([1, 2, 3], [0, 0, -1], 0.25)"), L"");
    EXPECT_EQ(core.ray.origin[1], 2.0f);
    EXPECT_EQ(core.ray.direction[2], -1.0f);
    EXPECT_EQ(core.ray.parameter, 0.25);
    EXPECT_EQ(Eval(engine, L"try { Host.fireRay([1, 2], [0, 0, 1], 1) } catch (e) { String(e) }"),
              L"TypeError: Host.fireRay: origin must be an array of 3 numbers, got number[]");
}

TEST_F(HostFunctionsTest, PressKeyReportsWhatTheCoreRefused) {
    EXPECT_EQ(Eval(engine, L"try { Host.pressKey('Ctrl-Q') } catch (e) { String(e) }"),
              L"Error: Host.pressKey: nothing bound");
    EXPECT_EQ(core.pressed, L"Ctrl-Q");
}

}  // namespace
}  // namespace TavoShellTest

#include "app/HostSurface.h"

namespace TavoShellTest {
namespace {

// The described surface and the functions the shell really defines are the
// same set, so the manifest and the declarations cannot drift from the shell.
TEST_F(HostFunctionsTest, DescribedSurfaceIsWhatTheShellDefines) {
    const std::wstring defined = Eval(engine,
        L"(function () {"
        L"  var names = [];"
        L"  function walk(object, prefix, depth) {"
        L"    Object.keys(object).forEach(function (key) {"
        L"      var value = object[key];"
        L"      if (typeof value === 'function') names.push(prefix + key);"
        L"      else if (value && typeof value === 'object' && depth < 3)"
        L"        walk(value, prefix + key + '.', depth + 1);"
        L"    });"
        L"  }"
        L"  walk(this, '', 0);"
        L"  return names.sort().join(',');"
        L"})()");
    std::vector<std::string> described;
    for (const auto& function : TavoShell::HostSurface()) {
        described.push_back(function.dottedName);
    }
    std::sort(described.begin(), described.end());
    std::wstring expected;
    for (const std::string& name : described) {
        expected += (expected.empty() ? L"" : L",") + std::wstring(name.begin(), name.end());
    }
    EXPECT_EQ(defined, expected);
}

}  // namespace
}  // namespace TavoShellTest
