#pragma once

#include <string>

#include "ScriptSurface.h"

namespace TavoHost {

// The JSON manifest of the surface (shape documented in docs/MANIFEST.md).
std::string ManifestJson(const ScriptSurface& surface);

}  // namespace TavoHost
