// Plug-in commands: the list before and after loading the example plug-in.
// Only the header and entry lines are compared: the products of the core's
// own plug-ins depend on the file formats of the installed libraries.
function shortList() {
    return App.listPlugins().split("\n").filter(function(line) {
        return line.indexOf("Type\t") === 0 || line.indexOf("Content\t") === 0 ||
               line.indexOf("---") === 0;
    }).join("\n");
}
print(shortList());
try {
    App.loadPlugin("no-such-plugin.so");
} catch (e) {
    print(e.message);
}
print(App.loadPlugin(caseShellDir + "/libtavo_example_plugin.so"));
print(shortList());
var full = App.listPlugins();
print(full.substring(full.indexOf("Content\tExampleScriptModule")));
