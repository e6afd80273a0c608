// Extension registry: the start-up script's colour helpers, a new extension,
// keyword search and help.
print(App.addExtension(["Tour", "wave"], ["string who"], "waves at someone"));
print(JSON.stringify(App.findExtensions("Tour.")));
print(JSON.stringify(App.findExtensions("setColorScheme")));
print(JSON.stringify(App.findExtensions("noSuchThing")));
print(JSON.stringify(App.help("Tour.wave")));
print(JSON.stringify(App.help("Docs.setColorScheme")));
print(JSON.stringify(App.help("App.open")));
print(JSON.stringify(App.help("Tour.nothing")));
print(JSON.stringify(App.help("nothing")));
try {
    App.addExtension([], [], "no name");
} catch (e) {
    print(e.name + ": " + e.message);
}
