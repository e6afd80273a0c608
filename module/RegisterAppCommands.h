#pragma once

#include "ZELCommands/ZELStrongModule.h"

namespace Tavo::AppScriptCommands {

// Registers every command class of the module, in the module's fixed order.
void RegisterAppCommands(ZELCommandsNamespace::ZELStrongModule& module);

}  // namespace Tavo::AppScriptCommands
