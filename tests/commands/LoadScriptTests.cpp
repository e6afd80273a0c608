/*
 * Tests LoadScript with real files in a temporary folder, and EngineVersion with version texts
 * given by the core. LoadScript works through its checks on the file before it reaches for the
 * shell, so a rejected file leaves the journal empty; a script that passes is handed to the engine
 * with its text and its path. RunFor turns a thrown runtime_error into an optional text, which the
 * tests compare with the expected one.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "EngineVersion.h"
#include "LoadScript.h"
#include "RecordingCore.h"
#include "TextConversion.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using namespace TavoTest;
using Tavo::AppScriptCommands::EngineVersion;
using Tavo::AppScriptCommands::LoadScript;
using Journal = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr char kScript[] = "App.undo();";
Journal RunJournal(const std::string& sourceName) {
    return {"GetShell", "GetScriptEngine",
            std::string("RunScript(") + kScript + ", " + sourceName + ")"};
}

// A fresh folder per test, so that the file-system checks see only the
// files a test made.
class LoadScriptTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in the buffer it is given, so the pattern has to be a
        // writable string, and folder_ can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "tavo-loadscript-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Where the file system ignores case, the three spellings of main.js are one file; since
        // they hold the same text, the cases still come out alike.
        for (const char* name : {"main.js", "MAIN.JS", "Main.Js", "notes.txt", "data.json",
                                 "script.js.bak", "app.jsx"}) {
            Write(name, kScript);
        }
        Write("empty.js", "");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Write(const std::string& name, const std::string& contents) {
        std::ofstream(folder_ / name, std::ios::binary) << contents;
    }
    // The path of a file in the folder; ASCII, so its narrow form is itself.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    static std::wstring Wide(const std::string& ascii) {
        return Tavo::AppScriptCommands::WidenBytes(ascii);
    }

    RecordingCore core;

  private:
    fs::path folder_;
};

// The error a run throws, or nothing when it succeeded.
std::optional<std::string> RunFor(LoadScript& command) {
    try {
        RunCommand(command);
    } catch (const std::runtime_error& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

TEST_F(LoadScriptTest, ChecksNameExistenceExtensionAndContentsInThatOrder) {
    const std::string needsJs = "Error: \"App.loadScript\" needs .JS file to load";
    const std::string noJsExtension = "Failed to load script, no .js extension";
    struct Case {
        std::string name;  // in the test's folder; empty for an empty file name
        std::optional<std::string> error;
    };
    // The first test wants .js in the name, in either case: notes.txt fails it, while data.json,
    // script.js.bak and app.jsx get past it and are stopped by the later extension check. The
    // empty file has a good name and exists, so it is refused only once it is read.
    const Case cases[] = {
        {"main.js", std::nullopt},
        {"MAIN.JS", std::nullopt},
        {"Main.Js", std::nullopt},
        // notes.txt exists and holds a script, yet the name alone rejects it.
        {"notes.txt", needsJs},
        {"missing.js", "Failed to load script, file :" + Path("missing.js") + " does not exist"},
        {"data.json", noJsExtension},
        {"script.js.bak", noJsExtension},
        {"app.jsx", noJsExtension},
        {"empty.js", "Failed to read script file : " + Path("empty.js")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.ClearJournal();
        LoadScript command;
        SetInput(command, "filename", Str(Wide(Path(c.name))));
        EXPECT_EQ(RunFor(command), c.error);
        if (c.error) {
            EXPECT_TRUE(core.Journal().empty());
            EXPECT_EQ(ResultOf(command).AsString(), L"");
        } else {
            // The engine gets the name exactly as given, case and all.
            EXPECT_EQ(core.Journal(), RunJournal(Path(c.name)));
            EXPECT_EQ(ResultOf(command).AsString(), L"Script loaded!");
        }
    }
}

TEST_F(LoadScriptTest, AnEmptyNameFailsTheNameTest) {
    LoadScript command;
    SetInput(command, "filename", Str(L""));
    EXPECT_EQ(RunFor(command), "Error: \"App.loadScript\" needs .JS file to load");
    EXPECT_TRUE(core.Journal().empty());
}

TEST_F(LoadScriptTest, FailuresKeepTheResultOfAnEarlierRun) {
    LoadScript command;
    SetInput(command, "filename", Str(Wide(Path("main.js"))));
    ASSERT_EQ(RunFor(command), std::nullopt);

    core.ClearJournal();
    core.answers.runScriptResult = false;
    core.answers.lastErrorMessage = L"SyntaxError: line 1";
    EXPECT_EQ(RunFor(command), "SyntaxError: line 1");
    Journal expected = RunJournal(Path("main.js"));
    // The failed run has already made its three calls; the command then goes through the shell and
    // the engine again to fetch the error message.
    expected.insert(expected.end(), {"GetShell", "GetScriptEngine", "GetLastErrorMessage"});
    EXPECT_EQ(core.Journal(), expected);
    EXPECT_EQ(ResultOf(command).AsString(), L"Script loaded!");

    // An empty engine message still ends in an exception, with an empty text; that is not the same
    // as nullopt, which means success.
    core.answers.lastErrorMessage = L"";
    EXPECT_EQ(RunFor(command), "");

    SetInput(command, "filename", Str(L"notes.txt"));
    EXPECT_NE(RunFor(command), std::nullopt);
    EXPECT_EQ(ResultOf(command).AsString(), L"Script loaded!");
}

TEST_F(LoadScriptTest, AMissingLongNameIsQuotedByItsStartLengthAndEnd) {
    // Joining an empty name gives the folder with a trailing separator, ready for a file name to
    // follow.
    const std::string folder = Path("");
    struct Case {
        std::size_t units;  // of the whole name
        std::string shown;
    };
    const std::size_t inFolder = folder.size() + 3;  // the folder and ".js"
    // The name of 1000 characters is shown whole. For 100000, the first 500 are the folder filled
    // up with n, and the last 500 are 497 n and .js. This needs a folder path shorter than 500
    // characters, or the unsigned subtraction wraps.
    const Case cases[] = {
        {1000, folder + std::string(1000 - inFolder, 'n') + ".js"},
        // The end, with the file's extension, stays.
        {100000, folder + std::string(500 - folder.size(), 'n') + "... (100000 characters) ..." +
                     std::string(497, 'n') + ".js"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        LoadScript command;
        SetInput(command, "filename",
                 Str(Wide(folder) + std::wstring(c.units - inFolder, L'n') + L".js"));
        EXPECT_EQ(RunFor(command), "Failed to load script, file :" + c.shown + " does not exist");
    }
}

TEST_F(LoadScriptTest, WideAndControlCharactersInTheErrorBecomeAQuestionMark) {
    // U+0141 and U+263A become '?', U+00E9 stays the byte 0xE9; a NUL, which
    // would end the error text, an escape and U+009B, which would act on the
    // terminal, become '?' too.
    std::wstring name = Wide(Path("x"));
    // Six units are added and the expected text has one character for each, in this order: two
    // question marks, the byte 0xE9, three question marks.
    for (unsigned unit : {0x0141u, 0x263Au, 0x00E9u, 0x0u, 0x1Bu, 0x9Bu}) {
        name += static_cast<wchar_t>(unit);
    }
    name += L"[2J.js";
    LoadScript command;
    SetInput(command, "filename", Str(name));
    EXPECT_EQ(RunFor(command),
              "Failed to load script, file :" + Path("x") + "??\xE9???[2J.js does not exist");
}

TEST_F(LoadScriptTest, CoreErrorsPassThroughUnchanged) {
    core.FailAt("RunScript");
    LoadScript command;
    SetInput(command, "filename", Str(Wide(Path("main.js"))));
    // GetShell is call 0 and GetScriptEngine call 1, so the failing RunScript is number 2. No
    // earlier run succeeded, so the result is still empty.
    EXPECT_EQ(RunFor(command), RecordingCore::InjectedErrorText(2));
    EXPECT_EQ(ResultOf(command).AsString(), L"");
}

TEST(EngineVersionTest, WidensEachByteToOneUnitAndAddsNothing) {
    struct Case {
        std::string version;
        std::wstring expected;
    };
    // Bytes are not decoded as UTF-8: E9 and 80 become two units with just these values. Where
    // char is signed, a plain widening would make them negative and give other units. White space
    // at either end stays.
    const Case cases[] = {
        {"TestEngine 1.0", L"TestEngine 1.0"},
        {"", L""},
        {" v2\t\n", L" v2\t\n"},
        {"v\xE9\x80", std::wstring{L'v', wchar_t(0xE9), wchar_t(0x80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordingCore core;
        core.answers.engineVersion = c.version;
        EngineVersion command;
        RunCommand(command);
        EXPECT_EQ(ResultOf(command).AsString(), c.expected);
        EXPECT_EQ(core.Journal(), (Journal{"GetShell", "GetScriptEngine", "GetVersion"}));
    }
}

}  // namespace
