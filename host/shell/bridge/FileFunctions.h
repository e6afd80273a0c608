#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// Host's functions for files and the environment, for batch work. Paths come
// as UTF-16 and are converted at the file system, as the commands convert
// theirs.
std::vector<ShellFunction> FileFunctions();

}  // namespace TavoShell
