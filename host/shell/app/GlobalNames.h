#pragma once

#include <string>
#include <vector>

#include "duktape.h"

namespace TavoShell {

// The dotted names that complete `word` from what the engine holds now: for
// "Ho" the globals that start so ("Host"), for "Host.li" the own properties
// of Host that do ("Host.listFiles"), built-ins and non-enumerable ones
// included, array indices left out. Empty when the part before the last dot
// names no object.
std::vector<std::string> GlobalNamesCompleting(duk_context* context, const std::string& word);

}  // namespace TavoShell
