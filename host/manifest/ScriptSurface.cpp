/*
 * Reads a module into a plain surface of summary and command descriptions; extensions and host
 * functions stay empty, for the caller to add.
 */
#include "ScriptSurface.h"

#include "CommandDescriptions.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoHost {

ModuleSummary SummaryOf(const ZELCommandsNamespace::ZELStrongModule& module) {
    return {GetName(module), GetDescription(module), GetNamespace(module)};
}

ScriptSurface ModuleSurface(const ZELCommandsNamespace::ZELStrongModule& module) {
    ScriptSurface surface;
    surface.module = SummaryOf(module);
    surface.commands = DescribeCommands(module);
    return surface;
}

}  // namespace TavoHost
