/*
 * Builds the script text that sets up the App and Docs objects when a host runs it; nothing is
 * executed here. The App part has to come first, because the Docs part calls App.addExtension
 * while it is being evaluated. Docs gets one getter for each row of a colour table, followed by
 * setColorScheme, which looks those getters up by name when it is called. All text passes through
 * AppendLine, so the line endings stay uniform, and each call builds a new string.
 */
#include "AppStartupScript.h"

#include <string>

namespace Tavo::AppScriptCommands {
namespace {

// Every line of the start-up texts, blank ones included, ends in a tab and a
// newline; hosts that split or compare the texts rely on that.
void AppendLine(std::wstring& text, const std::wstring& line) {
    // A lone "}" becomes three characters: the brace, a tab and a newline. An empty line becomes
    // the tab and the newline.
    text += line;
    text += L"\t\n";
}

// The fields are pasted into the script as they are, without escaping. A quote or backslash in
// name or description would break the generated string literal, and rgb must be a ready argument
// list such as "0, 0, 0".
struct ColorFunction {
    const wchar_t* name;
    const wchar_t* rgb;
    const wchar_t* description;
};

// Row order is the order in which the script defines and registers the getters. The green, blue,
// gold and grey face colours, black and white are also named as plain text in setColorScheme, so a
// renamed row must be renamed there too.
constexpr ColorFunction kColorFunctions[] = {
    {L"getGreenColorTransparent", L"138, 191, 115",
     L"returns green color used in documentation color scheme in transparent mode"},
    {L"getGreenColor", L"213, 243, 213", L"returns green color used in documentation color scheme"},
    {L"getGreenColorEdge", L"51, 179, 51",
     L"returns green color used in documentation color scheme for edges"},
    {L"getGoldColorTransparent", L"255, 204, 0",
     L"returns golden color used in documentation color scheme in transparent mode"},
    {L"getGoldColor", L"255, 249, 171", L"returns golden color used in documentation color scheme"},
    {L"getGoldColorEdge", L"255, 238, 34",
     L"returns gold color used in documentation color scheme for edges"},
    {L"getBlueColorTransparent", L"0, 115, 191",
     L"returns blue color used in documentation color scheme in transparent mode"},
    {L"getBlueColor", L"170, 213, 243", L"returns blue color used in documentation color scheme"},
    {L"getBlueColorEdge", L"45, 153, 225",
     L"returns blue color used in documentation color scheme for edges"},
    {L"getBlackColor", L"0, 0, 0", L"returns black color used in documentation color scheme"},
    {L"getWhiteColor", L"255, 255, 255", L"returns white color used in documentation color scheme"},
    {L"getGreyColor", L"245, 245, 245", L"returns grey color used in documentation color scheme"},
    {L"getGreyColorTransparent", L"120, 120, 120",
     L"returns grey color used in documentation color scheme in transparent mode"},
    {L"getRedHighlightColor", L"243, 80, 80",
     L"returns red color used in documentation color scheme for highlighting"},
};

// In script, declaring a var again without a value keeps what it holds. An App object that already
// exists therefore survives, and an empty one is made only when there is none.
std::wstring FirstStartupText() {
    std::wstring text;
    AppendLine(text, L"//define namespace APP");
    AppendLine(text, L"var App;");
    AppendLine(text, L"if (!App)");
    AppendLine(text, L"    App = {};");
    return text;
}

// The row getBlackColor yields Docs.getBlackColor, a function returning App.Color.RGB(0, 0, 0),
// and then its App.addExtension call. The function's closing brace has no semicolon; the line
// break after it lets the script parser supply one, so the two must not be joined on one line.
void AppendColorFunction(std::wstring& text, const ColorFunction& function) {
    AppendLine(text, std::wstring(L"Docs.") + function.name + L" = function() {");
    AppendLine(text, std::wstring(L"\treturn App.Color.RGB(") + function.rgb + L");");
    AppendLine(text, L"}");
    AppendLine(text, std::wstring(L"App.addExtension([\"Docs\", \"") + function.name +
                         L"\"], [\"\"], \"" + function.description + L"\");");
    AppendLine(text, L"");
}

// The three styles other than green share one shape: alpha first, then the
// opaque or transparent face colour.
void AppendAlphaFirstBranch(std::wstring& text, const std::wstring& style,
                            const std::wstring& opaque, const std::wstring& transparent) {
    // The text starts by closing the branch before it and leaves its own open. It therefore fits
    // only after an open if branch, and something must close the last one.
    AppendLine(text, L"\t} else if (iStyle == \"" + style + L"\") {");
    AppendLine(text, L"\t\tApp.setDefaultFaceAlpha(alpha);");
    AppendLine(text, L"\t\tif (alpha == 255)");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceColor(Docs." + opaque + L"());");
    AppendLine(text, L"\t\telse");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceColor(Docs." + transparent + L"());");
}

// In the generated function alpha is 255, or 153 (60 percent) when transparency is asked for. An
// omitted second argument counts as opaque, because undefined == true is false. An unknown style
// throws before any setting is made, so the colours in use stay as they were.
void AppendSetColorScheme(std::wstring& text) {
    AppendLine(text, L"Docs.setColorScheme = function(iStyle, iUseTransparency) {");
    AppendLine(text, L"\tvar alpha = 255;");
    AppendLine(text, L"\tif (iUseTransparency == true)");
    AppendLine(text, L"\t\talpha = 153;");
    AppendLine(text, L"\tif (iStyle == \"green\") {");
    AppendLine(text, L"\t\tif (alpha == 255) {");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceColor(Docs.getGreenColor());");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceAlpha(alpha);");
    AppendLine(text, L"\t\t} else {");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceAlpha(alpha);");
    AppendLine(text, L"\t\t\tApp.setDefaultFaceColor(Docs.getGreenColorTransparent());");
    AppendLine(text, L"\t\t}");
    AppendAlphaFirstBranch(text, L"blue", L"getBlueColor", L"getBlueColorTransparent");
    AppendAlphaFirstBranch(text, L"gold", L"getGoldColor", L"getGoldColorTransparent");
    AppendAlphaFirstBranch(text, L"grey", L"getGreyColor", L"getGreyColorTransparent");
    AppendLine(text, L"\t} else {");
    AppendLine(text, L"\t\tthrow \"not a defined style\";");
    AppendLine(text, L"\t}");
    AppendLine(text, L"\tApp.setDefaultEdgeColor(Docs.getBlackColor());");
    AppendLine(text, L"\tApp.setDefaultEdgeAlpha(255);");
    AppendLine(text, L"\tApp.setDefaultVertexColor(Docs.getBlackColor());");
    AppendLine(text, L"\tApp.setDefaultVertexAlpha(255);");
    AppendLine(text, L"\tApp.setBackgroundColor(1, Docs.getWhiteColor());");
    AppendLine(text, L"\tApp.setBackgroundColor(2, Docs.getWhiteColor());");
    AppendLine(text, L"\tView.rerender();");
    AppendLine(text, L"}");
    // Quotes are escaped twice, once for C++ and once for the script. Both parameters are
    // described in a single array element, not in one element each.
    AppendLine(text,
               L"App.addExtension([\"Docs\", \"setColorScheme\"], "
               L"[\"string iStyle = \\\"gold\\\" | \\\"blue\\\" | \\\"green\\\" ,   "
               L"[bool iUseTransparency = false]\"], \"sets documentation colors\");");
}

std::wstring SecondStartupText() {
    std::wstring text;
    AppendLine(text, L"// Documentation Color Styles");
    AppendLine(text, L"var Docs;");
    AppendLine(text, L"if (!Docs)");
    AppendLine(text, L"    Docs = {};");
    AppendLine(text, L"  ");
    for (const ColorFunction& function : kColorFunctions) {
        AppendColorFunction(text, function);
    }
    AppendSetColorScheme(text);
    return text;
}

}  // namespace

std::wstring GetAppStartupScript() {
    std::wstring script = FirstStartupText();
    script += SecondStartupText();
    return script;
}

}  // namespace Tavo::AppScriptCommands
