#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The functions that set how the document is saved and how much its undo
// history may hold.
std::vector<ShellFunction> DocumentSettingFunctions();

}  // namespace TavoShell
