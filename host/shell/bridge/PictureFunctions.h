#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The functions that render the view into a file and pick through its
// pixels.
std::vector<ShellFunction> PictureFunctions();

}  // namespace TavoShell
