// Failed document commands throw errors that scripts catch.
function attempt(label, action) {
    try {
        action();
        print(label + ": no error");
    } catch (e) {
        print(label + ": " + e.name + ": " + JSON.stringify(e.message));
    }
}
attempt("open missing", function() { App.open("no-such-file.obj"); });
attempt("import missing", function() { App.import("no-such-file.obj"); });
attempt("save without extension", function() { App.save(caseWorkDir + "/noextension"); });
print("content:", App.getContentType());
