// Converts every model in a folder and its sub-folders to another format,
// one model at a time in one document that is cleared between files, so that
// memory stays flat.
//
//   tavo-shell examples/convert.js IN_DIR OUT_DIR [ext [pattern]]
//
// ext is the format to write (default "ply"); pattern picks the files of
// IN_DIR to convert, at any depth (default "*": every file; "{a,b}" and
// "**" as Host.listFiles takes them, without regard to case). Only the files
// whose extension the core reads are opened; the companions of models (.mtl
// material libraries, pictures, .bin buffers and the like) and other files
// are counted, not converted. A file of a sub-folder is written under its
// path with "_" for "/": "parts/gear.obj" becomes "parts_gear.ply".
//
// Each failure is reported with its reason on standard error, and a summary
// ends the run. The exit status is 1 when any file failed or when no file
// was a model the core reads, 0 otherwise, and 2 for a wrong call.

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
    var slash = name.lastIndexOf("/");
    return dot > slash + 1 ? name.substring(0, dot) : name;
}

function endsWith(text, tail) {
    return text.length >= tail.length && text.substring(text.length - tail.length) === tail;
}

// The extensions the core reads, as its file reader lists them among its
// products in App.listPlugins(): "obj", "gltf", "mesh.xml", ...
function readableExtensions() {
    var lines = App.listPlugins().split("\n");
    var extensions = [];
    var inReader = false;
    for (var i = 0; i < lines.length; ++i) {
        var line = lines[i];
        if (line.indexOf("Content\t") === 0 || line.indexOf("Type\t") === 0) {
            inReader = line.indexOf("Content\tHeadlessFileReader\t") === 0;
        } else if (inReader && line.charAt(0) === "\t" && line !== "\tProducts:") {
            extensions.push(line.substring(1).toLowerCase());
        }
    }
    return extensions;
}

// Files that models refer to, which are no model of their own.
var companionExtensions = ["mtl", "bin", "png", "jpg", "jpeg", "bmp", "tga", "tif", "tiff",
                           "gif", "dds", "ktx", "ktx2", "hdr", "exr", "webp", "vert", "frag"];

function hasExtension(name, extensions) {
    var lower = name.toLowerCase();
    for (var i = 0; i < extensions.length; ++i) {
        if (endsWith(lower, "." + extensions[i])) {
            return true;
        }
    }
    return false;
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

var readable = readableExtensions();
var names = Host.listFiles(inDir, pattern, { recursive: true, ignoreCase: true });
var converted = 0;
var failed = 0;
var companions = 0;
var others = 0;
for (var i = 0; i < names.length; ++i) {
    var source = inDir + "/" + names[i];
    if (Host.isFolder(source)) {
        continue;
    }
    if (!hasExtension(names[i], readable)) {
        if (hasExtension(names[i], companionExtensions)) {
            ++companions;
        } else {
            ++others;
        }
        continue;
    }
    try {
        App.open(source);
        App.save(outDir + "/" + baseName(names[i]).split("/").join("_") + "." + extension);
        ++converted;
    } catch (error) {
        ++failed;
        console.error(names[i] + ": " + reasonOf(error));
    }
    App.clearDocument();
}
console.log("converted " + converted + ", failed " + failed + "; left alone: " + companions +
            " companion files (materials, pictures, buffers), " + others + " other files");
if (converted + failed === 0) {
    console.error("convert.js: no model file matched \"" + pattern + "\" in " + inDir +
                  " or its sub-folders");
    Host.exit(1);
}
Host.exit(failed > 0 ? 1 : 0);
