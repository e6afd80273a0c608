#pragma once

#include <vector>

#include "bridge/ShellFunction.h"

namespace TavoShell {

// The view's camera on View: where it stands, fitting the content and
// looking at it from a side.
std::vector<ShellFunction> CameraFunctions();

}  // namespace TavoShell
