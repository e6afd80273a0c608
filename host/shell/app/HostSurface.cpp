/*
 * Holds the table that describes the shell's own script functions: printing, host helpers, default
 * colours and alphas, view calls and a timer. The entries are data only; nothing here defines or
 * binds a function, so adding a row does not make a call available to scripts. HostSurface builds
 * the table on its first call and hands the same one to each caller.
 */
#include "app/HostSurface.h"

namespace TavoShell {

const std::vector<TavoHost::HostFunction>& HostSurface() {
    using F = TavoHost::HostFunction;
    // An entry gives the script name, the parameters, the result type and a description, in that
    // order. A parameter is a name, a type and a flag that is true where the argument may be
    // omitted, as for the three of View.setTessellationParameters. A rest parameter carries its
    // dots in the name, as "...values" does with type "any[]". A function without parameters has
    // an empty list.
    static const std::vector<F> functions = {
        {"print", {{"...values", "any[]", false}}, "void",
         "Writes its arguments, joined by a blank, and a newline to standard output."},
        {"Host.pressKey", {{"combination", "string", false}}, "void",
         "Presses a key combination such as \"Ctrl-Z\": runs the script call bound to it."},
        {"Host.fireRay",
         {{"origin", "number[]", false}, {"direction", "number[]", false}, {"t", "number", false}},
         "void", "Fires a ray event that App.getPickRayEvent hands out once."},
        {"Host.viewSettings", {}, "any", "The view settings that the colour functions set."},
        {"Host.programFolder", {}, "string", "The folder of the running shell."},
        {"Host.makeTemporaryFolder", {}, "string",
         "A new empty folder, removed with its contents when the shell ends."},
        {"App.Color.RGB",
         {{"red", "number", false}, {"green", "number", false}, {"blue", "number", false}},
         "any", "A colour from its red, green and blue parts, each an integer from 0 to 255."},
        {"App.setDefaultFaceColor", {{"colour", "any", false}}, "void",
         "Sets the default face colour."},
        {"App.setDefaultEdgeColor", {{"colour", "any", false}}, "void",
         "Sets the default edge colour."},
        {"App.setDefaultVertexColor", {{"colour", "any", false}}, "void",
         "Sets the default vertex colour."},
        {"App.setDefaultFaceAlpha", {{"alpha", "number", false}}, "void",
         "Sets the default face alpha, 0 to 255."},
        {"App.setDefaultEdgeAlpha", {{"alpha", "number", false}}, "void",
         "Sets the default edge alpha, 0 to 255."},
        {"App.setDefaultVertexAlpha", {{"alpha", "number", false}}, "void",
         "Sets the default vertex alpha, 0 to 255."},
        {"App.setBackgroundColor", {{"index", "number", false}, {"colour", "any", false}}, "void",
         "Sets background colour 1 or 2."},
        {"View.rerender", {}, "void", "Renders the 3D view once."},
        {"performance.now", {}, "number", "Milliseconds from an arbitrary start, for timing."},
        {"View.setTessellationParameters",
         {{"sag", "number", true}, {"step", "number", true}, {"maxAngle", "number", true}},
         "void", "Sets the renderer's tessellation parameters; an omitted one returns to its default."},
    };
    // The reference is to the static vector, so it stays valid after the call.
    return functions;
}

}  // namespace TavoShell
