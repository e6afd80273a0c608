/*
 * Checks that a command whose core lacks a needed part fails with an error naming both the command
 * and that part, and makes no further call. Each table row pairs a way to build the command with a
 * function that takes one part out of the core's answers, the exact error text and the calls
 * expected up to that point. The commands are given the inputs they need beforehand, so that the
 * refusal comes from the missing part and not from a missing input.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppImportLumora.h"
#include "AppOpenLumora.h"
#include "AppSaveLumora.h"
#include "ClearDocument.h"
#include "CommandHarness.h"
#include "EnableUpdateOnContentModified.h"
#include "EngineVersion.h"
#include "Exit.h"
#include "GetContentType.h"
#include "GetPickRayEvent.h"
#include "LoadScript.h"
#include "RecordingCore.h"
#include "Redo.h"
#include "SetHotkey.h"
#include "Undo.h"
#include "UnsetHotkey.h"

namespace {

using namespace TavoTest;
using namespace Tavo::AppScriptCommands;
namespace fs = std::filesystem;
using Answers = RecordingCore::Answers;

// A script that LoadScript gets as far as the engine with.
class ScriptFile {
  public:
    // mkdtemp writes the final folder name over the X characters, so it needs a writable buffer.
    // If it fails, folder_ stays empty and Name() gives just "main.js". The stream is a temporary
    // and closes at the end of its statement, so the file is complete before a command reads it.
    ScriptFile() {
        std::string pattern = (fs::temp_directory_path() / "tavo-emptycore-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            std::ofstream(folder_ / "main.js") << "1;";
        }
    }
    ~ScriptFile() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    std::wstring Name() const { return (folder_ / "main.js").wstring(); }

  private:
    fs::path folder_;
};

// One row of the table. Every factory receives the script file, even for a command that reads
// none, so that all of them fit the one signature of make.
struct Case {
    const char* label;
    std::function<std::shared_ptr<ZELCommandsNamespace::CommandBase>(const ScriptFile&)> make;
    void (*empty)(Answers&);
    std::string expected;
    std::vector<std::string> journal;  // every call; none after the empty answer
};

template <class C>
std::shared_ptr<ZELCommandsNamespace::CommandBase> Plain(const ScriptFile&) {
    return Make<C>();
}

template <class C>
std::shared_ptr<ZELCommandsNamespace::CommandBase> WithFile(const ScriptFile& script) {
    auto command = Make<C>();
    SetInput(*command, "filename", Str(script.Name()));
    return command;
}

// This and the next three functions each switch off a single answer. The others keep their
// defaults, so the error can be traced to one cause.
void NoSession(Answers& answers) {
    answers.hasActiveSession = false;
}
void NoShell(Answers& answers) {
    answers.hasShell = false;
}
void NoEngine(Answers& answers) {
    answers.hasScriptEngine = false;
}
void NoApplication(Answers& answers) {
    answers.hasApplication = false;
}

// For "App.undo" and "there is no active session" this gives: "App.undo" cannot run: there is no
// active session. The quotes around the command are part of the text.
std::string Refusal(const std::string& call, const std::string& missing) {
    return "\"" + call + "\" cannot run: " + missing + ".";
}

// The rows with two calls fix the order of the search: the shell is fetched first and then asked
// for its engine. With no shell the journal therefore ends at GetShell.
TEST(EmptyCoreTest, EachCommandNamesItselfAndTheMissingPartAndGoesNoFurther) {
    const std::string noSession = "there is no active session";
    const std::vector<std::string> session{"GetActiveSession"};
    const Case cases[] = {
        {"open", WithFile<AppOpenLumora>, NoSession, Refusal("App.open", noSession), session},
        {"import", WithFile<AppImportLumora>, NoSession, Refusal("App.import", noSession), session},
        {"save", WithFile<AppSaveLumora>, NoSession, Refusal("App.save", noSession), session},
        {"clearDocument", Plain<ClearDocument>, NoSession, Refusal("App.clearDocument", noSession),
         session},
        {"undo", Plain<Undo>, NoSession, Refusal("App.undo", noSession), session},
        {"redo", Plain<Redo>, NoSession, Refusal("App.redo", noSession), session},
        {"enableUpdateOnContentModified", Plain<EnableUpdateOnContentModified>, NoSession,
         Refusal("App.enableUpdateOnContentModified", noSession), session},
        {"getContentType", Plain<GetContentType>, NoSession,
         Refusal("App.getContentType", noSession), session},
        {"getPickRayEvent", Plain<GetPickRayEvent>, NoSession,
         Refusal("App.getPickRayEvent", noSession), session},
        {"setHotkey",
         [](const ScriptFile&) {
             auto command = Make<SetHotkey>();
             SetInput(*command, "hotkey", Str(L"Ctrl-Z"));
             SetInput(*command, "function", Str(L"App.undo()"));
             return command;
         },
         NoSession, Refusal("App.setHotkey", noSession), session},
        {"unsetHotkey",
         [](const ScriptFile&) {
             auto command = Make<UnsetHotkey>();
             SetInput(*command, "hotkey", Str(L"Ctrl-Z"));
             return command;
         },
         NoSession, Refusal("App.unsetHotkey", noSession), session},
        {"engineVersion without a shell",
         Plain<EngineVersion>,
         NoShell,
         Refusal("App.engineVersion", "there is no shell"),
         {"GetShell"}},
        {"engineVersion without an engine",
         Plain<EngineVersion>,
         NoEngine,
         Refusal("App.engineVersion", "the shell has no script engine"),
         {"GetShell", "GetScriptEngine"}},
        {"loadScript without a shell",
         WithFile<LoadScript>,
         NoShell,
         Refusal("App.loadScript", "there is no shell"),
         {"GetShell"}},
        {"loadScript without an engine",
         WithFile<LoadScript>,
         NoEngine,
         Refusal("App.loadScript", "the shell has no script engine"),
         {"GetShell", "GetScriptEngine"}},
        {"exit",
         Plain<Exit>,
         NoApplication,
         Refusal("App.exit", "there is no application"),
         {"GetApplication"}},
    };
    // One file serves all rows and lives until the test ends, so it still exists when the
    // loadScript rows run.
    const ScriptFile script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new core for each row keeps the emptied answer and the journal of one case out of the
        // next.
        RecordingCore core;
        c.empty(core.answers);
        const auto command = c.make(script);
        EXPECT_EQ(RunExpectingError(*command), c.expected);
        EXPECT_EQ(core.Journal(), c.journal);
    }
}

}  // namespace
