#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The functions on Document: what the open document holds.
std::vector<ShellFunction> DocumentFunctions();

}  // namespace TavoShell
