#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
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
)js";

enum class Expect {
    Works,        // exit status 0 and "hostile case done" printed
    ScriptError,  // exit status 1 and `text` on standard error
    UsageError,   // exit status 2 and `text` on standard error
};

struct HostileCase {
    const char* name;
    const char* script;
    Expect expect = Expect::Works;
    const char* text = "";
    std::vector<std::string> options = {};
    // The script's own file name; it need not be valid UTF-8.
    std::string scriptFile = "case.js";
};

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
keepsDocument('open up to the NUL', function () { App.open('model.obj\u0000ignored'); });
keepsDocument('import up to the NUL', function () { App.import('model.obj\u0000.txt'); });
attempt('save up to the NUL', function () { App.save('saved.obj\u0000.txt'); });
attempt('script up to the NUL', function () { App.loadScript('file.txt\u0000.js'); });
attempt('plug-in up to the NUL', function () { App.loadPlugin('notalib.so\u0000.so'); });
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
    };
    return cases;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
    ScratchFolder scratch;
    const fs::path folder = scratch.Path();
    WriteFile(folder / c.scriptFile, std::string(kPrelude) + c.script);
    const std::string existingBefore = ReadFile(folder / "existing.obj");
    const std::string modelBefore = ReadFile(folder / "model.obj");

    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.scriptFile);
    const ProcessResult run = TavoHostile::RunProcess(TAVO_SHELL_PATH, arguments, folder, 90);
    ++casesTried;
    const std::string report = "status " + std::to_string(run.status) + ", signal " +
                               std::to_string(run.signal) + ", " + std::to_string(run.seconds) +
                               " s\n--- stdout (end)\n" +
                               run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0) +
                               "\n--- stderr\n" + run.err.substr(0, 3000);

    // TAVO_HOSTILE_SHOW=1 shows what each operation of the case came to.
    if (std::getenv("TAVO_HOSTILE_SHOW") != nullptr) {
        std::cout << report << std::endl;
    }
    ASSERT_FALSE(run.timedOut) << "the shell hung\n" << report;
    ASSERT_TRUE(run.exited) << "the shell crashed\n" << report;
    EXPECT_FALSE(HasSanitizerReport(run.err)) << report;
    EXPECT_EQ(run.err.find("fatal script engine error"), std::string::npos) << report;
    if (c.expect == Expect::Works) {
        EXPECT_EQ(run.status, 0) << report;
        EXPECT_NE(run.out.find("hostile case done"), std::string::npos) << report;
    } else if (c.expect == Expect::UsageError) {
        EXPECT_EQ(run.status, 2) << report;
        EXPECT_NE(run.err.find(c.text), std::string::npos) << report;
    } else {
        EXPECT_EQ(run.status, 1) << report;
        EXPECT_NE(run.err.find(c.text), std::string::npos) << report;
        EXPECT_LT(run.seconds, 30) << "the time limit did not stop the script in time";
    }

    EXPECT_EQ(ReadFile(folder / "existing.obj"), existingBefore) << "an existing file changed";
    EXPECT_EQ(ReadFile(folder / "model.obj"), modelBefore) << "an opened file changed";
    EXPECT_TRUE(fs::is_directory(folder / "adir") &&
                ReadFile(folder / "adir" / "inside.txt") == "kept\n")
        << "a directory given as a file was harmed";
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
