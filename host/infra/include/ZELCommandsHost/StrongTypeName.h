#pragma once

#include "ZELCommands/Export.h"
#include "ZELCommands/StrongTypes.h"

namespace ZELCommandsNamespace {

// The script-facing name of a strong type: "boolean", "string", "string[]",
// "number[]"; "unknown" for a type of nobody's making.
ZEL_API const char* GetTypeName(const StrongTypeBase& type);

}  // namespace ZELCommandsNamespace
