// Loaded by the tour through App.loadScript: it runs in the same engine and
// leaves a function behind for the caller.
function greet(name) {
    return "Hello, " + name + ", from a loaded script";
}
print("greeting.js ran");
