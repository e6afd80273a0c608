#include "RegisterAppCommands.h"

#include "Exit.h"
#include "RegisterCommand.h"

namespace Tavo::AppScriptCommands {

void RegisterAppCommands(ZELCommandsNamespace::ZELStrongModule& module) {
    RegisterCommand<Exit>(module);
}

}  // namespace Tavo::AppScriptCommands
