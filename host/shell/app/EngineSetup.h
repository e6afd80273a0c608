#pragma once

#include <string>

#include "bridge/CommandFunctions.h"
#include "bridge/CoreAccess.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

// Builds the script namespace object (the module's commands and the colour
// functions), View and the host functions in `engine`; afterwards the
// engine is ready for the module's start-up script.
void PrepareEngine(DuktapeEngine& engine, CommandFunctions& commands, CoreAccess& access,
                   const std::string& scriptNamespace, const std::string& programFolder);

}  // namespace TavoShell
