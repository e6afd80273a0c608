// Converts every model in a folder to another format, one model at a time in
// one document that is cleared between files, so that memory stays flat.
//
//   tavo-shell examples/convert.js IN_DIR OUT_DIR [ext [pattern]]
//
// ext is the format to write (default "ply"); pattern picks the files of
// IN_DIR to convert (default "*": every file). Each failure is reported
// with its reason on standard error; the exit status is 1 when any file
// failed, 0 otherwise, and 2 for a wrong call.

var usage = "usage: tavo-shell convert.js IN_DIR OUT_DIR [ext [pattern]]";

function fail(text) {
    console.error(text);
    Host.exit(2);
}

// "App.open" has failed :\nCannot read ... -> its last line, which says why.
function reasonOf(error) {
    var lines = String(error.message || error).split("\n");
    return lines[lines.length - 1];
}

function baseName(name) {
    var dot = name.lastIndexOf(".");
    return dot > 0 ? name.substring(0, dot) : name;
}

if (Host.args.length < 2 || Host.args.length > 4) {
    fail(usage);
}
var inDir = Host.args[0];
var outDir = Host.args[1];
var extension = Host.args[2] || "ply";
var pattern = Host.args[3] || "*";
if (!Host.isFolder(inDir)) {
    fail("convert.js: no such folder: " + inDir);
}
if (!Host.isFolder(outDir)) {
    fail("convert.js: no such folder: " + outDir);
}

var names = Host.listFiles(inDir, pattern);
var converted = 0;
var failed = 0;
for (var i = 0; i < names.length; ++i) {
    var source = inDir + "/" + names[i];
    if (Host.isFolder(source)) {
        continue;
    }
    try {
        App.open(source);
        App.save(outDir + "/" + baseName(names[i]) + "." + extension);
        ++converted;
    } catch (error) {
        ++failed;
        console.error(names[i] + ": " + reasonOf(error));
    }
    App.clearDocument();
}
console.log("converted " + converted + ", failed " + failed);
Host.exit(failed > 0 ? 1 : 0);
