#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// Host.documentStats: what the open document holds. On Host, not on an
// object of its own: a global named Document could not be declared beside
// the browser's libraries, which editors load (their Document).
std::vector<ShellFunction> DocumentFunctions();

}  // namespace TavoShell
