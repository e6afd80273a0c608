#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// Host.formats: what opens and what saves.
std::vector<ShellFunction> FormatFunctions();

}  // namespace TavoShell
