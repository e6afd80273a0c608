#pragma once

#include <string>
#include <vector>

#include "CoreInstallation.h"
#include "HeadlessCore.h"
#include "ZELCommands/ZELStrongModule.h"
#include "app/HeadlessCoreAccess.h"
#include "bridge/CallContext.h"
#include "bridge/CommandFunctions.h"
#include "bridge/ConsoleMessageSink.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

struct ScriptHostOptions {
    bool quiet = false;                         // no confirmations of commands on stdout
    double timeoutSeconds = 0;                  // 0: no limit
    std::vector<std::wstring> scriptArguments;  // Host.args
};

// What every program that runs the module's commands in scripts sets up, in
// this order, and takes down in the reverse one: the headless core with the
// console as its message sink, the module's commands and the shell's own
// functions in one engine, and the module's start-up script. A command that
// asks the application to quit ends the process with status 0 before the
// rest of its script runs.
class ScriptHost {
  public:
    ScriptHost(const ZELCommandsNamespace::ZELStrongModule& module,
               const ScriptHostOptions& options);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    TavoHost::HeadlessCore& Core() { return core_; }
    DuktapeEngine& Engine() { return engine_; }
    const CommandFunctions& Commands() const { return commands_; }
    // The dotted names of everything scripts can call, for completion.
    const std::vector<std::string>& Names() const { return names_; }
    // The object that holds the module's commands, e.g. "App".
    const std::string& Namespace() const { return namespace_; }

  private:
    TavoHost::HeadlessCore core_;
    ConsoleMessageSink sink_;
    TavoCore::CoreInstallation installation_;
    bool quitRequested_ = false;
    CommandFunctions commands_;
    std::vector<std::string> names_;
    std::string namespace_;
    HeadlessCoreAccess access_;
    ShellServices services_;
    // Last, so that it goes first: its finalizers may still call commands.
    DuktapeEngine engine_;
};

// The module's file, checked as a plug-in's is before it is loaded: a
// library cut short or forged would fault when the loader maps it. `path` is
// always a path, never a name the loader looks up in the system's folders,
// so that the file checked is the file loaded. False, with `error` set, for
// a file that is no library.
bool CheckModuleFile(const std::string& given, std::string& path, std::string& error);

// The module beside the running program, as the build lays it out, or in
// the lib/ folder beside its bin/, as an installation does.
std::string DefaultModulePath();

}  // namespace TavoShell
