// Hotkeys: bind, press, rebind, unbind, and the errors of each.
var pressed = 0;
function onPress() { pressed++; print("pressed", pressed); }
print(App.setHotkey("Ctrl-P", "onPress()"));
Host.pressKey("Ctrl-P");
Host.pressKey("Ctrl-P");
print(App.unsetHotkey("Ctrl-P"));
function attempt(label, action) {
    try { action(); print(label + ": no error"); } catch (e) { print(label + ": " + e.message); }
}
attempt("press unbound", function() { Host.pressKey("Ctrl-P"); });
attempt("bad hotkey", function() { App.setHotkey("Nonsense+", "onPress()"); });
attempt("bad function", function() { App.setHotkey("Ctrl-P", "onPress"); });
attempt("bad unset", function() { App.unsetHotkey(""); });
print(App.setHotkey("Ctrl-Alt-T", "App.undo()"));
attempt("bound command runs", function() { Host.pressKey("Ctrl-Alt-T"); });
