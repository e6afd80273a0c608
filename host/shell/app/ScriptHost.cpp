/*
 * Builds the environment in which scripts call the module's commands, and locates and checks the
 * module file before it is loaded. The constructor wires core, message sink, commands and engine
 * together, then runs the start-up script once everything it may call is in place. Quitting takes
 * two steps through a shared flag: the core's quit handler sets it, and a callback handed to the
 * commands sees it and ends the process. The core holds a plain pointer to the engine, which the
 * destructor takes back.
 */
#include "app/ScriptHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CallForm.h"
#include "SharedObjectCheck.h"
#include "TextEncoding.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "app/CorePluginFailures.h"
#include "app/EngineSetup.h"
#include "app/ModuleLibrary.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/WriteLine.h"

#ifndef TAVO_MODULE_FILE_NAME
// The build may define another file name; this one is the fallback.
#define TAVO_MODULE_FILE_NAME "libTavoAppScriptStrongCommands.so"
#endif

namespace TavoShell {
namespace {

constexpr int kStatusScriptError = 1;

// Ends the process as soon as a command asked the application to quit:
// nothing of the script after that call may run.
[[noreturn]] void QuitNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    // std::exit does not unwind the stack, so the destructors of a live ScriptHost and its engine
    // do not run.
    std::exit(0);
}

// Gives the core the help texts of everything the shell defines, and
// answers the names that the prompt completes.
std::vector<std::string> AnnounceFunctions(TavoHost::HeadlessCore& core,
                                           const CommandFunctions& commands) {
    // These point into the bindings and the function table and are used only within this call.
    // Module commands come before shell functions, and the names keep that order.
    std::vector<const TavoHost::CallableDescription*> callables;
    for (const auto& binding : commands.Bindings()) {
        callables.push_back(&binding->description);
    }
    for (const ShellFunction& function : ShellFunctionTable()) {
        callables.push_back(&function.description);
    }
    std::vector<std::string> names;
    for (const TavoHost::CallableDescription* callable : callables) {
        core.AddScriptCommand(TavoCore::Utf8ToUtf16(callable->callName),
                              TavoHost::CallForm(*callable), callable->description);
        names.push_back(callable->callName);
    }
    return names;
}

}  // namespace

// Members are initialized in the order the class declares them, which the list relies on: the sink
// exists before the installation takes its address, and the commands before their names are
// announced. The callbacks capture this, so the object must stay where it was built.
ScriptHost::ScriptHost(const ZELCommandsNamespace::ZELStrongModule& module,
                       const ScriptHostOptions& options)
    : installation_(core_.Parts(), &sink_),
      commands_(
          module,
          [this] {
              if (quitRequested_) {
                  QuitNow();
              }
          },
          [this](const std::wstring& file) { sink_.SetSubject(file); }),
      names_(AnnounceFunctions(core_, commands_)),
      namespace_(GetNamespace(module)),
      access_(core_),
      services_{&access_, ProgramFolder(), options.scriptArguments} {
    sink_.SetQuiet(options.quiet);
    SetPluginFailureSource(CorePluginFailures());
    // Only notes the request, so the core's call can return normally; the process ends when the
    // commands next invoke their callback.
    core_.SetQuitHandler([this] { quitRequested_ = true; });
    engine_.SetTimeLimit(std::chrono::duration<double>(options.timeoutSeconds));
    // A limit of 0 means none, so there is nothing for a hard stop to enforce.
    if (options.timeoutSeconds > 0) {
        engine_.EnableHardStop(std::chrono::seconds(1), kStatusScriptError);
    }
    core_.SetScriptEngine(&engine_);
    PrepareEngine(engine_, commands_, services_, namespace_);
    // A failure here is only a warning: construction completes and later scripts still run.
    if (!engine_.RunScript(GetStartupScript(module), L"<startup>")) {
        WriteLine(stderr, L"Warning: the module's start-up script failed: " +
                              engine_.GetLastErrorMessage());
    }
}

ScriptHost::~ScriptHost() {
    // This runs before any member is destroyed. The engine goes first and the core last, so
    // without this the core would keep a pointer to a dead engine for a while.
    core_.SetScriptEngine(nullptr);
}

bool CheckModuleFile(const std::string& given, std::string& path, std::string& error) {
    // "libX.so" becomes "./libX.so", while "lib/X.so" stays as given.
    path = given.find('/') == std::string::npos ? "./" + given : given;
    std::error_code missing;
    // With an error code, exists does not throw; a file that cannot be examined counts as absent
    // and is left to the loader as well.
    if (!std::filesystem::exists(path, missing)) {
        return true;  // the loader says what is missing, in its own words
    }
    const TavoHost::Expected<void> loadable = TavoHost::CheckSharedObjectFile(path);
    if (!loadable) {
        error = loadable.failure().text;
        return false;
    }
    return true;
}

std::string DefaultModulePath() {
    const std::string beside = ProgramFolder() + "/" + TAVO_MODULE_FILE_NAME;
    const std::string installed = ProgramFolder() + "/../lib/" + TAVO_MODULE_FILE_NAME;
    std::error_code ignored;
    // The installed file is chosen only when it exists and the one beside the program does not.
    // With neither, the path beside the program is returned, and the load error names that one.
    return !std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored)
               ? installed
               : beside;
}

}  // namespace TavoShell
