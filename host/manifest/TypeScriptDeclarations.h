#pragma once

#include <string>

#include "ScriptSurface.h"

namespace TavoHost {

// A TypeScript declaration file for the surface's namespaces.
std::string TypeScriptDeclarations(const ScriptSurface& surface);

}  // namespace TavoHost
