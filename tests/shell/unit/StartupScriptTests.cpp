#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppStartupScript.h"
#include "ShellTestSupport.h"

namespace TavoShellTest {
namespace {

using Tavo::AppScriptCommands::GetAppStartupScript;

// Stand-ins of the outside functions that journal every call as text.
constexpr const wchar_t kStandIns[] =
    L"var journal = [];"
    L"var registered = [];"
    L"function note(text) { journal.push(text); }"
    L"App = { marker: 'kept',"
    L"  addExtension: function(name, args, description) {"
    L"    registered.push([name, args, description]); return 'ignored'; },"
    L"  Color: { RGB: function(r, g, b) { return r + ',' + g + ',' + b; } },"
    L"  setDefaultFaceColor: function(c) { note('faceColor ' + c); },"
    L"  setDefaultEdgeColor: function(c) { note('edgeColor ' + c); },"
    L"  setDefaultVertexColor: function(c) { note('vertexColor ' + c); },"
    L"  setDefaultFaceAlpha: function(a) { note('faceAlpha ' + a); },"
    L"  setDefaultEdgeAlpha: function(a) { note('edgeAlpha ' + a); },"
    L"  setDefaultVertexAlpha: function(a) { note('vertexAlpha ' + a); },"
    L"  setBackgroundColor: function(i, c) { note('background ' + i + ' ' + c); } };"
    L"View = { rerender: function() { note('rerender'); } };";

// Each test gets a fresh engine, so journal and registered hold only what that test's own scripts
// caused.
class StartupScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.RunScript(kStandIns, L"stand-ins.js")) << Message();
        ASSERT_TRUE(engine.RunScript(GetAppStartupScript(), L"<startup>")) << Message();
    }
    std::string Message() {
        // Copies the wide message unit by unit into a narrow string for the test output, which
        // keeps only ASCII text intact.
        return std::string(engine.GetLastErrorMessage().begin(),
                           engine.GetLastErrorMessage().end());
    }

    TavoShell::DuktapeEngine engine;
};

TEST_F(StartupScriptTest, KeepsAnExistingAppAndAddsDocsBesideIt) {
    // The marker survives because the script makes a new App only when there is none.
    EXPECT_EQ(Eval(engine, L"App.marker"), L"kept");
    EXPECT_EQ(Eval(engine, L"typeof Docs"), L"object");
    // Fourteen colour functions and setColorScheme.
    EXPECT_EQ(Eval(engine, L"Object.keys(Docs).length"), L"15");
}

TEST_F(StartupScriptTest, RegistersTheFifteenFunctionsInOrder) {
    // The first registered argument is a path such as ["Docs", "getGreenColor"], joined here with
    // a dot.
    EXPECT_EQ(Eval(engine, L"registered.map(function(r) { return r[0].join('.'); }).join(' ')"),
              L"Docs.getGreenColorTransparent Docs.getGreenColor Docs.getGreenColorEdge "
              L"Docs.getGoldColorTransparent Docs.getGoldColor Docs.getGoldColorEdge "
              L"Docs.getBlueColorTransparent Docs.getBlueColor Docs.getBlueColorEdge "
              L"Docs.getBlackColor Docs.getWhiteColor Docs.getGreyColor "
              L"Docs.getGreyColorTransparent Docs.getRedHighlightColor Docs.setColorScheme");
    // Arrays are displayed as JSON, hence the escaped quotes in the expected text.
    EXPECT_EQ(Eval(engine, L"registered[0]"),
              L"[[\"Docs\",\"getGreenColorTransparent\"],[\"\"],\"returns green color used in "
              L"documentation color scheme in transparent mode\"]");
    EXPECT_EQ(Eval(engine, L"registered[5][2]"),
              L"returns gold color used in documentation color scheme for edges");
    EXPECT_EQ(Eval(engine, L"registered[14]"),
              L"[[\"Docs\",\"setColorScheme\"],[\"string iStyle = \\\"gold\\\" | \\\"blue\\\" | "
              L"\\\"green\\\" ,   [bool iUseTransparency = false]\"],\"sets documentation "
              L"colors\"]");
    EXPECT_EQ(Eval(engine, L"journal.length"), L"0") << "running the script changes nothing";
}

TEST_F(StartupScriptTest, ColorFunctionsReturnWhatRgbGives) {
    const std::vector<std::pair<std::wstring, std::wstring>> table = {
        {L"getGreenColorTransparent", L"138,191,115"},
        {L"getGreenColor", L"213,243,213"},
        {L"getGreenColorEdge", L"51,179,51"},
        {L"getGoldColorTransparent", L"255,204,0"},
        {L"getGoldColor", L"255,249,171"},
        {L"getGoldColorEdge", L"255,238,34"},
        {L"getBlueColorTransparent", L"0,115,191"},
        {L"getBlueColor", L"170,213,243"},
        {L"getBlueColorEdge", L"45,153,225"},
        {L"getBlackColor", L"0,0,0"},
        {L"getWhiteColor", L"255,255,255"},
        {L"getGreyColor", L"245,245,245"},
        {L"getGreyColorTransparent", L"120,120,120"},
        {L"getRedHighlightColor", L"243,80,80"},
    };
    for (const auto& [function, rgb] : table) {
        EXPECT_EQ(Eval(engine, L"Docs." + function + L"()"), rgb)
            << std::string(function.begin(), function.end());
    }
}

// What every successful call does after the face settings, in this order.
constexpr const wchar_t kCommonTail[] =
    L"edgeColor 0,0,0|edgeAlpha 255|vertexColor 0,0,0|vertexAlpha 255|"
    L"background 1 255,255,255|background 2 255,255,255|rerender";

TEST_F(StartupScriptTest, SetColorSchemeCallsInTheFixedOrder) {
    struct Case {
        const wchar_t* call;
        const wchar_t* face;  // the face calls, before the common tail
    };
    // Opaque faces get alpha 255 and transparent ones 153. Only the opaque green row sets the
    // colour before the alpha. The flag behaves like a loose comparison with true: 1 counts as
    // true, while 2 and 'true' do not. A String object is accepted as a style just like a plain
    // string.
    const Case cases[] = {
        {L"'green'", L"faceColor 213,243,213|faceAlpha 255|"},
        {L"'green', true", L"faceAlpha 153|faceColor 138,191,115|"},
        {L"'blue'", L"faceAlpha 255|faceColor 170,213,243|"},
        {L"'blue', 1", L"faceAlpha 153|faceColor 0,115,191|"},
        {L"'gold', false", L"faceAlpha 255|faceColor 255,249,171|"},
        {L"'gold', 'true'", L"faceAlpha 255|faceColor 255,249,171|"},
        {L"'gold', true", L"faceAlpha 153|faceColor 255,204,0|"},
        {L"'grey'", L"faceAlpha 255|faceColor 245,245,245|"},
        {L"'grey', 1", L"faceAlpha 153|faceColor 120,120,120|"},
        {L"new String('blue'), 2", L"faceAlpha 255|faceColor 170,213,243|"},
    };
    for (const Case& c : cases) {
        const std::wstring call = c.call;
        // The journal is emptied in the same evaluation, so each case sees only its own calls. The
        // face texts end in "|" so that they join onto the common tail.
        EXPECT_EQ(
            Eval(engine, L"journal = []; Docs.setColorScheme(" + call + L"); journal.join('|')"),
            std::wstring(c.face) + kCommonTail)
            << std::string(call.begin(), call.end());
    }
}

TEST_F(StartupScriptTest, UnknownStyleThrowsAPlainStringBeforeAnyCall) {
    // 'Green' shows that the style is matched with regard to case, and undefined covers a call
    // without a style.
    for (const wchar_t* style : {L"'Green'", L"'red'", L"undefined"}) {
        // One string carries three results: the type of what was thrown, its text, and the number
        // of journalled calls. An Error object would give "object" in place of "string".
        EXPECT_EQ(Eval(engine, std::wstring(L"journal = []; var thrown;"
                                            L"try { Docs.setColorScheme(") +
                                   style +
                                   L"); } catch (e) { thrown = e; }"
                                   L"typeof thrown + ':' + thrown + ':' + journal.length"),
                  L"string:not a defined style:0");
    }
}

TEST(StartupScriptText, EveryLineEndsInATabAndANewline) {
    const std::wstring script = GetAppStartupScript();
    ASSERT_FALSE(script.empty());
    // The loop below checks a line only when it meets its newline, so an unfinished last line has
    // to be caught here.
    ASSERT_EQ(script.substr(script.size() - 2), L"\t\n");
    std::size_t lineStart = 0;
    int lines = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const wchar_t c = script[i];
        // Allows tabs, newlines and printable ASCII from 0x20 to 0x7E; a carriage return fails.
        EXPECT_TRUE(c == L'\t' || c == L'\n' || (c >= 0x20 && c < 0x7F))
            << "character " << static_cast<int>(c) << " at " << i;
        if (c == L'\n') {
            // Also protects the next check: a newline at index 0 stops the test here, before
            // script[i - 1] would reach in front of the text.
            ASSERT_GT(i, lineStart) << "empty line at " << i;
            EXPECT_EQ(script[i - 1], L'\t') << "line " << lines + 1;
            lineStart = i + 1;
            ++lines;
        }
    }
    // The checks above would pass on a single well-formed line, so this sets a lower bound on the
    // script's length.
    EXPECT_GT(lines, 100);
}

TEST(StartupScriptText, BeginsWithTheNamespaceTextAndHoldsTheLiterals) {
    const std::wstring script = GetAppStartupScript();
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // script begins with this text. `var App;` leaves an existing global's value as it is, which
    // the `if` after it depends on.
    EXPECT_EQ(script.rfind(L"//define namespace APP\t\nvar App;\t\nif (!App)\t\n    App = {};\t\n"
                           L"// Documentation Color Styles\t\n",
                           0),
              0u);
    // The search covers the script's source, where the inner quotes are still escaped; the three
    // spaces after the comma must also match exactly.
    EXPECT_NE(script.find(L"\"string iStyle = \\\"gold\\\" | \\\"blue\\\" | \\\"green\\\" ,   "
                          L"[bool iUseTransparency = false]\""),
              std::wstring::npos);
    EXPECT_NE(script.find(L"throw \"not a defined style\";\t\n"), std::wstring::npos);
    EXPECT_EQ(script.find(L'\r'), std::wstring::npos);
}

}  // namespace
}  // namespace TavoShellTest
