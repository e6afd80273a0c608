// A walk through every App command of the command module, run by
//   tavo-shell examples/tour.js
// Each step prints what it did; the last one ends the shell through App.exit.

// Files of the tour are found beside this script, wherever it is run from:
// an error object names the file of the code that made it.
function folderOfThisScript() {
    var file = /** @type {any} */ (new Error()).fileName;
    var slash = file.lastIndexOf("/");
    return slash < 0 ? "." : file.substring(0, slash);
}
var here = folderOfThisScript();

function step(title) {
    print("");
    print("== " + title);
}

step("The script engine");
print("engine:", App.engineVersion());

step("Open a model and import a second one");
App.open(here + "/models/cube.obj");
print("content types:", App.getContentType());
App.import(here + "/models/pyramid.obj");
print("content types:", App.getContentType());

step("Save to a temporary folder");
var folder = Host.makeTemporaryFolder();
var saved = folder + "/cube-and-pyramid.obj";
App.save(saved);

step("Undo and redo");
print("undo:", App.undo(), "->", App.getContentType());
print("redo:", App.redo(), "->", App.getContentType());

step("The view update switch");
print("off:", App.enableUpdateOnContentModified(false));
print("on again (the default argument):", App.enableUpdateOnContentModified());

step("Clear the document and open the saved file");
App.clearDocument();
print("after clearing:", App.getContentType());
App.open(saved);
print("reopened:", App.getContentType());

step("A thumbnail of the reopened model");
// Opening fitted both shapes in the view; the picture shows them as the
// camera sees them. scripts/make-readme-image.sh names another folder in
// thumbnailFolder, to keep the picture for the README.
var thumbnail = {name: "tour-thumbnail.png", width: 320, height: 160};
var thumbnailFolder = /** @type {any} */ (this).thumbnailFolder || folder;
View.saveImage(thumbnailFolder + "/" + thumbnail.name, thumbnail.width, thumbnail.height);
print(thumbnail.name + ":", thumbnail.width, "x", thumbnail.height, "pixels");

step("Extensions and help");
print(App.addExtension(["Tour", "wave"], ["string who"], "waves at someone"));
print("found for \"Tour.\":", JSON.stringify(App.findExtensions("Tour.")));
print("found for \"Docs.getGreen\":", JSON.stringify(App.findExtensions("Docs.getGreen")));
print("help for Docs.setColorScheme:", JSON.stringify(App.help("Docs.setColorScheme")));
print("help for App.open:", JSON.stringify(App.help("App.open")));

step("A script loaded from a file");
print(App.loadScript(here + "/scripts/greeting.js"));
// greeting.js defined greet() as a global function.
print(/** @type {any} */ (this).greet("tour"));

step("Plug-ins");
// The list names each plug-in on a line of its own, with its products below.
function pluginLines() {
    return App.listPlugins().split("\n").filter(function(line) {
        return line.indexOf("Content\t") === 0;
    });
}
print(pluginLines().join("\n"));
// Built, the plug-in lies beside the shell; installed, in the lib/ folder
// beside its bin/.
var plugin = Host.programFolder() + "/libtavo_example_plugin.so";
if (!Host.exists(plugin)) {
    plugin = Host.programFolder() + "/../lib/libtavo_example_plugin.so";
}
print(App.loadPlugin(plugin));
print(pluginLines().join("\n"));

step("A hotkey bound and pressed");
var presses = 0;
function onCtrlP() { presses++; }
print("bound:", App.setHotkey("Ctrl-P", "onCtrlP()"));
Host.pressKey("Ctrl-P");
Host.pressKey("Ctrl-P");
print("presses:", presses);
print("unbound:", App.unsetHotkey("Ctrl-P"));

step("A ray fired and read");
print("before any ray:", JSON.stringify(App.getPickRayEvent()));
Host.fireRay([0.5, 0.5, 5], [0, 0, -1], 4.5);
print("the ray:", JSON.stringify(App.getPickRayEvent()));
// A pixel of the thumbnail where the cube is: the ray hits its front face.
Host.pickAt(110, 80);
print("picked at (110, 80), hit at distance", App.getPickRayEvent()[6].toFixed(2));

step("The documentation colour scheme");
Docs.setColorScheme("gold", true);
var settings = Host.viewSettings();
print("face:", JSON.stringify(settings.faceColor), "alpha", settings.faceAlpha);
try {
    Docs.setColorScheme("purple");
} catch (e) {
    print("purple:", e);
}

step("Exit");
print("Tour finished.");
App.exit();
print("not reached: App.exit ends the shell");
