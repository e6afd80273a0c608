// Wrong calls of commands: TypeErrors naming the command, the argument and
// the expected type.
var calls = [
    function() { App.open(); },
    function() { App.open("a.obj", "b.obj"); },
    function() { App.exit(true); },
    function() { App.open(42); },
    function() { App.open(["a.obj"]); },
    function() { App.addExtension("Docs.x", [], "text"); },
    function() { App.addExtension(["Docs", 1], [], "text"); },
    function() { App.enableUpdateOnContentModified("yes"); },
    function() { App.enableUpdateOnContentModified(0); },
    function() { App.findExtensions(null); },
    function() { App.help({}); },
];
for (var i = 0; i < calls.length; i++) {
    try {
        calls[i]();
        print("no error");
    } catch (e) {
        print(e instanceof TypeError, e.message);
    }
}
