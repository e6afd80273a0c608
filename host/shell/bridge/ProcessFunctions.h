#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The functions of the shell's process: its output (print, console.log,
// console.error), the words it was started with (Host.args) and its end
// (Host.exit).
std::vector<ShellFunction> ProcessFunctions();

}  // namespace TavoShell
