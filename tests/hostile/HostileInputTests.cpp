#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ShellProcess.h"

namespace {

namespace fs = std::filesystem;
using TavoHostile::ProcessResult;

// Helpers every case script starts with. `attempt` runs one operation: it
// either works or fails with an error that says something; anything else
// ends the script. `keepsDocument` also requires that a failed operation
// leaves the document's content as it was.
const char kPrelude[] = R"js(
function describe(e) {
  return (e instanceof Error) ? e.name + ': ' + e.message : String(e);
}
function attempt(label, operation) {
  var text;
  try {
    operation();
    print(label + ': works');
    return true;
  } catch (e) {
    text = describe(e);
  }
  if (text.length === 0 || text.indexOf('[object') === 0 || text === 'undefined') {
    throw new Error(label + ': an error that says nothing: ' + text);
  }
  // Quoting a whole 10 MB argument back makes an error nobody can read.
  if (text.length > 65536) {
    throw new Error(label + ': an error of ' + text.length + ' characters: ' +
                    text.substring(0, 80));
  }
  print(label + ': error (' + text.length + ' characters): ' +
        text.substring(0, 120).replace(/\n/g, ' | '));
  return false;
}
// Requires that `operation` fails with exactly the error text `expected`.
function refused(label, operation, expected) {
  try {
    operation();
  } catch (e) {
    if (e.message !== expected) throw new Error(label + ': refused with ' + describe(e));
    print(label + ': refused');
    return;
  }
  throw new Error(label + ': was not refused');
}
function contentType() {
  return typeof App.getContentType === 'function' ? App.getContentType() : '(not registered)';
}
function keepsDocument(label, operation) {
  var before = contentType();
  if (!attempt(label, operation) && contentType() !== before) {
    throw new Error(label + ': the failed operation changed the document from ' + before +
                    ' to ' + contentType());
  }
}
function done() { print('hostile case done'); }
function vertexLines(obj) {
  return Host.readText(obj).split('\n').filter(function (line) { return line.indexOf('v ') === 0; });
}
)js";

enum class Expect {
    Works,        // exit status 0, "hostile case done" printed and `text` in the output
    ScriptError,  // exit status 1 and `text` on standard error
    // Either of the two: what the case meets depends on the machine, such as
    // whether the system grants a reader's request for gigabytes at once.
    WorksOrScriptError,
    EndsBySignal,  // ended by the signal the case sends, as that signal does
    UsageError,    // exit status 2 and `text` on standard error
};

const char kInvalidModels[] = "/usr/share/assimp/models/invalid";

// Files a case needs beside the common ones, written into its folder.
using Preparation = void (*)(const fs::path& folder);
// Whether the shell running in `folder` has come where the case signals it.
using Readiness = bool (*)(const fs::path& folder);
// Checks of what the case left in `folder`.
using Inspection = void (*)(const fs::path& folder);

struct HostileCase {
    const char* name;
    const char* script;
    Expect expect = Expect::Works;
    const char* text = "";
    std::vector<std::string> options = {};
    // The script's own file name; it need not be valid UTF-8.
    std::string scriptFile = "case.js";
    Preparation prepare = nullptr;
    std::string input = "";  // standard input, for the prompt
    // Limits of processor time and of memory at its peak (0: not checked).
    // Processor time, since wall time on a loaded machine says nothing of the
    // shell: a case that must end soon while it waits (on a lock, say) needs
    // a wall-time check of its own. A hang is caught by the run's time limit.
    double seconds = 0;
    long megabytes = 0;
    const char* otherText = "";  // the ScriptError text of WorksOrScriptError
    // Runs only when TAVO_HOSTILE_HEAVY is set, as the reliability run does.
    bool heavy = false;
    // Operations whose line on standard output, which starts with the
    // label that `attempt` gave it, must contain the text.
    std::vector<std::pair<std::string, std::string>> printed = {};
    // Sent to the shell once `signalWhen` answers true.
    int signal = 0;
    Readiness signalWhen = nullptr;
    // The case's folder is locked while the shell runs, as another save or
    // load would lock it, so that a save into it waits.
    bool holdFolderLock = false;
    // Looks at the case's folder once the shell has ended (nullptr: nothing
    // more than the common checks).
    Inspection inspect = nullptr;
    // The shell's limit of a file's size in bytes, as `ulimit -f` sets it
    // (0: none); SIGXFSZ is at its default, which ends a process.
    rlim_t fileSizeLimit = 0;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The example plug-in cut short at many points, as cut<N>.so, and the list
// of their names in cuts.js.
void WriteCutPlugins(const fs::path& folder) {
    const std::string library = ReadFile(TAVO_EXAMPLE_PLUGIN_PATH);
    std::string names = "var cuts = [";
    for (std::size_t cut = 0; cut < library.size(); cut += cut < 256 ? 37 : 601) {
        const std::string name = "cut" + std::to_string(cut) + ".so";
        WriteFile(folder / name, library.substr(0, cut));
        names += "'" + name + "', ";
    }
    WriteFile(folder / "cuts.js", names + "];\n");
}

// The paths of every file in the library's folder of invalid models, as
// invalidModels in invalid.js; the one that asks for gigabytes comes last.
void ListInvalidModels(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(kInvalidModels)) {
        paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        const bool aLast = a.find("OutOfMemory") != std::string::npos;
        const bool bLast = b.find("OutOfMemory") != std::string::npos;
        return aLast != bLast ? bLast : a < b;
    });
    std::string list = "var invalidModels = [";
    for (const std::string& path : paths) {
        list += "'" + path + "', ";
    }
    WriteFile(folder / "invalid.js", list + "];\n");
}

void CopyOddPlugins(const fs::path& folder) {
    fs::copy_file(TAVO_THROWING_ENTRY_PLUGIN_PATH, folder / "throwing.so");
    fs::copy_file(TAVO_ODD_TEXTS_PLUGIN_PATH, folder / "odd.so");
}

// Whether a line of `out` starts with `label` and a colon and contains `text`.
bool PrintedLine(const std::string& out, const std::string& label, const std::string& text) {
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            end = out.size();
        }
        const std::string line = out.substr(start, end - start);
        if (line.rfind(label + ": ", 0) == 0 && line.find(text) != std::string::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Every case runs with its own folder for Host.makeTemporaryFolder().
const char kTemporaryFolders[] = "tmp";

bool HoldsEntry(const fs::path& folder, const char* prefix, const char* inside) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0 &&
            fs::exists(entry.path() / inside, ignored)) {
            return true;
        }
    }
    return false;
}

// A temporary folder holds the file the case saved into it.
bool TemporaryFolderFilled(const fs::path& folder) {
    return HoldsEntry(folder / kTemporaryFolders, "tavo-shell-", "ready.obj");
}

// A save of existing.obj has staged its file beside it.
bool SaveStaged(const fs::path& folder) {
    return HoldsEntry(folder, ".tv-", "existing.obj");
}

// What the shell made on disk and left: its temporary folders and the
// staging folders of its saves.
std::vector<std::string> LeftBehind(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder / kTemporaryFolders)) {
        left.push_back(entry.path().string());
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".tv-", 0) == 0) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

// Scripts that leave something on disk while they run.
const char kTemporaryFoldersThenLoop[] = R"js(
var kept = Host.makeTemporaryFolder();
Host.makeTemporaryFolder();
App.open('model.obj');
App.save(kept + '/ready.obj');
for (;;) {}
)js";
const char kSaveIntoTheLockedFolder[] = R"js(
var kept = Host.makeTemporaryFolder();
App.open('model.obj');
App.save(kept + '/copy.obj');
App.save('existing.obj');
print('the save went through');
)js";

// Files whose readers crash, stop on an assertion, never finish, give a node
// graph that reaches a node twice, or faces without indices.
void CopyReaderFixtures(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(TAVO_READER_FIXTURES)) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
}

const char kBadReaders[] = R"js(
App.open('model.obj');
var before = contentType();
keepsDocument('crashing reader', function () { App.import('crash.ase'); });
keepsDocument('aborting reader', function () { App.open('abort.3mf'); });
keepsDocument('endless reader', function () { App.import('loop.ply'); });
keepsDocument('repeated node', function () { App.open('repeated-node.ase'); });
keepsDocument('faces without indices', function () { App.import('noindex.off'); });
if (contentType() !== before) throw new Error('the document changed to ' + contentType());
attempt('save after them', function () { App.save(Host.makeTemporaryFolder() + '/copy.obj'); });
attempt('import after them', function () { App.import('model.obj'); });
App.clearDocument();
done();
)js";

// A case that sends `signal` to the shell once `when` answers true.
HostileCase SignalCase(const char* name, const char* script, int signal, Readiness when,
                       bool holdFolderLock = false) {
    HostileCase c{name, script, Expect::EndsBySignal};
    c.seconds = 20;
    c.megabytes = 400;
    c.signal = signal;
    c.signalWhen = when;
    c.holdFolderLock = holdFolderLock;
    return c;
}

const char kStoppedInANativeCall[] =
    "case.js: the script ran longer than the time limit of 1 s and was stopped inside a native "
    "call";

// Saves, writes and pictures: where links lead, under a file-size limit,
// beside what a killed process left, and while another process holds the
// folder's lock.

// linked/ is real/deep/, and real/deep/NAME a link to "../NAME": the system
// opens real/NAME, a lexical reading of the link would take NAME beside
// linked/. Both hold what no write may change but the one it goes to.
const char kLinkedFolderNames[][16] = {"saved.obj", "text.txt", "picture.png"};
const char kUntouched[] = "untouched\n";

void PrepareLinkedFolder(const fs::path& folder) {
    fs::create_directories(folder / "real/deep");
    fs::create_directory_symlink("real/deep", folder / "linked");
    for (const char* name : kLinkedFolderNames) {
        WriteFile(folder / "real" / name, kUntouched);
        WriteFile(folder / name, kUntouched);
        fs::create_symlink(std::string("../") + name, folder / "real/deep" / name);
    }
}

void InspectLinkedFolder(const fs::path& folder) {
    for (const char* name : kLinkedFolderNames) {
        EXPECT_EQ(ReadFile(folder / name), kUntouched) << name << " beside the linked folder";
        EXPECT_EQ(fs::read_symlink(folder / "real/deep" / name), std::string("../") + name);
    }
    EXPECT_EQ(ReadFile(folder / "real/saved.obj").rfind("mtllib saved.mtl\n", 0), 0u);
    EXPECT_EQ(ReadFile(folder / "real/text.txt"), "written through the link");
    EXPECT_EQ(ReadFile(folder / "real/picture.png").substr(0, 4), "\x89PNG");
    std::vector<std::string> real;
    for (const auto& entry : fs::directory_iterator(folder / "real")) {
        real.push_back(entry.path().filename().string());
    }
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"deep", "picture.png", "saved.mtl", "saved.obj",
                                              "text.txt"}));
    EXPECT_FALSE(fs::exists(folder / "saved.mtl"));
}

const char kWriteThroughTheLinkedFolder[] = R"js(
App.open('model.obj');
App.save('linked/saved.obj');
Host.writeText('linked/text.txt', 'written through the link');
View.saveImage('linked/picture.png', 16, 16);
done();
)js";

// A grid of 30 x 30 squares, whose OBJ file is some 20 kB.
void WriteGridModel(const fs::path& folder) {
    std::string obj;
    for (int y = 0; y <= 30; ++y) {
        for (int x = 0; x <= 30; ++x) {
            obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        }
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int a = y * 31 + x + 1;
            obj += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
                   std::to_string(a + 32) + " " + std::to_string(a + 31) + "\n";
        }
    }
    WriteFile(folder / "grid.obj", obj);
}

const char kWritesPastTheFileSizeLimit[] = R"js(
App.open('grid.obj');
attempt('save', function () { App.save('big.obj'); });
attempt('write', function () { Host.writeText('big.txt', 'x'.repeat(100000)); });
attempt('picture', function () { View.saveImage('big.png', 1200, 1200); });
attempt('over a file', function () { Host.writeText('existing.obj', 'x'.repeat(100000)); });
done();
)js";

// What a process killed during a save leaves: its staging folder, made as
// saves make them, with part of a file in it, and no process that holds it.
void LeaveAKilledSavesFolder(const fs::path& folder) {
    fs::create_directory(folder / ".tv-k1lled");
    fs::permissions(folder / ".tv-k1lled", fs::perms(0700));
    WriteFile(folder / ".tv-k1lled/existing.obj", std::string(1 << 20, 'v'));
}

const char kWriteTextIntoTheLockedFolder[] = R"js(
Host.writeText('existing.obj', 'replaced');
print('the write went through');
)js";
const char kSaveImageIntoTheLockedFolder[] = R"js(
App.open('model.obj');
View.saveImage('existing.obj', 16, 16);
print('the picture went through');
)js";
// The end of each error, which `attempt` would cut.
const char kEveryWriteIntoTheLockedFolder[] = R"js(
function tail(label, operation) {
  try { operation(); print(label + ': works'); } catch (e) { print(label + ': ' + e.message.slice(-90)); }
}
App.open('model.obj');
tail('save', function () { App.save('existing.obj'); });
tail('write', function () { Host.writeText('existing.obj', 'replaced'); });
tail('picture', function () { View.saveImage('existing.obj', 16, 16); });
done();
)js";
const char kLockWaitPassed[] =
    "\" is locked by another process, and the wait for it passed its limit of 0.3 s.";

// --- Saves that keep the document's geometry and name their files safely ---

// A glTF triangle whose node turns by half a degree around z and moves by
// 0.009 along x, each within 0.01 of the identity, with `material` and,
// where given, `images`.
std::string TurnedTriangleGltf(const std::string& material, const std::string& images = "") {
    return R"json({
"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
"nodes": [{"name": "turned", "mesh": 0,
  "matrix": [0.9999619230641713, 0.008726535498373935, 0, 0,
             -0.008726535498373935, 0.9999619230641713, 0, 0, 0, 0, 1, 0, 0.009, 0, 0, 1]}],
"meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
"buffers": [{"byteLength": 44, "uri":
  "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAEAAAAA/AAABAAIAAAA="}],
"bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
"accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
               "min": [0, 0, 0], "max": [1, 2, 0.5]},
              {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
)json" + images +
           R"json("materials": [)json" + material + "]}\n";
}

// The models of the formats' cases: the turned triangle (turned.gltf; with
// a material whose name holds a line feed and an embedded image,
// embedded.gltf; with an image path that holds a line feed, linefeed.gltf);
// coordinates that read as infinities (infinite.obj); a first x whose low
// byte is a line feed, so that a binary PLY body starts with one
// (linefeed.obj).
void WriteFormatModels(const fs::path& folder) {
    WriteFile(folder / "turned.gltf", TurnedTriangleGltf(R"json({"name": "plain"})json"));
    const char* const texture =
        R"json(, "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}})json";
    WriteFile(
        folder / "embedded.gltf",
        TurnedTriangleGltf(std::string(R"json({"name": "red\nnewmtl injected")json") + texture,
                           R"json("textures": [{"source": 0}], "images": [{"uri":
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"
  }],
)json"));
    WriteFile(folder / "linefeed.gltf",
              TurnedTriangleGltf(std::string(R"json({"name": "wood")json") + texture,
                                 R"json("textures": [{"source": 0}],
"images": [{"uri": "tex\nnewmtl injected.png"}],
)json"));
    WriteFile(folder / "infinite.obj", "v 1e39 2 3\nv 4 5 6\nv 7 -1e39 9\nf 1 2 3\n");
    WriteFile(folder / "linefeed.obj", "v 1.0000012 2 3\nv 4 5 6\nv 7 8 9.5\nf 1 2 3\n");
}

// Saves turned.gltf in each format, opens the copy and writes it as text
// OBJ, whose vertices our writer puts in world coordinates: each must be
// where the turned node placed it.
const char kTurnedNodeInEveryFormat[] = R"js(
var c = Math.cos(Math.PI / 360), s = Math.sin(Math.PI / 360);
var expected = [[0, 0, 0], [1, 0, 0], [0, 2, 0.5]].map(function (p) {
  return [c * p[0] - s * p[1] + 0.009, s * p[0] + c * p[1], p[2]];
});
function near(p, q) {
  return Math.abs(p[0] - q[0]) < 2e-5 && Math.abs(p[1] - q[1]) < 2e-5 && Math.abs(p[2] - q[2]) < 2e-5;
}
function checkPlaces(name) {
  App.open(name);
  App.save('check.obj');
  var vertices = vertexLines('check.obj').map(function (line) {
    return line.split(' ').slice(1).map(Number);
  });
  vertices.forEach(function (v) {
    if (!expected.some(function (e) { return near(v, e); })) throw new Error('misplaced vertex ' + v);
  });
  expected.forEach(function (e) {
    if (!vertices.some(function (v) { return near(v, e); })) throw new Error('lost vertex ' + e);
  });
  print('in place: ' + vertices.length + ' vertices');
}
['ply', 'stl', 'obj', 'x', 'dae', 'assbin', 'glb', 'gltf', 'x3d', '3mf'].forEach(function (f) {
  App.open('turned.gltf');
  attempt('.' + f, function () { App.save('out.' + f); checkPlaces('out.' + f); });
});
Host.setSaveOptions({ text: true });
['ply', 'stl'].forEach(function (f) {
  App.open('turned.gltf');
  attempt('text .' + f, function () { App.save('text.' + f); checkPlaces('text.' + f); });
});
done();
)js";

// What the shell reads whole before it runs: a script, a -f file, standard
// input, its module. Each case below gives one that the limits cannot hold.
const char kReadWholeMemoryLimit[] = "8";
// A script of 9 MB, more than the limit of 8 MB above.
const std::string& ScriptPastTheMemoryLimit() {
    static const std::string script = "var s = '" + std::string(9 << 20, 'x') + "';\n";
    return script;
}
void WriteScriptPastTheMemoryLimit(const fs::path& folder) {
    WriteFile(folder / "big.js", ScriptPastTheMemoryLimit());
}
// The module beside the shell, cut short as a copy interrupted half-way
// would leave it.
void WriteModuleCutAtHalf(const fs::path& folder) {
    const std::string module =
        ReadFile(fs::path(TAVO_SHELL_PATH).parent_path() / "libTavoAppScriptStrongCommands.so");
    WriteFile(folder / "cut.so", module.substr(0, module.size() / 2));
}

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.name;
}

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"NaNAndInfinitiesWhereNumbersGo", R"js(
attempt('ray of NaN and infinities', function () {
  Host.fireRay([NaN, Infinity, -Infinity], [0, -0, NaN], NaN); });
attempt('read that ray', function () { print(JSON.stringify(App.getPickRayEvent())); });
attempt('tessellation', function () { View.setTessellationParameters(NaN, Infinity, -Infinity); });
attempt('clear with odd tessellation', function () { App.clearDocument(); });
attempt('colour', function () { App.Color.RGB(NaN, Infinity, -Infinity); });
attempt('switch given NaN', function () { App.enableUpdateOnContentModified(NaN); });
attempt('file name NaN', function () { App.open(NaN); });
attempt('key NaN', function () { App.setHotkey(Infinity, NaN); });
done();
)js"},
        {"PicturesAndPicksGivenOddValues", R"js(
attempt('picture of NaN by infinity', function () { View.saveImage('p.png', NaN, Infinity); });
attempt('picture up to the NUL', function () { View.saveImage('p.png\u0000.txt', 8, 8); });
attempt('picture under a lone surrogate name', function () { View.saveImage('\uD800p.png', 8, 8); });
attempt('picture over a folder', function () { View.saveImage('.', 8, 8); });
attempt('pick of NaN', function () { Host.pickAt(NaN, -Infinity); });
attempt('pick outside the picture', function () { Host.pickAt(4095, 4095); });
attempt('pick of the last pixel', function () { Host.pickAt(7, 7); });
attempt('read that ray', function () { print(JSON.stringify(App.getPickRayEvent())); });
done();
)js"},
        {"TenMegabyteStrings", R"js(
var big = 'x'.repeat(10 * 1024 * 1024);
attempt('open', function () { App.open(big); });
attempt('save', function () { App.save(big + '.obj'); });
attempt('extension', function () { App.addExtension(['Big', 'one'], [big], big); });
attempt('find', function () { App.findExtensions(big); });
attempt('help', function () { App.help(big); });
attempt('hotkey', function () { App.setHotkey(big, big + '()'); });
attempt('script', function () { App.loadScript(big); });
attempt('plug-in', function () { App.loadPlugin(big); });
attempt('key press', function () { Host.pressKey(big); });
done();
)js"},
        {"NulInsideFileNames", R"js(
keepsDocument('open a name with a NUL', function () { App.open('model.obj\u0000ignored'); });
keepsDocument('import a name with a NUL', function () { App.import('model.obj\u0000.txt'); });
attempt('open a model to save', function () { App.open('model.obj'); });
// Cut at the NUL, this name would overwrite existing.obj.
refused('save over a file through a NUL', function () { App.save('existing.obj\u0000.backup'); },
        '"App.save" has failed :\nThe file name contains a NUL character, so it names no file.');
attempt('script with a NUL', function () { App.loadScript('file.txt\u0000.js'); });
refused('plug-in through a NUL', function () { App.loadPlugin('notalib.so\u0000.so'); },
        'Plug-in could not be loaded!');
attempt('only a NUL', function () { App.open('\u0000'); });
done();
)js"},
        {"SurrogatesAndOtherPlanesInEveryStringArgument", R"js(
var texts = ['\uD800', '\uDFFF', 'a\uD800b', '\uDC00\uD800', '\uD83D\uDE00', '\uDBFF\uDFFF()'];
// Each function is called with one to three arguments, so that every command
// is reached whatever its number of arguments.
Object.keys(App).forEach(function (name) {
  if (typeof App[name] !== 'function' || name === 'exit') return;
  texts.forEach(function (text, i) {
    var plain = [text, text + '()', text];
    var lists = [[text, text], [text], text];
    for (var count = 1; count <= 3; count++) {
      attempt(name + ' #' + i + '/' + count, function () {
        App[name].apply(App, plain.slice(0, count)); });
      attempt(name + ' lists #' + i + '/' + count, function () {
        App[name].apply(App, lists.slice(0, count)); });
    }
  });
});
attempt('exit keeps working after all that', function () { return typeof App.exit; });
done();
)js"},
        {"FileNamesNotValidInTheFileSystemEncoding",
         R"js(
keepsDocument('open a lone surrogate name', function () { App.open('\uDC80model.obj'); });
attempt('save under a lone surrogate name', function () { App.save('\uD800saved.obj'); });
keepsDocument('open it again', function () { App.open('\uD800saved.obj'); });
attempt('script under a lone surrogate name', function () { App.loadScript('\uDFFF.js'); });
done();
)js",
         Expect::Works,
         "",
         {},
         "\xff\xfe-not-utf8.js"},
        {"ArraysWithHolesOrAMillionElements", R"js(
attempt('holes', function () { App.addExtension(['App', , 'x'], ['a', , 'b'], 'holes'); });
attempt('sparse', function () { var a = []; a[5] = 'x'; App.addExtension(['App', 'sparse'], a, 's'); });
var million = [];
for (var i = 0; i < 1000000; i++) million.push('a' + i);
attempt('a million texts', function () { App.addExtension(['App', 'million'], million, 'm'); });
attempt('a million holes', function () { App.addExtension(['App', 'empty'], new Array(1000000), 'e'); });
attempt('a million name parts', function () { App.addExtension(million, ['x'], 'd'); });
attempt('find among them', function () { App.findExtensions('App.mil'); });
done();
)js"},
        {"ArraysThatClaimLengthsTheyDoNotHold",
         R"js(
var claimed = []; claimed.length = 67108864;
var longest = []; longest.length = 4294967295;
attempt('open a claimed length', function () { App.open(claimed); });
attempt('open the longest length', function () { App.open(longest); });
attempt('name of the longest length', function () { App.addExtension(longest, ['a'], 'd'); });
attempt('arguments of a claimed length', function () {
  App.addExtension(['App', 'claimed'], claimed, 'd'); });
attempt('ray from the longest length', function () { Host.fireRay(longest, [0, 0, 1], 1); });
attempt('ray of four numbers', function () { Host.fireRay([1, 2, 3, 4], [0, 0, 1], 1); });
var sparse = []; sparse[65535] = 'x';
attempt('sparse arguments', function () { App.addExtension(['App', 'sparse'], sparse, 'd'); });
var big = 'x'.repeat(10 * 1024 * 1024);
attempt('one text in every element', function () {
  App.addExtension(['App', 'big'], [big, big, big], 'd'); });
done();
)js",
         Expect::Works,
         "",
         {},
         "case.js",
         nullptr,
         "",
         5,
         256,
         "",
         false,
         {{"open a claimed length",
           "TypeError: App.open: argument 1 (filename) must be a string, got array"},
          {"open the longest length",
           "TypeError: App.open: argument 1 (filename) must be a string, got array"},
          {"name of the longest length",
           "RangeError: App.addExtension: argument 1 (name) has 4294967295 elements, more than "
           "the limit of 65536"},
          {"arguments of a claimed length",
           "RangeError: App.addExtension: argument 2 (arguments) has 67108864 elements, more "
           "than the limit of 65536"},
          {"ray from the longest length",
           "RangeError: Host.fireRay: argument 1 (origin) has 4294967295 elements, more than the "
           "limit of 3"},
          {"ray of four numbers",
           "RangeError: Host.fireRay: argument 1 (origin) has 4 elements, more than the limit of "
           "3"},
          {"sparse arguments",
           "TypeError: App.addExtension: argument 2 (arguments) must be an array of strings, got "
           "mixed array"},
          {"one text in every element",
           "RangeError: App.addExtension: argument 2 (arguments) has more characters in all than "
           "the limit of 16777216"}}},
        {"ArrayElementsReadPastTheTimeLimit",
         R"js(
var slow = [];
for (var i = 0; i < 65536; i++) {
  Object.defineProperty(slow, i, { get: function () {
    for (var k = 0; k < 100000; k++) {}
    return 'x';
  } });
}
App.addExtension(['App', 'slow'], slow, 'd');
)js",
         Expect::ScriptError,
         "time limit",
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         5,
         256},
        {"ObjectsWhoseToStringOrGettersThrow", R"js(
var refusing = { toString: function () { throw new Error('toString refused'); } };
keepsDocument('file name that refuses', function () { App.open(refusing); });
var guarded = ['x', 'y'];
Object.defineProperty(guarded, 0, { get: function () { throw new Error('getter refused'); } });
attempt('element getter', function () { App.addExtension(guarded, ['a'], 'd'); });
attempt('length getter', function () {
  App.addExtension({ get length() { throw new Error('length refused'); } }, ['a'], 'd'); });
attempt('proxy', function () {
  App.addExtension(new Proxy(['a', 'b'], { get: function () { throw new Error('trap'); } }), ['a'], 'd'); });
attempt('valueOf', function () {
  App.enableUpdateOnContentModified({ valueOf: function () { throw new Error('valueOf refused'); } }); });
attempt('thrown non-error', function () { App.help({ toString: function () { throw 42; } }); });
done();
)js"},
        {"DeepRecursion", R"js(
function down(n) { return down(n + 1) + 1; }
attempt('script recursion', function () { down(0); });
attempt('a script that loads itself', function () { App.loadScript('selfload.js'); });
function pressAgain() { Host.pressKey('Ctrl-R'); }
attempt('bind a key that presses itself', function () { App.setHotkey('Ctrl-R', 'pressAgain()'); });
attempt('press it', function () { Host.pressKey('Ctrl-R'); });
var nested = [];
for (var i = 0; i < 100000; i++) nested = [nested];
attempt('deeply nested array', function () { App.addExtension(nested, nested, 'd'); });
done();
)js"},
        {"EndlessScriptStoppedByTimeout",
         "while (true) {}\n",
         Expect::ScriptError,
         "time limit",
         {"--timeout", "1"}},
        {"EndlessScriptThatCatchesEveryError",
         "for (;;) { try { for (;;) {} } catch (e) {} }\n",
         Expect::ScriptError,
         "time limit",
         {"--timeout", "1"}},
        {"EndlessLoadedScript",
         "App.loadScript('loop.js');\n",
         Expect::ScriptError,
         "time limit",
         {"--timeout", "1"}},
        {"ThrownValueWhoseToStringLoops",
         "throw { toString: function () { while (true) {} } };\n",
         Expect::ScriptError,
         "case.js: the script ran longer than the time limit of 1 s",
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         3,
         400},
        {"ErrorWhoseFileNameGetterLoops",
         R"js(
var e = new Error('looping getter');
Object.defineProperty(e, 'fileName', { get: function () { for (;;) {} } });
throw e;
)js",
         Expect::ScriptError,
         "case.js: the script ran longer than the time limit of 1 s",
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         3,
         400},
        {"FinalizerThatLoopsAtExit",
         R"js(
var kept = {};
Duktape.fin(kept, function () { for (;;) {} });
done();
)js",
         Expect::Works,
         "",
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         3,
         400},
        // Read from a stream, the prompt evaluates and shows each line as on a
        // terminal, without the line editor.
        // Piped into the prompt, the first error ends the shell with status 1.
        {"PromptResultWhoseToJsonLoops",
         "",
         Expect::ScriptError,
         "<prompt>: the script ran longer than the time limit of 1 s",
         {"--timeout", "1", "-i"},
         "case.js",
         nullptr,
         "({ toJSON: function () { while (true) {} } })\nprint('not reached')\n",
         3,
         400},
        {"LoadThatAsksForGigabytesUnderAMemoryLimit",
         R"js(
try {
  App.open('/usr/share/assimp/models/invalid/OutOfMemory.off');
} catch (e) {
  print(e.message);
}
attempt('the shell goes on', function () { App.open('model.obj'); });
print('content: ' + contentType());
done();
)js",
         Expect::Works,
         "Cannot read \"/usr/share/assimp/models/invalid/OutOfMemory.off\": out of memory (the "
         "memory limit is 256 MB)",
         {"--memory-limit", "256"},
         "case.js",
         nullptr,
         "",
         10,
         900},
        {"EveryInvalidModelUnderTimeAndMemoryLimits",
         R"js(
App.loadScript('invalid.js');
invalidModels.forEach(function (path) {
  try {
    App.open(path);
    print(path + ': works');
  } catch (e) {
    var reason = e.message.split('\n').pop();
    if (reason.indexOf('Cannot read') !== 0 && reason.indexOf('The file') !== 0) {
      throw new Error(path + ': ' + e.message);
    }
    print(path + ': ' + reason);
  }
});
done();
)js",
         Expect::Works,
         "OutOfMemory.off: Cannot read \"/usr/share/assimp/models/invalid/OutOfMemory.off\": out "
         "of memory (the memory limit is 512 MB)",
         {"--timeout", "1", "--memory-limit", "512"},
         "case.js",
         &ListInvalidModels,
         "",
         3,
         900},
        // Readers run in a child process: a crash, an abort, an endless loop,
        // a node reached twice and faces without indices each fail the read
        // with a text naming the file and the reader; the document, the
        // shell and its later saves, imports and exit go on.
        {"ReadersThatCrashAbortLoopOrRepeatANode",
         kBadReaders,
         Expect::Works,
         "",
         {"--read-timeout", "1"},
         "case.js",
         &CopyReaderFixtures,
         "",
         30,
         900,
         "",
         false,
         {{"crashing reader", "Cannot read \"crash.ase\": the .ase reader crashed (signal 11)."},
          {"aborting reader", "Cannot read \"abort.3mf\": the .3mf reader crashed (signal 6)."},
          {"endless reader",
           "Cannot read \"loop.ply\": the .ply reader did not finish within 1 s, the time"},
          {"repeated node",
           "Cannot read \"repeated-node.ase\": its node graph reaches the node \"UNNAMED\" "
           "more than once"},
          {"faces without indices",
           "Cannot read \"noindex.off\": Validation failed: aiMesh::mFaces[1].mIndices is "
           "nullptr"},
          {"save after them", "works"},
          {"import after them", "works"}}},
        // The script's own limit still ends a read that outlasts it.
        {"EndlessReaderUnderTheScriptsTimeLimit",
         "App.open('loop.ply');\n",
         Expect::ScriptError,
         kStoppedInANativeCall,
         {"--timeout", "1"},
         "case.js",
         &CopyReaderFixtures,
         "",
         10,
         400},
        // With a time limit alone, the gigabytes the reader asks for are either
        // refused by the system at once or zeroed until the hard stop ends the
        // shell: up to some gigabytes within the limit, hence a heavy case.
        {"ModelAskingForGigabytesUnderATimeLimitAlone",
         R"js(
attempt('open', function () { App.open('/usr/share/assimp/models/invalid/OutOfMemory.off'); });
done();
)js",
         Expect::WorksOrScriptError,
         "open: error",
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         3,
         8000,
         "case.js: the script ran longer than the time limit of 1 s and was stopped inside a "
         "native call",
         true},
        // The command gives scripts one fixed text for every refusal; the
        // core's own tests check the loader's reasons.
        {"PlugInCutShortAtManyPoints",
         R"js(
App.loadScript('cuts.js');
cuts.forEach(function (name) {
  try {
    App.loadPlugin(name);
  } catch (e) {
    if (e.message === 'Plug-in could not be loaded!') return;
    throw new Error(name + ': ' + e.message);
  }
  throw new Error(name + ' was loaded');
});
print(cuts.length + ' cut plug-ins refused');
if (App.listPlugins().indexOf('Example') !== -1) throw new Error('a cut plug-in is listed');
done();
)js",
         Expect::Works,
         "cut plug-ins refused",
         {},
         "case.js",
         &WriteCutPlugins,
         "",
         20,
         400},
        {"PlugInsWhoseEntryThrowsOrWhoseNamesBreakLines",
         R"js(
attempt('throwing entry point', function () { App.loadPlugin('throwing.so'); });
attempt('odd texts', function () { App.loadPlugin('odd.so'); });
var lines = App.listPlugins().split('\n');
var odd = lines.filter(function (line) { return line.indexOf('Odd') !== -1; });
var expected = 'Content\tOdd\\nName\\tWith\\xFF\\\\bytes\t' +
               'First line\\nsecond line\\r\\n\\u2028\u00e9';
if (odd.length !== 1 || odd[0] !== expected) throw new Error('listed as ' + JSON.stringify(odd));
print('listed on one line: ' + odd[0]);
done();
)js",
         Expect::Works,
         "throwing entry point: error (35 characters): Error: Plug-in could not be loaded!",
         {},
         "case.js",
         &CopyOddPlugins,
         "",
         20,
         400},
        {"PlugInFilesThatAreNoLibraries", R"js(
attempt('a text file', function () { App.loadPlugin('notalib.so'); });
attempt('a missing file', function () { App.loadPlugin('missing.so'); });
attempt('a directory', function () { App.loadPlugin('adir'); });
attempt('an empty name', function () { App.loadPlugin(''); });
attempt('the list still works', function () { App.listPlugins(); });
done();
)js"},
        {"DirectoryWhereAFileIsExpected", R"js(
attempt('open a model first', function () { App.open('model.obj'); });
keepsDocument('open', function () { App.open('adir'); });
keepsDocument('import', function () { App.import('adir'); });
keepsDocument('save', function () { App.save('adir'); });
keepsDocument('script', function () { App.loadScript('adir'); });
keepsDocument('plug-in', function () { App.loadPlugin('adir'); });
done();
)js"},
        {"SaveWhereNothingCanBeWritten", R"js(
attempt('open a model first', function () { App.open('model.obj'); });
keepsDocument('folder that does not exist', function () { App.save('missing/folder/out.obj'); });
keepsDocument('file as folder', function () { App.save('file.txt/out.obj'); });
keepsDocument('folder that cannot be written', function () { App.save('/proc/tavo-hostile.obj'); });
keepsDocument('empty name', function () { App.save(''); });
keepsDocument('unknown format', function () { App.save('existing.unknownformat'); });
done();
)js"},
        // Saves that keep the document's geometry and name their files safely.
        {"ANodeNearTheIdentitySavesInPlaceInEveryFormat",
         kTurnedNodeInEveryFormat,
         Expect::Works,
         "",
         {},
         "case.js",
         &WriteFormatModels,
         "",
         0,
         0,
         "",
         false,
         {{".ply", "works"},
          {".stl", "works"},
          {".obj", "works"},
          {".x", "works"},
          {".dae", "works"},
          {".assbin", "works"},
          {".glb", "works"},
          {".gltf", "works"},
          {".x3d", "works"},
          {".3mf", "works"},
          {"text .ply", "works"},
          {"text .stl", "works"}}},
        {"InfiniteCoordinatesSaveAsTheyAre",
         R"js(
App.open('infinite.obj');
['ply', 'stl', 'obj'].forEach(function (f) {
  attempt('binary .' + f, function () { App.save('out.' + f); App.open('out.' + f); });
});
Host.setSaveOptions({ text: true });
['ply', 'stl'].forEach(function (f) {
  attempt('text .' + f, function () { App.save('text.' + f); App.open('text.' + f); });
});
App.save('check.obj');
print('reopened: ' + vertexLines('check.obj').join(', '));
done();
)js",
         Expect::Works,
         "reopened: v inf 2 3, v 4 5 6, v 7 -inf 9",
         {},
         "case.js",
         &WriteFormatModels,
         "",
         0,
         0,
         "",
         false,
         {{"binary .ply", "works"},
          {"binary .stl", "works"},
          {"binary .obj", "works"},
          {"text .ply", "works"},
          {"text .stl", "works"}}},
        {"BinaryPlyWhoseBodyStartsWithALineFeed",
         R"js(
App.open('linefeed.obj');
attempt('save', function () { App.save('out.ply'); });
attempt('reopen', function () { App.open('out.ply'); });
App.save('check.obj');
print('reopened: ' + vertexLines('check.obj')[0]);
done();
)js",
         Expect::Works,
         "reopened: v 1.0000012 2 3",
         {},
         "case.js",
         &WriteFormatModels,
         "",
         0,
         0,
         "",
         false,
         {{"save", "works"}, {"reopen", "works"}}},
        {"ObjNamesThatCannotBeWrittenAsTheyCome",
         R"js(
App.open('model.obj');
var cannot = '"App.save" has failed :\nCannot write ';
var advice = '; choose a file name without blanks, "#" or line breaks.';
refused('a blank', function () { App.save('my model.obj'); }, cannot +
        '"my model.obj": the material library "my model.mtl" cannot be named in the .obj ' +
        'file: a blank splits a name in OBJ and MTL files' + advice);
refused('a hash', function () { App.save('model#2.obj'); }, cannot +
        '"model#2.obj": the material library "model#2.mtl" cannot be named in the .obj ' +
        'file: "#" starts a comment in OBJ and MTL files' + advice);
refused('a line feed', function () { App.save('new\nline.obj'); }, cannot +
        '"new?line.obj": the material library "new\\nline.mtl" cannot be named in the .obj ' +
        'file: a line break or control character ends a statement in OBJ and MTL files' + advice);
App.open('linefeed.gltf');
refused('a texture path with a line feed', function () { App.save('textured.obj'); }, cannot +
        '"textured.obj": the texture "tex\\nnewmtl injected.png" of the material "wood" cannot ' +
        'be named in the .mtl file: a line break or control character ends a statement in OBJ ' +
        'and MTL files.');
App.open('embedded.gltf');
attempt('an embedded texture', function () { App.save('embedded.obj'); });
var mtl = Host.readText('embedded.mtl');
if (mtl.split('\n').indexOf('newmtl injected') !== -1) throw new Error('a statement was injected');
if (mtl.indexOf('map_Kd embedded_texture0.png\n') === -1) throw new Error('no texture: ' + mtl);
if (!Host.exists('embedded_texture0.png')) throw new Error('the texture file is missing');
print('left: ' + Host.listFiles('.').filter(function (name) {
  return /\.(obj|mtl|png)$/.test(name) && ['existing.obj', 'infinite.obj', 'linefeed.obj',
                                            'model.obj'].indexOf(name) === -1;
}).join(' '));
done();
)js",
         Expect::Works,
         "left: embedded.mtl embedded.obj embedded_texture0.png\n",
         {},
         "case.js",
         &WriteFormatModels,
         "",
         0,
         0,
         "",
         false,
         {{"an embedded texture", "works"}}},
        {"TemporaryFoldersGoAtExit", R"js(
var kept = Host.makeTemporaryFolder();
App.open('model.obj');
App.save(kept + '/copy.obj');
Host.makeTemporaryFolder();
done();
App.exit();
print('not reached');
)js"},
        SignalCase("TemporaryFoldersGoOnSIGINT", kTemporaryFoldersThenLoop, SIGINT,
                   &TemporaryFolderFilled),
        SignalCase("TemporaryFoldersGoOnSIGTERM", kTemporaryFoldersThenLoop, SIGTERM,
                   &TemporaryFolderFilled),
        // The save has written and checked its file and waits for the folder
        // when the signal comes; it must not replace the target then.
        SignalCase("SaveInterruptedBySIGINT", kSaveIntoTheLockedFolder, SIGINT, &SaveStaged, true),
        SignalCase("SaveInterruptedBySIGTERM", kSaveIntoTheLockedFolder, SIGTERM, &SaveStaged,
                   true),
        {"HardStopDuringASaveThatWaits",
         kSaveIntoTheLockedFolder,
         Expect::ScriptError,
         kStoppedInANativeCall,
         {"--timeout", "1"},
         "case.js",
         nullptr,
         "",
         6,
         400,
         "",
         false,
         {},
         0,
         nullptr,
         true},
        {"FailedOperationsLeaveTheDocument", R"js(
attempt('open a model first', function () { App.open('model.obj'); });
keepsDocument('open a missing file', function () { App.open('missing.obj'); });
keepsDocument('open a text file', function () { App.open('file.txt'); });
keepsDocument('import a missing file', function () { App.import('missing.obj'); });
keepsDocument('import a library', function () { App.import('notalib.so'); });
keepsDocument('a script that fails half-way', function () { App.loadScript('halfway.js'); });
done();
)js"},
        {"TheShellsFileFunctionsOnWhatIsNoFile", R"js(
attempt('write over a directory', function () { Host.writeText('adir', 'x'); });
attempt('write into a file as folder', function () { Host.writeText('file.txt/x', 'x'); });
attempt('write where nothing can be written', function () { Host.writeText('/proc/tavo.txt', 'x'); });
attempt('write a NUL name', function () { Host.writeText('existing.obj\u0000x', 'x'); });
attempt('read a directory', function () { Host.readText('adir'); });
attempt('read a library', function () { Host.readText('notalib.so'); });
attempt('list a file', function () { Host.listFiles('file.txt'); });
attempt('list with a broken pattern', function () { Host.listFiles('.', '[*'); });
attempt('list with a long pattern', function () { Host.listFiles('.', new Array(100000).join('*')); });
attempt('a variable with a NUL', function () { if (Host.env('PATH\u0000') !== undefined) throw 1; });
attempt('exit with NaN', function () { Host.exit(NaN); });
done();
)js"},
        {"AFolderGivenAsTheScript", "", Expect::UsageError, "adir: it is a folder", {"adir"}},
        // Saves, writes and pictures (see above).
        {"LinksWithDotDotReachedThroughALinkedFolder",
         kWriteThroughTheLinkedFolder,
         Expect::Works,
         "",
         {},
         "case.js",
         &PrepareLinkedFolder,
         "",
         20,
         400,
         "",
         false,
         {},
         0,
         nullptr,
         false,
         &InspectLinkedFolder},
        {"WritesPastAFileSizeLimitFailAndTheShellGoesOn",
         kWritesPastTheFileSizeLimit,
         Expect::Works,
         "",
         {},
         "case.js",
         &WriteGridModel,
         "",
         30,
         0,
         "",
         false,
         {{"save", "Cannot write \"big.obj\": File too large."},
          {"write", "Cannot write \"big.txt\": File too large."},
          {"picture", "Cannot write \"big.png\": File too large."},
          {"over a file", "Cannot write \"existing.obj\": File too large."}},
         0,
         nullptr,
         false,
         nullptr,
         4096},
        // Left by a killed process, the folder goes once the save sees that
        // nobody holds it; the common check finds no staging folder left.
        {"StagingFolderOfAKilledProcessGoesWithTheNextSave",
         "App.open('model.obj');\nApp.save('saved.obj');\ndone();\n",
         Expect::Works,
         "",
         {},
         "case.js",
         &LeaveAKilledSavesFolder},
        SignalCase("WriteTextWaitingForTheLockEndsOnSIGINT", kWriteTextIntoTheLockedFolder, SIGINT,
                   &SaveStaged, true),
        SignalCase("WriteTextWaitingForTheLockEndsOnSIGTERM", kWriteTextIntoTheLockedFolder,
                   SIGTERM, &SaveStaged, true),
        SignalCase("SaveImageWaitingForTheLockEndsOnSIGINT", kSaveImageIntoTheLockedFolder, SIGINT,
                   &SaveStaged, true),
        SignalCase("SaveImageWaitingForTheLockEndsOnSIGTERM", kSaveImageIntoTheLockedFolder,
                   SIGTERM, &SaveStaged, true),
        {"EveryWriteGivesUpAtTheLockWaitLimit",
         kEveryWriteIntoTheLockedFolder,
         Expect::Works,
         "",
         {"--lock-wait", "0.3"},
         "case.js",
         nullptr,
         "",
         20,
         400,
         "",
         false,
         {{"save", kLockWaitPassed}, {"write", kLockWaitPassed}, {"picture", kLockWaitPassed}},
         0,
         nullptr,
         true},
        // Read whole before anything runs, and refused as a usage error when
        // the limits cannot hold it; case.js follows only as an argument.
        {"ScriptPastTheMemoryLimit",
         "",
         Expect::UsageError,
         "tavo-shell: cannot read script big.js: out of memory (the memory limit is 8 MB)",
         {"--memory-limit", kReadWholeMemoryLimit, "big.js"},
         "case.js",
         &WriteScriptPastTheMemoryLimit},
        {"FileOfDashFPastTheMemoryLimit",
         "",
         Expect::UsageError,
         "tavo-shell: cannot read script big.js: out of memory (the memory limit is 8 MB)",
         {"--memory-limit", kReadWholeMemoryLimit, "-f", "big.js"},
         "case.js",
         &WriteScriptPastTheMemoryLimit},
        {"StandardInputPastTheMemoryLimit",
         "",
         Expect::UsageError,
         "tavo-shell: cannot read script from standard input: out of memory (the memory limit is "
         "8 MB)",
         {"--memory-limit", kReadWholeMemoryLimit, "-"},
         "case.js",
         nullptr,
         ScriptPastTheMemoryLimit()},
        // A line the prompt cannot hold must not pass for the end of its input.
        {"PromptLinePastTheMemoryLimit",
         "",
         Expect::UsageError,
         "tavo-shell: cannot hold the prompt's input: out of memory (the memory limit is 8 MB)",
         {"--memory-limit", kReadWholeMemoryLimit, "-i"},
         "case.js",
         nullptr,
         "print('first line')\n" + ScriptPastTheMemoryLimit() + "print('not reached')\n"},
        {"ModuleThatIsATextFile",
         "",
         Expect::UsageError,
         "tavo-shell: cannot load module notalib.so: it is not an ELF shared library.",
         {"--module", "notalib.so"}},
        {"ModuleCutShortAtHalf",
         "",
         Expect::UsageError,
         "tavo-shell: cannot load module cut.so: the file is cut short: ",
         {"--module", "cut.so"},
         "case.js",
         &WriteModuleCutAtHalf},
        // Past what its clock holds the deadline would wrap and pass at once.
        {"TimeLimitTooLongToHold",
         "",
         Expect::UsageError,
         "tavo-shell: --timeout can be at most 1000000000 seconds, not \"9.3e9\"",
         {"--timeout", "9.3e9"}},
        {"LongestTimeLimitLetsTheScriptRun",
         "for (var i = 0; i < 100000; i++) {}\nprint('ran to its end');\ndone();\n",
         Expect::Works,
         "ran to its end",
         {"--timeout", "1000000000"}},
        // The limit counts the picture's pixels as the shell holds them, not
        // the renderer's own buffers (docs/SHELL.md, Memory limit).
        {"PicturesUnderAMemoryLimit",
         R"js(
App.open('model.obj');
attempt('2000 by 2000', function () { View.saveImage('small.png', 2000, 2000); });
attempt('4000 by 4000', function () { View.saveImage('large.png', 4000, 4000); });
done();
)js",
         Expect::Works,
         "",
         {"--memory-limit", "50"},
         "case.js",
         nullptr,
         "",
         0,
         0,
         "",
         false,
         {{"2000 by 2000", "works"},
          {"4000 by 4000", "Error: out of memory (the memory limit is 50 MB)"}}},
    };
    return cases;
}

// A scratch folder with the files the cases work on; removed afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tavo-hostile-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        fs::copy_file(fs::path(TAVO_EXAMPLE_MODELS) / "cube.obj", path_ / "model.obj");
        fs::copy_file(fs::path(TAVO_EXAMPLE_MODELS) / "pyramid.obj", path_ / "existing.obj");
        WriteFile(path_ / "notalib.so", "this is a text file, not a library\n");
        WriteFile(path_ / "file.txt", "plain text\n");
        WriteFile(path_ / "selfload.js", "App.loadScript('selfload.js');\n");
        WriteFile(path_ / "loop.js", "while (true) {}\n");
        WriteFile(path_ / "halfway.js", "var halfway = 1;\nnoSuchFunction();\n");
        fs::create_directory(path_ / "adir");
        fs::create_directory(path_ / kTemporaryFolders);
        WriteFile(path_ / "adir" / "inside.txt", "kept\n");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

bool HasSanitizerReport(const std::string& text) {
    return text.find("AddressSanitizer") != std::string::npos ||
           text.find("LeakSanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos;
}

std::size_t casesTried = 0;

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, WorksOrFailsClearlyAndHarmsNothing) {
    const HostileCase& c = GetParam();
    if (c.heavy && std::getenv("TAVO_HOSTILE_HEAVY") == nullptr) {
        GTEST_SKIP() << "a heavy case: set TAVO_HOSTILE_HEAVY=1 to run it";
    }
    ScratchFolder scratch;
    const fs::path folder = scratch.Path();
    WriteFile(folder / c.scriptFile, std::string(kPrelude) + c.script);
    if (c.prepare != nullptr) {
        c.prepare(folder);
    }
    const std::string existingBefore = ReadFile(folder / "existing.obj");
    const std::string modelBefore = ReadFile(folder / "model.obj");

    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.scriptFile);
    const int folderLock = c.holdFolderLock ? open(folder.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (c.holdFolderLock) {
        ASSERT_EQ(flock(folderLock, LOCK_SH), 0);
    }
    bool signalled = false;
    const auto signalWhenReady = [&](pid_t shell) {
        if (c.signal != 0 && !signalled && c.signalWhen(folder)) {
            kill(shell, c.signal);
            signalled = true;
        }
    };
    // The shell inherits the limit; this process writes nothing big meanwhile.
    rlimit fileSizes{};
    getrlimit(RLIMIT_FSIZE, &fileSizes);
    if (c.fileSizeLimit != 0) {
        const rlimit limited{c.fileSizeLimit, fileSizes.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const ProcessResult run = TavoHostile::RunProcess(
        TAVO_SHELL_PATH, arguments, folder, 90, c.input,
        {"TMPDIR=" + (folder / kTemporaryFolders).string()}, signalWhenReady);
    setrlimit(RLIMIT_FSIZE, &fileSizes);
    if (folderLock >= 0) {
        close(folderLock);
    }
    ++casesTried;
    const std::string report =
        "status " + std::to_string(run.status) + ", signal " + std::to_string(run.signal) + ", " +
        std::to_string(run.seconds) + " s (" + std::to_string(run.processorSeconds) +
        " s of processor), " + std::to_string(run.maxResidentKilobytes / 1024) +
        " MB\n--- stdout (end)\n" +
        run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0) + "\n--- stderr\n" +
        run.err.substr(0, 3000);

    // TAVO_HOSTILE_SHOW=1 shows what each operation of the case came to.
    if (std::getenv("TAVO_HOSTILE_SHOW") != nullptr) {
        std::cout << report << std::endl;
    }
    ASSERT_FALSE(run.timedOut) << "the shell hung\n" << report;
    EXPECT_EQ(LeftBehind(folder), std::vector<std::string>()) << report;
    if (c.expect == Expect::EndsBySignal) {
        EXPECT_TRUE(signalled) << report;
        EXPECT_EQ(run.signal, c.signal) << report;
        EXPECT_LT(run.processorSeconds, c.seconds) << report;
        EXPECT_LT(run.maxResidentKilobytes, c.megabytes * 1024) << report;
        EXPECT_FALSE(HasSanitizerReport(run.err)) << report;
        EXPECT_EQ(ReadFile(folder / "existing.obj"), existingBefore) << "the target changed";
        if (c.inspect != nullptr) {
            c.inspect(folder);
        }
        return;
    }
    ASSERT_TRUE(run.exited) << "the shell crashed\n" << report;
    EXPECT_FALSE(HasSanitizerReport(run.err)) << report;
    EXPECT_EQ(run.err.find("fatal script engine error"), std::string::npos) << report;
    const bool worked =
        c.expect == Expect::Works || (c.expect == Expect::WorksOrScriptError && run.status == 0);
    if (worked) {
        EXPECT_EQ(run.status, 0) << report;
        EXPECT_NE(run.out.find("hostile case done"), std::string::npos) << report;
        EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << report;
    } else if (c.expect == Expect::UsageError) {
        EXPECT_EQ(run.status, 2) << report;
        EXPECT_NE(run.err.find(c.text), std::string::npos) << report;
    } else {
        const char* text = c.expect == Expect::ScriptError ? c.text : c.otherText;
        EXPECT_EQ(run.status, 1) << report;
        EXPECT_NE(run.err.find(text), std::string::npos) << report;
        EXPECT_LT(run.seconds, 30) << "the time limit did not stop the script in time";
    }
    for (const auto& [label, text] : c.printed) {
        EXPECT_TRUE(PrintedLine(run.out, label, text)) << label << ": " << text << "\n" << report;
    }
    if (c.seconds > 0) {
        EXPECT_LT(run.processorSeconds, c.seconds) << report;
    }
    if (c.megabytes > 0) {
        EXPECT_LT(run.maxResidentKilobytes, c.megabytes * 1024) << report;
    }

    EXPECT_EQ(ReadFile(folder / "existing.obj"), existingBefore) << "an existing file changed";
    EXPECT_EQ(ReadFile(folder / "model.obj"), modelBefore) << "an opened file changed";
    EXPECT_TRUE(fs::is_directory(folder / "adir") &&
                ReadFile(folder / "adir" / "inside.txt") == "kept\n")
        << "a directory given as a file was harmed";
    if (c.inspect != nullptr) {
        c.inspect(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, HostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// Prints the figure the reliability summary collects.
class CasesTried : public ::testing::Environment {
  public:
    void TearDown() override { std::cout << "hostile cases tried: " << casesTried << std::endl; }
};
const auto* const casesTriedReport = ::testing::AddGlobalTestEnvironment(new CasesTried);

}  // namespace
