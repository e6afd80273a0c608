// The documentation colour scheme from the module's start-up script, backed
// by the shell's view settings.
function show() {
    var s = Host.viewSettings();
    print(JSON.stringify([s.faceColor, s.faceAlpha, s.edgeColor, s.edgeAlpha,
                          s.background, s.rerenderCount]));
}
print(JSON.stringify(Docs.getRedHighlightColor()));
Docs.setColorScheme("green", true);
show();
Docs.setColorScheme("grey");
show();
try {
    Docs.setColorScheme("Green");
} catch (e) {
    print(typeof e, e);
}
show();
