#pragma once

#include "app/CommandLine.h"

namespace TavoShell {

// Loads the module, sets up the core and the engine, runs the start-up
// script and then what the options ask for. Answers the exit status.
int RunShell(const ShellOptions& options);

}  // namespace TavoShell
