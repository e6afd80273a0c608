#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The host's own functions on Host beside the file functions: keys, rays,
// the view settings, the program's folder and temporary folders.
std::vector<ShellFunction> HostFunctions();

}  // namespace TavoShell
