#pragma once

#include <string>

#include "bridge/CallContext.h"
#include "bridge/CommandFunctions.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

// Builds the script namespace object with the module's commands, and every
// function of the shell's table beside them, in `engine`; afterwards the
// engine is ready for the module's start-up script. `commands` and
// `services` must outlive the engine's use of the functions.
void PrepareEngine(DuktapeEngine& engine, CommandFunctions& commands, const ShellServices& services,
                   const std::string& scriptNamespace);

}  // namespace TavoShell
