#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// Every function that the shell itself gives scripts, each declared once by
// Bind beside its body (ProcessFunctions.cpp, FileFunctions.cpp, ...): the
// engine definitions, the manifest, the TypeScript declarations, help and
// completion all come from these rows.
const std::vector<ShellFunction>& ShellFunctionTable();

}  // namespace TavoShell
