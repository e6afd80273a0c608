#pragma once

#include <vector>

#include "Manifest.h"

namespace TavoShell {

// The functions that the shell itself defines for scripts (beside the
// module's commands and the extensions), described for the manifest and the
// TypeScript declarations. A test holds this list equal to what the shell
// really defines.
const std::vector<TavoHost::HostFunction>& HostSurface();

}  // namespace TavoShell
