#include "bridge/ShellFunctionTable.h"

#include <string>

#include "bridge/DocumentSettingFunctions.h"
#include "bridge/HostFunctions.h"
#include "bridge/ViewFunctions.h"

namespace TavoShell {
namespace {

// Colours are objects that no converter reads; their bodies check them.
const ShellParameter kColour{"colour", "any", false};

}  // namespace

const std::vector<ShellFunction>& ShellFunctionTable() {
    using Text = std::wstring;
    static const std::vector<ShellFunction> functions = {
        {"print",
         {{"...values", "any[]", false}},
         "void",
         "Writes its arguments, joined by a blank, and a newline to standard output.",
         &Print,
         true},
        {"Host.pressKey",
         {Parameter<Text>("combination")},
         "void",
         "Presses a key combination such as \"Ctrl-Z\": runs the script call bound to it.",
         &PressKey},
        {"Host.fireRay",
         {Parameter<NumberTriple>("origin"), Parameter<NumberTriple>("direction"),
          Parameter<double>("t")},
         "void",
         "Fires a ray event that App.getPickRayEvent hands out once.",
         &FireRay},
        {"Host.viewSettings",
         {},
         "any",
         "The view settings that the colour functions set.",
         &GetViewSettings},
        {"Host.programFolder", {}, "string", "The folder of the running shell.", &GetProgramFolder},
        {"Host.makeTemporaryFolder",
         {},
         "string",
         "A new empty folder, removed with its contents when the shell ends.",
         &MakeTemporaryFolder},
        {"App.Color.RGB",
         {Parameter<double>("red"), Parameter<double>("green"), Parameter<double>("blue")},
         "any",
         "A colour from its red, green and blue parts, each an integer from 0 to 255.",
         &Rgb},
        {"App.setDefaultFaceColor",
         {kColour},
         "void",
         "Sets the default face colour.",
         &SetDefaultFaceColor},
        {"App.setDefaultEdgeColor",
         {kColour},
         "void",
         "Sets the default edge colour.",
         &SetDefaultEdgeColor},
        {"App.setDefaultVertexColor",
         {kColour},
         "void",
         "Sets the default vertex colour.",
         &SetDefaultVertexColor},
        {"App.setDefaultFaceAlpha",
         {Parameter<double>("alpha")},
         "void",
         "Sets the default face alpha, 0 to 255.",
         &SetDefaultFaceAlpha},
        {"App.setDefaultEdgeAlpha",
         {Parameter<double>("alpha")},
         "void",
         "Sets the default edge alpha, 0 to 255.",
         &SetDefaultEdgeAlpha},
        {"App.setDefaultVertexAlpha",
         {Parameter<double>("alpha")},
         "void",
         "Sets the default vertex alpha, 0 to 255.",
         &SetDefaultVertexAlpha},
        {"App.setBackgroundColor",
         {Parameter<double>("index"), kColour},
         "void",
         "Sets background colour 1 or 2.",
         &SetBackgroundColor},
        {"View.rerender", {}, "void", "Renders the 3D view once.", &Rerender},
        // The engine's own; described here so that scripts may rely on it.
        {"performance.now", {}, "number", "Milliseconds from an arbitrary start, for timing."},
        {"View.setTessellationParameters",
         {OptionalParameter<double>("sag"), OptionalParameter<double>("step"),
          OptionalParameter<double>("maxAngle")},
         "void",
         "Sets the renderer's tessellation parameters; an omitted one returns to its default.",
         &SetTessellationParameters},
        // How the document is saved, and what its undo history may hold.
        {"Host.setSaveOptions",
         {{"options", "{ text?: boolean }", false}},
         "void",
         "Sets how App.save writes: { text: true } writes .ply and .stl as text, otherwise they "
         "are binary. An option left out returns to its default.",
         &SetSaveOptions},
        {"Host.setHistoryBudget",
         {Parameter<double>("bytes")},
         "void",
         "Sets how many bytes of content the undo history may keep alive; the oldest steps go "
         "first. The default is 1 GiB.",
         &SetHistoryBudget},
    };
    return functions;
}

}  // namespace TavoShell
