#pragma once

#include <string>

#include "FakeCoreAccess.h"
#include "ZELCommands/ZELStrongModule.h"
#include "bridge/CallContext.h"
#include "bridge/CommandFunctions.h"
#include "engine/DuktapeEngine.h"

namespace TavoReliability {

// A fresh script engine wired as the shell wires it: the module's commands on
// its namespace object, View and the host functions beside them. The
// application core behind the commands is whatever is installed as the
// session manager (a recording core in these tests), so no file is written.
class ScriptSession {
  public:
    explicit ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    TavoShell::DuktapeEngine& Engine() { return engine_; }
    bool RunStartupScript();
    bool Run(const std::wstring& code);
    std::wstring LastError() { return engine_.GetLastErrorMessage(); }

  private:
    const ZELCommandsNamespace::ZELStrongModule& module_;
    // The host side that the shell's own functions (print, Host.*, the colour
    // and view functions) reach: it keeps what they set, binds no key and
    // refuses every picture, pick and write.
    TavoTest::FakeCoreAccess access_;
    // No program folder of its own: scripts that look for files beside the
    // shell find none.
    TavoShell::ShellServices services_{&access_, "/nonexistent", {}};
    // Declared before the engine: the engine's functions point into it.
    TavoShell::CommandFunctions commands_;
    TavoShell::DuktapeEngine engine_;
};

}  // namespace TavoReliability
