#include "bridge/ShellFunctionTable.h"

#include "bridge/DocumentSettingFunctions.h"
#include "bridge/FileFunctions.h"
#include "bridge/HostFunctions.h"
#include "bridge/PictureFunctions.h"
#include "bridge/ShellBinding.h"
#include "bridge/ViewFunctions.h"

namespace TavoShell {

const std::vector<ShellFunction>& ShellFunctionTable() {
    static const std::vector<ShellFunction> functions = {
        Bind<&WriteToStandardOutput>(
            "print", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard output."),
        Bind<&WriteToStandardOutput>(
            "console.log", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard output."),
        Bind<&WriteToStandardError>(
            "console.error", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard error."),
        BindValue<&GetScriptArguments>(
            "Host.args", "The words after the script on the command line, or after \"--\"."),
        Bind<&Exit>(
            "Host.exit", {"status"},
            "Flushes the output and ends the shell with the status, 0 to 255 (default 0)."),
        Bind<&GetEnvironment>(
            "Host.env", {"name"},
            "The value of the environment variable, or undefined when it is not set."),
        Bind<&ListFiles>(
            "Host.listFiles", {"folder", "pattern"},
            "The sorted names in the folder (files and folders) that match the glob pattern "
            "(default \"*\"; names that start with a dot only when the pattern does)."),
        Bind<&Exists>("Host.exists", {"path"}, "Whether a file or folder exists at the path."),
        Bind<&IsFolder>("Host.isFolder", {"path"}, "Whether the path is a folder."),
        Bind<&ReadText>("Host.readText", {"path"}, "The contents of a UTF-8 text file."),
        Bind<&WriteText>(
            "Host.writeText", {"path", "text"},
            "Writes the text as UTF-8 to the file, replacing it whole or not at all."),
        Bind<&PressKey>(
            "Host.pressKey", {"combination"},
            "Presses a key combination such as \"Ctrl-Z\": runs the script call bound to it."),
        Bind<&FireRay>("Host.fireRay", {"origin", "direction", "t"},
                       "Fires a ray event that App.getPickRayEvent hands out once."),
        Bind<&GetViewSettings>("Host.viewSettings",
                               "The view settings that the colour functions set."),
        Bind<&GetProgramFolder>("Host.programFolder", "The folder of the running shell."),
        Bind<&MakeTemporaryFolder>(
            "Host.makeTemporaryFolder",
            "A new empty folder, removed with its contents when the shell ends."),
        Bind<&Rgb>(
            "App.Color.RGB", {"red", "green", "blue"},
            "A colour from its red, green and blue parts, each an integer from 0 to 255."),
        Bind<&SetDefaultFaceColor>("App.setDefaultFaceColor", {"colour"},
                                   "Sets the default face colour."),
        Bind<&SetDefaultEdgeColor>("App.setDefaultEdgeColor", {"colour"},
                                   "Sets the default edge colour."),
        Bind<&SetDefaultVertexColor>("App.setDefaultVertexColor", {"colour"},
                                     "Sets the default vertex colour."),
        Bind<&SetDefaultFaceAlpha>("App.setDefaultFaceAlpha", {"alpha"},
                                   "Sets the default face alpha, 0 to 255."),
        Bind<&SetDefaultEdgeAlpha>("App.setDefaultEdgeAlpha", {"alpha"},
                                   "Sets the default edge alpha, 0 to 255."),
        Bind<&SetDefaultVertexAlpha>("App.setDefaultVertexAlpha", {"alpha"},
                                     "Sets the default vertex alpha, 0 to 255."),
        Bind<&SetBackgroundColor>("App.setBackgroundColor", {"index", "colour"},
                                  "Sets background colour 1 or 2."),
        Bind<&Rerender>("View.rerender", "Renders the 3D view once."),
        // The engine's own; described here so that scripts may rely on it.
        DescribeEngineFunction<double()>("performance.now",
                                         "Milliseconds from an arbitrary start, for timing."),
        Bind<&SetTessellationParameters>(
            "View.setTessellationParameters", {"sag", "step", "maxAngle"},
            "Sets the renderer's tessellation parameters; an omitted one returns to its default."),
        // Pictures of the view and picks through its pixels.
        Bind<&SaveViewImage>(
            "View.saveImage", {"path", "width", "height"},
            "Renders the document through the camera at width x height pixels and writes the "
            "picture as a PNG file."),
        Bind<&PickAt>(
            "Host.pickAt", {"x", "y"},
            "Fires a ray from the camera through pixel (x, y) of the last rendered picture, with "
            "the distance to the first triangle it hits; App.getPickRayEvent hands it out once."),
        // How the document is saved, and what its undo history may hold.
        Bind<&SetSaveOptions>(
            "Host.setSaveOptions", {"options"},
            "Sets how App.save writes: { text: true } writes .ply and .stl as text, otherwise they "
            "are binary. An option left out returns to its default."),
        Bind<&SetHistoryBudget>(
            "Host.setHistoryBudget", {"bytes"},
            "Sets how many bytes of content the undo history may keep alive; the oldest steps go "
            "first. The default is 1 GiB."),
    };
    return functions;
}

}  // namespace TavoShell
