#pragma once

#include <vector>

#include "CallableDescription.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoHost {

// The description of one registered command of `module`.
CallableDescription DescribeCommand(const ZELCommandsNamespace::ZELStrongModule& module,
                                    const ZELCommandsNamespace::RegisteredCommand& command);

// The descriptions of the commands that scripts call, in the order of their
// registration; options constructors are no calls of their own.
std::vector<CallableDescription> DescribeCommands(
    const ZELCommandsNamespace::ZELStrongModule& module);

}  // namespace TavoHost
