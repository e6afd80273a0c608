// Script loading and the engine version.
print(App.engineVersion());
print(App.loadScript("scripts/ok.js"), loadedValue);
var cases = ["scripts/missing.js", "scripts/data.json", "scripts/empty.js", "notes.txt",
             "scripts/fails.js"];
for (var i = 0; i < cases.length; i++) {
    try {
        App.loadScript(cases[i]);
        print(cases[i] + ": loaded");
    } catch (e) {
        print(cases[i] + ": " + e.message);
    }
}
print("before:", before);
