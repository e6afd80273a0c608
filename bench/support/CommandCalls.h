#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/WeakValue.h"

namespace TavoBench {

// One call of a registered command the way a host makes it: a fresh object
// from the factory, the arguments set through the properties named by the
// argument list, the run, the result read back as a script value. Answers
// the result's length (string or array), so that the work cannot be dropped.
std::size_t CallCommand(const ZELCommandsNamespace::RegisteredCommand& command,
                        const std::vector<ZELCommandsNamespace::WeakValue>& arguments);

// The registration of `name`; std::runtime_error when the module does not
// register it (yet).
const ZELCommandsNamespace::RegisteredCommand& RequireCommand(
    const ZELCommandsNamespace::ZELStrongModule& module, const std::string& name);

// A printable label of a registration: its name, marked for an options
// constructor.
std::string Label(const ZELCommandsNamespace::RegisteredCommand& command);

}  // namespace TavoBench
